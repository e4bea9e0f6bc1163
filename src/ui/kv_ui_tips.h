// Hover and focus help. A screen marks each figure it draws with the area its
// label and value take (Explain); buttons, the map's provinces and the
// battlefield's cells explain themselves. When the pointer has rested on one
// for TipDelay, or a key has moved the focus to a button, the frame ends with
// the tip drawn beside it, never over it.
#pragma once

#include "kv_ui.h"

#include <cstdint>
#include <initializer_list>
#include <string>

constexpr uint32_t TipDelay = 500;  // ms the pointer rests before its tip shows
constexpr int32_t TipSize = 16;     // the tip's text, above the 14-pixel least the screens draw

// ---- What the screens mark --------------------------------------------------

// The figure or figures Words ("Land", "Gold / Food") drawn in the area, explained by
// the glossary; More follows the glossary's lines (the figure's own progress).
void Explain(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Words, const std::string& More = "");
// The figures of one line of text drawn at X, Y in Size: each of Words from
// where it stands in Line to where the next begins.
void ExplainRow(int32_t X, int32_t Y, int32_t Size, const std::string& Line, std::initializer_list<const char*> Words);
// "1 castle", "3 castles": N with its noun.
std::string Counted(int64_t N, const char* One, const char* Many);
// A frame marks its areas afresh.
void ForgetTips();

// ---- The pointer and the keys -----------------------------------------------

// The pointer moved to X, Y at SDL tick Now; true when a tip on screen must go.
bool PointerMoved(int32_t X, int32_t Y, uint32_t Now);
// The pointer stands at X, Y and has rested long enough: the headless hover.
void RestPointer(int32_t X, int32_t Y);
// A key or a press: no tip until the pointer moves again.
void HideTip();
// A key moved the focus: the focused button's tip shows.
void FollowFocus();
// The pointer has rested long enough at Now and its tip is not drawn yet.
bool TipDue(uint32_t Now);

// ---- The tip ----------------------------------------------------------------

// Draws the tip the pointer or the focus asks for, over everything else: last in a frame.
void DrawTip();
struct TShownTip {
  std::string Text;  // "" when the last frame showed none
  TSDLRect Box{}, Over{};  // the tip, and the thing it explains
};
const TShownTip& ShownTip();

// What point X, Y of the last frame explains, and the area of the thing there: a
// figure, a button, a text cut short (read whole), a province of the map, a
// cell of the battlefield; "" for nothing.
std::string TipAt(int32_t X, int32_t Y, TSDLRect& Over);
// An order's: what it does, its cost and chance, and when dimmed why not; an order group's contents.
std::string ButtonTip(const TButton& B);
// Province P: its name, who holds and governs it, and what it has to fight with.
std::string ProvinceTip(int64_t P);

// ---- What the screens provide -------------------------------------------------

// The model's preview of Kind as its dialog would open (Extra its option): what
// the order does, its chance where it has one, and its cost (kv_ui_dialog.cpp).
std::string OrderPreview(TOrder Kind, int32_t Extra);
// "Develop: Cultivate, Flood works, ...": what order group Group (1..9) holds (kv_ui_campaign.cpp).
std::string GroupContents(int32_t Group);
// The province of the campaign map at picture point X, Y, or 0; Over becomes
// the box of the map around it (kv_ui_campaign.cpp).
int64_t MapProvince(int32_t X, int32_t Y, TSDLRect& Over);
// What the battlefield shows at picture point X, Y: the cell's ground, its cost
// and defence, and the unit on it; Over becomes the cell's box. "" off the field (kv_ui_battle.cpp).
std::string FieldTip(int32_t X, int32_t Y, TSDLRect& Over);

// ---- The guide ----------------------------------------------------------------

// The page of the guide about the screen shown.
int32_t GuidePage();
// F1: the guide at that page; Back returns to the screen.
void OpenGuide();

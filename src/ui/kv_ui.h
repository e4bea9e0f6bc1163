// The interface's screen and its drawing primitives.
//
// Every screen is drawn immediately, every frame, on one renderer with a
// logical size of Width x Height. A screen routine draws panels, text and
// buttons in order; each button drawn is recorded in Buttons, and the input
// code acts on the table of the frame last drawn. The frame routine empties the
// table (ButtonCount = 0) before drawing and puts Focus back to 0 afterwards
// when it points past the last button.
//
// Coordinates are logical pixels; colours are 0xRRGGBB, drawn opaque.
#pragma once

#include "kv_art.h"
#include "kv_atlas.h"
#include "kv_model.h"
#include "kv_sdl.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t Width = 1280, Height = 800;

// The interface palette.
constexpr uint32_t Ink = 0x000000, Panel = 0x000000, Gold = 0xF0D850, Cream = 0xC8E0EC, Red = 0xA82828,
                   Jade = 0x256B42, Blue = 0x5C7CE0, White = 0xF4F4EC, Muted = 0xB4B4A8,
                   Peril = 0xF08C78;  // a warning of something about to be lost

struct TButton {
  int32_t X = 0, Y = 0, W = 0, H = 0;
  int32_t ID = 0;        // the action id handed to activation
  std::string Caption;
  int32_t Shortcut = 0;  // key code; 0 = none
  bool Enabled = true;   // false: drawn dimmed, an order that cannot be given now
};

constexpr int32_t MaxButtons = 160;
constexpr int32_t PortraitSlots = 256;

// The model and the pictures the interface shows; the shell creates and frees them.
extern TGame G;
extern std::unique_ptr<TAtlas> Atlas;

extern SDL_Window* Win;
extern SDL_Renderer* Ren;
extern SDL_Texture* Font;  // the glyph sheet, keyed on pixel value 0

extern TButton Buttons[MaxButtons];
extern int32_t ButtonCount;
extern int32_t Focus;

// Portraits composed so far, by character id, and the robe colour each was made with.
extern std::unique_ptr<TArt> Portraits[PortraitSlots];
extern uint32_t PortraitColors[PortraitSlots];
extern std::unique_ptr<TArt> BorderArt;  // the backdrop pattern, made on first use

std::string Num(int32_t V);
// S in capitals, for headings made of names.
std::string Upper(std::string S);

void Color(uint32_t C);
void Fill(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t C);
void Line(int32_t X, int32_t Y, int32_t X2, int32_t Y2, uint32_t C);
void Outline(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t C);

// One line of bitmap text in Size x Size cells, advancing three quarters of a
// cell per byte; bytes outside 32..127 show as "?", but for three UTF-8
// characters that each show in one cell: the middle dot (a raised full stop),
// the arrow U+2192 (a dash through a chevron) and the ellipsis (three stops).
// No clipping.
void Text(int32_t X, int32_t Y, const std::string& S, uint32_t C, int32_t Size);
// The font's own cell size: no text is drawn smaller, so every text stays easy to read at 1x.
constexpr int32_t SmallestText = 14;
// The glyph columns Text gives S.
int32_t Columns(const std::string& S);
// Every text a frame draws, as the headless driver reports it.
struct TDrawnText {
  int32_t X, Y, Size;
  uint32_t Colour;
  std::string S;
  std::string Whole;  // when S is cut short with "…", the text as it would read in full
};
// While set, each Text call appends what it drew here.
extern std::vector<TDrawnText>* DrawnTexts;
// Frees the font scaled to each text size; before the font or its renderer go.
void ForgetGlyphSheets();
// S word-wrapped into a column W wide, rows Size + 7 apart, at most MaxLines
// rows once wrapping starts. A word that is too wide for an empty row leaves
// a blank row before it and is cut to the row; when rows are left over, the
// last row shown ends in "…" and the whole text is noted in CutTexts.
void Wrapped(int32_t X, int32_t Y, int32_t W, const std::string& S, uint32_t C, int32_t Size, int32_t MaxLines);
// S wrapped into a box W x H: at Size, or smaller (down to SmallestText) when that is what fits, else cut.
void WrappedIn(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& S, uint32_t C, int32_t Size);
// S with every file path shortened to the file's name: "Unable to open quick.json".
std::string Briefly(const std::string& S);
// The cell size that fits S into Room pixels at three-quarter advance, within SmallestText..Hi.
int32_t FitSize(int32_t Room, const std::string& S, int32_t Hi);
// S as it fits W pixels at Size: whole, or cut with "…" at its end.
std::string CutToFit(const std::string& S, int32_t W, int32_t Size);
// One line of text within W pixels: S, or S cut with "…" and noted in CutTexts.
void TextIn(int32_t X, int32_t Y, int32_t W, const std::string& S, uint32_t C, int32_t Size);
// A text the frame had to cut, where it stands and how it reads in full: a
// hover there can show it whole.
struct TCutText {
  int32_t X, Y, W, H;
  std::string Whole;
};
// The texts cut in the frame being drawn; the frame routine empties it.
extern std::vector<TCutText> CutTexts;

void Paper(int32_t X, int32_t Y, int32_t W, int32_t H);
void PatternFrame(int32_t X, int32_t Y, int32_t W, int32_t H);
void Frame(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Title);

// ---- Legibility ------------------------------------------------------------
// While an audit runs, every ground the screens lay (fills, paper, buttons,
// pictures) and every text drawn on it are noted, so that a test can hold each
// text's colour against the colour right under it.
constexpr uint32_t PictureGround = 0xFF000000;  // a picture: no one colour to read against
constexpr uint32_t NoGround = 0xFE000000;       // nothing laid there this frame
struct TInkOnGround {
  uint32_t Ink, Ground;
  std::string Sample;  // the first text drawn with this pair
};
void StartLegibilityAudit();
// The pairs noted since the start, each once; ends the audit.
std::vector<TInkOnGround> StopLegibilityAudit();
// The texts of the last audit drawn below SmallestText, or running past the
// window or off the ground they start on, each once with what is wrong.
std::vector<std::string> TextFaults();
// A new frame lays its grounds afresh.
void ForgetGrounds();
// A picture drawn at X, Y, W x H: noted as a ground text must not stand on.
void NotePicture(int32_t X, int32_t Y, int32_t W, int32_t H);
// The contrast of two colours by their relative luminance: 1 (the same) to 21 (black on white).
double ContrastRatio(uint32_t A, uint32_t B);

// Records and draws a button; past MaxButtons in a frame it does neither.
void Button(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t ID, const std::string& Caption);
// A button with a key prefix. A disabled entry is still recorded; only its colours change.
void MenuItem(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t ID, int32_t KeyCode, const std::string& Caption,
              bool Enabled);

// A menu entry that cannot be chosen now: its caption dimmed over the sentence that says why.
void RefusedItem(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t ID, int32_t KeyCode, const std::string& Caption,
                 const std::string& Refusal);

// Character Cid's picture on Picture: the illustrated portrait when the sheets
// have one, else the painted figure.
void ComposePortrait(TArt& Picture, int32_t Cid, bool Woman, const std::string& Profession, uint32_t Robe);
// The framed portrait of character Cid, composed once per robe colour.
void Portrait(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Cid);
// The patterned window background with the title strip.
void Backdrop();
// Only the pattern, over the whole window: the screens that use the whole window.
void BackdropPattern();
// The pattern only in the given rectangles: the gaps a screen's own panels leave.
void BackdropPatternIn(std::initializer_list<TSDLRect> Gaps);

// The names the screens show; empty for an id that names no record.
std::string CharacterName(int64_t Cid);
std::string ProvinceName(int64_t Pid);
// "March" for 3; a month outside 1..12 is taken as the nearest.
std::string MonthName(int64_t Month);
// "March / 512 RC" for the campaign's month and year.
std::string YearText();
// Where the centre of province ID shows on the campaign map (ID clamped to 1..49).
void MapPosition(int32_t ID, int32_t& X, int32_t& Y);
// A province's number centred on (X, Y) in a chip of Ground, ringed in gold when Ringed.
void NumberChip(int32_t X, int32_t Y, int32_t ID, uint32_t Ground, uint32_t C, bool Ringed);
// A gold label with its value beside it.
void Stat(int32_t X, int32_t Y, const std::string& LabelText, int32_t V);

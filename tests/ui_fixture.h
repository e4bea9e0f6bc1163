// The interface drawn headless: SDL's software renderer onto a 1280 x 800
// surface with the committed font, so that screens are checked through their
// pixels and through the button table of the frame.
#pragma once

#include "kv_ui_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Colours the screens draw in, as the tests look for them.
constexpr uint32_t Navy = 0x1C2C70, Plum = 0x803C8C, Bronze = 0x8C5A2C;

struct THeadless {
  SDL_Surface* Surface = nullptr;
  std::vector<uint8_t> Lit;  // the font sheet: 1 where a glyph pixel is lit
  int SheetW = 0;
};

// Sets up the renderer and the font once (the dummy video driver, no window).
THeadless& Headless();
// The colour of logical pixel (X, Y) drawn so far.
uint32_t PixelAt(int X, int Y);

// Starts a test from the program's start state: no campaign, the title screen,
// an atlas and a field, and the per-user folder set to a fresh folder.
void FreshInterface(const std::string& SaveFolderName);
// Draws one frame of the current screen, as the main loop does.
void DrawFrame();
// The button of the last frame with this id or caption, or nullptr.
const TButton* FindButton(int32_t ID);
const TButton* FindCaption(const std::string& Caption);
// A button a frame should hold: its place, id, caption and shortcut key.
struct TWant {
  int X, Y, W, H, ID;
  std::string Caption;
  int Shortcut = 0;
};
// The button at Index of the last frame's table is W.
void ExpectButton(int Index, const TWant& W);
// The whole button table of the last frame, in the order drawn.
void ExpectButtons(const std::vector<TWant>& Want);
// Clicks the middle of the button with this id in the last frame; fails the test when there is none.
void ClickButton(int32_t ID);

// Makes faction FID of the campaign played by a person, or by the computer.
void Human(int FID, bool V);

// The fixture campaign on its campaign screen, faction 1 (a person) to act in
// its home, province 1, with a fresh save folder named after the test: where
// the dialog and records tests begin.
class THomeTurn : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Whether the pixels of colour C inside the rectangle are exactly those that
// Paint lights there on a blank patch. The screen is left as it was.
::testing::AssertionResult ShowsDrawn(int X, int Y, int W, int H, uint32_t C, const std::function<void()>& Paint);
// Whether text S stands at (X, Y) in colour C, alone in its span.
::testing::AssertionResult Shows(int X, int Y, const std::string& S, uint32_t C, int Size);
// Whether sentence S stands wrapped at (X, Y) as the screens wrap it, alone in the rows it may take.
::testing::AssertionResult ShowsWrapped(int X, int Y, int W, const std::string& S, uint32_t C, int Size, int MaxLines);

// The interface drawn headless: SDL's software renderer onto a 1280 x 800
// surface with the committed font, so that screens are checked through their
// pixels and through the button table of the frame.
#pragma once

#include "kv_ui_state.h"

#include <cstdint>
#include <string>
#include <vector>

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
// Clicks the middle of the button with this id in the last frame; fails the test when there is none.
void ClickButton(int32_t ID);

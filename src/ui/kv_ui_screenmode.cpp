// How the 1280 x 800 picture meets the screen. By default it is stretched to
// fill the window keeping its shape; sharp pixels scale it by the largest
// whole number that fits, with nearest-pixel sampling and a black border, so
// that every picture pixel is the same square on a large screen.
#include "kv_ui_state.h"

void ApplyScreenMode() {
  if (!Ren) return;
  if (Settings.SharpPixels) SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
  SDL_RenderSetIntegerScale(Ren, Settings.SharpPixels ? SDL_TRUE : SDL_FALSE);
  if (Win) SDL_SetWindowFullscreen(Win, Settings.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void ClearBorder() {
  int W = 0, H = 0;
  if (SDL_GetRendererOutputSize(Ren, &W, &H) != 0 || (W == Width && H == Height)) return;
  SDL_SetRenderDrawColor(Ren, 0, 0, 0, 255);
  SDL_RenderClear(Ren);
}

void WindowClick(const SDL_Event& Press) {
  // With a logical size set, SDL's renderer rewrites every mouse event into
  // the picture's pixels, through either scaling and the border; mapping it
  // again would halve a press on a window twice the picture's size.
  Click(EventMouseX(Press), EventMouseY(Press));
}

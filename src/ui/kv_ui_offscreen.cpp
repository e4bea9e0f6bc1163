/*
 * Draws the interface into a memory surface with SDL's software renderer, pointing the shared Ren
 * and Font at it, and reads the pixels back as a picture. OffscreenPicture flushes drawing before
 * copying, and CloseOffscreen frees everything and clears both globals.
 */
#include "kv_ui_offscreen.h"

#include "kv_ui.h"

#include <stdexcept>

SDL_Surface* OpenOffscreen(const std::string& FontFile, int32_t W, int32_t H) {
  SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!Surface) throw std::runtime_error(SDL_GetError());
  Ren = SDL_CreateSoftwareRenderer(Surface);
  // Drawing keeps Width x Height coordinates, scaled onto a surface of another size.
  if (Ren && (W != Width || H != Height)) SDL_RenderSetLogicalSize(Ren, Width, Height);
  SDL_Surface* Sheet = Ren ? SDL_LoadBMP(FontFile.c_str()) : nullptr;
  if (!Sheet) {
    const std::string Why = SDL_GetError();
    CloseOffscreen(Surface);
    throw std::runtime_error(Why);
  }
  // Black pixels of the font sheet become transparent.
  SDL_SetColorKey(Sheet, SDL_TRUE, 0);
  Font = SDL_CreateTextureFromSurface(Ren, Sheet);
  SDL_FreeSurface(Sheet);
  return Surface;
}

void CloseOffscreen(SDL_Surface* Surface) {
  ForgetGlyphSheets();
  if (Font) SDL_DestroyTexture(Font);
  if (Ren) SDL_DestroyRenderer(Ren);
  Font = nullptr;
  Ren = nullptr;
  SDL_FreeSurface(Surface);
}

TArt OffscreenPicture(SDL_Surface* Surface) {
  SDL_RenderFlush(Ren);
  TArt Picture(Surface->w, Surface->h);
  SDL_LockSurface(Surface);
  for (int Y = 0; Y < Surface->h; ++Y)
    for (int X = 0; X < Surface->w; ++X)
      Picture.Put(X, Y, static_cast<const uint32_t*>(Surface->pixels)[Y * Surface->pitch / 4 + X] & 0xFFFFFF);
  SDL_UnlockSurface(Surface);
  return Picture;
}

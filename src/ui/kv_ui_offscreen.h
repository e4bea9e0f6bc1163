// The interface drawn without a window: SDL's software renderer onto a
// Width x Height surface, for kestmarch-cli pictures, tests and benchmarks.
#pragma once

#include "kv_art.h"
#include "kv_ui.h"

#include <SDL.h>

#include <string>

// Sets Ren and Font to a software renderer on a new surface and the font sheet
// FontFile; returns the surface, or raises with SDL's message. Video must be
// initialised. A surface of another size than the picture shows it scaled, as
// a window of that size would.
SDL_Surface* OpenOffscreen(const std::string& FontFile, int32_t W = Width, int32_t H = Height);
// Frees what OpenOffscreen made.
void CloseOffscreen(SDL_Surface* Surface);
// The pixels drawn so far.
TArt OffscreenPicture(SDL_Surface* Surface);

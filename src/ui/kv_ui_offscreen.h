// The interface drawn without a window: SDL's software renderer onto a
// Width x Height surface, for kestmarch-cli pictures, tests and benchmarks.
#pragma once

#include "kv_art.h"

#include <SDL.h>

#include <string>

// Sets Ren and Font to a software renderer on a new surface and the font sheet
// FontFile; returns the surface, or raises with SDL's message. Video must be initialised.
SDL_Surface* OpenOffscreen(const std::string& FontFile);
// Frees what OpenOffscreen made.
void CloseOffscreen(SDL_Surface* Surface);
// The pixels drawn so far.
TArt OffscreenPicture(SDL_Surface* Surface);

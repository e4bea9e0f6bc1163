// The thin SDL2 binding the interface is written against: SDL's own header,
// the handful of constants the game relies on (checked against SDL's values),
// and readers for the event fields the game takes out of an SDL_Event by byte
// position.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// SDL2 calls it SDL_QUIT; the game uses the newer name.
constexpr uint32_t SDL_EVENT_QUIT = 256;
static_assert(SDL_EVENT_QUIT == SDL_QUIT);

// The values the game was written against; SDL's own constants must match.
static_assert(SDL_INIT_VIDEO == 32 && SDL_INIT_AUDIO == 16);
static_assert(SDL_WINDOW_SHOWN == 4 && SDL_WINDOW_RESIZABLE == 32);
static_assert(SDL_KEYDOWN == 768 && SDL_TEXTINPUT == 771);
static_assert(SDL_MOUSEBUTTONDOWN == 1025 && SDL_MOUSEWHEEL == 1027);
static_assert(SDLK_UP == 1073741906 && SDLK_DOWN == 1073741905);
static_assert(SDLK_LEFT == 1073741904 && SDLK_RIGHT == 1073741903);

using TSDLRect = SDL_Rect;
static_assert(sizeof(TSDLRect) == 16 && offsetof(SDL_Rect, x) == 0 && offsetof(SDL_Rect, y) == 4 &&
              offsetof(SDL_Rect, w) == 8 && offsetof(SDL_Rect, h) == 12);

using TSDLEvent = SDL_Event;
using TAudioSpec = SDL_AudioSpec;
static_assert(offsetof(SDL_AudioSpec, freq) == 0 && offsetof(SDL_AudioSpec, format) == 4 &&
              offsetof(SDL_AudioSpec, channels) == 6 && offsetof(SDL_AudioSpec, silence) == 7 &&
              offsetof(SDL_AudioSpec, samples) == 8 && offsetof(SDL_AudioSpec, padding) == 10 &&
              offsetof(SDL_AudioSpec, size) == 12 && offsetof(SDL_AudioSpec, callback) == 16);

// Where the game reads its fields in the 56-byte event record.
constexpr size_t EventKeyAt = 20, EventModAt = 24, EventMouseXAt = 20, EventMouseYAt = 24;
static_assert(sizeof(SDL_Event) == 56);
static_assert(offsetof(SDL_KeyboardEvent, keysym) + offsetof(SDL_Keysym, sym) == EventKeyAt);
static_assert(offsetof(SDL_KeyboardEvent, keysym) + offsetof(SDL_Keysym, mod) == EventModAt);
static_assert(offsetof(SDL_MouseButtonEvent, x) == EventMouseXAt);
static_assert(offsetof(SDL_MouseButtonEvent, y) == EventMouseYAt);
static_assert(offsetof(SDL_MouseMotionEvent, x) == EventMouseXAt && offsetof(SDL_MouseMotionEvent, y) == EventMouseYAt);

namespace kv_sdl_detail {
template <typename T>
T ReadAt(const SDL_Event& E, size_t At) {
  T V;
  std::memcpy(&V, reinterpret_cast<const unsigned char*>(&E) + At, sizeof V);
  return V;
}
}  // namespace kv_sdl_detail

// Key events.
inline int32_t EventKey(const SDL_Event& E) { return kv_sdl_detail::ReadAt<int32_t>(E, EventKeyAt); }
inline uint16_t EventModifiers(const SDL_Event& E) { return kv_sdl_detail::ReadAt<uint16_t>(E, EventModAt); }
// Mouse-button and motion events, in window coordinates. Which button was pressed is not read.
inline int32_t EventMouseX(const SDL_Event& E) { return kv_sdl_detail::ReadAt<int32_t>(E, EventMouseXAt); }
inline int32_t EventMouseY(const SDL_Event& E) { return kv_sdl_detail::ReadAt<int32_t>(E, EventMouseYAt); }

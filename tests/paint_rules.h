// The arithmetic the picture tests use to paint a picture straight from its
// rules, pixel by pixel, so that the game's own painting can be compared.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

inline long double Sin(double V) { return std::sin(V); }
inline long double Cos(double V) { return std::cos(V); }
inline int64_t Nearest(long double V) { return int64_t(rintl(V)); }

// Colour C with Delta added to each of its channels, each kept within 0..255.
inline uint32_t Shade(uint32_t C, int64_t Delta) {
  uint32_t Out = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8)
    Out |= uint32_t(std::clamp<int64_t>(int64_t((C >> Shift) & 0xFF) + Delta, 0, 255)) << Shift;
  return Out;
}

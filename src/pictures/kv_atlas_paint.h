// Arithmetic the two map pictures paint with: rounding, sines and shading.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv_atlas_paint {

// Nearest integer, halves to even (the default rounding mode).
inline int64_t Nearest(long double V) { return int64_t(rintl(V)); }

// Sines of double-precision quotients; the sums around them are extended.
inline long double Sin(double V) { return std::sin(V); }
inline long double Cos(double V) { return std::cos(V); }

// Each channel of C moved by Delta, within 0..255.
inline uint32_t Shade(uint32_t C, int64_t Delta) {
  uint32_t Out = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8)
    Out |= uint32_t(std::clamp<int64_t>(int64_t((C >> Shift) & 0xFF) + Delta, 0, 255)) << Shift;
  return Out;
}

}  // namespace kv_atlas_paint

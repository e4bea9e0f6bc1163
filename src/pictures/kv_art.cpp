// The canvas and its rasterising operations. Loops run only over the part of a
// shape that can touch the canvas, so far-away coordinates cost nothing.
#include "kv_art.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Alpha byte of a pixel: each pixel that Put or Fill writes carries it, whatever alpha the colour
// had.
constexpr uint32_t Opaque = 0xFF000000u;

using Wide = __int128;  // edge and ellipse products of far-away coordinates exceed 64 bits

// Bresenham lines are walked exactly within this distance of the origin; a
// longer line is first cut to it, which no picture of the game ever needs.
constexpr int64_t LineReach = int64_t(1) << 20;

// The byte of C at Shift: 0 blue, 8 green, 16 red, 24 alpha.
uint32_t Channel(uint32_t C, int Shift) { return (C >> Shift) & 0xFF; }

// Cuts the segment to the square of LineReach (Liang-Barsky); false when none of it is left.
bool CutToReach(int64_t& X1, int64_t& Y1, int64_t& X2, int64_t& Y2) {
  long double T0 = 0, T1 = 1, Dx = (long double)X2 - X1, Dy = (long double)Y2 - Y1;
  const long double P[4] = {-Dx, Dx, -Dy, Dy};
  const long double Q[4] = {(long double)X1 + LineReach, (long double)LineReach - X1,
                            (long double)Y1 + LineReach, (long double)LineReach - Y1};
  for (int I = 0; I < 4; ++I) {
    // A segment parallel to a side is dropped only when it lies wholly outside that side.
    if (P[I] == 0) {
      if (Q[I] < 0) return false;
      continue;
    }
    // Example: from (-2^21, 0) to (0, 0), the left side gives T = -2^20 / -2^21 = 0.5, so T0
    // becomes 0.5 and the start moves to (-2^20, 0).
    long double T = Q[I] / P[I];
    if (P[I] < 0) T0 = std::max(T0, T);
    else T1 = std::min(T1, T);
  }
  if (T0 > T1) return false;
  // The new start goes to temporaries because X2 and Y2 are still computed from the old X1 and Y1.
  int64_t NX1 = llroundl(X1 + T0 * Dx), NY1 = llroundl(Y1 + T0 * Dy);
  X2 = llroundl(X1 + T1 * Dx);
  Y2 = llroundl(Y1 + T1 * Dy);
  X1 = NX1;
  Y1 = NY1;
  return true;
}

}  // namespace

// Negative sizes give an empty canvas; pixels start as 0, fully transparent black.
TArt::TArt(int32_t AW, int32_t AH)
    : W(std::max(AW, 0)), H(std::max(AH, 0)), Pixels(size_t(std::max(AW, 0)) * size_t(std::max(AH, 0)), 0) {}

// The moved-from canvas loses its textures so that its destructor does not destroy the ones now
// owned here.
TArt::TArt(TArt&& Other) noexcept
    : W(Other.W),
      H(Other.H),
      Pixels(std::move(Other.Pixels)),
      Texture(Other.Texture),
      Dirty(Other.Dirty),
      Scaled(Other.Scaled),
      ScaledW(Other.ScaledW),
      ScaledH(Other.ScaledH) {
  Other.Texture = nullptr;
  Other.Scaled = nullptr;
}

TArt::~TArt() {
  if (Scaled) SDL_DestroyTexture(Scaled);
  if (Texture) SDL_DestroyTexture(Texture);
}

void TArt::Put(int64_t X, int64_t Y, uint32_t C) {
  // Off-canvas points are dropped, which lets each shape rely on Put to clip.
  if (X < 0 || Y < 0 || X >= W || Y >= H) return;
  Pixels[size_t(Y) * size_t(W) + size_t(X)] = (C & 0xFFFFFF) | Opaque;
  Dirty = true;
}

uint32_t TArt::Get(int64_t X, int64_t Y) const { return Raw(X, Y) & 0xFFFFFF; }

// Dirty is set even when the rectangle misses the canvas; an empty or negative width or height
// leaves the pixels alone.
void TArt::Fill(int64_t X, int64_t Y, int64_t AW, int64_t AH, uint32_t C) {
  Dirty = true;
  int64_t X0 = std::max<int64_t>(X, 0), Y0 = std::max<int64_t>(Y, 0);
  int64_t X1 = std::min<int64_t>(X + AW, W), Y1 = std::min<int64_t>(Y + AH, H);
  if (X1 <= X0) return;
  for (int64_t Y_ = Y0; Y_ < Y1; ++Y_)
    std::fill(Pixels.begin() + Y_ * W + X0, Pixels.begin() + Y_ * W + X1, (C & 0xFFFFFF) | Opaque);
}

void TArt::Line(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, uint32_t C) {
  // A line whose bounding box lies wholly beyond one edge of the canvas draws nothing.
  if (std::max(X1, X2) < 0 || std::max(Y1, Y2) < 0 || std::min(X1, X2) >= W || std::min(Y1, Y2) >= H) return;
  if (std::max({std::llabs(X1), std::llabs(Y1), std::llabs(X2), std::llabs(Y2)}) > LineReach &&
      !CutToReach(X1, Y1, X2, Y2))
    return;
  // Dy is kept negative so one error term serves all eight directions: E2 >= Dy steps X, E2 <= Dx
  // steps Y, and both for a diagonal step.
  const int64_t Dx = std::llabs(X2 - X1), Dy = -std::llabs(Y2 - Y1);
  const int64_t Sx = X2 >= X1 ? 1 : -1, Sy = Y2 >= Y1 ? 1 : -1;
  int64_t Err = Dx + Dy, X = X1, Y = Y1;
  for (;;) {
    Put(X, Y, C);
    if (X == X2 && Y == Y2) return;
    int64_t E2 = 2 * Err;
    if (E2 >= Dy) {
      Err += Dy;
      X += Sx;
    }
    if (E2 <= Dx) {
      Err += Dx;
      Y += Sy;
    }
  }
}

void TArt::Tri(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t X3, int64_t Y3, uint32_t C) {
  // Pixels of the bounding box outside the canvas would be dropped by Put anyway.
  int64_t X0 = std::max<int64_t>(std::min({X1, X2, X3}), 0), XE = std::min<int64_t>(std::max({X1, X2, X3}), W - 1);
  int64_t Y0 = std::max<int64_t>(std::min({Y1, Y2, Y3}), 0), YE = std::min<int64_t>(std::max({Y1, Y2, Y3}), H - 1);
  for (int64_t Y = Y0; Y <= YE; ++Y)
    for (int64_t X = X0; X <= XE; ++X) {
      // A, B and D are the cross products of the point with each edge, zero on the edge itself.
      Wide A = Wide(X - X1) * (Y2 - Y1) - Wide(Y - Y1) * (X2 - X1);
      Wide B = Wide(X - X2) * (Y3 - Y2) - Wide(Y - Y2) * (X3 - X2);
      Wide D = Wide(X - X3) * (Y1 - Y3) - Wide(Y - Y3) * (X1 - X3);
      // Accepting all non-negative or all non-positive takes either winding and counts edge pixels
      // as inside; three points on one line draw the pixels along it.
      if ((A >= 0 && B >= 0 && D >= 0) || (A <= 0 && B <= 0 && D <= 0)) Put(X, Y, C);
    }
}

void TArt::Oval(int64_t X, int64_t Y, int64_t RX, int64_t RY, uint32_t C) {
  if (RX < 0 || RY < 0) return;
  const Wide RX2 = Wide(RX) * RX, RY2 = Wide(RY) * RY;
  int64_t J0 = std::max(-RY, -Y), J1 = std::min(RY, H - 1 - Y);
  int64_t I0 = std::max(-RX, -X), I1 = std::min(RX, W - 1 - X);
  // Inside when I²·RY² + J²·RX² ≤ RX²·RY²: with RX 2 and RY 1, (2,0) gives 4 ≤ 4 and is drawn,
  // (1,1) gives 5 > 4 and is not.
  for (int64_t J = J0; J <= J1; ++J)
    for (int64_t I = I0; I <= I1; ++I)
      if (Wide(I) * I * RY2 + Wide(J) * J * RX2 <= RX2 * RY2) Put(X + I, Y + J, C);
}

void TArt::Dither(int64_t X, int64_t Y, int64_t AW, int64_t AH, uint32_t A, uint32_t B, int64_t Step) {
  // A Step below 1 becomes 1, giving every pixel colour B; Step 2 gives a checkerboard with B
  // where X + Y is even.
  Step = std::max<int64_t>(Step, 1);
  int64_t X0 = std::max<int64_t>(X, 0), Y0 = std::max<int64_t>(Y, 0);
  int64_t X1 = std::min<int64_t>(X + AW, W), Y1 = std::min<int64_t>(Y + AH, H);
  for (int64_t Y_ = Y0; Y_ < Y1; ++Y_)
    for (int64_t X_ = X0; X_ < X1; ++X_) Put(X_, Y_, (X_ + Y_) % Step == 0 ? B : A);
}

void TArt::Paste(const TArt* Source, TArea From, TArea To, int64_t Opacity, uint32_t Flags) {
  const auto [SX, SY, SW, SH] = From;
  const auto [DX, DY, DW, DH] = To;
  const bool Smooth = Flags & PSmooth, Grey = Flags & PGrey;
  // No source, or an empty source or destination area, draws nothing and leaves Dirty unchanged.
  if (!Source || DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0) return;
  Opacity = std::clamp<int64_t>(Opacity, 0, 255);
  Dirty = true;
  const TArt& S = *Source;
  // X and Y count destination pixels from To's corner, limited to those landing on the canvas.
  int64_t X0 = std::max<int64_t>(0, -DX), X1 = std::min<int64_t>(DW, W - DX);
  int64_t Y0 = std::max<int64_t>(0, -DY), Y1 = std::min<int64_t>(DH, H - DY);
  for (int64_t Y = Y0; Y < Y1; ++Y) {
    // Nearest source row with rounding: with DH 4 and SH 2, row Y 3 gives (6 + 1) / 4 = 1, the
    // source area's second row.
    int64_t IY = SY + std::min(SH - 1, int64_t((Wide(Y) * SH + SH / 2) / DH));
    for (int64_t X = X0; X < X1; ++X) {
      int64_t IX = SX + std::min(SW - 1, int64_t((Wide(X) * SW + SW / 2) / DW));
      if (IX < 0 || IY < 0 || IX >= S.W || IY >= S.H) continue;
      uint32_t Src = S.Raw(IX, IY);
      if (Smooth) {
        // Averages four samples at the quarter positions within the destination pixel, on all four
        // channels, alpha included.
        uint32_t Sum[4] = {};
        for (int K = 0; K < 4; ++K) {
          // The samples are kept inside the source: a region may reach past its edge.
          int64_t PX = SX + std::min(SW - 1, int64_t(Wide(SW) * (4 * Wide(X) + 1 + 2 * (K % 2)) / (4 * Wide(DW))));
          int64_t PY = SY + std::min(SH - 1, int64_t(Wide(SH) * (4 * Wide(Y) + 1 + 2 * (K / 2)) / (4 * Wide(DH))));
          uint32_t Sample = S.Raw(std::clamp<int64_t>(PX, 0, S.W - 1), std::clamp<int64_t>(PY, 0, S.H - 1));
          for (int Ch = 0; Ch < 4; ++Ch) Sum[Ch] += Channel(Sample, 8 * Ch);
        }
        Src = 0;
        for (int Ch = 0; Ch < 4; ++Ch) Src |= (Sum[Ch] / 4) << (8 * Ch);
      }
      if (Grey) {
        uint32_t R = Channel(Src, 16), G = Channel(Src, 8), B = Channel(Src, 0);
        // Luma weights of 30, 59 and 11 per cent; each channel then moves three quarters of the
        // way to it, so red 200, green 100, blue 0 gives L 119 and (139, 114, 89).
        uint32_t L = (30 * R + 59 * G + 11 * B) / 100;
        Src = (Src & Opaque) | ((3 * L + R) / 4) << 16 | ((3 * L + G) / 4) << 8 | (3 * L + B) / 4;
      }
      // Source alpha scaled by Opacity: alpha 255 at Opacity 128 gives A 128, so a red of 200 over
      // 0 becomes 200·128/255 = 100.
      uint32_t A = Channel(Src, 24) * uint32_t(Opacity) / 255;
      if (A == 0) continue;
      uint32_t& Target = Pixels[size_t(DY + Y) * size_t(W) + size_t(DX + X)];
      // Only a fully opaque source at full Opacity is copied as it is.
      if (A == 255) {
        Target = Src;
        continue;
      }
      // Blended pixels always end opaque; blue, green and red are mixed separately.
      uint32_t Mixed = Opaque;
      for (int Shift = 0; Shift <= 16; Shift += 8)
        Mixed |= ((Channel(Src, Shift) * A + Channel(Target, Shift) * (255 - A)) / 255) << Shift;
      Target = Mixed;
    }
  }
}

void TArt::Upload(SDL_Renderer* Renderer) {
  // The texture is made once at the canvas size; later uploads only refill it.
  if (!Texture) {
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, W, H);
    if (!Texture) throw std::runtime_error(SDL_GetError());
  }
  // An opaque picture is copied rather than blended: the pixels are the same,
  // and a renderer without a graphics card copies several times faster.
  const bool Opaque = std::all_of(Pixels.begin(), Pixels.end(), [](uint32_t P) { return P >> 24 == 255; });
  SDL_SetTextureBlendMode(Texture, Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(Texture, nullptr, Pixels.data(), W * 4);
  // A stretched copy was made from the old pixels, so it is dropped and remade on the next Draw.
  if (Scaled) SDL_DestroyTexture(Scaled);
  Scaled = nullptr;
  Dirty = false;
}

void TArt::Draw(SDL_Renderer* Renderer, int X, int Y, int AW, int AH) {
  if (!Texture || Dirty) Upload(Renderer);
  SDL_Rect To{X, Y, AW, AH};
  SDL_RenderCopy(Renderer, ScaledTexture(Renderer, AW, AH), nullptr, &To);
}

SDL_Texture* TArt::ScaledTexture(SDL_Renderer* Renderer, int AW, int AH) {
  // Stretching the same picture every frame costs a renderer without a
  // graphics card far more than copying it: the renderer stretches it once
  // into a texture of the size shown, with the very same pixels.
  constexpr int MostScaled = 2048;
  // The unstretched texture is used at its own size, for an empty or negative area, or beyond
  // MostScaled on either side.
  if ((AW == W && AH == H) || AW < 1 || AH < 1 || AW > MostScaled || AH > MostScaled) return Texture;
  // One stretched copy is kept, for the last size asked; a new size replaces it.
  if (Scaled && ScaledW == AW && ScaledH == AH) return Scaled;
  if (Scaled) SDL_DestroyTexture(Scaled);
  Scaled = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, AW, AH);
  // When the target texture cannot be made, the picture is drawn from the unstretched texture
  // instead.
  if (!Scaled) return Texture;
  ScaledW = AW;
  ScaledH = AH;
  SDL_BlendMode Mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(Texture, &Mode);
  // The caller's render target and Texture's blend mode are restored after the stretch, and the
  // copy takes the same blend mode.
  SDL_Texture* Target = SDL_GetRenderTarget(Renderer);
  SDL_SetRenderTarget(Renderer, Scaled);
  SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_NONE);  // alpha is carried over, not blended twice
  SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
  SDL_SetTextureBlendMode(Texture, Mode);
  SDL_SetRenderTarget(Renderer, Target);
  SDL_SetTextureBlendMode(Scaled, Mode);
  return Scaled;
}

bool WithinPolygon(int64_t X, int64_t Y, const std::vector<int64_t>& VX, const std::vector<int64_t>& VY) {
  // Even-odd test on a ray toward larger X; extra entries of the longer list are ignored, and an
  // empty polygon gives false.
  const size_t N = std::min(VX.size(), VY.size());
  bool Inside = false;
  for (size_t I = 0, J = N - 1; I < N; J = I++) {
    // Counting an edge only when Y lies in the half-open span between its ends keeps a vertex on
    // the ray from being counted twice.
    if ((Y < VY[I]) != (Y < VY[J])) {
      double XI = VX[I] + double((VX[J] - VX[I]) * (Y - VY[I])) / double(VY[J] - VY[I]);
      if (X < XI) Inside = !Inside;
    }
  }
  return Inside;
}

// Fellowship marks tell every fellowship apart where colour cannot: the
// fifteen banner colours are seen as a viewer with protanopia, deuteranopia
// or tritanopia sees them, and every pair must still differ in its mark.
#include "kv_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Simulations of full dichromacy on linear RGB (Machado, Oliveira and
// Fernandes, 2009, severity 1).
struct TVision {
  const char* Name;
  double M[3][3];
};
const TVision Visions[] = {
    {"protanopia", {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia", {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia", {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
};

double Linear(uint32_t C, int Shift) {
  const double V = double(C >> Shift & 0xFF) / 255.0;
  return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
}

// The simulated colour as linear RGB.
void Seen(const TVision& V, uint32_t C, double Out[3]) {
  const double In[3] = {Linear(C, 16), Linear(C, 8), Linear(C, 0)};
  for (int R = 0; R < 3; ++R) Out[R] = std::clamp(V.M[R][0] * In[0] + V.M[R][1] * In[1] + V.M[R][2] * In[2], 0.0, 1.0);
}

double Luminance(const double L[3]) { return 0.2126 * L[0] + 0.7152 * L[1] + 0.0722 * L[2]; }

// Fellowship FID's mark on a field of its banner colour, as the viewer sees
// it: true where the pixel is light.
std::vector<bool> SeenMark(const TVision& V, int32_t FID) {
  constexpr int Margin = 4;
  TArt A(MarkSize + 2 * Margin, MarkSize + 2 * Margin);
  A.Fill(0, 0, A.W, A.H, BannerColor(FID));
  FellowshipMark(A, Margin, Margin, FID);
  std::vector<bool> Light;
  for (int Y = Margin; Y < Margin + MarkSize; ++Y)
    for (int X = Margin; X < Margin + MarkSize; ++X) {
      double L[3];
      Seen(V, A.Get(X, Y), L);
      Light.push_back(Luminance(L) > 0.5);
    }
  return Light;
}

}  // namespace

TEST(FellowshipMarks, EveryBannerColourIsToldApartByItsMarkInEachDichromacy) {
  for (const TVision& V : Visions) {
    SCOPED_TRACE(V.Name);
    std::vector<std::vector<bool>> Marks;
    for (int32_t FID = 1; FID <= 15; ++FID) {
      Marks.push_back(SeenMark(V, FID));
      // The emblem stands out of its plate whatever the colour round it.
      EXPECT_GE(std::count(Marks.back().begin(), Marks.back().end(), true), 24) << FID;
    }
    for (size_t I = 0; I < Marks.size(); ++I)
      for (size_t J = I + 1; J < Marks.size(); ++J) {
        size_t Differ = 0;
        for (size_t P = 0; P < Marks[I].size(); ++P) Differ += Marks[I][P] != Marks[J][P];
        // Four emblem cells at least: a shape, not a stray pixel.
        EXPECT_GE(Differ, 16u) << "fellowships " << I + 1 << " and " << J + 1;
      }
  }
}

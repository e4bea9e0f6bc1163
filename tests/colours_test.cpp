// Every owner the map can show is told apart by its colour, by normal sight
// and by sight without one kind of cone, on the atlas as drawn and on the
// battle screen as drawn; and each fellowship has that one colour everywhere.
#include "cli_run.h"
#include "fixture.h"
#include "kv_files.h"
#include "kv_json.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

// ---- Colour distance: CIEDE2000 over CIELAB (D65), with dichromacy simulated
// by the matrices of Machado, Oliveira and Fernandes (2009) at full severity.

using TLab = std::array<double, 3>;
using TMatrix = std::array<std::array<double, 3>, 3>;

constexpr TMatrix Normal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr TMatrix Protanopia = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
constexpr TMatrix Deuteranopia = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr TMatrix Tritanopia = {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};

double LinearChannel(uint32_t C, int Shift) {
  const double V = double((C >> Shift) & 255) / 255.0;
  return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
}

TLab SeenAs(uint32_t C, const TMatrix& M) {
  const double In[3] = {LinearChannel(C, 16), LinearChannel(C, 8), LinearChannel(C, 0)};
  double Rgb[3];
  for (int I = 0; I < 3; ++I) Rgb[I] = std::clamp(M[I][0] * In[0] + M[I][1] * In[1] + M[I][2] * In[2], 0.0, 1.0);
  const double X = (0.4124564 * Rgb[0] + 0.3575761 * Rgb[1] + 0.1804375 * Rgb[2]) / 0.95047;
  const double Y = 0.2126729 * Rgb[0] + 0.7151522 * Rgb[1] + 0.0721750 * Rgb[2];
  const double Z = (0.0193339 * Rgb[0] + 0.1191920 * Rgb[1] + 0.9503041 * Rgb[2]) / 1.08883;
  auto F = [](double T) { return T > 216.0 / 24389 ? std::cbrt(T) : (24389.0 / 27 * T + 16) / 116; };
  return {116 * F(Y) - 16, 500 * (F(X) - F(Y)), 200 * (F(Y) - F(Z))};
}

double Degrees(double Radians) { return Radians * 180 / M_PI; }
double Radians(double Deg) { return Deg * M_PI / 180; }

double Ciede2000(const TLab& A, const TLab& B) {
  const double C1 = std::hypot(A[1], A[2]), C2 = std::hypot(B[1], B[2]), CBar = (C1 + C2) / 2;
  const double G7 = std::pow(CBar, 7), Gain = 0.5 * (1 - std::sqrt(G7 / (G7 + std::pow(25.0, 7))));
  const double A1 = (1 + Gain) * A[1], A2 = (1 + Gain) * B[1];
  const double C1p = std::hypot(A1, A[2]), C2p = std::hypot(A2, B[2]);
  auto Hue = [](double Bv, double Av) {
    const double H = Degrees(std::atan2(Bv, Av));
    return H < 0 ? H + 360 : H;
  };
  const double H1 = Hue(A[2], A1), H2 = Hue(B[2], A2);
  const bool Grey = C1p * C2p == 0;
  double Dh = H2 - H1;
  if (Dh > 180) Dh -= 360;
  if (Dh < -180) Dh += 360;
  if (Grey) Dh = 0;
  const double DL = B[0] - A[0], DC = C2p - C1p, DH = 2 * std::sqrt(C1p * C2p) * std::sin(Radians(Dh / 2));
  const double LBar = (A[0] + B[0]) / 2, CpBar = (C1p + C2p) / 2;
  double HBar = H1 + H2;
  if (!Grey) HBar = std::abs(H1 - H2) > 180 ? (HBar < 360 ? HBar + 360 : HBar - 360) / 2 : HBar / 2;
  const double T = 1 - 0.17 * std::cos(Radians(HBar - 30)) + 0.24 * std::cos(Radians(2 * HBar)) +
                   0.32 * std::cos(Radians(3 * HBar + 6)) - 0.20 * std::cos(Radians(4 * HBar - 63));
  const double Theta = 30 * std::exp(-std::pow((HBar - 275) / 25, 2));
  const double Cp7 = std::pow(CpBar, 7), RC = 2 * std::sqrt(Cp7 / (Cp7 + std::pow(25.0, 7)));
  const double SL = 1 + 0.015 * (LBar - 50) * (LBar - 50) / std::sqrt(20 + (LBar - 50) * (LBar - 50));
  const double SC = 1 + 0.045 * CpBar, SH = 1 + 0.015 * CpBar * T, RT = -std::sin(Radians(2 * Theta)) * RC;
  return std::sqrt(std::pow(DL / SL, 2) + std::pow(DC / SC, 2) + std::pow(DH / SH, 2) + RT * (DC / SC) * (DH / SH));
}

double Difference(uint32_t A, uint32_t B, const TMatrix& Sight) {
  return Ciede2000(SeenAs(A, Sight), SeenAs(B, Sight));
}

// The published pairs of Sharma, Wu and Dalal (2005) keep the formula honest.
TEST(ColourDistance, MatchesThePublishedCiede2000Pairs) {
  const struct {
    TLab A, B;
    double Want;
  } Pairs[] = {{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
               {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
               {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
               {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
               {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
               {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381}};
  for (const auto& P : Pairs) EXPECT_NEAR(Ciede2000(P.A, P.B), P.Want, 1e-4);
  // Dichromats still tell black from white, and no longer red from green as well.
  EXPECT_GT(Difference(0x000000, 0xFFFFFF, Protanopia), 99);
  EXPECT_LT(Difference(0xCC3333, 0x888800, Deuteranopia), Difference(0xCC3333, 0x888800, Normal));
}

// ---- What the screens draw ---------------------------------------------------

// Land nobody holds and every fellowship of every scenario of the world book.
std::set<int32_t> MapOwners() {
  const TJson Book = ParseJson(ReadTextFile(std::string(KV_ASSETS) + "/data/world.json"));
  std::set<int32_t> Owners = {0};
  const TJson* Scenarios = Book.Find("scenarios");
  for (size_t S = 0; S < Scenarios->Size(); ++S) {
    const TJson* Factions = Scenarios->At(S).Find("factions");
    for (size_t F = 0; F < Factions->Size(); ++F) Owners.insert(int32_t(Factions->At(F).Find("id")->Int()));
  }
  // A fellowship founded by an heir takes its own colour too, up to where the colours come round.
  for (int32_t F = 1; F <= DistinctFellowships; ++F) Owners.insert(F);
  return Owners;
}

// The middle colour of each channel over every pixel of province P on the atlas: the territory's colour under its
// shading.
uint32_t TerritoryMedian(const TAtlas& A, int32_t P) {
  std::array<std::vector<uint32_t>, 3> Channels;
  for (int32_t Y = 0; Y < A.Art.H; ++Y)
    for (int32_t X = 0; X < A.Art.W; ++X) {
      if (A.At(X / 2, Y / 2) != P) continue;
      const uint32_t C = A.Art.Get(X, Y);
      for (int I = 0; I < 3; ++I) Channels[size_t(I)].push_back((C >> (16 - 8 * I)) & 255);
    }
  uint32_t Median = 0;
  for (auto& V : Channels) {
    std::nth_element(V.begin(), V.begin() + std::ptrdiff_t(V.size() / 2), V.end());
    Median = Median << 8 | V[V.size() / 2];
  }
  return Median;
}

struct TSightRule {
  const char* Name;
  const TMatrix* Sight;
  double Least;
};
constexpr TSightRule Sights[] = {{"normal sight", &Normal, 20},
                                 {"protanopia", &Protanopia, 8},
                                 {"deuteranopia", &Deuteranopia, 8},
                                 {"tritanopia", &Tritanopia, 8}};

// Every pair of owners differs enough under every sight; the least difference under each is printed.
void ExpectApart(const std::map<int32_t, uint32_t>& Seen, const std::string& Where) {
  for (const TSightRule& S : Sights) {
    double Least = 1e9;
    for (auto A = Seen.begin(); A != Seen.end(); ++A)
      for (auto B = std::next(A); B != Seen.end(); ++B) {
        const double D = Difference(A->second, B->second, *S.Sight);
        Least = std::min(Least, D);
        EXPECT_GE(D, S.Least) << Where << ", " << S.Name << ": owners " << A->first << " and " << B->first;
      }
    std::printf("%s, %s: least difference %.1f\n", Where.c_str(), S.Name, Least);
  }
}

class Colours : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name());
    G.NewGame(std::string(KV_ASSETS) + "/data/world.json", 2, 0, 2, {}, 7);
  }
  void TearDown() override { G.Data.reset(); }
};

TEST_F(Colours, TheAtlasTellsEveryOwnerApartAndMatchesTheirChips) {
  // Each owner on a province of its own the river leaves alone.
  std::map<int32_t, int32_t> Province;
  int32_t P = 0;
  for (int32_t Owner : MapOwners()) {
    do ++P;
    while (Atlas->OnRiver[size_t(P)]);
    ASSERT_LE(P, 49);
    Province[Owner] = P;
  }
  for (int32_t I = 1; I <= 49; ++I) TGame::Put(G.P(I), "owner", 0);
  for (auto [Owner, Where] : Province) TGame::Put(G.P(Where), "owner", Owner);
  Atlas->Update(G, 0);

  std::map<int32_t, uint32_t> Seen;
  Screens.Screen = SCGame;
  for (auto [Owner, Where] : Province) {
    Seen[Owner] = TerritoryMedian(*Atlas, Where);
    // The territory is its owner's chip under the map's shading.
    EXPECT_LT(Difference(Seen[Owner], BannerColor(Owner), Normal), 3) << Owner;
    if (Owner == 0) continue;
    Seat.SelectedProvince = Where;
    DrawFrame();
    EXPECT_EQ(PixelAt(40, 108), BannerColor(Owner)) << "the province panel's chip of " << Owner;
  }
  ExpectApart(Seen, "atlas");
  // A fellowship's colour is also the ink of its lines on the battle log's black.
  for (auto [Owner, Colour] : Seen) EXPECT_GE(ContrastRatio(BannerColor(Owner), Ink), 4.5) << Owner;
}

TEST_F(Colours, EachSideFightsInItsFellowshipsColour) {
  OpenField(G);
  const int64_t Attacking = Deploy(G, 1, 1, 2, 5);
  Deploy(G, 2, 0, 14, 5);
  Screens.Screen = SCGame;
  Combat.Unit = int32_t(Attacking);
  int32_t CX, CY;
  TField::Centre(2, 5, CX, CY);
  std::map<int32_t, uint32_t> Seen;
  for (int32_t Owner : MapOwners()) {
    if (Owner == 0) continue;
    TGame::Put(G.Battle(), "attacker", Owner);
    TGame::Put(G.Battle(), "defender", Owner == 1 ? 2 : 1);
    DrawFrame();
    // The standard's cloth on the field, and the chip of the unit panel.
    Seen[Owner] = PixelAt(392 + 2 * CX - 4, 16 + 2 * CY - 4);
    EXPECT_EQ(Seen[Owner], BannerColor(Owner)) << Owner;
    EXPECT_EQ(PixelAt(190, 74), Seen[Owner]) << Owner;
  }
  ExpectApart(Seen, "battle");
}

TEST(ColoursCli, PrintsEachOwnerTheMapShows) {
  const TCliRun Run = Cli({"colours"});
  ASSERT_EQ(Run.Code, 0);
  std::string Want;
  for (int32_t Owner = 0; Owner <= DistinctFellowships; ++Owner) {
    char Line[32];
    std::snprintf(Line, sizeof Line, "%d %06X %06X\n", Owner, unsigned(BannerColor(Owner)),
                  unsigned(BannerColor(Owner)));
    Want += Line;
  }
  EXPECT_EQ(Run.Out, Want);
  EXPECT_EQ(Cli({"colours", "extra"}).Code, 2);
}

}  // namespace

/*
 * Checks the province map that TAtlas builds from its grid of cell ids: every province has
 * territory and a label cell, Project bends and rounds as expected, and repaints follow a key made
 * of the selection and the owners. Direct paints an independent reference at two pixels per cell
 * and then overlays two projected lines, and the atlas's own Art must equal it pixel for pixel.
 * Later tests check the ownership marks placed through MarkPlace and the terrain sprites blended
 * in once OpenArtwork has loaded a sheet. Any test that reads Art must call Update first.
 */
#include "fixture.h"
#include "kv_assets.h"
#include "kv_atlas.h"
#include "paint_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// One atlas built on first use and shared by the tests that only read its cells.
const TAtlas& TheAtlas() {
  static const TAtlas A;
  return A;
}

// The picture painted pixel by pixel straight from the rules, with every sine
// taken where it is used; the atlas's own repaint must match it exactly.
std::vector<uint32_t> Direct(const TAtlas& A, const TGame& G, int Selected) {
  // The picture is twice the grid in each direction, so halving a pixel coordinate with integer
  // division maps each 2×2 block onto one cell.
  const int W = 2 * AtlasW, H = 2 * AtlasH;
  auto Owner = [&](int Id) { return TGame::N(G.P(Id), "owner"); };
  std::vector<uint32_t> Out(size_t(W) * H);
  for (int PY = 0; PY < H; ++PY)
    for (int PX = 0; PX < W; ++PX) {
      const int CX = PX / 2, CY = PY / 2, Id = A.At(CX, CY);
      uint32_t C;
      if (Id == 0) {
        // Dist stays 12 when no land lies within 10 cells along the four axes. With land 2 cells
        // away, the first shade is 8, and because Dist is below 4 it is replaced by
        // Shade(0x47748A, 8 - 6 = 2).
        int Dist = 12;
        for (int D = 1; D <= 10 && Dist == 12; ++D)
          if (A.At(CX - D, CY) || A.At(CX + D, CY) || A.At(CX, CY - D) || A.At(CX, CY + D)) Dist = D;
        C = Shade(0x203E61, 10 - Dist);
        if (Dist < 4) C = Shade(0x47748A, 8 - 3 * Dist);
        // Faint wave lines fall on rows where the rounded 4·sin(PX/23) plus PY is a multiple of
        // 21. They are broken into dashes wherever (3·PY + PX) % 47 is 19 or more.
        if ((Nearest(4.0L * Sin(PX / 23.0)) + PY) % 21 == 0 && (3 * PY + PX) % 47 < 19) C = 0x60869C;
        // Every third pixel along the diagonal in the sea cells touching land is lightened as a
        // coastline.
        if (Dist == 1 && (PX + PY) % 3 == 0) C = 0xB9CFBF;
      } else {
        const int64_t O = Owner(Id);
        // The sum of three slow waves bends the shade of the land. Before rounding it stays within
        // ±12.
        const int64_t Variation = Nearest(5.0L * Sin(PX / 27.0) + 4.0L * Cos(PY / 31.0) + 3.0L * Sin((PX + PY) / 19.0));
        // Since 7·PX % 7 is 0, the first term reduces to 11·PY % 7, a value from 0 to 6 that
        // depends only on the row.
        C = Shade(BannerColor(int32_t(O)), (7 * PX + 11 * PY) % 7 + Variation - 3);
        // Owned land gets a darker diagonal stripe every 19 steps of 2·PY + PX.
        if (O != 0 && (2 * PY + PX) % 19 == 0) C = Shade(C, 11);
      }
      // Borders are found at pixel resolution, so a pixel whose four neighbours do not all lie in
      // its own cell gets the border colour, which is gold for the selected province. A selected
      // province also gets a lighter second ring two pixels in.
      if (A.NativeCell(PX - 1, PY) != Id || A.NativeCell(PX + 1, PY) != Id || A.NativeCell(PX, PY - 1) != Id ||
          A.NativeCell(PX, PY + 1) != Id)
        C = Id == Selected ? 0xE9C664 : 0x394D3B;
      else if (Id == Selected && (A.NativeCell(PX - 2, PY) != Id || A.NativeCell(PX + 2, PY) != Id ||
                                  A.NativeCell(PX, PY - 2) != Id || A.NativeCell(PX, PY + 2) != Id))
        C = 0xF6DD86;
      // The alpha byte is forced to opaque so the values compare equal to the atlas's ARGB pixels.
      Out[size_t(PY) * W + PX] = 0xFF000000u | C;
    }
  // Fill clips to the picture, so blocks drawn at the edge may be partly lost.
  auto Fill = [&](int X, int Y, int FW, int FH, uint32_t C) {
    for (int J = Y; J < Y + FH; ++J)
      for (int I = X; I < X + FW; ++I)
        if (I >= 0 && J >= 0 && I < W && J < H) Out[size_t(J) * W + I] = 0xFF000000u | C;
  };
  // The river is sampled for each pixel row from 88 to 478 and is seven pixels wide, with its two
  // outer pixels lighter. Each sample goes through Project at cell scale and is drawn as a 2×2
  // block only where it lands on a province.
  for (int PY = 88; PY <= 478; ++PY) {
    const int64_t RX = Nearest((PY - 88) * 0.23L + 230 + 18.0L * Sin(PY / 44.0));
    for (int D = -3; D <= 3; ++D) {
      int32_t QX, QY;
      TAtlas::Project((RX + D) * 0.5, PY * 0.5, QX, QY);
      if (A.NativeCell(2 * QX, 2 * QY) > 0) Fill(2 * QX, 2 * QY, 2, 2, std::abs(D) == 3 ? 0xC2D0AB : 0x567E8B);
    }
  }
  // The second line runs across columns 110 to 530 around row 274, swinging by up to 30 pixels.
  // Its lower pixel row is overwritten with a lighter colour.
  for (int PX = 110; PX <= 530; ++PX) {
    const int64_t WY = Nearest(30.0L * Sin(PX / 66.0) + 274);
    int32_t QX, QY;
    TAtlas::Project(PX * 0.5, WY * 0.5, QX, QY);
    if (A.NativeCell(2 * QX, 2 * QY) > 0) {
      Fill(2 * QX, 2 * QY, 2, 2, 0x759CA0);
      Fill(2 * QX, 2 * QY + 1, 2, 1, 0xB3C9BC);
    }
  }
  return Out;
}

}  // namespace

TEST(Atlas, EveryProvinceHasTerritoryAndLabel) {
  const TAtlas& A = TheAtlas();
  std::vector<int> Cells(50, 0);
  // Counting the cells of each id shows that every province from 1 to 49 has territory.
  for (uint8_t Id : A.Cells) ++Cells[Id];
  for (int I = 1; I <= 49; ++I) {
    EXPECT_GT(Cells[I], 200) << I;
    // Each label cell (CX, CY) lies inside its own province.
    EXPECT_EQ(A.At(A.CX[I], A.CY[I]), I);
  }
  EXPECT_GT(Cells[0], 0);
  // Coordinates outside the grid, on either side, read as sea.
  EXPECT_EQ(A.At(-1, 0), 0);
  EXPECT_EQ(A.At(348, 0), 0);
  EXPECT_EQ(A.At(0, 272), 0);
  EXPECT_EQ(A.At(0, 0), 0);  // the corners are open sea
}

TEST(Atlas, ProjectBendsAndRounds) {
  int32_t PX, PY;
  TAtlas::Project(0, 0, PX, PY);
  EXPECT_EQ(PX, 0);
  EXPECT_EQ(PY, 0);
  TAtlas::Project(100, 60, PX, PY);
  // The X shift mixes sin of Y with sin of X scaled by cos of Y. Both results are rounded with
  // lround, not truncated.
  EXPECT_EQ(PX, int32_t(std::lround(100 + 24 * std::sin(60 / 44.0) + 12 * std::sin(100 / 46.0) * std::cos(60 / 71.0))));
  EXPECT_EQ(PY, int32_t(std::lround(60 + 13 * std::sin(100 / 52.0) + 7 * std::sin(60 / 47.0))));
}

TEST(Atlas, RepaintsOnlyWhenOwnersOrSelectionChange) {
  TAtlas A;
  TGame G;
  A.Update(G, 3);
  // LastKey is the selection, a colon, then each of the 49 owners followed by a comma.
  std::string Key = "3:";
  for (int I = 0; I < 49; ++I) Key += "0,";
  EXPECT_EQ(A.LastKey, Key);
  // Update never clears Dirty itself, so the test clears it to see whether the next Update sets it
  // again.
  A.Art.Dirty = false;
  A.Update(G, 3);
  EXPECT_FALSE(A.Art.Dirty);
  A.Update(G, 4);
  EXPECT_TRUE(A.Art.Dirty);
  NewFixtureCampaign(G);
  A.Art.Dirty = false;
  A.Update(G, 4);
  EXPECT_TRUE(A.Art.Dirty);
  // The fixture campaign gives provinces 1 and 2 to owners 1 and 2.
  EXPECT_EQ(A.LastKey.substr(0, 12), "4:1,2,0,0,0,");
}

TEST(Atlas, RepaintMatchesTheDirectRule) {
  TAtlas A;
  TGame G;
  NewFixtureCampaign(G);
  // Owners 12 and 200 reach banner colours far beyond the fixture's small ids.
  TGame::Put(G.P(7), "owner", 12);
  TGame::Put(G.P(30), "owner", 200);
  TGame::Put(G.P(31), "owner", 5);
  // Selection 0 matches no province, 25 is unowned and 31 is owned.
  for (int Selected : {0, 25, 31}) {
    A.Update(G, Selected);
    EXPECT_TRUE(A.Art.Pixels == Direct(A, G, Selected)) << "selected " << Selected;
  }
  // A game with no campaign must paint by the same rule.
  TGame Empty;
  A.Update(Empty, 9);
  EXPECT_TRUE(A.Art.Pixels == Direct(A, Empty, 9));
}

TEST(Atlas, MarksStandOnHeldProvincesOnlyAndRepaint) {
  TAtlas A;
  TGame G;
  NewFixtureCampaign(G);
  TGame::Put(G.P(20), "owner", 40);
  A.Update(G, 0);
  const std::vector<uint32_t> Plain = A.Art.Pixels;
  A.Art.Dirty = false;
  // The third argument asks for marks, and that alone must mark the art dirty.
  A.Update(G, 0, true);
  EXPECT_TRUE(A.Art.Dirty);
  for (int Id = 1; Id <= 49; ++Id) {
    const int64_t Owner = TGame::N(G.P(Id), "owner");
    int32_t X, Y;
    A.MarkPlace(Id, X, Y);
    TArt Expected(MarkSize, MarkSize);
    FellowshipMark(Expected, 0, 0, int32_t(Owner));
    for (int J = 0; J < MarkSize; ++J)
      for (int I = 0; I < MarkSize; ++I) {
        // Held provinces show the mark exactly at the square that MarkPlace gives, while unowned
        // ones keep the plain pixels there.
        const uint32_t Want = Owner > 0 ? Expected.Raw(I, J) : Plain[size_t(Y + J) * A.Art.W + size_t(X + I)];
        ASSERT_EQ(A.Art.Raw(X + I, Y + J), Want) << "province " << Id << " at " << I << "," << J;
      }
  }
  // An Update without marks restores the plain picture exactly.
  A.Update(G, 0);
  EXPECT_TRUE(A.Art.Pixels == Plain);
}

TEST(Atlas, HighOwnersWearTheirBannerColour) {
  TAtlas A;
  TGame G;
  NewFixtureCampaign(G);
  TGame::Put(G.P(20), "owner", 40);
  A.Update(G, 0);
  // The label cell is well inside: its pixels are the banner colour, shaded.
  const int PX = 2 * A.CX[20], PY = 2 * A.CY[20];
  // Each channel may differ from the banner colour by up to 25 because the land is shaded.
  uint32_t C = A.Art.Get(PX, PY), B = BannerColor(40);
  for (int Shift = 0; Shift <= 16; Shift += 8)
    EXPECT_NEAR(int(C >> Shift & 0xFF), int(B >> Shift & 0xFF), 25) << Shift;
}

// Every cell of the sheet has its own colour and the sheet's size is not a
// multiple of four, so a wrong cell, cell bound, place, size or opacity of any
// sprite shows as a wrong pixel.
TEST(Atlas, TheTerrainSheetAddsMountainsAndTowns) {
  const std::string Folder = FreshFolder("atlas-sprites");
  // With 66×70, integer division cuts cells of 16 or 17 pixels, so the cell bounds are not
  // uniform.
  const int SW = 66, SH = 70;
  auto CellColour = [](int I) { return uint32_t((I * 16 + 8) << 16 | (255 - I * 13) << 8 | (I * 37 % 256)); };
  TArt Sheet(SW, SH);
  for (int I = 0; I < 16; ++I) {
    const int X = I % 4 * SW / 4, Y = I / 4 * SH / 4;
    Sheet.Fill(X, Y, (I % 4 + 1) * SW / 4 - X, (I / 4 + 1) * SH / 4 - Y, CellColour(I));
  }
  // This file name is the sheet that OpenArtwork is expected to pick up from the folder.
  SaveArtPNG(Sheet, Folder + "/terrain-units-v2.png");
  TGame G;
  NewFixtureCampaign(G);
  TAtlas Plain, Dressed;
  Plain.Update(G, 0);
  // Only Dressed is updated while the artwork is open, so Plain is the picture without sprites.
  OpenArtwork(Folder);
  Dressed.Update(G, 0);
  CloseArtwork();

  // The plain picture with each sprite's cell colour blended over its rectangle.
  std::vector<uint32_t> Expected = Plain.Art.Pixels;
  auto Blend = [&](int X, int Y, int W, int H, int Cell, uint32_t Opacity) {
    for (int J = std::max(Y, 0); J < std::min(Y + H, Plain.Art.H); ++J)
      for (int I = std::max(X, 0); I < std::min(X + W, Plain.Art.W); ++I) {
        uint32_t& Px = Expected[size_t(J) * Plain.Art.W + I];
        uint32_t Out = 0xFF000000u;
        for (int Shift = 0; Shift <= 16; Shift += 8)
          Out |= ((CellColour(Cell) >> Shift & 0xFF) * Opacity + (Px >> Shift & 0xFF) * (255 - Opacity)) / 255 << Shift;
        Px = Out;
      }
  };
  int Mountains = 0, Towns[2] = {0, 0};
  for (int I = 0; I <= 11; ++I) {
    int32_t QX, QY;
    // Twelve mountain spots run down a slanted line. Spots that project onto sea are skipped.
    TAtlas::Project((7 * I + 64) * 0.5, (22 * I + 107) * 0.5, QX, QY);
    if (Plain.NativeCell(2 * QX, 2 * QY) == 0) continue;
    Blend(2 * QX - 13, 2 * QY - 21, 27, 31, 2, 215);
    ++Mountains;
  }
  for (int I = 1; I <= 49; ++I) {
    // A town stands 20 pixels right of and 12 below the label pixel, and only when that pixel is
    // still in the province.
    const int TX = 2 * Plain.CX[I] + 20, TY = 2 * Plain.CY[I] + 12;
    if (Plain.NativeCell(TX, TY) != I) continue;
    // Ids divisible by 9 take cell 7. Other ids divisible by 4 take cell 0, and the rest get no
    // town.
    if (I % 9 == 0) {
      Blend(TX - 9, TY - 10, 21, 21, 7, 230);
      ++Towns[0];
    } else if (I % 4 == 0) {
      Blend(TX - 8, TY - 13, 18, 22, 0, 190);
      ++Towns[1];
    }
  }
  // Both kinds of town and most of the chain stand on land, so each rule is seen at work.
  EXPECT_GE(Mountains, 6);
  EXPECT_GE(Towns[0], 1);
  EXPECT_GE(Towns[1], 1);
  size_t Differ = 0;
  // Counting every differing pixel gives one total instead of thousands of separate failures.
  for (size_t I = 0; I < Expected.size(); ++I) Differ += Dressed.Art.Pixels[I] != Expected[I];
  EXPECT_EQ(Differ, 0u);
}

// The battlefield picture. Cells are pointy-topped hexagons of radius 10 field
// pixels on a parallelogram leaning right; the terrain layer is painted pixel
// by pixel once per battle, and every frame draws the lit cells, the cursor,
// fires and units over a copy of it.
#include "kv_atlas.h"
#include "kv_atlas_paint.h"

#include "kv_assets.h"
#include "kv_model_battle.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The canvases are drawn at twice the field size, so every field pixel becomes a 2 x 2 block of
// canvas pixels.
constexpr int ArtW = 2 * FieldW, ArtH = 2 * FieldH;
// Cells in a row are this far apart. Rows are 15 pixels apart, which is 1.5 times the radius of
// 10.
constexpr double HexWidth = 17.320508075688775;  // 10 * sqrt(3)

// Base colour and sheet tile of each terrain code.
const uint32_t GroundColour[8] = {0x819764, 0x476747, 0x9B8E6D, 0x707974, 0xAAA07E, 0x2C5973, 0x55755C, 0xAECBD1};
// Both tables are indexed by the ground code. Update keeps that code between GPlain and GIce
// before BuildTerrain reads it.
const int32_t GroundTile[8] = {7, 0, 1, 2, 3, 5, 4, 6};

constexpr uint32_t Outline = 0x3D493D, Speck = 0xB0B88C, Ripple = 0x719AA8, LitOutline = 0x9CF0B0,
                   CursorOutline = 0xC8E0EC, Gold = 0xF0D850, FireRed = 0xA82828, Plate = 0x202B29, PlateTop = 0xAA9562;
// A lit cell is brightened on every GlintEvery-th diagonal, enough to read a range at a glance.
constexpr int GlintEvery = 4;
// Shade adds this to each channel of a glint pixel, up to 255. For example, a channel of 0x40
// becomes 0x64.
constexpr int64_t LitGlint = 36;

using namespace kv_atlas_paint;

// Every index R * FieldCols + Q is checked with this first. The constructor also uses it, so
// pixels whose nearest hexagon falls outside the parallelogram keep -1.
bool OnField(int64_t Q, int64_t R) { return Q >= 0 && Q < FieldCols && R >= 0 && R < FieldRows; }

// Canvas centre of cell Id.
void CanvasCentre(int Id, int32_t& X, int32_t& Y) {
  // Ids are R * FieldCols + Q, so the column is the remainder and the row is the quotient.
  TField::Centre(Id % FieldCols, Id / FieldCols, X, Y);
  X *= 2;
  Y *= 2;
}

}  // namespace

TField::TField() : Cells(size_t(FieldW) * FieldH, -1) {
  // Each field pixel goes to the hexagon whose rounded cube coordinates fit it
  // best: the coordinate that rounded worst is rebuilt from the other two.
  for (int Y = 0; Y < FieldH; ++Y)
    for (int X = 0; X < FieldW; ++X) {
      // This inverts Centre's Y = R * 15 + 30 to give a fractional row.
      const double FR = (Y - 30) / 15.0;
      // This inverts Centre's X formula for a fractional column. Cube coordinates sum to zero, so
      // FS follows from the other two.
      const long double FQ = (X - 14) / HexWidth - FR * 0.5L, FS = -FQ - FR;
      int64_t RQ = Nearest(FQ), RR = Nearest(FR);
      const int64_t RS = Nearest(FS);
      const long double DQ = fabsl(RQ - FQ), DR = fabsl(RR - FR), DS = fabsl(RS - FS);
      // Rounding each coordinate alone can break the zero sum. For example, (0.4, 0.4, -0.8)
      // rounds to (0, 0, -1). DQ > DR fails on the tie and DR > DS holds, so RR becomes 1, giving
      // (0, 1, -1). When RS rounded worst, nothing is rebuilt because RS is not stored.
      if (DQ > DR && DQ > DS) RQ = -RR - RS;
      else if (DR > DS) RR = -RQ - RS;
      // Only pixels whose cell lies on the field get an id. The rest stay at -1 from the
      // initialiser.
      if (OnField(RQ, RR)) Cells[size_t(Y) * FieldW + X] = int16_t(RR * FieldCols + RQ);
    }
  Prepare();
}

void TField::Centre(int64_t Q, int64_t R, int32_t& X, int32_t& Y) {
  // Each row starts half a hex further right, which makes the parallelogram lean. For example, (1,
  // 2) gives X = 2 * 17.32 + 14 = 48.64, rounded to 49, and Y = 60.
  X = int32_t(Nearest((Q + R * 0.5L) * HexWidth + 14));
  Y = int32_t(R * 15 + 30);
}

bool TField::At(int64_t X, int64_t Y, int32_t& Q, int32_t& R) const {
  Q = R = -1;
  // The bounds are checked before Cells is indexed, so any out-of-range X or Y returns false with
  // Q = R = -1.
  if (X < 0 || Y < 0 || X >= FieldW || Y >= FieldH) return false;
  const int Id = Cells[size_t(Y) * FieldW + size_t(X)];
  if (Id < 0) return false;
  Q = Id % FieldCols;
  R = Id / FieldCols;
  return true;
}

int TField::Cell(int64_t X, int64_t Y) const {
  // Halving maps a canvas pixel to its field pixel. The negative test must come first because -1 /
  // 2 truncates to 0 and would land in the picture.
  return X < 0 || Y < 0 || X >= ArtW || Y >= ArtH ? -1 : Cells[size_t(Y / 2) * FieldW + size_t(X / 2)];
}

// This reads Cell, so the constructor calls it only after Cells is filled.
void TField::Prepare() {
  Edge.assign(size_t(ArtW) * ArtH, 0);
  std::vector<std::vector<uint32_t>> Outlines(FieldCells), Glints(FieldCells);
  for (int Y = 0; Y < ArtH; ++Y)
    for (int X = 0; X < ArtW; ++X) {
      const int Id = Cell(X, Y);
      if (Id < 0) continue;
      const uint32_t I = uint32_t(Y) * ArtW + uint32_t(X);
      // A pixel is outline if any of its four neighbours is in another cell or off the canvas
      // (Cell gives -1 there). Both sides of a shared border are therefore flagged.
      Edge[I] = Cell(X - 1, Y) != Id || Cell(X + 1, Y) != Id || Cell(X, Y - 1) != Id || Cell(X, Y + 1) != Id;
      if (Edge[I]) Outlines[size_t(Id)].push_back(I);
      else if ((X + Y) % GlintEvery == 0) Glints[size_t(Id)].push_back(I);
    }
  MarkPixels.clear();
  for (int Id = 0; Id < FieldCells; ++Id) {
    MarkFrom[size_t(Id)] = uint32_t(MarkPixels.size());
    MarkPixels.insert(MarkPixels.end(), Outlines[size_t(Id)].begin(), Outlines[size_t(Id)].end());
    GlintFrom[size_t(Id)] = uint32_t(MarkPixels.size());
    MarkPixels.insert(MarkPixels.end(), Glints[size_t(Id)].begin(), Glints[size_t(Id)].end());
  }
  // This sentinel closes the last cell's glint range.
  MarkFrom[FieldCells] = uint32_t(MarkPixels.size());

  // Per-column and per-row sines let BuildTerrain avoid calling sin for each pixel.
  SinX23.resize(ArtW);
  RippleX.resize(ArtW);
  SinY13.resize(ArtH);
  for (int X = 0; X < ArtW; ++X) {
    SinX23[size_t(X)] = Sin(X / 23.0);
    // Rounding 3 * sin gives a column shift from -3 to 3, which makes the river's ripple lines
    // wave.
    RippleX[size_t(X)] = int32_t(Nearest(3.0L * Sin(X / 13.0)));
  }
  for (int Y = 0; Y < ArtH; ++Y) SinY13[size_t(Y)] = Sin(Y / 13.0);
}

void TField::BuildTerrain(const std::array<int32_t, FieldCells>& Ground) {
  // Pixels outside every cell are skipped below, so they keep this fill.
  Base.Fill(0, 0, ArtW, ArtH, ABlack);
  for (int Y = 0; Y < ArtH; ++Y)
    for (int X = 0; X < ArtW; ++X) {
      const int Id = Cell(X, Y);
      if (Id < 0) continue;
      const size_t I = size_t(Y) * ArtW + size_t(X);
      const int32_t T = Ground[size_t(Id)];
      uint32_t C;
      // Outline comes first, then the plain speck and the river ripple, and the shaded ground
      // colour last.
      if (Edge[I]) {
        C = Outline;
      } else if (T == GPlain && (X * 31 + Y * 17) % 157 == 0) {
        C = Speck;
      } else if (T == GRiver && (RippleX[size_t(X)] + Y) % 11 == 0) {
        C = Ripple;
      } else {
        // Wave lies between -7 and 7.
        const int64_t Wave = Nearest(4.0L * SinX23[size_t(X)] + 3.0L * SinY13[size_t(Y)]);
        // The hash term runs from 0 to 16, so minus 8 gives -8 to 8. Adding Wave shifts each
        // channel by -15 to 15.
        C = Shade(GroundColour[T], (X * 13 + Y * 29 + Id * 7) % 17 + Wave - 8);
      }
      // The colour is forced opaque.
      Base.Pixels[I] = 0xFF000000u | C;
    }

  const bool Sheet = TerrainSpriteReady();
  for (int Id = 0; Id < FieldCells; ++Id) {
    const int32_t T = Ground[size_t(Id)], Q = Id % FieldCols, R = Id / FieldCols;
    int32_t CX, CY;
    CanvasCentre(Id, CX, CY);
    if (Sheet) {
      // Only a scattering of plain cells carries the plain tile.
      if (T == GPlain && (Q * 5 + R * 11) % 29 != 0) continue;
      if (T == GCastle) Sprite(Base, GroundTile[T], CX - 23, CY - 29, 46, 44, 255, false);
      else if (T == GMountain) Sprite(Base, GroundTile[T], CX - 19, CY - 27, 38, 42, 255, false);
      else Sprite(Base, GroundTile[T], CX - 18, CY - 22, 36, 36, 255, false);
    } else if (T == GForest) {
      // Without the sheet, only forest, hill, mountain and castle cells get a drawn shape.
      Tree(Base, CX, CY, true);
    } else if (T == GHill || T == GMountain) {
      Mountain(Base, CX, CY, 12);
    } else if (T == GCastle) {
      Castle(Base, CX, CY);
    }
  }
}

void TField::MarkPlace(int64_t Q, int64_t R, int32_t& X, int32_t& Y) {
  // Left of the standard's pole, clear of the neighbours' standards, plates
  // and pennants.
  Centre(Q, R, X, Y);
  // The field centre is doubled to canvas coordinates, then moved 25 left and 8 up. For example,
  // (0, 0) gives (14, 30), then (28, 60), then (3, 52).
  X = 2 * X - 25;
  Y = 2 * Y - 8;
}

void TField::Update(const TGame& G, int32_t Selected, int32_t CursorQ, int32_t CursorR, const std::string& Mode,
                    bool Marks, const TFieldMotion& Motion) {
  TBattle Bt = G.Battle();
  const TJson* Units = Bt.Units();

  // 1. The ground of every cell, and which cells hold an active unit.
  std::array<int32_t, FieldCells> Ground;
  std::array<bool, FieldCells> Occupied{};
  for (int Id = 0; Id < FieldCells; ++Id) {
    const int64_t T = G.Terrain(Id % FieldCols, Id / FieldCols);
    // Any code outside the range is drawn as Plain.
    Ground[size_t(Id)] = T >= GPlain && T <= GIce ? int32_t(T) : GPlain;  // an unknown code shows as Plain
  }
  for (size_t I = 0; I < TGame::Len(Units); ++I) {
    TUnit U = TGame::Item(Units, I);
    const int64_t Q = U.Q(), R = U.R();
    // Only active units on the field block a cell from being lit.
    if (U.Active() && OnField(Q, R)) Occupied[size_t(R * FieldCols + Q)] = true;
  }

  // 2. The terrain layer, built once for each terrain text.
  Key.clear();
  // The terrain JSON text serves as the key. A battle without terrain gets the key "null".
  if (const TJson* Terrain = Bt.Terrain()) WriteJson(*Terrain, Key);
  else Key = "null";
  if (Key != LastKey) {
    LastKey = Key;
    BuildTerrain(Ground);
  }

  // 3.
  Art.Pixels = Base.Pixels;
  Art.Dirty = true;

  // 4. Lit cells: the deployment zone, or the selected unit's movement range.
  std::array<bool, FieldCells> Lit{};
  TUnit U = G.UnitObj(Selected);
  TCharacter Ch = U ? G.C(U.Char()) : TCharacter();
  const int64_t Acting = Bt.Side();
  // With no selected unit and a human attacker, side 1's deployment zone is lit. Otherwise the
  // acting side's zone is lit.
  int64_t Side = !U && G.Human(Bt.Attacker()) ? 1 : Acting;
  int SelectedCell = -1;
  if (U && OnField(U.Q(), U.R()))
    SelectedCell = int(U.R() * FieldCols + U.Q());
  if (Bt.Deploy()) {
    if (U) Side = U.Side();
    for (int Id = 0; Id < FieldCells; ++Id) {
      // Deployable checks the side, the column and the ground. Cells already held are excluded.
      Lit[size_t(Id)] = Rules::Deployable(Side, Id % FieldCols, Ground[size_t(Id)]) && !Occupied[size_t(Id)];
    }
  } else if (U && U.Active() && !U.Spent() && U.Side() == Acting &&
             G.BattleHuman() && (Mode == "move" || Mode == "charge") && !Rules::MustRest(Ch)) {
    const bool Charge = Mode == "charge";
    // The key holds everything Reachable is taken to depend on: the terrain, the selected index,
    // the mode, and for each unit its position, character figures, ship and navigator flags and
    // whether it is active. A change to anything else reuses the cached Reach.
    RangeKey = Key;
    RangeKey += ':';
    RangeKey += std::to_string(Selected);
    RangeKey += ':';
    RangeKey += Mode;
    for (size_t I = 0; I < TGame::Len(Units); ++I) {
      TUnit V = TGame::Item(Units, I);
      TCharacter VC = G.C(V.Char());
      char Text[160];
      std::snprintf(Text, sizeof Text, ":%lld,%lld,%lld,%lld,%lld,%lld,%d,%d,%s", (long long)V.Char(),
                    (long long)V.Q(), (long long)V.R(), (long long)VC.Body(),
                    (long long)VC.Soldiers(), (long long)VC.Dexterity(),
                    VC.Ship() ? 1 : 0, VC.Navigator() ? 1 : 0,
                    V.Active() ? "True" : "False");
      RangeKey += Text;
    }
    if (RangeKey != ReachKey) {
      // This runs only when the key changes, so frames that only move the cursor skip it.
      Reach = G.Reachable(Selected, Charge);
      ReachKey = RangeKey;
    }
    const int64_t Allowance = Rules::Allowance(Ch, Charge);
    for (int Id = 0; Id < FieldCells; ++Id)
      Lit[size_t(Id)] = Reach[size_t(Id)] >= 1 && Reach[size_t(Id)] <= Allowance && !Occupied[size_t(Id)];
  }

  // 5. The overlay.
  MarkCells(Lit, OnField(CursorQ, CursorR) ? CursorR * FieldCols + CursorQ : -1, SelectedCell);

  // 6. Fires.
  const bool Sheet = TerrainSpriteReady();
  const TJson* Fires = Bt.Fires();
  for (size_t I = 0; I < TGame::Len(Fires); ++I) {
    // Each fire entry is a cell id. Non-numbers read as -1 and are skipped along with ids off the
    // field.
    const int64_t Id = TGame::NAt(Fires, I, -1);
    if (Id < 0 || Id >= FieldCells) continue;
    int32_t CX, CY;
    CanvasCentre(int(Id), CX, CY);
    if (Sheet) Sprite(Art, 14, CX - 17, CY - 24, 34, 36, 255, false);
    else Art.Tri(CX, CY - 12, CX - 8, CY + 8, CX + 8, CY + 8, FireRed);
  }

  // 7. Units.
  DrawUnits(G, Selected, Ground, Marks, Motion);
}

void TField::MarkCells(const std::array<bool, FieldCells>& Lit, int CursorCell, int SelectedCell) {
  uint32_t* Px = Art.Pixels.data();
  auto Trace = [&](int Id, uint32_t C) {
    // Trace covers only the outline range and leaves the glints alone.
    for (uint32_t K = MarkFrom[size_t(Id)]; K < GlintFrom[size_t(Id)]; ++K) Px[MarkPixels[K]] = 0xFF000000u | C;
  };
  for (int Id = 0; Id < FieldCells; ++Id) {
    if (!Lit[size_t(Id)]) continue;
    Trace(Id, LitOutline);
    for (uint32_t K = GlintFrom[size_t(Id)]; K < MarkFrom[size_t(Id) + 1]; ++K)
      Px[MarkPixels[K]] = 0xFF000000u | Shade(Px[MarkPixels[K]] & 0xFFFFFF, LitGlint);
  }
  if (CursorCell >= 0) Trace(CursorCell, CursorOutline);
  // The lit outlines are drawn first, then the cursor, then the selection, and each later one
  // paints over the earlier.
  if (SelectedCell >= 0) Trace(SelectedCell, Gold);  // last, so the selection wins
}

void TField::DrawUnits(const TGame& G, int32_t Selected, const std::array<int32_t, FieldCells>& Ground,
                       bool Marks, const TFieldMotion& Motion) {
  TBattle Bt = G.Battle();
  const TJson* Units = Bt.Units();
  const bool Sheet = TerrainSpriteReady();
  for (size_t I = 0; I < TGame::Len(Units); ++I) {
    TUnit U = TGame::Item(Units, I);
    if (!U.Active()) continue;
    const int64_t Cid = U.Char(), Q = U.Q(), R = U.R();
    const bool Attacker = U.Side() == 1;
    TCharacter Ch = G.C(Cid);
    const bool Commander = Cid == Battlefield::SideCommander(Bt, U.Side());
    const bool Spent = U.Spent(), IsSelected = int64_t(I) == Selected;
    // A side is drawn in its fellowship's colour, as its chip and its land are.
    const int32_t Owner = int32_t(std::clamp<int64_t>(Battlefield::SideFaction(Bt, U.Side()), 0, INT32_MAX));
    int32_t CX, CY;
    Centre(Q, R, CX, CY);
    const bool Sliding = int64_t(I) == Motion.Sliding;
    // Only the sliding unit is moved by the motion offset, which is already in canvas pixels.
    CX = 2 * CX + (Sliding ? Motion.DX : 0);
    CY = 2 * CY + (Sliding ? Motion.DY : 0);

    if (IsSelected)
      for (int DY = -22; DY <= 22; ++DY)
        for (int DX = -19; DX <= 19; ++DX) {
          // The ring is an ellipse with semi-axes 19 across and 22 down. For example, DX = 19 at
          // DY = 0 gives 174724 and is drawn, DX = 16 gives 123904 and is not, and DX = 17 gives
          // 139876 and is.
          const int D = 484 * DX * DX + 361 * DY * DY;
          if (D >= 123905 && D <= 174724) Art.Put(CX + DX, CY + DY, Gold);
        }

    if (Sheet) {
      const bool Afloat = Ch.Ship() && OnField(Q, R) && Ground[size_t(R * FieldCols + Q)] == GRiver;
      // There are three tile pairs, for afloat, commander and other units. A defender uses the
      // tile after the attacker's.
      const int32_t Tile = (Afloat ? 12 : Commander ? 10 : 8) + (Attacker ? 0 : 1);
      Sprite(Art, Tile, CX - 21, CY - 31, 42, 42, 255, Spent);
    } else {
      Banner(Art, CX, CY, int32_t(Ch.Soldiers()), BannerColor(Owner), Spent, Commander,
             IsSelected);
    }

    // The battle screen writes the soldier count on the plate.
    Art.Fill(CX - 14, CY + 8, 29, 12, Plate);
    // The plate sits below the centre, with a lighter top edge.
    Art.Line(CX - 14, CY + 8, CX + 14, CY + 8, PlateTop);

    if (Commander) {
      // Only a commander gets this gold pennant to the right.
      Art.Line(CX + 15, CY - 26, CX + 15, CY - 13, Gold);
      Art.Tri(CX + 16, CY - 26, CX + 24, CY - 23, CX + 16, CY - 20, Gold);
    }
    if (Marks) {
      int32_t MX, MY;
      MarkPlace(Q, R, MX, MY);
      // The mark follows the sliding offset, so it moves with its unit.
      FellowshipMark(Art, MX + (Sliding ? Motion.DX : 0), MY + (Sliding ? Motion.DY : 0), Owner);
    }
    // A unit just struck stands in a white ring, wider than the selection's.
    if (std::find(Motion.Struck.begin(), Motion.Struck.end(), int64_t(I)) != Motion.Struck.end())
      for (int DY = -26; DY <= 26; ++DY)
        for (int DX = -23; DX <= 23; ++DX) {
          // This ring has semi-axes 23 across and 26 down. At DY = 0, DX = 21 gives 298116 and is
          // skipped, while DX = 22 gives 327184 and is drawn.
          const int D = 676 * DX * DX + 529 * DY * DY;
          if (D >= 300000 && D <= 357604) Art.Put(CX + DX, CY + DY, 0xFFFFFF);
        }
  }
}

/*
 * Tests for the battle picture drawn by TField, on a canvas twice the field's size each way. It
 * checks how pixels map to cells, that the terrain layer follows a per-pixel rule and is rebuilt
 * only when the terrain key changes, and which cells are lit during deployment and movement along
 * with the cached range under its key. It also covers the cursor and selection outlines, fires and
 * units with and without a sprite sheet, rendering from the command line, and fellowship marks.
 * Fight puts a battle on the fixture campaign, Shared holds one read-only field for pixel lookups,
 * and Outlines and LitCells read lit cells back from the picture's pixels.
 */
#include "fixture.h"
#include "kv_assets.h"
#include "kv_atlas.h"
#include "kv_files.h"
#include "paint_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

// Canvas size. TField::Cell takes canvas coordinates, while At, Centre and Cells work in field
// pixels.
constexpr int ArtW = 2 * FieldW, ArtH = 2 * FieldH;

// Built once and only queried (Cell, At, Cells); tests that call Update make their own TField.
const TField& Shared() {
  static const TField F;
  return F;
}

// Canvas centre of cell (Q, R).
void Spot(int Q, int R, int32_t& X, int32_t& Y) {
  // Centre gives field pixels; doubling moves them onto the canvas, so cell (0, 0) goes from (14,
  // 30) to (28, 60), the point where Cell returns 0 below.
  TField::Centre(Q, R, X, Y);
  X *= 2;
  Y *= 2;
}

// The unit starts active, not spent, with one arrow and not dazzled; in Fight, side 1 is the
// attackers and side 0 the defenders.
TJson Unit(int Char, int Side, int Q, int R) {
  std::ostringstream S;
  S << R"({"char":)" << Char << R"(,"side":)" << Side << R"(,"q":)" << Q << R"(,"r":)" << R
    << R"(,"active":true,"spent":false,"arrows":1,"dazzled":false})";
  return ParseJson(S.str());
}

// Faction 2 (attackers, led by character 2) marches from province 2 on
// province 1, held by faction 1 (character 1), over the given ground, in the
// deployment phase with the defenders to act. Faction 1 is human-led.
void Fight(TGame& G, const std::vector<int>& Terrain, const std::vector<TJson>& Units) {
  // The battle record is set after the fixture campaign is made, replacing any "/battle" it holds.
  NewFixtureCampaign(G);
  TJson Bt = ParseJson(R"({"origin":2,"destination":1,"attacker":2,"defender":1,"day":1,"side":0,"weather":0,
    "wind":0,"castleHold":0,"defensePrompt":false,"deploy":true,"terrain":[],"units":[],"reserve":[],"fires":[],
    "food1":50,"food0":50,"skill1":0,"arms1":0,"skill0":0,"arms0":0,"commander0":1,"commander1":2})");
  // Terrain codes go in cell-id order, one per cell. Units keep their vector order, so tests
  // address them as /battle/units/N by that index.
  for (int T : Terrain) Bt.Find("terrain")->Push(TJson(T));
  for (const TJson& U : Units) Bt.Find("units")->Push(U);
  SetAt(G, "/battle", std::move(Bt));
}

std::vector<int> Ground(int Code = GPlain) { return std::vector<int>(FieldCells, Code); }

// Every code somewhere, in runs, with the river down column 8.
std::vector<int> Mixed() {
  std::vector<int> T(FieldCells);
  // Column 8 (Id % 18 == 8) is river and the rest cycle through codes 0 to 7: Id 0, 1, 2 give 0,
  // 7, 6, which is why the key below starts "[0, 7, 6, ".
  for (int Id = 0; Id < FieldCells; ++Id) T[size_t(Id)] = Id % 18 == 8 ? GRiver : (Id * 7 + Id / 18) % 8;
  return T;
}

// The canvas pixels of each cell that touch another cell or the outside.
const std::vector<std::vector<size_t>>& Outlines() {
  // Built once. A pixel is an outline pixel if any of its four neighbours has another id,
  // including -1 off the field or the canvas. Each pixel is stored as the index Y * ArtW + X.
  static const std::vector<std::vector<size_t>> Out = [] {
    const TField& F = Shared();
    std::vector<std::vector<size_t>> O(FieldCells);
    for (int Y = 0; Y < ArtH; ++Y)
      for (int X = 0; X < ArtW; ++X) {
        const int Id = F.Cell(X, Y);
        // Only field pixels (Id >= 0) are collected; neighbours may lie outside the canvas, and
        // Cell gives -1 there.
        if (Id >= 0 && (F.Cell(X - 1, Y) != Id || F.Cell(X + 1, Y) != Id || F.Cell(X, Y - 1) != Id || F.Cell(X, Y + 1) != Id))
          O[size_t(Id)].push_back(size_t(Y) * ArtW + size_t(X));
      }
    return O;
  }();
  return Out;
}

// A cell is lit when its outline wears the light's colour; no figure uses it.
std::set<int> LitCells(const TField& F) {
  std::set<int> Lit;
  for (int Id = 0; Id < FieldCells; ++Id)
    for (size_t I : Outlines()[size_t(Id)])
      if ((F.Art.Pixels[I] & 0xFFFFFF) == 0x9CF0B0) {
        Lit.insert(Id);
        break;
      }
  return Lit;
}

// Row-major cell id, FieldCols cells to a row, the same numbering the terrain vector and the fire
// list use.
int CellId(int Q, int R) { return R * FieldCols + Q; }

}  // namespace

TEST(Field, CentresAndTheirCells) {
  int32_t X, Y;
  TField::Centre(0, 0, X, Y);
  // Column step is about 17.32 pixels and row step 15, each row shifted half a column: (17, 13)
  // gives 14 + 17 * 17.32 + 13 * 8.66, about 421.03, rounded to 421, and 30 + 13 * 15 = 225.
  EXPECT_EQ(X, 14);
  EXPECT_EQ(Y, 30);
  TField::Centre(17, 13, X, Y);
  EXPECT_EQ(X, 421);
  EXPECT_EQ(Y, 225);
  TField::Centre(0, 1, X, Y);  // each row half a cell right of the one above
  EXPECT_EQ(X, 23);
  EXPECT_EQ(Y, 45);

  const TField& F = Shared();
  int32_t Q, R;
  for (int CR = 0; CR < FieldRows; ++CR)
    for (int CQ = 0; CQ < FieldCols; ++CQ) {
      TField::Centre(CQ, CR, X, Y);
      // Each centre must map back through At to its own cell.
      ASSERT_TRUE(F.At(X, Y, Q, R)) << CQ << "," << CR;
      EXPECT_EQ(Q, CQ);
      EXPECT_EQ(R, CR);
    }
  // On the left edge of (0, 1), as far from its centre as from the missing cell
  // beside it: the rounding of halves to even keeps it on the field.
  EXPECT_TRUE(F.At(14, 45, Q, R));
  EXPECT_EQ(Q, 0);
  EXPECT_EQ(R, 1);
  // Canvas corners and points past each edge; a failed lookup also resets Q and R to -1, which is
  // why they start at 7.
  for (auto [PX, PY] : {std::pair{0, 0}, {-1, 30}, {436, 100}, {200, 272}, {435, 271}}) {
    Q = R = 7;
    EXPECT_FALSE(F.At(PX, PY, Q, R)) << PX << "," << PY;
    EXPECT_EQ(Q, -1);
    EXPECT_EQ(R, -1);
  }
  // Cell uses canvas coordinates: -1 just left of and right of the field, and 0 at the doubled
  // centre of (0, 0) and one pixel below and right of it.
  EXPECT_EQ(F.Cell(-1, 60), -1);
  EXPECT_EQ(F.Cell(28, 60), 0);
  EXPECT_EQ(F.Cell(29, 61), 0);
  EXPECT_EQ(F.Cell(872, 60), -1);
}

// Hexagons of a regular lattice are its nearest-centre regions, so every field
// pixel must belong to the closest unrounded centre, or to none when that
// centre is off the field; a pixel equally close to two centres may go to either.
TEST(Field, EveryPixelBelongsToTheNearestCentre) {
  // Every field pixel is checked against a brute-force nearest centre, using the same spacing and
  // origin as Centre.
  const TField& F = Shared();
  for (int Y = 0; Y < FieldH; ++Y)
    for (int X = 0; X < FieldW; ++X) {
      std::vector<std::pair<double, int>> Near;  // distance, cell (below -1 off the field)
      // R0 estimates the row. Rows R0 - 1 to R0 + 2 and four columns around each row's estimate
      // cover the nearest centre.
      const int R0 = int(std::floor((Y - 30) / 15.0));
      for (int R = R0 - 1; R <= R0 + 2; ++R) {
        const int Q0 = int(std::floor((X - 14) / 17.320508075688775 - R * 0.5));
        for (int Q = Q0 - 1; Q <= Q0 + 2; ++Q) {
          const double D = std::hypot(X - ((Q + R * 0.5) * 17.320508075688775 + 14), Y - (R * 15.0 + 30));
          const bool On = Q >= 0 && Q < FieldCols && R >= 0 && R < FieldRows;
          // Off-field centres get distinct ids below -1 so that any of them still counts as "no
          // cell" (-1) when tied for nearest.
          Near.push_back({D, On ? CellId(Q, R) : -1000 - Q - 100 * R});
        }
      }
      std::sort(Near.begin(), Near.end());
      // Cells is indexed in field pixels, FieldW to a row, not in canvas pixels.
      const int Got = F.Cells[size_t(Y) * FieldW + size_t(X)];
      bool Fits = false;
      for (const auto& [D, Id] : Near)
        if (D - Near[0].first < 1e-9) Fits = Fits || Got == (Id < 0 ? -1 : Id);
      ASSERT_TRUE(Fits) << X << "," << Y << " went to " << Got;
    }
}

TEST(Field, TheTerrainLayerIsThePerPixelRule) {
  TGame G;
  const std::vector<int> Terrain = Mixed();
  Fight(G, Terrain, {});
  // Deployment is switched off because it lights zone cells even with nothing selected, which
  // would make Art differ from Base.
  SetAt(G, "/battle/deploy", false);
  TField F;
  F.Update(G, -1, -1, -1, "move");

  // Painted straight from the rule, every sine taken where it is used.
  const TField& M = Shared();
  TArt Ref(ArtW, ArtH);
  for (int Y = 0; Y < ArtH; ++Y)
    for (int X = 0; X < ArtW; ++X) {
      const int Id = M.Cell(X, Y);
      if (Id < 0) {
        Ref.Put(X, Y, 0);
        continue;
      }
      const int T = Terrain[size_t(Id)];
      // Base colours indexed by terrain code 0 to 7. The shade offset is (X * 13 + Y * 29 + Id *
      // 7) % 17, giving 0 to 16, plus the rounded wave, minus 8. For example, with X = 1, Y = 0,
      // Id = 0 and a wave of 0, the offset is 13 - 8 = 5.
      const uint32_t Base[8] = {0x819764, 0x476747, 0x9B8E6D, 0x707974, 0xAAA07E, 0x2C5973, 0x55755C, 0xAECBD1};
      const int64_t Wave = Nearest(Sin(X / 23.0) * 4 + Sin(Y / 13.0) * 3);
      uint32_t C = Shade(Base[T], (X * 13 + Y * 29 + Id * 7) % 17 + Wave - 8);
      // Plain speckles fall where (X * 31 + Y * 17) is a multiple of 157, and river ripples every
      // eleventh row of a sine-bent line.
      if (T == GPlain && (X * 31 + Y * 17) % 157 == 0) C = 0xB0B88C;
      if (T == GRiver && (Nearest(Sin(X / 13.0) * 3) + Y) % 11 == 0) C = 0x719AA8;
      // The outline colour is applied last in the pass, so it overrides speckle and ripple; the
      // figures below are then drawn over everything.
      if (M.Cell(X - 1, Y) != Id || M.Cell(X + 1, Y) != Id || M.Cell(X, Y - 1) != Id || M.Cell(X, Y + 1) != Id) C = 0x3D493D;
      Ref.Put(X, Y, C);
    }
  // Without the sheet, hills wear the same peak as mountains.
  for (int R = 0; R < FieldRows; ++R)
    for (int Q = 0; Q < FieldCols; ++Q) {
      int32_t CX, CY;
      Spot(Q, R, CX, CY);
      switch (Terrain[size_t(CellId(Q, R))]) {
        case GForest: Tree(Ref, CX, CY, true); break;
        case GHill: case GMountain: Mountain(Ref, CX, CY, 12); break;
        case GCastle: Castle(Ref, CX, CY); break;
        default: break;
      }
    }
  // Art is marked Dirty after the first Update.
  EXPECT_TRUE(F.Base.Pixels == Ref.Pixels);
  EXPECT_TRUE(F.Art.Pixels == F.Base.Pixels);  // nothing lit, no cursor, no units
  EXPECT_TRUE(F.Art.Dirty);
}

TEST(Field, TheTerrainLayerIsRebuiltOnlyForNewTerrain) {
  TGame G;
  Fight(G, Mixed(), {Unit(2, 1, 1, 3), Unit(1, 0, 15, 3)});
  TField F;
  F.Update(G, -1, -1, -1, "move");
  // The key is the terrain exactly as a save writes it.
  const std::string Save = FreshFolder("field-key") + "/battle.json";
  G.Save(Save);
  // LastKey is the terrain array in the exact text a save writes, so it is found verbatim in the
  // saved file.
  EXPECT_NE(ReadTextFile(Save).find("\"terrain\" : " + F.LastKey + ","), std::string::npos);
  EXPECT_EQ(F.LastKey.substr(0, 10), "[0, 7, 6, ");

  // A marker is poked into Base. Moving a unit and changing the cursor and mode must neither
  // repaint Base nor stop Art from copying it.
  F.Base.Put(0, 0, 0x123456);
  SetAt(G, "/battle/units/0/q", 2);
  F.Update(G, 0, 4, 4, "charge");
  EXPECT_EQ(F.Base.Get(0, 0), 0x123456u);
  EXPECT_EQ(F.Art.Get(0, 0), 0x123456u);

  // Changing one terrain code rebuilds Base, so the off-field pixel (0, 0) goes back to 0 and the
  // key shows the new code at index 5.
  SetAt(G, "/battle/terrain/5", GIce);
  F.Update(G, 0, 4, 4, "charge");
  EXPECT_EQ(F.Base.Get(0, 0), 0u);
  EXPECT_EQ(F.LastKey.substr(0, 19), "[0, 7, 6, 5, 4, 7, ");

  // Once the battle is over there is no terrain to show, and nothing to fail on.
  TGame Empty;
  // A game with no battle leaves the key as "null" and must not throw.
  F.Update(Empty, 0, 0, 0, "move");
  EXPECT_EQ(F.LastKey, "null");
}

TEST(Field, DeploymentLightsTheFreeCellsOfAZone) {
  struct {
    const char* Why;
    bool AttackerHuman, DefenderHuman;
    // Side 0 means the defenders act. Zone 1 is the attackers' columns Q <= 3 and zone 0 the
    // defenders' Q >= 13. Selected is an index into the units: 0 is an attacker and 2 a defender.
    int Side, Selected, Zone;
  } Cases[] = {
      {"a human attacker sees its zone even on the defenders' turn", true, false, 0, -1, 1},
      {"both human, nothing selected: the attackers' zone", true, true, 0, -1, 1},
      {"a computer attacker: the acting side's zone", false, true, 0, -1, 0},
      {"a computer attacker on its own turn", false, true, 1, -1, 1},
      {"a selected defender shows its own zone", true, true, 0, 2, 0},
      {"a selected attacker shows its own zone", false, true, 0, 0, 1},
  };
  std::vector<int> Terrain = Ground();
  // Mountains and rivers inside both zones must stay dark, while the forest and castle placed in
  // the zones stay lit.
  Terrain[size_t(CellId(2, 5))] = GMountain;
  Terrain[size_t(CellId(3, 8))] = GRiver;
  Terrain[size_t(CellId(14, 6))] = GMountain;
  Terrain[size_t(CellId(16, 2))] = GRiver;
  Terrain[size_t(CellId(0, 10))] = GForest;
  Terrain[size_t(CellId(17, 11))] = GCastle;
  for (const auto& C : Cases) {
    TGame G;
    TJson Gone = Unit(31, 1, 0, 0), Fled = Unit(41, 0, 17, 0);
    Gone.Put("active", TJson(false));  // inactive units hold no cell
    Fled.Put("active", TJson(false));
    Fight(G, Terrain, {Unit(2, 1, 1, 3), Unit(30, 1, 2, 4), Unit(1, 0, 15, 3), Unit(40, 0, 13, 9), Gone, Fled});
    SetAt(G, "/battle/side", C.Side);
    // F(2) is the attacking faction and F(1) the defending one.
    TGame::Put(G.F(2), "human", C.AttackerHuman);
    TGame::Put(G.F(1), "human", C.DefenderHuman);
    TField F;
    F.Update(G, C.Selected, -1, -1, "move");
    std::set<int> Expected;
    for (int Id = 0; Id < FieldCells; ++Id) {
      const int Q = Id % FieldCols;
      const bool Zone = C.Zone == 1 ? Q <= 3 : Q >= 13;
      const int T = Terrain[size_t(Id)];
      if (Zone && T != GMountain && T != GRiver && G.UnitAt(Q, Id / FieldCols) < 0) Expected.insert(Id);
    }
    EXPECT_EQ(LitCells(F), Expected) << C.Why;
    EXPECT_TRUE(Expected.count(C.Zone == 1 ? 0 : 17)) << C.Why;
  }
}

class FieldRange : public ::testing::Test {
 protected:
  TGame G;
  std::vector<int> Terrain = Ground();
  void SetUp() override {
    // A forest row at R = 4, a hill column at Q = 8, a mountain and a marsh give the search uneven
    // costs. Unit 0 at (5, 6) has a friend beside it and foes at (7, 8) and (12, 2).
    for (int Q = 3; Q <= 9; ++Q) Terrain[size_t(CellId(Q, 4))] = GForest;
    for (int R = 5; R <= 9; ++R) Terrain[size_t(CellId(8, R))] = GHill;
    Terrain[size_t(CellId(6, 7))] = GMountain;
    Terrain[size_t(CellId(4, 8))] = GMarsh;
    // The attackers act and are human-led; unit 0 stands amid friends and foes.
    Fight(G, Terrain, {Unit(2, 1, 5, 6), Unit(30, 1, 4, 6), Unit(1, 0, 7, 8), Unit(40, 0, 12, 2)});
    SetAt(G, "/battle/deploy", false);
    SetAt(G, "/battle/side", 1);
    TGame::Put(G.F(2), "human", true);
    TJson* Ch = G.C(2);
    TGame::Put(Ch, "dexterity", 45);  // allowance 10, 5 for a charge
    TGame::Put(Ch, "body", 50);
    TGame::Put(Ch, "soldiers", 20);
    TGame::Put(Ch, "ship", false);
    TGame::Put(Ch, "navigator", true);
  }
  // Lit cells are those with a cost from 1 to the allowance and no unit standing on them. The
  // unit's own cell costs 0 and so is excluded.
  std::set<int> Expected(bool Charge) const {
    const TReachCosts Cost = G.Reachable(0, Charge);
    const int Allowance = Charge ? 5 : 10;
    std::set<int> Out;
    for (int Id = 0; Id < FieldCells; ++Id)
      if (Cost[size_t(Id)] >= 1 && Cost[size_t(Id)] <= Allowance && G.UnitAt(Id % FieldCols, Id / FieldCols) < 0)
        Out.insert(Id);
    return Out;
  }
};

TEST_F(FieldRange, LightsCellsWithinTheAllowance) {
  TField F;
  for (const char* Mode : {"move", "charge"}) {
    const bool Charge = std::string(Mode) == "charge";
    F.Update(G, 0, -1, -1, Mode);
    const std::set<int> Lit = LitCells(F);
    EXPECT_EQ(Lit, Expected(Charge)) << Mode;
    EXPECT_FALSE(Lit.count(CellId(5, 6))) << Mode;  // the selected unit's own cell costs 0
    // The range Update keeps in Reach is the game's own search result.
    EXPECT_TRUE(F.Reach == G.Reachable(0, Charge)) << Mode;
  }
  F.Update(G, 0, -1, -1, "move");
  const size_t Moves = LitCells(F).size();
  F.Update(G, 0, -1, -1, "charge");
  // A charge has the smaller allowance, so it must light fewer cells than a move, but still more
  // than three.
  EXPECT_GT(Moves, LitCells(F).size());
  EXPECT_GT(LitCells(F).size(), 3u);
}

TEST_F(FieldRange, TheRangeIsCachedUnderItsKey) {
  TField F;
  F.Update(G, 0, -1, -1, "move");
  // The key is the terrain key, the selected index and the mode, followed by the selected unit's
  // character, cell, body, soldiers, dexterity, ship and navigator as numbers and its active flag.
  // Every other unit follows in order, each starting with ":".
  std::string Want = F.LastKey + ":0:move:2,5,6,50,20,45,0,1,True";
  for (auto [Cid, Q, R] : {std::tuple{30, 4, 6}, {1, 7, 8}, {40, 12, 2}}) {
    const TJson* Ch = G.C(Cid);
    const int64_t Values[] = {Cid, Q, R, TGame::N(Ch, "body"), TGame::N(Ch, "soldiers"), TGame::N(Ch, "dexterity"),
                              TGame::B(Ch, "ship"), TGame::B(Ch, "navigator")};
    // Only the first value of each unit (the pointer test) gets ":"; the rest get ",".
    for (const int64_t& V : Values) Want += (&V == Values ? ":" : ",") + std::to_string(V);
    Want += ",True";
  }
  EXPECT_EQ(F.ReachKey, Want);

  // Moving the cursor reuses the range; a change the search depends on does not.
  F.Reach[0] = 777;
  F.Update(G, 0, 3, 3, "move");
  EXPECT_EQ(F.Reach[0], 777);
  SetAt(G, "/battle/units/3/active", false);
  F.Update(G, 0, 3, 3, "move");
  EXPECT_NE(F.Reach[0], 777);
  // Unit 3 is last in the key, so deactivating it ends the key with ",False".
  EXPECT_EQ(F.ReachKey.substr(F.ReachKey.size() - 6), ",False");
  F.Reach[0] = 777;
  // Soldiers are part of the key, so this change forces a new search whose result must equal
  // Reachable.
  TGame::Put(G.C(1), "soldiers", 30);  // strong enough now to hold the cells around it
  F.Update(G, 0, 3, 3, "move");
  EXPECT_TRUE(F.Reach == G.Reachable(0, false));
}

TEST_F(FieldRange, NothingIsLitUnlessTheSelectedUnitMayMove) {
  struct {
    const char* Why;
    const char* Pointer;
    TJson Value;
    int Selected;
    const char* Mode;
  } Cases[] = {
      {"another action", "/battle/day", 1, 0, "melee"},
      {"nothing selected", "/battle/day", 1, -1, "move"},
      {"a spent unit", "/battle/units/0/spent", true, 0, "move"},
      {"an inactive unit", "/battle/units/0/active", false, 0, "move"},
      {"a unit of the side that waits", "/battle/side", 0, 0, "move"},
      {"a computer-led side", "/factions/1/human", false, 0, "move"},
      {"too weary", "/characters/1/body", 10, 0, "charge"},
  };
  // SetUp is re-run so each case rewrites the battle and the attackers' settings before breaking
  // its one condition. An empty ReachKey shows that no range was computed.
  for (const auto& C : Cases) {
    SetUp();
    SetAt(G, C.Pointer, C.Value);
    TField F;
    F.Update(G, C.Selected, -1, -1, C.Mode);
    EXPECT_TRUE(LitCells(F).empty()) << C.Why;
    EXPECT_EQ(F.ReachKey, "") << C.Why;
  }
  SetUp();
  TField F;
  F.Update(G, 0, -1, -1, "move");
  EXPECT_FALSE(LitCells(F).empty());  // the cases above each break one condition
}

TEST_F(FieldRange, TheCursorAndTheSelectionOutlineTheirCells) {
  TField F;
  const int Cursor = CellId(3, 5);  // lit, and two cells from every unit
  // The cursor outline is compared with its alpha byte included.
  F.Update(G, 0, 3, 5, "move");
  ASSERT_TRUE(Expected(false).count(Cursor));
  for (size_t I : Outlines()[size_t(Cursor)]) ASSERT_EQ(F.Art.Pixels[I], 0xFFC8E0ECu);

  // The selected cell's outline is gold wherever the unit's plate leaves it.
  int32_t CX, CY;
  Spot(5, 6, CX, CY);
  for (size_t I : Outlines()[size_t(CellId(5, 6))]) {
    const int X = int(I % ArtW), Y = int(I / ArtW);
    // The unit's plate spans CX ± 14 and CY + 8 to CY + 19 and covers part of the outline. Its top
    // row shows the plate's line colour and the rest its body colour; everywhere else the outline
    // is gold.
    const bool Plate = X >= CX - 14 && X <= CX + 14 && Y >= CY + 8 && Y <= CY + 19;
    ASSERT_EQ(F.Art.Pixels[I] & 0xFFFFFF, !Plate ? 0xF0D850u : Y == CY + 8 ? 0xAA9562u : 0x202B29u) << X << "," << Y;
  }
  // With the cursor on the selected cell, the selection wins.
  F.Update(G, 0, 5, 6, "move");
  // With the cursor on the selected cell, its first outline pixel is gold, not the cursor colour.
  EXPECT_EQ(F.Art.Pixels[Outlines()[size_t(CellId(5, 6))][0]], 0xFFF0D850u);

  // Inside a lit cell every fourth diagonal glints.
  int Glints = 0;
  for (int Y = 0; Y < ArtH; ++Y)
    for (int X = 0; X < ArtW; ++X) {
      const size_t I = size_t(Y) * ArtW + size_t(X);
      // Only interior pixels of the cursor cell are checked, since outline pixels carry the cursor
      // colour.
      if (F.Cell(X, Y) != Cursor || std::count(Outlines()[size_t(Cursor)].begin(), Outlines()[size_t(Cursor)].end(), I))
        continue;
      const uint32_t Base = F.Base.Pixels[I] & 0xFFFFFF;
      // Pixels with (X + Y) divisible by 4 are the base shaded by 36; all the others are left at
      // the base colour.
      EXPECT_EQ(F.Art.Pixels[I] & 0xFFFFFF, (X + Y) % 4 == 0 ? Shade(Base, 36) : Base) << X << "," << Y;
      Glints += (X + Y) % 4 == 0;
    }
  EXPECT_GT(Glints, 50);
}

TEST(Field, FiresAndUnitsWithoutTheSheet) {
  TGame G;
  TJson Gone = Unit(33, 1, 6, 10);
  Gone.Put("active", TJson(false));
  Fight(G, Ground(), {Unit(2, 1, 2, 3), Unit(40, 0, 14, 5), Unit(30, 1, 3, 9), Unit(31, 1, 10, 1), Unit(41, 0, 15, 10), Gone});
  // Unit 1 is spent and made the defenders' commander, so it shows slate cloth together with a
  // commander's pennant.
  SetAt(G, "/battle/deploy", false);
  SetAt(G, "/battle/units/1/spent", true);
  SetAt(G, "/battle/commander0", 40);
  SetAt(G, "/battle/fires", ParseJson("[40, 40, 200, 300]"));
  TField F;
  F.Update(G, 2, -1, -1, "move");
  auto At = [&](int X, int Y) { return F.Art.Get(X, Y); };
  auto Ground = [&](int X, int Y) { return F.Base.Get(X, Y); };
  int32_t CX, CY;

  // Fire 40 is cell (4, 2) and 200 is (2, 11). The apex, centre and base corners are red, while
  // one pixel beyond the base and beside the apex shows the ground.
  for (int Fire : {40, 200}) {
    Spot(Fire % 18, Fire / 18, CX, CY);
    for (auto [X, Y] : {std::pair{CX, CY - 12}, {CX, CY}, {CX - 8, CY + 8}, {CX + 8, CY + 8}, {CX - 3, CY}})
      EXPECT_EQ(At(X, Y), 0xA82828u) << Fire << ": " << X - CX << "," << Y - CY;
    EXPECT_EQ(At(CX - 9, CY + 8), Ground(CX - 9, CY + 8));
    EXPECT_EQ(At(CX + 1, CY - 12), Ground(CX + 1, CY - 12));
  }

  // Each side's standards in its fellowship's colour; a spent unit's in slate.
  const uint32_t Attackers = BannerColor(int32_t(TGame::N(G.Battle(), "attacker")));
  const uint32_t Defenders = BannerColor(int32_t(TGame::N(G.Battle(), "defender")));
  ASSERT_NE(Attackers, Defenders);
  struct {
    int Q, R;
    uint32_t Cloth;
    bool Commander, Selected;
  } Units[] = {{2, 3, Attackers, true, false},  {14, 5, ASlate, true, false}, {3, 9, Attackers, false, true},
               {10, 1, Attackers, false, false}, {15, 10, Defenders, false, false}};
  for (const auto& U : Units) {
    Spot(U.Q, U.R, CX, CY);
    EXPECT_EQ(At(CX - 4, CY - 4), U.Cloth) << U.Q;
    // The plate and its top line.
    EXPECT_EQ(At(CX, CY + 8), 0xAA9562u) << U.Q;
    for (auto [X, Y] : {std::pair{CX - 14, CY + 9}, {CX + 14, CY + 19}, {CX, CY + 14}})
      EXPECT_EQ(At(X, Y), 0x202B29u) << U.Q;
    EXPECT_EQ(At(CX + 15, CY + 17), Ground(CX + 15, CY + 17)) << U.Q;
    EXPECT_EQ(At(CX - 14, CY + 20), Ground(CX - 14, CY + 20)) << U.Q;
    // The commander's pennant.
    if (U.Commander || !U.Selected) {
      for (auto [X, Y] : {std::pair{CX + 15, CY - 26}, {CX + 15, CY - 13}, {CX + 24, CY - 23}, {CX + 17, CY - 21}})
        EXPECT_EQ(At(X, Y), U.Commander ? 0xF0D850u : Ground(X, Y)) << U.Q;
    }
    // The selection's ring, and the banner's own.
    for (auto [X, Y] : {std::pair{CX + 19, CY}, {CX, CY - 22}, {CX - 17, CY - 3}, {CX - 11, CY}})
      EXPECT_EQ(At(X, Y), U.Selected ? 0xF0D850u : Ground(X, Y)) << U.Q;
  }
  // The captured unit is gone from the picture.
  Spot(6, 10, CX, CY);
  // The inactive unit's 61-pixel square around its centre must be pure ground.
  for (int Y = CY - 30; Y <= CY + 30; ++Y)
    for (int X = CX - 30; X <= CX + 30; ++X) ASSERT_EQ(At(X, Y), Ground(X, Y)) << X << "," << Y;
}

TEST(Field, TheSheetDressesTerrainFiresAndUnits) {
  // A sheet whose sixteen cells are each one flat colour.
  auto Colour = [](int Tile) { return uint32_t(0x100000 * (Tile + 1) + 0x0040A0 + 3 * Tile); };
  TArt Sheet(64, 64);
  for (int I = 0; I < 16; ++I) Sheet.Fill(I % 4 * 16, I / 4 * 16, 16, 16, Colour(I));
  const std::string Folder = FreshFolder("field-sprites");
  // The file name is the one OpenArtwork looks for in the folder. The sheet is open only for this
  // one Update; Bare below is drawn without it.
  SaveArtPNG(Sheet, Folder + "/terrain-units-v2.png");

  std::vector<int> Terrain = Ground();
  Terrain[size_t(CellId(3, 1))] = GCastle;
  Terrain[size_t(CellId(6, 1))] = GMountain;
  Terrain[size_t(CellId(9, 1))] = GHill;
  Terrain[size_t(CellId(12, 1))] = GRiver;
  Terrain[size_t(CellId(15, 1))] = GMarsh;
  Terrain[size_t(CellId(2, 11))] = GIce;
  Terrain[size_t(CellId(8, 11))] = GForest;
  for (int R = 5; R <= 9; ++R) Terrain[size_t(CellId(8, R))] = GRiver;
  TGame G;
  Fight(G, Terrain,
        {Unit(2, 1, 2, 6), Unit(30, 1, 5, 6), Unit(31, 1, 8, 6), Unit(1, 0, 14, 6), Unit(40, 0, 11, 6), Unit(41, 0, 8, 8)});
  SetAt(G, "/battle/deploy", false);
  SetAt(G, "/battle/units/1/spent", true);
  TGame::Put(G.C(31), "ship", true);
  TGame::Put(G.C(41), "ship", true);
  TGame::Put(G.C(40), "ship", true);  // a ship on dry land is no help
  SetAt(G, "/battle/fires", ParseJson("[220]"));  // (4, 12)

  OpenArtwork(Folder);
  TField F;
  F.Update(G, -1, -1, -1, "move");
  CloseArtwork();

  // Ground tiles fill their boxes exactly.
  struct {
    int Q, R, Tile, X, Y, W, H;
  } Boxes[] = {{3, 1, 3, -23, -29, 46, 44}, {6, 1, 2, -19, -27, 38, 42}, {9, 1, 1, -18, -22, 36, 36},
               {12, 1, 5, -18, -22, 36, 36}, {15, 1, 4, -18, -22, 36, 36}, {2, 11, 6, -18, -22, 36, 36},
               {8, 11, 0, -18, -22, 36, 36}, {0, 0, 7, -18, -22, 36, 36}, {5, 3, 7, -18, -22, 36, 36}};
  int32_t CX, CY;
  for (const auto& B : Boxes) {
    Spot(B.Q, B.R, CX, CY);
    const uint32_t C = Colour(B.Tile);
    EXPECT_EQ(F.Base.Get(CX + B.X, CY + B.Y), C) << B.Q << "," << B.R;
    EXPECT_EQ(F.Base.Get(CX, CY), C) << B.Q << "," << B.R;  // no figure over the tile
    EXPECT_EQ(F.Base.Get(CX + B.X + B.W - 1, CY + B.Y + B.H - 1), C) << B.Q << "," << B.R;
    // One pixel left of the box and one below it must differ from the tile, so the box edges are
    // exact.
    EXPECT_NE(F.Base.Get(CX + B.X - 1, CY + B.Y), C) << B.Q << "," << B.R;
    EXPECT_NE(F.Base.Get(CX + B.X + B.W - 1, CY + B.Y + B.H), C) << B.Q << "," << B.R;
  }
  // Most plain cells stay bare.
  TField Bare;
  Bare.Update(G, -1, -1, -1, "move");
  for (auto [Q, R] : {std::pair{1, 0}, {4, 3}, {10, 12}}) {
    Spot(Q, R, CX, CY);
    EXPECT_EQ(F.Base.Get(CX, CY), Bare.Base.Get(CX, CY)) << Q << "," << R;
  }

  // Units: 8 onward for attackers, odd tiles for defenders, a spent one in grey.
  auto Grey = [](uint32_t C) {
    // Luminance is (30R + 59G + 11B) / 100, and each channel becomes (3L + c) / 4. For tile 8
    // (0x9040B8), L = 101, giving channels 111, 91 and 121.
    const uint32_t R = C >> 16 & 0xFF, Gr = C >> 8 & 0xFF, B = C & 0xFF, L = (30 * R + 59 * Gr + 11 * B) / 100;
    return (3 * L + R) / 4 << 16 | (3 * L + Gr) / 4 << 8 | (3 * L + B) / 4;
  };
  struct {
    int Q, R;
    uint32_t Want;
  } Sprites[] = {{2, 6, Colour(10)}, {5, 6, Grey(Colour(8))}, {8, 6, Colour(12)},
                 {14, 6, Colour(11)}, {11, 6, Colour(9)}, {8, 8, Colour(13)}};
  for (const auto& S : Sprites) {
    Spot(S.Q, S.R, CX, CY);
    EXPECT_EQ(F.Art.Get(CX - 21, CY - 31), S.Want) << S.Q << "," << S.R;
    EXPECT_EQ(F.Art.Get(CX + 20, CY + 7), S.Want) << S.Q << "," << S.R;
    EXPECT_EQ(F.Art.Get(CX, CY + 12), 0x202B29u) << S.Q << "," << S.R;
  }
  // Fire 220 is cell (4, 12). Its tile spans CX - 17 to CX + 16, so CX + 17 is outside it.
  Spot(4, 12, CX, CY);
  EXPECT_EQ(F.Art.Get(CX - 17, CY - 24), Colour(14));
  EXPECT_EQ(F.Art.Get(CX + 16, CY + 11), Colour(14));
  EXPECT_NE(F.Art.Get(CX + 17, CY + 11), Colour(14));
}

TEST(Field, TheCliRendersABattleInProgress) {
  const std::string Folder = FreshFolder("field-cli");
  auto Run = [&](const std::string& Args) {
    // Stderr goes to a file so the message can be checked; the lambda returns -1 when the command
    // does not exit normally.
    const int Status = std::system((std::string(KV_CLI) + " render field " + Args + " 2>" + Folder + "/err").c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  };
  TGame G;
  NewFixtureCampaign(G);
  G.Save(Folder + "/peace.json");
  // A save with no battle makes the command fail with status 1 and this message.
  EXPECT_EQ(Run(Folder + "/peace.json -o " + Folder + "/peace.png"), 1);
  EXPECT_NE(ReadTextFile(Folder + "/err").find("The campaign in " + Folder + "/peace.json has no battle in progress."),
            std::string::npos);

  Fight(G, Mixed(), {Unit(2, 1, 1, 3), Unit(1, 0, 15, 3)});
  SetAt(G, "/battle/deploy", false);
  SetAt(G, "/battle/side", 1);
  TGame::Put(G.F(2), "human", true);
  G.Save(Folder + "/war.json");
  ASSERT_EQ(Run(Folder + "/war.json --selected 0 --cursor 3,4 -o " + Folder + "/war.png"), 0);
  TField F;
  F.Update(G, 0, 3, 4, "move");
  std::unique_ptr<TArt> Png = LoadArtPNG(Folder + "/war.png");
  ASSERT_TRUE(Png);
  // The written PNG must match what Update draws for the same selection and cursor.
  EXPECT_TRUE(Png->Pixels == F.Art.Pixels);
  // A cursor with one coordinate gives status 2.
  EXPECT_EQ(Run(Folder + "/war.json --cursor 3 -o " + Folder + "/bad.png"), 2);
}

TEST(Field, MarksShowEachUnitsFellowshipAndChangeNothingElse) {
  TGame G;
  Fight(G, Ground(), {Unit(2, 1, 2, 3), Unit(40, 0, 14, 5), Unit(30, 1, 3, 0)});
  SetAt(G, "/battle/attacker", 7);
  SetAt(G, "/battle/defender", 12);
  TField Plain, Marked;
  Plain.Update(G, 0, 4, 4, "move");
  // The extra argument switches the marks on; the Plain picture is otherwise drawn with the same
  // arguments.
  Marked.Update(G, 0, 4, 4, "move", true);
  TArt Outside(Marked.Art.W, Marked.Art.H);  // the picture with every mark's plate left as it was
  Outside.Pixels = Marked.Art.Pixels;
  struct {
    int Q, R, Fellowship;
  } Units[] = {{2, 3, 7}, {14, 5, 12}, {3, 0, 7}};
  for (const auto& U : Units) {
    int32_t X, Y;
    TField::MarkPlace(U.Q, U.R, X, Y);
    TArt Expected(Marked.Art.W, Marked.Art.H);
    // The expected mark is drawn alone on a blank canvas at the place MarkPlace gives.
    FellowshipMark(Expected, X, Y, U.Fellowship);
    // A unit in the top row keeps the part of its mark that falls on the picture.
    for (int J = std::max(Y, 0); J < Y + MarkSize; ++J)
      for (int I = X; I < X + MarkSize; ++I) {
        ASSERT_EQ(Marked.Art.Get(I, J), Expected.Get(I, J)) << U.Q << ": " << I - X << "," << J - Y;
        // The plain picture is copied into each mark's square, so any remaining difference outside
        // the marks fails the final comparison.
        Outside.Put(I, J, Plain.Art.Get(I, J));
      }
  }
  EXPECT_TRUE(Outside.Pixels == Plain.Art.Pixels);
}

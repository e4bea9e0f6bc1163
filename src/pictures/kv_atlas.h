// The two map pictures: the province atlas (territories generated from 49
// seeds, a coastline and a few sine-wave distortions, coloured by owner) and
// the hex battlefield of a battle in progress.
#pragma once

#include "kv_art.h"
#include "kv_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int AtlasW = 348, AtlasH = 272;

class TAtlas {
 public:
  std::vector<uint8_t> Cells;          // province id of cell (x, y) at y * AtlasW + x, 0 for sea
  std::array<int32_t, 50> CX{}, CY{};  // label positions, indexed 1..49
  TArt Art{2 * AtlasW, 2 * AtlasH};
  std::string LastKey;
  std::array<bool, 50> OnRiver{};      // provinces the great river crosses

  TAtlas();  // Create: raises when the generation breaks its own guarantees

  uint8_t At(int64_t X, int64_t Y) const;
  static void Project(double X, double Y, int32_t& PX, int32_t& PY);
  // With Marks each held province shows its owner's mark left of its label.
  void Update(const TGame& G, int32_t Selected, bool Marks = false);
  // Where province ID's mark stands on the picture (its top-left corner).
  void MarkPlace(int32_t ID, int32_t& X, int32_t& Y) const;
  // The cell under picture pixel (PX, PY); 0 outside the picture.
  int NativeCell(int64_t PX, int64_t PY) const;

 private:
  // What a repaint shares with every other one, worked out once: the sea's
  // colour, each land pixel's shade and border flags, and the river's cells.
  struct TRiverCell {
    int32_t X, Y, H;  // a Fill two pixels wide
    uint32_t Colour;
  };
  std::vector<uint32_t> SeaColour;  // 0 for land
  std::vector<int16_t> LandShade;
  std::vector<uint8_t> LandFlags;
  std::vector<TRiverCell> Waters;
  void Prepare();
};

// The battlefield picture: the hex field of the battle record with its
// terrain, fires and units, and the conversions between cells and positions.
// Field coordinates span FieldW x FieldH; the canvases are drawn at twice that.
// The terrain layer and the movement range are cached under keys of what they
// depend on, so a frame that only moves the cursor costs a copy and an overlay.

constexpr int FieldW = 436, FieldH = 272;

// One moment of the motion that shows what just happened on the field: a unit
// drawn DX, DY canvas pixels off its cell on its way there, and the units a
// blow has just struck, lit up.
struct TFieldMotion {
  int64_t Sliding = -1;  // a unit index, or none
  int32_t DX = 0, DY = 0;
  std::vector<int64_t> Struck;
};

class TField {
 public:
  std::vector<int16_t> Cells;          // cell index r * 18 + q of field pixel (x, y) at y * FieldW + x, -1 outside
  TArt Base{2 * FieldW, 2 * FieldH};  // the terrain layer
  TArt Art{2 * FieldW, 2 * FieldH};   // the finished picture
  std::string LastKey;                 // the terrain text Base was built for
  std::string ReachKey;                // what Reach was computed for
  TReachCosts Reach{};

  TField();  // Create

  // Centre of cell (Q, R) in field coordinates.
  static void Centre(int64_t Q, int64_t R, int32_t& X, int32_t& Y);
  // The cell under field pixel (X, Y); false, with Q = R = -1, outside the field.
  bool At(int64_t X, int64_t Y, int32_t& Q, int32_t& R) const;
  // The cell under canvas pixel (X, Y); -1 outside the field.
  int Cell(int64_t X, int64_t Y) const;
  // Redraws Art for the battle of G. Selected is a unit index or -1; Mode an
  // action name; with Marks each unit shows its fellowship's mark; Motion moves
  // and lights units for the moment it stands for.
  void Update(const TGame& G, int32_t Selected, int32_t CursorQ, int32_t CursorR, const std::string& Mode,
              bool Marks = false, const TFieldMotion& Motion = {});
  // Where the mark of the unit in cell (Q, R) stands on the picture (its top-left corner).
  static void MarkPlace(int64_t Q, int64_t R, int32_t& X, int32_t& Y);

 private:
  // Worked out once at creation: which canvas pixels are outline, each cell's
  // outline and glint pixels for the overlay, and the sines of the layer.
  std::vector<uint8_t> Edge;                      // per canvas pixel: a neighbour lies in another cell
  std::vector<uint32_t> MarkPixels;               // per cell: its outline pixels, then its glints
  std::array<uint32_t, FieldCells + 1> MarkFrom{};  // cell I's outline starts here...
  std::array<uint32_t, FieldCells> GlintFrom{};     // ...its glints here, and both end at MarkFrom[I + 1]
  std::vector<long double> SinX23, SinY13;
  std::vector<int32_t> RippleX;
  std::string Key, RangeKey;  // this frame's keys, kept to spare an allocation per frame

  void Prepare();
  void BuildTerrain(const std::array<int32_t, FieldCells>& Ground);
  void MarkCells(const std::array<bool, FieldCells>& Lit, int CursorCell, int SelectedCell);
  void DrawUnits(const TGame& G, int32_t Selected, const std::array<int32_t, FieldCells>& Ground, bool Marks,
                 const TFieldMotion& Motion);
};

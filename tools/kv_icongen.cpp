// kv_icongen: writes the game's icon.
//
//   kv_icongen FOLDER    writes FOLDER/16.png ... FOLDER/256.png and FOLDER/scalable.svg
//
// The icon is the castle of the campaign map under a clear sky, with a red
// pennant, on a tile with cut corners. It is painted with the game's own
// figures at 32 pixels; 64, 128 and 256 are that picture with every pixel
// made a square, and the scalable icon draws the same squares as vector
// rectangles, so every size shows the same pixel art. 16 and 48 pixels are
// painted for their size: at 16 the castle keeps only its two roofs, its
// walls and its gate, which is what still reads at that size.
//
// The output is deterministic and committed in dist/icons; run the "icon"
// build target after changing the picture.
#include "kv_art.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// The tile: a blue sky paling towards the horizon over a green hill, with
// its corners cut so that the icon is not a hard square.
void Tile(TArt& A, int32_t Hill) {
  const int32_t S = A.W, Cut = S / 8;
  A.Fill(0, 0, S, S, ASky);
  A.Dither(0, S / 3, S, S / 3, ASky, AIce, 2);
  A.Oval(S / 2, S + S / 6, S, S / 2 - Hill, AJade);
  A.Dither(0, S - S / 6, S, S / 6, AJade, ALeaf, 3);
  for (int32_t Y = 0; Y < Cut; ++Y)
    for (int32_t X = 0; X < Cut - Y; ++X) {
      A.Pixels[size_t(Y) * S + X] = 0;
      A.Pixels[size_t(Y) * S + (S - 1 - X)] = 0;
      A.Pixels[size_t(S - 1 - Y) * S + X] = 0;
      A.Pixels[size_t(S - 1 - Y) * S + (S - 1 - X)] = 0;
    }
}

void Pennant(TArt& A, int32_t X, int32_t Y, int32_t Length) {
  A.Line(X, Y, X, Y + Length, AWhite);
  A.Tri(X + 1, Y, X + 1, Y + Length / 2, X + Length, Y + Length / 4, ARed);
}

TArt Icon32() {
  TArt A(32, 32);
  Tile(A, 2);
  Castle(A, 16, 17);
  Pennant(A, 16, 0, 6);
  return A;
}

TArt Icon48() {
  TArt A(48, 48);
  Tile(A, 4);
  Mountain(A, 10, 30, 9);
  Tree(A, 37, 35, true);
  Tree(A, 42, 37, false);
  Castle(A, 23, 27);
  Pennant(A, 23, 6, 7);
  return A;
}

// The castle reduced to what reads at 16 pixels: two black roofs with gold
// eaves over white walls and a black gate.
TArt Icon16() {
  TArt A(16, 16);
  Tile(A, 1);
  A.Fill(5, 9, 7, 5, AWhite);
  A.Fill(7, 11, 2, 3, ABlack);
  A.Tri(8, 1, 3, 5, 13, 5, ABlack);
  A.Line(3, 5, 13, 5, AGold);
  A.Fill(6, 6, 5, 2, AIce);
  A.Tri(8, 5, 1, 9, 15, 9, ABlack);
  A.Line(1, 9, 15, 9, AGold);
  return A;
}

TArt Enlarged(const TArt& Small, int32_t Factor) {
  TArt A(Small.W * Factor, Small.H * Factor);
  for (int32_t Y = 0; Y < A.H; ++Y)
    for (int32_t X = 0; X < A.W; ++X) A.Pixels[size_t(Y) * A.W + X] = Small.Raw(X / Factor, Y / Factor);
  return A;
}

// One rectangle for each run of equal opaque pixels in a row.
std::string Svg(const TArt& A) {
  std::string Out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(A.W) + "\" height=\"" +
                    std::to_string(A.H) + "\" viewBox=\"0 0 " + std::to_string(A.W) + " " + std::to_string(A.H) +
                    "\" shape-rendering=\"crispEdges\">\n";
  for (int32_t Y = 0; Y < A.H; ++Y)
    for (int32_t X = 0; X < A.W;) {
      const uint32_t P = A.Raw(X, Y);
      int32_t End = X + 1;
      while (End < A.W && A.Raw(End, Y) == P) ++End;
      if (P >> 24) {
        char Fill[8];
        std::snprintf(Fill, sizeof Fill, "%06X", P & 0xFFFFFF);
        Out += "<rect x=\"" + std::to_string(X) + "\" y=\"" + std::to_string(Y) + "\" width=\"" +
               std::to_string(End - X) + "\" height=\"1\" fill=\"#" + Fill + "\"/>\n";
      }
      X = End;
    }
  return Out + "</svg>\n";
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::cerr << "usage: kv_icongen FOLDER\n";
    return 2;
  }
  try {
    const std::string Folder = std::string(Argv[1]) + "/";
    const TArt Small = Icon16(), Middle = Icon48(), Base = Icon32();
    SaveArtPNG(Small, Folder + "16.png");
    SaveArtPNG(Base, Folder + "32.png");
    SaveArtPNG(Middle, Folder + "48.png");
    for (int32_t Factor : {2, 4, 8}) SaveArtPNG(Enlarged(Base, Factor), Folder + std::to_string(32 * Factor) + ".png");
    std::ofstream Vector(Folder + "scalable.svg", std::ios::binary);
    Vector << Svg(Base);
    if (!Vector.flush()) throw std::runtime_error("Unable to write " + Folder + "scalable.svg");
  } catch (const std::exception& E) {
    std::cerr << "kv_icongen: " << E.what() << "\n";
    return 1;
  }
  return 0;
}

// The town and beast pictures. The landscape sheet gives them when it is
// present; without it they are painted here, on a canvas of half the
// picture's size that is then doubled, as the title's valley is.
#include "kv_assets.h"
#include "kv_ui_state.h"

namespace {

constexpr int32_t SceneW = 744, SceneH = 528;  // the town picture; the beast's is drawn from it scaled down

// Night over a walled river town: hills, a wall with its gate, rows of
// houses with lit windows, a tower, the market's awnings and the river.
void PaintTown(TArt& A) {
  const int32_t W = A.W, H = A.H;
  A.Dither(0, 0, W, H * 5 / 11, ANavy, ASky, 4);
  A.Oval(W * 4 / 5, H / 8, 16, 16, AIce);
  A.Oval(W * 4 / 5 + 6, H / 8 - 4, 14, 14, ANavy);  // a crescent
  for (int32_t K = 0; K < 7; ++K) {
    const int32_t X = 60 * K - 10, Y = 84 + 13 * K % 31;
    A.Tri(X, Y, X - 80, 140, X + 90, 140, AJade);
    A.Line(X, Y, X - 20, Y + 26, ALeaf);
  }
  A.Fill(0, 138, W, 58, ABlack);
  // The wall and its gate.
  A.Fill(0, 170, W, 20, AStone);
  for (int32_t X = 0; X < W; X += 16) A.Fill(X, 164, 9, 6, AStone);
  A.Fill(W / 2 - 14, 172, 28, 18, ABlack);
  A.Oval(W / 2, 172, 14, 8, ABlack);
  // Houses behind the wall, each with a roof and a lit window.
  for (int32_t K = 0; K < 14; ++K) {
    const int32_t X = 8 + 26 * K, Top = 142 + 7 * (K * 5 % 3), Wide = 20;
    const uint32_t Wall = K % 3 == 0 ? ABronze : K % 3 == 1 ? AStone : ACoral;
    A.Fill(X, Top, Wide, 170 - Top, Wall);
    A.Tri(X - 3, Top, X + Wide + 3, Top, X + Wide / 2, Top - 12, K % 2 ? ARed : APlum);
    A.Fill(X + 7, Top + 6, 5, 5, AGold);
  }
  // The tower with its banner.
  A.Fill(W / 5, 100, 22, 70, AWhite);
  A.Tri(W / 5 - 4, 100, W / 5 + 26, 100, W / 5 + 11, 78, ARed);
  A.Line(W / 5 + 11, 78, W / 5 + 11, 64, ABlack);
  A.Tri(W / 5 + 12, 64, W / 5 + 12, 72, W / 5 + 26, 68, AGold);
  A.Fill(W / 5 + 8, 118, 6, 8, AGold);
  // The market square before the gate, with striped awnings.
  A.Fill(0, 190, W, 30, ASlate);
  for (int32_t K = 0; K < 5; ++K) {
    const int32_t X = 30 + 70 * K;
    for (int32_t S = 0; S < 4; ++S) A.Fill(X + 8 * S, 194, 8, 8, S % 2 ? AWhite : (K % 2 ? ARed : ATeal));
    A.Line(X, 202, X, 214, ABlack);
    A.Line(X + 31, 202, X + 31, 214, ABlack);
  }
  // The river, with the lights of the town in it.
  A.Dither(0, 220, W, H - 220, ANavy, ATeal, 4);
  for (int32_t K = 0; K < 18; ++K) A.Line(23 * K % W, 228 + 2 * K, 23 * K % W + 12, 228 + 2 * K, AGold);
}

// A beast in the dark wood: a ring of trees, its crouching shape, its eyes,
// and the raided stores in the clearing.
void PaintBeast(TArt& A) {
  const int32_t W = A.W, H = A.H;
  A.Dither(0, 0, W, H, ABlack, ANavy, 2);
  A.Fill(0, H * 2 / 3, W, H / 3, AJade);
  A.Dither(0, H * 2 / 3, W, H / 3, AJade, ABlack, 4);
  for (int32_t K = 0; K < 12; ++K) Tree(A, 8 + 31 * K, 40 + 11 * (K % 4), K % 3 != 0);
  // Its body, head and tail.
  const int32_t X = W / 2, Y = H * 3 / 5;
  A.Oval(X, Y, 70, 34, ABlack);
  A.Oval(X - 74, Y - 24, 30, 24, ABlack);
  A.Tri(X - 96, Y - 42, X - 84, Y - 72, X - 72, Y - 44, ABlack);
  A.Tri(X - 66, Y - 44, X - 54, Y - 70, X - 48, Y - 40, ABlack);
  A.Tri(X + 60, Y - 10, X + 140, Y - 60, X + 66, Y + 6, ABlack);
  for (int32_t L = 0; L < 4; ++L) A.Fill(X - 56 + 36 * L, Y + 20, 12, 36, ABlack);
  // Its eyes and teeth catch the moon.
  A.Oval(X - 84, Y - 28, 5, 4, AGold);
  A.Oval(X - 62, Y - 28, 5, 4, AGold);
  A.Fill(X - 84, Y - 28, 2, 4, ABlack);
  A.Fill(X - 62, Y - 28, 2, 4, ABlack);
  for (int32_t T = 0; T < 5; ++T) A.Tri(X - 94 + 8 * T, Y - 8, X - 88 + 8 * T, Y - 8, X - 91 + 8 * T, Y, AWhite);
  // The raided stores: broken sacks and three claw marks.
  A.Fill(W / 8, H * 5 / 6, 40, 18, ABronze);
  A.Fill(W / 8 + 48, H * 5 / 6 + 6, 30, 12, ABronze);
  for (int32_t C = 0; C < 3; ++C) A.Line(W * 3 / 4 + 10 * C, H * 3 / 4, W * 3 / 4 + 10 * C + 24, H * 3 / 4 + 40, ACoral);
}

// Paints a scene at half size and doubles it, unless the landscape sheet gives it.
void MakeScene(std::unique_ptr<TArt>& Art, int32_t W, int32_t H, void (*Paint)(TArt&)) {
  Art = std::make_unique<TArt>(W, H);
  if (IllustratedTitle(*Art)) return;
  TArt Sketch(W / 2, H / 2);
  Paint(Sketch);
  Art->Paste(&Sketch, {0, 0, Sketch.W, Sketch.H}, {0, 0, W, H});
}

}  // namespace

TArt& TownPicture() {
  if (!TownArt) MakeScene(TownArt, SceneW, SceneH, PaintTown);
  return *TownArt;
}

TArt& BeastPicture() {
  if (!BeastArt) MakeScene(BeastArt, 304 * 2, 216 * 2, PaintBeast);
  return *BeastArt;
}

// The drawing primitives, drawn headless through SDL's software renderer onto
// a 1280 x 800 surface with the committed font, and checked pixel by pixel and
// through the button table.
#include "fixture.h"
#include "kv_assets.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Backing = 0x102030;  // what the surface holds where nothing was drawn
constexpr uint32_t Greyed = 0x9E9E98, PaperColour = 0xF0EFDE, Rule = 0xE2E8DF;

uint32_t At(int X, int Y) { return PixelAt(X, Y); }

bool Contains(int X, int Y, int W, int H, uint32_t C) {
  for (int YY = Y; YY < Y + H; ++YY)
    for (int XX = X; XX < X + W; ++XX)
      if (At(XX, YY) == C) return true;
  return false;
}

// A line of glyphs as the font sheet shows them: S holds the cells to use, byte for byte.
struct TRun {
  int X, Y;
  std::string S;
  uint32_t C;
  int Size = 16;
};

// Whether picture pixel (X, Y) lies on a lit pixel of one of the runs; the
// colour of the last run that lights it. Sizes are whole multiples of the cell.
bool LitBy(const std::vector<TRun>& Runs, int X, int Y, uint32_t& C) {
  bool Any = false;
  for (const TRun& R : Runs) {
    const int Scale = R.Size / 16, Advance = R.Size * 3 / 4;
    for (size_t I = 0; I < R.S.size(); ++I) {
      const int DX = X - (R.X + int(I) * Advance), DY = Y - R.Y;
      if (DX < 0 || DY < 0 || DX >= R.Size || DY >= R.Size) continue;
      const int K = static_cast<unsigned char>(R.S[I]);
      const int SX = K % 16 * 16 + DX / Scale, SY = (K - 32) / 16 * 16 + DY / Scale;
      if (Headless().Lit[size_t(SY * Headless().SheetW + SX)]) {
        C = R.C;
        Any = true;
      }
    }
  }
  return Any;
}

// The runs that show S at (X, Y) at 16: an ellipsis in it is three full stops
// in one column, a quarter of a cell apart.
std::vector<TRun> RunsOf(int X, int Y, const std::string& S, uint32_t C) {
  const std::string Ellipsis = "\xE2\x80\xA6";
  std::vector<TRun> Runs;
  std::string Plain;
  int Column = 0;
  for (size_t I = 0; I < S.size(); ++Column) {
    if (S.compare(I, Ellipsis.size(), Ellipsis) == 0) {
      for (int Shift : {-3, 1, 5}) Runs.push_back({X + 12 * Column + Shift, Y, ".", C});
      Plain += ' ';
      I += Ellipsis.size();
    } else {
      Plain += S[I++];
    }
  }
  Runs.push_back({X, Y, Plain, C});
  return Runs;
}

// Every pixel of the rectangle: a glyph pixel of the runs in its colour, else Back.
void ExpectPicture(int X, int Y, int W, int H, const std::vector<TRun>& Runs, uint32_t Back = Backing) {
  int Wrong = 0;
  for (int YY = Y; YY < Y + H; ++YY)
    for (int XX = X; XX < X + W; ++XX) {
      uint32_t Want = Back;
      LitBy(Runs, XX, YY, Want);
      if (At(XX, YY) != Want && ++Wrong <= 5)
        ADD_FAILURE() << "pixel (" << XX << ", " << YY << ") is " << std::hex << At(XX, YY) << ", not " << Want;
    }
  EXPECT_EQ(Wrong, 0);
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless().Surface && Ren && Font) << SDL_GetError();
    SDL_SetRenderDrawColor(Ren, Backing >> 16, Backing >> 8 & 255, Backing & 255, 255);
    SDL_RenderClear(Ren);
    ButtonCount = 0;
    Focus = -1;  // no button focused unless a test asks
  }
  void TearDown() override { G.Data.reset(); }
};

// ---- Text ----------------------------------------------------------------

using DrawText = DrawTest;

TEST_F(DrawText, GlyphsAdvanceThreeQuartersOfTheirCellInTheTextColour) {
  const std::vector<TRun> Cases = {{100, 50, "Kw!", Jade, 16}, {300, 120, "Mg", Gold, 32}, {40, 220, "#@", Red, 48}};
  for (const TRun& R : Cases) {
    Text(R.X, R.Y, R.S, R.C, R.Size);
    ExpectPicture(R.X - 8, R.Y - 8, int(R.S.size()) * R.Size + 16, R.Size + 16, {R});
  }
}

TEST_F(DrawText, BytesTheFontLacksShowAsQuestionMarks) {
  struct TCase {
    std::string Drawn, Shown;
  };
  const std::vector<TCase> Cases = {
      {"\xc3\xa9", "??"},          // one character, two bytes of UTF-8
      {"a\nb", "a?b"},             // a line feed is no exception
      {"\x1f\x80\xff", "???"},
      {"~\x7f", "~\x7f"},          // 127 is the last cell of the sheet
  };
  int Y = 40;
  for (const TCase& C : Cases) {
    Text(60, Y, C.Drawn, Cream, 16);
    ExpectPicture(50, Y - 4, 80, 24, {{60, Y, C.Shown, Cream}});
    Y += 40;
  }
}

TEST_F(DrawText, WrappedBreaksRowsAndStopsAtMaxLines) {
  struct TCase {
    std::string S;
    int W, MaxLines;
    std::vector<std::string> Rows;  // "" is a row left blank
  };
  const std::vector<TCase> Cases = {
      {"aa bb cc", 200, 5, {"aa bb cc"}},
      {"aa bb cc", 96, 5, {"aa bb cc"}},  // exactly as wide as the column
      {"aa bb cc", 95, 5, {"aa bb", "cc"}},
      {"aa\nbb", 200, 5, {"aa bb"}},
      {"aa  bb", 200, 5, {"aa  bb"}},     // the empty word between the spaces is kept
      {"abcdef gh", 30, 5, {"", "a\xE2\x80\xA6", "gh"}},  // a word too wide for any row is cut to it
      {"abcdef", 30, 1, {"\xE2\x80\xA6"}},       // the blank row uses up the only line, and says more follows
      {"aa bb cc", 40, 1, {"aa\xE2\x80\xA6"}},
      {"aa bb cc", 40, 2, {"aa", "bb\xE2\x80\xA6"}},
      {"aa bb cc", 40, 3, {"aa", "bb", "cc"}},
      {"aa bb", 200, 1, {"aa bb"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.S + " in " + std::to_string(C.W));
    SetUp();
    Wrapped(40, 40, C.W, C.S, White, 16, C.MaxLines);
    std::vector<TRun> Runs;
    for (size_t L = 0; L < C.Rows.size(); ++L) {
      const std::vector<TRun> Row = RunsOf(40, 40 + 23 * int(L), C.Rows[L], White);
      Runs.insert(Runs.end(), Row.begin(), Row.end());
    }
    ExpectPicture(30, 30, 220, 140, Runs);
  }
}

TEST_F(DrawText, TextThatDoesNotFitIsCutWithAnEllipsisAndKeptWhole) {
  struct TCase {
    std::string S;
    int W;
    std::string Shown;
  };
  const std::string Ellipsis = "\xE2\x80\xA6", Dot = "\xC2\xB7";
  const std::vector<TCase> Cases = {
      {"Recruit", 84, "Recruit"},                                        // exactly as wide as the room
      {"Recruit soldiers", 100, "Recruit" + Ellipsis},
      {"Go  far away", 60, "Go" + Ellipsis},                              // no spaces before the ellipsis
      {"A" + Dot + "B" + Dot + "C" + Dot + "D", 60, "A" + Dot + "B" + Dot + Ellipsis},  // the dot takes one column
      {"Recruit", 5, Ellipsis},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.S + " in " + std::to_string(C.W));
    SetUp();
    CutTexts.clear();
    std::vector<TDrawnText> Drawn;
    DrawnTexts = &Drawn;
    TextIn(60, 40, C.W, C.S, White, 16);
    DrawnTexts = nullptr;
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].S, C.Shown);
    EXPECT_LE(Columns(C.Shown) * 12, std::max(C.W, 12));
    if (C.Shown == C.S) {
      EXPECT_TRUE(CutTexts.empty());
      EXPECT_EQ(Drawn[0].Whole, "");
    } else {
      // Where the hover can show it whole.
      ASSERT_EQ(CutTexts.size(), 1u);
      EXPECT_EQ(std::vector<int>({CutTexts[0].X, CutTexts[0].Y, CutTexts[0].W, CutTexts[0].H}),
                std::vector<int>({60, 40, C.W, 16}));
      EXPECT_EQ(CutTexts[0].Whole, C.S);
      EXPECT_EQ(Drawn[0].Whole, C.S);
    }
  }
  SetUp();
  TextIn(60, 40, 100, "Recruit soldiers", White, 16);
  ExpectPicture(50, 30, 200, 40, RunsOf(60, 40, "Recruit" + Ellipsis, White));
}

// ---- Buttons ---------------------------------------------------------------

using UiButtons = DrawTest;

TEST_F(UiButtons, ButtonsAreRecordedInDrawingOrder) {
  Button(10, 20, 200, 40, 7, "Begin");
  Button(10, 70, 120, 30, 8, "Quit");
  ASSERT_EQ(ButtonCount, 2);
  const TButton& A = Buttons[0];
  const TButton& B = Buttons[1];
  EXPECT_EQ(std::vector<int>({A.X, A.Y, A.W, A.H, A.ID, A.Shortcut}), std::vector<int>({10, 20, 200, 40, 7, 0}));
  EXPECT_EQ(A.Caption, "Begin");
  EXPECT_EQ(std::vector<int>({B.X, B.Y, B.W, B.H, B.ID}), std::vector<int>({10, 70, 120, 30, 8}));
  EXPECT_EQ(B.Caption, "Quit");
}

TEST_F(UiButtons, CaptionSizeFitsTheRoomNeverBelowTheFont) {
  struct TCase {
    int Room, Hi;
    std::string Caption;
    int Size;
  };
  const std::vector<TCase> Cases = {
      {40 - 24, 20, "Recruit", 14},   // narrow: the font's own size, and the caption is cut
      {200 - 24, 20, "Go", 20},       // wide: the upper clamp
      {80 - 24, 20, "Begin", 14},     // 224 / 15, truncated
      {10 - 24, 20, "Go", 14},        // no room at all
      {100, 20, "", 20},              // an empty caption divides by one
      {300 - 32, 24, "Recruit", 24},
      {120 - 32, 24, "Recruit", 16},
      {120 - 32, 24, "A\xC2\xB7" "B\xE2\x80\xA6", 24},  // the middle dot and the ellipsis take one column each
      {100, 12, "Go", 14},            // a smaller ceiling still gives the font's size
  };
  for (const TCase& C : Cases) EXPECT_EQ(FitSize(C.Room, C.Caption, C.Hi), C.Size) << C.Caption << " " << C.Room;
}

TEST_F(UiButtons, CaptionStandsTwelveInAndCentredOnPanel) {
  Button(100, 100, 48, 30, 1, "Go");  // (48 - 24) * 4 / 6: cells of 16
  ExpectPicture(100, 100, 48, 30, {{112, 107, "Go", White}}, Panel);
  EXPECT_EQ(At(148, 100), Backing);
}

TEST_F(UiButtons, TheFocusedButtonIsFilledAndOutlined) {
  Focus = 1;
  Button(10, 10, 100, 40, 1, "One");
  Button(10, 60, 100, 40, 2, "Two");
  EXPECT_EQ(At(10, 10), Panel);
  EXPECT_EQ(At(12, 12), Panel);
  EXPECT_EQ(At(10, 60), Gold);
  EXPECT_EQ(At(109, 99), Gold);
  EXPECT_EQ(At(12, 62), Navy);
}

TEST_F(UiButtons, TheTableHoldsOneHundredAndSixtyButtons) {
  for (int I = 0; I < MaxButtons; ++I) Button(I % 16 * 20, I / 16 * 20, 18, 18, I, "B" + std::to_string(I));
  ASSERT_EQ(ButtonCount, MaxButtons);
  Button(700, 700, 50, 50, 999, "Extra");
  MenuItem(700, 600, 300, 40, 555, 'x', "", true);
  EXPECT_EQ(ButtonCount, MaxButtons);
  EXPECT_EQ(Buttons[MaxButtons - 1].ID, MaxButtons - 1);
  EXPECT_EQ(Buttons[MaxButtons - 1].Caption, "B159");
  EXPECT_EQ(Buttons[MaxButtons - 1].Shortcut, 0);
  EXPECT_EQ(At(720, 720), Backing);  // the extra button was not drawn
  EXPECT_EQ(At(702, 602), Backing);
}

TEST_F(UiButtons, MenuItemsCarryTheirShortcutAndShowIt) {
  MenuItem(100, 200, 300, 40, 12, 'r', "Recruit", true);
  MenuItem(100, 300, 300, 40, 13, 's', "Settle", false);
  MenuItem(100, 400, 300, 40, 14, 0, "Rest", true);
  ASSERT_EQ(ButtonCount, 3);
  const TButton& A = Buttons[0];
  EXPECT_EQ(std::vector<int>({A.X, A.Y, A.W, A.H, A.ID, A.Shortcut}), std::vector<int>({100, 200, 300, 40, 12, 'r'}));
  EXPECT_EQ(A.Caption, "Recruit");
  EXPECT_EQ(Buttons[1].Caption, "Settle");  // disabled, still clickable
  EXPECT_EQ(Buttons[1].Shortcut, 's');
  EXPECT_EQ(Buttons[2].Shortcut, 0);

  // The key in its 24-pixel cell at (X + 6, Y + 5), the caption from X + 32.
  EXPECT_TRUE(Contains(106, 205, 24, 24, Gold));
  EXPECT_TRUE(Contains(132, 205, 200, 24, White));
  EXPECT_FALSE(Contains(100, 200, 300, 40, Greyed));
  EXPECT_TRUE(Contains(106, 305, 24, 24, Greyed));
  EXPECT_TRUE(Contains(132, 305, 200, 24, Greyed));
  EXPECT_FALSE(Contains(100, 300, 300, 40, Gold));
  EXPECT_FALSE(Contains(100, 300, 300, 40, White));
  ExpectPicture(100, 400, 32, 40, {}, Panel);  // no key, no prefix
}

// ---- Panels ----------------------------------------------------------------

using DrawPanels = DrawTest;

TEST_F(DrawPanels, PaperIsRuledEveryFourRowsDownToItsFoot) {
  Paper(100, 100, 50, 8);
  EXPECT_EQ(At(100, 100), Rule);
  EXPECT_EQ(At(149, 104), Rule);
  EXPECT_EQ(At(100, 101), PaperColour);
  EXPECT_EQ(At(149, 107), PaperColour);
  EXPECT_EQ(At(120, 108), Rule);  // the last rule, H div 4, lies just below
  EXPECT_EQ(At(120, 109), Backing);
  EXPECT_EQ(At(150, 100), Backing);
}

TEST_F(DrawPanels, PatternFrameTrimAndSquares) {
  PatternFrame(200, 200, 100, 60);
  struct TPixel {
    int X, Y;
    uint32_t C;
  };
  const std::vector<TPixel> Pixels = {
      {200, 200, Gold},    {299, 259, Gold},    {250, 259, Gold},  // the outline
      {201, 201, Red},     {210, 230, Red},     {292, 252, Red},
      {203, 207, Navy},    {296, 233, Navy},    {250, 256, Navy},  // the inner line
      {215, 203, Gold},    {203, 213, Gold},                      // gold squares, top and left
      {206, 255, White},   {295, 204, White},                     // white squares, bottom and right
      {301, 203, Gold},    {203, 249, Gold},    {295, 253, White},  // the last of each row of squares
      {305, 203, Backing}, {203, 261, Backing}, {295, 265, Backing},
  };
  for (const TPixel& P : Pixels) EXPECT_EQ(At(P.X, P.Y), P.C) << P.X << ", " << P.Y;
}

TEST_F(DrawPanels, FrameHasABlackInsideAndATitleTab) {
  Frame(400, 300, 200, 100, "Army");
  EXPECT_EQ(At(408, 308), Panel);
  EXPECT_EQ(At(591, 391), Panel);
  EXPECT_EQ(At(407, 307), Red);
  EXPECT_EQ(At(592, 392), Red);
  // The tab (X + 16, Y - 6), 12 per letter and 16 more, 22 high, holds the gold title.
  ExpectPicture(416, 294, 64, 22, {{424, 295, "Army", Gold}}, Panel);
  EXPECT_EQ(At(480, 294), Backing);

  Frame(400, 500, 200, 100, "");
  EXPECT_EQ(At(417, 495), Backing);
  EXPECT_EQ(At(420, 510), Panel);
}

// Frames and the backdrop lay colour only where it shows: their pixels are
// those of the pattern filled whole and covered.
TEST_F(DrawPanels, FramesAndTheBackdropLookAsIfFilledWhole) {
  auto Picture = [] {
    std::vector<uint32_t> P;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) P.push_back(At(X, Y));
    return P;
  };
  const struct {
    int X, Y, W, H;
  } Frames[] = {{108, 86, 1064, 634}, {30, 98, 720, 632}, {500, 400, 17, 17}, {700, 400, 40, 12}};
  for (const auto& F : Frames) {
    SCOPED_TRACE(std::to_string(F.W) + " x " + std::to_string(F.H));
    Fill(0, 0, Width, Height, 0x00FF01);
    PatternFrame(F.X, F.Y, F.W, F.H);
    Fill(F.X + 8, F.Y + 8, F.W - 16, F.H - 16, Panel);
    const std::vector<uint32_t> Whole = Picture();
    Fill(0, 0, Width, Height, 0x00FF01);
    Frame(F.X, F.Y, F.W, F.H, "");
    EXPECT_TRUE(Picture() == Whole);
  }
  BackdropPattern();
  Fill(24, 24, Width - 48, Height - 48, Panel);
  Text(36, 28, "KESTMARCH", Gold, 24);
  const std::vector<uint32_t> Whole = Picture();
  Fill(0, 0, Width, Height, 0x00FF01);
  Backdrop();
  EXPECT_TRUE(Picture() == Whole);
}

// ---- Values ----------------------------------------------------------------

using UiValues = DrawTest;

TEST_F(UiValues, NumIsPlainDecimal) {
  EXPECT_EQ(Num(0), "0");
  EXPECT_EQ(Num(42), "42");
  EXPECT_EQ(Num(-7), "-7");
  EXPECT_EQ(Num(INT32_MIN), "-2147483648");
}

TEST_F(UiValues, StatPutsTheValueBesideItsLabel) {
  Stat(100, 600, "Gold", -12);
  ExpectPicture(90, 590, 200, 36, {{100, 600, "Gold", Gold}, {204, 600, "-12", White}});
}

TEST_F(UiValues, YearTextNamesTheMonth) {
  NewFixtureCampaign(G);
  const std::vector<std::pair<int, std::string>> Cases = {
      {1, "January / 512 RC"}, {3, "March / 512 RC"}, {12, "December / 512 RC"}};
  SetAt(G, "/year", TJson(512));
  for (const auto& [Month, Want] : Cases) {
    SetAt(G, "/month", TJson(Month));
    EXPECT_EQ(YearText(), Want);
  }
}

TEST_F(UiValues, MapPositionDoublesTheAtlasCentreAndClampsTheId) {
  Atlas = std::make_unique<TAtlas>();
  const auto Where = [](int ID) {
    int32_t X = -1, Y = -1;
    MapPosition(ID, X, Y);
    return std::make_pair(X, Y);
  };
  EXPECT_EQ(Where(7), std::make_pair(568 + 2 * Atlas->CX[7], 16 + 2 * Atlas->CY[7]));
  EXPECT_EQ(Where(0), Where(1));
  EXPECT_EQ(Where(99), Where(49));
  EXPECT_NE(Where(1), Where(49));
  Atlas.reset();
}

// ---- Pictures --------------------------------------------------------------

using DrawPictures = DrawTest;

// The painted figure at half size, doubled: every pixel of the sketch twice wide and twice high.
std::vector<uint32_t> HeroPixels(int CID, bool Woman, uint32_t Robe) {
  TArt Sketch(92, 128);
  Hero(Sketch, CID, Woman, Robe);
  std::vector<uint32_t> Doubled;
  for (int Y = 0; Y < 256; ++Y)
    for (int X = 0; X < 184; ++X) Doubled.push_back(Sketch.Raw(X / 2, Y / 2));
  return Doubled;
}

TEST_F(DrawPictures, PortraitIsComposedOncePerRobeColour) {
  CloseArtwork();  // the painted hero, whatever an earlier test opened
  NewFixtureCampaign(G);
  TGame::Put(G.C(5), "faction", 2);
  TGame::Put(G.C(5), "pronouns", "she/her");
  Portrait(100, 100, 92, 128, 5);
  ASSERT_TRUE(Portraits[5]);
  EXPECT_EQ(PortraitColors[5], BannerColor(2));
  EXPECT_EQ(Portraits[5]->Pixels, HeroPixels(5, true, BannerColor(2)));
  EXPECT_EQ(At(94, 94), Gold);  // the pattern frame six pixels out

  constexpr uint32_t Mark = 0xFF123456;
  Portraits[5]->Pixels[0] = Mark;
  Portrait(300, 100, 92, 128, 5);
  EXPECT_EQ(Portraits[5]->Pixels[0], Mark);

  TGame::Put(G.C(5), "faction", 1);
  Portrait(100, 100, 92, 128, 5);
  EXPECT_EQ(PortraitColors[5], BannerColor(1));
  EXPECT_EQ(Portraits[5]->Pixels, HeroPixels(5, true, BannerColor(1)));
  Portraits[5].reset();
}

TEST_F(DrawPictures, PortraitsOfDifferentPeopleDiffer) {
  CloseArtwork();
  NewFixtureCampaign(G);
  // Free residents of one trade, all women, as a recruiting picker shows them; then women of one fellowship.
  const std::vector<std::vector<int>> Groups = {{50, 99, 148, 197, 246}, {60, 61, 62, 63, 64, 65}};
  for (size_t Group = 0; Group < Groups.size(); ++Group)
    for (int C : Groups[Group]) {
      TGame::Put(G.C(C), "pronouns", "she/her");
      TGame::Put(G.C(C), "profession", "trader");
      if (Group == 1) Place(G, C, 1, 1, "follower");
      Portraits[C].reset();
      Portrait(100, 100, 92, 128, C);
    }
  for (const std::vector<int>& People : Groups)
    for (size_t I = 0; I < People.size(); ++I)
      for (size_t J = I + 1; J < People.size(); ++J) {
        const std::vector<uint32_t>&A = Portraits[People[I]]->Pixels, &B = Portraits[People[J]]->Pixels;
        int Differ = 0;
        for (size_t K = 0; K < A.size(); ++K) Differ += A[K] != B[K];
        // More than the eyes and the border's dots: at least a fiftieth of the picture.
        EXPECT_GE(Differ, int(A.size() / 50)) << People[I] << " and " << People[J];
      }
  for (const std::vector<int>& People : Groups)
    for (int C : People) Portraits[C].reset();
}

TEST_F(DrawPictures, PortraitIdsAreClampedAndNeedNoCampaign) {
  CloseArtwork();
  Portraits[0].reset();
  Portraits[255].reset();
  Portrait(100, 100, 46, 64, 300);
  Portrait(200, 100, 46, 64, -3);
  ASSERT_TRUE(Portraits[255] && Portraits[0]);
  EXPECT_EQ(PortraitColors[255], BannerColor(255));
  EXPECT_EQ(Portraits[255]->Pixels, HeroPixels(255, false, BannerColor(255)));
  EXPECT_EQ(PortraitColors[0], BannerColor(0));
  Portraits[0].reset();
  Portraits[255].reset();
}

TEST_F(DrawPictures, BackdropPatternIsMadeOnceAndFramesThePanel) {
  Backdrop();
  struct TPixel {
    int X, Y;
    uint32_t C;
  };
  const std::vector<TPixel> Pixels = {
      {0, 0, 0x12171B},     // a seam, darkened
      {1, 1, 0x772E2C},     {8, 8, 0xECE3B1},  {8, 2, 0xC3A25B}, {8, 3, 0xE6CC80}, {8, 6, 0xB28845},
      {5, 13, 0x3B1716},    // plain ground, darkened
      {1256, 776, 0xECE3B1}, {24, 24, Panel},   {1255, 775, Panel},
  };
  for (const TPixel& P : Pixels) EXPECT_EQ(At(P.X, P.Y), P.C) << P.X << ", " << P.Y;
  EXPECT_TRUE(Contains(36, 28, 9 * 18 + 6, 24, Gold));

  ASSERT_TRUE(BorderArt);
  constexpr uint32_t Mark = 0xFF123456;
  BorderArt->Pixels[0] = Mark;
  Backdrop();
  EXPECT_EQ(BorderArt->Pixels[0], Mark);
}

}  // namespace

TEST(MessagesFit, PathsShrinkToTheFileName) {
  const std::pair<std::string, std::string> Cases[] = {
      {"Unable to open /home/a/.local/share/Kestmarch/campaigns/x/quick.json", "Unable to open quick.json"},
      {"Unable to save /tmp/slot1.json: disk full.", "Unable to save slot1.json: disk full."},
      {"Move / Convoy", "Move / Convoy"},
      {"a/b stays, /root/ keeps its last folder", "a/b stays, root/ keeps its last folder"},
      {"", ""},
  };
  for (const auto& [Before, After] : Cases) EXPECT_EQ(Briefly(Before), After);
}

TEST_F(DrawPanels, WrappedInShrinksTheTextToTheFontsSizeThenCutsIt) {
  const std::string Long(25, 'x');
  const std::string Sentence = Long + " " + Long + " " + Long;
  // Three rows of 25 letters, one word a row: 3 x Size + 14 rows of pixels.
  struct TCase {
    int H, Size, Rows;
    bool Cut;
  };
  const std::vector<TCase> Cases = {
      {68, 18, 3, false},  // room enough at the size asked
      {60, 15, 3, false},  // shrunk until it fits
      {40, 14, 2, true},   // never below the font's size: two rows, the second cut
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.H);
    SetUp();
    CutTexts.clear();
    Fill(0, 0, 800, 200, 0x000000);
    WrappedIn(10, 10, 400, C.H, Sentence, Gold, 18);
    EXPECT_EQ(CutTexts.size(), C.Cut ? 1u : 0u);
    if (C.Cut) {
      EXPECT_EQ(CutTexts[0].Whole, Sentence);
    }
    EXPECT_TRUE(ShowsDrawn(10, 10, 400, 80, Gold, [&] { Wrapped(10, 10, 400, Sentence, Gold, C.Size, C.Rows); }));
  }
}

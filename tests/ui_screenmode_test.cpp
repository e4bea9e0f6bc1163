// The screen settings: sharp pixels, fullscreen and fellowship marks, kept in
// the settings file; the picture scaled by whole numbers with a black border;
// and presses on the window taken to the picture's pixels either way.
#include "kv_files.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class UiScreenMode : public ::testing::Test {
 protected:
  void SetUp() override { FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
};

// A software renderer onto a window-sized surface, in place of the headless
// one while it lives, with the picture's logical size as the game sets it.
class TLargeWindow {
 public:
  static constexpr int W = 2700, H = 1700;  // room for twice the picture, not three times
  SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* Own = SDL_CreateSoftwareRenderer(Surface);
  SDL_Renderer* Saved = Ren;
  TLargeWindow() {
    Ren = Own;
    SDL_RenderSetLogicalSize(Ren, Width, Height);
    ApplyScreenMode();
  }
  ~TLargeWindow() {
    Ren = Saved;
    SDL_DestroyRenderer(Own);
    SDL_FreeSurface(Surface);
  }
  uint32_t Pixel(int X, int Y) const {
    return static_cast<const uint32_t*>(Surface->pixels)[size_t(Y) * Surface->pitch / 4 + X] & 0xFFFFFF;
  }
};

}  // namespace

TEST_F(UiScreenMode, TheSettingsAndF11SwitchAndAreKept) {
  Screens.Screen = SCSettings;
  DrawFrame();
  EXPECT_EQ(FindButton(BTSharpPixels)->Caption, "Sharp pixels: Off");
  EXPECT_EQ(FindButton(BTFullscreen)->Caption, "Fullscreen (F11): Off");
  EXPECT_EQ(FindButton(BTFellowshipMarks)->Caption, "Fellowship marks: On");
  ClickButton(BTSharpPixels);
  ClickButton(BTFellowshipMarks);
  Key(SDLK_F11, 0);
  DrawFrame();
  EXPECT_EQ(FindButton(BTSharpPixels)->Caption, "Sharp pixels: On");
  EXPECT_EQ(FindButton(BTFullscreen)->Caption, "Fullscreen (F11): On");
  EXPECT_EQ(FindButton(BTFellowshipMarks)->Caption, "Fellowship marks: Off");
  const TJson Saved = ParseJson(ReadTextFile(SaveDir + "settings.json"));
  EXPECT_EQ(Saved.Find("sharpPixels")->Kind(), JTrue);
  EXPECT_EQ(Saved.Find("fullscreen")->Kind(), JTrue);
  EXPECT_EQ(Saved.Find("fellowshipMarks")->Kind(), JFalse);

  // F11 works on any screen, and a fresh start reads all three back.
  Screens.Screen = SCTitle;
  Key(SDLK_F11, 0);
  EXPECT_FALSE(Settings.Fullscreen);
  const std::string Folder = SaveDir;
  ResetInterfaceState();
  SaveDir = Folder;
  ReadSettings();
  EXPECT_TRUE(Settings.SharpPixels);
  EXPECT_FALSE(Settings.Fullscreen);
  EXPECT_FALSE(Settings.FellowshipMarks);
}

TEST_F(UiScreenMode, TheWindowFollowsTheFullscreenSetting) {
  Win = SDL_CreateWindow("Kestmarch", 0, 0, Width, Height, SDL_WINDOW_HIDDEN);
  ASSERT_NE(Win, nullptr) << SDL_GetError();
  Key(SDLK_F11, 0);
  EXPECT_TRUE(SDL_GetWindowFlags(Win) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  Key(SDLK_F11, 0);
  EXPECT_FALSE(SDL_GetWindowFlags(Win) & SDL_WINDOW_FULLSCREEN);
  SDL_DestroyWindow(Win);
  Win = nullptr;
}

TEST_F(UiScreenMode, SharpPixelsAreWholeSquaresInsideABlackBorder) {
  Settings.SharpPixels = true;
  TLargeWindow Window;
  // Twice the picture, centred: a border of 70 columns and 50 rows.
  const int Scale = 2, Left = (TLargeWindow::W - Scale * Width) / 2, Top = (TLargeWindow::H - Scale * Height) / 2;
  // The last frame of another size left its pixels round the picture.
  SDL_FillRect(Window.Surface, nullptr, 0xFFFFFF);
  ClearBorder();
  Fill(0, 0, Width, Height, Cream);
  TArt Checks(8, 8);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) Checks.Put(X, Y, (X + Y) % 2 ? Red : Gold);
  Checks.Draw(Ren, 100, 60, 8, 8);
  Line(0, 799, 1279, 799, Blue);
  SDL_RenderFlush(Ren);
  for (auto [X, Y] :
       {std::pair{Left - 1, 400}, {Left + Scale * Width, 400}, {900, Top - 1}, {900, Top + Scale * Height}})
    EXPECT_EQ(Window.Pixel(X, Y), 0u) << X << "," << Y;
  // Every picture pixel a 2 x 2 square of its own colour, the checks included.
  for (int Y = 0; Y < Height; Y += 7)
    for (int X = 0; X < Width; X += 3) {
      const uint32_t C = Window.Pixel(Left + Scale * X, Top + Scale * Y);
      const uint32_t Want = Y == 799                                   ? Blue
                            : X >= 100 && X < 108 && Y >= 60 && Y < 68 ? ((X + Y) % 2 ? Red : Gold)
                                                                       : Cream;
      ASSERT_EQ(C, Want) << X << "," << Y;
      for (int D = 1; D < Scale * Scale; ++D)
        ASSERT_EQ(Window.Pixel(Left + Scale * X + D % Scale, Top + Scale * Y + D / Scale), C) << X << "," << Y;
    }
  for (int X = 100; X < 108; ++X)
    for (int Y = 60; Y < 68; ++Y)
      for (int D = 0; D < Scale * Scale; ++D)
        ASSERT_EQ(Window.Pixel(Left + Scale * X + D % Scale, Top + Scale * Y + D / Scale), (X + Y) % 2 ? Red : Gold);
}

TEST_F(UiScreenMode, PressesMapThroughEitherScaling) {
  Screens.Screen = SCSettings;
  DrawFrame();
  const TButton Sharp = *FindButton(BTSharpPixels);
  // A window 2700 x 1700 with a renderer of its own: the picture is stretched
  // by 2700 / 1280 with a border of 6 rows above, or doubled with a border of
  // 70 columns and 50 rows.
  SDL_Renderer* Headless = Ren;
  Win = SDL_CreateWindow("Kestmarch", 0, 0, 2700, 1700, SDL_WINDOW_HIDDEN);
  ASSERT_NE(Win, nullptr) << SDL_GetError();
  Ren = SDL_CreateRenderer(Win, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(Ren, nullptr) << SDL_GetError();
  SDL_RenderSetLogicalSize(Ren, Width, Height);
  auto Press = [&](int X, int Y) {
    SDL_Event E{};
    E.type = SDL_MOUSEBUTTONDOWN;
    E.button.windowID = SDL_GetWindowID(Win);
    E.button.button = SDL_BUTTON_LEFT;
    E.button.x = X;
    E.button.y = Y;
    SDL_PushEvent(&E);
    while (SDL_PollEvent(&E))
      if (E.type == SDL_MOUSEBUTTONDOWN) WindowClick(E);
  };
  const double Stretch = 2700.0 / Width;
  Press(int(Stretch * (Sharp.X + Sharp.W - 3)), 6 + int(Stretch * (Sharp.Y + 2)));
  EXPECT_TRUE(Settings.SharpPixels);
  ApplyScreenMode();
  Press(70 + 2 * (Sharp.X + Sharp.W - 2), 50 + 2 * (Sharp.Y + 1));
  EXPECT_FALSE(Settings.SharpPixels);
  // Beside the button, and on the border, nothing happens.
  Settings.SharpPixels = true;
  ApplyScreenMode();
  Press(70 + 2 * (Sharp.X + Sharp.W + 2), 50 + 2 * (Sharp.Y + 20));
  Press(30, 50 + 2 * (Sharp.Y + 20));
  EXPECT_TRUE(Settings.SharpPixels);
  SDL_DestroyRenderer(Ren);
  SDL_DestroyWindow(Win);
  Win = nullptr;
  Ren = Headless;
}

/*
 * Draws the interface headless and checks it for the UI tests. Headless builds, once, a software
 * renderer over a 32-bit surface, the font texture and a lit-or-not mask of the font sheet.
 * PixelAt reads that surface back. FreshInterface and THomeTurn reset the global interface and
 * campaign state. The button helpers search the button table of the last drawn frame. ShowsDrawn
 * redraws a rectangle through a callback, compares the pixels of one colour and then restores the
 * surface, and Shows and ShowsWrapped size that rectangle for text.
 */
#include "ui_fixture.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

THeadless& Headless() {
  // The lambda runs once. If the surface, renderer or sheet fails, it returns early with the
  // fields left unset, which the test fixtures assert on.
  static THeadless S = [] {
    THeadless T;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    T.Surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
    Ren = SDL_CreateSoftwareRenderer(T.Surface);
    SDL_Surface* Sheet = SDL_LoadBMP(KV_ASSETS "/font.bmp");
    if (!T.Surface || !Ren || !Sheet) return T;
    // With colour key 0, black cells of the sheet stay transparent in the font texture.
    SDL_SetColorKey(Sheet, SDL_TRUE, 0);
    Font = SDL_CreateTextureFromSurface(Ren, Sheet);
    T.SheetW = Sheet->w;
    SDL_LockSurface(Sheet);
    const int Bytes = Sheet->format->BytesPerPixel;
    for (int Y = 0; Y < Sheet->h; ++Y)
      for (int X = 0; X < Sheet->w; ++X) {
        uint32_t V = 0;
        // Each pixel's BytesPerPixel bytes are copied into V, so any nonzero value counts as lit,
        // whatever the sheet's format.
        std::memcpy(&V, static_cast<const uint8_t*>(Sheet->pixels) + Y * Sheet->pitch + X * Bytes, Bytes);
        T.Lit.push_back(V != 0);
      }
    SDL_UnlockSurface(Sheet);
    SDL_FreeSurface(Sheet);
    return T;
  }();
  return S;
}

uint32_t PixelAt(int X, int Y) {
  // Flushes first so that batched draw calls reach the surface before it is read.
  SDL_RenderFlush(Ren);
  const SDL_Surface* S = Headless().Surface;
  // The pitch is in bytes, so dividing by four indexes 32-bit pixels. The mask drops the top byte
  // to match the 0xRRGGBB constants.
  return static_cast<const uint32_t*>(S->pixels)[Y * S->pitch / 4 + X] & 0xFFFFFF;
}

void FreshInterface(const std::string& SaveFolderName) {
  Headless();
  ResetInterfaceState();
  G.Data.reset();
  G.ClearLog();
  // Atlas and Field are made only when absent, so they persist across tests.
  if (!Atlas) Atlas = std::make_unique<TAtlas>();
  if (!Field) Field = std::make_unique<TField>();
  Root = std::string(KV_ASSETS) + "/../";
  SaveDir = FreshFolder(SaveFolderName) + "/";
}

void DrawFrame() {
  Headless();
  Draw();
}

const TButton* FindButton(int32_t ID) {
  for (int32_t I = 0; I < ButtonCount; ++I)
    if (Buttons[I].ID == ID) return &Buttons[I];
  return nullptr;
}

const TButton* FindCaption(const std::string& Caption) {
  for (int32_t I = 0; I < ButtonCount; ++I)
    if (Buttons[I].Caption == Caption) return &Buttons[I];
  return nullptr;
}

void ClickButton(int32_t ID) {
  const TButton* B = FindButton(ID);
  ASSERT_NE(B, nullptr) << "no button " << ID << " in the last frame";
  // For example, a button at (10, 20, 200, 40) is clicked at (110, 40).
  Click(B->X + B->W / 2, B->Y + B->H / 2);
}

void ExpectButton(int Index, const TWant& W) {
  ASSERT_LT(Index, ButtonCount) << W.Caption;
  const TButton& Got = Buttons[Index];
  EXPECT_EQ(std::vector<int>({Got.X, Got.Y, Got.W, Got.H, Got.ID, Got.Shortcut}),
            std::vector<int>({W.X, W.Y, W.W, W.H, W.ID, W.Shortcut}))
      << W.Caption;
  EXPECT_EQ(Got.Caption, W.Caption);
}

void ExpectButtons(const std::vector<TWant>& Want) {
  ASSERT_EQ(ButtonCount, int32_t(Want.size()));
  for (size_t I = 0; I < Want.size(); ++I) ExpectButton(int(I), Want[I]);
}

void Human(int FID, bool V) { G.F(FID).SetHuman(V); }

void THomeTurn::SetUp() {
  FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name());
  NewFixtureCampaign(G);
  Screens.Screen = SCGame;
  Seat.SelectedProvince = 1;
}

void THomeTurn::TearDown() { G.Data.reset(); }

::testing::AssertionResult ShowsDrawn(int X, int Y, int W, int H, uint32_t C, const std::function<void()>& Paint) {
  SDL_RenderFlush(Ren);
  SDL_Surface* Surface = Headless().Surface;
  uint8_t* Pixels = static_cast<uint8_t*>(Surface->pixels);
  const std::vector<uint8_t> Saved(Pixels, Pixels + size_t(Surface->pitch) * size_t(Surface->h));
  std::vector<bool> Seen;
  for (int YY = Y; YY < Y + H; ++YY)
    for (int XX = X; XX < X + W; ++XX) Seen.push_back(PixelAt(XX, YY) == C);
  // C ^ 0x010101 differs from C in every channel, so afterwards only pixels that Paint draws can
  // hold C. These are compared with the pixels of C recorded in Seen before.
  Fill(X, Y, W, H, C ^ 0x010101);
  Paint();
  int Wrong = 0;
  size_t I = 0;
  for (int YY = Y; YY < Y + H; ++YY)
    for (int XX = X; XX < X + W; ++XX, ++I) Wrong += (PixelAt(XX, YY) == C) != Seen[I];
  // Restores the whole surface saved above, so the check leaves no trace.
  std::memcpy(Pixels, Saved.data(), Saved.size());
  if (Wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Wrong << " pixels differ in (" << X << ", " << Y << ", " << W << " x " << H
                                       << ")";
}

::testing::AssertionResult Shows(int X, int Y, const std::string& S, uint32_t C, int Size) {
  // The width is the advance of every glyph but the last, plus one full cell: "Go" at 16 gives 12
  // + 16 = 28.
  const int W = (int(S.size()) - 1) * (Size * 3 / 4) + Size;
  ::testing::AssertionResult R = ShowsDrawn(X, Y, W, Size, C, [&] { Text(X, Y, S, C, Size); });
  return R ? R : R << " for \"" << S << "\"";
}

::testing::AssertionResult ShowsWrapped(int X, int Y, int W, const std::string& S, uint32_t C, int Size,
                                        int MaxLines) {
  // Each row takes Size + 7 pixels, so three rows at 16 need 69.
  return ShowsDrawn(X, Y, W, MaxLines * (Size + 7), C, [&] { Wrapped(X, Y, W, S, C, Size, MaxLines); });
}

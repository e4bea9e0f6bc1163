// Costs of the interface: a frame that changes nothing (the title screen idle,
// the campaign screen between computer turns), drawn headless with SDL's
// software renderer, and the start-up from the world book to the first frame.
#include "fixture.h"
#include "kv_assets.h"
#include "kv_files.h"
#include "kv_ui_offscreen.h"
#include "kv_ui_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The headless screen, opened once for every frame benchmark.
SDL_Surface* Offscreen() {
  static SDL_Surface* Surface = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    ResetInterfaceState();
    Root = std::string(KV_ASSETS) + "/../";
    WorldBook = ParseJson(ReadTextFile(Root + "assets/data/world.json"));
    Atlas = std::make_unique<TAtlas>();
    Field = std::make_unique<TField>();
    return OpenOffscreen(Root + "assets/font.bmp");
  }();
  return Surface;
}

void BM_TitleFrame(benchmark::State& S) {
  Offscreen();
  Screens.Screen = SCTitle;
  Draw();  // the caches are made on the first frame
  for (auto _ : S) Draw();
}

void BM_CampaignFrame(benchmark::State& S) {
  Offscreen();
  G.NewGame(Root + "assets/data/world.json", 1, 0, 2, {1, 2, 3, 4, 5, 6, 7}, 730127);
  Screens.Screen = SCGame;
  Seat.SelectedProvince = int32_t(G.Province());
  Draw();
  for (auto _ : S) Draw();
  G.Data.reset();
}

// A person's turn with the personnel orders open: each order is checked for
// every choice its dialog allows before it is offered or dimmed.
void BM_OrderMenuFrame(benchmark::State& S) {
  Offscreen();
  G.NewGame(Root + "assets/data/world.json", 2, 0, 2, {1, 2, 3, 4, 5, 6, 7}, 730127);
  TGame::Put(G.F(G.Faction()), "human", true);
  Screens.Screen = SCGame;
  Seat.SelectedProvince = int32_t(G.Province());
  Screens.CommandGroup = 5;
  Draw();
  for (auto _ : S) Draw();
  Screens.CommandGroup = -1;
  G.Data.reset();
}

// What the program does before its first frame, less the window and the audio
// devices: the world book, the artwork, the atlas and the field, the settings,
// the font with its text sheets, and one title frame with its pictures made afresh.
void BM_StartUpToFirstFrame(benchmark::State& S) {
  Offscreen();
  for (auto _ : S) {
    WorldBook = ParseJson(ReadTextFile(Root + "assets/data/world.json"));
    OpenArtwork(Root + "assets/art");
    Atlas = std::make_unique<TAtlas>();
    Field = std::make_unique<TField>();
    ReadSettings();
    BorderArt.reset();
    TitleArt.reset();
    ForgetGlyphSheets();
    SDL_Surface* Sheet = SDL_LoadBMP((Root + "assets/font.bmp").c_str());
    SDL_SetColorKey(Sheet, SDL_TRUE, 0);
    SDL_DestroyTexture(Font);
    Font = SDL_CreateTextureFromSurface(Ren, Sheet);
    SDL_FreeSurface(Sheet);
    Screens.Screen = SCTitle;
    Draw();
  }
}

}  // namespace

BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CampaignFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderMenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

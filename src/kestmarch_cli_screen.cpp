// kestmarch-cli render screen: one frame of an interface screen, drawn by the
// game's own frame routine with SDL's software renderer and no window.
#include "kestmarch_cli.h"

#include "kv_assets.h"
#include "kv_files.h"
#include "kv_ui_offscreen.h"
#include "kv_ui_state.h"

#include <cstdlib>

namespace {

const char* const ScreenNames[ScreenCount] = {
    "SCTitle",    "SCSetup",    "SCGame",      "SCRoster", "SCHelp",         "SCSettings",
    "SCSlots",    "SCDialog",   "SCCaptive",   "SCChronicle", "SCCharacter", "SCBindings",
    "SCRiot",     "SCRealm",    "SCPickCharacter", "SCPickProvince", "SCBeastEvent", "SCEnd"};

// A screen is named by its enumerator or by its index in plain decimal: "SCGame" and "2" both give
// TScreen(2), while "02" matches neither and raises the usage error.
TScreen ScreenNamed(const std::string& Name) {
  for (int32_t I = 0; I < ScreenCount; ++I)
    if (Name == ScreenNames[I] || Name == std::to_string(I)) return TScreen(I);
  throw TUsageError("unknown screen: " + Name);
}

}  // namespace

void RenderScreen(const std::string& Save, const std::string& Which, const std::string& Order, const std::string& Png) {
  const TScreen Shown = ScreenNamed(Which);
  // The last argument 0 keeps any video driver already set in the environment; only an unset one
  // becomes "dummy".
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
  // Interface state is reset before the world book, artwork and save are loaded, so nothing from a
  // prior run leaks into the frame.
  ResetInterfaceState();
  Root = ProgramRoot();
  WorldBook = ParseJson(ReadTextFile(Root + "assets/data/world.json"));
  OpenArtwork(Root + "assets/art");
  G.Load(Save);
  SelectedProvince = int32_t(G.Province());
  Atlas = std::make_unique<TAtlas>();
  Field = std::make_unique<TField>();
  SDL_Surface* Surface = OpenOffscreen(Root + "assets/font.bmp");
  // The dialog and its activation run before Screen is set below, so the requested screen replaces
  // whichever one they leave open.
  if (!Order.empty()) {
    OpenDialog(OrderKind(Order));
    if (Shown == SCPickCharacter || Shown == SCPickProvince) Activate(Shown == SCPickProvince ? 61 : 60);
  }
  Screen = Shown;
  Draw();
  SaveArtPNG(OffscreenPicture(Surface), Png);
  // Teardown runs in the reverse order of setup.
  CloseOffscreen(Surface);
  CloseArtwork();
  SDL_Quit();
}

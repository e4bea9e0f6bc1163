// kestmarch-cli render screen: one frame of an interface screen, drawn by the
// game's own frame routine with SDL's software renderer and no window.
#include "kestmarch_cli.h"

#include "kv_assets.h"
#include "kv_files.h"
#include "kv_ui_offscreen.h"
#include "kv_ui_state.h"

#include <cstdlib>
#include <stdexcept>

namespace {

const char* const ScreenNames[ScreenCount] = {
    "SCTitle",    "SCSetup",    "SCGame",      "SCRoster", "SCHelp",         "SCSettings",
    "SCSlots",    "SCDialog",   "SCCaptive",   "SCChronicle", "SCCharacter", "SCBindings",
    "SCRiot",     "SCRealm",    "SCPickCharacter", "SCPickProvince", "SCBeastEvent", "SCEnd", "SCHandOver",
    "SCBattleReport", "SCReplays", "SCOnline", "SCOnlineForm", "SCOnlineCodes"};

TScreen ScreenNamed(const std::string& Name) {
  for (int32_t I = 0; I < ScreenCount; ++I)
    if (Name == ScreenNames[I] || Name == std::to_string(I)) return TScreen(I);
  throw TUsageError("unknown screen: " + Name);
}

}  // namespace

const char* ScreenName(int32_t S) { return S >= 0 && S < ScreenCount ? ScreenNames[S] : "?"; }

SDL_Surface* OpenInterface(const std::string& Save, int32_t W, int32_t H) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
  ResetInterfaceState();
  Root = ProgramRoot();
  WorldBook = ParseJson(ReadTextFile(Root + "assets/data/world.json"));
  OpenArtwork(Root + "assets/art");
  G.Load(Save);
  Seat.SelectedProvince = int32_t(G.Province());
  Atlas = std::make_unique<TAtlas>();
  Field = std::make_unique<TField>();
  return OpenOffscreen(Root + "assets/font.bmp", W, H);
}

void CloseInterface(SDL_Surface* Surface) {
  CloseOffscreen(Surface);
  CloseArtwork();
  SDL_Quit();
}

void RenderScreen(const std::string& Save, const std::string& Which, const TScreenOptions& Options,
                  const std::string& Png) {
  const TScreen Shown = ScreenNamed(Which);
  SDL_Surface* Surface = OpenInterface(Save, Width, Height);
  ForgetTurns();
  // The battle in the save goes on as the main loop's computer ticks take it
  // (a side a person leads waits for that person); a report needs it fought to its end.
  for (int32_t Step = 0; Step < Options.BattleSteps && G.InBattle(); ++Step) G.ComputerBattleStep();
  if (Shown == SCBattleReport) G.ResolveBattle();
  // The screens the campaign raises find their subject as the main loop does.
  Screens.Screen = SCGame;
  AutoSwitch();
  if (Options.Province > 0) Seat.SelectedProvince = Options.Province;
  if (Options.Character > 0) Screens.SelectedActor = Seat.CaptiveId = Options.Character;
  if (!Options.Order.empty()) {
    OpenDialog(OrderKind(Options.Order));
    if (Shown == SCPickCharacter || Shown == SCPickProvince)
      Activate(Options.Picker == "target" ? BTTarget : BTCompanion);
  }
  Dialog.TownPage = Options.TownPage;
  Screens.Screen = Shown;
  Draw();
  SaveArtPNG(OffscreenPicture(Surface), Png);
  CloseInterface(Surface);
}

void RenderPortrait(const std::string& Save, int32_t Cid, const std::string& Png) {
  SDL_Surface* Surface = OpenInterface(Save, Width, Height);
  Portrait(6, 6, 184, 256, Cid);  // composes it as the screens do
  SaveArtPNG(*Portraits[Bound(Cid, 0, PortraitSlots - 1)], Png);
  CloseInterface(Surface);
}

// The interface's module state and the values it has when the program starts.
#include "kv_ui_motion.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

// Left, Right, Up, Down, Confirm and Back come first: settings files written
// before the rest were added name them key0..key5.
const TBinding BindingTable[BindingCount] = {
    {"Left", SDLK_LEFT, KAnywhere},        {"Right", SDLK_RIGHT, KAnywhere},
    {"Up", SDLK_UP, KAnywhere},            {"Down", SDLK_DOWN, KAnywhere},
    {"Confirm", 13, KAnywhere},            {"Back", 27, KAnywhere},
    {"Next button", 9, KAnywhere},         {"Quicksave", SDLK_F5, KAnywhere},
    {"Quickload", SDLK_F9, KAnywhere},     {"Fullscreen", SDLK_F11, KAnywhere},
    {"Chronicle", 'l', KAnywhere},         {"Roster: sort", 's', KRoster},
    {"Roster: show", 'f', KRoster},        {"Battle: next ready unit", 'n', KBattle},
    {"Battle: rest", 'r', KBattle},        {"Battle: act at cursor", 'e', KBattle},
    {"Battle: select at cursor", 32, KBattle}, {"Battle: auto resolve", 'a', KBattle},
    {"Battle: reinforce", 'b', KBattle},   {"Computer: pause", 'p', KComputer},
    {"Computer: speed", 'f', KComputer},   {"Computer: main menu", 'm', KComputer},
    {"Computer: roster", 'r', KComputer},  {"Advice", 'a', KOrders},
};

TKeys StandardBindings() {
  TKeys Keys{};
  for (int32_t I = 0; I < BindingCount; ++I) Keys[size_t(I)] = BindingTable[I].Standard;
  return Keys;
}

void ResetBindings() { Settings.Bindings = StandardBindings(); }

int32_t BindingClash(int32_t KeyCode, int32_t Except) {
  const TKeyScope Scope = BindingTable[Bound(Except, 0, BindingCount - 1)].Scope;
  for (int32_t J = 0; J < BindingCount; ++J) {
    const TKeyScope Other = BindingTable[J].Scope;
    // Two screens of their own never meet; an action that acts anywhere meets them all.
    const bool Meet = Scope == KAnywhere || Other == KAnywhere || Scope == Other;
    if (J != Except && Settings.Bindings[size_t(J)] == KeyCode && Meet) return J;
  }
  return -1;
}

std::string KeyName(int32_t KeyCode) {
  const std::string Name = SDL_GetKeyName(SDL_Keycode(KeyCode));
  return Name.empty() ? "key " + std::to_string(KeyCode) : Name;
}

TLoop Loop;
TScreens Screens;
TSeat Seat;
TDialog Dialog;
TCombat Combat;
TSettings Settings;
TDraft Draft;
TOnlineForm OnlineForm;
TJson WorldBook;
std::unique_ptr<TField> Field;
std::string Root, SaveDir;
TAudio Audio;
std::unique_ptr<TArt> TitleArt, TownArt, BeastArt;

void ResetInterfaceState() {
  StopWatching();
  ForgetMotion();
  FrameClock = 0;
  Loop = {};
  Screens = {};
  Seat = {};
  Dialog = {};
  Combat = {};
  Settings = {};
  Draft = {};
  OnlineForm = {};
  LeaveOnline();
  Audio.MusicTrack = -1;
  ForgetAdvice();
  HideTip();
  Focus = 0;
  ButtonCount = 0;
}

// The program starts with these values; Run and the tests may start afresh.
namespace {
const bool Started = (ResetInterfaceState(), true);
}

// The interface's module state and the values it has when the program starts.
#include "kv_ui_motion.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

bool Running;
TScreen Screen, ReturnScreen;
std::string MessageText, Notice;
TJson WorldBook;
std::unique_ptr<TField> Field;
std::string Root, SaveDir;
uint32_t LastAITick;
bool FrameWanted;
uint64_t FramesDrawn;
bool FastAI, ObservePaused, FullSpeed, ObserveMenu;
uint32_t Beat;
int64_t LastCurrent, LastAutoMonth;
uint64_t LogSeen;
int32_t AutoIndex;
int32_t CaptiveId, CaptiveFaction, SelectedProvince;
bool ReducedMotion;
int32_t EffectsVolume, MusicVolume;
bool MutedMusic;
bool SharpPixels, Fullscreen, FellowshipMarks, FirstSteps;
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
int32_t Bindings[BindingCount];

void ResetBindings() {
  for (int32_t I = 0; I < BindingCount; ++I) Bindings[I] = BindingTable[I].Standard;
}

int32_t BindingClash(int32_t KeyCode, int32_t Except) {
  const TKeyScope Scope = BindingTable[Bound(Except, 0, BindingCount - 1)].Scope;
  for (int32_t J = 0; J < BindingCount; ++J) {
    const TKeyScope Other = BindingTable[J].Scope;
    // Two screens of their own never meet; an action that acts anywhere meets them all.
    const bool Meet = Scope == KAnywhere || Other == KAnywhere || Scope == Other;
    if (J != Except && Bindings[J] == KeyCode && Meet) return J;
  }
  return -1;
}

std::string KeyName(int32_t KeyCode) {
  const std::string Name = SDL_GetKeyName(SDL_Keycode(KeyCode));
  return Name.empty() ? "key " + std::to_string(KeyCode) : Name;
}
TAudio Audio;
std::unique_ptr<TArt> TitleArt;

std::vector<std::string> Outcome;
int64_t OutcomeOf;
std::string Elsewhere;
int64_t Seated, HandedTurn;
uint32_t HandOverOpened;
int32_t ChronicleFilter;

int32_t BindingCapture, CommandGroup, SelectedActor;
int32_t RosterOffset, RosterSort, RosterFilter, HelpPage, SlotMode;
std::vector<TSaveEntry> SaveList;
int32_t SavePage, OverwriteSlot;

int32_t SetupScenario, SetupPlayers, SetupDifficulty, SetupPlayer;
uint32_t SetupSeed;
int32_t Leaders[7];

TCommand Pending;
int32_t DialogField;
std::string DialogError;
std::string Quantity;
bool QuantityFresh;
int32_t PickerField, PickerOffset, PickerOldTarget, TownPage;
int32_t DialogButtons[4];
std::string Question;
int32_t QuestionFor;
std::unique_ptr<TArt> TownArt, BeastArt;

int32_t BattleUnit, BattleTarget, CursorQ, CursorR;
bool CursorActive;
std::string BattleMode;
std::optional<TBattleId> SeenBattle;
uint64_t ReportedBattle;

void ResetInterfaceState() {
  StopWatching();
  Running = true;
  ForgetMotion();
  FrameClock = 0;
  Screen = ReturnScreen = SCTitle;
  MessageText = "Welcome, wayfarer. The river remembers every oath.";
  Notice.clear();
  LastAITick = 0;
  FrameWanted = true;
  FramesDrawn = 0;
  FastAI = ObservePaused = FullSpeed = ObserveMenu = false;
  Beat = 0;
  LastCurrent = LastAutoMonth = 0;
  LogSeen = 0;
  AutoIndex = 0;
  CaptiveId = CaptiveFaction = SelectedProvince = 0;
  ReducedMotion = false;
  EffectsVolume = 70;
  MusicVolume = 60;
  MutedMusic = false;
  SharpPixels = Fullscreen = false;
  FellowshipMarks = true;  // colour is never the only sign of who holds a province or a standard
  FirstSteps = true;
  ResetBindings();
  Audio.MusicTrack = -1;

  ForgetAdvice();
  Outcome.clear();
  OutcomeOf = 0;
  Elsewhere.clear();
  Seated = 0;
  HandedTurn = -1;
  HandOverOpened = 0;
  ChronicleFilter = 0;

  HideTip();
  BindingCapture = CommandGroup = -1;
  SelectedActor = 0;
  RosterOffset = RosterSort = RosterFilter = HelpPage = SlotMode = 0;
  SaveList.clear();
  SavePage = OverwriteSlot = 0;

  SetupScenario = 1;
  SetupPlayers = 1;
  SetupDifficulty = 2;
  SetupPlayer = 0;
  SetupSeed = 730127;
  for (int32_t I = 0; I < 7; ++I) Leaders[I] = I + 1;

  Pending = Command(ORest, 0, 1, 10, 0);
  DialogField = 0;
  DialogError.clear();
  Quantity = "10";
  QuantityFresh = true;
  PickerField = PickerOffset = PickerOldTarget = TownPage = 0;
  std::fill(DialogButtons, DialogButtons + 4, -1);
  Question.clear();
  QuestionFor = BTNone;

  BattleUnit = BattleTarget = -1;
  CursorQ = CursorR = 4;
  CursorActive = false;
  BattleMode = "move";
  SeenBattle.reset();
  ReportedBattle = 0;
  Focus = 0;
  ButtonCount = 0;
}

// The program starts with these values; Run and the tests may start afresh.
namespace {
const bool Started = (ResetInterfaceState(), true);
}

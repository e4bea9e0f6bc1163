// The interface's module state and the values it has when the program starts.
#include "kv_ui_state.h"

// None of these definitions has an initializer. Their starting values come from
// ResetInterfaceState, which Started runs once while the program starts.
bool Running;
TScreen Screen, ReturnScreen;
std::string MessageText, Notice;
TJson WorldBook;
std::unique_ptr<TField> Field;
TJson Settings;
std::string Root, SaveDir;
uint32_t LastAITick;
bool FrameWanted;
uint64_t FramesDrawn;
bool FastAI, ObservePaused, FullSpeed, ObserveMenu;
int64_t LastCurrent, LastAutoMonth;
uint64_t LogSeen;
int32_t AutoIndex;
int32_t CaptiveId, CaptiveFaction, SelectedProvince;
bool ReducedMotion;
int32_t EffectsVolume, MusicVolume;
bool MutedMusic;
bool SharpPixels, Fullscreen, FellowshipMarks;
int32_t Bindings[BindingCount];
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
std::unique_ptr<TArt> TownArt;

int32_t BattleUnit, BattleTarget, CursorQ, CursorR;
bool CursorActive;
std::string BattleMode;
uint64_t ReportedBattle;

void ResetInterfaceState() {
  Running = true;
  Screen = ReturnScreen = SCTitle;
  MessageText = "Welcome, wayfarer. The river remembers every oath.";
  Notice.clear();
  Settings = TJson::Object();
  LastAITick = 0;
  FrameWanted = true;
  FramesDrawn = 0;
  FastAI = ObservePaused = FullSpeed = ObserveMenu = false;
  LastCurrent = LastAutoMonth = 0;
  LogSeen = 0;
  AutoIndex = 0;
  CaptiveId = CaptiveFaction = SelectedProvince = 0;
  ReducedMotion = false;
  EffectsVolume = 70;
  MusicVolume = 60;
  MutedMusic = false;
  SharpPixels = Fullscreen = FellowshipMarks = false;
  // The order follows the header's Left, Right, Up, Down, Confirm, Back. The last two are the
  // Confirm and Back keys, given as their SDL key codes.
  const int32_t Standard[BindingCount] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, 13, 27};
  std::copy(Standard, Standard + BindingCount, Bindings);
  // Only the track field is touched, so the audio devices stay as they are.
  Audio.MusicTrack = -1;

  Outcome.clear();
  OutcomeOf = 0;
  Elsewhere.clear();
  Seated = 0;
  HandedTurn = -1;
  HandOverOpened = 0;
  ChronicleFilter = 0;

  // -1 means no binding is waiting for a key and no order group is open.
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
  // Leader slots start as 1 to 7: Leaders[0] is 1 and Leaders[6] is 7.
  for (int32_t I = 0; I < 7; ++I) Leaders[I] = I + 1;

  Pending = Command(ORest, 0, 1, 10, 0);
  DialogField = 0;
  DialogError.clear();
  // With QuantityFresh set, the first digit typed replaces this "10" instead of being appended to
  // it.
  Quantity = "10";
  QuantityFresh = true;
  PickerField = PickerOffset = PickerOldTarget = TownPage = 0;
  // Every dialog field counts as hidden until a dialog frame records its button.
  std::fill(DialogButtons, DialogButtons + 4, -1);

  BattleUnit = BattleTarget = -1;
  CursorQ = CursorR = 4;
  CursorActive = false;
  BattleMode = "move";
  ReportedBattle = 0;
  Focus = 0;
  ButtonCount = 0;
}

// The program starts with these values; Run and the tests may start afresh.
namespace {
// The comma expression runs the reset during static initialization. Within one file, variables are
// initialized in the order they are defined, so this line must stay after every definition it
// writes.
const bool Started = (ResetInterfaceState(), true);
}

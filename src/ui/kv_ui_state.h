// The interface's screens, its module state and the routines of each screen
// group. Everything lives on the main loop's thread; the state is defined in
// kv_ui_state.cpp so that every screen file reads and writes the same values.
//
// Adding a screen means adding its draw routine to the table in
// kv_ui_shell.cpp, its button ids to kv_ui_buttons.h and their handling to
// Dispatch in kv_ui_input.cpp.
#pragma once

#include "kv_atlas.h"
#include "kv_saves.h"
#include "kv_ui.h"
#include "kv_ui_audio.h"
#include "kv_ui_buttons.h"
#include "kv_replay_log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum TScreen : int32_t {
  SCTitle, SCSetup, SCGame, SCRoster, SCHelp, SCSettings, SCSlots, SCDialog, SCCaptive, SCChronicle,
  SCCharacter, SCBindings, SCRiot, SCRealm, SCPickCharacter, SCPickProvince, SCBeastEvent, SCEnd, SCHandOver,
  SCBattleReport, SCReplays, SCOnline, SCOnlineForm, SCOnlineCodes,
};
constexpr int32_t ScreenCount = SCOnlineCodes + 1;

// Where a key binding acts: everywhere, or only on one screen or in one state.
enum TKeyScope : uint8_t { KAnywhere, KRoster, KBattle, KComputer, KOrders };
// Every action that has a key: its name, the key it has by default, where it acts.
struct TBinding {
  const char* Name;
  int32_t Standard;
  TKeyScope Scope;
};
constexpr int32_t BindingCount = 24;
constexpr int32_t BackBinding = 5;  // Back stays on Escape, the one key that ends any capture
constexpr int32_t AdviceBinding = 23;
extern const TBinding BindingTable[BindingCount];
using TKeys = std::array<int32_t, BindingCount>;
// Every action's default key, in the table's order.
TKeys StandardBindings();
// Every binding back to its default key.
void ResetBindings();
// The action other than Except whose key is KeyCode where both would act, or -1.
int32_t BindingClash(int32_t KeyCode, int32_t Except);
// "Left", "Return", "F5", "L": the key's name as SDL gives it.
std::string KeyName(int32_t KeyCode);

// At full speed a month-end or a battle's end holds the screen this long (ms), so
// that no more than twenty months pass in a second; a battle's end longer.
constexpr uint32_t MonthBeat = 50, BattleBeat = 100;
constexpr uint32_t HandOverGuard = 400;   // ms of input the hand-over ignores, so no key meant for the last turn acts
constexpr int32_t SavesPerPage = 10;
// A unit index only means something within its battle: in the next battle the
// same index may name a banner of the other side. The battle is known by where
// and when it was fought and who fought it (one order per province a month).
using TBattleId = std::array<int64_t, 6>;
using TCharIds = std::vector<int32_t>;   // character ids, for the pickers and the roster

// The interface's state lives in these few values, each starting as the
// program starts; ResetInterfaceState puts them all back.

// The main loop and the computer's pace (kv_ui_shell.cpp).
struct TLoop {
  bool Running = true;
  uint32_t LastAITick = 0;     // SDL ticks of the last computer-player step
  bool FrameWanted = true;     // the next pass draws whatever happens: the first frame
  uint64_t FramesDrawn = 0;    // frames drawn since the program started
  bool ObservePaused = false;
  bool FullSpeed =
      false;  // the computer plays as fast as a watcher can follow (observed campaigns; not kept in the settings)
  uint32_t Beat = 0;           // what the last full-speed tick ended on: MonthBeat, BattleBeat, or 0
  bool ObserveMenu = false;    // the observer's Escape menu is open: the computer waits
  int64_t LastCurrent = 0, LastAutoMonth = 0;
  int32_t AutoIndex = 0;
};
extern TLoop Loop;

// What the screen shows: which screen, its messages, the open order group,
// the lists' pages and scroll offsets, and the second question.
struct TScreens {
  TScreen Screen = SCTitle;
  TScreen ReturnScreen = SCTitle;  // where Help, Settings and Slots go back to
  std::string MessageText =
      "Welcome, wayfarer. The river remembers every oath.";  // the interface's own messages: saves, refusals, hints
  // A failure the person must see (a save that did not happen): drawn over any
  // screen, holding every key and click, until dismissed. Empty when none.
  std::string Notice;
  int32_t BindingCapture = -1;  // the binding waiting for a key, or -1
  int32_t CommandGroup = -1;    // the open order group 1..9, or -1
  int32_t SelectedActor = 0;
  int32_t RosterOffset = 0, RosterSort = 0, RosterFilter = 0, HelpPage = 0, SlotMode = 0;
  std::vector<TSaveEntry> SaveList;     // what the Load screen lists, read when it opens
  int32_t SavePage = 0, OverwriteSlot = 0;  // the Load screen's page; the used slot chosen once to save over
  // The second question, asked over the screen before what cannot be undone: what
  // is lost, and the button whose action waits on the answer; "" when none is asked.
  std::string Question;
  int32_t QuestionFor = BTNone;
};
extern TScreens Screens;

// The campaign as the person in the seat sees it: whose turn they last had, the
// outcome of their last deed, the hand-over, and what the campaign asks them.
struct TSeat {
  std::vector<std::string> Outcome;  // a person's last deed: its result and every line it noted
  int64_t OutcomeOf = 0;             // the fellowship whose person did it
  std::string Elsewhere;             // the newest line of anyone else's deeds, with who and where
  int64_t Seated = 0;                // the human fellowship whose person last had the screen
  int64_t HandedTurn = -1;           // the turn the hand-over was last decided for, or -1
  uint32_t HandOverOpened = 0;       // SDL ticks when the hand-over screen opened
  int32_t ChronicleFilter = 0;       // 0 every fellowship, -1 the one whose turn it is, else that fellowship
  uint64_t LogSeen = 0;              // log lines noted when the elsewhere line last followed the log
  int32_t CaptiveId = 0, CaptiveFaction = 0, SelectedProvince = 0;
  uint64_t ReportedBattle = 0;       // the story serial of the last battle reported or not to be reported
};
extern TSeat Seat;

// The order being built in the dialog, its pickers and the town's page.
struct TDialog {
  TCommand Pending = Command(ORest, 0, 1, 10, 0);
  int32_t Field = 0;
  std::string Error;
  std::string Quantity = "10";  // the amount as typed
  bool QuantityFresh = true;    // the next digit replaces Quantity
  int32_t PickerField = 0, PickerOffset = 0, PickerOldTarget = 0, TownPage = 0;
  int32_t Buttons[4] = {-1, -1, -1, -1};  // button index of each field drawn last frame, -1 when hidden
};
extern TDialog Dialog;

// The battle screen's selection, cursor and action mode.
struct TCombat {
  int32_t Unit = -1, Target = -1, CursorQ = 4, CursorR = 4;
  bool CursorActive = false;
  std::string Mode = "move";
  std::optional<TBattleId> SeenBattle;  // empty until the screen first meets a battle
};
extern TCombat Combat;

// What the settings file keeps.
struct TSettings {
  bool ReducedMotion = false;
  int32_t EffectsVolume = 70, MusicVolume = 60;
  bool MutedMusic = false;
  bool FastAI = false;
  bool SharpPixels = false, Fullscreen = false;
  bool FellowshipMarks = true;  // colour is never the only sign of who holds a province or a standard
  bool FirstSteps = true;       // the hints of a person's first campaign; off once one has ended
  TKeys Bindings = StandardBindings();  // the key each action has now, in the table's order
};
extern TSettings Settings;

// The new campaign as the setup screen drafts it.
struct TDraft {
  int32_t Scenario = 1, Players = 1, Difficulty = 2, Player = 0;
  uint32_t Seed = 730127;
  int32_t Leaders[7] = {1, 2, 3, 4, 5, 6, 7};
};
extern TDraft Draft;

// The Online screens' fields: the referee's address and a seat code as typed,
// which field takes the typing, whether the form hosts or joins, and the codes
// a campaign just hosted was given.
struct TOnlineForm {
  std::string Address = "http://127.0.0.1:7411", Code;
  int32_t Field = 0;  // 0 the address, 1 the code
  bool Hosting = false;
  std::vector<std::string> Codes;  // "Corran Vale: CODE", then the spectator's
};
extern TOnlineForm OnlineForm;

// What the program holds from start to end: the world book, the battlefield,
// its folders, the audio devices and the pictures made on first use.
extern TJson WorldBook;            // the parsed world file, read at start-up
extern std::unique_ptr<TField> Field;
extern std::string Root;           // program root, with a trailing "/"
extern std::string SaveDir;        // per-user folder, with a trailing "/"
extern TAudio Audio;
extern std::unique_ptr<TArt> TitleArt;   // the title picture, made on the first title frame
extern std::unique_ptr<TArt> TownArt;    // the town picture, made on the first town frame
extern std::unique_ptr<TArt> BeastArt;   // the beast picture, made on the first sighting

// ---- Routines ------------------------------------------------------------------

// Puts every value above back to the one the program starts with (the
// campaign, the pictures and the audio devices are left alone).
void ResetInterfaceState();

// Shell: the start-up, the loop and the shutdown; returns the exit code.
int Run(int Argc, char** Argv);
void Draw();
void GoBack();
void SaveSettings();
// Puts the window in or out of fullscreen and the picture's scaling to whole
// numbers or not, as the settings say (kv_ui_screenmode.cpp).
void ApplyScreenMode();
// Blacks the border round the picture, which no screen paints; only a window
// of another size than the picture has one.
void ClearBorder();
// A mouse press on the window, at the picture's pixel it shows.
void WindowClick(const SDL_Event& Press);
// Reads SaveDir + "settings.json" when it exists, whole or not at all: a
// damaged file changes nothing and the status line names it and the cause;
// keys that clash where both act keep their defaults, and the line says which.
void ReadSettings();
// The automatic switches to the beast, captive and riot screens.
void AutoSwitch();
// The computer players' paced step at SDL tick Now, with the month autosave;
// true when it moved the campaign on or left the campaign screen.
bool ComputerTick(uint32_t Now);
// One pass of the main loop: waits for input no longer than the computer's
// next step, lets the campaign move on, and draws a frame only when something
// on screen may have changed (input, a window event, a computer step, a screen
// switch, or the first pass). True when it drew.
bool LoopPass();
// The per-user folder: SDL's preference path, else the platform's user configuration folder.
std::string UserFolder();
// StampCampaign for the current campaign among the campaigns in SaveDir.
void Christen(int64_t Scenario);
// Where the current campaign's save Name lives: its own folder under SaveDir.
std::string CampaignSave(const std::string& Name);
// Saves the campaign as its save Name ("quick.json", "continue.json", "auto1.json", ...); a failure becomes the Notice.
void SaveAs(const std::string& Name);
// The accept or refuse tone at the settings' volume.
void PlayCue(bool Positive);

// Turns, outcomes and hand-overs.
// "July 318 · Rusk Varga fellowship · Fennick Hollow", or "July 318 · Month-end".
std::string TurnHeading(const TAttribution& A);
// The queue entry a turn is known by: a new month or a new entry is a new turn.
int64_t TurnNumber();
// The computer plays the current turn: the order menu gives way to its panel.
bool ComputerActing();
// A key of that panel: pause, speed, the records and the main menu.
bool PanelKey(int32_t KeyCode);
// Keeps in view what a person's deed noted since the log had NotedBefore lines; Result when it noted none.
// Decider is the fellowship whose person decided: the turn's, a captor's, a rioting province's owner.
void KeepOutcome(uint64_t NotedBefore, const std::string& Result, int64_t Decider);
// The newest line noted since the last look goes to the elsewhere line.
void FollowChronicle();
// Opens the hand-over when the turn has just passed to a person who should see it.
void CheckHandOver();
// Input while the hand-over shows: ignored at first, then any key or click dismisses it.
// True when the hand-over took the input.
bool HandOverInput();
// Forgets who sat last, the outcome shown and the chronicle's filter: after a campaign is begun or loaded.
void ForgetTurns();
void DrawHandOver();
void DrawComputerTurn();
void DrawOutcome();
// Where the outcome of a person's deed begins over the map, or where it would.
int32_t OutcomeTop();

// Input.
void Key(int32_t KeyCode, uint16_t Mods);
void Click(int32_t X, int32_t Y);
void Activate(int32_t ID);

// Campaign screens.
constexpr int32_t OrderId(TOrder K) { return BTFirstOrder + int32_t(K); }
constexpr bool IsOrderId(int32_t ID) { return ID >= BTFirstOrder && ID < BTFirstOrder + OrderCount; }
constexpr int32_t RefusedOrderId(TOrder K) { return BTFirstRefusedOrder + int32_t(K); }
constexpr int32_t GroupId(int32_t Group) { return BTFirstGroup + Group - 1; }
void DrawTitle();
void DrawSetup();
void DrawGame();
void DrawMap();
void DrawProvince();
void DrawOrderMenu();
std::string LeaderName(int64_t Id);

// The setup (kv_ui_setup_notes.cpp, kv_ui_setup_values.cpp).
// Line 0 of scenario N's note: its situation and who is strong; line 1: whom it suits.
std::string ScenarioNote(int64_t Scenario, int32_t Line);
// What difficulty N does to the rivals and the sworn companions.
std::string DifficultyNote(int64_t Difficulty);
// Steps the setup value of button ID By choices (+1 as a press does); false when ID is no setup value.
bool StepSetup(int32_t ID, int32_t By);

// The goal (kv_ui_goal.cpp).
// "Popularity 97 / 250: the Writ comes in January", or what fellowship F must do with the Writ it holds.
std::string WritProgress(int64_t F);
// "The north invades in January 327: 6 years 9 months", from the campaign's date.
std::string InvasionLine();
// How a campaign is won and lost, in three lines, for the guide's first page.
std::vector<std::string> HowCampaignsEnd();
std::string CharacterStory(int64_t Cid, const std::string& Profession);

// Order dialog, pickers and town (kv_ui_dialog.cpp).
void OpenDialog(TOrder Kind);
void CycleField(int32_t Delta);
bool FieldVisible(int32_t Which);
bool TargetProvince(TOrder Kind);
// Why no choice the dialog of Kind allows would pass the model's check now; "" when one would.
std::string OrderRefusal(TOrder Kind);
// Why the pending order cannot go to province P, in the model's words; "" when it can.
std::string TargetRefusal(int32_t P);
// Tab on the dialog: from a field to Confirm, then Cancel, then back to the field (Step -1 the other way).
void DialogTab(int32_t Step);
// Mode -1 the roster rows, 0 the companions who may act, 1 the targets of the pending order.
TCharIds CharacterRows(int32_t Mode);
void CharacterCard(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Cid, int32_t ID, int32_t Shortcut, bool Large);
void DrawDialog();
// Asks the second question before the action of button For, naming what is lost.
void Ask(const std::string& Loss, int32_t For);
void DrawQuestion();
void DrawPickCharacter();
void DrawPickProvince();
void DrawTown();
// The town and beast pictures, made on first use: the illustrated landscape,
// else painted (kv_ui_scenes.cpp).
TArt& TownPicture();
TArt& BeastPicture();
// The dialog's own keys (arrows, digits, Backspace); true when the key was the dialog's.
bool DialogKey(int32_t KeyCode);
// The War dialog's muster from row Y down; returns where it ends (kv_ui_war.cpp).
int32_t DrawWarPreview(int32_t Y);

// Record and event screens (kv_ui_records.cpp).
void DrawRoster();
void DrawCharacter();
void DrawChronicle();
// Every fellowship, the one whose turn it is, then each fellowship in turn.
void CycleChronicleFilter();
void DrawRealm();
void DrawCaptive();
void DrawRiot();
void DrawBeastEvent();
void DrawHelp();
void DrawSettings();
void DrawBindings();
void DrawSlots();
// Reads every save for the Load screen.
void OpenLoadList();
// "Quicksave / The Exiles / Rusk Varga / July 318 / 2026-12-13 06:15", or the damage.
std::string SaveSummary(const TSaveEntry& E);
// The title of scenario N, "Campaign" when unknown.
std::string ScenarioTitle(int64_t N);

// Battle screen.
void DrawBattle();
bool CanSelectBattleUnit(int64_t Index);
// A press on the battlefield picture.
void BattleClick(int32_t X, int32_t Y);
// The battle keys after translation; true when the key's handling ends here.
bool BattleKey(int32_t KeyCode);
// Ids 90..93, 3000..3010 and 6100.
void BattleActivate(int32_t ID);

// Battle log and report.
struct TLogLine {
  std::string Text;
  int64_t Side;  // whose action it was; -1 for a day's end and the end
};
// How many rows S takes when Wrapped lays it W wide at Size.
int32_t WrappedRows(const std::string& S, int32_t W, int32_t Size);
// Every event of the story as the log shows it, oldest first.
std::vector<TLogLine> BattleLog(const TBattleStory& Story);
// "Rusk Varga fellowship", or "Your army" for the one person whose side it is
// (a human fellowship fighting a computer one); "The garrison" for nobody's.
std::string ArmyName(int64_t Faction, int64_t Other);
// The battle just ended is to be reported: a person fought in it and has not seen it yet.
bool ReportDue();
void DrawBattleReport();
// Leaves the report for the campaign (and any captive decision).
void CloseReport();

// The advisor and the first steps (kv_ui_advice.cpp).
// Asking is offered: the campaign screen on a person's own turn in a province or on the road.
bool AdviceOffered();
// The planning style's order for the current turn, asked once a turn; Given is false when none is due.
const TAdvice& CurrentAdvice();
// "Hunt, by Corran Vale" for the advised order.
std::string AdvisedOrder(const TCommand& Cmd);
// Ids 7100..7102: ask, open the advised order's dialog filled in (never confirmed), put the advice away.
void AdviceActivate(int32_t ID);
// The advice is open over the map.
bool AdviceShown();
// The advice button beside the orders, the advice when asked, or the first steps' hint.
void DrawAdvisor();
// The campaign's first six months, while the first-steps setting is on and a person plays.
bool FirstStepsDue();
// Forgets the advice asked and its turn: a new campaign, a load, a fresh interface.
void ForgetAdvice();
// A person's campaign has ended: the first steps are behind them.
void FirstCampaignEnded();

// Words that explain themselves (kv_ui_words.cpp).
// Whose eyes the chronicle's lines are read with: the person in the seat, or nobody (0) when nobody plays.
int64_t Reader();
// Line I of the log as Reader() reads it: "your" named for other fellowships, with the figures it changed.
std::string ReaderLine(size_t I);
// The model's preview of Cmd with its choices named rather than numbered.
std::string NamedPreview(const TCommand& Cmd, const std::string& Preview);
// A line of the interface with the model's bracketed province numbers named: "Ada Wren (in Frostmere)".
std::string NamedLeads(const std::string& Line);
// "No rival borders Frostmere" when War has no province to reach from the acting one; "" otherwise.
std::string NoRivalBorders();

// Observed campaigns: the speed, the Escape menu, the end screen (kv_ui_observe.cpp).
// No person plays: every fellowship is the computer's.
bool Observed();
// "normal", "fast" or "full".
std::string SpeedName();
// Normal, fast, full and back to normal.
void CycleSpeed();
// The Escape menu's keys, or Escape opening it; true when the key was the menu's.
bool ObserveMenuKey(int32_t KeyCode);
void DrawObserveMenu();
// Ids 6900..6903: the menu's Resume, Speed, Chronicle and Main menu.
void ObserveActivate(int32_t ID);
void DrawEnd();
// The observer's controls in a battle no person fights.
void DrawObserverControls(int32_t X, int32_t Y);

// Watching a replay (kv_ui_replay.cpp): the Replays list, and the watcher that
// plays a log on the observed-campaign screens. While one is watched, G is
// the replayed campaign and the campaign it stood in for waits aside.
bool Watching();
// Lists the campaigns' logs and the shared files in SaveDir's replays folder.
void OpenReplayList();
void DrawReplays();
// Starts watching the log in File, or says on MessageText why it cannot be played.
void WatchReplay(const std::string& File);
// Back to the campaign the replay stood in for.
void StopWatching();
// The watcher's next decision, as the computer's step would be; false at the log's end.
bool WatchStep();
// Ids 7200..7306.
void ReplayActivate(int32_t ID);
// The watcher's own keys: months back and on, and what a watcher may not do; true when the key was its.
bool WatchKey(int32_t KeyCode);
// What a watcher may press: looking, pacing and seeking, never an order or a save.
bool WatcherMay(int32_t ID);
// A click on the month slider seeks there; true when the click was the slider's.
bool ReplaySliderClick(int32_t X, int32_t Y);
// Pause, speed, the month slider, export and close, across the foot of the campaign and battle screens.
void DrawReplayBar();

// Online seats (kv_ui_online.cpp): a campaign the referee keeps, played from
// a copy of it. Every decision the interface takes goes through Decide.
struct TOnlineEntry {
  std::string Server, Code, Campaign;
  int64_t Fellowship = 0;  // 0 for a spectator's code
};
// The seats kept in SaveDir's online.json, oldest first; a damaged file lists none.
std::vector<TOnlineEntry> OnlineEntries();
// Adds E (or puts it in place of the entry with its code) and writes the list whole.
void KeepOnlineEntry(const TOnlineEntry& E);
// Takes the decision: offline on G, online by sending it to the referee at
// the copy's version and taking up the campaign it answers with. A refusal
// is not taken and Said says why; a referee out of reach holds the decision
// (DecisionHeld) and it is sent again when the referee answers.
TTaken Decide(const TDecided& D);
bool DecisionHeld();
// G is an online seat's copy; the campaign waits on this seat's decision.
bool OnlineSeat();
bool OnlineYours();
// "Waiting for Corran Vale (online)"; while the referee is out of reach, that.
std::string OnlineWaiting();
// The fellowship this seat plays; 0 offline or for a spectator.
int64_t OnlineFellowship();
// The campaign's id at the referee; "" offline.
std::string OnlineCampaign();
// Fetches the seat's campaign into G and starts following it; raises TOnlineError.
void OpenOnlineSeat(const TOnlineEntry& E);
// The main loop's share: news from the referee taken up, a held decision sent again. True when the screen changed.
bool OnlineTick();
// Back to playing offline: the copy and its follower are dropped.
void LeaveOnline();

// The Online screens (kv_ui_online_screens.cpp): the list, the form that hosts or joins, the host's codes.
void OpenOnlineList();
void DrawOnline();
void DrawOnlineForm();
void DrawOnlineCodes();
// Ids 7400..7419; BTBegin on the setup while hosting.
void OnlineActivate(int32_t ID);
// Text typed or pasted into the form's field; true when the form took the key.
void OnlineTyped(const std::string& Text);
bool OnlineFormKey(int32_t KeyCode, uint16_t Mods);
// The campaign the setup drafts, hosted by the referee at OnlineForm.Address.
void HostOnline();

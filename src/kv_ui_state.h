// The interface's screens, its module state and the routines of each screen
// group. Everything lives on the main loop's thread; the state is defined in
// kv_ui_state.cpp so that every screen file reads and writes the same values.
//
// Adding a screen means adding its draw routine to the table in
// kv_ui_shell.cpp and its ids to Activate in kv_ui_input.cpp.
#pragma once

#include "kv_atlas.h"
#include "kv_ui.h"
#include "kv_ui_audio.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TScreen : int32_t {
  SCTitle, SCSetup, SCGame, SCRoster, SCHelp, SCSettings, SCSlots, SCDialog, SCCaptive, SCChronicle,
  SCCharacter, SCBindings, SCRiot, SCRealm, SCPickCharacter, SCPickProvince, SCBeastEvent, SCEnd,
};
constexpr int32_t ScreenCount = SCEnd + 1;

// ---- The shell (kv_ui_shell.cpp) ------------------------------------------

extern bool Running;
extern TScreen Screen;
extern TScreen ReturnScreen;       // where Help, Settings and Slots go back to
extern std::string MessageText;    // the one status line
// A failure the person must see (a save that did not happen): drawn over any
// screen, holding every key and click, until dismissed. Empty when none.
extern std::string Notice;
extern TJson WorldBook;            // the parsed world file, read at start-up
extern std::unique_ptr<TField> Field;
extern TJson Settings;             // the settings object as read, unknown members kept
extern std::string Root;           // program root, with a trailing "/"
extern std::string SaveDir;        // per-user folder, with a trailing "/"
extern uint32_t LastAITick;        // SDL ticks of the last computer-player step
extern bool FastAI, ObservePaused;
extern int64_t LastCurrent, LastAutoMonth;
extern uint64_t LogSeen;            // log lines noted when the status line last followed the log
extern int32_t AutoIndex;
extern int32_t CaptiveId, CaptiveFaction, SelectedProvince;
extern bool ReducedMotion;
extern int32_t EffectsVolume, MusicVolume;
extern bool MutedMusic;
constexpr int32_t BindingCount = 6;  // Left, Right, Up, Down, Confirm, Back
extern int32_t Bindings[BindingCount];
extern TAudio Audio;
extern std::unique_ptr<TArt> TitleArt;  // the title picture, made on the first title frame

// ---- Input (kv_ui_input.cpp) -----------------------------------------------

extern int32_t BindingCapture;  // the binding waiting for a key, or -1
extern int32_t CommandGroup;    // the open order group 1..9, or -1
extern int32_t SelectedActor;
extern int32_t RosterOffset, RosterSort, RosterFilter, HelpPage, SlotMode;

// ---- Campaign screens (kv_ui_campaign.cpp) ---------------------------------

extern int32_t SetupScenario, SetupPlayers, SetupDifficulty, SetupPlayer;
extern uint32_t SetupSeed;
extern int32_t Leaders[7];

// ---- Order dialog ------------------------------------------------------------

extern TCommand Pending;
extern int32_t DialogField;
extern std::string DialogError;
extern std::string Quantity;  // the amount as typed
extern bool QuantityFresh;     // the next digit replaces Quantity
extern int32_t PickerField, PickerOffset, PickerOldTarget, TownPage;
extern int32_t DialogButtons[4];         // button index of each field drawn last frame, -1 when hidden
extern std::unique_ptr<TArt> TownArt;    // the town picture, made on the first town frame
using TCharIds = std::vector<int32_t>;   // character ids, for the pickers and the roster

// ---- Battle screen (kv_ui_battle.cpp) ----------------------------------------

extern int32_t BattleUnit, BattleTarget, CursorQ, CursorR;
extern bool CursorActive;
extern std::string BattleMode;

// ---- Routines ------------------------------------------------------------------

// Puts every value above back to the one the program starts with (the
// campaign, the pictures and the audio devices are left alone).
void ResetInterfaceState();

// Shell: the start-up, the loop and the shutdown; returns the exit code.
int Run(int Argc, char** Argv);
void Draw();
void GoBack();
void SaveSettings();
// Reads SaveDir + "settings.json" when it exists; any failure keeps the values
// read so far and says so in the status line.
void ReadSettings();
// The automatic switches to the beast, captive and riot screens.
void AutoSwitch();
// The computer players' paced step at SDL tick Now, with the month autosave.
void ComputerTick(uint32_t Now);
// Saves the campaign as SaveDir + Name; a failure becomes the Notice.
void SaveAs(const std::string& Name);
// The accept or refuse tone at the settings' volume.
void PlayCue(bool Positive);

// Input.
void Key(int32_t KeyCode, uint16_t Mods);
void Click(int32_t X, int32_t Y);
void Activate(int32_t ID);

// Campaign screens.
void DrawTitle();
void DrawSetup();
void DrawGame();
void DrawMap();
void DrawProvince();
void DrawOrderMenu();
std::string LeaderName(int64_t Id);
std::string CharacterStory(int64_t CID, const std::string& Profession);

// Order dialog, pickers and town (kv_ui_dialog.cpp).
void OpenDialog(TOrder Kind);
void CycleField(int32_t Delta);
bool FieldVisible(int32_t Field);
bool TargetProvince(TOrder Kind);
// Mode -1 the roster rows, 0 the companions who may act, 1 the targets of the pending order.
TCharIds CharacterRows(int32_t Mode);
void CharacterCard(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t CID, int32_t ID, int32_t Shortcut, bool Large);
void DrawDialog();
void DrawPickCharacter();
void DrawPickProvince();
void DrawTown();
// The town picture, made on first use: the illustrated landscape, else plain night blue.
TArt& TownPicture();
// The dialog's own keys (arrows, digits, Backspace); true when the key was the dialog's.
bool DialogKey(int32_t KeyCode);

// Record and event screens (kv_ui_records.cpp).
void DrawRoster();
void DrawCharacter();
void DrawChronicle();
void DrawRealm();
void DrawCaptive();
void DrawRiot();
void DrawBeastEvent();
void DrawHelp();
void DrawSettings();
void DrawBindings();
void DrawSlots();

// Battle screen.
void DrawBattle();
bool CanSelectBattleUnit(int64_t Index);
// A press on the battlefield picture.
void BattleClick(int32_t X, int32_t Y);
// The battle keys after translation; true when the key's handling ends here.
bool BattleKey(int32_t KeyCode);
// Ids 90..93, 3000..3010 and 6100.
void BattleActivate(int32_t ID);

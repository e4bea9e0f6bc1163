// The shell and the input: settings, the automatic switches, the computer
// players' pacing with the month autosaves, the frame routine, keys, clicks
// and activation, and the program started and stopped as a whole.
#include "fixture.h"
#include "kv_files.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The settings file: the game's one-line JSON text form and a line feed.
std::string Compact(const std::string& Json) { return WriteJson(ParseJson(Json)) + "\n"; }

class UiShell : public ::testing::Test {
 protected:
  void SetUp() override { FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { G.Data.reset(); }

  // A campaign on its campaign screen: faction 1 human, 2 and 11 computer-led.
  void Campaign() {
    NewFixtureCampaign(G);
    Screens.Screen = SCGame;
  }
  void WriteSettings(const std::string& Text) { std::ofstream(SaveDir + "settings.json") << Text; }
  std::string SettingsText() { return ReadTextFile(SaveDir + "settings.json"); }
};

// ---- Settings ------------------------------------------------------------------

// The settings members of the default bindings from I on: ,"keyI":code,...
std::string KeysFrom(int32_t I) {
  std::string Members;
  for (; I < BindingCount; ++I)
    Members += ",\"key" + std::to_string(I) + "\":" + std::to_string(BindingTable[I].Standard);
  return Members;
}

TEST_F(UiShell, SettingsAreReadClampedAndKeptWhereAbsent) {
  WriteSettings(R"({"effectsVolume":250,"musicVolume":-4,"key0":120,"muted":true,"fastAI":true,"theme":"dusk"})");
  ReadSettings();
  EXPECT_EQ(Settings.EffectsVolume, 100);
  EXPECT_EQ(Settings.MusicVolume, 0);
  EXPECT_EQ(Settings.Bindings[0], 'x');
  EXPECT_EQ(Settings.Bindings[3], SDLK_DOWN);  // key3 absent
  EXPECT_TRUE(Settings.MutedMusic);
  EXPECT_TRUE(Settings.FastAI);
  EXPECT_FALSE(Settings.ReducedMotion);
  EXPECT_EQ(Screens.MessageText, "Welcome, wayfarer. The river remembers every oath.");

  // A member the game does not know is not written back.
  SaveSettings();
  EXPECT_EQ(SettingsText(),
            Compact(R"({"reducedMotion":false,"key0":120)" + KeysFrom(1) +
                    R"(,"effectsVolume":100,"musicVolume":0,"muted":true,)"
                    R"("fastAI":true,"sharpPixels":false,"fullscreen":false,"fellowshipMarks":true,)"
                    R"("firstSteps":true})"));
}

// A damaged file changes nothing, not even the members before the damage, and
// the line names the file and the cause; what is written next is the game's own.
TEST_F(UiShell, DamagedSettingsChangeNothingAndSayWhy) {
  const std::string Junk(70000, ' ');
  const struct {
    std::string Text, Cause;  // Cause: how the parenthesis after the file's name begins
  } Cases[] = {
      {"[1, 2]", "it holds no object of settings)"},
      {"{\"musicVolume\":", "Malformed JSON at line 1, column "},
      {"{\"musicVolume\":10,\"muted\":3}", "its member muted is not true or false)"},
      {"{\"key0\":120,\"key2\":\"up\"}", "its member key2 is not a number)"},
      {"{\"key0\":1099511627789}", "its member key0 is no key (1099511627789))"},
      {"{\"key5\":0}", "its member key5 is no key (0))"},
      {"{\"key1\":-13}", "its member key1 is no key (-13))"},
      {"{\"key3\":1073742336}", "its member key3 is no key (1073742336))"},  // past the last scancode
      {"{\"fastAI\":true}" + Junk, "SAVEDIR/settings.json is larger than 64 KB: it is not a Kestmarch file)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.substr(0, 40));
    FreshInterface("DamagedSettings");
    WriteSettings(C.Text);
    ReadSettings();
    std::string Cause = C.Cause;
    if (Cause.rfind("SAVEDIR/", 0) == 0) Cause.replace(0, 8, SaveDir);
    const std::string Head = "Settings could not be read from " + SaveDir + "settings.json (" + Cause;
    EXPECT_EQ(Screens.MessageText.rfind(Head, 0), 0u) << Screens.MessageText;
    EXPECT_EQ(Screens.MessageText.substr(Screens.MessageText.size() - 18), "). Using defaults.");
    EXPECT_EQ(Settings.MusicVolume, 60);
    EXPECT_FALSE(Settings.FastAI);
    for (int32_t I = 0; I < BindingCount; ++I) EXPECT_EQ(Settings.Bindings[I], BindingTable[I].Standard) << I;
    SaveSettings();
    EXPECT_EQ(SettingsText(), Compact(R"({"reducedMotion":false,"key0":1073741904)" + KeysFrom(1) +
                                      R"(,"effectsVolume":70,"musicVolume":60,"muted":false,)"
                                      R"("fastAI":false,"sharpPixels":false,"fullscreen":false,)"
                                      R"("fellowshipMarks":true,"firstSteps":true})"));
  }
}

// Keys that clash where both act are refused as the key screen refuses them:
// the chosen key gives way to a default, two chosen keys both give way.
TEST_F(UiShell, ClashingKeysInTheSettingsKeepTheirDefaults) {
  const std::string Everything = [] {
    std::string Members = "{\"muted\":true";
    for (int32_t I = 0; I < BindingCount; ++I) Members += ",\"key" + std::to_string(I) + "\":27";
    return Members + "}";
  }();
  const struct {
    std::string Text, Refused;  // Refused: the actions the line names, "" for no line
    std::vector<std::pair<int32_t, int32_t>> Keys;  // bindings as they stand after
  } Cases[] = {
      {"{\"muted\":true,\"key7\":" + std::to_string(SDLK_F9) + "}", "Quicksave", {{7, SDLK_F5}, {8, SDLK_F9}}},
      {"{\"muted\":true,\"key7\":120,\"key8\":120}", "Quicksave, Quickload", {{7, SDLK_F5}, {8, SDLK_F9}}},
      {"{\"muted\":true,\"key7\":120,\"key8\":121}", "", {{7, 'x'}, {8, 'y'}}},
      // The roster and the battle never meet.
      {"{\"muted\":true,\"key11\":110}", "", {{11, 'n'}, {13, 'n'}}},
      {Everything, "Left, Right, Up, Down, Confirm, ", {{0, SDLK_LEFT}, {4, 13}, {5, 27}, {22, 'r'}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    FreshInterface("ClashingKeys");
    WriteSettings(C.Text);
    ReadSettings();
    EXPECT_TRUE(Settings.MutedMusic);  // the rest of the file holds
    const std::string Head = "Keys in " + SaveDir + "settings.json that clash were refused; the defaults stand for ";
    if (C.Refused.empty()) EXPECT_EQ(Screens.MessageText, "Welcome, wayfarer. The river remembers every oath.");
    else EXPECT_EQ(Screens.MessageText.rfind(Head + C.Refused, 0), 0u) << Screens.MessageText;
    for (const auto& [Action, Code] : C.Keys) EXPECT_EQ(Settings.Bindings[Action], Code) << Action;
  }
}

TEST_F(UiShell, ANewSettingsFileFollowsTheTableOrder) {
  SaveSettings();
  EXPECT_EQ(SettingsText(),
            Compact(R"({"reducedMotion":false,"key0":1073741904)" + KeysFrom(1) +
                    R"(,"effectsVolume":70,"musicVolume":60,"muted":false,)"
                    R"("fastAI":false,"sharpPixels":false,"fullscreen":false,"fellowshipMarks":true,)"
                    R"("firstSteps":true})"));
}

// ---- The automatic switches ----------------------------------------------------

TEST_F(UiShell, BeastComesBeforeCaptiveAndCaptiveBeforeRiot) {
  Campaign();
  Loop.ObservePaused = true;  // the switches happen all the same
  SetAt(G, "/beastNotices", ParseJson(R"([{"province":2,"kind":1}])"));
  SetAt(G, "/characters/39/captured", TJson(true));
  SetAt(G, "/characters/39/resolved", TJson(false));
  SetAt(G, "/characters/39/captor", TJson(1));
  SetAt(G, "/provinces/0/riot", TJson(true));
  Focus = 3;

  AutoSwitch();
  EXPECT_EQ(Screens.Screen, SCBeastEvent);
  EXPECT_EQ(Focus, 0);
  AutoSwitch();  // only the campaign screen switches
  EXPECT_EQ(Screens.Screen, SCBeastEvent);
  GoBack();  // dismisses the notice
  EXPECT_EQ(G.BeastNotice(), nullptr);

  AutoSwitch();
  EXPECT_EQ(Screens.Screen, SCCaptive);
  EXPECT_EQ(Seat.CaptiveId, 40);
  EXPECT_EQ(Seat.CaptiveFaction, 1);

  SetAt(G, "/characters/39/resolved", TJson(true));
  Screens.Screen = SCGame;
  AutoSwitch();
  EXPECT_EQ(Screens.Screen, SCRiot);
  EXPECT_EQ(Seat.SelectedProvince, 1);
}

TEST_F(UiShell, ComputerCaptorsAndRiotsNeedNoScreen) {
  Campaign();
  SetAt(G, "/characters/39/captured", TJson(true));
  SetAt(G, "/characters/39/captor", TJson(2));
  SetAt(G, "/provinces/1/riot", TJson(true));
  AutoSwitch();
  EXPECT_EQ(Screens.Screen, SCGame);
}

// ---- The computer players' pacing ----------------------------------------------

TEST_F(UiShell, PausedObservationNeitherPlaysNorSaves) {
  Campaign();
  SetAt(G, "/queueIndex", TJson(1));  // the computer's turn
  Loop.ObservePaused = true;
  const std::string Before = G.StateHash();
  ComputerTick(100000);
  EXPECT_EQ(G.StateHash(), Before);
  EXPECT_FALSE(FileExists(CampaignSave("auto1.json")));
}

TEST_F(UiShell, TheComputerActsOncePerPaceAndTheMapFollowsTheTurn) {
  Campaign();
  SetAt(G, "/queueIndex", TJson(1));
  ComputerTick(181);
  EXPECT_EQ(TGame::N(G.Data.get(), "queueIndex"), 2);  // province 2 played its order
  EXPECT_EQ(Seat.SelectedProvince, 25);
  EXPECT_EQ(Loop.LastAITick, 181u);
  // The computer's deed goes to the elsewhere line with who and where; the status line keeps its own.
  EXPECT_EQ(Seat.Elsewhere, CharacterName(2) + " / " + ProvinceName(2) + ": " + ReaderLine(G.Log.size() - 1));
  EXPECT_NE(Screens.MessageText, G.Log.back());

  const std::string Before = G.StateHash();
  ComputerTick(181 + 180);  // not more than 180 ms later
  EXPECT_EQ(G.StateHash(), Before);
  Settings.FastAI = true;
  ComputerTick(181 + 16);
  EXPECT_NE(G.StateHash(), Before);
}

TEST_F(UiShell, AnErrorInTheStatusLineOutlivesTheNextTick) {
  Campaign();
  G.Note("A line of the chronicle.");
  ComputerTick(1000);  // the human's turn: nothing is noted
  Screens.MessageText = "Quicksaved.";
  ComputerTick(2000);
  EXPECT_EQ(Screens.MessageText, "Quicksaved.");
}

TEST_F(UiShell, MonthAutosavesRotateOverThreeFiles) {
  Campaign();
  uint32_t Now = 0;
  std::vector<std::string> Hashes;
  for (int Month = 1; Month <= 4; ++Month) {
    SetAt(G, "/month", TJson(Month));
    Hashes.push_back(G.StateHash());
    ComputerTick(Now += 1000);
  }
  ComputerTick(Now += 1000);  // the same month: no new autosave
  EXPECT_EQ(Loop.AutoIndex, 1);
  TGame Loaded;
  Loaded.Load(CampaignSave("auto1.json"));
  EXPECT_EQ(Loaded.StateHash(), Hashes[3]);  // the fourth overwrote the first
  Loaded.Load(CampaignSave("auto3.json"));
  EXPECT_EQ(Loaded.StateHash(), Hashes[2]);
}

// The notice names the file and the cause, outlives the status line and holds
// every key and click until it is dismissed; the game goes on.
TEST_F(UiShell, AFailedSaveStaysInViewUntilDismissed) {
  Campaign();
  const std::string Good = SaveDir;
  fs::create_directories(CampaignSave("auto1.json") + "/inner");
  ComputerTick(1000);
  EXPECT_EQ(Screens.Notice, "Unable to save " + CampaignSave("auto1.json") + ": a folder stands in its place.");
  EXPECT_EQ(Screens.Screen, SCGame);
  G.Note("a computer line");
  ComputerTick(2000);
  Draw();
  ASSERT_EQ(ButtonCount, 1);
  EXPECT_EQ(Buttons[0].ID, 7000);
  Key('l', 0);
  Key(SDLK_F5, 0);
  EXPECT_EQ(Screens.Screen, SCGame);
  EXPECT_FALSE(Screens.Notice.empty());
  Key(13, 0);
  EXPECT_TRUE(Screens.Notice.empty());

  SaveDir = "/proc/kestmarch-cannot-write/";
  Key(SDLK_F5, 0);
  EXPECT_EQ(Screens.Notice.rfind("Unable to create the save folder /proc/kestmarch-cannot-write", 0), 0u)
      << Screens.Notice;
  Draw();
  Click(Buttons[0].X + 1, Buttons[0].Y + 1);
  EXPECT_TRUE(Screens.Notice.empty());
  SaveDir = Good;
}

TEST_F(UiShell, AFinishedCampaignShowsTheEndScreen) {
  Campaign();
  SetAt(G, "/ended", TJson(true));
  SetAt(G, "/result", TJson("The northern invasion has arrived. The court is lost."));
  ComputerTick(1000);
  EXPECT_EQ(Screens.Screen, SCEnd);
  DrawFrame();
  const int32_t Want[][5] = {{130, 688, 300, 48, 3}, {450, 688, 300, 48, 1}, {770, 688, 380, 48, 46}};
  ASSERT_EQ(ButtonCount, 3);
  for (int I = 0; I < 3; ++I) {
    const TButton& B = Buttons[I];
    EXPECT_EQ(std::vector<int32_t>({B.X, B.Y, B.W, B.H, B.ID}), std::vector<int32_t>(Want[I], Want[I] + 5));
    // Inside the frame (90, 70) to (1190, 760).
    EXPECT_TRUE(B.X > 90 && B.X + B.W < 1190 && B.Y > 70 && B.Y + B.H < 760) << I;
  }
  EXPECT_EQ(Buttons[2].Caption, "Return to main menu");
  // The standings: each fellowship with its provinces, soldiers, popularity and how it ended.
  EXPECT_TRUE(Shows(890, 206, "How it ended", Gold, 16));
  int64_t Held = 0, Soldiers = 0;
  for (int64_t P = 1; P <= 49; ++P) Held += TGame::N(G.P(P), "owner") == 1;
  for (int64_t C = 1; C <= 255; ++C)
    if (G.Serving(C, 1)) Soldiers += TGame::N(G.C(C), "soldiers");
  bool Row = false;
  for (int Y = 236; Y <= 610; Y += 28)
    Row = Row || (Shows(150, Y, CharacterName(1), Cream, 16) && Shows(470, Y, std::to_string(Held), Cream, 16) &&
                  Shows(610, Y, std::to_string(Soldiers), Cream, 16));
  EXPECT_TRUE(Row);
}

// ---- Back --------------------------------------------------------------------

TEST_F(UiShell, BackLeadsToEachScreensParent) {
  const std::pair<TScreen, TScreen> Cases[] = {
      {SCSetup, SCTitle},   {SCRoster, SCGame},     {SCDialog, SCGame},       {SCChronicle, SCGame},
      {SCRealm, SCGame},    {SCHelp, SCSettings},   {SCSlots, SCSettings},    {SCCharacter, SCRoster},
      {SCBindings, SCSettings}, {SCPickCharacter, SCDialog}, {SCCaptive, SCTitle}, {SCEnd, SCTitle}};
  Screens.ReturnScreen = SCSettings;
  for (const auto& [From, To] : Cases) {
    Screens.Screen = From;
    GoBack();
    EXPECT_EQ(Screens.Screen, To) << "from " << From;
  }
  Campaign();
  Screens.Screen = SCTitle;
  GoBack();
  EXPECT_EQ(Screens.Screen, SCGame);

  Dialog.Pending.Target = 9;
  Dialog.PickerOldTarget = 4;
  Screens.Screen = SCPickProvince;
  GoBack();
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_EQ(Dialog.Pending.Target, 4);
}

// ---- Keys ------------------------------------------------------------------------

TEST_F(UiShell, RebindingConfirmKeepsReturnWorking) {
  Screens.Screen = SCBindings;
  Activate(BTFirstBinding + 4);
  Key('x', 0);
  Screens.Screen = SCSetup;
  Button(10, 10, 100, 40, 23, "Seed");  // the focused button adds one to the seed
  Focus = 0;
  const uint32_t Seed = Draft.Seed;
  EXPECT_EQ(Settings.Bindings[4], 'x');
  EXPECT_EQ(Screens.BindingCapture, -1);
  EXPECT_EQ(ParseJson(SettingsText()).Find("key4")->Int(), 120);
  Key('x', 0);
  EXPECT_EQ(Draft.Seed, Seed + 1);
  Key(13, 0);
  EXPECT_EQ(Draft.Seed, Seed + 2);
}

TEST_F(UiShell, ABoundKeyLeavesTheCaptureOpen) {
  struct TCase {
    int32_t Binding, KeyCode;
    std::string Refusal;  // empty: the key is taken
  };
  // A key is refused where both actions would act: anywhere, or on the same screen.
  const TCase Cases[] = {
      {1, SDLK_F9, "F9 is already bound to Quickload. Press another key."},
      {10, 'n', "N is already bound to Battle: next ready unit. Press another key."},
      {13, SDLK_F5, "F5 is already bound to Quicksave. Press another key."},
      {19, 's', ""},  // the roster's sort never meets the computer's panel
      {12, 'r', ""},  // nor the battle's rest the roster's filter
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(BindingTable[C.Binding].Name);
    FreshInterface("ABoundKey");
    Screens.Screen = SCBindings;
    Activate(BTFirstBinding + C.Binding);
    Key(C.KeyCode, 0);
    EXPECT_EQ(Screens.Screen, SCBindings);  // the capture took the key either way
    if (C.Refusal.empty()) {
      EXPECT_EQ(Settings.Bindings[C.Binding], C.KeyCode);
      EXPECT_EQ(Screens.BindingCapture, -1);
      continue;
    }
    EXPECT_EQ(Screens.MessageText, C.Refusal);
    EXPECT_EQ(Screens.BindingCapture, C.Binding);
    EXPECT_EQ(Settings.Bindings[C.Binding], BindingTable[C.Binding].Standard);
    Key('k', 0);
    EXPECT_EQ(Settings.Bindings[C.Binding], 'k');
    EXPECT_EQ(Screens.BindingCapture, -1);
  }
}

TEST_F(UiShell, EveryBindingActsAndResetRestoresTheDefaults) {
  // Quicksave moved to F6: F6 saves, and the settings file keeps it.
  Campaign();
  Screens.Screen = SCBindings;
  Activate(BTFirstBinding + 7);
  Key(SDLK_F6, 0);
  ASSERT_EQ(Settings.Bindings[7], SDLK_F6);
  Screens.Screen = SCGame;
  Key(SDLK_F6, 0);
  EXPECT_EQ(Screens.MessageText, "Quicksaved.");
  EXPECT_EQ(ParseJson(SettingsText()).Find("key7")->Int(), SDLK_F6);
  ResetBindings();
  ReadSettings();
  EXPECT_EQ(Settings.Bindings[7], SDLK_F6);

  // The roster's sort on "k" acts on the roster only.
  Screens.Screen = SCBindings;
  Activate(5011);
  Key('k', 0);
  Screens.Screen = SCRoster;
  Key('k', 0);
  EXPECT_EQ(Screens.RosterSort, 1);

  Activate(BTResetKeys);  // Reset keys
  for (int32_t I = 0; I < BindingCount; ++I) EXPECT_EQ(Settings.Bindings[I], BindingTable[I].Standard) << I;
  EXPECT_EQ(ParseJson(SettingsText()).Find("key7")->Int(), SDLK_F5);
  EXPECT_EQ(ParseJson(SettingsText()).Find("key11")->Int(), 's');
}

TEST_F(UiShell, ACaptureEndsWithItsScreenAndTheKeyKeepsItsOldAction) {
  // Chronicle awaits a key; each way of leaving it ends the capture.
  const struct {
    const char* How;
    std::function<void()> Leave;
    std::string Message;
  } Ways[] = {
      {"Back, Back", [] { Activate(BTBack); Activate(BTBack); }, ""},
      {"Escape, then Back twice", [] { Key(27, 0); Key(27, 0); Key(27, 0); },
       "No key changed: Chronicle keeps L."},
      {"a click beside the buttons", [] { Click(4, 4); Screens.Screen = SCGame; }, ""},
      {"straight to the campaign", [] { Screens.Screen = SCGame; }, ""},
  };
  for (const auto& W : Ways) {
    SCOPED_TRACE(W.How);
    FreshInterface("ACaptureEnds");
    Campaign();
    Screens.Screen = SCSettings;
    Screens.ReturnScreen = SCGame;
    Activate(BTKeyBindings);
    DrawFrame();
    ClickButton(BTFirstBinding + 10);  // Chronicle
    ASSERT_EQ(Screens.BindingCapture, 10);
    DrawFrame();
    EXPECT_TRUE(Shows(92, 644, "Press a key for Chronicle. Escape or a click elsewhere cancels.", Gold, 16));
    W.Leave();
    if (!W.Message.empty()) {
      EXPECT_EQ(Screens.MessageText, W.Message);
    }
    ASSERT_EQ(Screens.Screen, SCGame);
    DrawFrame();
    Key('1', 0);  // the first order group, as before
    EXPECT_EQ(Screens.CommandGroup, 1);
    EXPECT_EQ(Screens.Screen, SCGame);
    EXPECT_EQ(Settings.Bindings[10], 'l');
    EXPECT_EQ(Screens.BindingCapture, -1);
  }
}

TEST_F(UiShell, EscapeStaysOnBackAndIsNeverCaptured) {
  Screens.Screen = SCBindings;
  DrawFrame();
  EXPECT_EQ(FindButton(BTFirstBinding + BackBinding)->Caption, "Back: Escape (fixed)");
  Activate(BTFirstBinding + BackBinding);
  EXPECT_EQ(Screens.BindingCapture, -1);
  // Another action may not take it either: Escape cancels instead.
  Activate(BTFirstBinding + 2);
  Key(27, 0);
  EXPECT_EQ(Settings.Bindings[2], SDLK_UP);
  EXPECT_EQ(Screens.BindingCapture, -1);
  EXPECT_EQ(Screens.Screen, SCBindings);
  // Nor does a settings file move it.
  WriteSettings(R"({"key5":120})");
  ReadSettings();
  EXPECT_EQ(Settings.Bindings[BackBinding], 27);
}

TEST_F(UiShell, TheDefaultBindingsNeverClash) {
  for (int32_t I = 0; I < BindingCount; ++I)
    EXPECT_EQ(BindingClash(Settings.Bindings[I], I), -1) << BindingTable[I].Name;
}

TEST_F(UiShell, AnUnwritableSettingsFileOnlySpeaks) {
  SaveDir = "/proc/kestmarch-cannot-write/";
  Screens.Screen = SCBindings;
  Activate(5002);
  Key('k', 0);
  EXPECT_EQ(Settings.Bindings[2], 'k');
  EXPECT_NE(Screens.MessageText.find("settings"), std::string::npos) << Screens.MessageText;
  Activate(BTMute);
  EXPECT_TRUE(Settings.MutedMusic);
  EXPECT_NE(Screens.MessageText.find("settings"), std::string::npos) << Screens.MessageText;
}

TEST_F(UiShell, TabWalksTheFocusBothWaysAndStaysAtZeroWithoutButtons) {
  Key(9, 0);
  EXPECT_EQ(Focus, 0);
  for (int I = 0; I < 3; ++I) Button(10, 10 + 50 * I, 100, 40, 23, "B");
  Combat.CursorActive = true;
  Key(9, 0);
  EXPECT_EQ(Focus, 1);
  EXPECT_FALSE(Combat.CursorActive);
  Key(9, KMOD_LSHIFT);
  Key(9, KMOD_RSHIFT);
  EXPECT_EQ(Focus, 2);
  Key(SDLK_DOWN, 0);
  EXPECT_EQ(Focus, 0);
  Key(SDLK_UP, 0);
  EXPECT_EQ(Focus, 2);
}

TEST_F(UiShell, DigitsActivateTheLastButtonCarryingThem) {
  MenuItem(10, 10, 200, 40, 20, '1', "Scenario", true);
  MenuItem(10, 60, 200, 40, 22, '1', "Difficulty", true);
  Key('1', 0);
  EXPECT_EQ(Draft.Difficulty, 3);
  EXPECT_EQ(Draft.Scenario, 1);
  Screens.Screen = SCDialog;  // digits type the quantity there
  Key('1', 0);
  EXPECT_EQ(Draft.Difficulty, 3);
}

TEST_F(UiShell, EscapeClosesTheGroupFirstAndNeverLeavesADecision) {
  Campaign();
  Screens.CommandGroup = 4;
  Key(27, 0);
  EXPECT_EQ(Screens.CommandGroup, -1);
  EXPECT_EQ(Screens.Screen, SCGame);
  for (TScreen S : {SCCaptive, SCRiot}) {
    Screens.Screen = S;
    Key(27, 0);
    EXPECT_EQ(Screens.Screen, S);
  }
  Screens.Screen = SCGame;
  Key('l', 0);
  EXPECT_EQ(Screens.Screen, SCChronicle);
}

TEST_F(UiShell, QuicksaveAndQuickload) {
  Key(SDLK_F9, 0);  // no campaign: nothing to go back to
  EXPECT_EQ(Screens.Screen, SCTitle);

  Campaign();
  Key(SDLK_F9, 0);
  EXPECT_EQ(Screens.MessageText, "No quicksave of this campaign yet: F5 makes one.");
  Key(SDLK_F5, 0);
  EXPECT_EQ(Screens.MessageText, "Quicksaved.");
  const std::string Saved = G.StateHash();  // the campaign has its identity since its first save
  SetAt(G, "/provinces/0/gold", TJson(1));
  Screens.Screen = SCTitle;
  Key(SDLK_F9, 0);
  EXPECT_EQ(Screens.MessageText, "Quickloaded.");
  EXPECT_EQ(G.StateHash(), Saved);
  EXPECT_EQ(Screens.Screen, SCGame);
  EXPECT_EQ(Seat.SelectedProvince, 1);

  // Orders save the campaign too, but never over the quicksave.
  SaveAs("continue.json");
  TGame Quick;
  Quick.Load(CampaignSave("quick.json"));
  EXPECT_EQ(Quick.StateHash(), Saved);
  std::ofstream(CampaignSave("quick.json")) << "{";
  Key(SDLK_F9, 0);
  EXPECT_NE(Screens.MessageText, "Quickloaded.");
  EXPECT_EQ(G.StateHash(), Saved);
}

// ---- Activation ----------------------------------------------------------------

TEST_F(UiShell, SetupChoicesCycle) {
  std::vector<int32_t> Players;
  for (int I = 0; I < 9; ++I) {
    Activate(BTPlayers);
    Players.push_back(Draft.Players);
  }
  EXPECT_EQ(Players, std::vector<int32_t>({2, 3, 4, 5, 6, 7, 0, 1, 2}));
  Activate(BTScenario);
  Activate(BTScenario);
  Activate(BTScenario);
  Activate(BTScenario);
  EXPECT_EQ(Draft.Scenario, 1);
  Activate(BTDifficulty);
  EXPECT_EQ(Draft.Difficulty, 3);

  // Slot 0 holds 1; 2..7 are taken by the other slots, shown or not.
  Activate(30);
  EXPECT_EQ(Draft.Leaders[0], 8);
  EXPECT_EQ(Draft.Player, 0);
  Activate(36);
  EXPECT_EQ(Draft.Leaders[6], 9);
  Activate(30);
  Activate(30);
  EXPECT_EQ(Draft.Leaders[0], 1);
}

TEST_F(UiShell, LeftAndRightStepTheFocusedSetupValue) {
  struct TCase {
    int32_t ID, KeyCode;
    int32_t* Value;
    int32_t Before, After;
  };
  // Leaders 2..7 are held by the other slots, so slot 0 steps from 1 to 10 or 8.
  const std::vector<TCase> Cases = {
      {BTScenario, SDLK_LEFT, &Draft.Scenario, 1, 4},    {BTScenario, SDLK_RIGHT, &Draft.Scenario, 4, 1},
      {BTPlayers, SDLK_LEFT, &Draft.Players, 0, 7},      {BTPlayers, SDLK_RIGHT, &Draft.Players, 1, 2},
      {BTDifficulty, SDLK_LEFT, &Draft.Difficulty, 1, 5}, {BTDifficulty, SDLK_RIGHT, &Draft.Difficulty, 2, 3},
      {BTFirstLeader, SDLK_LEFT, &Draft.Leaders[0], 1, 10},   {BTFirstLeader, SDLK_RIGHT, &Draft.Leaders[0], 1, 8},
      {BTBegin, SDLK_LEFT, &Draft.Scenario, 2, 2},       // not a value: nothing steps, no campaign begins
  };
  Screens.Screen = SCSetup;
  for (const TCase& C : Cases) {
    SCOPED_TRACE("button " + std::to_string(C.ID) + (C.KeyCode == SDLK_LEFT ? " Left" : " Right"));
    *C.Value = C.Before;
    DrawFrame();
    Focus = int32_t(FindButton(C.ID) - Buttons);
    Key(C.KeyCode, 0);
    EXPECT_EQ(*C.Value, C.After);
    EXPECT_EQ(Screens.Screen, SCSetup);
    EXPECT_EQ(Buttons[Focus].ID, C.ID);  // the focus stays on the value it steps
  }
  DrawFrame();
  Focus = int32_t(FindButton(BTSeed) - Buttons);
  Draft.Seed = 0;
  Key(SDLK_LEFT, 0);
  EXPECT_EQ(Draft.Seed, 4294967295u);
  Key(SDLK_RIGHT, 0);
  Key(SDLK_RIGHT, 0);
  EXPECT_EQ(Draft.Seed, 1u);
}

TEST_F(UiShell, VolumesCycleInTensThroughZero) {
  std::vector<int32_t> Music;
  for (int I = 0; I < 6; ++I) {
    Activate(BTMusic);
    Music.push_back(Settings.MusicVolume);
  }
  EXPECT_EQ(Music, std::vector<int32_t>({70, 80, 90, 100, 0, 10}));
  EXPECT_EQ(Audio.MusicTrack, -1);
  Activate(BTEffects);
  EXPECT_EQ(Settings.EffectsVolume, 80);
  EXPECT_EQ(ParseJson(SettingsText()).Find("effectsVolume")->Int(), 80);
}

TEST_F(UiShell, ContinueWithoutACampaignOrAQuicksave) {
  Activate(BTContinue);
  EXPECT_EQ(Screens.MessageText, "No save yet. Start a new campaign or choose Load.");
  EXPECT_EQ(Screens.Screen, SCTitle);
}

TEST_F(UiShell, BeginStartsTheCampaignAndQuicksavesIt) {
  Draft.Scenario = 2;
  Draft.Players = 2;
  Activate(BTBegin);
  ASSERT_NE(G.Data, nullptr) << Screens.MessageText;
  EXPECT_EQ(Screens.Screen, SCGame);
  EXPECT_EQ(Screens.MessageText, "Your chronicle begins. See View > How to play; A asks for Advice.");
  EXPECT_EQ(Seat.SelectedProvince, G.Province());
  EXPECT_TRUE(G.Human(1));
  EXPECT_TRUE(G.Human(2));
  TGame Begun;
  Begun.Load(CampaignSave("continue.json"));
  EXPECT_EQ(Begun.StateHash(), G.StateHash());
  EXPECT_EQ(TGame::N(G.Data.get(), "scenario"), Draft.Scenario);
  EXPECT_FALSE(FileExists(CampaignSave("quick.json")));  // only F5 writes the quicksave
}

TEST_F(UiShell, ModelErrorsBecomeTheStatusLine) {
  Root = "/nonexistent/";
  Activate(BTBegin);
  EXPECT_EQ(G.Data, nullptr);
  EXPECT_NE(Screens.MessageText.find("world.json"), std::string::npos) << Screens.MessageText;
}

TEST_F(UiShell, ACommittedOrderRunsAndARefusedOneChangesNothing) {
  Campaign();
  Screens.Screen = SCDialog;
  Dialog.Pending = Command(OTravel, 1, 25, 0, 0);  // settled fellowships do not travel
  const std::string Before = G.StateHash();
  Activate(BTConfirmOrder);
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_FALSE(Dialog.Error.empty());
  EXPECT_EQ(G.StateHash(), Before);

  Dialog.Pending = Command(ORest, 1, 1, 0, 0);
  Activate(BTConfirmOrder);
  EXPECT_EQ(Screens.Screen, SCGame);
  EXPECT_EQ(Dialog.Error, "");
  EXPECT_EQ(TGame::N(G.Data.get(), "queueIndex"), 1);  // the turn passed on
  EXPECT_EQ(Seat.SelectedProvince, 2);
  EXPECT_TRUE(FileExists(CampaignSave("continue.json")));
  EXPECT_FALSE(FileExists(CampaignSave("battle-auto.json")));
}

TEST_F(UiShell, ACommitPlaysItsCueAndAWarIsSavedAsItBegins) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  OpenAudio(Audio);
  // The dummy driver opens one device: let it carry the cues.
  if (!Audio.EffectsDevice) std::swap(Audio.MusicDevice, Audio.EffectsDevice);
  ASSERT_NE(Audio.EffectsDevice, 0u) << SDL_GetError();
  SDL_PauseAudioDevice(Audio.EffectsDevice, 1);  // keep what is queued
  Campaign();
  Screens.Screen = SCDialog;
  Dialog.Pending = Command(OTravel, 1, 2, 0, 0);  // refused: the refusal tone
  Activate(BTConfirmOrder);
  EXPECT_EQ(SDL_GetQueuedAudioSize(Audio.EffectsDevice), 6614u);

  Dialog.Pending = Command(OWar, 1, 2, 0, 0);
  ASSERT_EQ(G.Check(Dialog.Pending), "");
  Activate(BTConfirmOrder);
  EXPECT_EQ(SDL_GetQueuedAudioSize(Audio.EffectsDevice), 2 * 6614u);
  ASSERT_TRUE(G.InBattle()) << Screens.MessageText;
  TGame Saved;
  Saved.Load(CampaignSave("battle-auto.json"));
  EXPECT_EQ(Saved.StateHash(), G.StateHash());
  CloseAudio(Audio);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(UiShell, OrderGroupsOpenAndClose) {
  Campaign();
  Activate(7003);
  EXPECT_EQ(Screens.CommandGroup, 3);
  EXPECT_EQ(Focus, 10);
  Activate(BTPause);  // any other id closes the group
  EXPECT_EQ(Screens.CommandGroup, -1);
  EXPECT_TRUE(Loop.ObservePaused);
  Activate(7005);
  Activate(0);
  EXPECT_EQ(Screens.CommandGroup, 5);
  Activate(BTTreaties);
  EXPECT_EQ(Screens.CommandGroup, -1);
  EXPECT_EQ(Screens.Screen, SCRealm);
}

// ---- Clicks ----------------------------------------------------------------------

TEST_F(UiShell, ClicksOnTheMapSelectAProvinceAndButtonsWin) {
  Campaign();
  int32_t X = 0, Y = 0;
  MapPosition(7, X, Y);
  Click(X, Y);
  EXPECT_EQ(Seat.SelectedProvince, 7);
  EXPECT_EQ(Screens.MessageText, "Province 7 / Province 7.");

  Click(568, 16);  // the corner of the map is sea
  EXPECT_EQ(Seat.SelectedProvince, 7);

  MapPosition(9, X, Y);
  Button(X - 20, Y - 20, 40, 40, 47, "Pause");
  Click(X, Y);
  EXPECT_TRUE(Loop.ObservePaused);
  EXPECT_EQ(Seat.SelectedProvince, 7);
}

// ---- The program as a whole ----------------------------------------------------

int RunGame(const std::string& Program, const std::vector<std::string>& Args, const std::string& Home,
            std::string& Errors, bool StopAtAutosave) {
  const std::string ErrorFile = Home + "/stderr.txt";
  const pid_t Child = fork();
  if (Child == 0) {
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_DATA_HOME", (Home + "/data").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!freopen(ErrorFile.c_str(), "w", stderr)) _exit(99);
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    execv(Program.c_str(), Argv.data());
    _exit(98);
  }
  int Status = 0;
  if (StopAtAutosave) {
    // The first computer tick writes the first month autosave; then quit as a window close would.
    for (int I = 0; I < 600 && waitpid(Child, &Status, WNOHANG) == 0; ++I) {
      bool Saved = false;
      if (fs::exists(Home + "/data"))
        for (const auto& E : fs::recursive_directory_iterator(Home + "/data"))
          Saved = Saved || E.path().filename() == "auto1.json";
      if (Saved) {
        kill(Child, SIGTERM);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  waitpid(Child, &Status, 0);
  Errors = ReadTextFile(ErrorFile);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(UiProgram, LoadingAMissingFileEndsWithTheMessage) {
  const std::string Home = FreshFolder("ProgramMissing");
  std::string Errors;
  EXPECT_EQ(RunGame(KV_GAME, {"--load", Home + "/none.json"}, Home, Errors, false), 1);
  EXPECT_EQ(Errors.rfind("Kestmarch: ", 0), 0u) << Errors;
  EXPECT_NE(Errors.find("none.json"), std::string::npos) << Errors;
  // A start-up that failed leaves no settings behind.
  for (const auto& E : fs::recursive_directory_iterator(Home)) EXPECT_NE(E.path().filename(), "settings.json");
}

TEST(UiProgram, StartsFromABuildFolderLoadsPlaysAndQuitsCleanly) {
  // The program one folder below the root that holds the assets, as in a build folder.
  const std::string Home = FreshFolder("ProgramRuns");
  fs::create_directories(Home + "/root/build");
  fs::create_directory_symlink(fs::canonical(KV_ASSETS), Home + "/root/assets");
  fs::copy_file(KV_GAME, Home + "/root/build/kestmarch");
  fs::permissions(Home + "/root/build/kestmarch", fs::perms::owner_exec, fs::perm_options::add);
  TGame Campaign;
  NewFixtureCampaign(Campaign);
  Campaign.Save(Home + "/start.json");

  std::string Errors;
  EXPECT_EQ(RunGame(Home + "/root/build/kestmarch", {"--load", Home + "/start.json"}, Home, Errors, true), 0)
      << Errors;
  // The person's turn waits, so the first month autosave holds the loaded campaign unchanged.
  for (const auto& E : fs::recursive_directory_iterator(Home + "/data"))
    if (E.path().filename() == "auto1.json") {
      TGame Saved;
      Saved.Load(E.path().string());
      // Its first save gave the campaign an identity; nothing else changed.
      EXPECT_FALSE(TGame::S(Saved.Data.get(), "campaign").empty());
      TGame::Remove(Saved.Data.get(), "campaign");
      EXPECT_EQ(Saved.StateHash(), Campaign.StateHash());
    }
  bool SettingsKept = false;
  for (const auto& E : fs::recursive_directory_iterator(Home + "/data"))
    SettingsKept = SettingsKept || E.path().filename() == "settings.json";
  EXPECT_TRUE(SettingsKept);
}

// A home where the settings cannot be written: said on standard error, and the quit stays a normal one.
TEST(UiProgram, ASettingsFileThatCannotBeWrittenLeavesANormalQuit) {
  const std::string Home = FreshFolder("ProgramSettingsUnwritable");
  fs::create_directories(Home + "/data/Kestmarch/Kestmarch/settings.json/inner");
  TGame Campaign;
  NewFixtureCampaign(Campaign);
  Campaign.Save(Home + "/start.json");
  std::string Errors;
  EXPECT_EQ(RunGame(KV_GAME, {"--load", Home + "/start.json"}, Home, Errors, true), 0) << Errors;
  EXPECT_NE(Errors.find("Kestmarch: Unable to write the settings file "), std::string::npos) << Errors;
}

TEST(UiProgram, RenderScreenDrawsAFrameWithoutAWindow) {
  const std::string Folder = FreshFolder("RenderScreen");
  TGame Campaign;
  NewFixtureCampaign(Campaign);
  Campaign.Save(Folder + "/s.json");
  const std::string Cli = std::string(KV_CLI) + " render screen " + Folder + "/s.json ";
  for (const std::string Screen : {"SCGame", "1", "SCDialog --order OReward", "SCPickCharacter --order 12",
                                   "SCPickCharacter --order OTreaty --picker target", "SCGame --page 2",
                                   "SCCharacter --character 5", "SCRiot --province 3"}) {
    SCOPED_TRACE(Screen);
    ASSERT_EQ(std::system((Cli + Screen + " -o " + Folder + "/f.png").c_str()), 0);
    const std::unique_ptr<TArt> Frame = LoadArtPNG(Folder + "/f.png");
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->W, Width);
    EXPECT_EQ(Frame->H, Height);
  }
  ASSERT_EQ(
      std::system((std::string(KV_CLI) + " render portrait " + Folder + "/s.json 3 -o " + Folder + "/p.png").c_str()),
      0);
  const std::unique_ptr<TArt> Picture = LoadArtPNG(Folder + "/p.png");
  ASSERT_NE(Picture, nullptr);
  EXPECT_EQ(std::make_pair(Picture->W, Picture->H), std::make_pair(184, 256));
  // Unknown screens and pickers and a missing SAVE are usage errors.
  EXPECT_EQ(WEXITSTATUS(std::system((Cli + "SCNowhere -o " + Folder + "/g.png 2>/dev/null").c_str())), 2);
  EXPECT_EQ(
      WEXITSTATUS(std::system((Cli + "SCPickCharacter --picker nobody -o " + Folder + "/g.png 2>/dev/null").c_str())),
      2);
  EXPECT_EQ(WEXITSTATUS(std::system((std::string(KV_CLI) + " render screen -o x.png 2>/dev/null").c_str())), 2);
}

}  // namespace

// ---- Frames ------------------------------------------------------------------------

TEST_F(UiShell, AFrameIsDrawnOnlyWhenSomethingOnScreenMayHaveChanged) {
  Campaign();  // the person's turn: the computer has nothing to do
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  auto Push = [](uint32_t Type, int32_t Sym) {
    SDL_Event E{};
    E.type = Type;
    E.key.keysym.sym = Sym;
    if (Type == SDL_WINDOWEVENT) E.window.event = SDL_WINDOWEVENT_RESIZED;
    SDL_PushEvent(&E);
  };
  struct TStep {
    const char* What;
    std::function<void()> Happen;
    bool Drawn;
  };
  const std::vector<TStep> Steps = {
      {"the first pass", [] {}, true},
      {"nothing", [] {}, false},
      {"a key pressed", [&] { Push(SDL_KEYDOWN, SDLK_DOWN); }, true},
      {"a key let go", [&] { Push(SDL_KEYUP, SDLK_DOWN); }, false},
      {"the window resized", [&] { Push(SDL_WINDOWEVENT, 0); }, true},
      {"the computer's step",
       [] {
         SetAt(G, "/queueIndex", TJson(1));
         Loop.LastAITick = SDL_GetTicks() - 1000;
       },
       true},
      {"the computer paused", [] { Loop.ObservePaused = true; Loop.LastAITick = SDL_GetTicks() - 1000; }, false},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    S.Happen();
    const uint64_t Before = Loop.FramesDrawn;
    EXPECT_EQ(LoopPass(), S.Drawn);
    EXPECT_EQ(Loop.FramesDrawn, Before + (S.Drawn ? 1 : 0));
  }
  EXPECT_EQ(TGame::N(G.Data.get(), "queueIndex"), 2);  // the step was the computer's order
}

// ---- Saves by campaign ---------------------------------------------------------------

TEST_F(UiShell, EachCampaignKeepsItsOwnSavesAndF9GoesBackToF5) {
  // The first campaign: F5, then an order, then F9 goes back to before the order.
  Activate(BTBegin);
  ASSERT_NE(G.Data, nullptr) << Screens.MessageText;
  const std::string First = TGame::S(G.Data.get(), "campaign");
  ASSERT_FALSE(First.empty());
  Key(SDLK_F5, 0);
  const std::string BeforeOrder = G.StateHash();
  G.Execute(Command(ORest, int32_t(G.Faction()), 0, 0, 0));
  SaveAs("continue.json");
  ASSERT_NE(G.StateHash(), BeforeOrder);
  // F9 is the person's, on their next turn.
  for (int Steps = 0; Steps < 1000 && !G.AwaitsPlayer(); ++Steps) G.AdvanceAI(1);
  ASSERT_TRUE(G.AwaitsPlayer());
  Key(SDLK_F9, 0);
  EXPECT_EQ(Screens.MessageText, "Quickloaded.");
  EXPECT_EQ(G.StateHash(), BeforeOrder);
  TGame FirstSaved;
  FirstSaved.Load(CampaignSave("continue.json"));

  // A second campaign, an observed one, begun and saved beside it.
  Draft.Players = 0;
  ++Draft.Seed;
  Activate(BTBegin);
  const std::string Second = TGame::S(G.Data.get(), "campaign");
  ASSERT_NE(Second, First);
  Key(SDLK_F5, 0);
  TGame Kept;
  Kept.Load(CampaignFolder(SaveDir, First) + "continue.json");
  EXPECT_EQ(Kept.StateHash(), FirstSaved.StateHash());
  Kept.Load(CampaignFolder(SaveDir, First) + "quick.json");
  EXPECT_EQ(Kept.StateHash(), BeforeOrder);

  // Both are listed, the newest first; Continue opens the newest.
  std::vector<std::string> Campaigns;
  for (const TSaveEntry& E : ListSaves(SaveDir)) Campaigns.push_back(E.Campaign);
  EXPECT_EQ(std::count(Campaigns.begin(), Campaigns.end(), First), 2);
  EXPECT_EQ(std::count(Campaigns.begin(), Campaigns.end(), Second), 2);
  G.Data.reset();
  Activate(BTContinue);
  ASSERT_NE(G.Data, nullptr);
  EXPECT_EQ(TGame::S(G.Data.get(), "campaign"), ListSaves(SaveDir).front().Campaign);
}

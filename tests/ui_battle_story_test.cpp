// What the screens tell of a war: the War dialog's muster and its warning, the
// battle log's lines, the report after a battle, and an observed battle that
// can be paused and left by keys alone.
#include "fixture.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr uint32_t Warning = 0xF08C78;

std::string Figure(int64_t V) { return std::to_string(V); }
int64_t Soldiers(int Cid) { return TGame::N(G.C(Cid), "soldiers"); }

// Defender 1 (unit 0, faction 1, human) at (10, 5) faces attacker 2 (unit 1,
// faction 2, computer) at (9, 5) on an open field; the defenders act.
class WarStory : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name());
    NewFixtureCampaign(G);
    ForgetTurns();
    Screens.Screen = SCGame;
  }
  void Field() { Skirmish(G); }
  void TearDown() override { G.Data.reset(); }
};

TEST_F(WarStory, TheWarDialogSaysWhoMarchesAndWhoStays) {
  TGame::Put(G.C(1), "body", 70);
  OpenDialog(OWar);
  Dialog.Pending.Target = 1;
  Screens.Screen = SCDialog;
  DrawFrame();
  // No neighbour chosen yet: the army's own people are not listed as its foes.
  EXPECT_TRUE(ShowsWrapped(420, 448, 776, "Defending: choose a province beside Province 1.", Cream, 14, 2));
  Dialog.Pending.Target = 2;
  DrawFrame();
  EXPECT_TRUE(ShowsWrapped(420, 448, 776, "Defending Province 2: 1 companion, " + Figure(Soldiers(2)) +
                                              " soldiers: Character 2 " + Figure(Soldiers(2)),
                           Cream, 14, 2));
  // The leader alone in province 1 marches, and nobody is left there.
  EXPECT_TRUE(Shows(420, 424, "Character 1: " + Figure(Soldiers(1)) + " soldiers, Body 70->60", Cream, 14));
  const std::string Alone =
      "Nobody stays behind in Province 1: if the army wins, Province 1 is left empty and lost at month-end.";
  EXPECT_TRUE(ShowsWrapped(420, 470, 776, Alone, Warning, 16, 2));

  Place(G, 50, 1, 1, "follower");
  TGame::Put(G.C(50), "body", 5);
  DrawFrame();
  EXPECT_FALSE(ShowsWrapped(420, 470, 776, Alone, Warning, 16, 2));
  EXPECT_TRUE(ShowsWrapped(420, 470, 776, "Staying in Province 1: Character 50 (Body 5)", Cream, 14, 1));
}

TEST_F(WarStory, TheLogGivesEachActionItsFigures) {
  Field();
  ASSERT_EQ(G.BattleAction(0, 1, 0, 0, "melee"), "");
  const int64_t Struck = Soldiers(2), Answered = Soldiers(1);
  // At the day's end, which the volley brings, unit 0 stands in a fire and unit 1 in the river.
  TGame::Push(TGame::List(G.Battle(), "fires"), 5 * FieldCols + 10);
  Ground(G, 9, 5, GRiver);
  const int64_t Before = Soldiers(1);
  ASSERT_EQ(G.BattleAction(1, 0, 0, 0, "archery"), "");
  const int64_t Shot = Soldiers(1) + 10;
  ASSERT_EQ(TGame::N(G.Battle(), "day"), 2);
  const char* const Sky[] = {"Clear", "Cloudy", "Rain", "Snow"};

  const std::vector<TLogLine> Log = BattleLog(G.Story);
  ASSERT_EQ(Log.size(), 3u);
  EXPECT_EQ(Log[0].Text, "Character 1 strikes Character 2 for " + Figure(30 - Struck) + ". Character 2 30->" +
                             Figure(Struck) + " soldiers. In return: Character 1 30->" + Figure(Answered) +
                             " soldiers.");
  EXPECT_EQ(Log[0].Side, 0);
  EXPECT_EQ(Log[1].Text,
            "Character 2 looses a volley: Character 1 " + Figure(Before) + "->" + Figure(Shot) + " soldiers.");
  EXPECT_EQ(Log[1].Side, 1);
  EXPECT_EQ(Log[2].Text, "Day 1 ends: fire burns Character 1 " + Figure(Shot) + "->" + Figure(Shot - 10) +
                             " soldiers, Body 58->53; Character 2 drifts to row 8; food: defenders 50->49, attackers "
                             "50->49. Battle day 2. " +
                             Sky[TGame::N(G.Battle(), "weather")] + ".");
  EXPECT_EQ(Log[2].Side, -1);

  // The battle screen shows the newest lines under the message.
  ButtonCount = 0;
  DrawBattle();
  bool Volley = false;
  // In the attackers' own colour, the one their standards wear.
  const uint32_t Attackers = BannerColor(int32_t(G.Story.Attacker));
  for (int Row = 0; Row < 5; ++Row) Volley = Volley || Shows(408, 606 + 21 * Row, Log[1].Text, Attackers, 14);
  EXPECT_TRUE(Volley);

  // How to fight opens the guide at its page on war.
  Activate(BTHelp);
  EXPECT_EQ(Screens.Screen, SCHelp);
  EXPECT_EQ(Screens.HelpPage, 4);
}

TEST_F(WarStory, TheReportComesBeforeTheCaptives) {
  struct TRow {
    const char* Why;
    std::function<void()> Fight;
    std::string Verdict;
    const char *Reason, *Captives;
  };
  const TRow Rows[] = {
      {"a hold that takes the attacking leader",
       [] {
         TGame::Put(G.C(2), "soldiers", 0);
         TGame::Put(G.C(2), "body", 11);
         G.BattleAction(0, 1, 0, 0, "melee");
       },
       "Your army holds Province 1.", "The attackers' army has left the field. The battle lasted 1 day.",
       "Captives: Character 2 (held by Character 1)"},
      {"a castle held by the attackers",
       [] {
         Ground(G, 9, 5, GCastle);
         G.BattleDay();
         G.BattleDay();
       },
       CharacterName(2) + " fellowship takes Province 1.",
       "The attackers held every castle for two day ends. The battle "
       "lasted 2 days.",
       "Captives: none"},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Why);
    SetUp();
    Field();
    Row.Fight();
    ASSERT_FALSE(G.InBattle());
    AutoSwitch();
    ASSERT_EQ(Screens.Screen, SCBattleReport);
    DrawFrame();
    EXPECT_TRUE(Shows(96, 110, Row.Verdict, Gold, 24));
    EXPECT_TRUE(ShowsWrapped(96, 150, 1080, Row.Reason, Cream, 18, 2));
    EXPECT_TRUE(ShowsWrapped(96, 540, 1080, Row.Captives, Cream, 16, 2));
    ClickButton(BTReportContinue);
    // Whatever the turn's hand-over says comes next, the report does not come back once read.
    for (int Pass = 0; Pass < 3; ++Pass) {
      AutoSwitch();
      EXPECT_NE(Screens.Screen, SCBattleReport);
      if (Screens.Screen == SCHandOver) Screens.Screen = SCGame;
    }
    EXPECT_EQ(Screens.Screen, std::string(Row.Captives) == "Captives: none" ? SCGame : SCCaptive);
  }
}

TEST_F(WarStory, AnObservedBattleIsPausedAndLeftByKeys) {
  Human(1, false);
  Field();
  DrawFrame();
  ASSERT_NE(FindButton(BTPause), nullptr);  // the observer's pause, speed, chronicle, roster and main menu
  EXPECT_EQ(FindButton(BTSpeed)->Caption, "Speed: normal");

  Key(27, 0);
  ASSERT_TRUE(Loop.ObserveMenu);
  DrawFrame();
  EXPECT_EQ(ButtonCount, 4);
  EXPECT_EQ(Buttons[0].Caption, "Resume");
  const std::string Paused = G.StateHash();
  EXPECT_FALSE(ComputerTick(Loop.LastAITick + 100000));
  EXPECT_EQ(G.StateHash(), Paused);

  Key('2', 0);  // the speed, from inside the menu
  EXPECT_EQ(SpeedName(), "fast");
  EXPECT_TRUE(Loop.ObserveMenu);
  for (int I = 0; I < 3; ++I) Key(SDLK_DOWN, 0);
  Key(13, 0);
  EXPECT_EQ(Screens.Screen, SCTitle);
  EXPECT_FALSE(Loop.ObserveMenu);
  EXPECT_TRUE(G.InBattle());

  // Escape elsewhere, or in a person's campaign, keeps its old meaning.
  Screens.Screen = SCGame;
  Human(1, true);
  Key(27, 0);
  EXPECT_FALSE(Loop.ObserveMenu);
}

}  // namespace

// The battle screen driven through its own routines: the controls of each
// phase, whose side the panel speaks for, presses on the field, the battle
// keys and buttons, the selection across battles, and a battle fought by hand.
#include "fixture.h"
#include "kv_ui_motion.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Spent = 0x585860;  // the panel's rows of units done for the day

TJson* Unit(int64_t I) { return G.UnitObj(I); }
bool Flag(const TKey& Key) { return TGame::B(G.Battle(), Key); }
void SetFlag(const TKey& Key, bool V) { TGame::Put(G.Battle(), Key, V); }

void Stats(int Cid, int Body, int Soldiers, int Strength, int Dexterity) {
  TJson* C = G.C(Cid);
  TGame::Put(C, "body", Body);
  TGame::Put(C, "soldiers", Soldiers);
  TGame::Put(C, "strength", Strength);
  TGame::Put(C, "dexterity", Dexterity);
}

// Where cell (Q, R) shows on the screen.
int ScreenX(int Q, int R) {
  int32_t X = 0, Y = 0;
  TField::Centre(Q, R, X, Y);
  return 392 + 2 * X;
}
int ScreenY(int Q, int R) {
  int32_t X = 0, Y = 0;
  TField::Centre(Q, R, X, Y);
  return 16 + 2 * Y;
}
void Press(int Q, int R) { BattleClick(ScreenX(Q, R), ScreenY(Q, R)); }

void Show() {
  ButtonCount = 0;
  DrawBattle();
}

const std::vector<TWant> Council = {{28, 628, 172, 38, 42, "Save", 0},
                                    {212, 628, 146, 38, 43, "Load", 0},
                                    {28, 674, 172, 38, 6100, "Next ready (N)", 0},
                                    {212, 674, 146, 38, 45, "Settings", 0},
                                    {28, 720, 330, 38, 44, "How to fight", 0}};

// Defender 1 (unit 0, faction 1, human) at (10, 5) faces attacker 2 (unit 1,
// faction 2, computer) at (9, 5) on an open field; the defenders act.
class UiBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Screens.Screen = SCGame;
    NewFixtureCampaign(G);
    OpenField(G);
    TGame::Put(G.Battle(), "food0", 31);
    TGame::Put(G.Battle(), "food1", 47);
    Deploy(G, 1, 0, 10, 5);
    Deploy(G, 2, 1, 9, 5);
    Stats(1, 60, 30, 50, 70);
    Stats(2, 60, 30, 50, 70);
    // The screen meets this battle before any test selects in it.
    Show();
  }
  void TearDown() override { G.Data.reset(); }
};

TEST_F(UiBattle, EachPhaseDrawsItsControlsBelowTheCouncil) {
  std::vector<TWant> Question = Council, Deployment = Council, Grid = Council;
  Question.insert(Question.end(), {{638, 324, 536, 44, 90, "Fight manually", '1'},
                                   {638, 376, 536, 44, 91, "Resolve automatically", '2'},
                                   {638, 428, 536, 44, 92, "Withdraw", '3'}});
  Deployment.insert(Deployment.end(), {{408, 740, 402, 38, 93, "Confirm deployment", '1'},
                                       {828, 740, 410, 38, 91, "Resolve automatically", '2'}});
  // Two rows under the battle log.
  Grid.insert(Grid.end(), {{408, 712, 138, 32, BTMoveAction, ">MOVE", '1'},
                           {550, 712, 138, 32, BTMelee, "MELEE", '2'},
                           {692, 712, 138, 32, BTArchery, "ARCHERY", '3'},
                           {834, 712, 138, 32, BTCharge, "CHARGE", '4'},
                           {976, 712, 138, 32, BTMist, "MIST", '5'},
                           {1118, 712, 138, 32, BTDuel, "DUEL", '6'},
                           {408, 748, 138, 32, BTFire, "FIRE", '7'},
                           {550, 748, 138, 32, BTExtinguish, "EXTINGUISH", '8'},
                           {692, 748, 138, 32, BTRetreat, "RETREAT", '9'},
                           {834, 748, 138, 32, BTRestAction, "REST", '0'},
                           {976, 748, 138, 32, BTReinforce, "REINFORCE", 'b'},
                           {1118, 748, 138, 32, 91, "Resolve", 'a'}});
  struct TRow {
    bool Prompt, Deploying;
    const std::vector<TWant>* Want;
  };
  for (const TRow& Row : {TRow{true, true, &Question}, TRow{false, true, &Deployment}, TRow{false, false, &Grid}}) {
    SCOPED_TRACE(std::to_string(Row.Prompt) + std::to_string(Row.Deploying));
    SetFlag("defensePrompt", Row.Prompt);
    SetFlag("deploy", Row.Deploying);
    Show();
    ExpectButtons(*Row.Want);
  }
  Combat.Mode = "duel";
  Show();
  EXPECT_EQ(FindButton(BTMoveAction)->Caption, "MOVE");
  EXPECT_EQ(FindButton(BTDuel)->Caption, ">DUEL");
}

TEST_F(UiBattle, ThePanelDescribesTheShownUnitFromOurSide) {
  struct TRow {
    const char* Name;
    std::function<void()> Change;
    const char *Shown,
        *Army;  // the side is named by its fellowship; "Your army" only for a person's against the computer
    int ArmyFaction;
    const char *Ours, *Theirs;
  };
  const TRow Rows[] = {
      {"the human defender's own unit", [] {}, "Character 1", "Your army", 1, "31", "47"},
      {"no live selection: the first active unit", [] { TGame::Put(Unit(0), "active", false); }, "Character 2",
       "Character 2 fellowship", 2, "31", "47"},
      {"both sides human: we are the attackers", [] { Human(2, true); }, "Character 1", "Character 1 fellowship", 1,
       "47", "31"},
      {"neither side human: the acting side", [] {
         Human(1, false);
         TGame::Put(G.Battle(), "side", 1);
       },
       "Character 1", "Character 1 fellowship", 1, "47", "31"},
      {"the selected unit", [] { Combat.Unit = 1; }, "Character 2", "Character 2 fellowship", 2, "31", "47"},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    SetUp();
    Row.Change();
    Show();
    EXPECT_TRUE(Shows(28, 238, Row.Shown, Plum, 24));
    if (std::string(Row.Army) == "Your army")
      EXPECT_TRUE(Shows(208, 64, Row.Army, Ink, 20));
    else
      EXPECT_TRUE(ShowsWrapped(208, 58, 168, Row.Army, Ink, 14, 2));
    EXPECT_EQ(PixelAt(190, 74), BannerColor(Row.ArmyFaction));  // the side's chip
    EXPECT_TRUE(Shows(238, 498, Row.Ours, Bronze, 20));
    EXPECT_TRUE(Shows(238, 530, Row.Theirs, Red, 20));
  }
}

TEST_F(UiBattle, TheStatusLineFollowsPhaseSpentAndBody) {
  struct TRow {
    bool Spent, Deploying;
    int Body;
    const char* Status;
    uint32_t Colour;
  };
  const TRow Rows[] = {{false, false, 60, "Ready", Jade},     {true, false, 60, "Done", Spent},
                       {false, true, 60, "Deploying", Jade},  {false, false, 10, "Must rest", Red},
                       {true, false, 10, "Done", Spent},     {false, true, 10, "Deploying", Jade}};
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Status);
    TGame::Put(Unit(0), "spent", Row.Spent);
    SetFlag("deploy", Row.Deploying);
    TGame::Put(G.C(1), "body", Row.Body);
    Show();
    EXPECT_TRUE(Shows(180, 132, Row.Status, Row.Colour, 20));
    EXPECT_TRUE(Shows(180, 160, "Body " + std::to_string(Row.Body), Ink, 18));
    EXPECT_TRUE(Shows(180, 208, "Movement 11", Ink, 18));  // Dexterity 70: 70 / 20 + 8
    EXPECT_TRUE(Shows(180, 98, "Commander", Bronze, 20));
  }
}

TEST_F(UiBattle, TheFieldCarriesHeadingCountsAndCursorLine) {
  TGame::Put(G.Battle(), "day", 3);
  TGame::Put(G.Battle(), "weather", 2);
  Combat.Unit = 0;
  Combat.CursorQ = 11;
  Combat.CursorR = 5;
  Show();
  EXPECT_TRUE(Shows(408, 24, "PROVINCE 1 / DEFENDERS: YOUR ARMY", Cream, 18));
  EXPECT_TRUE(Shows(238, 434, "3 / 30", Bronze, 20));
  EXPECT_TRUE(Shows(238, 466, "Rain", Navy, 20));
  EXPECT_TRUE(Shows(238, 402, "Plain", Navy, 20));
  EXPECT_TRUE(Shows(ScreenX(9, 5) - 10, ScreenY(9, 5) + 7, "30", White, 14));
  // The enemy beside it holds the unit to the cells next to its own, each costing 3.
  EXPECT_TRUE(Shows(408, 536, "Cursor 12,6 / Plain / movement 3 of 11", Cream, 16));

  Combat.CursorQ = 9;
  Show();
  EXPECT_TRUE(Shows(408, 536, "Cursor 10,6 / Plain / Character 2", Cream, 16));

  struct TRow {
    const char* Why;
    std::function<void()> Change;
  };
  // The cached range is worked out for the unit, then stops being its range.
  const TRow NoRange[] = {{"a melee", [] { Combat.Mode = "melee"; }},
                          {"a unit that must rest", [] { TGame::Put(G.C(1), "body", 10); }},
                          {"the other side's turn", [] { TGame::Put(G.Battle(), "side", 1); }}};
  for (const TRow& Row : NoRange) {
    SCOPED_TRACE(Row.Why);
    SetUp();
    Combat.Unit = 0;
    Combat.CursorQ = 11;
    Combat.CursorR = 5;
    Show();
    ASSERT_TRUE(Shows(408, 536, "Cursor 12,6 / Plain / movement 3 of 11", Cream, 16));
    Row.Change();
    Show();
    EXPECT_FALSE(Shows(408, 536, "Cursor 12,6 / Plain / movement 3 of 11", Cream, 16));
  }
}

TEST_F(UiBattle, PressesOnTheFieldSelectOrAct) {
  Press(10, 5);
  EXPECT_EQ(Combat.Unit, 0);
  EXPECT_EQ(Screens.MessageText, "Selected Character 1.");
  EXPECT_EQ(Combat.CursorQ, 10);

  Press(14, 10);  // beyond reach, in move mode
  EXPECT_EQ(Screens.MessageText, "Destination is beyond movement allowance or blocked.");
  EXPECT_EQ(Combat.Target, -1);
  EXPECT_EQ(Combat.CursorQ, 14);
  EXPECT_EQ(Combat.CursorR, 10);

  BattleActivate(BTMelee);
  Press(9, 5);
  EXPECT_EQ(Combat.Target, 1);
  EXPECT_EQ(Screens.MessageText, "");
  EXPECT_TRUE(TGame::B(Unit(0), "spent"));
  EXPECT_EQ(TGame::N(G.Battle(), "side"), 1);
}

TEST_F(UiBattle, PressesThatOnlyMoveTheCursorOrNothing) {
  // Truncation makes x 391 field x 0 rather than -1; no cell reaches either.
  BattleClick(391, ScreenY(0, 0));
  EXPECT_EQ(Combat.CursorQ, 4);
  EXPECT_EQ(Combat.CursorR, 4);

  // The defence question's frame covers unit 1's cell.
  SetFlag("defensePrompt", true);
  TGame::Put(Unit(1), "q", 12);
  SetFlag("deploy", true);
  Human(2, true);
  Press(12, 5);
  EXPECT_EQ(Combat.Unit, -1);
  EXPECT_EQ(Combat.CursorQ, 4);

  // The computer's turn: nobody can be selected and nothing is done.
  SetUp();
  BattleActivate(BTMelee);
  TGame::Put(G.Battle(), "side", 1);
  const std::string Message = Screens.MessageText, OnItsTurn = G.StateHash();
  for (auto [Q, R] : {std::pair{9, 5}, std::pair{10, 5}, std::pair{8, 5}}) {
    Press(Q, R);
    EXPECT_EQ(Combat.CursorQ, Q);
    EXPECT_EQ(Combat.CursorR, R);
  }
  EXPECT_EQ(Combat.Unit, -1);
  EXPECT_EQ(Screens.MessageText, Message);
  EXPECT_EQ(G.StateHash(), OnItsTurn);
}

TEST_F(UiBattle, DeploymentMovesOnlySelectableBannersWithinTheirZone) {
  struct TRow {
    const char* Why;
    bool AttackerHuman;
    int Selected, Q, R;
    bool Moves;
    int SelectedAfter;
  };
  // Unit 0 defends from (15, 5), unit 1 attacks from (2, 5), unit 2 defends from (15, 6).
  const TRow Rows[] = {
      {"an empty cell of the zone", false, 0, 14, 2, true, 0},
      {"the zone's last column", false, 0, 13, 0, true, 0},
      {"outside the zone", false, 0, 12, 2, false, 0},
      {"a Mountain in the zone", false, 0, 16, 2, false, 0},
      {"an own banner's cell: it is selected instead", false, 0, 15, 6, false, 2},
      {"the enemy's banner", false, 1, 1, 2, false, 1},
      {"a human attacker's zone", true, 1, 3, 2, true, 1},
      {"past a human attacker's zone", true, 1, 4, 2, false, 1},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Why);
    SetUp();
    TGame::Put(Unit(0), "q", 15);
    TGame::Put(Unit(1), "q", 2);
    Deploy(G, 3, 0, 15, 6);
    Ground(G, 16, 2, GMountain);
    Human(2, Row.AttackerHuman);
    SetFlag("deploy", true);
    Combat.Unit = Row.Selected;
    const int64_t WasQ = TGame::N(Unit(Row.Selected), "q"), WasR = TGame::N(Unit(Row.Selected), "r");
    Press(Row.Q, Row.R);
    EXPECT_EQ(TGame::N(Unit(Row.Selected), "q"), Row.Moves ? Row.Q : WasQ);
    EXPECT_EQ(TGame::N(Unit(Row.Selected), "r"), Row.Moves ? Row.R : WasR);
    EXPECT_EQ(Combat.Unit, Row.SelectedAfter);
    EXPECT_FALSE(TGame::B(Unit(Row.Selected), "spent"));
    EXPECT_EQ(TGame::N(G.Battle(), "side"), 0);
  }
  // The keys place the banner like a press.
  SetUp();
  SetFlag("deploy", true);
  TGame::Put(Unit(0), "q", 15);
  Combat.Unit = 0;
  Combat.CursorQ = 16;
  Combat.CursorR = 9;
  EXPECT_TRUE(BattleKey('e'));
  EXPECT_EQ(TGame::N(Unit(0), "q"), 16);
  Combat.CursorActive = true;
  Combat.CursorQ = 17;
  EXPECT_TRUE(BattleKey(13));
  EXPECT_EQ(TGame::N(Unit(0), "q"), 17);
  EXPECT_FALSE(TGame::B(Unit(0), "spent"));
  BattleActivate(BTDeployed);
  EXPECT_FALSE(Flag("deploy"));
}

TEST_F(UiBattle, KeysSayWhetherTheirHandlingEndsHere) {
  struct TRow {
    int32_t Key;
    bool Ends;
  };
  const TRow Rows[] = {{'n', true},  {SDLK_LEFT, true}, {SDLK_RIGHT, true}, {SDLK_UP, false}, {SDLK_DOWN, false},
                       {' ', true},  {'r', true},       {'e', true},        {13, false},      {'x', false},
                       {'a', false}, {27, false}};
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Key);
    Combat.CursorActive = false;
    EXPECT_EQ(BattleKey(Row.Key), Row.Ends);
  }
  BattleKey(SDLK_UP);
  EXPECT_TRUE(Combat.CursorActive);
  EXPECT_TRUE(BattleKey(13));
}

TEST_F(UiBattle, ArrowsStayOnTheField) {
  Combat.CursorQ = Combat.CursorR = 0;
  BattleKey(SDLK_LEFT);
  BattleKey(SDLK_UP);
  EXPECT_EQ(Combat.CursorQ, 0);
  EXPECT_EQ(Combat.CursorR, 0);
  Combat.CursorQ = 17;
  Combat.CursorR = 13;
  BattleKey(SDLK_RIGHT);
  BattleKey(SDLK_DOWN);
  EXPECT_EQ(Combat.CursorQ, 17);
  EXPECT_EQ(Combat.CursorR, 13);
  BattleKey(SDLK_LEFT);
  BattleKey(SDLK_UP);
  EXPECT_EQ(Combat.CursorQ, 16);
  EXPECT_EQ(Combat.CursorR, 12);
}

TEST_F(UiBattle, KeysSelectAndActOnTheCursorCell) {
  EXPECT_TRUE(BattleKey('r'));
  EXPECT_EQ(Screens.MessageText, "Select a unit.");

  Combat.CursorQ = 9;
  Combat.CursorR = 5;
  BattleKey(' ');  // the enemy cannot be chosen
  EXPECT_EQ(Combat.Unit, -1);
  Combat.CursorQ = 10;
  BattleKey(' ');
  EXPECT_EQ(Combat.Unit, 0);

  // Confirm on an enemy, in melee mode, strikes it; E does the same without selecting.
  BattleActivate(BTMelee);
  Combat.CursorActive = true;
  Combat.CursorQ = 9;
  EXPECT_TRUE(BattleKey(13));
  EXPECT_EQ(Combat.Target, 1);
  EXPECT_EQ(Screens.MessageText, "");
  EXPECT_TRUE(TGame::B(Unit(0), "spent"));

  // The computer's turn: Confirm takes its unit under the cursor, E does nothing.
  const std::string Before = G.StateHash();
  EXPECT_TRUE(BattleKey(13));
  EXPECT_EQ(Combat.Unit, 1);
  EXPECT_TRUE(BattleKey('e'));
  EXPECT_EQ(G.StateHash(), Before);
  EXPECT_EQ(Screens.MessageText, "");
}

TEST_F(UiBattle, ActionButtonsChooseTheModeAndRestAndReinforceAtOnce) {
  const std::string Before = G.StateHash();
  BattleActivate(BTMelee);
  EXPECT_EQ(Combat.Mode, "melee");
  EXPECT_EQ(G.StateHash(), Before);

  BattleActivate(BTRestAction);
  EXPECT_EQ(Combat.Mode, "rest");
  EXPECT_EQ(Screens.MessageText, "Select a unit.");

  Combat.Unit = 0;
  BattleActivate(BTReinforce);
  EXPECT_EQ(Combat.Mode, "reinforce");
  EXPECT_EQ(Screens.MessageText, "No reserve remains.");
  BattleActivate(BTRestAction);
  EXPECT_EQ(Screens.MessageText, "");
  EXPECT_TRUE(TGame::B(Unit(0), "spent"));
}

TEST_F(UiBattle, NextReadyWrapsOverTheActingSidesReadyUnits) {
  Deploy(G, 3, 0, 14, 8);
  Deploy(G, 4, 0, 14, 9);
  TGame::Put(Unit(3), "spent", true);
  struct TStep {
    int Unit, Q, R;
    const char* Message;
  };
  // Unit 1 attacks and unit 3 has acted: both are passed over.
  const TStep Steps[] = {{0, 10, 5, "Character 1 awaits orders."},
                         {2, 14, 8, "Character 3 awaits orders."},
                         {0, 10, 5, "Character 1 awaits orders."}};
  for (const TStep& Step : Steps) {
    Combat.CursorActive = true;
    EXPECT_TRUE(BattleKey('n'));
    EXPECT_EQ(Combat.Unit, Step.Unit);
    EXPECT_EQ(Combat.CursorQ, Step.Q);
    EXPECT_EQ(Combat.CursorR, Step.R);
    EXPECT_FALSE(Combat.CursorActive);
    EXPECT_EQ(Screens.MessageText, Step.Message);
  }
  TGame::Put(Unit(0), "spent", true);
  TGame::Put(Unit(2), "spent", true);
  BattleActivate(BTNextReady);
  EXPECT_EQ(Screens.MessageText, "No ready companion on this side.");
  EXPECT_EQ(Combat.Unit, 0);
}

TEST_F(UiBattle, TheDefenceQuestion) {
  SetFlag("defensePrompt", true);
  SetFlag("deploy", true);
  BattleActivate(BTFight);
  EXPECT_FALSE(Flag("defensePrompt"));
  EXPECT_TRUE(Flag("deploy"));

  // A commander who must rest cannot withdraw: the question stays.
  SetFlag("defensePrompt", true);
  TGame::Put(G.C(1), "body", 10);
  const std::string Message = Screens.MessageText;
  BattleActivate(BTWithdraw);
  ASSERT_TRUE(G.InBattle());
  EXPECT_TRUE(Flag("defensePrompt"));

  TGame::Put(G.C(1), "body", 11);
  BattleActivate(BTWithdraw);
  EXPECT_FALSE(G.InBattle());
  EXPECT_EQ(TGame::N(G.P(1), "owner"), 2);
  EXPECT_EQ(Screens.MessageText, Message);
}

TEST_F(UiBattle, ResolvingFightsToTheEndAndQuicksaves) {
  BattleActivate(BTResolve);
  EXPECT_FALSE(G.InBattle());
  EXPECT_EQ(Screens.MessageText, "Battle resolved using tactical AI.");
  TGame Saved;
  Saved.Load(CampaignSave("continue.json"));
  EXPECT_EQ(Saved.StateHash(), G.StateHash());
}

TEST_F(UiBattle, ASelectionDoesNotOutliveItsBattle) {
  Press(10, 5);
  BattleActivate(BTMelee);
  Press(9, 5);
  Show();
  EXPECT_EQ(Combat.Unit, 0);  // a frame of the same battle keeps them
  EXPECT_EQ(Combat.Target, 1);
  BattleActivate(BTResolve);

  // The next battle lists the enemy's banner first; it is deploying.
  OpenField(G);
  TGame::Put(G.Battle(), "destination", 3);
  Deploy(G, 2, 1, 2, 5);
  Deploy(G, 1, 0, 15, 5);
  SetFlag("deploy", true);
  Press(1, 2);
  EXPECT_EQ(Combat.Unit, -1);
  EXPECT_EQ(Combat.Target, -1);
  EXPECT_EQ(TGame::N(Unit(0), "q"), 2);
  EXPECT_EQ(TGame::N(Unit(0), "r"), 5);
}

// A reset starts the screen as the program does: the battle shown before it is
// forgotten, so the next battle keeps a selection made before its first frame.
TEST_F(UiBattle, AResetForgetsTheBattleLastShown) {
  ResetInterfaceState();
  OpenField(G);
  TGame::Put(G.Battle(), "destination", 3);
  Deploy(G, 1, 0, 10, 5);
  Deploy(G, 2, 1, 9, 5);
  Combat.Unit = 1;
  Show();
  EXPECT_EQ(Combat.Unit, 1);
}

// Both sides human: the defenders answer the question, redeploy and confirm;
// a day passes; on day 2 the defending commander duels the attacking one.
TEST_F(UiBattle, ABattleFoughtByHandToItsEnd) {
  Human(2, true);
  SetFlag("defensePrompt", true);
  SetFlag("deploy", true);
  TGame::Put(Unit(1), "q", 7);
  Deploy(G, 3, 0, 14, 8);
  Stats(1, 80, 30, 100, 90);
  Stats(2, 12, 30, 0, 0);
  TGame::Put(G.C(2), "courage", 100);

  Show();
  ASSERT_NE(FindButton(BTFight), nullptr);
  BattleActivate(BTFight);
  Show();
  ASSERT_NE(FindButton(BTDeployed), nullptr);
  Press(14, 8);
  Press(13, 2);
  EXPECT_EQ(TGame::N(Unit(2), "q"), 13);
  BattleActivate(BTDeployed);
  Show();
  ASSERT_NE(FindButton(BTMoveAction), nullptr);

  // Day 1: the commander steps next to the enemy, the companion rests.
  BattleKey('n');
  EXPECT_EQ(Screens.MessageText, "Character 1 awaits orders.");
  BattleKey(SDLK_LEFT);
  BattleKey(SDLK_LEFT);
  BattleKey(13);
  EXPECT_EQ(Screens.MessageText, "");
  EXPECT_EQ(TGame::N(Unit(0), "q"), 8);
  BattleKey('n');
  BattleKey('r');
  // The attackers' turn: their commander rests, and the day ends.
  BattleKey('n');
  EXPECT_EQ(Combat.Unit, 1);
  BattleActivate(BTRestAction);
  EXPECT_EQ(Screens.MessageText, "");
  EXPECT_EQ(TGame::N(G.Battle(), "day"), 2);

  Show();
  Press(8, 5);
  EXPECT_EQ(Combat.Unit, 0);
  BattleActivate(BTDuel);
  Press(7, 5);
  EXPECT_EQ(Screens.MessageText, "Battle resolved.");
  EXPECT_FALSE(G.InBattle());
  EXPECT_EQ(TGame::N(G.P(1), "owner"), 1);
  EXPECT_TRUE(TGame::B(G.C(2), "captured"));
  EXPECT_EQ(TGame::N(G.C(2), "captor"), 1);
}

}  // namespace

// ---- Motion ------------------------------------------------------------------

namespace {

// Where the soldier count of a unit whose banner stands at field cell centre (CX, CY) shows.
bool CountAt(int CX, int CY, const std::string& Count) {
  return bool(Shows(392 + CX - 10, 16 + CY + 7, Count, White, 14));
}

uint32_t FieldPixel(int X, int Y) { return Field->Art.Get(X, Y) & 0xFFFFFF; }

}  // namespace

TEST_F(UiBattle, AMoveSlidesFromTheCellItLeftAndAnyKeyEndsIt) {
  NoticeMotion(1000);  // the look before the move
  G.BattleAction(0, -1, 11, 5, "move");
  ASSERT_EQ(TGame::N(Unit(0), "q"), 11);
  NoticeMotion(2000);
  int32_t FromX = 0, FromY = 0, ToX = 0, ToY = 0;
  TField::Centre(10, 5, FromX, FromY);
  TField::Centre(11, 5, ToX, ToY);
  // Half way there at half its time: the banner with its plate, and its count, between the cells.
  FrameClock = 2100;
  Show();
  const int MidX = FromX + ToX, MidY = FromY + ToY;  // canvas pixels, the field drawn twice its size
  EXPECT_TRUE(CountAt(MidX, MidY, "30"));
  EXPECT_EQ(FieldPixel(MidX - 13, MidY + 10), 0x202B29u);   // the plate under the banner
  EXPECT_NE(FieldPixel(2 * ToX + 13, 2 * ToY + 10), 0x202B29u);  // not yet home
  EXPECT_TRUE(MotionPlaying(2100));
  // At its end, in the cell it took; the loop draws that frame too, then rests.
  FrameClock = 2200;
  Show();
  EXPECT_TRUE(CountAt(2 * ToX, 2 * ToY, "30"));
  EXPECT_FALSE(MotionPlaying(2200));
  EXPECT_EQ(std::vector<bool>({MotionFrameDue(2100), MotionFrameDue(2200), MotionFrameDue(2300)}),
            std::vector<bool>({true, true, false}));

  // Any key ends it at once.
  FrameClock = 2100;
  ASSERT_EQ(FieldMotion().Sliding, 0);
  Key(SDLK_F12, 0);
  EXPECT_EQ(FieldMotion().Sliding, -1);
  EXPECT_FALSE(MotionPlaying(2100));
}

TEST_F(UiBattle, AMoveOfTwoCellsPassesOverACellBetweenThem) {
  // Not in a line: half way, a straight slide would stand on the edge between two cells.
  NoticeMotion(1000);
  G.BattleAction(0, -1, 11, 6, "move");
  ASSERT_EQ(TGame::N(Unit(0), "r"), 6);
  NoticeMotion(2000);
  FrameClock = 2100;  // half its time: one step of its two
  const TFieldMotion M = FieldMotion();
  ASSERT_EQ(M.Sliding, 0);
  int32_t EndX = 0, EndY = 0;
  TField::Centre(11, 6, EndX, EndY);
  int Between = 0;
  for (int R = 0; R < FieldRows; ++R)
    for (int Q = 0; Q < FieldCols; ++Q) {
      int32_t X = 0, Y = 0;
      TField::Centre(Q, R, X, Y);
      if (2 * X == 2 * EndX + M.DX && 2 * Y == 2 * EndY + M.DY)
        Between += TGame::HexDistance(Q, R, 10, 5) == 1 && TGame::HexDistance(Q, R, 11, 6) == 1;
    }
  EXPECT_EQ(Between, 1);
}

TEST_F(UiBattle, ABlowLightsTheUnitItStruckForAMoment) {
  NoticeMotion(1000);
  G.BattleAction(0, 1, 9, 5, "melee");
  ASSERT_FALSE(G.Story.Events.back().Hits.empty());
  NoticeMotion(2000);
  int32_t X = 0, Y = 0;
  TField::Centre(9, 5, X, Y);
  // The ring's right-hand edge, clear of the banner and its marks.
  FrameClock = 2100;
  Show();
  const std::vector<int64_t> Struck = FieldMotion().Struck;
  EXPECT_NE(std::find(Struck.begin(), Struck.end(), 1), Struck.end());
  EXPECT_EQ(FieldPixel(2 * X + 23, 2 * Y), 0xFFFFFFu);
  FrameClock = 2200;
  Show();
  EXPECT_NE(FieldPixel(2 * X + 23, 2 * Y), 0xFFFFFFu);
}

TEST_F(UiBattle, NoMotionAtFastSpeedsOrWithReducedMotion) {
  for (bool* Setting : {&Settings.FastAI, &Loop.FullSpeed, &Settings.ReducedMotion}) {
    *Setting = true;
    NoticeMotion(1000);
    G.BattleAction(0, -1, TGame::N(Unit(0), "q") == 10 ? 11 : 10, 5, "move");
    TGame::Put(Unit(0), "spent", false);
    NoticeMotion(2000);
    EXPECT_FALSE(MotionPlaying(2050));
    *Setting = false;
  }
}

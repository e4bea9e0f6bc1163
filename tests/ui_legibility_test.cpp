// Every text the screens draw, held against the ground right under it: the
// screens are drawn in the states a campaign meets while the drawing code
// notes each pair of colours, and each pair must reach a contrast of 4.5.
#include "fixture.h"
#include "kv_json.h"
#include "kv_ui_tips.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string Hex(uint32_t C) {
  char S[16];
  std::snprintf(S, sizeof S, "%06X", unsigned(C));
  return S;
}

class Legibility : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name());
    StartLegibilityAudit();
  }
  void TearDown() override {
    StopLegibilityAudit();
    G.Data.reset();
  }

  // Draws the screen as it stands, then with each of its buttons focused in turn.
  void Look(TScreen S) {
    Screens.Screen = S;
    DrawFrame();
    ExpectCaptionsWhole();
    const int32_t Count = ButtonCount;
    for (Focus = 1; Focus < Count; ++Focus) DrawFrame();
    Focus = 0;
  }

  // A long sentence may end in "…", but a button says in full what it does.
  static void ExpectCaptionsWhole() {
    for (const TCutText& Cut : CutTexts)
      for (int32_t I = 0; I < ButtonCount; ++I)
        EXPECT_NE(Buttons[I].Caption, Cut.Whole) << "a button's caption is cut";
  }

  void Campaign() {
    NewFixtureCampaign(G);
    Seat.SelectedProvince = 1;
    Screens.Screen = SCGame;
    // Every fellowship colour shows on the map, the panel and the chronicle.
    for (int F = 1; F <= 14; ++F) TGame::Put(G.P(30 + F), "owner", F);
    G.Note("A line of the chronicle.");
  }

  void Expect(const std::vector<TInkOnGround>& Pairs) {
    // No text below the font's size, and none running past the window or off its panel.
    for (const std::string& Fault : TextFaults()) ADD_FAILURE() << Fault;
    ASSERT_FALSE(Pairs.empty());
    for (const TInkOnGround& P : Pairs) {
      SCOPED_TRACE("\"" + P.Sample + "\" in " + Hex(P.Ink));
      EXPECT_NE(P.Ground, NoGround) << "drawn where no ground was laid";
      EXPECT_NE(P.Ground, PictureGround) << "drawn straight on a picture";
      if (P.Ground == NoGround || P.Ground == PictureGround) continue;
      EXPECT_GE(ContrastRatio(P.Ink, P.Ground), 4.5) << "on " << Hex(P.Ground);
    }
  }
};

TEST(ContrastRatio, FollowsRelativeLuminance) {
  EXPECT_DOUBLE_EQ(ContrastRatio(0x000000, 0xFFFFFF), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(0xFFFFFF, 0x000000), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(0x777777, 0x777777), 1.0);
  EXPECT_NEAR(ContrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);  // the lightest grey that passes on white
  EXPECT_NEAR(ContrastRatio(0x2E7D4F, 0x000000), 4.16, 0.01);
}

TEST_F(Legibility, TheMenusAndRecords) {
  for (TScreen S : {SCTitle, SCSetup, SCSettings, SCBindings}) Look(S);
  for (Screens.HelpPage = 0; Screens.HelpPage < 6; ++Screens.HelpPage) Look(SCHelp);
  for (Draft.Players = 0; Draft.Players <= 7; Draft.Players += 7)
    for (Draft.Scenario = 1; Draft.Scenario <= 4; ++Draft.Scenario) Look(SCSetup);
  Screens.SlotMode = 1;
  Look(SCSlots);
  Campaign();
  for (Seat.SelectedProvince = 31; Seat.SelectedProvince <= 44; ++Seat.SelectedProvince) DrawFrame();
  Seat.SelectedProvince = 1;
  Look(SCGame);
  for (Screens.CommandGroup = 1; Screens.CommandGroup <= 9; ++Screens.CommandGroup) Look(SCGame);
  Screens.CommandGroup = -1;
  for (TScreen S : {SCRoster, SCChronicle, SCRealm}) Look(S);
  Screens.SelectedActor = 1;
  Look(SCCharacter);
  Seat.CaptiveId = 60;
  Look(SCCaptive);
  Look(SCRiot);
  SetAt(G, "/beastNotices",
        ParseJson(R"([{"province":1,"faction":1,"beast":2,"foodBefore":200,"foodLoss":10,"foodAfter":190,)"
                  R"("month":4,"year":312}])"));
  Look(SCBeastEvent);
  Screens.Notice = "The save could not be written.";
  Look(SCGame);
  Screens.Notice.clear();
  TGame::Put(G.Data.get(), "result", "The chronicle ends.");
  Look(SCEnd);
  Expect(StopLegibilityAudit());
}

TEST_F(Legibility, TheOrdersTheTownAndTheRoad) {
  Campaign();
  Place(G, 60, 1, 1, "follower");
  for (TOrder K : {OReward, OTreaty, OHunt, OPolicy, OCultivate, OWar}) {
    Screens.Screen = SCGame;
    Activate(OrderId(K));
    Look(SCDialog);
  }
  Activate(BTTarget);
  Look(SCPickProvince);
  Activate(BTCancelChoice);
  Activate(BTCompanion);
  Look(SCPickCharacter);
  TGame::Put(G.Data.get(), "town", true);
  TGame::Put(G.Data.get(), "townActor", 1);
  for (Dialog.TownPage = 0; Dialog.TownPage <= 4; ++Dialog.TownPage) Look(SCGame);
  Dialog.TownPage = 0;
  TGame::Put(G.Data.get(), "town", false);
  // A computer's turn, then the road.
  TGame::Put(G.F(1), "human", false);
  Look(SCGame);
  Expect(StopLegibilityAudit());
}

TEST_F(Legibility, TheTips) {
  Campaign();
  // A figure on the paper panel, an order button, a province of the map, a dimmed order in its group.
  for (const auto& [X, Y] : {std::pair<int32_t, int32_t>{50, 210}, {650, 650}, {900, 300}}) {
    RestPointer(X, Y);
    Look(SCGame);
  }
  Screens.CommandGroup = 8;
  RestPointer(900, 320);
  Look(SCGame);
  Screens.CommandGroup = -1;
  OpenField(G);
  Deploy(G, 1, 0, 10, 5);
  RestPointer(600, 200);
  Look(SCGame);
  HideTip();
  Expect(StopLegibilityAudit());
}

// Two people share the world book's own campaign, rest each turn and let the
// computer fight its battles: every screen they meet, with the names and the
// sentences of a real campaign, the hand-over's month-end lines among them.
TEST_F(Legibility, APlayedCampaign) {
  Root = std::string(KV_ASSETS) + "/../";
  Draft.Scenario = 4;
  Draft.Players = 2;
  Draft.Difficulty = 5;  // rivals that march: battles, reports and captives
  Activate(BTBegin);
  ASSERT_TRUE(G.Data) << Screens.MessageText;
  uint32_t Now = 0;
  for (int Pass = 0;
       Pass < 3000 && TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month") < 322 * 12 + 3; ++Pass) {
    AutoSwitch();
    ComputerTick(Now += 200);
    if (Screens.Screen == SCHandOver) {
      Look(SCHandOver);
      Screens.Screen = SCGame;
    } else if (Screens.Screen == SCBattleReport) {
      Look(SCBattleReport);
      CloseReport();
    } else if (Screens.Screen == SCBeastEvent || Screens.Screen == SCCaptive || Screens.Screen == SCRiot) {
      Look(Screens.Screen);
      Activate(Screens.Screen == SCBeastEvent ? BTBeastUnderstood
               : Screens.Screen == SCCaptive  ? BTHoldCaptive
                                              : BTRefuseRiot);
    } else if (G.InBattle()) {
      Look(SCGame);
      if (G.BattleHuman() || TGame::B(G.Battle(), "defensePrompt") || TGame::B(G.Battle(), "deploy")) Key('2', 0);
    } else if (Screens.Screen == SCGame && G.AwaitsPlayer()) {
      Look(SCGame);
      Activate(OrderId(ORest));
      Look(SCDialog);
      Activate(BTConfirmOrder);
    } else if (Pass % 10 == 0) {
      DrawFrame();
    }
    ASSERT_FALSE(G.Finished());
  }
  Look(SCChronicle);
  Look(SCRoster);
  OpenLoadList();
  Screens.SlotMode = 0;
  Look(SCSlots);
  Expect(StopLegibilityAudit());
}

TEST_F(Legibility, TheBattle) {
  NewFixtureCampaign(G);
  OpenField(G);
  Deploy(G, 1, 0, 10, 5);
  Deploy(G, 2, 1, 9, 5);
  Look(SCGame);
  Expect(StopLegibilityAudit());
}

}  // namespace

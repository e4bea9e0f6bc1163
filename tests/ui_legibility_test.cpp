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
    Screen = S;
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
    SelectedProvince = 1;
    Screen = SCGame;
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
  for (HelpPage = 0; HelpPage < 6; ++HelpPage) Look(SCHelp);
  for (SetupPlayers = 0; SetupPlayers <= 7; SetupPlayers += 7)
    for (SetupScenario = 1; SetupScenario <= 4; ++SetupScenario) Look(SCSetup);
  SlotMode = 1;
  Look(SCSlots);
  Campaign();
  for (SelectedProvince = 31; SelectedProvince <= 44; ++SelectedProvince) DrawFrame();
  SelectedProvince = 1;
  Look(SCGame);
  for (CommandGroup = 1; CommandGroup <= 9; ++CommandGroup) Look(SCGame);
  CommandGroup = -1;
  for (TScreen S : {SCRoster, SCChronicle, SCRealm}) Look(S);
  SelectedActor = 1;
  Look(SCCharacter);
  CaptiveId = 60;
  Look(SCCaptive);
  Look(SCRiot);
  SetAt(G, "/beastNotices",
        ParseJson(R"([{"province":1,"faction":1,"beast":2,"foodBefore":200,"foodLoss":10,"foodAfter":190,)"
                  R"("month":4,"year":312}])"));
  Look(SCBeastEvent);
  Notice = "The save could not be written.";
  Look(SCGame);
  Notice.clear();
  TGame::Put(G.Data.get(), "result", "The chronicle ends.");
  Look(SCEnd);
  Expect(StopLegibilityAudit());
}

TEST_F(Legibility, TheOrdersTheTownAndTheRoad) {
  Campaign();
  Place(G, 60, 1, 1, "follower");
  for (TOrder K : {OReward, OTreaty, OHunt, OPolicy, OCultivate, OWar}) {
    Screen = SCGame;
    Activate(100 + K);
    Look(SCDialog);
  }
  Activate(BTTarget);
  Look(SCPickProvince);
  Activate(BTCancelChoice);
  Activate(BTCompanion);
  Look(SCPickCharacter);
  TGame::Put(G.Data.get(), "town", true);
  TGame::Put(G.Data.get(), "townActor", 1);
  for (TownPage = 0; TownPage <= 4; ++TownPage) Look(SCGame);
  TownPage = 0;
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
  CommandGroup = 8;
  RestPointer(900, 320);
  Look(SCGame);
  CommandGroup = -1;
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
  SetupScenario = 4;
  SetupPlayers = 2;
  SetupDifficulty = 5;  // rivals that march: battles, reports and captives
  Activate(BTBegin);
  ASSERT_TRUE(G.Data) << MessageText;
  uint32_t Now = 0;
  for (int Pass = 0; Pass < 3000 && TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month") < 322 * 12 + 3;
       ++Pass) {
    AutoSwitch();
    ComputerTick(Now += 200);
    if (Screen == SCHandOver) {
      Look(SCHandOver);
      Screen = SCGame;
    } else if (Screen == SCBattleReport) {
      Look(SCBattleReport);
      CloseReport();
    } else if (Screen == SCBeastEvent || Screen == SCCaptive || Screen == SCRiot) {
      Look(Screen);
      Activate(Screen == SCBeastEvent ? BTBeastUnderstood : Screen == SCCaptive ? BTHoldCaptive : BTRefuseRiot);
    } else if (G.InBattle()) {
      Look(SCGame);
      if (G.BattleHuman() || TGame::B(G.Battle(), "defensePrompt") || TGame::B(G.Battle(), "deploy")) Key('2', 0);
    } else if (Screen == SCGame && G.AwaitsPlayer()) {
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
  SlotMode = 0;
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

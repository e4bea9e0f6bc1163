// Watching a campaign nobody plays: full speed paced so that a person can
// follow it, the speed and the pause owned by the campaign watched, and the
// Escape menu's Resume lifting any pause. The clock is the tests' own.
#include "fixture.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace {

int64_t WatchedMonth() { return TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month"); }

class Watching : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name());
    G.NewGame(std::string(KV_ASSETS) + "/data/world.json", 2, 0, 5, {}, 11);
    Screens.Screen = SCGame;
    ASSERT_TRUE(Observed());
  }
  void TearDown() override { G.Data.reset(); }
};

TEST_F(Watching, FullSpeedHoldsEachMonthEndAndEachBattlesEnd) {
  CycleSpeed();
  CycleSpeed();
  ASSERT_EQ(SpeedName(), "full");
  // Two seconds of a fast machine, a tick every millisecond.
  uint32_t Now = 1000, MonthShown = 0, BattleEnded = 0;
  int32_t Months = 0, Battles = 0;
  for (; Now < 3000 && !G.Finished(); ++Now) {
    const int64_t Month = WatchedMonth();
    const bool Fighting = G.InBattle();
    const bool Moved = ComputerTick(Now);
    if (WatchedMonth() != Month) {
      ASSERT_EQ(WatchedMonth(), Month + 1) << "one month-end at most between two frames";
      EXPECT_TRUE(Moved) << "a month-end is drawn";
      EXPECT_GE(Now - MonthShown, MonthBeat) << "the last month-end was held";
      MonthShown = Now;
      ++Months;
    }
    if (!Fighting && G.InBattle()) {
      EXPECT_TRUE(Moved) << "a battle's start is drawn";
      EXPECT_EQ(TGame::N(G.Battle(), "day"), 1) << "before it is fought";
    }
    if (Fighting && !G.InBattle()) {
      EXPECT_TRUE(Moved);
      EXPECT_EQ(Loop.Beat, BattleBeat);
      BattleEnded = Now;
      ++Battles;
    }
    // Nothing moves while a battle's end is held.
    if (BattleEnded && Now - BattleEnded <= BattleBeat && Now != BattleEnded) {
      EXPECT_FALSE(Moved) << Now;
    }
  }
  EXPECT_GE(Months, 3);
  EXPECT_LE(Months, 2 * 20);  // two seconds at twenty months a second at most
  std::printf("full speed: %d months and %d battle ends in two seconds\n", Months, Battles);
}

TEST_F(Watching, ANewCampaignStartsAtNormalSpeedAndUnpaused) {
  Loop.FullSpeed = Settings.FastAI = Loop.ObservePaused = true;
  Screens.Screen = SCSetup;
  Draft.Players = 0;
  Activate(BTBegin);
  ASSERT_EQ(Screens.Screen, SCGame);
  EXPECT_EQ(SpeedName(), "normal");
  EXPECT_FALSE(Loop.ObservePaused);
  DrawFrame();
  EXPECT_EQ(FindButton(BTSpeed)->Caption, "Speed: normal");
  EXPECT_EQ(FindButton(BTPause)->Caption, "Pause");
}

TEST_F(Watching, ResumeInTheMenuLiftsThePauseOfTheKey) {
  DrawFrame();
  Key('p', 0);
  ASSERT_TRUE(Loop.ObservePaused);
  DrawFrame();
  EXPECT_EQ(FindButton(BTPause)->Caption, "Resume");
  Key(27, 0);
  ASSERT_TRUE(Loop.ObserveMenu);
  DrawFrame();
  ClickButton(BTResumeObserving);
  EXPECT_FALSE(Loop.ObserveMenu);
  EXPECT_FALSE(Loop.ObservePaused);
  DrawFrame();
  EXPECT_EQ(FindButton(BTPause)->Caption, "Pause");
  const std::string Before = G.StateHash();
  EXPECT_TRUE(ComputerTick(Loop.LastAITick + 1000));
  EXPECT_NE(G.StateHash(), Before);
}

}  // namespace

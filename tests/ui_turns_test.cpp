// Whose turn it is and what just happened, on the fixture campaign (queue:
// the person's province 1, faction 2's province 2, the Chancellor's 25).
#include "fixture.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace {

class UiTurns : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface("UiTurns");
    NewFixtureCampaign(G);
    Screens.Screen = SCGame;
  }
  void TearDown() override { G.Data.reset(); }

  // The person rests through the dialog, as they would with the keyboard.
  void Rest() {
    DrawFrame();
    Key('0', 0);
    ASSERT_EQ(Screens.Screen, SCDialog);
    DrawFrame();
    ClickButton(BTConfirmOrder);
  }
};

}  // namespace

TEST_F(UiTurns, OnePersonIsHandedTheSeatOnlyWhenSomethingBefellThem) {
  AutoSwitch();
  EXPECT_EQ(Screens.Screen, SCGame);  // a new campaign: nothing to tell

  Rest();
  const std::string Rested = Seat.Outcome.at(0);
  // Faction 2 and the Chancellor play; the month ends with the person's ledger.
  for (uint32_t Now = 1000; Screens.Screen == SCGame && !G.AwaitsPlayer(); Now += 1000) ComputerTick(Now);
  ASSERT_EQ(Screens.Screen, SCHandOver);
  DrawFrame();
  EXPECT_TRUE(Shows(94, 95, "YOUR TURN", Gold, 16));  // the frame's title
  EXPECT_TRUE(Shows(330, 140, "Character 1, your turn", Gold, 26));
  EXPECT_TRUE(Shows(330, 262, "SINCE YOUR LAST TURN", Gold, 18));
  const std::vector<size_t> Since = G.SinceLastTurn(1);
  ASSERT_FALSE(Since.empty());
  EXPECT_TRUE(Shows(330, 296, "Month-end / Province 1: " + G.Log[Since[0]], Cream, 14));
  EXPECT_TRUE(Shows(112, 628, Rested, Cream, 16));  // the order the person gave before, still to be read
  EXPECT_EQ(ButtonCount, 0);

  // At once, a key is ignored; a moment later a click takes the seat.
  Key(13, 0);
  EXPECT_EQ(Screens.Screen, SCHandOver);
  Seat.HandOverOpened -= HandOverGuard;
  Click(640, 400);
  EXPECT_EQ(Screens.Screen, SCGame);
  AutoSwitch();
  EXPECT_EQ(Screens.Screen, SCGame);  // once a turn
}

TEST_F(UiTurns, TheComputersTurnShowsItsPanelAndTakesOnlyItsKeys) {
  TGame::Put(G.Data.get(), "queueIndex", 1);
  DrawFrame();
  EXPECT_TRUE(ComputerActing());
  EXPECT_TRUE(ShowsWrapped(684, 584, 564, "Character 2 fellowship is acting in Province 2", Cream, 18, 2));
  EXPECT_TRUE(Shows(684, 634, "Turn 2 of 3 / " + YearText(), Muted, 16));
  for (int32_t ID : {47, 48, 46, 7090, 40}) EXPECT_NE(FindButton(ID), nullptr) << ID;
  EXPECT_EQ(FindButton(BTFirstGroup), nullptr);

  const std::string Before = G.StateHash();
  for (int32_t K : {13, 32, 9, int(SDLK_UP), int('1'), int('4'), int('0'), int('c')}) Key(K, 0);
  EXPECT_EQ(G.StateHash(), Before);
  EXPECT_EQ(Screens.CommandGroup, -1);
  EXPECT_EQ(Screens.Screen, SCGame);

  Key('p', 0);
  EXPECT_TRUE(Loop.ObservePaused);
  DrawFrame();
  EXPECT_TRUE(Shows(1140, 634, "Paused", Gold, 18));
  Key('l', 0);
  EXPECT_EQ(Screens.Screen, SCChronicle);
}

TEST_F(UiTurns, APersonsOutcomeOutlivesTheComputersTurnsUntilTheirNextInput) {
  Rest();
  ASSERT_FALSE(Seat.Outcome.empty());
  ComputerTick(1000);  // faction 2's order
  DrawFrame();
  EXPECT_TRUE(ComputerActing());
  const int32_t Top = 528 - 34 - 24 * int32_t(Seat.Outcome.size());
  EXPECT_TRUE(Shows(588, Top + 8, "YOUR LAST ORDER", Gold, 14));
  EXPECT_TRUE(Shows(588, Top + 30, Seat.Outcome[0], Cream, 16));
  // The computer's deed goes to the quieter line, with who and where.
  EXPECT_TRUE(
      Shows(684, 746, CutToFit("Character 2 / Province 2: " + ReaderLine(G.Log.size() - 1), 566, 14), Muted, 14));
  Key(SDLK_DOWN, 0);  // not the person's turn: their outcome stays
  EXPECT_FALSE(Seat.Outcome.empty());

  TGame::Put(G.Data.get(), "queueIndex", 0);  // their turn again
  Key(SDLK_DOWN, 0);
  EXPECT_TRUE(Seat.Outcome.empty());
}

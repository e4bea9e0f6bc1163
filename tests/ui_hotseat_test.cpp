// Hot seat from the title screen on: two people share "The Exiles", each
// travels, recruits and settles through the keyboard and the mouse alone, one
// of them visits the town; the computer plays the other fellowships between
// their turns as the main loop lets it; the campaign is saved and loaded on the way.
#include "kv_files.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

class UiHotSeat : public ::testing::Test {
 protected:
  uint32_t Now = 0;

  void SetUp() override { FreshInterface("HotSeat"); }
  void TearDown() override { G.Data.reset(); }

  // One pass of the main loop, without the waiting: the switches, the
  // computer's tick and a frame.
  void Pass() {
    AutoSwitch();
    ComputerTick(Now += 200);
    DrawFrame();
  }

  // Lets the computer play until one of the people has the turn, answering
  // what the campaign asks of them on the way as a hurried player would.
  void UntilHumanTurn() {
    for (int Passes = 0; Passes < 20000; ++Passes) {
      Pass();
      if (Screens.Screen == SCBeastEvent) {
        Key(27, 0);
      } else if (Screens.Screen == SCCaptive) {
        ClickButton(BTHoldCaptive);
      } else if (Screens.Screen == SCRiot) {
        ClickButton(TGame::N(G.P(Seat.SelectedProvince), "gold") >= 30 ? BTPayRiot : BTRefuseRiot);
      } else if (G.InBattle()) {
        if (G.BattleHuman() || TGame::B(G.Battle(), "defensePrompt") || TGame::B(G.Battle(), "deploy")) Key('2', 0);
        if (G.InBattle() && G.BattleHuman()) Key('a', 0);
      } else if (Screens.Screen == SCHandOver) {
        TakeTheSeat();
      } else if (Screens.Screen == SCGame && G.Human(G.Faction())) {
        DrawFrame();
        return;
      }
      ASSERT_FALSE(G.Finished());
    }
    FAIL() << "the people never got a turn";
  }

  // The hand-over ignores a key pressed at once; a moment later any key dismisses it.
  void TakeTheSeat() {
    ASSERT_EQ(Screens.Screen, SCHandOver);
    // As if it had opened this instant, however long a loaded machine took to get here.
    Seat.HandOverOpened = SDL_GetTicks();
    Key(13, 0);
    ASSERT_EQ(Screens.Screen, SCHandOver);
    Seat.HandOverOpened -= HandOverGuard;
    Key(13, 0);
    ASSERT_EQ(Screens.Screen, SCGame);
    DrawFrame();
  }

  int64_t Acting() { return G.Faction(); }
  int64_t Month() { return TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month"); }

  // Steps the dialog's target with Right until the order would be accepted and
  // Fits holds for the target; false when no target does.
  template <typename T>
  bool ChooseTarget(T Fits) {
    Key(SDLK_DOWN, 0);
    for (int Tries = 0; Tries < 12; ++Tries) {
      Key(SDLK_RIGHT, 0);
      if (G.Check(Dialog.Pending).empty() && Fits(Dialog.Pending.Target)) return true;
    }
    return false;
  }

  void Confirm() {
    DrawFrame();
    ClickButton(BTConfirmOrder);
    DrawFrame();
  }
};

TEST_F(UiHotSeat, TwoPeopleTravelRecruitSettleAndVisitTheTown) {
  // The title, the setup with two people, and Begin.
  DrawFrame();
  Key('1', 0);
  ASSERT_EQ(Screens.Screen, SCSetup);
  DrawFrame();
  ClickButton(BTPlayers);
  DrawFrame();
  ClickButton(BTBegin);
  ASSERT_NE(G.Data, nullptr) << Screens.MessageText;
  ASSERT_TRUE(G.Human(1) && G.Human(2));
  ASSERT_TRUE(FileExists(CampaignSave("continue.json")));

  // Each person travels to an unclaimed neighbour, with the first order key of the road.
  std::map<int64_t, int64_t> Home;
  for (int Turn = 0; Turn < 2; ++Turn) {
    UntilHumanTurn();
    const int64_t F = Acting();
    ASSERT_TRUE(G.IsExile());
    Key('1', 0);
    ASSERT_EQ(Screens.Screen, SCDialog);
    ASSERT_EQ(Dialog.Pending.Kind, OTravel);
    ASSERT_TRUE(ChooseTarget([](int64_t P) { return TGame::N(G.P(P), "owner") == 0; })) << Dialog.Error;
    const int64_t Destination = Dialog.Pending.Target;
    Confirm();
    EXPECT_TRUE(Screens.Screen == SCGame || Screens.Screen == SCHandOver);
    EXPECT_EQ(TGame::N(G.C(F), "province"), Destination) << Screens.MessageText;
    EXPECT_EQ(TGame::N(G.Party(F), "province"), Destination);
    EXPECT_NE(G.Faction(), F);  // the turn passed on
    Home[F] = Destination;
  }
  ASSERT_EQ(Home.size(), 2u);

  // The month ends while the computer plays; then each recruits on the road.
  const int64_t FirstMonth = Month();
  for (int Turn = 0; Turn < 2; ++Turn) {
    UntilHumanTurn();
    EXPECT_GT(Month(), FirstMonth);
    const int64_t F = Acting();
    Key('2', 0);
    ASSERT_EQ(Dialog.Pending.Kind, ORecruit);
    const int64_t Resident = Dialog.Pending.Target;
    const int64_t Before = G.Current();
    Confirm();
    EXPECT_TRUE(Screens.Screen == SCGame || Screens.Screen == SCHandOver) << Dialog.Error;
    const int64_t Joined = TGame::N(G.C(Resident), "faction");
    EXPECT_TRUE(Joined == F || Joined == 0) << Screens.MessageText;
    EXPECT_NE(G.Current(), Before);
  }

  // Saved with F5 and loaded with F9 in the middle of the campaign.
  UntilHumanTurn();
  const std::string Saved = G.StateHash();
  Key(SDLK_F5, 0);
  EXPECT_EQ(Screens.MessageText, "Quicksaved.");
  Key(SDLK_F9, 0);
  EXPECT_EQ(Screens.MessageText, "Quickloaded.");
  EXPECT_EQ(G.StateHash(), Saved);

  // Each settles where they stand.
  std::vector<int64_t> Settled;
  for (int Turn = 0; Turn < 2; ++Turn) {
    if (Turn > 0) UntilHumanTurn();
    const int64_t F = Acting();
    const int64_t Province = G.Province();
    Key('3', 0);
    ASSERT_EQ(Dialog.Pending.Kind, OSettle);
    Confirm();
    EXPECT_EQ(TGame::N(G.P(Province), "owner"), F) << Screens.MessageText;
    EXPECT_EQ(TGame::N(G.F(F), "home"), Province);
    Settled.push_back(F);
  }
  ASSERT_EQ(Settled.size(), 2u);

  // The first settled fellowship visits the town on its next turn, buys food
  // and returns to the lair.
  for (int Guard = 0; Guard < 6; ++Guard) {
    UntilHumanTurn();
    if (Acting() == Settled[0] && !G.IsExile()) break;
    Key(G.IsExile() ? '4' : '0', 0);  // the other person rests
    Confirm();
  }
  ASSERT_EQ(Acting(), Settled[0]);
  const int64_t Lair = G.Province();
  Key('3', 0);  // Trade and town
  EXPECT_EQ(Screens.CommandGroup, 3);
  DrawFrame();
  Key('1', 0);
  ASSERT_EQ(Dialog.Pending.Kind, OTown);
  Confirm();
  ASSERT_TRUE(TGame::B(G.Data.get(), "town")) << Screens.MessageText << " / " << Dialog.Error;
  Key('1', 0);  // Marketplace
  DrawFrame();
  Key('1', 0);  // Buy food
  ASSERT_EQ(Dialog.Pending.Kind, OBuyFood);
  const int64_t Food = TGame::N(G.P(Lair), "food");
  DrawFrame();
  ClickButton(BTQuantity);
  Key('8', 0);
  Confirm();
  EXPECT_EQ(TGame::N(G.P(Lair), "food"), Food + 8) << Screens.MessageText << " / " << Dialog.Error;
  EXPECT_EQ(G.Faction(), Settled[0]);  // buying in town keeps the turn
  Key(27, 0);                          // back to the town square
  DrawFrame();
  Key('0', 0);  // Return to lair
  ASSERT_EQ(Dialog.Pending.Kind, ORest);
  Confirm();
  EXPECT_FALSE(TGame::B(G.Data.get(), "town"));
  EXPECT_EQ(TGame::N(G.P(Lair), "food"), Food + 8);
  UntilHumanTurn();
  EXPECT_EQ(G.Validate(), "");
}

// Three people share the machine for three months. Before each person's
// menu the seat is passed with a hand-over screen that shows nothing of their
// campaign but who they are and what befell them; a Return pressed twice after
// an order never acts for the next person; keys pressed while the computer
// plays change nothing; and a person's outcome outlives the computer's turns.
TEST_F(UiHotSeat, ThreePeoplePassTheSeat) {
  DrawFrame();
  Key('1', 0);
  DrawFrame();
  ClickButton(BTPlayers);
  DrawFrame();
  ClickButton(BTPlayers);
  DrawFrame();
  ClickButton(BTBegin);
  ASSERT_TRUE(G.Human(1) && G.Human(2) && G.Human(3));

  const int64_t Start = Month();
  int64_t Seated = 0;  // whose person last had the screen
  std::map<int64_t, int> HandOvers, Orders;
  int OutcomesSeen = 0, ComputerLooks = 0;
  for (int Passes = 0; Passes < 4000 && Month() < Start + 3; ++Passes) {
    Pass();
    if (Screens.Screen == SCHandOver) {
      const int64_t F = G.Faction();
      EXPECT_TRUE(Shows(330, 140, "Pass the seat to " + CharacterName(F), Gold, 26));
      EXPECT_EQ(FindButton(BTFirstGroup), nullptr);  // no order of theirs is on screen yet
      EXPECT_EQ(FindButton(OrderId(OTravel)), nullptr);
      // The last person's outcome is theirs to read before they pass the seat.
      if (!Seat.Outcome.empty()) {
        EXPECT_TRUE(Shows(112, 628, Seat.Outcome[0], Cream, 16));
      }
      ++HandOvers[F];
      TakeTheSeat();
      Seated = F;
      continue;
    }
    if (Screens.Screen != SCGame || G.InBattle()) {
      Key(27, 0);
      continue;
    }
    if (!G.AwaitsPlayer()) {
      // The computer's turn: its panel, and keys that act on nothing.
      EXPECT_NE(FindButton(BTPause), nullptr);
      EXPECT_EQ(FindButton(BTFirstGroup), nullptr);
      if (!Seat.Outcome.empty()) {
        EXPECT_TRUE(Shows(588, 528 - 34 - 24 * int(std::min<size_t>(Seat.Outcome.size(), 6)) + 8,
                          Upper(CharacterName(Seat.OutcomeOf)) + "'S LAST ORDER", Gold, 14));
        ++OutcomesSeen;
      }
      if (ComputerLooks++ % 7 == 0) {
        const std::string Before = G.StateHash();
        for (int32_t K : {13, 32, 9, int(SDLK_UP), int(SDLK_DOWN), int(SDLK_RIGHT), int('1'), int('2'), int('3'),
                          int('4'), int('9'), int('0'), int('a')})
          Key(K, 0);
        EXPECT_EQ(G.StateHash(), Before);
        EXPECT_EQ(Screens.Screen, SCGame);
        EXPECT_EQ(Screens.CommandGroup, -1);
        EXPECT_FALSE(Loop.ObservePaused);
      }
      continue;
    }
    // A person's turn, always after their hand-over.
    const int64_t F = G.Faction();
    ASSERT_EQ(Seated, F);
    Key(G.IsExile() ? '4' : '0', 0);  // Rest
    ASSERT_EQ(Screens.Screen, SCDialog);
    ASSERT_EQ(Dialog.Pending.Kind, ORest);
    const int64_t Turn = TGame::N(G.Data.get(), "queueIndex");
    DrawFrame();
    ClickButton(BTConfirmOrder);
    ++Orders[F];
    ASSERT_FALSE(Seat.Outcome.empty());
    EXPECT_EQ(Seat.OutcomeOf, F);
    // The same Return pressed twice more at once: the next turn takes neither.
    const std::string After = G.StateHash();
    Key(13, 0);
    Key(13, 0);
    EXPECT_EQ(G.StateHash(), After);
    EXPECT_NE(Screens.Screen, SCDialog);
    if (G.AwaitsPlayer() && G.Faction() != F) {
      EXPECT_EQ(Screens.Screen, SCHandOver);
    }
    EXPECT_NE(TGame::N(G.Data.get(), "queueIndex"), Turn);
  }
  EXPECT_GE(Month(), Start + 3);
  for (int64_t F = 1; F <= 3; ++F) {
    EXPECT_GE(HandOvers[F], 3) << F;
    EXPECT_GE(Orders[F], 3) << F;
  }
  EXPECT_GT(OutcomesSeen, 0);
  EXPECT_EQ(G.Validate(), "");
}

}  // namespace

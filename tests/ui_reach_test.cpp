// Every order a person may give is reached through the button table alone,
// from the campaign screen, the town and the road; an order that would leave
// a province with nobody warns in its dialog; an order that cannot be undone
// asks a second time, with the focus on Cancel.
#include "fixture.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Back to the campaign screen with no menu open, by Escape as a person would.
void BackToCampaign() {
  DrawFrame();
  for (int Tries = 0; Tries < 4 && (Screens.Screen != SCGame || Screens.CommandGroup >= 0 || Dialog.TownPage != 0);
       ++Tries) {
    Key(27, 0);
    DrawFrame();
  }
  ASSERT_EQ(Screens.Screen, SCGame);
}

// The ids of the last frame's buttons.
std::vector<int32_t> TableIds() {
  std::vector<int32_t> Ids;
  for (int32_t I = 0; I < ButtonCount; ++I) Ids.push_back(Buttons[I].ID);
  return Ids;
}

// The buttons that open a menu of more buttons: the order groups and the town's pages.
bool OpensMenu(int32_t ID) {
  return (ID >= BTFirstGroup && ID <= BTLastGroup) || (ID >= BTFirstTownPage && ID <= BTLastTownPage);
}

// Activates each button of the campaign frame, and of every menu one of them
// opens, from the frame it stands on; every order whose dialog opens is noted.
void Walk(std::set<int32_t>& Reached) {
  BackToCampaign();
  for (const int32_t Top : TableIds()) {
    std::vector<int32_t> Path{Top};
    if (OpensMenu(Top)) {
      Activate(Top);
      DrawFrame();
      const std::vector<int32_t> Menu = TableIds();
      BackToCampaign();
      for (const int32_t Entry : Menu) {
        if (OpensMenu(Entry) || Entry == BTMenuBack || Entry == BTTownSquare) continue;
        DrawFrame();
        Activate(Top);
        DrawFrame();
        ASSERT_NE(FindButton(Entry), nullptr);
        Activate(Entry);
        if (Screens.Screen == SCDialog) Reached.insert(Dialog.Pending.Kind);
        BackToCampaign();
      }
      continue;
    }
    DrawFrame();
    if (!FindButton(Top)) continue;  // a button of another state, such as the turn's prompt
    Activate(Top);
    // The town's closing order is its way home: its dialog stands for Rest only on the road and the campaign screen.
    if (Screens.Screen == SCDialog && !(Dialog.Pending.Kind == ORest && TGame::B(G.Data.get(), "town")))
      Reached.insert(Dialog.Pending.Kind);
    BackToCampaign();
  }
}

class UiReach : public ::testing::Test {
 protected:
  // Faction 1 (human) at home in province 1 with its leader and two
  // followers (one sworn-worthy with a ship, one a navigator), stocks and a
  // beast to drive off; a neighbour of its own, province 8, governed by a
  // sworn companion with a follower;
  // free residents to recruit; faction 2 next door to treat with or attack.
  void SetUp() override {
    FreshInterface(::testing::UnitTest::GetInstance()->current_test_info()->name());
    NewFixtureCampaign(G);
    for (const char* Key : {"gold", "food", "fur", "metal"}) SetAt(G, std::string("/provinces/0/") + Key, TJson(500));
    SetAt(G, "/provinces/0/castles", TJson(6));
    SetAt(G, "/provinces/0/beast", TJson(1));
    Place(G, 60, 1, 1, "follower");
    Place(G, 61, 1, 1, "follower");
    SetAt(G, "/characters/59/ship", TJson(true));
    SetAt(G, "/characters/59/soldiers", TJson(20));
    SetAt(G, "/characters/59/loyalty", TJson(100));
    Temper(G, 1, 50, 50, 50);
    Temper(G, 60, 50, 50, 50);
    SetAt(G, "/characters/60/navigator", TJson(true));
    SetAt(G, "/characters/60/dexterity", TJson(80));
    Place(G, 62, 8, 1, "sworn companion");
    Place(G, 63, 8, 1, "follower");
    Own(G, 8, 1, 62);
    Screens.Screen = SCGame;
    Seat.SelectedProvince = 2;
  }
  void TearDown() override { G.Data.reset(); }
};

TEST_F(UiReach, EveryOrderADialogOpensThroughTheButtons) {
  std::set<int32_t> Reached;
  Walk(Reached);
  // A province the leader is away from, where a sworn companion governs: a person gives its orders.
  SetAt(G, "/queue", ParseJson("[8, 2, 25]"));
  Walk(Reached);
  SetAt(G, "/queue", ParseJson("[1, 2, 25]"));
  // The town: its order given through the table, then its square and pages walked.
  Activate(GroupId(3));
  DrawFrame();
  ClickButton(OrderId(OTown));
  DrawFrame();
  ClickButton(BTConfirmOrder);
  ASSERT_TRUE(TGame::B(G.Data.get(), "town")) << Dialog.Error;
  Walk(Reached);
  // The road: the leader and a companion travel as an exile party.
  G.Data.reset();
  NewFixtureCampaign(G);
  Place(G, 1, 3, 1, "exile");
  Place(G, 60, 3, 1, "exile");
  SetAt(G, "/provinces/0/owner", TJson(0));
  SetAt(G, "/provinces/0/governor", TJson(0));
  SetAt(G, "/factions/0/home", TJson(0));
  SetAt(G, "/exileParties", ParseJson(R"([{"leader":1,"province":3,"food":50,"gold":50}])"));
  SetAt(G, "/queue", ParseJson("[-1, 2, 25]"));
  ASSERT_TRUE(G.IsExile());
  Seat.SelectedProvince = 4;
  Walk(Reached);

  std::string Unreached;
  for (int32_t K = 0; K < OrderCount; ++K)
    if (!Reached.count(K)) Unreached += std::string(Unreached.empty() ? "" : ", ") + OrderNames[K];
  EXPECT_EQ(Unreached, "") << "no dialog reached through the buttons";
}

// The texts of the next frame that hold Part.
std::vector<TDrawnText> TextsWith(const std::string& Part) {
  std::vector<TDrawnText> Drawn, Found;
  DrawnTexts = &Drawn;
  DrawFrame();
  DrawnTexts = nullptr;
  for (const TDrawnText& T : Drawn)
    if (T.S.find(Part) != std::string::npos) Found.push_back(T);
  return Found;
}

TEST_F(UiReach, TheDialogWarnsInTheModelsWordsBeforeAProvinceIsLeftEmpty) {
  Place(G, 60, 2, 1, "follower");
  Place(G, 61, 2, 1, "follower");
  Activate(GroupId(1));
  DrawFrame();
  ClickButton(OrderId(OMove));
  ASSERT_EQ(Screens.Screen, SCDialog);
  ASSERT_EQ(Dialog.Pending.Actor, 1);
  DrawFrame();
  const std::string Sentence = G.EmptyWarning(Dialog.Pending);
  EXPECT_EQ(Sentence.rfind("Nobody stays in Province 1: it will be lost at month-end, with its 6 castles, 500 Gold", 0),
            0u)
      << Sentence;
  // Below the companion and target fields, before the verdict and Confirm.
  EXPECT_TRUE(ShowsWrapped(420, 278 + 2 * 62 + 4, 776, Sentence, Peril, 16, 3));
  // A follower at home: nobody is lost, nothing is said.
  Place(G, 60, 1, 1, "follower");
  EXPECT_TRUE(TextsWith("Nobody stays").empty());
}

TEST_F(UiReach, AGiftSaysThePopularityItBrings) {
  SetAt(G, "/factions/0/popularity", TJson(120));
  Activate(GroupId(8));
  DrawFrame();
  ClickButton(OrderId(OGive));
  ASSERT_EQ(Screens.Screen, SCDialog);
  for (char Digit : std::string("150")) Key(Digit, 0);
  const std::vector<TDrawnText> Said = TextsWith("Popularity +");
  ASSERT_EQ(Said.size(), 1u);
  EXPECT_EQ(Said[0].S, "Popularity +3 (now 120; the Royal Writ comes at 250)");
  EXPECT_EQ(TextsWith("Give 150 Food to citizens. Support +").size(), 1u);
  ClickButton(BTConfirmOrder);
  EXPECT_EQ(TGame::N(G.F(1), "popularity"), 123);
  EXPECT_EQ(TGame::N(G.P(1), "food"), 350);
}

TEST_F(UiReach, WhatCannotBeUndoneAsksAgainWithTheFocusOnCancel) {
  for (const TOrder Kind : {OAbandon, ORetire, ODismiss}) {
    SCOPED_TRACE(OrderNames[Kind]);
    SetUp();
    Activate(OrderId(Kind));
    DrawFrame();
    const std::string Before = G.StateHash();
    ClickButton(BTConfirmOrder);
    DrawFrame();
    EXPECT_EQ(Screens.Question, G.Irrevocable(Dialog.Pending));
    EXPECT_FALSE(Screens.Question.empty());
    ExpectButtons({{176, 656, 440, 48, BTKeepIt, "Cancel / Esc"},
                   {664, 656, 440, 48, BTGoAhead, std::string("Yes: ") + OrderNames[Kind]}});
    EXPECT_EQ(Buttons[Focus].ID, BTKeepIt);
    EXPECT_TRUE(ShowsWrapped(176, 472, 928, Screens.Question, Cream, 18, 6));
    // Return out of habit keeps everything; so do Escape and a click on Cancel.
    Key(13, 0);
    EXPECT_TRUE(Screens.Question.empty());
    EXPECT_EQ(Screens.Screen, SCDialog);
    EXPECT_EQ(G.StateHash(), Before);
    DrawFrame();
    ClickButton(BTConfirmOrder);
    Key(27, 0);
    EXPECT_EQ(Screens.Screen, SCDialog);
    EXPECT_EQ(G.StateHash(), Before);
    // Only a deliberate yes gives the order.
    DrawFrame();
    ClickButton(BTConfirmOrder);
    DrawFrame();
    Key(9, 0);
    Key(13, 0);
    EXPECT_NE(G.StateHash(), Before);
    EXPECT_NE(Screens.Screen, SCDialog);
  }
  // Any other order is given at the first Confirm.
  SetUp();
  Activate(OrderId(ORest));
  DrawFrame();
  ClickButton(BTConfirmOrder);
  EXPECT_TRUE(Screens.Question.empty());
  EXPECT_EQ(Screens.Screen, SCGame);
}

TEST_F(UiReach, AnExecutionAsksAgain) {
  Imprison(G, 70, 1, 2, 1);
  AutoSwitch();
  ASSERT_EQ(Screens.Screen, SCCaptive);
  DrawFrame();
  ClickButton(BTLastCaptiveChoice);
  DrawFrame();
  EXPECT_EQ(Screens.Question, "Character 70 is put to death: a life taken is not given back.");
  EXPECT_EQ(Buttons[Focus].ID, BTKeepIt);
  Key(27, 0);
  EXPECT_EQ(Screens.Screen, SCCaptive);
  EXPECT_TRUE(TGame::B(G.C(70), "alive"));
  DrawFrame();
  ClickButton(BTLastCaptiveChoice);
  DrawFrame();
  ClickButton(BTGoAhead);
  EXPECT_FALSE(TGame::B(G.C(70), "alive"));
}

}  // namespace

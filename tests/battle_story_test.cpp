// Who marches to war, and the story a battle leaves: the figures of each
// action and day's end, and how the battle ended.
#include "fixture.h"
#include "kv_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using TIds = std::vector<int64_t>;

// Faction 2 holds province 2 with its leader (the governor) and companions 20..29.
class Muster : public ::testing::Test {
 protected:
  TGame G;
  // Rows call this again, so each case starts from a freshly built campaign; Body 50 lifts the
  // leader and every companion clear of the 9 Body that keeps a character at home.
  void SetUp() override {
    NewFixtureCampaign(G);
    for (int Cid = 20; Cid <= 29; ++Cid) Place(G, Cid, 2, 2, "follower");
    for (int Cid : {2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}) TGame::Put(G.C(Cid), "body", 50);
  }
  // Walks unit indexes until UnitObj returns null and collects, in unit order, the character ids
  // of the given side.
  TIds Fielded(int64_t Side) {
    TIds Ids;
    for (size_t I = 0; G.UnitObj(int64_t(I)); ++I)
      if (TGame::N(G.UnitObj(int64_t(I)), "side") == Side) Ids.push_back(TGame::N(G.UnitObj(int64_t(I)), "char"));
    return Ids;
  }
};

TEST_F(Muster, TheMarchersAreTheArmyTheBattleFields) {
  struct TRow {
    const char* Why;
    std::function<void(TGame&)> Change;
    TIds Marching, Staying;
  };
  // Each row lists the marchers in the order expected; the first shows the cap of eleven with the
  // governor: 2 plus 20..28 march and 29 waits.
  const TRow Rows[] = {
      {"the governor and ten: the eleventh stays", [](TGame&) {}, {2, 20, 21, 22, 23, 24, 25, 26, 27, 28}, {29}},
      {"a companion with 9 Body stays; the eleventh goes in its place",
       [](TGame& H) { TGame::Put(H.C(21), "body", 9); }, {2, 20, 22, 23, 24, 25, 26, 27, 28, 29}, {21}},
      {"the governor with 9 Body stays at home", [](TGame& H) { TGame::Put(H.C(2), "body", 9); },
       {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, {2}},
      {"a prisoner held there is nobody's companion",
       [](TGame& H) {
         // Moving 23..29 to another faction leaves 2, 20, 21 and 22; prisoner 60, held by faction
         // 2 in province 2, appears in neither list.
         for (int Cid = 23; Cid <= 29; ++Cid) Place(H, Cid, 3, 2, "follower");
         Imprison(H, 60, 2, 1, 2);
       },
       {2, 20, 21, 22}, {}},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Why);
    // Rebuilds the campaign so the previous row's change does not carry over.
    SetUp();
    Row.Change(G);
    EXPECT_EQ(G.Marchers(2, 2), Row.Marching);
    EXPECT_EQ(G.StayBehind(2, 2), Row.Staying);
    const std::string Warning = G.MarchWarning(2, 2);
    // A warning is given only when nobody stays behind, as in the prisoner row.
    EXPECT_EQ(Warning.empty(), !Row.Staying.empty());
    G.BeginBattle(2, 1, 2);
    ASSERT_TRUE(G.InBattle());
    EXPECT_EQ(Fielded(1), Row.Marching);
    // The attacking commander is the governor when he marches, otherwise the first marcher, 20.
    EXPECT_EQ(TGame::N(G.Battle(), "commander1"), Row.Marching.front() == 2 ? 2 : Row.Marching.front());
  }
}

TEST_F(Muster, TheWarningNamesTheProvinceLeftEmpty) {
  // Leaves 2, 20 and 21, who all march, so the origin would be left empty.
  for (int Cid = 22; Cid <= 29; ++Cid) Place(G, Cid, 3, 2, "follower");
  EXPECT_EQ(G.MarchWarning(2, 2),
            "Nobody stays behind in Province 2: if the army wins, Province 2 is left empty and lost at month-end.");
  // Nobody ready to march: no war, no warning.
  for (int Cid : {2, 20, 21}) TGame::Put(G.C(Cid), "body", 5);
  EXPECT_EQ(G.Marchers(2, 2), TIds{});
  EXPECT_EQ(G.MarchWarning(2, 2), "");
  EXPECT_EQ(G.WarCost(2, 2), 0);
}

// Defender 1 (unit 0, faction 1) at (10, 5) against attacker 2 (unit 1, faction 2) at (9, 5).
class Story : public ::testing::Test {
 protected:
  TGame G;
  void SetUp() override {
    NewFixtureCampaign(G);
    Skirmish(G);
  }
  // Reads a character's current soldiers from the campaign, not from the story.
  int64_t Soldiers(int Cid) { return TGame::N(G.C(Cid), "soldiers"); }
};

TEST_F(Story, ActionsKeepTheirFiguresAndSentences) {
  // Unit 0 strikes unit 1; one event records the blow and the counterblow as two hits.
  ASSERT_EQ(G.BattleAction(0, 1, 0, 0, "melee"), "");
  ASSERT_EQ(G.Story.Events.size(), 1u);
  const TBattleEvent& Melee = G.Story.Events[0];
  EXPECT_EQ(Melee.Kind, "melee");
  EXPECT_EQ(Melee.Side, 0);
  ASSERT_EQ(Melee.Hits.size(), 2u);  // the blow and the answer
  EXPECT_EQ(Melee.Hits[0].Unit, 1);
  EXPECT_EQ(Melee.Hits[0].SoldiersBefore, 30);
  EXPECT_EQ(Melee.Hits[0].SoldiersAfter, Soldiers(2));
  EXPECT_EQ(Melee.Hits[1].Unit, 0);
  EXPECT_EQ(Melee.Hits[1].SoldiersAfter, Soldiers(1));
  EXPECT_EQ(Melee.BodyBefore, 60);
  // The striker pays 2 Body for the melee.
  EXPECT_EQ(Melee.BodyAfter, 58);
  ASSERT_EQ(Melee.Lines.size(), 1u);
  EXPECT_EQ(Melee.Lines[0], "Character 1 strikes Character 2 for " + std::to_string(30 - Soldiers(2)) + ".");

  // Refusals leave nothing behind.
  EXPECT_NE(G.BattleAction(0, 1, 0, 0, "melee"), "");
  // The refused second melee adds no event.
  EXPECT_EQ(G.Story.Events.size(), 1u);

  const int64_t Before = Soldiers(1);
  // Unit 1 fires; with both units then spent, the day ends and adds its own event.
  ASSERT_EQ(G.BattleAction(1, 0, 0, 0, "archery"), "");
  ASSERT_EQ(G.Story.Events.size(), 3u);  // the volley, then the day's end it brought
  const TBattleEvent& Volley = G.Story.Events[1];
  EXPECT_EQ(Volley.Kind, "archery");
  ASSERT_EQ(Volley.Hits.size(), 1u);
  EXPECT_EQ(Volley.Hits[0].SoldiersBefore, Before);
  EXPECT_EQ(Volley.Hits[0].SoldiersAfter, Soldiers(1));
  EXPECT_TRUE(Volley.Lines.empty());  // a volley is silent in the chronicle
}

TEST_F(Story, ADayEndKeepsFireDriftFoodAndWeather) {
  TGame::Put(G.UnitObj(0), "spent", true);
  TGame::Put(G.UnitObj(1), "spent", true);
  // The fire cell index is row times FieldCols plus column: (10, 5), under unit 0.
  TGame::Push(TGame::List(G.Battle(), "fires"), 5 * FieldCols + 10);  // under unit 0
  // River under unit 1 at (9, 5), which the day's drift carries from row 5 to row 7.
  Ground(G, 9, 5, GRiver);
  G.BattleDay();
  ASSERT_EQ(G.Story.Events.size(), 1u);
  const TBattleEvent& Day = G.Story.Events[0];
  EXPECT_EQ(Day.Kind, "day");
  ASSERT_EQ(Day.Hits.size(), 1u);
  EXPECT_EQ(Day.Hits[0].Unit, 0);
  // Fire leaves unit 0 with 20 soldiers and 55 Body; its side's food drops from 50 to 49.
  EXPECT_EQ(Day.Hits[0].SoldiersAfter, 20);
  EXPECT_EQ(Day.Hits[0].BodyAfter, 55);
  ASSERT_EQ(Day.Drifts.size(), 1u);  // two steps downstream, one drift
  EXPECT_EQ(Day.Drifts[0].FromRow, 5);
  EXPECT_EQ(Day.Drifts[0].ToRow, 7);
  EXPECT_FALSE(Day.Drifts[0].Off);
  EXPECT_EQ(Day.FoodBefore[0], 50);
  EXPECT_EQ(Day.FoodAfter[0], 49);
  EXPECT_EQ(Day.Weather, TGame::N(G.Battle(), "weather"));
  EXPECT_EQ(Day.Lines.back(), "Battle day 2.");
}

TEST_F(Story, TheEndSaysWhoWonWhyAndWhoWasTaken) {
  struct TRow {
    const char* Why;
    std::function<void(TGame&)> Fight;
    int64_t Winner;
    TBattleEndWhy Reason;
    TIds Captives;
  };
  const TRow Rows[] = {
      {"the defenders take the attacking commander",
       [](TGame& H) {
         // No soldiers and 11 Body: one melee beats the attacking commander and takes him captive.
         TGame::Put(H.C(2), "soldiers", 0);
         TGame::Put(H.C(2), "body", 11);
         H.BattleAction(0, 1, 0, 0, "melee");
       },
       0, TBattleEndWhy::ArmyLost, {2}},
      {"the attackers hold every castle for two day ends",
       [](TGame& H) {
         // Unit 1 stands on the only castle cell; two day ends on it win the field for the
         // attackers.
         Ground(H, 9, 5, GCastle);
         for (int Day = 0; Day < 2; ++Day) H.BattleDay();
       },
       1, TBattleEndWhy::Castles, {}},
      {"the defending commander withdraws",
       [](TGame& H) { H.BattleAction(0, -1, 0, 0, "retreat"); }, 1, TBattleEndWhy::Withdrew, {}},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Why);
    SetUp();
    // Serial rises by exactly one for each battle that ends.
    const uint64_t Serial = G.Story.Serial;
    Row.Fight(G);
    ASSERT_FALSE(G.InBattle());
    EXPECT_TRUE(G.Story.Ended);
    EXPECT_FALSE(G.Story.Live);
    EXPECT_EQ(G.Story.Serial, Serial + 1);
    EXPECT_EQ(G.Story.Winner, Row.Winner);
    EXPECT_EQ(G.Story.Why, Row.Reason);
    EXPECT_EQ(G.Story.Captives, Row.Captives);
    // The destination changes hands to faction 2 only when the attackers win.
    EXPECT_EQ(G.Story.DestinationOwner, Row.Winner == 1 ? 2 : 1);
    ASSERT_EQ(G.Story.Units.size(), 2u);
    // Unit 1 keeps its 30 soldiers unless the defenders beat it down to 0.
    EXPECT_EQ(G.Story.Units[1].Soldiers, Row.Winner == 0 ? 0 : 30);
    EXPECT_EQ(G.Story.Events.back().Kind, "end");
  }
}

}  // namespace

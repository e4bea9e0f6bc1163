// The strategist on small documents at difficulty 4: its habits one at a
// time, the style a new campaign records, and a campaign it plays repeated.
#include "fixture.h"
#include "kv_model.h"

#include <gtest/gtest.h>

namespace {


// Faction 2, a strategist at difficulty 4 in April, at peace with the human
// faction 1, its leader alone at home in province 2.
class Strategist : public ::testing::Test {
 protected:
  TGame G;
  void SetUp() override { NewStrategistCampaign(G); }
  // The turn of province Pid comes next, the Chancellor's after it.
  void Turn(int64_t Pid) {
    SetAt(G, "/queue", ParseJson("[" + std::to_string(Pid) + ",25]"));
    SetAt(G, "/queueOwners",
          ParseJson(R"({")" + std::to_string(Pid) + R"(":)" + std::to_string(N(G.P(Pid), "owner")) + R"(,"25":11})"));
    TGame::Put(G.Data.get(), "queueIndex", 0);
  }
  // Nobody free stands in these provinces to be recruited.
  void Empty(std::initializer_list<int64_t> Pids) {
    for (int64_t Pid : Pids)
      for (int64_t Cid = 1; Cid <= 255; ++Cid)
        if (N(G.C(Cid), "province") == Pid && N(G.C(Cid), "faction") == 0) TGame::Put(G.C(Cid), "province", 49);
  }
  // Provinces nobody can move into.
  void Full(std::initializer_list<int64_t> Pids) {
    for (int64_t Pid : Pids) TGame::Put(G.P(Pid), "castles", 0);
  }
  void Member(int Cid, int Pid, int64_t Soldiers) {
    Place(G, Cid, Pid, 2, "follower");
    TGame::Put(G.C(Cid), "soldiers", Soldiers);
    TGame::Put(G.C(Cid), "body", 90);
  }
  // The outcome of the turn's order: free orders before it leave lines of their own.
  std::string Played() {
    const size_t Lines = G.Log.size();
    G.AdvanceAI(1);
    return G.Log.size() > Lines ? G.Log.back() : "";
  }
};

}  // namespace

TEST_F(Strategist, GivesItsSurplusToThePeopleWhereTheStandardStyleWorks) {
  Empty({2});
  TGame::Put(G.P(2), "food", 600);
  TGame::Put(G.P(2), "gold", 500);
  Turn(2);
  EXPECT_EQ(Played(), "Give citizens completed.");
  // All but a reserve of 20 Food: 580 Food, a point of popularity for every 50.
  EXPECT_EQ(N(G.P(2), "food"), 20);
  EXPECT_EQ(N(G.F(2), "popularity"), 40 + 580 / 50);

  SetUp();
  Empty({2});
  TGame::Put(G.P(2), "food", 600);
  TGame::Put(G.P(2), "gold", 500);
  TGame::Put(G.F(2), "style", "standard");
  Turn(2);
  EXPECT_NE(Played(), "Give citizens completed.");
}

TEST_F(Strategist, GathersTroopsOnTheFrontBeforeAttacking) {
  // Faction 2 holds 2 (beside the human's 1, the front) and 3 behind it.
  Own(G, 3, 2, 60);
  Member(60, 3, 40);
  Member(61, 3, 50);
  TGame::Put(G.P(3), "food", 50);
  SetAt(G, "/treaties", ParseJson("[]"));
  Empty({2, 3});
  Full({4, 10});
  Turn(3);
  EXPECT_EQ(Played(), "Move people completed.");
  // The mover carries the governor's soldiers too; the governor stays.
  EXPECT_EQ(N(G.C(61), "province"), 2);
  EXPECT_EQ(N(G.C(61), "soldiers"), 90);
  EXPECT_EQ(N(G.P(3), "governor"), 60);
  EXPECT_EQ(N(G.P(3), "owner"), 2);
}

TEST_F(Strategist, NeverLeavesItsHomeWithoutItsGovernor) {
  // The front is 3, beside faction 5's province 4; the home 2 is behind it.
  Own(G, 3, 2, 60);
  Member(60, 3, 10);
  Place(G, 5, 4, 5, "leader");
  Own(G, 4, 5, 5);
  TGame::Put(G.F(5), "active", true);
  TGame::Put(G.F(5), "home", 4);
  Member(61, 2, 30);
  TGame::Put(G.C(2), "soldiers", 80);
  TGame::Put(G.C(2), "body", 90);
  TGame::Put(G.P(2), "food", 60);
  Empty({2, 3});
  Full({9, 10});
  Turn(2);
  EXPECT_EQ(Played(), "Move people completed.");
  EXPECT_EQ(N(G.C(61), "province"), 3);
  // The leader, the strongest of the two, stays, governs his home and keeps his soldiers.
  EXPECT_EQ(N(G.C(2), "soldiers"), 80);
  Turn(2);
  Played();
  EXPECT_EQ(N(G.C(2), "province"), 2);
  EXPECT_EQ(N(G.P(2), "governor"), 2);
  EXPECT_EQ(N(G.F(2), "home"), 2);
}

TEST_F(Strategist, AttacksTheChancellorsHomeFirstWithTheWrit) {
  // From 24 an army of five faces the court at 25 and the human's weaker 17.
  Own(G, 24, 2, 60);
  for (int Cid : {60, 61, 62, 63, 64}) Member(Cid, 24, 100);
  Place(G, 65, 17, 1, "follower");
  Own(G, 17, 1, 65);
  SetAt(G, "/treaties", ParseJson("[]"));
  TGame::Put(G.C(11), "soldiers", 10);
  TGame::Put(G.P(24), "food", 1000);
  TGame::Put(G.P(24), "gold", 1000);
  Empty({24});
  const auto Target = [&](bool Writ) {
    TGame::Put(G.F(2), "writ", Writ);
    Turn(24);
    G.AdvanceAI(1);
    return G.InBattle() ? N(G.Battle(), "destination") : 0;
  };
  EXPECT_EQ(Target(true), 25);
  SetUp();
  Own(G, 24, 2, 60);
  for (int Cid : {60, 61, 62, 63, 64}) Member(Cid, 24, 100);
  Place(G, 65, 17, 1, "follower");
  Own(G, 17, 1, 65);
  SetAt(G, "/treaties", ParseJson("[]"));
  TGame::Put(G.P(24), "food", 1000);
  TGame::Put(G.P(24), "gold", 1000);
  Empty({24});
  EXPECT_EQ(Target(false), 17);
}

TEST_F(Strategist, GovernorsOfHumanFellowshipsKeepTheStandardStyle) {
  // A human province run by an ordinary follower plays as before even with the key.
  TGame::Put(G.F(1), "style", "strategist");
  EXPECT_FALSE(G.Strategist(1));
  EXPECT_TRUE(G.Strategist(2));
  TGame::Put(G.F(2), "style", "standard");
  EXPECT_FALSE(G.Strategist(2));
}

TEST(StrategistStyle, NewCampaignsRecordItForComputerLeadersOnTheHarderDifficulties) {
  const std::string World = WriteFixtureWorld(FreshFolder("strategist-style"));
  for (int64_t Difficulty : {1, 2, 3, 5}) {
    TGame G;
    G.NewGame(World, 2, 1, Difficulty, {3}, 7);
    for (int64_t Fid = 1; Fid <= 11; ++Fid) {
      const bool Expected = Difficulty >= 3 && Fid <= 10 && Fid != 3;
      EXPECT_EQ(TGame::Has(G.F(Fid), "style"), Expected) << "difficulty " << Difficulty << ", fellowship " << Fid;
      EXPECT_EQ(G.Strategist(Fid), Expected);
    }
    EXPECT_EQ(G.Validate(), "");
  }
}

TEST(StrategistStyle, ValidateRefusesAStyleItDoesNotKnow) {
  TGame G;
  NewFixtureCampaign(G);
  EXPECT_EQ(G.Validate(), "");
  TGame::Put(G.F(4), "style", "cunning");
  EXPECT_EQ(G.Validate(), "Fellowship 4 has an unknown computer style.");
  TGame::Put(G.F(4), "style", 1);
  EXPECT_EQ(G.Validate(), "Fellowship 4 has an unknown computer style.");
}

TEST(StrategistStyle, TheSameSeedPlaysTheSameCampaign) {
  const std::string World = WriteFixtureWorld(FreshFolder("strategist-replay"));
  auto Play = [&] {
    TGame G;
    G.NewGame(World, 2, 0, 5, {}, 11);
    std::string Hashes;
    for (int64_t Steps = 0; Steps < 3000 && !G.Finished(); ++Steps) {
      if (G.InBattle()) {
        TGame::Put(G.Battle(), "deploy", false);
        TGame::Put(G.Battle(), "defensePrompt", false);
        G.BattleAI();
      } else {
        G.AdvanceAI(1);
      }
      if (Steps % 100 == 0) Hashes += G.StateHash();
    }
    EXPECT_EQ(G.Validate(), "");
    return Hashes;
  };
  EXPECT_EQ(Play(), Play());
}

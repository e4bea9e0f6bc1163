// The Chancellor captured by defenders without the Writ: on the harder
// difficulties he rides back to his court, so that a Writ can still end the
// campaign; on the easier ones he is released into the crowd as he always was.
#include "fixture.h"
#include "kv_model.h"

#include <gtest/gtest.h>

namespace {


// Morvane leads an attack from his home 25 on faction 2's province 24 and is
// captured there by its defenders; the battle ends with the defenders holding.
void CapturedLeadingAnAttack(TGame& G, int64_t Difficulty) {
  NewFixtureCampaign(G);
  TGame::Put(G.Data.get(), "difficulty", Difficulty);
  Place(G, 60, 25, 11, "follower");
  Place(G, 61, 24, 2, "follower");
  Own(G, 24, 2, 61);
  TJson* Bt = OpenField(G);
  TGame::Put(Bt, "origin", 25);
  TGame::Put(Bt, "destination", 24);
  TGame::Put(Bt, "attacker", 11);
  TGame::Put(Bt, "defender", 2);
  TGame::Put(Bt, "commander1", 11);
  TGame::Put(Bt, "commander0", 61);
  const int64_t Morvane = Deploy(G, 11, 1, 5, 5);
  Deploy(G, 61, 0, 6, 5);
  G.Hit(Morvane, 1000, 1000);
  G.BattleEnd(0);
}

}  // namespace

TEST(Court, TheChancellorCapturedWithoutTheWritRidesHome) {
  TGame G;
  CapturedLeadingAnAttack(G, 4);
  const TJson* Morvane = G.C(11);
  EXPECT_FALSE(TGame::B(Morvane, "captured"));
  EXPECT_EQ(N(Morvane, "faction"), 11);
  EXPECT_EQ(N(Morvane, "province"), 25);
  EXPECT_EQ(TGame::S(Morvane, "role"), "leader");
  EXPECT_TRUE(TGame::B(G.F(11), "active"));
  EXPECT_EQ(N(G.F(11), "home"), 25);
  EXPECT_EQ(N(G.P(25), "governor"), 11);
  EXPECT_TRUE(Logged(G, "Character 11 pays his ransom and rides back to his court in Province 25."));
  EXPECT_FALSE(G.Finished());
  EXPECT_EQ(G.Validate(), "");

  // The victory stays within reach: a fellowship with the Writ beside the court may march on it.
  TGame::Put(G.F(2), "writ", true);
  Place(G, 62, 24, 2, "follower");
  SetAt(G, "/queue", ParseJson("[24]"));
  SetAt(G, "/queueOwners", ParseJson(R"({"24":2})"));
  TGame::Put(G.Data.get(), "queueIndex", 0);
  TGame::Put(G.P(24), "food", 100);
  TGame::Put(G.P(24), "gold", 500);
  EXPECT_EQ(G.Check(Command(OWar, 61, 25, 0, 0)), "");
}

TEST(Court, WithNowhereToGoOrOnTheEasierDifficultiesHeIsReleased) {
  for (const bool Homeless : {false, true}) {
    TGame G;
    NewFixtureCampaign(G);
    if (Homeless) {
      // Every province of his fellowship is full.
      TGame::Put(G.Data.get(), "difficulty", 5);
      TGame::Put(G.P(25), "castles", 0);
    } else {
      TGame::Put(G.Data.get(), "difficulty", 2);
    }
    Imprison(G, 11, 2, 11, 2);
    TGame::Put(G.F(11), "active", false);
    EXPECT_EQ(G.PrisonerAction(11, 2, "release"), "Character 11 is released.");
    EXPECT_EQ(N(G.C(11), "faction"), 0);
    EXPECT_EQ(TGame::S(G.C(11), "role"), "free");
    EXPECT_FALSE(TGame::B(G.F(11), "active"));
  }
}

TEST(Court, AWritHolderStillExecutesHim) {
  TGame G;
  NewFixtureCampaign(G);
  TGame::Put(G.Data.get(), "difficulty", 4);
  TGame::Put(G.F(2), "writ", true);
  Imprison(G, 11, 2, 11, 2);
  EXPECT_EQ(G.PrisonerAction(11, 2, "execute"),
            "Character 2 has defeated Morvane under the Royal Writ. The court is restored.");
  EXPECT_TRUE(G.Finished());
  EXPECT_EQ(N(G.Data.get(), "winner"), 2);
}

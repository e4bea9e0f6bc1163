// Who an order takes from the acting province, the warning when nobody of the
// fellowship stays to hold it, and what the orders that cannot be undone give up.
#include "fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test starts from the fixture campaign, with province 1's castles, gold and food set so that
// the figures in the loss warning are fixed.
class Leaving : public ::testing::Test {
 protected:
  TGame G;
  // Faction 1's leader alone in its home, province 1 (neighbours 2 and 8), with known stocks.
  void SetUp() override {
    NewFixtureCampaign(G);
    SetAt(G, "/provinces/0/castles", TJson(2));
    SetAt(G, "/provinces/0/gold", TJson(120));
    SetAt(G, "/provinces/0/food", TJson(80));
  }
};

// The whole text EmptyWarning gives when an order leaves province 1 held by nobody; any order that
// does not do so must give an empty string.
const std::string Lost =
    "Nobody stays in Province 1: it will be lost at month-end, with its 2 castles, 120 Gold and 80 Food.";

// SetUp is called again for each row, because Change edits G and no row may see another row's
// changes. Warns then chooses between the full warning and the empty string.
TEST_F(Leaving, EveryOrderThatEmptiesTheProvinceWarnsAndNoOtherDoes) {
  struct TRow {
    const char* Why;
    std::function<void(TGame&)> Change;
    TCommand Cmd;
    bool Warns;
  };
  const auto Follower = [](TGame& H) { Place(H, 60, 1, 1, "follower"); };
  // The leader away in province 8, of the fellowship too: follower 60 governs province 1 alone.
  const auto LeaderAway = [](TGame& H) {
    Place(H, 1, 8, 1, "leader");
    Own(H, 8, 1, 1);
    Place(H, 60, 1, 1, "follower");
    Own(H, 1, 1, 60);
  };
  const TRow Rows[] = {
      {"the leader moves out alone", [](TGame&) {}, Command(OMove, 1, 8, 0, 0), true},
      {"a follower moves and the leader stays", Follower, Command(OMove, 60, 8, 0, 0), false},
      {"the last follower moves while the leader is away", LeaderAway, Command(OMove, 60, 2, 0, 0), true},
      {"the only follower is dismissed while the leader is away", LeaderAway, Command(ODismiss, 60, 60, 0, 0), true},
      {"a follower is dismissed and the leader stays", Follower, Command(ODismiss, 1, 60, 0, 0), false},
      {"the realm is abandoned by a leader with one follower", Follower, Command(OAbandon, 1, 0, 0, 0), true},
      {"the realm is abandoned and ten stay behind to found their own",
       [](TGame& H) {
         // Twenty followers, ids 60 to 79. Abandoning takes only the leader and nine companions,
         // so some stay in province 1 and nothing is lost.
         for (int Cid = 60; Cid < 80; ++Cid) Place(H, Cid, 1, 1, "follower");
       },
       Command(OAbandon, 1, 0, 0, 0), false},
      {"every companion marches to war", Follower, Command(OWar, 1, 2, 0, 0), true},
      {"a tired follower stays home from the war",
       [](TGame& H) {
         Place(H, 60, 1, 1, "follower");
         // Body 5 keeps follower 60 out of the war. In the row above, every companion marches and
         // the province is emptied.
         TGame::Put(H.C(60), "body", 5);
       },
       Command(OWar, 1, 2, 0, 0), false},
      // The escort of a convoy stays at home.
      {"the leader sends provisions", [](TGame&) {}, Command(OConvoy, 1, 8, 10, 0), false},
      {"the leader rests", [](TGame&) {}, Command(ORest, 1, 1, 0, 0), false},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Why);
    SetUp();
    Row.Change(G);
    EXPECT_EQ(G.EmptyWarning(Row.Cmd), Row.Warns ? Lost : "");
  }
}

// An exile on unclaimed province 3 with a road party. Leaving still names the leader, but there is
// no holding to lose, so no warning is given.
TEST_F(Leaving, TheRoadPartyOnUnclaimedLandLosesNothing) {
  Place(G, 1, 3, 1, "exile");
  SetAt(G, "/exileParties", ParseJson(R"([{"leader":1,"province":3,"food":0,"gold":0}])"));
  SetAt(G, "/queue", ParseJson("[-1, 2, 25]"));
  ASSERT_TRUE(G.IsExile());
  EXPECT_EQ(G.Leaving(Command(OTravel, 1, 4, 0, 0)), std::vector<int64_t>{1});
  EXPECT_EQ(G.EmptyWarning(Command(OTravel, 1, 4, 0, 0)), "");
}

// Twelve followers, ids 70 down to 59, placed highest first. The party is the leader plus the nine
// lowest ids, so the order of placing does not decide who goes.
TEST_F(Leaving, AbandoningTakesTheLeaderAndNineCompanionsByIdOnTheRoad) {
  for (int Cid = 70; Cid > 58; --Cid) Place(G, Cid, 1, 1, "follower");
  const std::vector<int64_t> Party{1, 59, 60, 61, 62, 63, 64, 65, 66, 67};
  EXPECT_EQ(G.Leaving(Command(OAbandon, 1, 0, 0, 0)), Party);
  G.Execute(Command(OAbandon, 1, 0, 0, 0));
  // After the abandon, ids up to 67 have the role exile, while 68 and 70 keep their old role.
  for (int Cid : {1, 59, 67, 68, 70}) EXPECT_EQ(TGame::S(G.C(Cid), "role") == "exile", Cid <= 67) << Cid;
}

// The abandon text counts 2 provinces because province 8 is owned here as well as the home
// province.
TEST_F(Leaving, OnlyTheOrdersThatCannotBeUndoneNameWhatTheyGiveUp) {
  Place(G, 60, 1, 1, "follower");
  TGame::Put(G.C(60), "soldiers", 12);
  TGame::Put(G.C(60), "ship", true);
  Own(G, 8, 1, 1);
  TGame::Put(G.F(1), "writ", true);
  EXPECT_EQ(G.Irrevocable(Command(ODismiss, 1, 60, 0, 0)),
            "Character 60 leaves your fellowship for good, taking 12 soldiers and a ship.");
  EXPECT_EQ(G.Irrevocable(Command(OAbandon, 1, 0, 0, 0)),
            "Your fellowship gives up all 2 provinces it holds, the Royal Writ and 100 Popularity, and takes the "
            "road; those who stay behind found fellowships of their own.");
  EXPECT_EQ(G.Irrevocable(Command(ORetire, 1, 0, 0, 0)),
            "Your fellowship passes to the computer for the rest of the campaign: no person gives its orders again.");
  // Ordinary orders given the same arguments name nothing to give up.
  for (TOrder K : {ORest, OMove, OWar, OGive, OConvoy, OTreaty}) EXPECT_EQ(G.Irrevocable(Command(K, 1, 2, 10, 0)), "") << K;
}

}  // namespace

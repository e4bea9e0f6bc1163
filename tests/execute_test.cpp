// Carrying out orders on the fixture campaign, whose turn is province 1 of
// faction 1 (leader 1, governor 1). Every case: its effects, its sentence in
// the log, its draws, and whether the turn stays open.
#include "fixture.h"
#include "kv_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The first generator state whose next draw of Limit satisfies Ok.
int64_t SeedWhere(const std::function<bool(int64_t)>& Ok, int64_t Limit = 100) {
  // Tries generator states 1, 2, 3 and so on. For each, it builds a throwaway game whose only data
  // is that state, draws once with the given limit, and returns the first state whose draw passes
  // Ok. If no state ever passes, the loop never ends. The cases pair a draw below 5 with one at 95
  // or above, so a percent chance between those bounds, such as the recruit's 58, surely passes or
  // surely fails.
  for (int64_t Seed = 1;; ++Seed) {
    TGame R;
    // The game needs only an object holding "rng" before Rand can be called on it.
    R.Data = std::make_unique<TJson>(TJson::Object());
    TGame::Put(R.Data.get(), "rng", Seed);
    if (Ok(R.Rand(Limit))) return Seed;
  }
}

// Stores a chosen state as the campaign's next draw. Setup calls it before Run attaches the trace,
// so the order's first draw is the one SeedWhere checked.
void Seed(TGame& G, int64_t S) { TGame::Put(G.Data.get(), "rng", S); }

// Gives one character the same value for integrity, mercy and courage. When two characters share
// the same temper, the divination case reports their compatibility as 100.
void Temper(TGame& G, int Cid, int V) {
  for (const TKey& K : {TKey("integrity"), TKey("mercy"), TKey("courage")}) TGame::Put(G.C(Cid), K, V);
}

// Fixes the three abilities that the yields below depend on. For example, strength 5 brings flood
// +3, and strength 100 brings wealth +13.
void Abilities(TGame& G, int Cid, int Strength, int Dexterity, int Wisdom) {
  TGame::Put(G.C(Cid), "strength", Strength);
  TGame::Put(G.C(Cid), "dexterity", Dexterity);
  TGame::Put(G.C(Cid), "wisdom", Wisdom);
}

// Faction 3 travels: its leader and the party stand in unclaimed province 4, and its turn is current.
void OnTheRoad(TGame& G) {
  // Faction 3 must be active, with its leader and member 53 as exiles in province 4, before the
  // road orders can act for it.
  TGame::Put(G.F(3), "active", true);
  Place(G, 3, 4, 3, "exile");
  Place(G, 53, 4, 3, "exile");
  // The party record carries 10 food and 20 gold. Settling later moves these into the province's
  // stores.
  SetAt(G, "/exileParties", ParseJson(R"([{"leader":3,"province":4,"food":10,"gold":20}])"));
  // Queue entry -3 comes first, and queueOwners maps it to faction 3, so the current turn belongs
  // to the travelling party rather than province 1.
  SetAt(G, "/queue", ParseJson("[-3, 1]"));
  SetAt(G, "/queueOwners", ParseJson(R"({"-3":3,"1":1})"));
}

// Describes one order run from a fresh fixture: setup, the command, the expected sentence, whether
// the turn advances, the checks on the result, and the limits of the draws it must make.
struct TExecuteCase {
  const char* Name;
  std::function<void(TGame&)> Setup;
  TCommand Cmd;
  const char* Result;  // nullptr: the case's own check reads the sentence
  // True when the order leaves the turn open, so queueIndex must stay where it was.
  bool Free;
  std::function<void(TGame&)> Check;
  // Holds the limit of each draw, in order. The default of empty means the order must not draw at
  // all. A single percent roll reads {100}.
  std::vector<int64_t> Draws = {};
};

class Execute : public ::testing::Test {
 protected:
  // Each case gets its own campaign, so no effect leaks into the next one.
  void Run(const TExecuteCase& C) {
    SCOPED_TRACE(C.Name);
    TGame G;
    NewFixtureCampaign(G);
    // Leader 1 starts at body 60 of 100, which makes gains and costs visible. Rest takes it to 70,
    // scouting to 50 and cultivating to 45.
    TGame::Put(G.C(1), "body", 60);
    TGame::Put(G.C(1), "bodyMax", 100);
    C.Setup(G);
    std::vector<int64_t> Draws;
    // The trace is attached only after Setup, so it records the order's draws alone.
    G.RandTrace = &Draws;
    // Read before the order runs, so the turn's advance can be compared afterwards.
    const int64_t Index = N(G.Data.get(), "queueIndex");
    const std::string Result = G.Execute(C.Cmd);
    EXPECT_EQ(Draws, C.Draws);
    // A set Result must match both the return value and the newest log line, so the sentence is
    // logged exactly as returned.
    if (C.Result) {
      EXPECT_EQ(Result, C.Result);
      EXPECT_EQ(G.Log.back(), C.Result);
    }
    // Orders that end the turn advance queueIndex by exactly one; free orders leave it unchanged.
    EXPECT_EQ(N(G.Data.get(), "queueIndex"), C.Free ? Index : Index + 1);
    C.Check(G);
  }
};

}  // namespace

TEST_F(Execute, DevelopmentAndSupplies) {
  // Used by cases whose expectations rest on the fixture's own figures: province 1 support 31,
  // flood 21, wealth 16, food 229, gold 113, fur 11, metal 7 and skill 3.
  auto Nothing = [](TGame&) {};
  const TExecuteCase Cases[] = {
      {"rest", Nothing, Command(ORest, 1, 0, 0, 0), "Rest completed.", false,
       [](TGame& G) { EXPECT_EQ(N(G.C(1), "body"), 70); }},
      {"rest ends a town visit",
       [](TGame& G) {
         // During a town visit, rest only ends the visit. Body stays at 95 instead of rising.
         TGame::Put(G.Data.get(), "town", true);
         TGame::Put(G.C(1), "body", 95);
       },
       Command(ORest, 1, 0, 0, 0), "Returned to the lair.", false,
       [](TGame& G) {
         EXPECT_FALSE(TGame::B(G.Data.get(), "town"));
         EXPECT_EQ(N(G.C(1), "body"), 95);
       }},
      {"cultivate",
       [](TGame& G) {
         // Land 98 plus an improvement of 7 stops at 100. The sentence still reports 7, while
         // support rises by 4 and body falls by 15.
         Abilities(G, 1, 47, 0, 0);
         TGame::Put(G.C(1), "mercy", 75);
         TGame::Put(G.P(1), "land", 98);
       },
       Command(OCultivate, 1, 0, 0, 0), "land improved by 7.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "land"), 100);
         EXPECT_EQ(N(G.P(1), "support"), 31 + 4);
         EXPECT_EQ(N(G.C(1), "body"), 45);
       }},
      {"flood control", [](TGame& G) { Abilities(G, 1, 5, 0, 0); }, Command(OFlood, 1, 0, 0, 0),
       "flood improved by 3.", false, [](TGame& G) { EXPECT_EQ(N(G.P(1), "flood"), 21 + 3); }},
      {"construction", [](TGame& G) { Abilities(G, 1, 100, 0, 0); }, Command(OBuild, 1, 0, 0, 0),
       "wealth improved by 13.", false, [](TGame& G) { EXPECT_EQ(N(G.P(1), "wealth"), 16 + 13); }},
      {"hunt for food",
       [](TGame& G) {
         // With dexterity 60 and courage 20, the hunt brings 40 food and costs 20 body.
         Abilities(G, 1, 0, 60, 0);
         TGame::Put(G.C(1), "courage", 20);
       },
       Command(OHunt, 1, 0, 0, 0), "The hunt brings 40 food.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "food"), 229 + 40);
         EXPECT_EQ(N(G.C(1), "body"), 40);
       }},
      {"hunt for fur", [](TGame& G) { Abilities(G, 1, 0, 60, 0); }, Command(OHunt, 1, 0, 0, 1), "The hunt brings 11 fur.",
       false, [](TGame& G) { EXPECT_EQ(N(G.P(1), "fur"), 11 + 11); }},
      {"solicit gold",
       [](TGame& G) {
         // Soliciting gold adds 50 gold but lowers support from 31 to 26.
         Abilities(G, 1, 0, 50, 50);
         TGame::Put(G.C(1), "mercy", 50);
       },
       Command(OSolicit, 1, 0, 0, 0), "Solicit completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "gold"), 113 + 50);
         EXPECT_EQ(N(G.P(1), "support"), 26);
       }},
      {"solicit metal",
       [](TGame& G) {
         Abilities(G, 1, 0, 50, 50);
         TGame::Put(G.C(1), "mercy", 50);
       },
       Command(OSolicit, 1, 0, 0, 1), "Solicit completed.", false,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "metal"), 7 + 25); }},
      {"train troops",
       [](TGame& G) {
         // Training with these abilities raises the province's skill from 3 to 9.
         Abilities(G, 1, 40, 50, 0);
         TGame::Put(G.C(1), "integrity", 30);
         TGame::Put(G.C(1), "soldiers", 20);
       },
       Command(OTrain, 1, 0, 0, 0), "Train troops completed.", false,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "skill"), 3 + 6); }},
      {"hire dilutes training",
       [](TGame& G) {
         // Thirty trained soldiers receive 10 raw recruits. Skill 60 becomes 60×30/40 = 45, arms
         // 40 become 40×30/40 = 30, and the ten hires cost 50 gold.
         TGame::Put(G.C(1), "soldiers", 30);
         TGame::Put(G.P(1), "skill", 60);
         TGame::Put(G.P(1), "arms", 40);
         TGame::Put(G.P(1), "rate", 41);
       },
       Command(OHire, 1, 0, 10, 0), "Hire soldiers completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.C(1), "soldiers"), 40);
         EXPECT_EQ(N(G.P(1), "skill"), 45);
         EXPECT_EQ(N(G.P(1), "arms"), 30);
         EXPECT_EQ(N(G.P(1), "gold"), 113 - 50);
       }},
      {"hire into no garrison",
       [](TGame& G) {
         // Hiring into a garrison of none keeps none of the old training. Skill and arms both end
         // at 0.
         TGame::Put(G.C(1), "soldiers", 0);
         TGame::Put(G.P(1), "skill", 60);
       },
       Command(OHire, 1, 0, 5, 0), "Hire soldiers completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "skill"), 0);
         EXPECT_EQ(N(G.P(1), "arms"), 0);
       }},
      {"give citizens", [](TGame& G) { TGame::Put(G.C(1), "mercy", 30); }, Command(OGive, 1, 0, 200, 0),
       "Give citizens completed.", false,
       [](TGame& G) {
         // Giving 200 food leaves 29 of the 229, adds 8 support and brings popularity to 4.
         EXPECT_EQ(N(G.P(1), "food"), 29);
         EXPECT_EQ(N(G.P(1), "support"), 31 + 8);
         EXPECT_EQ(N(G.F(1), "popularity"), 4);
       }},
      {"make weapons",
       [](TGame& G) {
         // Thirty metal become 21 arms on top of the fixture's 5, leaving 20 metal.
         Abilities(G, 1, 0, 80, 60);
         TGame::Put(G.C(1), "soldiers", 5);
         TGame::Put(G.P(1), "metal", 50);
       },
       Command(OWeapons, 1, 0, 30, 0), "Make weapons completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "metal"), 20);
         EXPECT_EQ(N(G.P(1), "arms"), 5 + 21);
       }},
      {"reconnaissance", Nothing, Command(OScout, 1, 2, 0, 0),
       "Scouts report Province 2: 6 soldiers, 258 Food.", false, [](TGame& G) { EXPECT_EQ(N(G.C(1), "body"), 50); }},
      {"retire", Nothing, Command(ORetire, 1, 0, 0, 0), "Your fellowship passes to AI control.", false,
       [](TGame& G) { EXPECT_FALSE(G.Human(1)); }},
      {"a lair without soldiers keeps no training",
       [](TGame& G) {
         // A claimed lair with no soldiers loses its skill and arms even when the order is only
         // rest.
         TGame::Put(G.C(1), "soldiers", 0);
         TGame::Put(G.P(1), "skill", 60);
         TGame::Put(G.P(1), "arms", 40);
       },
       Command(ORest, 1, 0, 0, 0), "Rest completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "skill"), 0);
         EXPECT_EQ(N(G.P(1), "arms"), 0);
       }},
      {"a party on the road leaves the province's training alone",
       [](TGame& G) {
         OnTheRoad(G);
         // Steps by 49 from 4 to clear the soldiers of residents 4, 53, 102, 151, 200 and 249. The
         // party's province therefore holds no fighters while its training is checked.
         for (int Cid = 4; Cid <= 255; Cid += 49) TGame::Put(G.C(Cid), "soldiers", 0);
         TGame::Put(G.P(4), "skill", 60);
         TGame::Put(G.P(4), "arms", 40);
       },
       Command(ORest, 3, 0, 0, 0), "Rest completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(4), "skill"), 60);
         EXPECT_EQ(N(G.P(4), "arms"), 40);
       }},
  };
  // Each case runs in its own fresh game.
  for (const TExecuteCase& C : Cases) Run(C);
}

TEST_F(Execute, PeopleAndGovernment) {
  const TExecuteCase Cases[] = {
      {"reward follower",
       [](TGame& G) {
         // Reward of 50 gold: loyalty 90 goes to 100 and no higher, and gold falls from 113 to 63.
         Place(G, 50, 1, 1, "follower");
         TGame::Put(G.C(50), "loyalty", 90);
         Temper(G, 1, 50);
         Temper(G, 50, 50);
       },
       Command(OReward, 1, 50, 50, 0), "Reward follower completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.C(50), "loyalty"), 100);
         EXPECT_EQ(N(G.P(1), "gold"), 63);
       }},
      {"feast",
       [](TGame& G) {
         // The feast costs 10 gold, lifts the follower's loyalty from 50 to 56, and rests the
         // leader from 60 to 70.
         Place(G, 50, 1, 1, "follower");
         TGame::Put(G.C(50), "loyalty", 50);
         TGame::Put(G.C(1), "integrity", 40);
         TGame::Put(G.P(1), "rate", 50);
       },
       Command(OFeast, 1, 0, 0, 0), "Feast completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "gold"), 113 - 10);
         EXPECT_EQ(N(G.C(50), "loyalty"), 56);
         EXPECT_EQ(N(G.C(1), "body"), 70);
       }},
      {"dismiss",
       [](TGame& G) {
         // The dismissed follower becomes free with faction 0 but keeps the ship. The fellowship's
         // popularity drops from 3 to 0.
         Place(G, 50, 1, 1, "follower");
         TGame::Put(G.C(50), "ship", true);
         TGame::Put(G.F(1), "popularity", 3);
       },
       Command(ODismiss, 1, 50, 0, 0), "Dismiss completed.", false,
       [](TGame& G) {
         EXPECT_EQ(TGame::S(G.C(50), "role"), "free");
         EXPECT_EQ(N(G.C(50), "faction"), 0);
         EXPECT_TRUE(TGame::B(G.C(50), "ship"));
         EXPECT_EQ(N(G.F(1), "popularity"), 0);
       }},
      {"make ship",
       [](TGame& G) {
         // The navigator flag and dexterity 70 let the leader build a ship. It costs 20 gold,
         // taking 113 to 93.
         Abilities(G, 1, 0, 70, 0);
         TGame::Put(G.C(1), "navigator", true);
       },
       Command(OShip, 1, 0, 0, 0), "Make ship completed.", false,
       [](TGame& G) {
         EXPECT_TRUE(TGame::B(G.C(1), "ship"));
         EXPECT_EQ(N(G.P(1), "gold"), 93);
       }},
      {"redistribute troops",
       [](TGame& G) {
         // Twelve soldiers move from the leader's 30 to the follower's 10, giving 18 and 22. The
         // turn stays open.
         Place(G, 50, 1, 1, "follower");
         TGame::Put(G.C(1), "soldiers", 30);
         TGame::Put(G.C(50), "soldiers", 10);
       },
       Command(ORedistribute, 1, 50, 12, 0), "Redistribute troops completed.", true,
       [](TGame& G) {
         EXPECT_EQ(N(G.C(1), "soldiers"), 18);
         EXPECT_EQ(N(G.C(50), "soldiers"), 22);
       }},
      {"assign ship",
       [](TGame& G) {
         // The ship passes from leader to follower without ending the turn.
         Place(G, 50, 1, 1, "follower");
         TGame::Put(G.C(1), "ship", true);
       },
       Command(OAssignShip, 1, 50, 0, 0), "Assign ship completed.", true,
       [](TGame& G) {
         EXPECT_FALSE(TGame::B(G.C(1), "ship"));
         EXPECT_TRUE(TGame::B(G.C(50), "ship"));
       }},
      {"appoint governor",
       [](TGame& G) {
         // With the leader away, governor 50 is the actor and appoints 51 in its place.
         Place(G, 1, 2, 1, "leader");  // the leader is away
         Place(G, 50, 1, 1, "follower");
         Place(G, 51, 1, 1, "follower");
         TGame::Put(G.P(1), "governor", 50);
       },
       Command(OGovernor, 50, 51, 0, 0), "Appoint governor completed.", true,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "governor"), 51); }},
      {"policy 0", [](TGame& G) { TGame::Put(G.P(1), "policy", "Expand"); }, Command(OPolicy, 1, 0, 0, 0),
       "Governor policy completed.", true, [](TGame& G) { EXPECT_EQ(TGame::S(G.P(1), "policy"), "Balanced"); }},
      {"policy 1", [](TGame& G) { TGame::Put(G.P(1), "policy", "Expand"); }, Command(OPolicy, 1, 0, 1, 0),
       "Governor policy completed.", true, [](TGame& G) { EXPECT_EQ(TGame::S(G.P(1), "policy"), "Develop"); }},
      {"policy 2", [](TGame& G) { TGame::Put(G.P(1), "policy", "Balanced"); }, Command(OPolicy, 1, 0, 2, 0),
       "Governor policy completed.", true, [](TGame& G) { EXPECT_EQ(TGame::S(G.P(1), "policy"), "Expand"); }},
      {"move people",
       [](TGame& G) {
         // The mover brings 30 soldiers with skill 50 and arms 20 into unclaimed province 8.
         // Province 1 keeps its owner because the leader stays behind.
         Place(G, 50, 1, 1, "follower");
         TGame::Put(G.C(50), "soldiers", 30);
         TGame::Put(G.C(1), "soldiers", 0);
         TGame::Put(G.P(1), "skill", 50);
         TGame::Put(G.P(1), "arms", 20);
         TGame::Put(G.P(8), "skill", 10);
         // Steps by 49 from 8 through residents 8, 57, 106, 155, 204 and 253.
         for (int Cid = 8; Cid <= 255; Cid += 49) TGame::Put(G.C(Cid), "soldiers", 0);  // no free fighters there
       },
       Command(OMove, 50, 8, 0, 0), "Move people completed.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.C(50), "province"), 8);
         EXPECT_EQ(N(G.P(8), "owner"), 1);
         EXPECT_EQ(N(G.P(8), "governor"), 50);
         // Unclaimed 8 had no garrison: the newcomers' training and arms come with them.
         EXPECT_EQ(N(G.P(8), "skill"), 50);
         EXPECT_EQ(N(G.P(8), "arms"), 20);
         EXPECT_EQ(N(G.P(1), "owner"), 1);
       }},
      {"the leader moves last and takes the home along",
       [](TGame& G) { Place(G, 1, 1, 1, "leader"); }, Command(OMove, 1, 8, 0, 0), "Move people completed.", false,
       [](TGame& G) {
         // When the leader moves, the fellowship's home follows to 8, and province 1 is left with
         // no owner and no governor. Validate must still accept the campaign.
         EXPECT_EQ(N(G.F(1), "home"), 8);
         EXPECT_EQ(N(G.P(1), "owner"), 0);
         EXPECT_EQ(N(G.P(1), "governor"), 0);
         EXPECT_EQ(G.Validate(), "");
       }},
      {"town travel", [](TGame&) {}, Command(OTown, 1, 0, 0, 0), "The town welcomes you. Purchases remain in this visit.",
       true,
       [](TGame& G) {
         // Entering town keeps the turn open. It records the actor, starts an empty list of
         // recruit attempts and costs 10 body.
         EXPECT_TRUE(TGame::B(G.Data.get(), "town"));
         EXPECT_EQ(N(G.Data.get(), "townActor"), 1);
         EXPECT_EQ(WriteJson(*TGame::List(G.Data.get(), "townAttempts")), "[]");
         EXPECT_EQ(N(G.C(1), "body"), 50);
       }},
  };
  for (const TExecuteCase& C : Cases) Run(C);
}

TEST_F(Execute, TheMarketplace) {
  // Every marketplace case runs inside a town visit at rate 33, with a smithy and a shipyard, so
  // all of them keep the turn open.
  auto InTown = [](TGame& G) {
    TGame::Put(G.Data.get(), "town", true);
    TGame::Put(G.P(1), "rate", 33);
    TGame::Put(G.C(1), "soldiers", 10);
    TGame::Put(G.P(1), "smithy", true);
    TGame::Put(G.P(1), "shipyard", true);
  };
  const TExecuteCase Cases[] = {
      {"buy food", InTown, Command(OBuyFood, 1, 0, 3, 0), "Bought 3 Food for 4 Gold.", true,
       [](TGame& G) {
         // Three food cost 4 gold, and selling three brings back 1 gold. Fur trades at 14 gold for
         // two when bought and 8 when sold.
         EXPECT_EQ(N(G.P(1), "food"), 232);
         EXPECT_EQ(N(G.P(1), "gold"), 109);
       }},
      {"sell food", InTown, Command(OSellFood, 1, 0, 3, 0), "Sold 3 Food for 1 Gold.", true,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "gold"), 114); }},
      {"buy fur", InTown, Command(OBuyFur, 1, 0, 2, 0), "Bought 2 Fur for 14 Gold.", true,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "fur"), 13); }},
      {"sell fur", InTown, Command(OSellFur, 1, 0, 2, 0), "Sold 2 Fur for 8 Gold.", true,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "fur"), 9); }},
      {"buy arms", InTown, Command(OBuyArms, 1, 0, 4, 0), "Buy arms completed.", true,
       [](TGame& G) {
         // Four arms cost 28 gold, adding to the fixture's 5.
         EXPECT_EQ(N(G.P(1), "arms"), 9);
         EXPECT_EQ(N(G.P(1), "gold"), 113 - 28);
       }},
      {"buy ship", InTown, Command(OBuyShip, 1, 0, 1, 0), "Buy ship completed.", true,
       [](TGame& G) {
         // A ship bought in town costs 17 gold.
         EXPECT_TRUE(TGame::B(G.C(1), "ship"));
         EXPECT_EQ(N(G.P(1), "gold"), 113 - 17);
       }},
      {"divination",
       [&](TGame& G) {
         // Leader and candidate share the same temper, so the divination reports compatibility 100
         // and a 56% chance for 1 gold.
         InTown(G);
         Temper(G, 1, 50);
         Temper(G, 50, 50);
         TGame::Put(G.C(1), "wisdom", 40);
       },
       Command(ODivination, 1, 50, 0, 0), "Recruitment chance 56%. Wisdom 40, compatibility 100, popularity 0.", true,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "gold"), 112); }},
      {"rumors",
       [&](TGame& G) {
         InTown(G);
         Temper(G, 1, 0);
         // Sets everyone from 12 upward far from the leader's temper of 0, except characters 30
         // and 40. Those two are the leads the sentence names, and the rumors cost 10 gold.
         for (int Cid = 12; Cid <= 255; ++Cid) Temper(G, Cid, 100);
         Temper(G, 30, 10);
         Temper(G, 40, 30);
       },
       Command(ORumors, 1, 0, 0, 0), "Leads: Character 30 [30] Character 40 [40] ", true,
       [](TGame& G) { EXPECT_EQ(N(G.P(1), "gold"), 103); }},
  };
  for (const TExecuteCase& C : Cases) Run(C);
}

TEST_F(Execute, GamblingOrdersDrawOnceBeforeTheirChance) {
  // Recruit of free resident 50 by leader 1: chance 0 + 10 + 50 + 10 - 12 = 58.
  auto Recruitable = [](TGame& G) {
    // Leader and free resident 50 share one temper, and leader wisdom is 50. These are the inputs
    // the chance above sums.
    Temper(G, 1, 50);
    Temper(G, 50, 50);
    TGame::Put(G.C(50), "integrity", 50);
    TGame::Put(G.C(1), "wisdom", 50);
  };
  // Province 8 is ours too; a convoy from an actor of Wisdom 0 runs a 30 in 100 risk.
  auto Granary = [](TGame& G) {
    // Province 8 becomes faction 1's, governed by follower 60, so a convoy can go there. Wisdom 0
    // sets the risk.
    Place(G, 60, 8, 1, "follower");
    Own(G, 8, 1, 60);
    TGame::Put(G.C(1), "wisdom", 0);
  };
  // Computed once and reused by every case, because SeedWhere searches from state 1 each time.
  const int64_t Yes = SeedWhere([](int64_t R) { return R < 5; }), No = SeedWhere([](int64_t R) { return R >= 95; });
  const TExecuteCase Cases[] = {
      {"recruit joins", [&](TGame& G) { Recruitable(G); Seed(G, Yes); }, Command(ORecruit, 1, 50, 0, 0),
       "Character 50 joins your fellowship.", false,
       [](TGame& G) {
         // The new member joins as a follower with loyalty 83.
         EXPECT_EQ(N(G.C(50), "faction"), 1);
         EXPECT_EQ(TGame::S(G.C(50), "role"), "follower");
         EXPECT_EQ(N(G.C(50), "loyalty"), 83);
       },
       {100}},
      {"recruit declines", [&](TGame& G) { Recruitable(G); Seed(G, No); TGame::Put(G.F(1), "popularity", 5); },
       Command(ORecruit, 1, 50, 0, 0), "Character 50 declines your invitation.", false,
       [](TGame& G) { EXPECT_EQ(N(G.F(1), "popularity"), 4); }, {100}},
      {"a recruit in town leaves the turn open",
       [&](TGame& G) {
         // Inside a town visit, a declined recruit still leaves the turn open. Candidate 50 is
         // noted in townAttempts.
         Recruitable(G);
         Seed(G, No);
         TGame::Put(G.Data.get(), "town", true);
       },
       Command(ORecruit, 1, 50, 0, 0), "Character 50 declines your invitation.", true,
       [](TGame& G) { EXPECT_EQ(WriteJson(*TGame::List(G.Data.get(), "townAttempts")), "[50]"); }, {100}},
      {"oath sworn",
       [&](TGame& G) {
         // Follower 50 stands at loyalty 95 with a temper equal to the leader's. Swearing makes it
         // a sworn companion at loyalty 100.
         Place(G, 50, 1, 1, "follower");
         Temper(G, 1, 50);
         Temper(G, 50, 50);
         TGame::Put(G.C(50), "loyalty", 95);
         Seed(G, Yes);
       },
       Command(OOath, 1, 50, 0, 0), "Before river and sky, Character 50 swears the oath.", false,
       [](TGame& G) {
         EXPECT_EQ(TGame::S(G.C(50), "role"), "sworn companion");
         EXPECT_EQ(N(G.C(50), "loyalty"), 100);
       },
       {100}},
      {"oath declined",
       [&](TGame& G) {
         Place(G, 50, 1, 1, "follower");
         Temper(G, 1, 50);
         Temper(G, 50, 50);
         TGame::Put(G.C(50), "loyalty", 95);
         Seed(G, No);
       },
       Command(OOath, 1, 50, 0, 0), "The oath is declined.", false,
       [](TGame& G) { EXPECT_EQ(TGame::S(G.C(50), "role"), "follower"); }, {100}},
      {"a convoy loses a tenth",
       [&](TGame& G) {
         // Of the 95 food sent, 85 arrive in province 8. All 95 leave province 1.
         Granary(G);
         Seed(G, Yes);
       },
       Command(OConvoy, 1, 8, 95, 0), "The convoy lost a tenth of its food.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(8), "food"), 432 + 85);
         EXPECT_EQ(N(G.P(1), "food"), 229 - 95);
       },
       {100}},
      {"a convoy arrives whole",
       [&](TGame& G) {
         Granary(G);
         Seed(G, No);
       },
       Command(OConvoy, 1, 8, 95, 0), "Send provisions completed.", false,
       [](TGame& G) { EXPECT_EQ(N(G.P(8), "food"), 432 + 95); }, {100}},
      {"the beast is driven away",
       [&](TGame& G) {
         // Success draws twice: the percent roll, then a limit-5 draw that sets the popularity
         // gain between 1 and 5. Result is nullptr because the sentence quotes that gain.
         TGame::Put(G.P(1), "beast", 1);
         Seed(G, Yes);
       },
       Command(OBeasts, 1, 0, 0, 0), nullptr, false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "beast"), 0);
         EXPECT_GE(N(G.F(1), "popularity"), 1);
         EXPECT_LE(N(G.F(1), "popularity"), 5);
         EXPECT_EQ(G.Log.back(), "The wolf is driven away. Residents are safe; Popularity +" +
                                     std::to_string(N(G.F(1), "popularity")) + ".");
       },
       {100, 5}},
      {"the beast escapes",
       [&](TGame& G) {
         // The escape costs 20 body, leaving 5 of 25. The soldiers are untouched and beast 4 stays
         // in the province.
         TGame::Put(G.P(1), "beast", 4);
         TGame::Put(G.C(1), "body", 25);
         TGame::Put(G.C(1), "soldiers", 9);
         Seed(G, No);
       },
       Command(OBeasts, 1, 0, 0, 0), "The bear escapes. The expedition returns wounded; residents remain at risk.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.C(1), "body"), 5);
         EXPECT_EQ(N(G.C(1), "soldiers"), 9);
         EXPECT_EQ(N(G.P(1), "beast"), 4);
       },
       {100}},
  };
  for (const TExecuteCase& C : Cases) Run(C);
}

TEST_F(Execute, TreatiesAndInvitations) {
  // Faction 2, settled in province 2, is the rival; faction 1's popularity 0, actor wisdom 50: a gift of 150.
  auto Rival = [](TGame& G) {
    // Gold 400 covers the gift. The treaty list holds an expiring treaty between 2 and 1 and an
    // unrelated one between 3 and 4.
    TGame::Put(G.C(1), "wisdom", 50);
    TGame::Put(G.P(1), "gold", 400);
    Temper(G, 1, 50);
    Temper(G, 2, 50);
    SetAt(G, "/treaties", ParseJson(R"([{"a":2,"b":1,"years":1},{"a":3,"b":4,"years":2}])"));
  };
  const int64_t Yes = SeedWhere([](int64_t R) { return R < 5; }), No = SeedWhere([](int64_t R) { return R >= 95; });
  const TExecuteCase Cases[] = {
      {"treaty signed", [&](TGame& G) { Rival(G); Seed(G, Yes); }, Command(OTreaty, 1, 2, 0, 0),
       "A three-year treaty is signed.", false,
       [](TGame& G) {
         // Signing removes the old treaty between 1 and 2 and appends a three-year one with
         // faction 1 as "a". The unrelated treaty stays first, the gift costs 150 gold and the
         // leader pays 25 body.
         EXPECT_EQ(WriteJson(*TGame::List(G.Data.get(), "treaties")),
                   R"([{ "a" : 3, "b" : 4, "years" : 2 }, { "a" : 1, "b" : 2, "years" : 3 }])");
         EXPECT_EQ(N(G.P(1), "gold"), 250);
         EXPECT_EQ(N(G.C(1), "body"), 35);
       },
       {100}},
      {"treaty refused", [&](TGame& G) { Rival(G); Seed(G, No); }, Command(OTreaty, 1, 2, 0, 0),
       "The treaty is refused. The gift is spent.", false,
       [](TGame& G) {
         // A refusal still spends the 150 gold, and the treaty list keeps its two entries.
         EXPECT_EQ(N(G.P(1), "gold"), 250);
         EXPECT_EQ(TGame::Len(TGame::List(G.Data.get(), "treaties")), 2u);
       },
       {100}},
      {"fellowships unite",
       [&](TGame& G) {
         // Popularity 300 lowers the gift. Among faction 2's members, only the living and free
         // ones change sides.
         Rival(G);
         Seed(G, Yes);
         TGame::Put(G.F(1), "popularity", 300);
         Place(G, 60, 2, 2, "follower");
         Place(G, 61, 9, 2, "exile");  // away on the road: joins us here
         Place(G, 62, 2, 2, "follower");
         TGame::Put(G.C(62), "alive", false);  // the dead stay dead
         Place(G, 63, 2, 2, "follower");
         TGame::Put(G.C(63), "captured", true);  // and prisoners stay prisoners
       },
       Command(OInvite, 1, 2, 0, 0), "The fellowships unite.", false,
       [](TGame& G) {
         for (int Cid : {2, 60, 61}) {
           EXPECT_EQ(N(G.C(Cid), "faction"), 1) << Cid;
           EXPECT_EQ(TGame::S(G.C(Cid), "role"), "follower") << Cid;
         }
         // The member who was away on the road is brought to province 1. Faction 2's province
         // passes to faction 1, and faction 2 becomes inactive.
         EXPECT_EQ(N(G.C(61), "province"), 1);
         EXPECT_EQ(N(G.C(62), "faction"), 2);
         EXPECT_EQ(N(G.C(63), "faction"), 2);
         EXPECT_EQ(N(G.P(2), "owner"), 1);
         EXPECT_FALSE(TGame::B(G.F(2), "active"));
         // A gift of max(20, 200 - 50 - 30) = 120 and 10 for each of the three.
         EXPECT_EQ(N(G.P(1), "gold"), 400 - 120 - 30);
       },
       {100}},
      {"invitation declined",
       [&](TGame& G) {
         // A declined invitation spends the full 150-gold gift. Faction 2 keeps its member, its
         // province and its active flag.
         Rival(G);
         Seed(G, No);
         Place(G, 60, 2, 2, "follower");
       },
       Command(OInvite, 1, 2, 0, 0), "The invitation is declined.", false,
       [](TGame& G) {
         EXPECT_EQ(N(G.P(1), "gold"), 400 - 150);  // the gift is spent, no allowance
         EXPECT_EQ(N(G.C(60), "faction"), 2);
         EXPECT_EQ(N(G.P(2), "owner"), 2);
         EXPECT_TRUE(TGame::B(G.F(2), "active"));
         EXPECT_EQ(N(G.C(1), "body"), 35);
       },
       {100}},
  };
  for (const TExecuteCase& C : Cases) Run(C);
}

TEST_F(Execute, OnTheRoadAndSettling) {
  const TExecuteCase Cases[] = {
      {"travel", OnTheRoad, Command(OTravel, 3, 5, 0, 0), "The party arrives in Province 5.", false,
       [](TGame& G) {
         // Travel moves the leader, the other member and the party record to 5. The leader's body
         // falls by 10 from the fixture's 63.
         EXPECT_EQ(N(G.C(3), "province"), 5);
         EXPECT_EQ(N(G.C(53), "province"), 5);
         EXPECT_EQ(N(G.Party(3), "province"), 5);
         EXPECT_EQ(N(G.C(3), "body"), 63 - 10);
       }},
      {"travel without a party record makes one",
       [](TGame& G) {
         // With no party record, travel creates one at the destination.
         OnTheRoad(G);
         SetAt(G, "/exileParties", ParseJson("[]"));
       },
       Command(OTravel, 3, 5, 0, 0), "The party arrives in Province 5.", false,
       [](TGame& G) {
         ASSERT_TRUE(G.Party(3));
         EXPECT_EQ(N(G.Party(3), "province"), 5);
       }},
      {"settle", OnTheRoad, Command(OSettle, 3, 0, 0, 0), "Your fellowship settles Province 4.", false,
       [](TGame& G) {
         // The settled province gains 40 food and 20 gold here, but only 30 food and no gold
         // without a party in the next case. The difference is the party's own 10 food and 20
         // gold, which leave the party empty. The leader becomes "leader" and the member a
         // follower.
         TJson* P = G.P(4);
         EXPECT_EQ(N(P, "owner"), 3);
         EXPECT_EQ(N(P, "governor"), 3);
         EXPECT_EQ(N(G.F(3), "home"), 4);
         EXPECT_EQ(N(P, "food"), 316 + 40);
         EXPECT_EQ(N(P, "gold"), 152 + 20);
         EXPECT_EQ(N(G.Party(3), "food"), 0);
         EXPECT_EQ(TGame::S(G.C(3), "role"), "leader");
         EXPECT_EQ(TGame::S(G.C(53), "role"), "follower");
         EXPECT_EQ(G.Log.back(), "Your fellowship settles Province 4.");
       }},
      {"settle without a party record makes one",
       [](TGame& G) {
         OnTheRoad(G);
         SetAt(G, "/exileParties", ParseJson("[]"));
       },
       Command(OSettle, 3, 0, 0, 0), "Your fellowship settles Province 4.", false,
       [](TGame& G) {
         // Without a record, settling still leaves a party record at province 4 with no food.
         ASSERT_TRUE(G.Party(3));
         EXPECT_EQ(N(G.Party(3), "province"), 4);
         EXPECT_EQ(N(G.Party(3), "food"), 0);
         EXPECT_EQ(N(G.P(4), "food"), 316 + 30);
         EXPECT_EQ(N(G.P(4), "gold"), 152);
       }},
      {"an uprising",
       [](TGame& G) {
         // Province 4 belongs to an active faction 4 with support 10. Settling there starts a
         // battle instead, and the turn stays open while it lasts.
         OnTheRoad(G);
         Place(G, 4, 4, 4, "leader");
         Own(G, 4, 4, 4);
         TGame::Put(G.F(4), "active", true);
         TGame::Put(G.F(4), "home", 4);
         TGame::Put(G.P(4), "support", 10);
       },
       Command(OSettle, 3, 0, 0, 0), "An uprising begins.", true,
       [](TGame& G) {
         // The battle records province 4 as its origin and faction 3 as the attacker. Its opening
         // sentence is logged exactly once.
         EXPECT_TRUE(G.InBattle());
         EXPECT_EQ(std::count(G.Log.begin(), G.Log.end(), "An uprising begins."), 1);
         EXPECT_EQ(N(G.Battle(), "origin"), 4);
         EXPECT_EQ(N(G.Battle(), "attacker"), 3);
       }},
      {"recruit on the road",
       [](TGame& G) {
         // Character 102 joins a travelling fellowship with the role "exile", not "follower".
         OnTheRoad(G);
         TGame::Put(G.Data.get(), "rng", SeedWhere([](int64_t R) { return R < 5; }));
         Temper(G, 3, 50);
         Temper(G, 102, 50);
       },
       Command(ORecruit, 3, 102, 0, 0), "Character 102 joins your fellowship.", false,
       [](TGame& G) { EXPECT_EQ(TGame::S(G.C(102), "role"), "exile"); }, {100}},
  };
  for (const TExecuteCase& C : Cases) Run(C);
}

TEST_F(Execute, ExperienceGoesToTheActor) {
  // Follower 50 acts beside leader 1 with no experience stored, so each gain reads back as it was given.
  auto Ready = [](TGame& G) {
    // Follower 50 gets the body, soldiers, navigator flag, abilities, gold and metal that every
    // order listed needs to pass Check. Tempers of 50 for 1, 2, 50, 51 and 99 make the
    // people-related orders possible.
    Place(G, 50, 1, 1, "follower");
    TJson* Actor = G.C(50);
    TGame::Put(Actor, "body", 80);
    TGame::Put(Actor, "bodyMax", 100);
    TGame::Put(Actor, "soldiers", 20);
    TGame::Put(Actor, "navigator", true);
    Abilities(G, 50, 50, 70, 60);
    for (const TKey& K : {TKey("strength"), TKey("dexterity"), TKey("wisdom")}) TGame::Put(TGame::Obj(Actor, "xp"), K, 0);
    for (int Cid : {1, 2, 50, 51, 99}) Temper(G, Cid, 50);
    TGame::Put(G.P(1), "gold", 400);
    TGame::Put(G.P(1), "metal", 50);
  };
  // Character 51 becomes a follower at loyalty 95, ready to be offered the oath.
  auto Sworn = [](TGame& G) {
    Place(G, 51, 1, 1, "follower");
    TGame::Put(G.C(51), "loyalty", 95);
  };
  // Province 8 is owned by faction 1 under follower 60, so provisions can be sent there.
  auto Granary = [](TGame& G) {
    Place(G, 60, 8, 1, "follower");
    Own(G, 8, 1, 60);
  };
  const int64_t Yes = SeedWhere([](int64_t R) { return R < 5; }), No = SeedWhere([](int64_t R) { return R >= 95; });
  // St, De and Wi are the experience the actor must hold in strength, dexterity and wisdom after
  // the order runs.
  const struct {
    const char* Name;
    std::function<void(TGame&)> Setup;
    TCommand Cmd;
    int64_t St, De, Wi;
  } Cases[] = {
      {"cultivate", nullptr, Command(OCultivate, 50, 0, 0, 0), 10, 0, 0},
      {"flood control", nullptr, Command(OFlood, 50, 0, 0, 0), 10, 0, 0},
      {"construction", nullptr, Command(OBuild, 50, 0, 0, 0), 10, 0, 0},
      {"hunt", nullptr, Command(OHunt, 50, 0, 0, 0), 0, 15, 0},
      {"solicit", nullptr, Command(OSolicit, 50, 0, 0, 0), 0, 5, 13},
      {"train troops", nullptr, Command(OTrain, 50, 0, 0, 0), 0, 11, 0},
      {"make ship", nullptr, Command(OShip, 50, 0, 0, 0), 0, 15, 10},
      {"make weapons", nullptr, Command(OWeapons, 50, 0, 10, 0), 0, 10, 10},
      {"move people", nullptr, Command(OMove, 50, 8, 0, 0), 0, 0, 7},
      {"send provisions", Granary, Command(OConvoy, 50, 8, 10, 0), 0, 0, 15},
      {"recruit joins", [&](TGame& G) { Seed(G, Yes); }, Command(ORecruit, 50, 99, 0, 0), 0, 0, 20},
      {"recruit declines", [&](TGame& G) { Seed(G, No); }, Command(ORecruit, 50, 99, 0, 0), 0, 0, 8},
      {"oath sworn", [&](TGame& G) { Sworn(G); Seed(G, Yes); }, Command(OOath, 50, 51, 0, 0), 0, 0, 10},
      {"oath declined", [&](TGame& G) { Sworn(G); Seed(G, No); }, Command(OOath, 50, 51, 0, 0), 0, 0, 10},
      {"treaty signed", [&](TGame& G) { Seed(G, Yes); }, Command(OTreaty, 50, 2, 0, 0), 0, 0, 45},
      {"treaty refused", [&](TGame& G) { Seed(G, No); }, Command(OTreaty, 50, 2, 0, 0), 0, 0, 18},
      {"fellowships unite", [&](TGame& G) { Seed(G, Yes); }, Command(OInvite, 50, 2, 0, 0), 0, 0, 60},
      {"invitation declined", [&](TGame& G) { Seed(G, No); }, Command(OInvite, 50, 2, 0, 0), 0, 0, 23},
      {"beast driven away", [&](TGame& G) { TGame::Put(G.P(1), "beast", 1); Seed(G, Yes); },
       Command(OBeasts, 50, 0, 0, 0), 50, 50, 0},
      {"beast escapes", [&](TGame& G) { TGame::Put(G.P(1), "beast", 1); Seed(G, No); }, Command(OBeasts, 50, 0, 0, 0),
       0, 0, 0},
      {"rest earns nothing", nullptr, Command(ORest, 50, 0, 0, 0), 0, 0, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGame G;
    NewFixtureCampaign(G);
    Ready(G);
    // Cases without their own setup leave Setup null, so it is called only when present.
    if (C.Setup) C.Setup(G);
    // The order must be accepted, otherwise zero experience would pass for a refusal.
    ASSERT_EQ(G.Check(C.Cmd), "");
    // Leader 1's experience is serialised before the order, so any change to it shows up as a text
    // difference.
    const std::string LeaderXp = WriteJson(*TGame::Obj(G.C(1), "xp"));
    G.Execute(C.Cmd);
    const TJson* Xp = TGame::Obj(G.C(50), "xp");
    EXPECT_EQ(N(Xp, "strength"), C.St);
    EXPECT_EQ(N(Xp, "dexterity"), C.De);
    EXPECT_EQ(N(Xp, "wisdom"), C.Wi);
    EXPECT_EQ(WriteJson(*TGame::Obj(G.C(1), "xp")), LeaderXp);  // the leader earns nothing for the actor's work
  }
}

TEST_F(Execute, AbandoningTheRealm) {
  // The leader with eleven others in the lair: the leader and the first nine take the road.
  TGame G;
  NewFixtureCampaign(G);
  const int Others[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51};
  for (int Cid : Others) Place(G, Cid, 1, 1, "follower");
  // Loyalties 60 and 70 decide which of the two who stay founds the new fellowship.
  TGame::Put(G.C(49), "loyalty", 60);
  TGame::Put(G.C(51), "loyalty", 70);
  // A second holding, governed by follower 60.
  Place(G, 60, 8, 1, "follower");
  // Province 8 is governed by follower 60. Once the realm is abandoned it becomes 60's, with its
  // own founding sentence.
  Own(G, 8, 1, 60);
  TGame::Put(G.F(1), "writ", true);
  TGame::Put(G.F(1), "popularity", 150);
  TGame::Put(G.P(1), "food", 80);
  TGame::Put(G.P(1), "gold", 500);
  // The party takes all 80 food but only 100 of the 500 gold. The writ is lost, popularity falls
  // from 150 to 50 and the home becomes 0.
  EXPECT_EQ(G.Execute(Command(OAbandon, 1, 0, 0, 0)), "The fellowship takes the road again.");
  for (int Cid : {1, 40, 41, 42, 43, 44, 45, 46, 47, 48}) EXPECT_EQ(TGame::S(G.C(Cid), "role"), "exile") << Cid;
  // 49 and 51 stay and found a fellowship under the more loyal of them.
  EXPECT_EQ(N(G.P(1), "owner"), 51);
  EXPECT_EQ(N(G.P(1), "governor"), 51);
  EXPECT_EQ(TGame::S(G.C(51), "role"), "leader");
  EXPECT_EQ(N(G.C(49), "faction"), 51);
  EXPECT_EQ(N(G.C(49), "superior"), 51);
  EXPECT_TRUE(TGame::B(G.F(51), "active"));
  // The new fellowship carries its founder's id, 51, and keeps province 1 as its home.
  EXPECT_EQ(N(G.F(51), "home"), 1);
  EXPECT_EQ(N(G.P(8), "owner"), 60);
  // The two founding sentences come in the order 51 then 60, both before the road sentence.
  EXPECT_EQ(G.Log[G.Log.size() - 3], "Character 51 founds an independent fellowship.");
  EXPECT_EQ(G.Log[G.Log.size() - 2], "Character 60 founds an independent fellowship.");
  EXPECT_EQ(G.Log.back(), "The fellowship takes the road again.");
  EXPECT_EQ(N(G.Party(1), "food"), 80);
  EXPECT_EQ(N(G.Party(1), "gold"), 100);
  EXPECT_EQ(N(G.P(1), "gold"), 400);
  EXPECT_EQ(N(G.F(1), "home"), 0);
  EXPECT_FALSE(TGame::B(G.F(1), "writ"));
  EXPECT_EQ(N(G.F(1), "popularity"), 50);
  // Abandoning ends the turn, moving queueIndex from 0 to 1.
  EXPECT_EQ(N(G.Data.get(), "queueIndex"), 1);
  EXPECT_EQ(G.Validate(), "");
}

TEST_F(Execute, WarToTheBattlesEnd) {
  TGame G;
  NewFixtureCampaign(G);
  // Faction 1 marches on faction 2's province 2.
  TGame::Put(G.C(1), "soldiers", 40);
  TGame::Put(G.C(1), "body", 90);
  // Province 2 belongs to faction 2. War logs its deploy sentence once and leaves the turn at
  // index 0 while the battle lasts.
  EXPECT_EQ(G.Execute(Command(OWar, 1, 2, 0, 0)), "The armies deploy. Defenders act first.");
  ASSERT_TRUE(G.InBattle());
  EXPECT_EQ(G.Log.back(), "The armies deploy. Defenders act first.");
  EXPECT_EQ(std::count(G.Log.begin(), G.Log.end(), "The armies deploy. Defenders act first."), 1);
  EXPECT_EQ(N(G.Data.get(), "queueIndex"), 0);  // the battle holds the turn
  // While a battle is open, every other order is refused with this sentence.
  EXPECT_EQ(G.Check(Command(ORest, 1, 0, 0, 0)), "Finish the battle first.");
  // Resolving the battle releases the turn. queueIndex then reaches 1 and the campaign must still
  // validate.
  G.ResolveBattle();
  EXPECT_FALSE(G.InBattle());
  EXPECT_EQ(N(G.Data.get(), "queueIndex"), 1);
  EXPECT_EQ(G.Validate(), "");
}

TEST_F(Execute, ARefusedOrderChangesNothing) {
  TGame G;
  NewFixtureCampaign(G);
  // The serialised data taken before any order is the reference every refusal is compared with.
  const std::string Before = WriteJson(*G.Data);
  for (const TCommand& Cmd : {Command(OTravel, 1, 2, 0, 0), Command(ORecruit, 1, 1, 0, 0), Command(OWar, 1, 25, 0, 0),
                              Command(TOrder(40), 1, 0, 0, 0), Command(ORest, 256, 0, 0, 0),
                              Command(OReward, 1, 0, 10, 0), Command(OMove, 1, 50, 0, 0)}) {
    // A non-empty return is a refusal. The data and the log must match the fresh campaign
    // afterwards, so a refusal leaves no write behind.
    EXPECT_NE(G.Execute(Cmd), "");
    EXPECT_EQ(WriteJson(*G.Data), Before);
    EXPECT_TRUE(G.Log.empty());
  }
}

// Long: every order with every odd id. The soak runs it.
using ExecuteSoak = Execute;

TEST_F(ExecuteSoak, IdsThatNameNothingAreRefusedOrHarmless) {
  // Every kind with actors, targets and amounts that name no record: no exception, and the campaign stays valid.
  const int32_t Odd[] = {0, -1, 256, 50, 300, 100000};
  for (int K = 0; K < OrderCount; ++K)
    for (int32_t Id : Odd)
      for (int Field = 0; Field < 3; ++Field) {
        SCOPED_TRACE(std::string(OrderNames[K]) + " " + std::to_string(Id) + " in field " + std::to_string(Field));
        TGame G;
        NewFixtureCampaign(G);
        // Kinds from OBuyFood through OBuyShip run inside a town visit, as the marketplace cases
        // do. Every other kind runs outside one.
        TGame::Put(G.Data.get(), "town", K >= OBuyFood && K <= OBuyShip);
        // Builds the command with the odd id in the field chosen by Field, leaving the remaining
        // fields at their usual values.
        const TCommand Cmd = Command(TOrder(K), Field == 0 ? Id : 1, Field == 1 ? Id : 2, Field == 2 ? Id : 1, 0);
        // Whether the order is refused or carried out, it must not throw. The campaign it leaves
        // must pass Validate.
        EXPECT_NO_THROW(G.Execute(Cmd));
        EXPECT_EQ(G.Validate(), "");
      }
}

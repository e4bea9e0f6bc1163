// Order previews on the fixture campaign, with round numbers for the people
// involved so that each sentence can be worked out by hand.
#include "fixture.h"
#include "kv_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Writes the four figures that the order sums below read straight onto character Cid; this helper
// checks no range itself, so the worked numbers in the cases are exactly the values given here.
void Abilities(TGame& G, int Cid, int Strength, int Dexterity, int Wisdom, int Soldiers) {
  TGame::Put(G.C(Cid), "strength", Strength);
  TGame::Put(G.C(Cid), "dexterity", Dexterity);
  TGame::Put(G.C(Cid), "wisdom", Wisdom);
  TGame::Put(G.C(Cid), "soldiers", Soldiers);
}

// Three different people in province 1, so that a preview reading the wrong
// one shows: leader 1 (popularity 100), governor 3 and companion 4, who acts.
// The province has rate 33, 300 Food, 20 Fur and a tiger about.
void Preview(TGame& G) {
  // Every later line edits records that the fixture campaign creates, so the campaign has to be
  // built before any of them.
  NewFixtureCampaign(G);
  Abilities(G, 1, 50, 60, 40, 12);
  // The worked sums in the cases read these three values as the leader's integrity 40, mercy 50
  // and courage 30, in that order; for example, Train's 70 + 80 + 40.
  Temper(G, 1, 40, 50, 30);
  Place(G, 3, 1, 1, "follower");
  Abilities(G, 3, 50, 50, 50, 8);
  Temper(G, 3, 40, 75, 30);  // compatibility 92 with the leader
  Place(G, 4, 1, 1, "follower");
  // Companion 4 is the actor in most cases: Hunt gives (80 + 30) div 2 = 55 Food and 55 div 4 = 13
  // Fur, and Solicit gives 110 x 100 div 200 = 55, halved to 27 for Metal.
  Abilities(G, 4, 70, 80, 30, 20);
  Temper(G, 4, 70, 40, 60);
  Temper(G, 2, 46, 58, 62);  // compatibility 85 with the leader
  TGame::Put(G.C(2), "soldiers", 6);
  Temper(G, 50, 50, 50, 50);  // a free resident, compatibility 87 with the companion
  // Recruit's chance starts from this: 100 div 10 = 10, then 10 + 43 + 6 - 12 = 57.
  TGame::Put(G.F(1), "popularity", 100);
  TJson* Home = G.P(1);
  TGame::Put(Home, "governor", 3);
  // Feast's Gold comes from this rate: three people give (3 x 10 x 33 + 49) div 100 = 1039 div 100
  // = 10.
  TGame::Put(Home, "rate", 33);
  TGame::Put(Home, "food", 300);
  TGame::Put(Home, "fur", 20);
  // The value here is what the Beasts preview names as the tiger.
  TGame::Put(Home, "beast", 3);
}

// One preview case: a null Change leaves the Preview campaign as it is, and a set one edits it
// after Preview and before Describe runs.
struct TDescribeCase {
  TCommand Cmd;
  std::string Text;
  std::function<void(TGame&)> Change = nullptr;
};

}  // namespace

// Each case gets its own fresh game, so a Change in one case never reaches the next.
TEST(DescribeOrders, EachKindShowsItsSentenceAndCost) {
  // The last group passes ids that name nothing (character 50 as a destination, 256 as a governor)
  // and order kinds 40 and -1, which give empty names or "Unknown order." rather than failing.
  const TDescribeCase Cases[] = {
      {Command(ORest, 1, 0, 0, 0),
       "All local companions recover 10 Body, followed by month-end recovery. Cost: 0 Body, 0 Gold."},
      {Command(ORest, 1, 0, 0, 0),
       "End the town visit and return to the lair. Confirmed transactions are retained. Cost: 0 Body, 0 Gold.",
       [](TGame& G) { TGame::Put(G.Data.get(), "town", true); }},
      {Command(OTravel, 1, 2, 0, 0),
       "Travel to adjacent Province 2 with your exile companions. Cost: 10 Body, 0 Gold."},
      {Command(OSettle, 1, 0, 0, 0),
       "Claim this unowned province. Carry your party stocks into the lair and receive 30 Food once. An occupied "
       "province below Support 40 instead starts an uprising battle. Cost: 0 Body, 0 Gold."},
      // 100 div 10 + 10 + 87 div 2 + 30 div 5 - 50 div 4
      {Command(ORecruit, 4, 50, 0, 0),
       "Invite Character 50 to join you. Chance 57%. Failure costs 1 Popularity. Cost: 10 Body, 0 Gold."},
      {Command(OCultivate, 4, 0, 0, 0), "Land +10, Support +4. No Gold required. Cost: 15 Body, 0 Gold."},
      {Command(OFlood, 4, 0, 0, 0), "Flood +10, Support +4. No Gold required. Cost: 15 Body, 0 Gold."},
      {Command(OBuild, 4, 0, 0, 0), "Wealth +10, Support +4. No Gold required. Cost: 15 Body, 0 Gold."},
      // (80 + the leader's courage 30) div 2, a quarter of it in fur
      {Command(OHunt, 4, 0, 0, 0), "Hunt for food: bring back 55 Food. Cost: 20 Body, 0 Gold."},
      {Command(OHunt, 4, 0, 0, 1),
       "Hunt for fur: bring back 13 Fur to sell at the marketplace. Cost: 20 Body, 0 Gold."},
      // (30 + 80) x (150 - the leader's mercy 50) div 200, halved for metal
      {Command(OSolicit, 4, 0, 0, 0), "Gain 55 supplies; Support -5. Option 0: Gold, 1: Metal. Cost: 15 Body, 0 Gold."},
      {Command(OSolicit, 4, 0, 0, 1), "Gain 27 supplies; Support -5. Option 0: Gold, 1: Metal. Cost: 15 Body, 0 Gold."},
      // (70 + 80 + the leader's integrity 40) div 30 + 2
      {Command(OTrain, 4, 0, 0, 0), "Troop Skill +8. Cost: 15 Body, 0 Gold."},
      {Command(OHire, 4, 0, 10, 0),
       "Hire 10 soldiers for the companion. New soldiers dilute shared Skill and Arms. Cost: 0 Body, 40 Gold."},
      // 200 x (the governor's mercy 75 + 50) div 2000
      {Command(OGive, 4, 0, 200, 0), "Give 200 Food to citizens. Support +12. Cost: 0 Body, 0 Gold."},
      // 30 x (the leader's compatibility 92 + 50) div 500
      {Command(OReward, 4, 3, 30, 0), "Reward Character 3. Loyalty +8. Cost: 0 Body, 30 Gold."},
      // Three people at rate 33: (3 x 10 x 33 + 49) div 100.
      {Command(OFeast, 4, 0, 0, 0), "All local companions recover 10 Body and gain Loyalty. Cost: 0 Body, 10 Gold."},
      {Command(OOath, 4, 3, 0, 0),
       "Invite a permanent sworn bond. Chance 77%. Requires Loyalty 95 and compatibility 70. Cost: 10 Body, 0 Gold."},
      {Command(ODismiss, 1, 3, 0, 0),
       "Dismiss Character 3 with personal soldiers and ship. Popularity -5. Cost: 0 Body, 0 Gold."},
      {Command(OShip, 1, 0, 0, 0),
       "Build one ship for the companion. Requires Navigation and Dexterity 70. Cost: 15 Body, 20 Gold."},
      {Command(OWeapons, 4, 0, 20, 0), "Spend 20 Metal. Arms +11, capped at 100. Cost: 15 Body, 0 Gold."},
      {Command(OMove, 1, 8, 0, 0),
       "Move the companion and their soldiers/ship to Province 8. Claims unowned land. Cost: 10 Body, 0 Gold."},
      {Command(OConvoy, 4, 8, 100, 0),
       "Send 100 Food. Escort stays here. Risk 23% of losing a tenth. Cost: 10 Body, 0 Gold."},
      {Command(OConvoy, 4, 8, 100, 0),
       "Send 100 Food. Escort stays here. Risk 0% of losing a tenth. Cost: 10 Body, 0 Gold.",
       [](TGame& G) { TGame::Put(G.C(4), "wisdom", 200); }},
      // 30 div 2 + 20 + 85 div 4 + (40 - 6) div 20; the gift is 200 - 30 - 10.
      {Command(OTreaty, 4, 2, 0, 0), "Chance 57%. The gift is spent even on refusal. Cost: 25 Body, 160 Gold."},
      // 100 div 5 + 85 div 2 - 62 div 3; one member adds 10 Gold.
      {Command(OInvite, 4, 2, 0, 0),
       "Chance 42%. The gift is spent even on refusal. Travel allowance included for 1 people. Cost: 25 Body, 170 "
       "Gold."},
      // Only the living who are free come along.
      {Command(OInvite, 4, 2, 0, 0),
       "Chance 42%. The gift is spent even on refusal. Travel allowance included for 2 people. Cost: 25 Body, 180 "
       "Gold.",
       [](TGame& G) {
         // Of the three placed in province 2, 61 is made dead and 62 captured, so only 60 joins
         // the one member already there: 2 people, and the cost rises by 10 from 170 to 180.
         for (int Cid : {60, 61, 62}) Place(G, Cid, 2, 2, "follower");
         TGame::Put(G.C(61), "alive", false);
         TGame::Put(G.C(62), "captured", true);
       }},
      {Command(OTown, 1, 0, 0, 0),
       "Visit the marketplace and downtown. Purchases and invitations stay in this visit until Return to lair. Cost: "
       "10 Body, 0 Gold."},
      {Command(OBuyFood, 1, 0, 3, 0),
       "Buy 3 Food at 1.32 Gold each. Total cost rounds up to whole Gold. Cost: 0 Body, 4 Gold."},
      {Command(OSellFood, 1, 0, 3, 0),
       "Sell 3 Food at 0.66 Gold each; receive 1 Gold (total rounded down). Cost: 0 Body, 0 Gold."},
      {Command(OBuyFur, 1, 0, 2, 0),
       "Buy 2 Fur at 7.00 Gold each. Total cost rounds up to whole Gold. Cost: 0 Body, 14 Gold."},
      {Command(OSellFur, 1, 0, 2, 0),
       "Sell 2 Fur at 4.00 Gold each; receive 8 Gold (total rounded down). Cost: 0 Body, 0 Gold."},
      {Command(OBuyArms, 1, 0, 5, 0), "Buy 5 Arms points at the smithy. Cost: 0 Body, 35 Gold."},
      {Command(OBuyShip, 1, 0, 1, 0), "Buy one ship for the companion from the shipyard. Cost: 0 Body, 17 Gold."},
      // (80 + 60) div 2 + 20 + 20 div 4 - (30 + 20)
      {Command(OBeasts, 4, 0, 0, 0),
       "Drive the tiger away and protect the residents. Chance 45%. Success earns Popularity. Failure costs 10 extra "
       "Body and a tenth of troops. Cost: 10 Body, 0 Gold."},
      // 12, 8 and 20 soldiers: 5 + 3 + 7 Gold.
      {Command(OWar, 4, 2, 0, 0),
       "Send up to ten ready companions to Province 2. Cost is 10 Body EACH plus quoted total Gold. A 30-day Food "
       "reserve travels with the army. Cost: 10 Body, 15 Gold."},
      {Command(OScout, 1, 49, 0, 0), "Gather details of Province 49. Uses this order. Cost: 10 Body, 0 Gold."},
      {Command(ORedistribute, 1, 3, 4, 0),
       "Transfer 4 soldiers from companion to target. Exact totals and shared training are conserved. Free action. "
       "Cost: 0 Body, 0 Gold."},
      {Command(OAssignShip, 1, 3, 0, 0),
       "Transfer the companion ship to the target. Free action. Cost: 0 Body, 0 Gold."},
      {Command(OGovernor, 1, 3, 0, 0),
       "Appoint Character 3 here. The leader must govern their own home. Free action. Cost: 0 Body, 0 Gold."},
      {Command(OPolicy, 1, 0, 1, 0),
       "Quantity 0: Balanced, 1: Develop, 2: Expand. Changes governor priorities. Free action. Cost: 0 Body, 0 Gold."},
      {Command(OAbandon, 1, 0, 0, 0),
       "Surrender every holding and the Royal Writ. Retain up to nine local companions and 100 Food/Gold. Popularity "
       "-100. Remaining governors and their followers form independent fellowships. Cost: 0 Body, 0 Gold."},
      {Command(ORetire, 1, 0, 0, 0),
       "Pass this fellowship to AI control. The campaign continues as an observer or with other players. Cost: 0 "
       "Body, 0 Gold."},
      {Command(ODivination, 1, 50, 0, 0),
       "Reveal the current recruitment chance and its main factors for the selected resident. Cost: 0 Body, 1 Gold."},
      {Command(ORumors, 1, 0, 0, 0),
       "Ask for leads to promising residents in distant provinces. Cost: 0 Body, 10 Gold."},

      // Costs follow the rules; ids that name nothing give empty names and plain numbers.
      {Command(OTravel, 1, 2, 0, 0), "Travel to adjacent Province 2 with your exile companions. Cost: 7 Body, 0 Gold.",
       [](TGame& G) { TGame::Put(TGame::PutObj(G.Data.get(), "rules"), "lightBody", 7); }},
      {Command(OTravel, 1, 50, 0, 0), "Travel to adjacent  with your exile companions. Cost: 10 Body, 0 Gold."},
      {Command(OHire, 0, 0, -5, 0),
       "Hire -5 soldiers for the companion. New soldiers dilute shared Skill and Arms. Cost: 0 Body, -20 Gold."},
      {Command(OGovernor, 1, 256, 0, 0),
       "Appoint  here. The leader must govern their own home. Free action. Cost: 0 Body, 0 Gold."},
      {Command(TOrder(40), 1, 0, 0, 0), "Unknown order."},
      {Command(TOrder(-1), 1, 0, 0, 0), "Unknown order."},
  };
  // The expected text is the trace, so a failure names the case that produced it.
  for (const TDescribeCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TGame G;
    Preview(G);
    if (C.Change) C.Change(G);
    // Serialising the whole state before and after shows that Describe writes nothing, not even
    // the rng.
    const std::string Before = WriteJson(*G.Data);
    EXPECT_EQ(G.Describe(C.Cmd), C.Text);
    EXPECT_EQ(WriteJson(*G.Data), Before);
    // A preview must also leave the log untouched.
    EXPECT_TRUE(G.Log.empty());
  }
}

// A default TGame with no campaign loaded must still quote a cost for every order kind from 0 up
// to OrderCount.
TEST(DescribeOrders, EveryKindPreviewsWithoutACampaign) {
  TGame G;
  for (int K = 0; K < OrderCount; ++K) {
    const std::string Text = G.Describe(Command(TOrder(K), 1, 1, 1, 0));
    EXPECT_NE(Text.find(" Cost: "), std::string::npos) << OrderNames[K];
  }
  // Rest and Ship give the same text here as with the Preview campaign, so neither quote reads
  // campaign data.
  EXPECT_EQ(G.Describe(Command(ORest, 1, 0, 0, 0)),
            "All local companions recover 10 Body, followed by month-end recovery. Cost: 0 Body, 0 Gold.");
  EXPECT_EQ(G.Describe(Command(OShip, 1, 0, 0, 0)),
            "Build one ship for the companion. Requires Navigation and Dexterity 70. Cost: 15 Body, 20 Gold.");
}

namespace {

// Faction 1 gives up province 1 and takes the road with a party of 30 Gold;
// its turn is current.
void Road(TGame& G) {
  // Province 1 passes to owner 0 with governor 0, which leaves faction 1 with no holding and no
  // home.
  Own(G, 1, 0, 0);
  TGame::Put(G.F(1), "home", 0);
  // Leader 1 and companions 3 and 4 become exiles standing in province 1.
  for (int Cid : {1, 3, 4}) Place(G, Cid, 1, 1, "exile");
  // The road party holds the Gold that Purse adds to province 1's Gold, which here is 30.
  SetAt(G, "/exileParties", ParseJson(R"([{"leader":1,"province":1,"food":40,"gold":30}])"));
  // The queue entry -1 stands for the road party; queueOwners maps it to faction 1, while 2 and 25
  // are ordinary province turns.
  SetAt(G, "/queue", ParseJson("[-1, 2, 25]"));
  SetAt(G, "/queueOwners", ParseJson(R"({"-1":1,"2":2,"25":11})"));
}

// The trade, Divination and Rumors cases below are prepared with this visit state set, acting as
// character 1.
void Town(TGame& G) {
  TGame::Put(G.Data.get(), "town", true);
  TGame::Put(G.Data.get(), "townActor", 1);
}

// The next draw is 0, so that every gamble succeeds.
void Lucky(TGame& G) {
  // Tries seeds from 1 upward until the next draw of Rand(100) is 0; the winning seed is the last
  // one written, so it stays in the game's rng when this returns.
  for (int64_t Seed = 1;; ++Seed) {
    TGame::Put(G.Data.get(), "rng", Seed);
    if (Foresee(G).Rand(100) == 0) return;
  }
}

// Rest and Feast restore Body as well as quote a cost, so the actor starts at bodyMax and the Body
// difference can be compared with the quoted 0.
void Rested(TGame& G, int Cid) { TGame::Put(G.C(Cid), "body", TGame::N(G.C(Cid), "bodyMax")); }

// The Gold of the acting fellowship's stocks: its province 1 and its road party.
int64_t Purse(const TGame& G) { return TGame::N(G.P(1), "gold") + TGame::N(G.Party(1), "gold"); }

}  // namespace

// What the preview quotes is what the order takes: Body from the actor and
// Gold from the stocks, beyond what the order earns (Income).
TEST(DescribeOrders, TheQuotedCostIsWhatExecuteTakes) {
  // One execution case; Income returns the Gold an order earns, which is added back so that only
  // the quoted price is compared.
  struct TTaken {
    TCommand Cmd;
    std::function<void(TGame&)> Change;
    std::function<int64_t(const TGame&)> Income = nullptr;
  };
  // Used where the Preview state already passes Check.
  const auto Nothing = [](TGame&) {};
  // Each order kind appears here; the Covered loop at the end fails for any kind that is left out.
  const TTaken Cases[] = {
      {Command(ORest, 4, 0, 0, 0), [](TGame& G) { Rested(G, 4); }},
      {Command(OTravel, 1, 2, 0, 0), Road},
      {Command(OSettle, 1, 0, 0, 0), Road},
      {Command(ORecruit, 4, 50, 0, 0), Nothing},
      {Command(OCultivate, 4, 0, 0, 0), Nothing},
      {Command(OFlood, 4, 0, 0, 0), Nothing},
      {Command(OBuild, 4, 0, 0, 0), Nothing},
      {Command(OHunt, 4, 0, 0, 0), Nothing},
      {Command(OSolicit, 4, 0, 0, 1), Nothing},  // metal, so that the Gold shows only a fee
      {Command(OTrain, 4, 0, 0, 0), Nothing},
      {Command(OHire, 4, 0, 10, 0), Nothing},
      {Command(OGive, 4, 0, 200, 0), Nothing},
      {Command(OReward, 4, 3, 30, 0), Nothing},
      {Command(OFeast, 4, 0, 0, 0), [](TGame& G) { Rested(G, 4); }},
      {Command(OOath, 4, 3, 0, 0), [](TGame& G) { TGame::Put(G.C(3), "loyalty", 95); }},
      {Command(ODismiss, 1, 3, 0, 0), Nothing},
      {Command(OShip, 4, 0, 0, 0), [](TGame& G) { TGame::Put(G.C(4), "navigator", true); }},
      {Command(OWeapons, 4, 0, 20, 0),
       [](TGame& G) {
         // Province 1 gets the Metal that the order spends, and the actor's wisdom is set with it,
         // so that Check accepts the 20-Metal order.
         TGame::Put(G.C(4), "wisdom", 50);
         TGame::Put(G.P(1), "metal", 50);
       }},
      {Command(OMove, 4, 8, 0, 0), Nothing},
      {Command(OConvoy, 4, 8, 100, 0),
       [](TGame& G) {
         // Character 5 governs province 8 for faction 1, so the convoy has a destination of its
         // own fellowship.
         Place(G, 5, 8, 1, "follower");
         Own(G, 8, 1, 5);
       }},
      {Command(OTreaty, 4, 2, 0, 0), Nothing},
      {Command(OInvite, 4, 2, 0, 0), Lucky},  // the allowance is paid only for those who come
      {Command(OTown, 1, 0, 0, 0), Nothing},
      {Command(OBuyFood, 1, 0, 3, 0), Town},
      {Command(OSellFood, 1, 0, 3, 0), Town, [](const TGame& G) { return G.TradeTotal(OSellFood, 1, 3); }},
      {Command(OBuyFur, 1, 0, 2, 0), Town},
      {Command(OSellFur, 1, 0, 2, 0), Town, [](const TGame& G) { return G.TradeTotal(OSellFur, 1, 2); }},
      {Command(OBuyArms, 1, 0, 5, 0),
       [](TGame& G) {
         // Buying Arms needs both the visit and a smithy in the province.
         Town(G);
         TGame::Put(G.P(1), "smithy", true);
       }},
      {Command(OBuyShip, 1, 0, 1, 0),
       [](TGame& G) {
         // Buying a ship needs both the visit and a shipyard.
         Town(G);
         TGame::Put(G.P(1), "shipyard", true);
       }},
      {Command(OBeasts, 4, 0, 0, 0), Lucky},  // a failure costs more Body
      {Command(OWar, 4, 2, 0, 0), Nothing},
      {Command(OScout, 1, 49, 0, 0), Nothing},
      {Command(ORedistribute, 1, 3, 4, 0), Nothing},
      {Command(OAssignShip, 1, 3, 0, 0), [](TGame& G) { TGame::Put(G.C(1), "ship", true); }},
      {Command(OGovernor, 4, 3, 0, 0), [](TGame& G) { TGame::Put(G.C(1), "province", 8); }},
      {Command(OPolicy, 1, 0, 1, 0), Nothing},
      {Command(OAbandon, 1, 0, 0, 0), Nothing},
      {Command(ORetire, 1, 0, 0, 0), Nothing},
      {Command(ODivination, 1, 50, 0, 0), Town},
      {Command(ORumors, 1, 0, 0, 0), Town},
  };
  // Records which order kinds the loop ran, indexed by kind.
  bool Covered[OrderCount] = {};
  for (const TTaken& C : Cases) {
    SCOPED_TRACE(OrderNames[C.Cmd.Kind]);
    Covered[C.Cmd.Kind] = true;
    TGame G;
    Preview(G);
    // 500 Gold lets every quoted price be paid in full, so no order is cut short by its stocks.
    TGame::Put(G.P(1), "gold", 500);
    TGame::Put(G.Data.get(), "month", 5);
    C.Change(G);
    // ASSERT ends the whole test, so a case that Check rejects also stops every case after it.
    ASSERT_EQ(G.Check(C.Cmd), "");
    const std::string Text = G.Describe(C.Cmd);
    long long Body = -1, Gold = -1;
    // Parsing starts at the last "Cost: ", so numbers earlier in the sentence cannot be read as
    // the cost.
    ASSERT_EQ(std::sscanf(Text.c_str() + Text.rfind("Cost: "), "Cost: %lld Body, %lld Gold.", &Body, &Gold), 2);
    // Purse adds province 1's Gold to the road party's Gold, so the Road cases count the party's
    // Gold as well.
    const int64_t BodyBefore = TGame::N(G.C(C.Cmd.Actor), "body"), GoldBefore = Purse(G);
    // Income is read before Execute, so it is the trade total at the prices before the sale.
    const int64_t Income = C.Income ? C.Income(G) : 0;
    G.Execute(C.Cmd);
    EXPECT_EQ(BodyBefore - TGame::N(G.C(C.Cmd.Actor), "body"), Body);
    // For selling 3 Food, the quote is 0 Gold and the stocks rise by TradeTotal: before - after =
    // -income, plus income gives 0.
    EXPECT_EQ(GoldBefore - Purse(G) + Income, Gold);
  }
  // Any order kind with no case in the list shows up here by name.
  for (int K = 0; K < OrderCount; ++K) EXPECT_TRUE(Covered[K]) << OrderNames[K];
}

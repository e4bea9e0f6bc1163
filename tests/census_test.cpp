// The province figures every rule asks for (Count, Troops, Residents) are
// kept between writes; here they are held against their definitions, worked
// out from scratch, after every kind of write a document takes and after
// every step of observed campaigns.
#include "fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

namespace {

// Each figure as the rules define it, for provinces 0..49.
struct TFigures {
  std::array<int64_t, 50> Count{}, Troops{};
  std::array<std::vector<int64_t>, 50> Residents;
  bool operator==(const TFigures& O) const { return Count == O.Count && Troops == O.Troops && Residents == O.Residents; }
};

TFigures FromScratch(const TGame& G) {
  TFigures F;
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    const TJson* Ch = G.C(Cid);
    const int64_t Pid = TGame::N(Ch, "province");
    if (Pid < 0 || Pid > 49) continue;
    F.Residents[size_t(Pid)].push_back(Cid);
    const int64_t Owner = TGame::N(G.P(Pid), "owner"), Fid = TGame::N(Ch, "faction");
    const bool Alive = TGame::B(Ch, "alive"), Captured = TGame::B(Ch, "captured");
    const bool Exile = TGame::S(Ch, "role") == "exile";
    if (Fid == Owner && Alive && !Captured && !Exile) F.Troops[size_t(Pid)] += TGame::N(Ch, "soldiers");
    if (Alive && !TGame::B(Ch, "overflow") && Fid != 0 && (Fid == Owner || Captured) && !Exile)
      ++F.Count[size_t(Pid)];
  }
  return F;
}

TFigures Kept(const TGame& G) {
  TFigures F;
  for (int64_t Pid = 0; Pid <= 49; ++Pid) {
    F.Count[size_t(Pid)] = G.Count(Pid);
    F.Troops[size_t(Pid)] = G.Troops(Pid);
    for (const int64_t Cid : G.Residents(Pid)) F.Residents[size_t(Pid)].push_back(Cid);
  }
  return F;
}

// The first province whose figures differ, for the failure message.
std::string Difference(const TFigures& Kept, const TFigures& Truth) {
  for (size_t Pid = 0; Pid < 50; ++Pid)
    if (Kept.Count[Pid] != Truth.Count[Pid] || Kept.Troops[Pid] != Truth.Troops[Pid] ||
        Kept.Residents[Pid] != Truth.Residents[Pid])
      return "province " + std::to_string(Pid) + ": count " + std::to_string(Kept.Count[Pid]) + " for " +
             std::to_string(Truth.Count[Pid]) + ", troops " + std::to_string(Kept.Troops[Pid]) + " for " +
             std::to_string(Truth.Troops[Pid]) + ", residents " + std::to_string(Kept.Residents[Pid].size()) +
             " for " + std::to_string(Truth.Residents[Pid].size());
  return "";
}

struct TWrite {
  const char* Name;
  std::function<void(TGame&)> Apply;
};

// Province 7 holds faction 2's people (20..29, with soldiers) and its free residents 7, 56, 105...
TEST(Census, EveryKindOfWriteIsSeen) {
  const std::vector<TWrite> Writes = {
      {"a character moves in", [](TGame& G) { Place(G, 40, 7, 2, "follower"); }},
      {"a character moves out", [](TGame& G) { TGame::Put(G.C(21), "province", 8); }},
      {"a character is captured", [](TGame& G) { TGame::Put(G.C(22), "captured", true); }},
      {"a character dies", [](TGame& G) { TGame::Put(G.C(23), "alive", false); }},
      {"a free resident joins", [](TGame& G) { TGame::Put(G.C(56), "faction", 2); }},
      {"the province changes hands", [](TGame& G) { TGame::Put(G.P(7), "owner", 1); }},
      {"soldiers are lost", [](TGame& G) { TGame::Put(G.C(24), "soldiers", 3); }},
      {"a follower becomes an exile", [](TGame& G) { TGame::Put(G.C(25), "role", "exile"); }},
      {"a captive overflows", [](TGame& G) {
         TGame::Put(G.C(26), "captured", true);
         TGame::Put(G.C(26), "faction", 1);
         TGame::Put(G.C(26), "overflow", true);
       }},
      {"a member is removed", [](TGame& G) { TGame::Remove(G.C(27), "alive"); }},
      {"a record is replaced in its list",
       [](TGame& G) { *TGame::Item(TGame::List(G.Data.get(), "characters"), 27) = TJson(*G.C(2)); }},
      {"a value is written through a JSON pointer", [](TGame& G) { SetAt(G, "/characters/28/province", TJson(9)); }},
      {"a list element is overwritten", [](TGame& G) { TGame::PutAt(TGame::List(G.P(7), "neighbors"), 0, 8); }},
      {"a record is moved out of the document", [](TGame& G) { TJson Taken = std::move(*G.C(29)); }},
      {"the document is assigned a changed copy",
       [](TGame& G) {
         TJson Copy = *G.Data;
         TGame Other;
         Other.Data = std::make_unique<TJson>(std::move(Copy));
         TGame::Put(Other.C(20), "province", 12);
         *G.Data = *Other.Data;
       }},
      {"a value is written over an equal one", [](TGame& G) { TGame::Put(G.C(20), "soldiers", TGame::N(G.C(20), "soldiers")); }},
      {"a draw is made", [](TGame& G) { G.Rand(10); }},
  };
  for (const TWrite& W : Writes) {
    SCOPED_TRACE(W.Name);
    TGame G;
    NewFixtureCampaign(G);
    for (int Cid = 20; Cid < 30; ++Cid) {
      Place(G, Cid, 7, 2, "follower");
      TGame::Put(G.C(Cid), "soldiers", Cid);
    }
    Own(G, 7, 2, 20);
    const TFigures Before = Kept(G);
    ASSERT_EQ(Difference(Before, FromScratch(G)), "");
    W.Apply(G);
    const TFigures After = FromScratch(G);
    EXPECT_EQ(Difference(Kept(G), After), "");
  }
}

// A new document, changed before the figures were read, most likely lands
// where the old one stood; no write follows, yet its figures are its own.
TEST(Census, ADocumentMadeAnewIsNotTakenForTheOld) {
  TGame G;
  NewFixtureCampaign(G);
  TJson Changed = *G.Data;
  Place(G, 40, 7, 2, "follower");
  TGame::Put(TGame::Item(TGame::List(&Changed, "characters"), 40), "province", 7);
  const TFigures Before = Kept(G);
  G.Data.reset();
  G.Data = std::make_unique<TJson>(Changed);
  EXPECT_NE(Difference(Before, FromScratch(G)), "");
  EXPECT_EQ(Difference(Kept(G), FromScratch(G)), "");
}

// What the figures follow, for one look at a campaign.
struct TLook {
  std::array<int64_t, 256> Province{}, Faction{};
  std::array<bool, 256> Alive{}, Captured{};
  std::array<int64_t, 50> Owner{};
};

TLook Look(const TGame& G) {
  TLook L;
  for (size_t Cid = 1; Cid <= 255; ++Cid) {
    const TJson* Ch = G.C(int64_t(Cid));
    L.Province[Cid] = TGame::N(Ch, "province");
    L.Faction[Cid] = TGame::N(Ch, "faction");
    L.Alive[Cid] = TGame::B(Ch, "alive");
    L.Captured[Cid] = TGame::B(Ch, "captured");
  }
  for (size_t Pid = 1; Pid <= 49; ++Pid) L.Owner[Pid] = TGame::N(G.P(int64_t(Pid)), "owner");
  return L;
}

struct TSeen {
  bool Moved = false, Captured = false, Died = false, Joined = false, ChangedHands = false;
};

void Compare(const TLook& Then, const TLook& Now, TSeen& Seen) {
  for (size_t Cid = 1; Cid <= 255; ++Cid) {
    Seen.Moved |= Then.Province[Cid] != Now.Province[Cid];
    Seen.Captured |= !Then.Captured[Cid] && Now.Captured[Cid];
    Seen.Died |= Then.Alive[Cid] && !Now.Alive[Cid];
    Seen.Joined |= Then.Faction[Cid] == 0 && Now.Faction[Cid] != 0;
  }
  Seen.ChangedHands |= Then.Owner != Now.Owner;
}

// An observed campaign, stepped as the companion's observe does, the kept
// figures read after every step as the rules would read them next. Computer
// captors release their prisoners at once, so nobody dies on their own: now
// and then the test puts someone picked at random to death.
// Long: a whole campaign, compared after every step. The soak runs it.
TEST(CensusSoak, MatchesItsDefinitionAfterEveryStepOfAnObservedCampaign) {
  TGame G;
  G.NewGame(std::string(KV_ASSETS) + "/data/world.json", 3, 0, 2, {}, 7);
  std::mt19937 Pick(18);
  TSeen Seen;
  TLook Then = Look(G);
  for (int64_t Step = 0; !G.Finished() && Step < 200000; ++Step) {
    if (G.InBattle()) {
      TGame::Put(G.Battle(), "deploy", false);
      TGame::Put(G.Battle(), "defensePrompt", false);
      G.BattleAI();
    } else if (Pick() % 100 == 0) {
      // An execution's writes, on someone other than a fellowship's leader.
      TJson* Ch = G.C(int64_t(12 + Pick() % 244));
      TGame::Put(Ch, "alive", false);
      TGame::Put(Ch, "captured", false);
      TGame::Put(Ch, "soldiers", 0);
      TGame::Put(Ch, "role", "dead");
    } else {
      G.AdvanceAI(1);
    }
    const TLook Now = Look(G);
    Compare(Then, Now, Seen);
    Then = Now;
    ASSERT_EQ(Difference(Kept(G), FromScratch(G)), "") << "step " << Step;
  }
  EXPECT_TRUE(G.Finished());
  // The campaign must have exercised every change the figures follow.
  EXPECT_TRUE(Seen.Moved);
  EXPECT_TRUE(Seen.Captured);
  EXPECT_TRUE(Seen.Died);
  EXPECT_TRUE(Seen.Joined);
  EXPECT_TRUE(Seen.ChangedHands);
}

}  // namespace

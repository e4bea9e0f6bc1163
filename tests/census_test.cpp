// The province figures every rule asks for (Count, Troops, Residents) are
// kept between writes; here they are held against their definitions, worked
// out from scratch, after every kind of write a document takes and after
// every step of observed campaigns.
#include "fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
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

// What changed for the characters and provinces between two looks at a campaign.
struct TSeen {
  bool Moved = false, Captured = false, Died = false, Joined = false, ChangedHands = false;
};

void Compare(const TJson& Then, const TGame& Now, TSeen& Seen) {
  const TJson* Characters = TGame::List(&Then, "characters");
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    const TJson *Was = TGame::Item(Characters, size_t(Cid - 1)), *Is = Now.C(Cid);
    Seen.Moved |= TGame::N(Was, "province") != TGame::N(Is, "province");
    Seen.Captured |= !TGame::B(Was, "captured") && TGame::B(Is, "captured");
    Seen.Died |= TGame::B(Was, "alive") && !TGame::B(Is, "alive");
    Seen.Joined |= TGame::N(Was, "faction") == 0 && TGame::N(Is, "faction") != 0;
  }
  const TJson* Provinces = TGame::List(&Then, "provinces");
  for (int64_t Pid = 1; Pid <= 49; ++Pid)
    Seen.ChangedHands |= TGame::N(TGame::Item(Provinces, size_t(Pid - 1)), "owner") != TGame::N(Now.P(Pid), "owner");
}

// Observed campaigns, stepped as the companion's observe does; the kept figures
// are read after every step, as the rules would read them next.
TEST(Census, MatchesItsDefinitionAfterEveryStepOfObservedCampaigns) {
  TSeen Seen;
  for (const auto& [Scenario, Seed] : {std::pair{1, 3}, std::pair{3, 7}}) {
    TGame G;
    G.NewGame(std::string(KV_ASSETS) + "/data/world.json", Scenario, 0, 2, {}, uint32_t(Seed));
    int64_t Steps = 0;
    for (; !G.Finished() && Steps < 200000; ++Steps) {
      const TJson Then = *G.Data;
      if (G.InBattle()) {
        TGame::Put(G.Battle(), "deploy", false);
        TGame::Put(G.Battle(), "defensePrompt", false);
        G.BattleAI();
      } else {
        G.AdvanceAI(1);
      }
      Compare(Then, G, Seen);
      const std::string Wrong = Difference(Kept(G), FromScratch(G));
      ASSERT_EQ(Wrong, "") << "scenario " << Scenario << " seed " << Seed << ", step " << Steps;
    }
    EXPECT_TRUE(G.Finished());
  }
  // The campaigns must have exercised every change the figures follow.
  EXPECT_TRUE(Seen.Moved);
  EXPECT_TRUE(Seen.Captured);
  EXPECT_TRUE(Seen.Died);
  EXPECT_TRUE(Seen.Joined);
  EXPECT_TRUE(Seen.ChangedHands);
}

}  // namespace

// The order log: a campaign played by people and the computer, saved, loaded
// and played on, replays from its log to the very same document; a log with
// one argument changed names the month and the first field that differs.
#include "fixture.h"
#include "kv_files.h"
#include "kv_replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

const std::string LogWorld = std::string(KV_ASSETS) + "/data/world.json";

// One step of a hot-seat campaign: whatever a person must decide is decided
// by hand (riots paid, captives held, the battle answered and fought), the
// rest the computer plays.
void PlayOneStep(TGame& G) {
  for (int64_t Pid = 1; Pid <= 49; ++Pid)
    if (TGame::B(G.P(Pid), "riot") && G.Human(TGame::N(G.P(Pid), "owner"))) {
      G.ResolveRiot(Pid, true);
      return;
    }
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    const TJson* Ch = G.C(Cid);
    if (TGame::B(Ch, "captured") && !TGame::B(Ch, "resolved") && G.Human(TGame::N(Ch, "captor"))) {
      G.PrisonerAction(Cid, TGame::N(Ch, "captor"), TGame::B(Ch, "overflow") ? "release" : "hold");
      return;
    }
  }
  if (G.BeastNotice()) {
    G.DismissBeastNotice();
    return;
  }
  if (G.InBattle() && G.BattleWaitsForPlayer()) {
    const TJson* Bt = G.Battle();
    if (TGame::B(Bt, "defensePrompt")) return G.Fight();
    if (TGame::B(Bt, "deploy")) return G.EndDeployment();
    // The person's first ready unit rests by hand; the others the computer moves for them.
    for (int64_t U = 0; G.UnitObj(U); ++U)
      if (G.BattleAction(U, -1, 0, 0, "rest").empty()) return;
    return G.BattleAI();
  }
  if (!G.InBattle() && G.AwaitsPlayer()) {
    const TAdvice A = G.Advice();
    if (A.Given && G.Check(A.Order).empty()) {
      G.Execute(A.Order);
      return;
    }
    G.Execute(Command(ORest, int32_t(G.IsExile() ? G.Faction() : TGame::N(G.P(G.Province()), "governor")), 0, 0, 0));
    return;
  }
  G.ComputerStep(1);
}

void PlayMonths(TGame& G, int64_t Months) {
  const int64_t Until = TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month") + Months;
  for (int64_t Steps = 0; Steps < 200000 && !G.Finished(); ++Steps) {
    if (TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month") >= Until) return;
    PlayOneStep(G);
  }
}

// A campaign the computer plays alone for Months months.
void ObserveMonths(TGame& G, int64_t Scenario, int64_t Difficulty, uint32_t Seed, int64_t Months) {
  G.NewGame(LogWorld, Scenario, 0, Difficulty, {}, Seed);
  const int64_t Until = TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month") + Months;
  while (!G.Finished() && TGame::N(G.Data.get(), "year") * 12 + TGame::N(G.Data.get(), "month") < Until) G.ComputerStep(8);
}

// A two-person campaign that begins with a riot in a person's province.
void BeginEventfulCampaign(TGame& G) {
  G.NewGame(LogWorld, 1, 2, 2, {1, 2}, 11);
  const int64_t Home = TGame::N(G.F(1), "home") ? TGame::N(G.F(1), "home") : TGame::N(G.C(1), "province");
  TGame::Put(G.P(Home), "riot", true);
  ASSERT_TRUE(G.Validate().empty());
}

std::string DocumentText(const TGame& G) { return WriteJson(*G.Data); }

TEST(OrderLog, ASavedLoadedAndContinuedCampaignReplaysToTheSameDocument) {
  const std::string Folder = FreshFolder("order-log");
  TGame G;
  BeginEventfulCampaign(G);
  PlayMonths(G, 4);
  G.Save(Folder + "/mid.json");
  TGame Later;
  Later.Load(Folder + "/mid.json");
  PlayMonths(Later, 8);
  Later.Save(Folder + "/end.json");

  const std::string Log = Later.Orders.FileText(*Later.Data);
  for (const char* Kind : {"[\"order\"", "[\"turn\"]", "[\"riot\"", "[\"month\"", "[\"saved\""})
    EXPECT_NE(Log.find(Kind), std::string::npos) << Kind;

  TReplay R(Folder + "/end.replay", LogWorld);
  while (R.Step()) {
  }
  EXPECT_TRUE(R.AtEnd());
  EXPECT_EQ(DocumentText(R.Game), DocumentText(Later));
  EXPECT_EQ(R.Stats().Months, 12);

  // Cut at a month's end, the replay is the campaign the log recorded then.
  ASSERT_TRUE(R.Seek(TGame::N(G.Data.get(), "month") == 1 ? 12 : TGame::N(G.Data.get(), "month") - 1,
                     TGame::N(G.Data.get(), "month") == 1 ? TGame::N(G.Data.get(), "year") - 1 : TGame::N(G.Data.get(), "year")));
  EXPECT_EQ(TGame::N(R.Game.Data.get(), "month"), TGame::N(G.Data.get(), "month"));
}

TEST(OrderLog, AnObservedCampaignReplaysDecisionByDecisionAndExports) {
  const std::string Folder = FreshFolder("order-log-observed");
  TGame G;
  ObserveMonths(G, 2, 4, 5, 6);
  ExportReplay(G, Folder + "/shared.replay", LogWorld);
  TReplay R(Folder + "/shared.replay", LogWorld);
  while (R.StepMonth()) {
  }
  EXPECT_EQ(DocumentText(R.Game), DocumentText(G));
  EXPECT_GT(R.Stats().Battles + R.Stats().Decisions, 0);
}

// One argument changed: the replay stops at the month it first shows, naming
// the last decision and the first field that differs.
TEST(OrderLog, VerifyNamesTheMonthAndFirstDifferingFieldOfAChangedArgument) {
  const std::string Folder = FreshFolder("order-log-changed");
  TGame G;
  BeginEventfulCampaign(G);
  PlayMonths(G, 3);
  std::string Log = G.Orders.FileText(*G.Data);
  const size_t Riot = Log.find("[\"riot\", ");
  ASSERT_NE(Riot, std::string::npos);
  const size_t Pay = Log.find(", 1]", Riot);
  Log.replace(Pay, 4, ", 0]");  // the riot put down instead of paid
  WriteFileDurably(Folder + "/changed.replay", Log);

  TReplay R(Folder + "/changed.replay");
  try {
    while (R.Step()) {
    }
    FAIL() << "the changed log replayed";
  } catch (const std::runtime_error& E) {
    const std::string Said = E.what();
    EXPECT_NE(Said.find("the end of month"), std::string::npos) << Said;
    EXPECT_NE(Said.find("the last decision: line"), std::string::npos) << Said;
    EXPECT_NE(Said.find("first differing field /provinces/"), std::string::npos) << Said;
  }
}

TEST(OrderLog, AReplayFromAnotherWorldBookOrANewerVersionIsRefusedWithTheReason) {
  const std::string Folder = FreshFolder("order-log-foreign");
  TGame G;
  G.NewGame(LogWorld, 1, 0, 2, {}, 3);
  G.ComputerStep(1);
  const std::string Log = G.Orders.FileText(*G.Data);
  const std::string Header = Log.substr(0, Log.find('\n'));
  const struct {
    std::string From, To, Says;
  } Cases[] = {
      {"\"version\" : \"" KV_VERSION "\"", "\"version\" : \"99.0.0\"", "newer version of Kestmarch (99.0.0)"},
      {"\"world\" : \"", "\"world\" : \"0", "a different world book"},
      {"\"rules\" : \"", "\"rules\" : \"0", "a modified rule set"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Says);
    std::string Changed = Log;
    Changed.replace(Changed.find(C.From), C.From.size(), C.To);
    WriteFileDurably(Folder + "/foreign.replay", Changed);
    try {
      TReplay R(Folder + "/foreign.replay", LogWorld);
      FAIL() << "refused nothing";
    } catch (const std::runtime_error& E) {
      EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << E.what();
    }
  }
}

// The reference campaigns in tests/data/replays, each played again to every
// month-end it recorded: a change to the rules that alters any outcome fails
// here with the first field that differs. With KV_RECORD_REPLAYS set to a
// folder they are recorded there afresh instead (scripts/record_replays.sh).
const struct {
  const char* Name;
  std::function<void(TGame&)> Play;
} ReferenceCampaigns[] = {
    // The rivals play the standard style below difficulty 3 and the strategist's from it.
    {"exiles-standard", [](TGame& G) { ObserveMonths(G, 1, 2, 1, 14); }},
    {"scenario-2-strategist", [](TGame& G) { ObserveMonths(G, 2, 4, 2, 8); }},
    {"scenario-3-standard", [](TGame& G) { ObserveMonths(G, 3, 1, 3, 8); }},
    {"scenario-4-strategist", [](TGame& G) { ObserveMonths(G, 4, 3, 4, 8); }},
    // Riots paid, captives held and battles answered and fought by hand.
    {"hot-seat",
     [](TGame& G) {
       BeginEventfulCampaign(G);
       PlayMonths(G, 30);
     }},
};

TEST(OrderLog, ReferenceCampaignsReplayToTheirRecordedMonthEnds) {
  const char* Recording = std::getenv("KV_RECORD_REPLAYS");
  for (const auto& Campaign : ReferenceCampaigns) {
    SCOPED_TRACE(Campaign.Name);
    if (Recording) {
      TGame G;
      Campaign.Play(G);
      WriteFileDurably(std::string(Recording) + "/" + Campaign.Name + ".replay", PackReplay(G.Orders.FileText(*G.Data), MostPacked));
      continue;
    }
    TReplay R(std::string(KV_TESTS_DATA) + "/replays/" + Campaign.Name + ".replay", LogWorld, true);
    try {
      while (R.Step()) {
      }
    } catch (const std::runtime_error& E) {
      ADD_FAILURE() << E.what();
    }
    EXPECT_TRUE(R.AtEnd());
    EXPECT_GT(R.Stats().Months, 0);
  }
}

}  // namespace

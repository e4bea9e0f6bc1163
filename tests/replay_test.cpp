// The same seeds play the same campaigns. Observed campaigns of every scenario
// are replayed, the document hashed after every month, and the hashes folded
// into one digest a campaign; the digests and the final save's text (its
// timestamp blanked) must match tests/data/replay_hashes.txt, recorded from a
// build whose rules were trusted. The default run replays the first seed of
// each scenario; the soak replays the other 24 that were recorded.
//
// KV_RECORD_REPLAY=FILE writes the table anew instead of comparing: do that
// only for a change that is meant to alter how campaigns play.
#include "fixture.h"
#include "kv_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace {

struct TSeedRun {
  int64_t Months = 0;
  std::string Digest, Save;
};

// A computer-only campaign stepped one computer tick at a time, as the
// companion's observe does, to its end.
TSeedRun Replay(int Scenario, int Seed) {
  TGame G;
  G.NewGame(std::string(KV_ASSETS) + "/data/world.json", Scenario, 0, 2, {}, uint32_t(Seed));
  TSeedRun R;
  std::string Hashes;
  auto When = [&] { return std::make_pair(TGame::N(G.Data.get(), "year"), TGame::N(G.Data.get(), "month")); };
  auto Month = When();
  // Far more steps than any campaign takes: a campaign that never ends fails instead of hanging.
  for (int64_t Steps = 0; !G.Finished() && Steps < 2000000; ++Steps) {
    G.ComputerStep(1);
    if (When() != Month) {
      Month = When();
      ++R.Months;
      Hashes += G.StateHash();
    }
  }
  EXPECT_TRUE(G.Finished()) << "scenario " << Scenario << " seed " << Seed << " never ended";
  R.Digest = HashText(Hashes);

  const std::string File = FreshFolder("replay-" + std::to_string(Scenario) + "-" + std::to_string(Seed)) + "/end.json";
  G.Save(File);
  std::string Text = ReadTextFile(File);
  const std::string Stamp = "\"timestamp\" : \"";
  const size_t At = Text.find(Stamp) + Stamp.size();
  Text.erase(At, Text.find('"', At) - At);
  R.Save = HashText(Text);
  return R;
}

using TTable = std::map<std::pair<int, int>, TSeedRun>;

TTable Recorded() {
  TTable Table;
  std::ifstream In(std::string(KV_TESTS_DATA) + "/replay_hashes.txt");
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream Fields(Line);
    int Scenario = 0, Seed = 0;
    TSeedRun R;
    Fields >> Scenario >> Seed >> R.Months >> R.Digest >> R.Save;
    Table[{Scenario, Seed}] = R;
  }
  return Table;
}

class ReplayTest : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ReplayTest, MonthlyHashesAndFinalSaveMatchTheRecord) {
  const auto [Scenario, Seed] = GetParam();
  const TSeedRun Now = Replay(Scenario, Seed);
  if (const char* Out = std::getenv("KV_RECORD_REPLAY")) {
    std::ofstream(Out, std::ios::app) << Scenario << " " << Seed << " " << Now.Months << " " << Now.Digest << " "
                                      << Now.Save << "\n";
    return;
  }
  const TTable Table = Recorded();
  const auto Found = Table.find({Scenario, Seed});
  ASSERT_NE(Found, Table.end()) << "no record for scenario " << Scenario << " seed " << Seed;
  const TSeedRun& Then = Found->second;
  EXPECT_EQ(Now.Months, Then.Months);
  EXPECT_EQ(Now.Digest, Then.Digest) << "a month's document differs from the record";
  EXPECT_EQ(Now.Save, Then.Save) << "the final save's text differs from the record";
}

std::string Named(const testing::TestParamInfo<std::tuple<int, int>>& Info) {
  return "Scenario" + std::to_string(std::get<0>(Info.param)) + "Seed" + std::to_string(std::get<1>(Info.param));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayTest, testing::Combine(testing::Values(1, 2, 3, 4), testing::Values(1)), Named);
INSTANTIATE_TEST_SUITE_P(Soak, ReplayTest, testing::Combine(testing::Values(1, 2, 3, 4), testing::Range(2, 26)), Named);

}  // namespace

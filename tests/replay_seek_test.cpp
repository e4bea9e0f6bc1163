// Seeking in a replay that keeps month-end snapshots lands on the very
// campaign that playing the log from its start reaches, backwards and
// forwards, at a snapshot and between two.
#include "kv_replay.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

const std::string SeekLog = std::string(KV_TESTS_DATA) + "/replays/hot-seat.replay";
const std::string SeekWorld = std::string(KV_ASSETS) + "/data/world.json";

// Each month-end's document print and chronicle length, the start's first, and the log's end, played straight through.
struct TMonthMark {
  std::string Print;
  uint64_t Noted;
};
struct TStraightRun {
  std::vector<TMonthMark> Marks;
  std::string EndPrint;
};
TStraightRun PlayedStraight() {
  TReplay R(SeekLog, SeekWorld, true);
  TStraightRun Run{{{DocumentPrint(*R.Game.Data), R.Game.Noted}}, ""};
  while (R.StepMonth()) Run.Marks.push_back({DocumentPrint(*R.Game.Data), R.Game.Noted});
  Run.EndPrint = DocumentPrint(*R.Game.Data);
  return Run;
}

TEST(ReplaySeek, SnapshotsLeadToTheSameCampaignAsPlayingFromTheStart) {
  const TStraightRun Run = PlayedStraight();
  const std::vector<TMonthMark>& Marks = Run.Marks;
  const int64_t Last = int64_t(Marks.size()) - 1;
  TReplay R(SeekLog, SeekWorld, true);
  EXPECT_EQ(R.MonthsRecorded(), Last);
  R.KeepSnapshots(3);
  // Forward to the end first, so that the seeks after it have snapshots on both sides.
  const int64_t Seeks[] = {Last, 4, 3, 1, Last - 1, 0, 7, 6, 7, 2};
  for (int64_t Month : Seeks) {
    SCOPED_TRACE("month " + std::to_string(Month));
    ASSERT_TRUE(R.SeekMonths(Month));
    EXPECT_EQ(R.Stats().Months, Month);
    EXPECT_EQ(DocumentPrint(*R.Game.Data), Marks[size_t(Month)].Print);
    EXPECT_EQ(R.Game.Noted, Marks[size_t(Month)].Noted);
  }
  // Played on from a snapshot, the log still checks out to its end.
  ASSERT_TRUE(R.SeekMonths(3));
  EXPECT_NO_THROW(while (R.Step()) {});
  EXPECT_TRUE(R.AtEnd());
  EXPECT_EQ(DocumentPrint(*R.Game.Data), Run.EndPrint);
  EXPECT_FALSE(R.SeekMonths(Last + 1));
}

TEST(ReplaySeek, OnlyAReplayThatChecksHashesKeepsSnapshots) {
  TReplay R(SeekLog, SeekWorld);
  EXPECT_THROW(R.KeepSnapshots(3), std::logic_error);
}

}  // namespace

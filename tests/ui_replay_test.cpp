// Watching a replay through kestmarch-cli ui: the Replays list, watching,
// pausing, seeking back and on, exporting; the log watched is never changed.
#include "cli_run.h"
#include "fixture.h"
#include "kv_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class UiReplay : public ::testing::Test {
 protected:
  std::string Home, Save, Shared;
  // A per-user folder whose replays folder holds the hot-seat reference log, and an observed campaign to start from.
  void SetUp() override {
    Home = FreshFolder("ui-replay");
    Save = Home + "/observed.json";
    Shared = Home + "/replays/hot-seat.replay";
    std::filesystem::create_directories(Home + "/replays");
    std::filesystem::copy_file(std::string(KV_TESTS_DATA) + "/replays/hot-seat.replay", Shared);
    ASSERT_EQ(Cli({"new", "-o", Save, "--scenario", "1", "--leaders", ""}).Code, 0);
  }
  // The last frame after the inputs, from the main menu's Replays.
  TJson Frame(std::vector<std::string> Inputs) {
    std::vector<std::string> Args = {"ui", Save, "--home", Home, "--keys", "m,6"};
    Args.insert(Args.end(), Inputs.begin(), Inputs.end());
    const TCliRun R = Cli(Args);
    EXPECT_EQ(R.Code, 0);
    return ParseJson(R.Out);
  }
  static const TJson* ButtonNamed(const TJson& Shown, const std::string& Name) {
    const TJson* L = TGame::List(&Shown, "buttons");
    for (size_t I = 0; I < TGame::Len(L); ++I)
      if (TGame::S(TGame::Item(L, I), "name") == Name) return TGame::Item(L, I);
    return nullptr;
  }
  static bool ShowsText(const TJson& Shown, const std::string& Text) {
    const TJson* L = TGame::List(&Shown, "texts");
    for (size_t I = 0; I < TGame::Len(L); ++I)
      if (TGame::S(TGame::Item(L, I), "text") == Text) return true;
    return false;
  }
  // Where the shared log's row is, to click.
  std::string SharedRow() {
    const TJson Shown = Frame({});
    const TJson* L = TGame::List(&Shown, "buttons");
    for (size_t I = 0; I < TGame::Len(L); ++I) {
      const TJson* B = TGame::Item(L, I);
      if (TGame::S(B, "caption").rfind("replays/hot-seat.replay", 0) == 0)
        return std::to_string(TGame::N(B, "x") + 20) + "," + std::to_string(TGame::N(B, "y") + 20);
    }
    ADD_FAILURE() << "no row for the shared log";
    return "0,0";
  }
};

TEST_F(UiReplay, TheListNamesEachLogWithItsLeadersMonthsAndOutcome) {
  const TJson Shown = Frame({});
  EXPECT_EQ(TGame::S(&Shown, "screen"), "SCReplays");
  const TJson* Row = ButtonNamed(Shown, "BTFirstListedReplay+1");
  ASSERT_TRUE(Row);
  EXPECT_EQ(TGame::S(Row, "caption"), "replays/hot-seat.replay · Campaign · Corran Vale, Osric Brand · 30 months · under way");
}

TEST_F(UiReplay, WatchingPausesAndSeeksBackAndOnWithoutChangingTheLog) {
  const std::string Before = ReadTextFile(Shared);
  const std::string Row = SharedRow();
  struct TCase {
    std::vector<std::string> Inputs;
    std::string Month, Pause;
  } Cases[] = {
      // The slider's near end is the log's start, its far end the last month.
      {{"--click", Row, "--keys", "p", "--click", "521,770"}, "Month 0 of 30", "Resume"},
      {{"--click", Row, "--keys", "p", "--click", "521,770", "--keys", "Right,Right,Right,Left"}, "Month 2 of 30", "Resume"},
      {{"--click", Row, "--keys", "p", "--click", "521,770", "--keys", "PageDown,PageDown,PageUp"}, "Month 12 of 30", "Resume"},
      {{"--click", Row, "--keys", "p", "--click", "958,770", "--keys", "Left"}, "Month 29 of 30", "Resume"},
      {{"--click", Row, "--keys", "p", "--click", "740,770"}, "Month 15 of 30", "Resume"},
      // Played on to the log's end, the watcher pauses there; a year back waits paused too.
      {{"--click", Row, "--click", "958,770", "--keys", "PageUp"}, "Month 18 of 30", "Resume"},
  };
  for (const TCase& C : Cases) {
    const TJson Shown = Frame(C.Inputs);
    EXPECT_EQ(TGame::S(&Shown, "screen"), "SCGame");
    EXPECT_TRUE(ShowsText(Shown, C.Month)) << C.Month;
    const TJson* Pause = ButtonNamed(Shown, "BTReplayPause");
    ASSERT_TRUE(Pause);
    EXPECT_EQ(TGame::S(Pause, "caption"), C.Pause);
  }
  EXPECT_EQ(ReadTextFile(Shared), Before);
}

TEST_F(UiReplay, ExportWritesACampaignsLogAsAFileThatReplays) {
  // The first row is the observed campaign's own log, made as it played its first month.
  const TJson Listed = Frame({"--click", "150,170", "--click", "1100,770", "--click", "1200,770"});
  EXPECT_EQ(TGame::S(&Listed, "screen"), "SCReplays");
  std::string Exported;
  for (const auto& Entry : std::filesystem::directory_iterator(Home + "/replays"))
    if (Entry.path() != Shared) Exported = Entry.path().string();
  ASSERT_FALSE(Exported.empty());
  EXPECT_EQ(Cli({"replay", Exported, "--verify"}).Code, 0);
  const TJson* Row = ButtonNamed(Listed, "BTFirstListedReplay+1");
  ASSERT_TRUE(Row);
  // However far the computer had played before the main menu, the row names the file, the scenario and that nobody played.
  EXPECT_EQ(TGame::S(Row, "caption").rfind("replays/" + std::filesystem::path(Exported).filename().string() +
                                                " · The Exiles · watched · ", 0),
            0u);
}

TEST_F(UiReplay, AWatcherGivesNoOrderAndWritesNoSave) {
  const TJson Shown = Frame({"--click", SharedRow(), "--keys", "p,F5,1"});
  EXPECT_EQ(TGame::S(&Shown, "screen"), "SCGame");
  EXPECT_FALSE(ButtonNamed(Shown, "BTFirstOrder+1"));
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Home))
    EXPECT_NE(Entry.path().filename(), "quick.json");
}

}  // namespace

// kestmarch-cli observe on saves made to fail: an invalid month-end, a turn
// nobody can play, and the waits for a player that are not failures.
#include "cli_run.h"
#include "fixture.h"
#include "kv_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace {

struct TObserveCase {
  const char* Name;
  std::function<void(TGame&)> Break;
  int Code;
  std::string Line, Summary;
  std::string StepLine = "";  // what --validate-steps says instead, when it differs
};

}  // namespace

// The fixture's queue is [1, 2, 25]: the player's home, faction 2's, the Chancellor's.
TEST(ObserveStops, AtFailuresAndAtPlayers) {
  const TObserveCase Cases[] = {
      {"town visit left open on a computer's turn",
       [](TGame& Game) {
         TGame::Put(Game.Data.get(), "queueIndex", 1);
         TGame::Put(Game.Data.get(), "town", true);
       },
       4, "stalled at queue entry 1: 2", "months 0, turns 0, battles 0, ended false, result: "},
      {"town visit on the player's turn",
       [](TGame& Game) { TGame::Put(Game.Data.get(), "town", true); }, 0, "a player must act at queue entry 0: 1",
       "months 0, turns 0, battles 0, ended false, result: "},
      {"the player's province attacked",
       [](TGame& Game) {
         TGame::Put(Game.Data.get(), "queueIndex", 1);
         Game.BeginBattle(2, 1, 2);
       },
       0, "a player must act in the battle for Province 1", "months 0, turns 0, battles 0, ended false, result: "},
      // A leader standing outside his own fellowship is valid until month-end
      // takes him back in, and then his home holds one person too many.
      {"leader outside his fellowship in a full home",
       [](TGame& Game) {
         TGame::Put(Game.P(2), "castles", 1);
         for (int Cid : {60, 61, 62, 63, 64}) Place(Game, Cid, 2, 2, "follower");
         TGame::Put(Game.P(2), "governor", 60);
         TGame::Put(Game.C(2), "faction", 0);
         // The last turn of the month changed hands, so the month ends at once.
         SetAt(Game, "/queueOwners/25", TJson(5));
         TGame::Put(Game.Data.get(), "queueIndex", 2);
       },
       3, "invalid after month 1: Province 2 exceeds character capacity.",
       "months 1, turns 1, battles 0, ended false, result: ",
       "invalid after step 1 in month 1: Province 2 exceeds character capacity."},
  };
  const std::string Folder = FreshFolder("observe-stops");
  for (const TObserveCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGame Game;
    NewFixtureCampaign(Game);
    C.Break(Game);
    const std::string Save = Folder + "/broken.json", Out = Folder + "/out.json";
    Game.Save(Save);
    for (const std::string Validate : {"--validate", "--validate-steps"}) {
      RemoveFile(Out);
      const TCliRun R = Cli({"observe", Save, "--months", "3", Validate, "--quiet", "-o", Out});
      EXPECT_EQ(R.Code, C.Code);
      const bool Steps = Validate == "--validate-steps" && !C.StepLine.empty();
      // The step that breaks the campaign is caught before the month is counted.
      const std::string Summary = Steps ? "months 0, turns 0, battles 0, ended false, result: " : C.Summary;
      EXPECT_EQ(R.Out, (Steps ? C.StepLine : C.Line) + "\n" + Summary + "\n") << Validate;
      // Only a run that stopped for a player leaves a campaign to go on with.
      EXPECT_EQ(FileExists(Out), C.Code == 0);
    }
  }
}

// Observed with --attributed, every line says when, who and where; the lines
// are the plain observation's, in the same order.
TEST(ObserveAttributed, PrintsWhoActedWhereAndWhen) {
  const std::string Folder = FreshFolder("observe-attributed");
  TGame Game;
  NewFixtureCampaign(Game);
  TGame::Put(Game.Data.get(), "queueIndex", 1);  // the computer's turn comes first
  const std::string Save = Folder + "/start.json";
  Game.Save(Save);
  const TCliRun Plain = Cli({"observe", Save, "--months", "1"});
  const TCliRun Attributed = Cli({"observe", Save, "--months", "1", "--attributed"});
  ASSERT_EQ(Plain.Code, 0);
  ASSERT_EQ(Attributed.Code, 0);
  std::istringstream PlainLines(Plain.Out), Lines(Attributed.Out);
  std::string Line, Expected;
  std::vector<std::string> Seen;
  while (std::getline(Lines, Line) && std::getline(PlainLines, Expected)) {
    if (Expected.rfind("months ", 0) == 0 || Expected.rfind("a player must act", 0) == 0) {
      EXPECT_EQ(Line, Expected);
      continue;
    }
    const size_t Close = Line.find("] ");
    ASSERT_EQ(Line[0], '[') << Line;
    ASSERT_NE(Close, std::string::npos) << Line;
    EXPECT_EQ(Line.substr(Close + 2), Expected);
    Seen.push_back(Line.substr(0, Close + 1));
  }
  // Faction 2's order in its home, then the Chancellor's, then the month-end.
  ASSERT_GE(Seen.size(), 3u);
  EXPECT_EQ(Seen[1], "[3/312 Character 2 \xC2\xB7 Province 2]");
  EXPECT_EQ(Seen[2], "[3/312 Character 11 \xC2\xB7 Province 25]");
  EXPECT_NE(std::find(Seen.begin(), Seen.end(), "[3/312 Month-end \xC2\xB7 -]"), Seen.end());
}

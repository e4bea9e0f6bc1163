/*
 * Runs kestmarch-cli end to end through Cli and checks its printed output, exit codes and written
 * saves against the same operations done directly on a TGame. Before each test, SetUp saves a
 * fixture campaign into a folder named after that test, so tests do not share files. Exit code 0
 * is success and 1 a failed game operation or load. Code 2 is a usage error, and one test also
 * checks that standard error starts with the usage text. Many tests end by running verify on the
 * written save and matching its hash to the in-process game's StateHash.
 */
#include "cli_run.h"
#include "fixture.h"
#include "kv_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

class CliTest : public ::testing::Test {
 protected:
  // Folder is the test's own working folder; Save is the fixture campaign written there before
  // every test.
  std::string Folder, Save;
  void SetUp() override {
    // The folder name includes the running test's name, so each test reads and writes its own
    // files.
    Folder = FreshFolder(std::string("cli-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Save = Folder + "/start.json";
    TGame G;
    NewFixtureCampaign(G);
    G.Save(Save);
  }
};

}  // namespace

TEST_F(CliTest, CallReadsWritesAndSaves) {
  std::string Out = Folder + "/out.json";
  // Each quoted operation after the save is one call step and prints one line, in order. -o names
  // the file the final state is saved to.
  TCliRun R = Cli({"call", Save, "-o", Out, "get /provinces/2/gold", "set /provinces/2/gold 77", "get /provinces/2/gold",
                "set /provinces/2/name New Harbour", "get /provinces/2/name", "set /queue/1 26", "get /queue",
                "get /nothing/here", "set /rng 1", "rand 100", "validate", "hash", "log"});
  EXPECT_EQ(R.Code, 0);
  TGame G;
  G.Load(Out);
  // The log is the chronicle saved with OUT, before this load added its own restore line.
  std::string Log;
  // Stopping at I + 1 < size leaves out the last entry, the restore line this Load appended. The
  // test never computes size() - 1, so an empty log just gives an empty string.
  for (size_t I = 0; I + 1 < G.Log.size(); ++I) Log += G.Attributed(I) + "\n";
  // Traced step by step: the fixture gold 139, ok, 77, ok, the quoted name, ok, the queue after
  // set /queue/1 26 as [1, 26, 25], null for a missing path, ok, 69 from rand 100 after rng 1, ok
  // from validate, the hash, then the log.
  EXPECT_EQ(R.Out, "139\nok\n77\nok\n\"New Harbour\"\nok\n[1, 26, 25]\nnull\nok\n69\nok\n" + G.StateHash() + "\n" + Log);
  EXPECT_NE(Log.find("] Campaign restored. The next companion and random outcome are preserved.\n"), std::string::npos);
  // P(3) is the province at /provinces/2: accessors count from one, JSON paths from zero.
  EXPECT_EQ(TGame::N(G.P(3), "gold"), 77);
  // rng was set to 1 and then advanced once by rand 100, which leaves 270369.
  EXPECT_EQ(TGame::N(G.Data.get(), "rng"), 270369);
  EXPECT_EQ(Cli({"verify", Out}).Out, "ok " + G.StateHash() + "\n");
}

TEST_F(CliTest, VerifyReportsAnAlteredState) {
  std::string Text = ReadTextFile(Save);
  // Adding 9 skips the nine characters of "food" plus space, colon and space, landing on the
  // value's first digit.
  size_t Digit = Text.find("\"food\" : ") + 9;
  Text[Digit] = Text[Digit] == '1' ? '2' : '1';
  std::ofstream(Save, std::ios::binary) << Text;
  // The text stays valid JSON, so only the stored checksum can reveal the change: verify prints
  // the failure and exits 1.
  TCliRun R = Cli({"verify", Save});
  EXPECT_EQ(R.Code, 1);
  EXPECT_EQ(R.Out, "Save checksum failed. Your current campaign is unchanged.\n");
}

TEST_F(CliTest, ErrorsAndBadArguments) {
  std::string Err = Folder + "/err.txt";
  // Month 0 is an invalid date, so the save is refused with code 1 and no output file is created.
  TCliRun R = Cli({"call", Save, "-o", Folder + "/bad.json", "set /month 0"}, Err);
  EXPECT_EQ(R.Code, 1);
  EXPECT_EQ(ReadTextFile(Err), "error: Cannot save invalid campaign: Invalid date.\n");
  EXPECT_FALSE(FileExists(Folder + "/bad.json"));

  EXPECT_EQ(Cli({"call", Folder + "/none.json", "hash"}).Code, 1);
  // Setting a path that does not exist fails with code 1, while getting one only prints null.
  EXPECT_EQ(Cli({"call", Save, "set /nothing/here 1"}).Code, 1);
  for (std::vector<std::string> Args : std::vector<std::vector<std::string>>{
           {}, {"bogus"}, {"verify"}, {"call", Save, "fly away"}, {"call", Save, "rand"}, {"call", Save, "rand x"},
           {"call", Save, "-o"}}) {
    // The shell redirect truncates Err on every run, so the check reads only this run's message.
    R = Cli(Args, Err);
    EXPECT_EQ(R.Code, 2);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(ReadTextFile(Err).rfind("usage: kestmarch-cli", 0), 0u);
  }
}

TEST_F(CliTest, NewCampaignThenTurnsAndMonths) {
  const std::string World = std::string(KV_ASSETS) + "/data/world.json", Started = Folder + "/new.json";
  TCliRun R = Cli({"new", "-o", Started, "--world", World, "--scenario", "2", "--leaders", "3,5", "--seed", "7"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Out, "A new fellowship rises in the Ondrel Empire.\n");
  TGame G;
  // Builds the same campaign in process from the same scenario, leaders and seed, to compare
  // hashes.
  G.NewGame(World, 2, 2, 2, {3, 5}, 7);
  // Stamped as the game stamps a campaign it begins: its identity and its scenario.
  TGame Made;
  Made.Load(Started);
  EXPECT_EQ(TGame::N(Made.Data.get(), "scenario"), 2);
  ASSERT_FALSE(TGame::S(Made.Data.get(), "campaign").empty());
  // The CLI stamps a campaign identity and scenario that NewGame does not set, so they are copied
  // into G. Without this, the hashes would differ.
  TGame::Put(G.Data.get(), "campaign", TGame::S(Made.Data.get(), "campaign"));
  TGame::Put(G.Data.get(), "scenario", 2);
  EXPECT_EQ(Cli({"verify", Started}).Out, "ok " + G.StateHash() + "\n");

  // Every turn of the month closed, then the upkeep routines by name.
  const size_t Turns = TGame::Len(TGame::List(G.Data.get(), "queue"));
  std::vector<std::string> Args = {"call", Started, "-o", Folder + "/later.json"};
  for (size_t I = 0; I < Turns; ++I) Args.push_back("finish");
  for (const char* Op :
       {"get /month", "month-end", "get /month", "make-queue", "normalize", "appoint 3", "check-end", "riot 3 refuse"})
    Args.push_back(Op);
  R = Cli(Args);
  EXPECT_EQ(R.Code, 0);
  std::string Expected;
  for (size_t I = 0; I < Turns; ++I) Expected += "ok\n";
  // Finishing every turn closes the month, so the first get prints the next month, and the
  // explicit month-end moves it on once more. Both wrap 12 to 1: month 12 prints 1 and then 2.
  const int64_t Next = TGame::N(G.Data.get(), "month") % 12 + 1;
  // make-queue, normalize, appoint 3 and check-end print ok; riot 3 refuse prints its refusal,
  // since no riot is in progress.
  Expected += std::to_string(Next) + "\nok\n" + std::to_string(Next % 12 + 1) + "\nok\nok\nok\nok\nThere is no riot here.\n";
  EXPECT_EQ(R.Out, Expected);

  std::string Err = Folder + "/err.txt";
  // Choosing the same leader twice is a game error (code 1), not a usage error, and no file is
  // written.
  R = Cli({"new", "-o", Folder + "/twice.json", "--world", World, "--leaders", "4,4"}, Err);
  EXPECT_EQ(R.Code, 1);
  EXPECT_EQ(ReadTextFile(Err), "error: Each player must choose a different leader.\n");
  EXPECT_FALSE(FileExists(Folder + "/twice.json"));
  // Each row is a malformed command or argument and must end in usage code 2.
  for (std::vector<std::string> Bad : std::vector<std::vector<std::string>>{
           {"new"}, {"new", "-o", Started, "--seed", "-1"}, {"new", "-o", Started, "--colour", "red"},
           {"call", Started, "appoint 50"}, {"call", Started, "riot 3 maybe"}, {"call", Started, "chance OFly 1 0 0 0"},
           {"call", Started, "execute 40 1 0 0 0"}})
    EXPECT_EQ(Cli(Bad).Code, 2) << Bad.back();
}

// Who a War would send: the same list the battle fields, then who stays or the warning.
TEST_F(CliTest, MarchersListWhoGoesAndWhoStays) {
  TGame G;
  G.Load(Save);
  // Formats one marchers line from the in-process state, so the expected text follows whatever the
  // fixture holds.
  auto Line = [&](int64_t Cid) {
    return std::to_string(Cid) + " " + TGame::S(G.C(Cid), "name") + ": " +
           std::to_string(TGame::N(G.C(Cid), "soldiers")) + " soldiers, Body " + std::to_string(TGame::N(G.C(Cid), "body"));
  };
  // Province 2 holds only faction 2's leader.
  EXPECT_EQ(Cli({"call", Save, "marchers 2"}).Out,
            "marches " + Line(2) + "\nNobody stays behind in Province 2: if the army wins, Province 2 is left empty and "
            "lost at month-end.\n");
  // /characters/50 is C(51) through the one-based accessor; G receives the same edits so that
  // Line(51) reports the new body.
  TCliRun R = Cli({"call", Save, "set /characters/50/province 2", "set /characters/50/faction 2",
                "set /characters/50/body 5", "marchers 2"});
  TGame::Put(G.C(51), "province", 2);
  TGame::Put(G.C(51), "faction", 2);
  TGame::Put(G.C(51), "body", 5);
  EXPECT_EQ(R.Out, "ok\nok\nok\nmarches " + Line(2) + "\nstays " + Line(51) + "\nat home: 1\n");
  // Province 0 is out of range and gives usage code 2.
  EXPECT_EQ(Cli({"call", Save, "marchers 0"}).Code, 2);
}

TEST_F(CliTest, BattlesFoughtFromTheCommandLine) {
  // Faction 2 marches from province 2 on faction 1's province 1.
  const std::string Out = Folder + "/after.json";
  // Arguments are faction 2, province 1 and province 2. The dance action is refused and its
  // message is printed in place of ok.
  TCliRun R = Cli({"call", Save, "-o", Out, "begin-battle 2 1 2", "get /battle/attacker", "battle-action 0 1 0 0 dance",
                "battle-ai", "battle-day", "resolve-battle", "get /battle", "prisoner 60 1 hold", "log"});
  EXPECT_EQ(R.Code, 0);
  TGame G;
  G.Load(Save);
  G.BeginBattle(2, 1, 2);
  // The refusal text comes from the model rather than being written out, so it tracks the game's
  // wording.
  const std::string Refusal = G.BattleAction(0, 1, 0, 0, "dance");
  G.BattleAI();
  G.BattleDay();
  G.ResolveBattle();
  std::string Log;
  for (size_t I = 0; I < G.Log.size(); ++I) Log += G.Attributed(I) + "\n";
  // After resolve-battle, get /battle prints null; prisoner 60 1 hold is refused because 60 is not
  // held.
  EXPECT_EQ(R.Out, "ok\n2\n" + Refusal + "\nok\nok\nok\nnull\nThis character is not your prisoner.\n" + Log);
  EXPECT_NE(Log.find("Province 1"), std::string::npos);
  EXPECT_EQ(Cli({"verify", Out}).Out, "ok " + G.StateHash() + "\n");

  std::string Err = Folder + "/err.txt";
  // Both begin-battle steps run in one call on one state, so the second finds a battle already
  // running and exits 1.
  R = Cli({"call", Save, "begin-battle 2 1 2", "begin-battle 2 1 2"}, Err);
  EXPECT_EQ(R.Code, 1);
  EXPECT_EQ(ReadTextFile(Err), "error: A battle is already in progress.\n");
  // A zero faction, province 256, a non-numeric field and a missing prisoner choice are usage
  // errors.
  for (const char* Bad : {"begin-battle 0 1 2", "begin-battle 2 1 256", "battle-action 0 1 0 x move", "prisoner 60 1"})
    EXPECT_EQ(Cli({"call", Save, Bad}).Code, 2) << Bad;
}

TEST_F(CliTest, ObserveLetsTheComputerPlay) {
  const std::string World = std::string(KV_ASSETS) + "/data/world.json", Out = Folder + "/observed.json";
  TCliRun R = Cli({"observe", "--new", "--world", World, "--scenario", "2", "--seed", "5", "--months", "2", "--validate",
                "-o", Out});
  EXPECT_EQ(R.Code, 0);
  // rfind finds the last summary line, which comes after the followed log.
  const size_t Summary = R.Out.rfind("months 2, turns ");
  ASSERT_NE(Summary, std::string::npos);
  // An unfinished campaign prints ended false and an empty result before the line end.
  EXPECT_NE(R.Out.find(", ended false, result: \n", Summary), std::string::npos);
  EXPECT_NE(R.Out.find("Month "), std::string::npos);  // the log is followed
  EXPECT_EQ(Cli({"verify", Out}).Code, 0);

  // Observing a saved campaign goes on from it; quietly, only the summary is printed.
  R = Cli({"observe", Out, "--months", "1", "--quiet"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Out.rfind("months 1, turns ", 0), 0u);

  // With a player in the campaign the computer stops where the player must act.
  R = Cli({"observe", "--new", "--world", World, "--scenario", "2", "--leaders", "3", "--quiet"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_NE(R.Out.find("a player must act at queue entry "), std::string::npos);

  for (std::vector<std::string> Bad : std::vector<std::vector<std::string>>{
           {"observe"}, {"observe", Out, "--new"}, {"observe", Out, "--months"}, {"observe", Out, "--fast"}})
    EXPECT_EQ(Cli(Bad).Code, 2);
}

TEST_F(CliTest, OrdersGivenThroughCallOnEveryScenario) {
  const std::string World = std::string(KV_ASSETS) + "/data/world.json";
  // Runs on every scenario, starting from a fresh campaign each time with no players.
  for (int Scenario = 1; Scenario <= 4; ++Scenario) {
    SCOPED_TRACE(Scenario);
    TGame G;
    G.NewGame(World, Scenario, 0, 2, {}, 99);
    const std::string Start = Folder + "/scenario.json", Out = Folder + "/ordered.json";
    G.Save(Start);
    // The governor of the current turn (or the leader on the road) rests.
    const int64_t Actor = G.IsExile() ? G.Faction() : TGame::N(G.P(G.Province()), "governor");
    const std::string Args = std::to_string(Actor) + " 0 0 0";
    TCliRun R = Cli({"call", Start, "-o", Out, "describe ORest " + Args, "check 0 " + Args, "chance ORest " + Args,
                  "execute ORest " + Args});
    EXPECT_EQ(R.Code, 0);
    const std::string Preview = G.Describe(Command(ORest, int32_t(Actor), 0, 0, 0));
    const std::string Result = G.Execute(Command(ORest, int32_t(Actor), 0, 0, 0));
    EXPECT_EQ(Preview, "All local companions recover 10 Body, followed by month-end recovery. Cost: 0 Body, 0 Gold.");
    EXPECT_EQ(Result, "Rest completed.");
    // Lines are describe's preview, an empty line from check (no refusal), chance 100, then the
    // execute result.
    EXPECT_EQ(R.Out, Preview + "\n\n100\n" + Result + "\n");
    EXPECT_EQ(Cli({"verify", Out}).Out, "ok " + G.StateHash() + "\n");

    // An order that changes the campaign: on the road the party travels, in a lair the actor hunts.
    TGame H;
    H.Load(Start);
    const int64_t Pid = H.Province();
    // Character and province ids are one-based while JSON paths are zero-based, hence Actor - 1
    // and Pid - 1.
    const std::string Body = "/characters/" + std::to_string(Actor - 1) + "/body";
    std::string Effect = "/provinces/" + std::to_string(Pid - 1) + "/food";
    TCommand Order = Command(OHunt, int32_t(Actor), 0, 0, 0);
    // Hunting adds HuntYield to the province's food and costs 20 Body.
    int64_t Before = TGame::N(H.P(Pid), "food"), After = Before + H.HuntYield(Actor, 0), Cost = 20;
    // In exile the order is travel to the first neighbouring province instead: it moves the actor
    // there and costs 10 Body.
    if (H.IsExile()) {
      const int64_t Next = TGame::NAt(TGame::List(H.P(Pid), "neighbors"), 0);
      Effect = "/characters/" + std::to_string(Actor - 1) + "/province";
      Order = Command(OTravel, int32_t(Actor), int32_t(Next), 0, 0);
      Before = Pid;
      After = Next;
      Cost = 10;
    }
    // A refused order would leave the state unchanged and make the before and after values
    // meaningless.
    ASSERT_EQ(H.Check(Order), "");
    const int64_t Tired = TGame::N(H.C(Actor), "body") - Cost;
    const std::string Call = std::string(H.IsExile() ? "OTravel " : "OHunt ") + std::to_string(Actor) + " " +
                             std::to_string(Order.Target) + " 0 0";
    R = Cli({"call", Start, "-o", Out, "get " + Effect, "execute " + Call, "get " + Effect, "get " + Body});
    EXPECT_EQ(R.Code, 0);
    const std::string Done = H.Execute(Order);
    EXPECT_EQ(R.Out, std::to_string(Before) + "\n" + Done + "\n" + std::to_string(After) + "\n" +
                         std::to_string(Tired) + "\n");
    EXPECT_EQ(Cli({"verify", Out}).Out, "ok " + H.StateHash() + "\n");
  }
}

// The saved chronicle, attributed; what befell a fellowship since its
// person's last order; and the computer played a given number of steps.
TEST_F(CliTest, ChronicleSinceAndAdvance) {
  TGame G;
  G.Load(Save);
  // Character 1's Rest is saved first, giving since 1 a last order to count events from.
  G.Execute(Command(ORest, 1, 0, 0, 0));
  G.Save(Save);
  // The expected output: ok from advance-ai, queueIndex 0, the events since 1, since 2's empty
  // line, then the full log.
  const TCliRun R = Cli({"call", Save, "advance-ai 2", "get /queueIndex", "since 1", "since 2", "log"});
  EXPECT_EQ(R.Code, 0);
  G.Load(Save);
  G.AdvanceAI(2);
  std::string Since, Log;
  for (size_t I : G.SinceLastTurn(1)) Since += G.Attributed(I) + "\n";
  ASSERT_FALSE(Since.empty());
  for (size_t I = 0; I < G.Log.size(); ++I) Log += G.Attributed(I) + "\n";
  EXPECT_EQ(R.Out, "ok\n0\n" + Since + "\n" + Log);
  EXPECT_NE(Since.find("Month-end \xC2\xB7 Province 1] Province 1: wages"), std::string::npos) << Since;

  // Out-of-range fellowships and a non-numeric step count are usage errors.
  for (const char* Bad : {"since 0", "since 300", "advance-ai many"}) EXPECT_EQ(Cli({"call", Save, Bad}).Code, 2) << Bad;
}

// Every save of every campaign, newest first, as the Load screen lists them.
TEST_F(CliTest, SavesListsEveryCampaignsSaves) {
  const std::string Saves = Folder + "/saves/";
  fs::create_directories(Saves + "campaigns/one");
  TGame G;
  G.Load(Save);
  TGame::Put(G.Data.get(), "campaign", "one");
  TGame::Put(G.Data.get(), "scenario", 2);
  G.Save(Saves + "campaigns/one/auto1.json");
  G.Save(Saves + "slot4.json");
  // A quicksave that cannot parse still lists, as damaged.
  std::ofstream(Saves + "campaigns/one/quick.json") << "{";
  // A file whose name is not a save name does not list at all, which is why three rows are
  // expected.
  std::ofstream(Saves + "notes.json") << "not a save of ours";
  // Noon of 3 February 2001 in UTC, then a minute and two minutes later.
  const std::pair<const char*, time_t> Times[] = {
      {"campaigns/one/auto1.json", 981201600}, {"campaigns/one/quick.json", 981201660}, {"slot4.json", 981201720}};
  for (const auto& [Name, When] : Times) {
    const utimbuf Stamp{When, When};
    // utime sets both access and modification time, so newest first is slot4, then quick, then
    // auto1.
    ASSERT_EQ(utime((Saves + Name).c_str(), &Stamp), 0) << Name;
  }
  const TCliRun R = Cli({"saves", Saves});
  EXPECT_EQ(R.Code, 0);
  std::istringstream Lines(R.Out);
  std::vector<std::string> Rows;
  for (std::string L; std::getline(Lines, L);) Rows.push_back(L);
  ASSERT_EQ(Rows.size(), 3u) << R.Out;
  // The date is matched only to 2001-02-0 because the listing's local time zone can shift the day.
  EXPECT_EQ(Rows[0].rfind("Slot 4 / Gathering Rain / Character 1 / March 312 / 2001-02-0", 0), 0u) << Rows[0];
  EXPECT_EQ(Rows[1].rfind("Quicksave / damaged: ", 0), 0u) << Rows[1];
  EXPECT_EQ(Rows[2].rfind("Autosave 1 / Gathering Rain / Character 1 / March 312 / 2001-02-0", 0), 0u) << Rows[2];
  EXPECT_NE(Rows[2].find(Saves + "campaigns/one/auto1.json"), std::string::npos);
  // More than one folder is a usage error.
  EXPECT_EQ(Cli({"saves", Saves, Saves}).Code, 2);
}

// verify and call load as the game loads: a damaged save gives way to its
// backup and standard error says so; --strict refuses instead.
TEST_F(CliTest, VerifyAndCallRecoverAsTheGameDoesUnlessStrict) {
  TGame G;
  G.Load(Save);
  const std::string Hash = G.StateHash(), Err = Folder + "/err.txt";
  fs::copy_file(Save, Save + ".bak");
  // The main save is left malformed while its copy holds the good state.
  std::ofstream(Save) << "{";
  const std::string Note = "start.json cannot be loaded: Malformed JSON at line 1, column 2: ";
  const std::string Used = ". Loaded start.json.bak instead, its backup.\n";
  // verify and call both fall back to the backup and report the hash of its state.
  for (const std::vector<std::string>& Args : {std::vector<std::string>{"verify", Save}, {"call", Save, "hash"}}) {
    const TCliRun R = Cli(Args, Err);
    EXPECT_EQ(R.Code, 0) << Args[0];
    EXPECT_EQ(R.Out, (Args[0] == "verify" ? "ok " : "") + Hash + "\n");
    const std::string Said = ReadTextFile(Err);
    EXPECT_EQ(Said.rfind(Note, 0), 0u) << Said;
    // Compares the message's ending; min keeps substr in range when the message is shorter than
    // Used.
    EXPECT_EQ(Said.substr(Said.size() - std::min(Said.size(), Used.size())), Used) << Said;
  }
  TCliRun R = Cli({"verify", "--strict", Save}, Err);
  EXPECT_EQ(R.Code, 1);
  EXPECT_EQ(R.Out.rfind("Malformed JSON at line 1, column 2: ", 0), 0u) << R.Out;
  // --strict refuses the damaged file with code 1 instead of trying the backup.
  EXPECT_EQ(Cli({"call", Save, "--strict", "hash"}, Err).Code, 1);
  EXPECT_EQ(ReadTextFile(Err).rfind("error: Malformed JSON at line 1, column 2: ", 0), 0u);

  // Nothing loads: each candidate's reason.
  std::ofstream(Save + ".bak") << "{}";
  R = Cli({"verify", Save});
  EXPECT_EQ(R.Code, 1);
  EXPECT_NE(R.Out.find(" start.json.bak cannot be loaded either: Unsupported save schema.\n"), std::string::npos) << R.Out;
}

// Whatever stands in a folder of saves lists on one line of its own, and what
// cannot be read lists as damaged with the reason, never stopping the rest.
TEST_F(CliTest, SavesListsHostileEntriesOneLineEach) {
  // Odd is a folder name with a newline in it; the listing must show it escaped on a single line.
  const std::string Saves = Folder + "/hostile/", Odd = Saves + "campaigns/one\ntwo/", Two = Saves + "campaigns/two/";
  fs::create_directories(Odd);
  fs::create_directories(Two + "quick.json");
  TGame G;
  G.Load(Save);
  // A name with a newline and a terminal escape, which the expected row shows escaped.
  TGame::Put(G.C(1), "name", "Ada\n\x1b[2JSlot 9 / forged");
  TGame::Put(G.Data.get(), "scenario", 2);
  G.Save(Odd + "quick.json");
  // A pipe named as a continuous save, which the listing must report rather than read.
  ASSERT_EQ(mkfifo((Two + "continue.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Saves + "slot1.json");
  // A link to itself, and below it a link named loop whose target is loop, each make a loop of
  // links.
  fs::create_symlink("slot2.json", Saves + "slot2.json");
  fs::create_symlink("loop", Saves + "campaigns/loop");
  std::ofstream(Saves + "campaigns/stray") << "not a folder";
  std::vector<std::string> Expected = {
      "Quicksave / Gathering Rain / Ada\\n\\x1b[2JSlot 9 / forged / March 312 / CLOCK / " + Saves +
          "campaigns/one\\ntwo/quick.json",
      "Quicksave / damaged: Not a file but a folder: " + Two + "quick.json / CLOCK / " + Two + "quick.json",
      "Continuous save / damaged: Not a regular file but a pipe: " + Two + "continue.json / CLOCK / " + Two +
          "continue.json",
      "Slot 1 / damaged: Not a regular file but a device: " + Saves + "slot1.json / CLOCK / " + Saves + "slot1.json",
      "Slot 2 / damaged: A loop of links, not a file: " + Saves + "slot2.json / CLOCK / " + Saves + "slot2.json",
      "Campaign folder / damaged: A loop of links, not a folder: " + Saves + "campaigns/loop/ / CLOCK / " + Saves +
          "campaigns/loop/",
      "Campaign folder / damaged: Not a folder: " + Saves + "campaigns/stray/ / CLOCK / " + Saves + "campaigns/stray/",
  };
  // Permissions bind everyone but the superuser.
  if (geteuid() != 0) {
    fs::create_directories(Saves + "campaigns/locked");
    fs::permissions(Saves + "campaigns/locked", fs::perms::none);
    Expected.push_back("Campaign folder / damaged: Unable to read the folder " + Saves +
                       "campaigns/locked/: permission denied / CLOCK / " + Saves + "campaigns/locked/");
  }
  const TCliRun R = Cli({"saves", Saves});
  // Permissions are restored right away so the folder can be removed later.
  if (geteuid() != 0) fs::permissions(Saves + "campaigns/locked", fs::perms::owner_all);
  EXPECT_EQ(R.Code, 0);
  std::istringstream Lines(R.Out);
  std::vector<std::string> Rows;
  // Modification times vary by run, so each date and minute is replaced by CLOCK before comparing.
  const std::regex Clock("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}");
  for (std::string L; std::getline(Lines, L);) Rows.push_back(std::regex_replace(L, Clock, "CLOCK"));
  // Both sides are sorted because entries made in the same minute have no fixed order.
  std::sort(Rows.begin(), Rows.end());
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Rows, Expected);

  const std::string Err = Folder + "/err.txt";
  // A missing folder is a failure (code 1) and its message shows the path with a trailing slash.
  EXPECT_EQ(Cli({"saves", Folder + "/nowhere"}, Err).Code, 1);
  EXPECT_EQ(ReadTextFile(Err), "error: No such folder: " + Folder + "/nowhere/\n");
}

TEST_F(CliTest, TournamentTableIsDeterministicAndItsCountsAddUp) {
  const std::string World = WriteFixtureWorld(Folder);
  const std::vector<std::string> Args = {"tournament", "--world", World, "--scenarios", "1-2", "--seeds", "1-2",
                                         "--difficulty", "4", "--months", "3", "--style", "1=standard"};
  auto With = [&](const std::string& Jobs) {
    std::vector<std::string> A = Args;
    A.insert(A.end(), {"--jobs", Jobs});
    return Cli(A);
  };
  const TCliRun Two = With("2");
  ASSERT_EQ(Two.Code, 0) << Two.Out;
  // The same table from a repeated run and from a single job shows that results do not depend on
  // parallelism.
  EXPECT_EQ(With("2").Out, Two.Out);
  EXPECT_EQ(With("1").Out, Two.Out);

  // Rows by their first word: campaigns, invasion, defeated, unfinished, writs, court wars.
  std::map<std::string, std::vector<int64_t>> Rows;
  std::istringstream Lines(Two.Out);
  for (std::string L; std::getline(Lines, L);) {
    std::istringstream Words(L);
    std::string First;
    Words >> First;
    std::vector<int64_t> Numbers;
    // Only the first six numbers of a row are kept, as the counted columns.
    for (int64_t V; Numbers.size() < 6 && Words >> V;) Numbers.push_back(V);
    // Rows with no numbers are skipped, and only the first row with a given first word is kept.
    if (!Numbers.empty() && !Rows.count(First)) Rows[First] = Numbers;
  }
  ASSERT_TRUE(Rows.count("1") && Rows.count("2") && Rows.count("all")) << Two.Out;
  for (const std::string Row : {"1", "2", "all"}) {
    const std::vector<int64_t>& R = Rows[Row];
    ASSERT_EQ(R.size(), 6u) << Row;
    // Campaigns equal invasion plus defeated plus unfinished, so each campaign is counted under
    // one ending.
    EXPECT_EQ(R[1] + R[2] + R[3], R[0]) << "every campaign ends one way, row " << Row;
  }
  // Scenario 1 runs once for each of the two seeds.
  EXPECT_EQ(Rows["1"][0], 2);
  for (size_t Column = 0; Column < 6; ++Column)
    EXPECT_EQ(Rows["1"][Column] + Rows["2"][Column], Rows["all"][Column]) << "column " << Column;
  // Ten fellowships a campaign: the one made standard and nine strategists.
  EXPECT_EQ(Rows["standard"][0], 4);
  // Four campaigns (two scenarios by two seeds) give 4 standard fellowships and 4 × 9 = 36
  // strategists.
  EXPECT_EQ(Rows["strategist"][0], 36);

  // Fellowship 11, an unknown style name and a style without = are usage errors.
  for (const char* Bad : {"11=strategist", "3=clever", "3"})
    EXPECT_EQ(Cli({"tournament", "--world", World, "--style", Bad}).Code, 2) << Bad;
  // Scenario 0 and zero jobs are out of range.
  EXPECT_EQ(Cli({"tournament", "--world", World, "--scenarios", "0-2"}).Code, 2);
  EXPECT_EQ(Cli({"tournament", "--world", World, "--jobs", "0"}).Code, 2);
}

// Online play through a real referee on loopback: seats played by
// kestmarch-cli, the referee's campaign against its own log replayed offline,
// and every refusal a client can meet.
#include "cli_run.h"
#include "fixture.h"
#include "referee_process.h"

#include "kv_online_client.h"
#include "kv_replay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <thread>

namespace {

// The fixture campaign with both fellowships led by persons: fellowship 2
// marches on fellowship 1's home, which riots, and fellowship 1 holds a
// captive of fellowship 2 whose fate is undecided.
void ContestedCampaign(TGame& G) {
  NewFixtureCampaign(G);
  SetAt(G, "/factions/1/human", TJson(true));
  SetAt(G, "/provinces/0/riot", TJson(true));
  Imprison(G, 30, 1, 2, 1);
  G.BeginBattle(2, 1, 2);
}

struct TOnlineCampaign : ::testing::Test {
  std::string Data = FreshFolder("online-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::string Id;
  void SetUp() override {
    TGame G;
    ContestedCampaign(G);
    Id = LayCampaign(Data, G, {1, 2});
  }
  std::string Code(int64_t Fid) const { return LaidCode(Id, Fid); }
};

// What a seat's status line asks for: "...: captive 30, your turn".
struct TAsked {
  std::string Kind;
  int64_t Id = 0;
};
TAsked AskedOf(const std::string& StatusLine) {
  std::smatch M;
  if (!std::regex_search(StatusLine, M, std::regex(": ([a-z]+)(?: ([0-9]+))?, your turn"))) return {};
  return {M[1], M[2].matched ? std::stoll(M[2]) : 0};
}

// The decisions a plain player tries, first to last, for what the campaign
// asks. In the battle each side's one banner (unit Fid - 1: the leader) rests
// on its first two days, and then the battle is resolved.
std::vector<std::string> Answers(const TAsked& A, int64_t Fid, int BattleDays) {
  const std::string Id = std::to_string(A.Id);
  if (A.Kind == "order") return {"order ORest " + Id + " 0 0 0"};
  if (A.Kind == "riot") return {"riot " + Id + " pay", "riot " + Id + " refuse"};
  if (A.Kind == "captive") return {"captive " + Id + " " + std::to_string(Fid) + " hold", "captive " + Id + " " + std::to_string(Fid) + " release"};
  if (A.Kind == "beast") return {"beast-seen"};
  if (A.Kind == "battle" && BattleDays < 2) return {"fight", "deployed", "battle " + std::to_string(Fid - 1) + " -1 0 0 rest", "resolve-battle"};
  if (A.Kind == "battle") return {"resolve-battle"};
  return {};
}

TEST_F(TOnlineCampaign, ThreeCliClientsPlayTwoMonthsAndTheRefereeMatchesItsLogReplayedOffline) {
  TRefereeProcess Referee(Data);
  const std::string Url = Referee.Url();
  std::set<std::string> Met;
  std::map<int64_t, int> BattleDays;
  int64_t MonthsSeen = 0, LastMonth = 0;
  for (int Round = 0; Round < 200 && MonthsSeen < 2; ++Round) {
    bool Acted = false;
    for (const int64_t Fid : {1, 2}) {
      const TCliRun Status = Cli({"online", "status", Url, Code(Fid)});
      ASSERT_EQ(Status.Code, 0) << Status.Out;
      const TAsked Asked = AskedOf(Status.Out);
      if (Asked.Kind.empty()) continue;
      Met.insert(Asked.Kind);
      bool Taken = false;
      for (const std::string& Decision : Answers(Asked, Fid, BattleDays[Fid]))
        if ((Taken = Cli({"online", "order", Url, Code(Fid), Decision}).Code == 0)) {
          BattleDays[Fid] += Decision.compare(0, 7, "battle ") == 0;
          break;
        }
      ASSERT_TRUE(Taken) << "no answer taken for: " << Status.Out;
      Acted = true;
    }
    // The spectator, the third client, follows without deciding.
    const TCliRun Watch = Cli({"online", "status", Url, Code(0)});
    ASSERT_EQ(Watch.Code, 0);
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Watch.Out, M, std::regex(", ([0-9]+)/([0-9]+), ")));
    const int64_t Month = std::stoll(M[1]) + 12 * std::stoll(M[2]);
    if (LastMonth && Month != LastMonth) ++MonthsSeen;
    LastMonth = Month;
    ASSERT_TRUE(Acted || Watch.Out.find("waiting for") != std::string::npos) << Watch.Out;
  }
  EXPECT_EQ(MonthsSeen, 2);
  EXPECT_EQ(Met, (std::set<std::string>{"battle", "captive", "order", "riot"}));
  // Both persons fought the battle by hand.
  EXPECT_EQ(BattleDays, (std::map<int64_t, int>{{1, 2}, {2, 2}}));
  const std::string Copy = Data + "/spectated.json";
  ASSERT_EQ(Cli({"online", "spectate", Url, Code(0), "-o", Copy}).Code, 0);
  ASSERT_EQ(Referee.Stop(), 0) << Referee.Output();

  TGame Kept;
  Kept.Load(Data + "/" + Id + "/campaign.json");
  TReplay Offline(Data + "/" + Id + "/campaign.replay");
  while (Offline.Step()) {
  }
  // Compared as whole texts, never printed: a campaign is a long line.
  EXPECT_TRUE(WriteJson(*Offline.Game.Data) == WriteJson(*Kept.Data));
  // The spectator's copy is the campaign without the generator's state.
  TGame Seen;
  Seen.Load(Copy);
  EXPECT_TRUE(SeatsDocument(*Seen.Data) == SeatsDocument(*Kept.Data));
  EXPECT_EQ(Seen.Data->Find("rng")->Int(), 1);
}

}  // namespace

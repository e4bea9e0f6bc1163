// What a referee refuses, and how it holds up: every refusal a client can
// meet, two decisions racing for one turn, a kill at any moment, a referee
// lost and found again, a turn that runs out, and a clean stop.
#include "cli_run.h"
#include "fixture.h"
#include "referee_process.h"

#include "kv_online_client.h"
#include "kv_replay_file.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <random>
#include <thread>

namespace {

// The fixture campaign with both fellowships led by persons and nothing
// pending: the month's first turn is fellowship 1's, in province 1.
struct TQuietReferee : ::testing::Test {
  std::string Data = FreshFolder("referee-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::string Id;
  void SetUp() override {
    TGame G;
    NewFixtureCampaign(G);
    SetAt(G, "/factions/1/human", TJson(true));
    Id = LayCampaign(Data, G, {1, 2});
  }
  std::string Code(int64_t Fid) const { return LaidCode(Id, Fid); }
  std::string Path(const std::string& Rest) const { return "/campaigns/" + Id + Rest; }
};

TDecided Rest(int64_t Actor) { return TDecided(DOrder, {ORest, Actor, 0, 0, 0}); }

TEST_F(TQuietReferee, RefusesWhatIsNotTheSeatsToSendWithItsStatusAndASentence) {
  TRefereeProcess Referee(Data);
  httplib::Client Raw(Referee.Url());
  const std::string Rest1 = R"({"version":0,"decision":["order",0,1,0,0,0]})";
  const struct {
    const char* What;
    std::string Code, Version, Body;
    int Status;
    const char* Says;
  } Cases[] = {
      {"a wrong code", Id + "-" + std::string(32, '9'), KV_VERSION, Rest1, 401, "That code opens no seat"},
      {"no code", "", KV_VERSION, Rest1, 401, "That code opens no seat"},
      {"another seat's turn", Code(2), KV_VERSION, R"({"version":0,"decision":["order",0,2,0,0,0]})", 403, "It is not your turn"},
      {"a stale version", Code(1), KV_VERSION, R"({"version":-1,"decision":["order",0,1,0,0,0]})", 409, "has moved on"},
      {"an order the game refuses", Code(1), KV_VERSION, R"({"version":0,"decision":["order",0,2,0,0,0]})", 422, ""},
      {"the computer's own step", Code(1), KV_VERSION, R"({"version":0,"decision":["turn"]})", 400, "the computer's to take"},
      {"a 1 MB body", Code(1), KV_VERSION, std::string(1 << 20, ' '), 400, "larger than 64 KB"},
      {"garbage", Code(1), KV_VERSION, "{\"version\":0,", 400, "not JSON"},
      {"an unknown field", Code(1), KV_VERSION, R"({"version":0,"decision":["fight"],"seed":1})", 400, "does not know: \"seed\""},
      {"a spectator's order", Code(0), KV_VERSION, Rest1, 403, "only watches"},
      {"another version", Code(1), "0.0.1", Rest1, 400, "Both must be the same version"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    httplib::Headers Headers = {{VersionHeader, C.Version}};
    if (!C.Code.empty()) Headers.emplace("Authorization", "Bearer " + C.Code);
    const auto R = Raw.Post(Path("/decisions"), Headers, C.Body, "application/json");
    ASSERT_TRUE(R);
    EXPECT_EQ(R->status, C.Status);
    const nlohmann::json Said = nlohmann::json::parse(R->body);
    ASSERT_EQ(Said.size(), 1u);
    EXPECT_NE(Said.at("error").get<std::string>().find(C.Says), std::string::npos) << R->body;
  }
  // A code for a campaign this referee does not keep is as wrong as any other.
  const auto Elsewhere = Raw.Post("/campaigns/ffff/decisions", {{VersionHeader, KV_VERSION}, {"Authorization", "Bearer ffff-" + std::string(32, '1')}},
                                  Rest1, "application/json");
  ASSERT_TRUE(Elsewhere);
  EXPECT_EQ(Elsewhere->status, 401);
  // Nothing refused was taken.
  EXPECT_EQ(TOnlineClient(Referee.Url()).Status(Code(1)).Version, 0);
}

TEST_F(TQuietReferee, ClosesAConnectionThatStalls) {
  TRefereeProcess Referee(Data);
  const int Socket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in To{};
  To.sin_family = AF_INET;
  To.sin_port = htons(uint16_t(Referee.Port()));
  To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(Socket, reinterpret_cast<sockaddr*>(&To), sizeof To), 0);
  const timeval Patience{30, 0};
  setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Patience, sizeof Patience);
  const std::string Half = "GET /health HTTP/1.1\r\nHost: x\r\n";
  ASSERT_EQ(send(Socket, Half.data(), Half.size(), 0), ssize_t(Half.size()));
  // The referee hangs up rather than wait for the rest, whatever it says first
  // (0: closed; a reset is as good; only our own patience running out is not).
  char Said[512];
  ssize_t Got;
  while ((Got = recv(Socket, Said, sizeof Said, 0)) > 0) {
  }
  EXPECT_TRUE(Got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) << "still open";
  close(Socket);
}

TEST_F(TQuietReferee, LimitsTheRateOfOneAddress) {
  TRefereeProcess Referee(Data, 0, {"--rate", "1"});
  httplib::Client Raw(Referee.Url());
  int Refused = 0;
  for (int I = 0; I < 6; ++I) {
    const auto R = Raw.Get("/health");
    ASSERT_TRUE(R);
    Refused += R->status == 429;
  }
  EXPECT_GE(Refused, 3);
}

TEST_F(TQuietReferee, TakesExactlyOneOfTwoDecisionsRacingForOneTurn) {
  TRefereeProcess Referee(Data);
  for (int Round = 0; Round < 3; ++Round) {
    const TOnlineStatus S = TOnlineClient(Referee.Url()).Status(Code(1));
    // The seat whose turn it is sends two different orders at once, from two clients.
    auto Send = [&](TDecided D) {
      TOnlineClient Client(Referee.Url());
      try {
        Client.Decide(Code(S.AwaitedFid), S.Version, D);
        return 200;
      } catch (const TOnlineError& E) {
        return E.Status;
      }
    };
    auto A = std::async(std::launch::async, Send, Rest(S.AwaitedId));
    auto B = std::async(std::launch::async, Send, TDecided(DOrder, {ORest, S.AwaitedId, 0, 1, 0}));
    const int First = A.get(), Second = B.get();
    EXPECT_EQ(std::min(First, Second), 200);
    EXPECT_EQ(std::max(First, Second), 409);
  }
}

// Person's decisions the log holds, each one step of the referee's version.
int64_t PersonsDecisions(const std::string& LogFile) {
  TReplayLines Lines(ReadTextFile(LogFile));
  int64_t Count = 0;
  for (std::string Line; Lines.Next(Line);) {
    const TRecord R = ReadRecord(Line);
    Count += R.Type == TRecord::Decision && PersonsDecision(R.Decided.Kind);
  }
  return Count;
}

TEST_F(TQuietReferee, KilledAtAnyMomentItLosesNoAnsweredDecisionAndTakesNoneTwice) {
  auto Referee = std::make_unique<TRefereeProcess>(Data);
  const int Port = Referee->Port();
  TOnlineClient Client(Referee->Url());
  std::mt19937 Draw(7);
  std::vector<int64_t> Answered;  // the version each answer left, in the order answered
  for (int Kills = 0, Decisions = 0; Decisions < 30; ++Decisions) {
    // Every third decision has a kill somewhere around it: before it, or in it.
    std::thread Killer;
    if (Decisions % 3 == 0) {
      const int Delay = int(Draw() % 100);  // a decision takes tens of milliseconds, most of them on the disk
      Killer = std::thread([&Referee, Delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(Delay));
        Referee->Kill();
      });
    }
    for (int Tries = 0;; ++Tries) {
      ASSERT_LT(Tries, 50);
      try {
        const TOnlineStatus S = Client.Status(Code(1));
        const int64_t Seat = S.AwaitedFid;
        const TDecisionAnswer A = Client.Decide(Code(Seat), S.Version, Rest(Seat));
        Answered.push_back(A.Version);
        break;
      } catch (const TOnlineError& E) {
        // Lost with the referee, or sent again after a restart that had kept it unanswered: look again.
        ASSERT_TRUE(E.Lost() || E.Status == 409) << E.what();
        if (Killer.joinable()) Killer.join();
        if (E.Lost()) {
          ++Kills;
          Referee = std::make_unique<TRefereeProcess>(Data, Port);
        }
      }
    }
    if (Killer.joinable()) Killer.join();
    if (!Referee->Running()) Referee = std::make_unique<TRefereeProcess>(Data, Port);
  }
  const int64_t Final = TOnlineClient(Referee->Url()).Status(Code(1)).Version;
  ASSERT_EQ(Referee->Stop(), 0);
  // Every answer stands, each once, in order; and each version is one decision in the log.
  for (size_t I = 1; I < Answered.size(); ++I) EXPECT_LT(Answered[I - 1], Answered[I]);
  EXPECT_LE(Answered.back(), Final);
  EXPECT_EQ(PersonsDecisions(Data + "/" + Id + "/campaign.replay"), Final);
}

TEST_F(TQuietReferee, AClientThatLosesTheRefereeFindsItAgain) {
  int Port = 0;
  {
    TRefereeProcess First(Data);
    Port = First.Port();
    First.Kill();
  }
  // The order is sent while nobody listens, and taken once the referee is back.
  const std::string Url = "http://127.0.0.1:" + std::to_string(Port);
  auto Sent = std::async(std::launch::async, [&] { return Cli({"online", "order", Url, Code(1), "order ORest 1 0 0 0"}).Code; });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  TRefereeProcess Again(Data, Port);
  EXPECT_EQ(Sent.get(), 0);
  EXPECT_EQ(TOnlineClient(Again.Url()).Status(Code(1)).Version, 1);
}

TEST_F(TQuietReferee, StopsOnSigtermAnsweringTheSeatsThatWait) {
  TRefereeProcess Referee(Data);
  auto Waiting = std::async(std::launch::async, [&] { return TOnlineClient(Referee.Url()).Wait(Code(2), 0).Version; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Referee.Stop(), 0);
  EXPECT_EQ(Waiting.get(), 0);
  EXPECT_NE(Referee.Output().find("Kestmarch referee stopped."), std::string::npos);
}

TEST(RefereeTurnLimit, APersonWhoseTimeRunsOutHasTheGovernorDecideAndTheChronicleSaysSo) {
  const std::string Data = FreshFolder("referee-turn-limit");
  TRefereeProcess Referee(Data);
  TOnlineClient Client(Referee.Url());
  TOnlineSetup Setup;
  Setup.Leaders = {1};
  Setup.TurnLimit = 1;
  const TCreatedCampaign Made = Client.Host(Setup);
  ASSERT_EQ(Made.Seats.size(), 1u);
  const TOnlineStatus Before = Client.Status(Made.Seats[0].second);
  ASSERT_TRUE(Before.Yours());
  const TOnlineStatus After = Client.Wait(Made.Seats[0].second, Before.Version);
  EXPECT_EQ(After.Version, Before.Version + 1);
  const std::string Said = Before.AwaitedLeader + " did not answer in time";
  EXPECT_TRUE(std::any_of(After.Lines.begin(), After.Lines.end(), [&](const std::string& L) { return L.find(Said) != std::string::npos; }));
  // The codes are kept only as hashes.
  const std::string Kept = ReadTextFile(Data + "/" + Made.Id + "/referee.json");
  EXPECT_EQ(Kept.find(Made.Seats[0].second.substr(Made.Id.size() + 1)), std::string::npos);
}

}  // namespace

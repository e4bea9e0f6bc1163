// One referee under load: many campaigns, a client for every person's seat,
// each waiting for its turn with long polls and deciding as soon as it comes.
// Prints the decisions accepted a second, their latency as clients see it
// (50th and 99th percentile) and the referee's memory for each campaign.
//   kv_referee_load SERVER DATA [--campaigns N] [--seats N] [--seconds S]
#include "kv_model.h"
#include "kv_online_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The referee's resident memory in KB, from /proc.
long ResidentKb(pid_t Pid) {
  std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.compare(0, 6, "VmRSS:") == 0) return std::stol(Line.substr(6));
  return 0;
}

pid_t Start(const std::string& Server, const std::string& Data, int& Port) {
  int Pipe[2];
  if (pipe(Pipe) != 0) throw std::runtime_error("no pipe");
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(Pipe[1], 1);
    execl(Server.c_str(), Server.c_str(), "--data", Data.c_str(), "--port", "0", "--bind", "127.0.0.1", "--threads",
          "1200", "--rate", "1000000", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(Pipe[1]);
  std::string Said;
  char C;
  while (Said.find(',') == std::string::npos && read(Pipe[0], &C, 1) == 1) Said += C;
  const size_t At = Said.find("port ");
  if (At == std::string::npos) throw std::runtime_error("the referee did not start");
  Port = std::stoi(Said.substr(At + 5));
  return Child;
}

// A plain player's answers to what the campaign asks, first to last.
std::vector<TDecided> Answers(const TOnlineStatus& S) {
  const int64_t Id = S.AwaitedId, Fid = S.AwaitedFid;
  if (S.Awaited == "order") return {TDecided(DOrder, {ORest, Id, 0, 0, 0})};
  if (S.Awaited == "riot") return {TDecided(DRiot, {Id, 1}), TDecided(DRiot, {Id, 0})};
  if (S.Awaited == "captive") return {TDecided(DCaptive, {Id, Fid}, "hold"), TDecided(DCaptive, {Id, Fid}, "release")};
  if (S.Awaited == "beast") return {TDecided(DBeastSeen)};
  if (S.Awaited == "battle") return {TDecided(DFight), TDecided(DDeployed), TDecided(DResolveBattle)};
  return {};
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc < 3) {
    std::cerr << "usage: kv_referee_load SERVER DATA [--campaigns N] [--seats N] [--seconds S]\n";
    return 2;
  }
  int Campaigns = 200, Seats = 5, Seconds = 60;
  for (int I = 3; I + 1 < Argc; I += 2) {
    const std::string A = Argv[I];
    (A == "--campaigns" ? Campaigns : A == "--seats" ? Seats : Seconds) = std::stoi(Argv[I + 1]);
  }
  // A socket for every client, and the referee's as many: more than the usual soft limit of files.
  rlimit Files;
  getrlimit(RLIMIT_NOFILE, &Files);
  Files.rlim_cur = Files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &Files);
  int Port = 0;
  const pid_t Referee = Start(Argv[1], Argv[2], Port);
  const std::string Url = "http://127.0.0.1:" + std::to_string(Port);
  const long Empty = ResidentKb(Referee);

  std::vector<std::string> Codes;
  {
    TOnlineClient Host(Url);
    for (int C = 0; C < Campaigns; ++C) {
      TOnlineSetup Setup;
      Setup.Seed = 1000 + C;
      for (int L = 1; L <= Seats; ++L) Setup.Leaders.push_back(L);
      for (const auto& Seat : Host.Host(Setup).Seats) Codes.push_back(Seat.second);
    }
  }
  const long Hosted = ResidentKb(Referee);

  std::atomic<bool> Going{true};
  std::atomic<long> Accepted{0}, Refused{0}, Failed{0};
  std::mutex Lock;
  std::vector<double> Latencies;
  std::string FirstFailure;
  std::vector<std::thread> Clients;
  for (const std::string& Code : Codes)
    Clients.emplace_back([&, Code] {
      TOnlineClient Client(Url);
      std::vector<double> Mine;
      int64_t Since = -1;
      while (Going) {
        try {
          const TOnlineStatus S = Since < 0 ? Client.Status(Code) : Client.Wait(Code, Since);
          Since = S.Version;
          if (!S.Yours()) continue;
          for (const TDecided& D : Answers(S)) {
            const TClock::time_point Sent = TClock::now();
            try {
              Client.Decide(Code, S.Version, D);
              Mine.push_back(std::chrono::duration<double, std::milli>(TClock::now() - Sent).count());
              ++Accepted;
              break;
            } catch (const TOnlineError& E) {
              if (E.Status != 422) throw;
              ++Refused;
            }
          }
        } catch (const std::exception& E) {
          // The last waits are cut off when the referee stops: only failures before then count.
          if (Going && Failed++ == 0) {
            const std::lock_guard<std::mutex> Hold(Lock);
            FirstFailure = std::string("[") + E.what() + "]";
          }
          Since = -1;
        }
      }
      const std::lock_guard<std::mutex> Hold(Lock);
      Latencies.insert(Latencies.end(), Mine.begin(), Mine.end());
    });
  std::this_thread::sleep_for(std::chrono::seconds(Seconds));
  Going = false;
  const long Played = ResidentKb(Referee);
  // The clients' last waits end when the referee stops.
  kill(Referee, SIGTERM);
  for (std::thread& T : Clients) T.join();
  waitpid(Referee, nullptr, 0);

  std::sort(Latencies.begin(), Latencies.end());
  auto Percentile = [&](double P) { return Latencies.empty() ? 0.0 : Latencies[size_t(P * double(Latencies.size() - 1))]; };
  std::printf("referee load: %d campaigns, %zu clients, %d s: %ld decisions accepted, %.1f a second; latency p50 %.1f ms, "
              "p99 %.1f ms; %ld answers the game refused, %ld failed requests\n",
              Campaigns, Codes.size(), Seconds, Accepted.load(), double(Accepted) / Seconds, Percentile(0.5),
              Percentile(0.99), Refused.load(), Failed.load());
  if (!FirstFailure.empty()) std::printf("the first failed request: %s\n", FirstFailure.c_str());
  std::printf("referee memory: %ld KB empty, %ld KB per campaign once hosted, %ld KB per campaign after play\n", Empty,
              (Hosted - Empty) / Campaigns, (Played - Empty) / Campaigns);
  return 0;
}

/*
 * Runs the referee server as a child process for tests, sending its standard output and error to
 * numbered files beside the data folder. The constructor polls the output file until the server
 * reports its port. Stop and Kill signal the child and reap it, and the destructor kills a child
 * that is still running. LayCampaign writes a save and a referee.json, so that a referee started
 * on that folder finds a campaign whose seat codes LaidCode can rebuild.
 */
#include "referee_process.h"

#include "kv_referee.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Slurp(const std::string& File) {
  std::ifstream In(File);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

}  // namespace

TRefereeProcess::TRefereeProcess(const std::string& Data, int Port, const std::vector<std::string>& Extra) {
  // The counter gives each instance its own files, so that several referees on one folder keep
  // separate output. The second one started writes Data.out2 and Data.err2.
  static int Started = 0;
  OutFile = Data + ".out" + std::to_string(++Started);
  ErrFile = Data + ".err" + std::to_string(Started);
  std::vector<std::string> Args = {KV_SERVER, "--data", Data, "--port", std::to_string(Port), "--bind", "127.0.0.1",
                                   "--world", std::string(KV_ASSETS) + "/data/world.json"};
  Args.insert(Args.end(), Extra.begin(), Extra.end());
  Child = fork();
  if (Child == 0) {
    const int Out = open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(Out, 1);
    dup2(Err, 2);
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    execv(Argv[0], Argv.data());
    _exit(127);
  }
  // It says its port once it listens.
  for (int Tries = 0; Tries < 600 && Listening == 0; ++Tries) {
    const std::string Said = Slurp(OutFile);
    const size_t At = Said.find("port ");
    // The comma after the number must be there before parsing, so that a number still being
    // written is not read. With 600 tries of 50 ms each, the wait lasts about 30 s.
    if (At != std::string::npos && Said.find(',', At) != std::string::npos) Listening = std::stoi(Said.substr(At + 5));
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A child that has already exited ends the wait. Setting Child to -1 keeps the destructor from
    // signalling a reaped process.
    if (waitpid(Child, nullptr, WNOHANG) == Child) {
      Child = -1;
      break;
    }
  }
  if (Listening == 0) ADD_FAILURE() << "the referee did not start: " << Slurp(ErrFile);
}

TRefereeProcess::~TRefereeProcess() {
  if (Child > 0) Kill();
}

int TRefereeProcess::Reap() {
  int Status = 0;
  waitpid(Child, &Status, 0);
  Child = -1;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

int TRefereeProcess::Stop() {
  if (Child <= 0) return -1;
  kill(Child, SIGTERM);
  return Reap();
}

void TRefereeProcess::Kill() {
  if (Child <= 0) return;
  kill(Child, SIGKILL);
  Reap();
}

std::string TRefereeProcess::Output() const { return Slurp(OutFile) + Slurp(ErrFile); }

std::string LaidCode(const std::string& Id, int64_t Fid) {
  // The secret is 32 copies of one hex digit, Fid modulo 16. Fid 3 gives "1a1d-333…3", and the
  // spectator gets "f"s.
  return Id + "-" + std::string(32, Fid == 0 ? 'f' : "0123456789abcdef"[Fid % 16]);
}

std::string LayCampaign(const std::string& Data, TGame& G, const std::vector<int64_t>& Seats) {
  const std::string Id = "1a1d";
  G.Save(Data + "/" + Id + "/campaign.json");
  nlohmann::json Meta = {{"campaign", Id}, {"seats", nlohmann::json::array()}, {"spectator", SeatCodeHash(std::string(32, 'f'))},
                         {"turnLimit", 0}, {"version", 0}, {"print", DocumentPrint(*G.Data)}, {"taken", nlohmann::json::array()}};
  for (const int64_t Fid : Seats)
    Meta["seats"].push_back({{"fellowship", Fid}, {"code", SeatCodeHash(LaidCode(Id, Fid).substr(Id.size() + 1))}});
  std::ofstream(Data + "/" + Id + "/referee.json") << Meta.dump(1);
  return Id;
}

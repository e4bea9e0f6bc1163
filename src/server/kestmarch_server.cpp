// kestmarch-server: the referee of online campaigns, headless. It keeps each
// campaign in its data folder, listens until SIGTERM or SIGINT, and then
// finishes the requests at hand before it exits.
#include "kv_files.h"
#include "kv_referee_http.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {

const char* const Usage =
    "usage: kestmarch-server [--data DIR] [--port N] [--bind ADDRESS] [--cert PEM --key PEM] [--world PATH] "
    "[--threads N] [--rate N]";

std::string DataFolder() {
  const char* Data = std::getenv("XDG_DATA_HOME");
  const char* Home = std::getenv("HOME");
  const std::string Base = Data && *Data ? Data : std::string(Home ? Home : ".") + "/.local/share";
  return Base + "/kestmarch/referee/";
}

int Number(const std::string& Text, int Lo, int Hi) {
  size_t Used = 0;
  int N = 0;
  try {
    N = std::stoi(Text, &Used);
  } catch (const std::exception&) {
    Used = 0;
  }
  if (Used == 0 || Used != Text.size() || N < Lo || N > Hi)
    throw std::invalid_argument("\"" + Text + "\" is not a number from " + std::to_string(Lo) + " to " + std::to_string(Hi));
  return N;
}

}  // namespace

int main(int Argc, char** Argv) {
  std::string Data = DataFolder(), World = ProgramRoot() + "assets/data/world.json";
  TServerOptions Options;
  try {
    for (int I = 1; I < Argc; ++I) {
      const std::string A = Argv[I];
      if (A == "--version") {
        std::cout << "kestmarch-server " << KV_VERSION << "\n";
        return 0;
      }
      if (A == "--help") {
        std::cout << Usage << "\n";
        return 0;
      }
      if (I + 1 >= Argc) throw std::invalid_argument(A == "--data" || A == "--port" ? A + " needs a value" : "unknown option: " + A);
      const std::string V = Argv[++I];
      if (A == "--data") Data = V;
      else if (A == "--port") Options.Port = Number(V, 0, 65535);
      else if (A == "--bind") Options.Bind = V;
      else if (A == "--cert") Options.Cert = V;
      else if (A == "--key") Options.Key = V;
      else if (A == "--world") World = V;
      else if (A == "--threads") Options.Threads = Number(V, 1, 10000);
      else if (A == "--rate") Options.Rate = Number(V, 1, 1000000);
      else throw std::invalid_argument("unknown option: " + A);
    }
  } catch (const std::invalid_argument& E) {
    std::cerr << Usage << "\n" << E.what() << "\n";
    return 2;
  }
  // The signals are taken by one thread of their own, which stops the server
  // as any request might: never inside a handler that interrupts one.
  sigset_t Stopping;
  sigemptyset(&Stopping);
  sigaddset(&Stopping, SIGTERM);
  sigaddset(&Stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &Stopping, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // Every seat that waits for news holds a connection: as many files as the system allows this process.
  rlimit Files;
  if (getrlimit(RLIMIT_NOFILE, &Files) == 0) {
    Files.rlim_cur = Files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &Files);
  }
  try {
    TReferee Referee(Data, World);
    for (const std::string& Problem : Referee.Problems) std::cerr << Problem << "\n";
    TRefereeServer Server(Referee, Options);
    std::cout << "Kestmarch referee " << KV_VERSION << " listening on port " << Server.Port() << ", keeping "
              << Referee.Campaigns() << " campaigns in " << Data << std::endl;
    std::thread Signals([&] {
      int Signal = 0;
      sigwait(&Stopping, &Signal);
      Server.Stop();
    });
    Server.Run();
    // Stopped another way: the signal thread is released with a signal of its own.
    pthread_kill(Signals.native_handle(), SIGTERM);
    Signals.join();
    std::cout << "Kestmarch referee stopped." << std::endl;
    return 0;
  } catch (const std::exception& E) {
    std::cerr << "error: " << E.what() << "\n";
    return 1;
  }
}

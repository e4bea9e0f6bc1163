// A kestmarch-server started by a test on loopback, on a port of its own
// choosing (or the one given), with its data in a folder the test owns.
#pragma once

#include "kv_model.h"

#include <string>
#include <sys/types.h>
#include <vector>

class TRefereeProcess {
 public:
  // Starts the referee and waits until it listens; fails the test when it does not.
  explicit TRefereeProcess(const std::string& Data, int Port = 0, const std::vector<std::string>& Extra = {});
  ~TRefereeProcess();
  TRefereeProcess(const TRefereeProcess&) = delete;
  TRefereeProcess& operator=(const TRefereeProcess&) = delete;

  int Port() const { return Listening; }
  bool Running() const { return Child > 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Listening); }
  // SIGTERM, then the exit status (-1 when it was killed by a signal).
  int Stop();
  // SIGKILL, as a power cut would.
  void Kill();
  // What it printed on standard output and error, once stopped.
  std::string Output() const;

 private:
  pid_t Child = -1;
  int Listening = 0;
  std::string OutFile, ErrFile;
  int Reap();
};

// Lays campaign G in the referee's folder Data as the referee keeps one, with
// one seat for each fellowship of Seats (its secret is the seat's number
// repeated, "11111..." for seat 1, so that tests can write codes) and a
// spectator's secret of "f"s. Returns the campaign's id.
std::string LayCampaign(const std::string& Data, TGame& G, const std::vector<int64_t>& Seats);
// The code of seat Fid (0: the spectator) of a campaign laid by LayCampaign.
std::string LaidCode(const std::string& Id, int64_t Fid);

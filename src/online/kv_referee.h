// The referee: the only true copy of each online campaign. It runs the
// computer's turns, takes each person's decision from that person's seat
// alone, on that seat's turn and version, through the same checks the game
// uses, keeps every step on disk before it answers, and hands each seat the
// campaign without the generator's state. It knows nothing of HTTP: the
// server's routes (kv_referee_http.cpp) sit on top of it.
#pragma once

#include "kv_model.h"
#include "kv_online_wire.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A request the referee will not take: the HTTP status and the sentence that says why.
struct TRefusal : std::runtime_error {
  int Status;
  TRefusal(int S, const std::string& Why) : std::runtime_error(Why), Status(S) {}
};

// The SHA-256 of a seat code's secret, as the referee keeps it: a copy of
// its folder opens no seat.
std::string SeatCodeHash(const std::string& Secret);

class TReferee {
 public:
  // Keeps its campaigns in Folder (each in a folder of its own), taking up
  // the ones already there; new campaigns come from the world book WorldFile.
  TReferee(std::string Folder, std::string WorldFile);
  ~TReferee();

  TCreatedCampaign Create(const TOnlineSetup& Setup);
  // The fellowship whose seat Code opens in campaign Id, 0 for a spectator's
  // code; raises 401 for any other code, and 404 for no such campaign.
  int64_t Seat(const std::string& Id, const std::string& Secret);
  TOnlineStatus Status(const std::string& Id, int64_t Seat);
  // The campaign as a seat receives it: the document without the generator's
  // state, its hash and version, and the chronicle's last lines as that seat reads them.
  std::string State(const std::string& Id, int64_t Seat);
  // Raises TRefusal for a decision that is not this seat's to take now.
  TDecisionAnswer Decide(const std::string& Id, int64_t Seat, int64_t Version, const TDecided& D);
  // The status once the campaign's version passes Since, or when Wait runs out.
  TOnlineStatus WaitFor(const std::string& Id, int64_t Seat, int64_t Since, std::chrono::milliseconds Wait);
  // Plays the turns of persons whose time ran out; Now is the server's clock.
  void StandInForLate(std::chrono::steady_clock::time_point Now);
  // Wakes every waiting request: the server is stopping.
  void Close();
  size_t Campaigns() const;
  // The campaigns found in the folder that could not be taken up, and why.
  std::vector<std::string> Problems;

 private:
  struct TCampaign;
  std::string Folder, World;
  mutable std::mutex Lock;  // guards the table; each campaign has its own
  std::map<std::string, std::unique_ptr<TCampaign>> Table;
  std::atomic<bool> Closing{false};

  TCampaign& Find(const std::string& Id);
  void TakeUp(const std::string& Id);
  void PlayOn(TCampaign& C);
  void Reload(TCampaign& C);
  void Settle(TCampaign& C, uint64_t Noted);
  void Commit(TCampaign& C);
  TOnlineStatus StatusOf(TCampaign& C, int64_t Seat) const;
};

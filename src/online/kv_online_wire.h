// What the referee and its clients say to each other: the paths, headers and
// limits, the seat codes, a decision's form (the order log's own line), the
// status a seat is sent, and the hash that proves a received campaign whole.
#pragma once

#include "kv_json.h"
#include "kv_replay_log.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int DefaultRefereePort = 7411;
// The largest request body the referee reads.
constexpr size_t MostRequestBytes = 64 * 1024;
// How long a wait for news is held open before it is answered anyway.
constexpr int WaitSeconds = 25;
// Every request names the version of the game that sends it; the referee plays only with its own.
inline constexpr const char* VersionHeader = "Kestmarch-Version";

// A seat code: the campaign's id, a dash, and 32 hexadecimal digits (128 random bits).
struct TSeatCode {
  std::string Campaign, Secret;
};
// False when Code is not of that form.
bool ReadSeatCode(const std::string& Code, TSeatCode& Out);

struct TOnlineSetup {
  int64_t Scenario = 1, Difficulty = 2, Seed = 730127;
  std::vector<int64_t> Leaders;  // the persons' leaders; every other fellowship the computer leads
  int64_t TurnLimit = 0;         // seconds a person has for a decision; 0 for no limit
};

struct TCreatedCampaign {
  std::string Id;
  std::vector<std::pair<int64_t, std::string>> Seats;  // each person's fellowship and seat code
  std::string Spectator;                               // the read-only code
};

// Where a decision stands once the referee has taken it.
struct TDecisionAnswer {
  int64_t Version = 0;
  std::string Outcome;
  bool Repeated = false;  // the same decision, taken before: answered again, not taken twice
};

// What a seat needs to know between decisions.
struct TOnlineStatus {
  std::string Campaign;
  int64_t Version = 0, Month = 0, Year = 0;
  int64_t Seat = 0;             // the asker's fellowship; 0 for a spectator
  std::string Awaited = "computer";  // computer, ended, beast, captive, riot, battle or order
  int64_t AwaitedFid = 0, AwaitedId = 0;
  std::string AwaitedLeader;    // whose decision it is, by the leader's name
  std::string Changed;          // when the campaign last changed, as UTC "2026-12-13T22:05:11Z"
  std::vector<std::string> Lines;  // the chronicle since the version asked about, as far as the referee keeps it
  bool Yours() const { return Seat != 0 && AwaitedFid == Seat && Awaited != "computer" && Awaited != "ended"; }
};
std::string StatusText(const TOnlineStatus& S);
// Raises std::runtime_error when Text is not a status.
TOnlineStatus ReadStatus(const std::string& Text);
extern const char* const AwaitedNames[];

// The decisions a person may send: the log's kinds that are not the computer's own.
bool PersonsDecision(TDecisionKind Kind);
// A decision as the request carries it: the log's line, read back with its word.
struct TWireDecision {
  TDecided Decided;
  std::string Word;
  TDecided Taken() const {
    TDecided D = Decided;
    D.Word = Word;
    return D;
  }
};
// Raises std::runtime_error saying what is wrong with the line.
TWireDecision ReadDecision(const std::string& Line);

// The campaign as a seat receives it: the document without the generator's
// state, so no seat can foresee a draw; its hash is taken of that text.
std::string SeatsDocument(const TJson& Doc);

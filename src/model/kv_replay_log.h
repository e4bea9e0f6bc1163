// The order log: every decision that changes the campaign document, in the
// order it was taken, from the document the log starts with, and the
// document's print after each month-end. It lives beside the document, never
// in it: the checksum and the saves stay as they are. Replaying the decisions
// on the starting document plays the campaign again, draw for draw.
//
// The file is one JSON text a line (see kv_replay_file.h for its reading):
//   { "replay" : 1, "version" : "0.1.0", "world" : "8HEX", "rules" : "8HEX" }
//   ["start", DOCUMENT]
//   ["order", KIND, ACTOR, TARGET, AMOUNT, EXTRA]      a person's order
//   ["turn"]                                          the computer's turn on the current queue entry
//   ["battle-step"]                                   the computer's step in a battle it fights alone
//   ["riot", PROVINCE, PAY]    ["captive", CID, FID, "hold"]    ["beast-seen"]
//   ["battle", UNIT, TARGET, Q, R, "melee"]   ["place", UNIT, Q, R]   ["fight"]   ["deployed"]
//   ["battle-ai"]   ["battle-day"]   ["resolve-battle"]
//   ["named", SCENARIO, "ID"]                         the campaign given the name its saves' folder bears
//   ["stand-in"]                                      a person's turn ran out and the computer decided for them
//   ["month", MONTH, YEAR, "PRINT"]                   after the decision that ended a month
//   ["month", MONTH, YEAR, "PRINT", CHANGES]          the same after a person's month or every fourth year
//   ["saved", "PRINT", CHANGES]                       where a loaded save took the log up again
//   ["end", "PRINT", CHANGES]                         the document when the log was written
// PRINT is the document's print (DocumentPrint). CHANGES (kv_replay_diff.h)
// turn the document at the last record with changes (or the start) into this
// one: such a month-end, a save and the log's end can be rebuilt without
// replaying, and comparing whole documents only then keeps recording cheap.
#pragma once

#include "kv_json.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class TGame;

enum TDecisionKind : uint8_t {
  DOrder, DTurn, DBattleStep, DRiot, DCaptive, DBeastSeen, DBattleAction, DPlace, DFight, DDeployed,
  DBattleAI, DBattleDay, DResolveBattle, DNamed, DStandIn, DecisionKinds
};

// The words the log writes for each kind, and how many numbers follow, and whether a word ends it.
struct TDecisionForm {
  const char* Name;
  int Numbers;
  bool Word;
};
extern const TDecisionForm DecisionForms[DecisionKinds];

struct TDecided {
  TDecisionKind Kind = DTurn;
  int64_t Numbers[5] = {};
  std::string_view Word;  // the battle action or the captive's fate
  TDecided() = default;
  TDecided(TDecisionKind K, std::initializer_list<int64_t> Given = {}, std::string_view W = {}) : Kind(K), Word(W) {
    size_t I = 0;
    for (int64_t N : Given) Numbers[I++] = N;
  }
};

// The log's line for a decision: ["order", 3, 12, 0, 0, 0].
std::string DecisionLine(const TDecided& D);

// Takes decision D as a person or a log gives it: the game's answer, and
// whether the game took it (a refused one leaves the campaign as it was).
struct TTaken {
  bool Taken = false;
  std::string Said;
};
TTaken TakeDecision(TGame& G, const TDecided& D);

// Where a log's campaign comes from: hashes of the world book and the rules.
struct TReplayOrigin {
  std::string World, Rules;
};

// A 64-bit print of the document, 16 hexadecimal digits: quicker to take at
// every month-end than the save's checksum, and as sure to tell two apart.
std::string DocumentPrint(const TJson& Doc);

class TOrderLog {
 public:
  TOrderLog();
  ~TOrderLog();
  TOrderLog(const TOrderLog&) = delete;
  TOrderLog& operator=(const TOrderLog&) = delete;
  TOrderLog(TOrderLog&& O);
  TOrderLog& operator=(TOrderLog&& O);

  // A new log that starts with the document as it stands when the next
  // decision is taken (or the log is written). Until the first Restart
  // nothing is recorded: a document put together by hand has no history.
  void Restart(TReplayOrigin From);
  // Records month-ends without the changes, for a replay that only checks.
  void HashesOnly();
  bool Recording() const;
  const TReplayOrigin& Origin() const;

  // The log's text with Doc as its last document.
  std::string FileText(const TJson& Doc) const;
  // Takes up the log in Text, whose last document must be Doc; false (and
  // nothing changed) when it does not belong to that document or is damaged.
  bool Continue(const std::string& Text, const TJson& Doc);

  // The lines recorded since the start (or since the last Drain), each ending in a line feed.
  const std::string& Records() const;
  void Drain();

 private:
  friend class TDecision;
  struct TState;
  std::unique_ptr<TState> State;
  void Enter(const TJson* Doc);
  void Leave(const TJson* Doc, const TDecided& D, bool Kept);
};

// Marks a decision under way: the outermost one a caller takes is recorded
// when it ends, with the month-end it brought; the ones it sets off inside
// (a computer's order, a battle's captives) belong to it.
class TDecision {
 public:
  TDecision(TGame& G, const TDecided& D);
  ~TDecision();
  TDecision(const TDecision&) = delete;
  TDecision& operator=(const TDecision&) = delete;
  // The decision was refused after all: nothing is recorded.
  void Drop() { Kept = false; }

 private:
  TGame& Game;
  TDecided What;
  bool Kept = true;
  int Unwinding;
};

// The referee's and its clients' shared forms.
#include "kv_online_wire.h"

#include "kv_replay_file.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

// The referee reads this as AwaitedNames[A.Kind], so the order of the names must match the order
// of the awaited kinds.
const char* const AwaitedNames[] = {"computer", "ended", "beast", "captive", "riot", "battle", "order"};

bool ReadSeatCode(const std::string& Code, TSeatCode& Out) {
  const size_t Dash = Code.find('-');
  // The id must be 1 to 32 characters, and exactly 32 must follow the first dash. For example, a
  // 16-character id gives a size of 49, and 49 - 16 - 1 = 32 passes.
  if (Dash == 0 || Dash == std::string::npos || Dash > 32 || Code.size() - Dash - 1 != 32) return false;
  // Every character except that dash must be a digit or one of a to f. A second dash counts as not
  // hex and fails.
  for (size_t I = 0; I < Code.size(); ++I) {
    const char C = Code[I];
    const bool Hex = (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f');
    if (I != Dash && !Hex) return false;
  }
  Out = {Code.substr(0, Dash), Code.substr(Dash + 1)};
  return true;
}

std::string StatusText(const TOnlineStatus& S) {
  // ordered_json keeps the keys in the order written here.
  nlohmann::ordered_json J = {{"campaign", S.Campaign}, {"version", S.Version},   {"month", S.Month},
                              {"year", S.Year},         {"seat", S.Seat},         {"awaited", S.Awaited},
                              {"awaitedFellowship", S.AwaitedFid}, {"awaitedId", S.AwaitedId},
                              {"awaitedLeader", S.AwaitedLeader},  {"changed", S.Changed},
                              {"lines", S.Lines}};
  return J.dump();
}

TOnlineStatus ReadStatus(const std::string& Text) {
  try {
    const nlohmann::json J = nlohmann::json::parse(Text);
    TOnlineStatus S;
    S.Campaign = J.at("campaign").get<std::string>();
    S.Version = J.at("version").get<int64_t>();
    S.Month = J.at("month").get<int64_t>();
    S.Year = J.at("year").get<int64_t>();
    S.Seat = J.at("seat").get<int64_t>();
    S.Awaited = J.at("awaited").get<std::string>();
    S.AwaitedFid = J.at("awaitedFellowship").get<int64_t>();
    S.AwaitedId = J.at("awaitedId").get<int64_t>();
    S.AwaitedLeader = J.at("awaitedLeader").get<std::string>();
    S.Changed = J.at("changed").get<std::string>();
    S.Lines = J.at("lines").get<std::vector<std::string>>();
    return S;
  } catch (const nlohmann::json::exception& E) {
    throw std::runtime_error(std::string("The referee's answer is not a campaign's status: ") + E.what());
  }
}

bool PersonsDecision(TDecisionKind Kind) {
  switch (Kind) {
    case DOrder: case DRiot: case DCaptive: case DBeastSeen: case DBattleAction:
    // These are the only kinds a person sends. Every other kind falls to default and is refused by
    // ReadDecision.
    case DPlace: case DFight: case DDeployed: case DResolveBattle: return true;
    default: return false;
  }
}

TWireDecision ReadDecision(const std::string& Line) {
  const TRecord R = ReadRecord(Line);
  if (R.Type != TRecord::Decision) throw std::runtime_error("a decision is a list that starts with its kind.");
  if (!PersonsDecision(R.Decided.Kind))
    throw std::runtime_error(std::string("\"") + DecisionForms[R.Decided.Kind].Name + "\" is the computer's to take.");
  return {R.Decided, R.Word};
}

std::string SeatsDocument(const TJson& Doc) {
  // Doc is copied, so the caller's document keeps its rng and seed.
  TJson Seen = Doc;
  Seen.Remove("rng");
  Seen.Remove("seed");
  return WriteJson(Seen);
}

// The referee's campaigns: made, taken up from disk, played and kept.
#include "kv_referee.h"

#include "kv_files.h"
#include "kv_replay_file.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <ctime>
#include <deque>
#include <filesystem>

namespace {

constexpr const char* SaveName = "campaign.json";
constexpr const char* SeatsName = "referee.json";
// The chronicle's lines kept for seats that wait for news, by the version they came with.
constexpr size_t KeptSteps = 64;
constexpr size_t MostCampaigns = 10000;
// The decisions remembered with their answers, kept on disk too.
constexpr size_t KeptTaken = 16;
// The computer's turns a step may take before it stops to let others in: a
// campaign nobody waits on plays on at the next decision or stand-in.
constexpr int64_t MostComputerSteps = 200000;

std::string Hex(const unsigned char* Bytes, size_t Size) {
  static const char Digits[] = "0123456789abcdef";
  std::string Out;
  for (size_t I = 0; I < Size; ++I) {
    Out += Digits[Bytes[I] >> 4];
    Out += Digits[Bytes[I] & 15];
  }
  return Out;
}

std::string RandomHex(size_t Bytes) {
  std::vector<unsigned char> Drawn(Bytes);
  if (RAND_bytes(Drawn.data(), int(Bytes)) != 1) throw TRefusal(500, "The referee cannot draw a code.");
  return Hex(Drawn.data(), Bytes);
}

std::string UtcNow() {
  const std::time_t Now = std::time(nullptr);
  std::tm Parts{};
  gmtime_r(&Now, &Parts);
  char Text[32];
  std::strftime(Text, sizeof Text, "%Y-%m-%dT%H:%M:%SZ", &Parts);
  return Text;
}

bool SameHash(const std::string& A, const std::string& B) {
  return A.size() == B.size() && CRYPTO_memcmp(A.data(), B.data(), A.size()) == 0;
}

// Why decision D is not the one the campaign waits for from A's seat, or "".
// What the game itself checks (an order's Check, a captive's fate) it says itself.
std::string MismatchedDecision(const TGame& G, const TAwaited& A, const TDecided& D) {
  const int64_t* N = D.Numbers;
  auto Ours = [&](int64_t Unit) {
    const TUnit U = G.UnitObj(Unit);
    const TBattle Bt = G.Battle();
    return U && (U.Side() == 1 ? Bt.Attacker() : Bt.Defender()) == A.Fid;
  };
  switch (A.Kind) {
    case AwOrder:
      if (D.Kind == DOrder) return "";
      return "The campaign waits for your order.";
    case AwBeast:
      if (D.Kind == DBeastSeen) return "";
      return "The campaign waits for you to read the news of the beast.";
    case AwCaptive:
      if (D.Kind == DCaptive && N[0] == A.Id && N[1] == A.Fid) return "";
      return "The campaign waits for your decision about " + G.C(A.Id).Name() + ".";
    case AwRiot:
      if (D.Kind == DRiot && N[0] == A.Id) return "";
      return "The campaign waits for your answer to the riot in " + G.P(A.Id).Name() + ".";
    case AwBattle: {
      // Each step of a battle in its phase: the call to fight, the deployment, the days.
      const TBattle Bt = G.Battle();
      if (Bt.DefensePrompt()) {
        if (D.Kind == DFight || D.Kind == DResolveBattle || (D.Kind == DBattleAction && Ours(N[0]))) return "";
        return "The campaign waits for your answer to the call to fight.";
      }
      if (Bt.Deploy()) {
        if (D.Kind == DDeployed || D.Kind == DResolveBattle || (D.Kind == DPlace && Ours(N[0]))) return "";
        return "The campaign waits for your banners' places.";
      }
      if (D.Kind == DResolveBattle || (D.Kind == DBattleAction && Ours(N[0]))) return "";
      return "The campaign waits for your banners' actions.";
    }
    case AwComputer:
    case AwEnded: break;
  }
  return "The campaign waits for nobody's decision.";
}

}  // namespace

std::string SeatCodeHash(const std::string& Secret) {
  unsigned char Digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(Secret.data()), Secret.size(), Digest);
  return Hex(Digest, sizeof Digest);
}

struct TReferee::TCampaign {
  std::mutex Lock;
  std::condition_variable News;
  std::string Id, Folder;
  TGame Game;
  struct TSeat {
    int64_t Fid;
    std::string Hash;
  };
  std::vector<TSeat> Seats;
  std::string SpectatorHash;
  int64_t TurnLimit = 0, Version = 0;
  std::chrono::steady_clock::time_point AwaitedSince = std::chrono::steady_clock::now();
  std::string Changed = UtcNow();  // for the seats' lists of campaigns
  // The chronicle's lines each recent step brought, as each seat reads them
  // (0: a spectator), and the decisions taken, to answer a repeat.
  std::deque<std::pair<int64_t, std::map<int64_t, std::vector<std::string>>>> Steps;
  struct TTakenAt {
    int64_t Version, Fid;
    std::string Line;
    TDecisionAnswer Answer;
  };
  std::deque<TTakenAt> Taken;
};

TReferee::TReferee(std::string F, std::string W) : Folder(std::move(F)), World(std::move(W)) {
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  if (!MakeFolders(Folder)) throw std::runtime_error("The referee cannot make its folder " + Folder + ".");
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
    if (Entry.is_directory() && FileExists(Entry.path().string() + "/" + SeatsName)) try {
        TakeUp(Entry.path().filename().string());
      } catch (const std::exception& E) {
        // One damaged campaign keeps the others from nobody; its files stay as they are.
        Problems.push_back("The campaign in " + Entry.path().string() + " cannot be taken up: " + E.what());
      }
}

TReferee::~TReferee() = default;

size_t TReferee::Campaigns() const {
  const std::lock_guard<std::mutex> Hold(Lock);
  return Table.size();
}

// A campaign's folder holds its save and order log, written as the game
// writes its saves, and the seats' file, written after them with the print of
// the document it belongs to: found behind the save, it was cut off by a kill
// after the save had sealed one more step.
void TReferee::TakeUp(const std::string& Id) {
  auto C = std::make_unique<TCampaign>();
  C->Id = Id;
  C->Folder = Folder + Id + "/";
  const nlohmann::json Seats = nlohmann::json::parse(ReadTextFile(C->Folder + SeatsName));
  for (const auto& S : Seats.at("seats")) C->Seats.push_back({S.at("fellowship").get<int64_t>(), S.at("code").get<std::string>()});
  C->SpectatorHash = Seats.at("spectator").get<std::string>();
  C->TurnLimit = Seats.at("turnLimit").get<int64_t>();
  C->Changed = Seats.value("changed", C->Changed);
  C->Version = Seats.at("version").get<int64_t>();
  for (const auto& T : Seats.at("taken"))
    C->Taken.push_back({T.at("version").get<int64_t>(), T.at("fellowship").get<int64_t>(), T.at("decision").get<std::string>(),
                        {T.at("answered").get<int64_t>(), T.at("outcome").get<std::string>(), false}});
  C->Game.LoadOrRecover(C->Folder + SaveName);
  C->Game.ContinueOrders(C->Folder + SaveName);
  if (DocumentPrint(*C->Game.Data) != Seats.at("print").get<std::string>()) ++C->Version;
  PlayOn(*C);
  Table[Id] = std::move(C);
}

TCreatedCampaign TReferee::Create(const TOnlineSetup& Setup) {
  // Anyone may start a campaign: how many a referee keeps is bounded, so that nobody fills its disk.
  if (Campaigns() >= MostCampaigns) throw TRefusal(503, "This referee keeps as many campaigns as it may: ask its host.");
  if (Setup.Leaders.empty()) throw TRefusal(400, "An online campaign needs at least one person's seat.");
  if (Setup.Seed < 0 || Setup.Seed > int64_t(UINT32_MAX)) throw TRefusal(400, "The seed is a number 0 to 4294967295.");
  if (Setup.TurnLimit < 0) throw TRefusal(400, "The turn limit is a number of seconds, 0 for none.");
  auto C = std::make_unique<TCampaign>();
  try {
    C->Game.NewGame(World, Setup.Scenario, int64_t(Setup.Leaders.size()), Setup.Difficulty, Setup.Leaders,
                    uint32_t(Setup.Seed));
  } catch (const std::exception& E) {
    throw TRefusal(400, std::string("The campaign cannot begin: ") + E.what());
  }
  C->Game.Orders.Restart(OriginOf(World));
  TCreatedCampaign Made;
  C->Id = Made.Id = RandomHex(8);
  C->Folder = Folder + C->Id + "/";
  C->TurnLimit = Setup.TurnLimit;
  for (const int64_t Leader : Setup.Leaders) {
    const std::string Secret = RandomHex(16);
    const int64_t Fid = C->Game.C(Leader).Faction();
    C->Seats.push_back({Fid, SeatCodeHash(Secret)});
    Made.Seats.push_back({Fid, C->Id + "-" + Secret});
  }
  const std::string Watching = RandomHex(16);
  C->SpectatorHash = SeatCodeHash(Watching);
  Made.Spectator = C->Id + "-" + Watching;
  PlayOn(*C);
  Commit(*C);
  const std::lock_guard<std::mutex> Hold(Lock);
  Table[C->Id] = std::move(C);
  return Made;
}

TReferee::TCampaign& TReferee::Find(const std::string& Id) {
  const std::lock_guard<std::mutex> Hold(Lock);
  const auto It = Table.find(Id);
  if (It == Table.end()) throw TRefusal(404, "No campaign is kept here under that code.");
  return *It->second;
}

int64_t TReferee::Seat(const std::string& Id, const std::string& Secret) {
  const std::string Refused = "That code opens no seat of this campaign.";
  // A code for no campaign kept here is as wrong as any other: the answer tells nothing of which ids exist.
  {
    const std::lock_guard<std::mutex> Hold(Lock);
    if (!Table.count(Id)) throw TRefusal(401, Refused);
  }
  TCampaign& C = Find(Id);
  const std::string Hash = SeatCodeHash(Secret);
  // Every hash is compared, whichever matches, so that the time taken tells nothing.
  int64_t Found = -1;
  for (const TCampaign::TSeat& S : C.Seats)
    if (SameHash(S.Hash, Hash)) Found = S.Fid;
  if (SameHash(C.SpectatorHash, Hash)) Found = 0;
  if (Found < 0) throw TRefusal(401, Refused);
  return Found;
}

// The computer plays until a person must decide or the campaign ends.
void TReferee::PlayOn(TCampaign& C) {
  TGame& G = C.Game;
  for (int64_t Steps = 0; Steps < MostComputerSteps && G.Awaited().Kind == AwComputer; ++Steps)
    if (!G.ComputerStep(8)) break;
}

// The campaign as its folder holds it, played on as far as the computer may:
// the same campaign as before a step that could not be kept.
void TReferee::Reload(TCampaign& C) {
  C.Game.LoadOrRecover(C.Folder + SaveName);
  C.Game.ContinueOrders(C.Folder + SaveName);
  PlayOn(C);
}

// After a decision: the computer plays on, the step is kept on disk, and the
// seats waiting for news hear of it. A step the disk refuses is undone.
void TReferee::Settle(TCampaign& C, uint64_t Noted) {
  TGame& G = C.Game;
  PlayOn(C);
  ++C.Version;
  const std::string Before = C.Changed;
  C.Changed = UtcNow();
  try {
    Commit(C);
  } catch (const std::exception& E) {
    --C.Version;
    C.Changed = Before;
    Reload(C);
    throw TRefusal(503, std::string("The referee could not keep the decision: ") + E.what());
  }
  std::map<int64_t, std::vector<std::string>> Brought;
  const uint64_t New = std::min<uint64_t>(G.Noted - Noted, G.Log.size());
  for (size_t I = G.Log.size() - New; I < G.Log.size(); ++I) {
    Brought[0].push_back(G.AttributedFor(I, 0));
    for (const TCampaign::TSeat& S : C.Seats) Brought[S.Fid].push_back(G.AttributedFor(I, S.Fid));
  }
  C.Steps.push_back({C.Version, std::move(Brought)});
  if (C.Steps.size() > KeptSteps) C.Steps.pop_front();
  C.AwaitedSince = std::chrono::steady_clock::now();
  C.News.notify_all();
}

void TReferee::Commit(TCampaign& C) {
  C.Game.Save(C.Folder + SaveName, TGame::TLogOrder::First);
  nlohmann::ordered_json Seats = {{"campaign", C.Id}, {"seats", nlohmann::json::array()}, {"spectator", C.SpectatorHash},
                                  {"turnLimit", C.TurnLimit}, {"version", C.Version}, {"print", DocumentPrint(*C.Game.Data)},
                                  {"changed", C.Changed}};
  for (const TCampaign::TSeat& S : C.Seats) Seats["seats"].push_back({{"fellowship", S.Fid}, {"code", S.Hash}});
  // The last decisions taken, so that one sent again after a restart is answered, not refused.
  Seats["taken"] = nlohmann::json::array();
  for (const TCampaign::TTakenAt& T : C.Taken)
    Seats["taken"].push_back({{"version", T.Version}, {"fellowship", T.Fid}, {"decision", T.Line},
                              {"answered", T.Answer.Version}, {"outcome", T.Answer.Outcome}});
  CommitFile(C.Folder + SeatsName, Seats.dump(1) + "\n");
}

TOnlineStatus TReferee::StatusOf(TCampaign& C, int64_t Seat) const {
  const TGame& G = C.Game;
  const TAwaited A = G.Awaited();
  TOnlineStatus S;
  S.Campaign = C.Id;
  S.Version = C.Version;
  S.Month = G.Campaign().Month();
  S.Year = G.Campaign().Year();
  S.Seat = Seat;
  S.Awaited = AwaitedNames[A.Kind];
  S.AwaitedFid = A.Fid;
  S.AwaitedId = A.Id;
  if (A.Fid > 0) S.AwaitedLeader = G.C(A.Fid).Name();
  S.Changed = C.Changed;
  return S;
}

TOnlineStatus TReferee::Status(const std::string& Id, int64_t Seat) {
  TCampaign& C = Find(Id);
  const std::lock_guard<std::mutex> Hold(C.Lock);
  return StatusOf(C, Seat);
}

std::string TReferee::State(const std::string& Id, int64_t Seat) {
  TCampaign& C = Find(Id);
  const std::lock_guard<std::mutex> Hold(C.Lock);
  const std::string Document = SeatsDocument(*C.Game.Data);
  nlohmann::json Chronicle = nlohmann::json::array();
  for (size_t I = 0; I < C.Game.Log.size(); ++I) Chronicle.push_back(C.Game.AttributedFor(I, Seat));
  return "{\"version\":" + std::to_string(C.Version) + ",\"hash\":\"" + HashText(Document) + "\",\"chronicle\":" +
         Chronicle.dump() + ",\"document\":" + Document + "}";
}

TDecisionAnswer TReferee::Decide(const std::string& Id, int64_t Seat, int64_t Version, const TDecided& D) {
  TCampaign& C = Find(Id);
  const std::unique_lock<std::mutex> Hold(C.Lock);
  TGame& G = C.Game;
  const std::string Line = DecisionLine(D);
  if (Version != C.Version) {
    // A decision sent again after its answer was lost is answered again.
    for (const TCampaign::TTakenAt& T : C.Taken)
      if (T.Version == Version && T.Fid == Seat && T.Line == Line) {
        TDecisionAnswer Again = T.Answer;
        Again.Repeated = true;
        return Again;
      }
    throw TRefusal(409, "The campaign has moved on to version " + std::to_string(C.Version) + " since version " +
                            std::to_string(Version) + ": look again before deciding.");
  }
  const TAwaited A = G.Awaited();
  if (Seat == 0) throw TRefusal(403, "A spectator's code only watches.");
  if (A.Kind == AwEnded) throw TRefusal(409, "The campaign has ended.");
  if (A.Fid != Seat)
    throw TRefusal(403, "It is not your turn: the campaign waits for " +
                            (A.Fid > 0 ? G.C(A.Fid).Name() : std::string("the computer")) + ".");
  const std::string Wrong = MismatchedDecision(G, A, D);
  if (!Wrong.empty()) throw TRefusal(422, Wrong);
  const uint64_t Noted = G.Noted;
  TTaken Taken;
  try {
    Taken = TakeDecision(G, D);
  } catch (const std::exception& E) {
    // The game raised half-way: the campaign goes back to what the disk holds.
    Reload(C);
    throw TRefusal(500, std::string("The game could not take that decision: ") + E.what());
  }
  if (!Taken.Taken) throw TRefusal(422, Taken.Said.empty() ? "The campaign cannot take that decision now." : Taken.Said);
  C.Taken.push_back({Version, Seat, Line, {Version + 1, Taken.Said, false}});
  if (C.Taken.size() > KeptTaken) C.Taken.pop_front();
  try {
    Settle(C, Noted);
  } catch (const TRefusal&) {
    C.Taken.pop_back();
    throw;
  }
  return C.Taken.back().Answer;
}

TOnlineStatus TReferee::WaitFor(const std::string& Id, int64_t Seat, int64_t Since, std::chrono::milliseconds Wait) {
  TCampaign& C = Find(Id);
  std::unique_lock<std::mutex> Hold(C.Lock);
  C.News.wait_for(Hold, Wait, [&] { return C.Version > Since || Closing; });
  TOnlineStatus S = StatusOf(C, Seat);
  for (const auto& Step : C.Steps) {
    const auto Read = Step.second.find(Seat);
    if (Step.first > Since && Read != Step.second.end()) S.Lines.insert(S.Lines.end(), Read->second.begin(), Read->second.end());
  }
  return S;
}

void TReferee::StandInForLate(std::chrono::steady_clock::time_point Now) {
  std::vector<TCampaign*> All;
  {
    const std::lock_guard<std::mutex> Hold(Lock);
    for (auto& Entry : Table) All.push_back(Entry.second.get());
  }
  for (TCampaign* C : All) {
    const std::unique_lock<std::mutex> Hold(C->Lock);
    const TAwaited A = C->Game.Awaited();
    if (C->TurnLimit <= 0 || A.Kind == AwComputer || A.Kind == AwEnded) continue;
    if (Now - C->AwaitedSince < std::chrono::seconds(C->TurnLimit)) continue;
    const uint64_t Noted = C->Game.Noted;
    C->Game.StandIn();
    try {
      Settle(*C, Noted);
    } catch (const TRefusal&) {
      // The disk refused: the stand-in is tried again at the next tick.
    }
  }
}

void TReferee::Close() {
  std::vector<TCampaign*> All;
  {
    const std::lock_guard<std::mutex> Hold(Lock);
    Closing = true;
    for (auto& Entry : Table) All.push_back(Entry.second.get());
  }
  for (TCampaign* C : All) {
    const std::lock_guard<std::mutex> Hold(C->Lock);
    C->News.notify_all();
  }
}

// The world book and new campaigns: a scenario is copied, stamped with the
// players' choices, the difficulty and the seed, and given its first month's
// turn order.
//
// The new document is built apart from the running one and takes its place
// only once every step has succeeded, so a refused start (a broken rules
// file, a scenario that already holds a key we add, an invalid leader) leaves
// the previous campaign loaded and playable.
#include "kv_files.h"
#include "kv_model.h"
#include "kv_replay_file.h"

#include <stdexcept>

namespace {

constexpr int64_t ScenarioCount = 4, ProvinceCount = 49, CharacterCount = 255, BookFactions = 11;
constexpr int64_t FactionSlots = 255, MaxPlayers = 7, ChoosableLeaders = 10;

// Describes the first way a scenario breaks what the setup screen and a new
// campaign index blindly; empty when it has the shape they need.
class TScenarioCheck {
 public:
  explicit TScenarioCheck(int64_t Number) : Prefix("Scenario " + std::to_string(Number)) {}

  std::string Problem(const TJson* S) {
    if (!TGame::IsRecord(S)) return Prefix + " is not an object.";
    if (!Records(S, "provinces", "province", ProvinceCount) ||
        !Records(S, "characters", "character", CharacterCount) || !Records(S, "factions", "faction", BookFactions))
      return Error;
    for (const TKey& Key : {TKey("treaties"), TKey("exileParties")})
      if (!TGame::List(S, Key)) return Prefix + " has no " + std::string(Key.Name) + " list.";
    if (!Within(S, "", "month", 1, 12)) return Error;

    TJson* Provinces = TGame::List(S, "provinces");
    for (int64_t Id = 1; Id <= ProvinceCount; ++Id) {
      TProvince P = TGame::Item(Provinces, size_t(Id - 1));
      const std::string What = ", province " + std::to_string(Id);
      if (P.Id() != Id) return Prefix + What + ": its id must be " + std::to_string(Id) + ".";
      if (!Within(P, What, "owner", 0, BookFactions) || !Within(P, What, "governor", 0, CharacterCount))
        return Error;
      TJson* Near = P.Neighbors();
      if (TGame::Len(Near) == 0) return Prefix + What + ": it has no neighbors.";
      for (size_t I = 0; I < TGame::Len(Near); ++I) {
        int64_t Next = TGame::NAt(Near, I, 0);
        if (Next < 1 || Next > ProvinceCount)
          return Prefix + What + ": neighbor " + std::to_string(Next) + " is outside 1..49.";
      }
    }
    TJson* Characters = TGame::List(S, "characters");
    for (int64_t Id = 1; Id <= CharacterCount; ++Id) {
      TCharacter C = TGame::Item(Characters, size_t(Id - 1));
      const std::string What = ", character " + std::to_string(Id);
      if (!Within(C, What, "province", 1, ProvinceCount) || !Within(C, What, "faction", 0, BookFactions) ||
          !Within(C, What, "superior", 0, CharacterCount))
        return Error;
    }
    TJson* Factions = TGame::List(S, "factions");
    for (int64_t Id = 1; Id <= BookFactions; ++Id) {
      TFaction F = TGame::Item(Factions, size_t(Id - 1));
      const std::string What = ", faction " + std::to_string(Id);
      if (F.Id() != Id || F.Leader() != Id)
        return Prefix + What + ": its id and leader must be " + std::to_string(Id) + ".";
      if (!Within(F, What, "home", 0, ProvinceCount)) return Error;
    }
    TJson* Parties = TGame::List(S, "exileParties");
    for (size_t I = 0; I < TGame::Len(Parties); ++I) {
      TParty Party = TGame::Item(Parties, I);
      const std::string What = ", exile party " + std::to_string(I + 1);
      if (!TGame::IsRecord(Party)) return Prefix + What + " is not an object.";
      if (!Within(Party, What, "leader", 1, BookFactions) || !Within(Party, What, "province", 1, ProvinceCount))
        return Error;
    }
    return "";
  }

 private:
  std::string Prefix, Error;

  bool Records(const TJson* S, const TKey& Key, const char* Record, int64_t Count) {
    TJson* L = TGame::List(S, Key);
    bool Ok = int64_t(TGame::Len(L)) == Count;
    for (size_t I = 0; Ok && I < TGame::Len(L); ++I) Ok = TGame::IsRecord(TGame::Item(L, I));
    if (!Ok) Error = Prefix + " must hold " + std::to_string(Count) + " " + Record + " records.";
    return Ok;
  }

  // A missing number reads as 0, as everywhere in the model.
  bool Within(const TJson* O, const std::string& What, const TKey& Key, int64_t Lo, int64_t Hi) {
    int64_t V = TGame::N(O, Key);
    if (V >= Lo && V <= Hi) return true;
    Error = Prefix + What + ": " + std::string(Key.Name) + " " + std::to_string(V) + " is outside " +
            std::to_string(Lo) + ".." + std::to_string(Hi) + ".";
    return false;
  }
};

std::string WorldBookProblem(const TJson& Book) {
  TJson* Scenarios = TGame::List(&Book, "scenarios");
  if (!Scenarios) return "The world book has no scenarios.";
  if (TGame::Len(Scenarios) != ScenarioCount)
    return "The world book must hold 4 scenarios; it holds " + std::to_string(TGame::Len(Scenarios)) + ".";
  for (int64_t K = 1; K <= ScenarioCount; ++K) {
    std::string E = TScenarioCheck(K).Problem(TGame::Item(Scenarios, size_t(K - 1)));
    if (!E.empty()) return E;
  }
  return "";
}

std::string RulesFileBeside(const std::string& WorldFile) {
  std::string Folder = FolderOf(WorldFile);
  return Folder.empty() ? "rules.json" : Folder + "/rules.json";
}

}  // namespace

TJson ReadWorldBook(const std::string& FileName) {
  TJson Book = ParseJson(ReadTextFile(FileName));
  std::string Problem = WorldBookProblem(Book);
  if (!Problem.empty()) throw std::runtime_error(Problem);
  return Book;
}

void TGame::NewGame(const std::string& FileName, int64_t Scenario, int64_t LeaderCount, int64_t Difficulty,
                    const std::vector<int64_t>& Leaders, uint32_t Seed) {
  TGame Fresh;
  Fresh.RandTrace = RandTrace;
  {
    TJson Book = ReadWorldBook(FileName);
    TJson* Chosen = Item(List(&Book, "scenarios"), size_t(Bound(Scenario, 1, ScenarioCount) - 1));
    Fresh.Data = std::make_unique<TJson>(std::move(*Chosen));
  }
  TCampaign Doc = Fresh.Campaign();
  const std::string RulesFile = RulesFileBeside(FileName);
  if (FileExists(RulesFile)) Doc->Add("rules", ParseJson(ReadTextFile(RulesFile)));

  Doc.SetSchemaVersion(1);
  Doc.SetAppVersion(KV_VERSION);
  const int64_t State = Seed == 0 ? 1 : int64_t(Seed);
  Add(Doc, "rng", State);
  Add(Doc, "seed", State);
  Doc.SetHumanCount(LeaderCount);
  Doc.SetDifficulty(Bound(Difficulty, 1, 5));
  Doc.SetEnded(false);
  Doc.SetResult("");
  Doc.SetTown(false);
  AddList(Doc, "beastNotices");

  // Every character of the world may one day found a fellowship of its own id.
  for (int64_t K = BookFactions + 1; K <= FactionSlots; ++K) {
    const TFaction Rec = PushRecord(Doc.Factions());
    Rec.SetId(K);
    Rec.SetLeader(K);
    Rec.SetHome(0);
    Rec.SetPopularity(0);
    Rec.SetWrit(false);
    Rec.SetHuman(false);
    Rec.SetActive(false);
  }
  for (int64_t K = 1; K <= BookFactions; ++K) {
    Fresh.F(K).SetHuman(false);
    Fresh.F(K).SetActive(true);
  }

  // A count beyond the leaders given would read choices nobody made.
  if (LeaderCount < 0 || LeaderCount > MaxPlayers || LeaderCount > int64_t(Leaders.size()))
    throw std::runtime_error("Invalid human leader.");
  for (int64_t I = 0; I < LeaderCount; ++I) {
    int64_t Leader = Leaders[size_t(I)];
    if (Leader < 1 || Leader > ChoosableLeaders) throw std::runtime_error("Invalid human leader.");
    if (Fresh.F(Leader).Human()) throw std::runtime_error("Each player must choose a different leader.");
    Fresh.F(Leader).SetHuman(true);
  }
  // On the harder difficulties the rivals play the strategist; a save keeps
  // the style, so that it continues with the same computer players.
  if (Bound(Difficulty, 1, 5) >= 3)
    for (int64_t K = 1; K <= ChoosableLeaders; ++K)
      if (!Fresh.F(K).Human()) Fresh.F(K).SetStyle("strategist");

  for (int64_t K = 1; K <= CharacterCount; ++K) {
    TCharacter Ch = Fresh.C(K);
    Ch.SetAlive(true);
    Ch.SetCaptured(false);
    if (!Has(Ch, "faction")) Ch.SetFaction(0);
  }
  for (int64_t K = 1; K <= ProvinceCount; ++K) {
    TProvince Pr = Fresh.P(K);
    Pr.SetSnow(false);
    Pr.SetBeast(0);
    Pr.SetEpidemic(0);
  }
  AddList(Doc, "queue");
  Add(Doc, "queueIndex", 0);
  AddList(Doc, "ledger");
  Fresh.MakeQueue();
  const std::string Invalid = Fresh.Validate();
  if (!Invalid.empty()) throw std::runtime_error("The world book makes an invalid campaign: " + Invalid);
  const std::string Oversize = OversizeSave(MeasureJson(*Doc).Bytes, nullptr);
  if (!Oversize.empty()) throw std::runtime_error("The world book makes a campaign that cannot be saved: " + Oversize + ".");

  Data = std::move(Fresh.Data);
  Orders.Restart(OriginOf(FileName));
  ClearLog();
  const TActing Campaign(*this, 0, 0, 0);
  Note("A new fellowship rises in the Ondrel Empire.");
}

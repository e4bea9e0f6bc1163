// The invariants a campaign document must hold before it is saved or after it
// is loaded. The first broken one is reported; later rules rely on all of them.
#include "kv_model.h"
#include "kv_model_fields.h"
#include "kv_model_rules.h"

namespace {

// Yes/no members by record; any other value would silently read as no.
const TKey ProvinceFlags[] = {"snow"};
const TKey CharacterFlags[] = {"alive", "captured", "overflow"};
const TKey FactionFlags[] = {"active", "human", "writ"};
const TKey CampaignFlags[] = {"ended", "town"};

bool Within(int64_t V, int64_t Lo, int64_t Hi) { return V >= Lo && V <= Hi; }

// Member Key of R is a whole number within Lo..Hi; an absent one reads as 0,
// but one of another kind is refused rather than read as 0.
bool IntWithin(const TJson* R, const TKey& Key, int64_t Lo, int64_t Hi) {
  const TJson* V = R ? R->Find(Key) : nullptr;
  if (V && !V->IsInt()) return false;
  return Within(V ? V->Int() : 0, Lo, Hi);
}

// The first member of Bounds outside 0..Hi in record R, or "".
template <size_t Count>
std::string OutOfBounds(const TJson* R, const TBounds (&Bounds)[Count], int64_t FactionCount) {
  for (const TBounds& Bd : Bounds)
    if (!IntWithin(R, Bd.Key, 0, Bd.Hi < 0 ? FactionCount : Bd.Hi)) return std::string(Bd.Key.Name);
  return "";
}

// The first of Flags in record R that is present and neither true nor false, or "".
template <size_t Count>
std::string NotAFlag(const TJson* R, const TKey (&Flags)[Count]) {
  for (const TKey& Key : Flags) {
    const TJson* V = R ? R->Find(Key) : nullptr;
    if (V && V->Kind() != JTrue && V->Kind() != JFalse) return std::string(Key.Name);
  }
  return "";
}

// What the campaign as a whole holds beyond its records: its rules, its
// settings, its calendar and its flags.
std::string CampaignProblem(const TGame& G) {
  const TJson* Doc = G.Data.get();
  const TJson* Rules = TGame::Obj(Doc, "rules");
  if (TGame::Has(Doc, "rules") && !Rules) return "The rules are not a record.";
  // A rule left out takes its default.
  for (const TRuleRow& R : RuleRows)
    if (TGame::Has(Rules, R.Key) && !IntWithin(Rules, R.Key, R.Lo, R.Hi))
      return "Rule " + std::string(R.Key.Name) + " is not a whole number within " + std::to_string(R.Lo) + ".." +
             std::to_string(R.Hi) + ".";
  // The year never passes the invasion, which ends the campaign: so it stays
  // far from where adding to it could overflow.
  if (!IntWithin(Doc, "year", 1, Rules::InvasionYear(G))) return "Invalid year.";
  if (TGame::Has(Doc, "difficulty") && !IntWithin(Doc, "difficulty", 1, 5)) return "Invalid difficulty.";
  if (TGame::Has(Doc, "humanCount") && !IntWithin(Doc, "humanCount", 0, 7)) return "Invalid number of players.";
  const std::string Flag = NotAFlag(Doc, CampaignFlags);
  if (!Flag.empty()) return "The campaign's " + Flag + " is neither true nor false.";
  return "";
}

// The ids every record refers to, beyond those the first checks need.
std::string IdProblem(const TGame& G, int64_t FactionCount) {
  const TJson* Doc = G.Data.get();
  for (int64_t I = 1; I <= 255; ++I) {
    const std::string Bad = OutOfBounds(G.C(I), CharacterBounds, FactionCount);
    if (!Bad.empty()) return "Character " + std::to_string(I) + " has an invalid " + Bad + ".";
    const TJson* Xp = TGame::Obj(G.C(I), "xp");
    for (const TKey& Key : {TKey("strength"), TKey("dexterity"), TKey("wisdom")})
      if (!Within(TGame::N(Xp, Key), 0, 99)) return "Character " + std::to_string(I) + " has invalid experience.";
  }
  for (int64_t Fid = 1; Fid <= FactionCount; ++Fid) {
    // Faction k is led by character k, whether or not it has formed.
    const std::string Bad =
        TGame::N(G.F(Fid), "leader") != Fid ? "leader" : OutOfBounds(G.F(Fid), FactionBounds, FactionCount);
    if (!Bad.empty()) return "Faction " + std::to_string(Fid) + " has an invalid " + Bad + ".";
  }
  const TJson *Treaties = TGame::List(Doc, "treaties"), *Parties = TGame::List(Doc, "exileParties");
  for (size_t I = 0; I < TGame::Len(Treaties); ++I)
    if (!OutOfBounds(TGame::Item(Treaties, I), TreatyBounds, FactionCount).empty()) return "Invalid treaty.";
  for (size_t I = 0; I < TGame::Len(Parties); ++I)
    if (!OutOfBounds(TGame::Item(Parties, I), PartyBounds, FactionCount).empty() ||
        TGame::N(TGame::Item(Parties, I), "province") < 1)
      return "Invalid exile party.";
  const TJson* Owners = TGame::Obj(Doc, "queueOwners");
  for (size_t I = 0; Owners && I < Owners->Size(); ++I)
    if (!Owners->At(I).IsInt() || !Within(Owners->At(I).Int(), 0, FactionCount)) return "Invalid queue owners.";
  for (int64_t Pid = 1; Pid <= 49; ++Pid)
    if (!Within(TGame::N(G.P(Pid), "beast"), 0, 4) || !Within(TGame::N(G.P(Pid), "epidemic"), 0, 2))
      return "Province " + std::to_string(Pid) + " has an invalid beast or epidemic.";
  return "";
}

bool IntegersWithin(const TJson* L, int64_t Lo, int64_t Hi) {
  for (size_t I = 0; I < TGame::Len(L); ++I)
    if (!Within(TGame::NAt(L, I, Lo - 1), Lo, Hi)) return false;
  return true;
}

// A battle saved mid-fight is restored as it stood, so everything the battle
// rules index by must be in range.
std::string BattleProblem(const TJson* Doc, int64_t FactionCount) {
  const TJson* Bt = TGame::Obj(Doc, "battle");
  if (!Bt) return "Invalid battle record.";
  const TJson *Terrain = TGame::List(Bt, "terrain"), *Units = TGame::List(Bt, "units");
  const TJson *Reserve = TGame::List(Bt, "reserve"), *Fires = TGame::List(Bt, "fires");
  if (!Within(TGame::N(Bt, "origin"), 1, 49) || !Within(TGame::N(Bt, "destination"), 1, 49) ||
      !Within(TGame::N(Bt, "attacker"), 1, FactionCount) || !Within(TGame::N(Bt, "defender"), 0, FactionCount) ||
      !Within(TGame::N(Bt, "day"), 1, Rules::BattleDays) || !Within(TGame::N(Bt, "side"), 0, 1) ||
      !Within(TGame::N(Bt, "weather"), 0, 3) || !Within(TGame::N(Bt, "wind"), 0, 5) ||
      !Within(TGame::N(Bt, "commander0"), 0, 255) || !Within(TGame::N(Bt, "commander1"), 0, 255) ||
      !IntWithin(Bt, "food0", 0, MaxFood) || !IntWithin(Bt, "food1", 0, MaxFood) || !Units ||
      !Reserve || !Fires || !IntegersWithin(Reserve, 1, 255) || !IntegersWithin(Fires, 0, FieldCells - 1))
    return "Invalid battle record.";
  if (TGame::Len(Terrain) != size_t(FieldCells) || !IntegersWithin(Terrain, GPlain, GIce))
    return "Invalid battlefield terrain.";
  // Each character once; at most ten active a side (reinforcements take the
  // places of the captured) and one active unit a cell.
  int64_t PerSide[2] = {};
  bool Fighting[256] = {}, Taken[FieldCells] = {};
  for (size_t I = 0; I < TGame::Len(Units); ++I) {
    const TJson* U = TGame::Item(Units, I);
    if (!TGame::IsRecord(U) || !Within(TGame::N(U, "char"), 1, 255) || !Within(TGame::N(U, "side"), 0, 1) ||
        !Within(TGame::N(U, "q"), 0, FieldCols - 1) || !Within(TGame::N(U, "r"), 0, FieldRows - 1))
      return "Invalid battle unit.";
    const int64_t Cid = TGame::N(U, "char"), Cell = TGame::N(U, "r") * FieldCols + TGame::N(U, "q");
    if (Fighting[Cid]) return "Character " + std::to_string(Cid) + " fights twice.";
    Fighting[Cid] = true;
    if (!TGame::B(U, "active")) continue;
    if (++PerSide[TGame::N(U, "side")] > 10) return "Too many battle units.";
    if (Taken[Cell]) return "Two battle units share a cell.";
    Taken[Cell] = true;
  }
  if (TGame::Len(Units) == 0) return "The battle has no units.";
  return "";
}

// Yes/no members that hold something else.
std::string FlagProblem(const TGame& G, int64_t FactionCount) {
  for (int64_t Pid = 1; Pid <= 49; ++Pid)
    if (!NotAFlag(G.P(Pid), ProvinceFlags).empty()) return "Province " + std::to_string(Pid) + " has an invalid flag.";
  for (int64_t Cid = 1; Cid <= 255; ++Cid)
    if (!NotAFlag(G.C(Cid), CharacterFlags).empty()) return "Character " + std::to_string(Cid) + " has an invalid flag.";
  for (int64_t Fid = 1; Fid <= FactionCount; ++Fid)
    if (!NotAFlag(G.F(Fid), FactionFlags).empty()) return "Faction " + std::to_string(Fid) + " has an invalid flag.";
  return "";
}

// A governor who marched and was captured stays governor until the battle
// ends, when his province is re-appointed: the running battle vouches for him.
bool CapturedInBattle(const TGame& G, int64_t CID, int64_t PID, int64_t FID) {
  const TJson* Ch = G.C(CID);
  if (!G.InBattle() || !Ch || !TGame::B(Ch, "captured") || !TGame::B(Ch, "alive") ||
      TGame::N(Ch, "province") != PID || TGame::N(Ch, "faction") != FID)
    return false;
  const TJson* Units = TGame::List(G.Battle(), "units");
  for (size_t I = 0; I < TGame::Len(Units); ++I)
    if (TGame::N(TGame::Item(Units, I), "char") == CID) return true;
  return false;
}

}  // namespace

std::string TGame::Validate() const {
  if (!Data) return "No campaign.";
  const TJson* Doc = Data.get();
  if (Len(List(Doc, "provinces")) != 49 || Len(List(Doc, "characters")) != 255)
    return "Incorrect world dimensions.";

  int64_t Occupants[50] = {};
  for (int64_t I = 1; I <= 255; ++I) {
    TJson* Ch = C(I);
    int64_t Pid = N(Ch, "province");
    if (!Within(Pid, 1, 49)) return "Invalid character location.";
    int64_t Fid = N(Ch, "faction");
    if (B(Ch, "alive") && Fid > 0 && S(Ch, "role") != "exile" && !B(Ch, "overflow") &&
        (Fid == N(P(Pid), "owner") || B(Ch, "captured")))
      ++Occupants[Pid];
  }

  const int64_t FactionCount = int64_t(Len(List(Doc, "factions")));
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TJson* Pr = P(Pid);
    const std::string Id = std::to_string(Pid);
    if (N(Pr, "id") != Pid) return "Province IDs are inconsistent.";
    for (const TBounds& Bd : ProvinceBounds)
      if (!IntWithin(Pr, Bd.Key, 0, Bd.Hi)) return std::string(Bd.Key.Name) + " outside bounds.";
    if (!IntWithin(Pr, "owner", 0, FactionCount)) return "Invalid owner.";
    const int64_t Owner = N(Pr, "owner");
    // Five a castle; the castles are not in bounds yet, so they are compared
    // with the occupants' fifth, rounded up, rather than multiplied.
    if (N(Pr, "castles") < (Occupants[Pid] + 4) / 5) return "Province " + Id + " exceeds character capacity.";
    const int64_t Governor = N(Pr, "governor");
    if (Owner > 0 && !Local(Governor, Pid, Owner) && !CapturedInBattle(*this, Governor, Pid, Owner))
      return "Province " + Id + " has no valid local governor.";
  }

  for (int64_t I = 1; I <= 255; ++I) {
    TJson* Ch = C(I);
    if (!IntWithin(Ch, "soldiers", 0, 100)) return "Invalid soldiers.";
    if (!IntWithin(Ch, "body", 0, N(Ch, "bodyMax"))) return "Invalid Body.";
    if (!Within(N(Ch, "province"), 1, 49)) return "Invalid character location.";
  }

  if (Has(Doc, "beastNotices")) {
    TJson* Notices = List(Doc, "beastNotices");
    if (!Notices) return "Invalid beast notifications.";
    for (size_t I = 0; I < Len(Notices); ++I) {
      TJson* Nt = Item(Notices, I);
      if (!IsRecord(Nt)) return "Invalid beast notification.";
      if (!Within(N(Nt, "province"), 1, 49) || !Within(N(Nt, "beast"), 1, 4))
        return "Invalid beast notification location/species.";
      int64_t Before = N(Nt, "foodBefore"), Loss = N(Nt, "foodLoss"), After = N(Nt, "foodAfter");
      if (!Within(Before, 0, ProvinceCap("food")) || Loss < 0 || After < 0 || Before - After != Loss)
        return "Invalid beast notification food loss.";
    }
  }

  if (!IntWithin(Doc, "month", 1, 12)) return "Invalid date.";

  // Beyond the checks above: shapes that would crash or corrupt a rule later.
  for (const TKey& Key : {TKey("factions"), TKey("treaties"), TKey("exileParties"), TKey("queue")})
    if (!List(Doc, Key)) return "The campaign has no " + std::string(Key.Name) + " list.";
  for (const TKey& Key : {TKey("treaties"), TKey("exileParties")}) {
    TJson* L = List(Doc, Key);
    for (size_t I = 0; I < Len(L); ++I)
      if (!IsRecord(Item(L, I))) return "Invalid record in " + std::string(Key.Name) + ".";
  }
  if (FactionCount < 255) return "Faction records are incomplete.";
  for (int64_t Fid = 1; Fid <= FactionCount; ++Fid) {
    if (N(F(Fid), "id") != Fid) return "Faction IDs are inconsistent.";
    // No style is the standard one: saves from before the strategist carry none.
    const std::string Style = Has(F(Fid), "style") ? S(F(Fid), "style", "?") : "standard";
    if (Style != "standard" && Style != "strategist")
      return "Fellowship " + std::to_string(Fid) + " has an unknown computer style.";
  }

  TJson* Queue = List(Doc, "queue");
  if (!IntWithin(Doc, "queueIndex", 0, int64_t(Len(Queue)))) return "Invalid queue position.";
  const size_t Index = size_t(N(Doc, "queueIndex"));
  // A month gives each province and each exile party one turn.
  std::vector<bool> Queued(size_t(50 + FactionCount), false);
  for (size_t I = 0; I < Len(Queue); ++I) {
    int64_t Entry = NAt(Queue, I);
    if (!Within(Entry, 1, 49) && !Within(Entry, -FactionCount, -1)) return "Invalid queue entry.";
    const size_t Slot = size_t(Entry > 0 ? Entry : 49 - Entry);
    if (Queued[Slot]) return "Queue entry " + std::to_string(I) + " is a second turn in the month.";
    Queued[Slot] = true;
    // Only its own turn settles a fellowship on the road, so an exile turn
    // still to come belongs to one that is on the road yet.
    if (I >= Index && Entry < 0 && B(F(-Entry), "active") && N(F(-Entry), "home") != 0)
      return "Queue entry " + std::to_string(I) + " is the exile turn of a settled fellowship.";
  }
  if (Has(Doc, "queueOwners") && !Obj(Doc, "queueOwners")) return "Invalid queue owners.";

  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TJson* Pr = P(Pid);
    const std::string Id = std::to_string(Pid);
    TJson* Near = List(Pr, "neighbors");
    if (Len(Near) == 0) return "Province " + Id + " has no neighbors.";
    for (size_t I = 0; I < Len(Near); ++I)
      if (!Within(NAt(Near, I), 1, 49) || NAt(Near, I) == Pid) return "Province " + Id + " has an invalid neighbor.";
    if (!IntWithin(Pr, "castles", 0, MostCastles)) return "castles outside bounds.";
  }
  for (int64_t I = 1; I <= 255; ++I) {
    if (!Obj(C(I), "xp")) return "Character " + std::to_string(I) + " has no experience record.";
  }
  if (B(Doc, "town") && !List(Doc, "townAttempts")) return "Invalid town visit.";
  // Every draw writes the generator back in place: it must be there to be written.
  // A state of 0 would draw 0 for ever.
  if (!IntWithin(Doc, "rng", 1, INT64_MAX)) return "The campaign has no random state.";
  const std::string Whole = CampaignProblem(*this);
  if (!Whole.empty()) return Whole;
  const std::string Flags = FlagProblem(*this, FactionCount);
  if (!Flags.empty()) return Flags;
  const std::string Ids = IdProblem(*this, FactionCount);
  if (!Ids.empty()) return Ids;
  if (Has(Doc, "battle")) return BattleProblem(Doc, FactionCount);
  return "";
}

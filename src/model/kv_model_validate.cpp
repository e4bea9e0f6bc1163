// The invariants a campaign document must hold before it is saved or after it
// is loaded. The first broken one is reported; later rules rely on all of them.
#include "kv_model.h"
#include "kv_model_fields.h"
#include "kv_model_rules.h"

namespace {

bool Within(int64_t V, int64_t Lo, int64_t Hi) { return V >= Lo && V <= Hi; }

// Member Key of R is a whole number within Lo..Hi; an absent one reads as 0,
// but one of another kind is refused rather than read as 0.
bool IntWithin(const TJson* R, const TKey& Key, int64_t Lo, int64_t Hi) {
  const TJson* V = R ? R->Find(Key) : nullptr;
  if (V && !V->IsInt()) return false;
  return Within(V ? V->Int() : 0, Lo, Hi);
}

// The first field of record R that its row of Fields refuses, or nullptr: a
// number of another kind or outside the row's range, a flag neither true nor
// false, text that is not text, a list or record that is not one. An absent
// field reads as its default; the checks before this one say which must be there.
template <size_t Count>
const TFieldRow* FieldProblem(const TJson* R, const TFieldRow (&Fields)[Count], int64_t FactionCount) {
  for (const TFieldRow& F : Fields) {
    const TJson* V = R ? R->Find(F.Key) : nullptr;
    if (!V) continue;
    bool Fits = false;
    switch (F.Kind) {
      case TFieldKind::Int: Fits = V->IsInt() && Within(V->Int(), F.Lo, F.Hi == UpToFellowships ? FactionCount : F.Hi); break;
      case TFieldKind::Flag: Fits = V->Kind() == JTrue || V->Kind() == JFalse; break;
      case TFieldKind::Text:
      case TFieldKind::Role: Fits = V->IsString(); break;
      case TFieldKind::List: Fits = V->IsArray(); break;
      case TFieldKind::Record: Fits = V->IsObject(); break;
    }
    if (!Fits) return &F;
  }
  return nullptr;
}

std::string Named(const char* Record, int64_t Id, const TFieldRow& F) {
  return std::string(Record) + " " + std::to_string(Id) + " has an invalid " +
         (F.Kind == TFieldKind::Flag ? std::string("flag") : std::string(F.Key.Name)) + ".";
}

// Every field of every record within its row of the field table.
std::string RangeProblem(const TGame& G, int64_t FactionCount) {
  TCampaign Doc = G.Campaign();
  if (const TFieldRow* F = FieldProblem(Doc, CampaignFields, FactionCount))
    return "The campaign's " + std::string(F->Key.Name) +
           (F->Kind == TFieldKind::Flag ? " is neither true nor false." : " is invalid.");
  for (int64_t Pid = 1; Pid <= 49; ++Pid)
    if (const TFieldRow* F = FieldProblem(G.P(Pid), ProvinceFields, FactionCount))
      return F->Kind == TFieldKind::Int ? std::string(F->Key.Name) + " outside bounds." : Named("Province", Pid, *F);
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    if (const TFieldRow* F = FieldProblem(G.C(Cid), CharacterFields, FactionCount)) return Named("Character", Cid, *F);
    if (FieldProblem(G.C(Cid).Xp(), ExperienceFields, FactionCount))
      return "Character " + std::to_string(Cid) + " has invalid experience.";
  }
  for (int64_t Fid = 1; Fid <= FactionCount; ++Fid)
    if (const TFieldRow* F = FieldProblem(G.F(Fid), FactionFields, FactionCount)) return Named("Faction", Fid, *F);
  const TJson *Treaties = Doc.Treaties(), *Parties = Doc.ExileParties(),
              *Notices = Doc.BeastNotices();
  for (size_t I = 0; I < TGame::Len(Treaties); ++I)
    if (FieldProblem(TGame::Item(Treaties, I), TreatyFields, FactionCount)) return "Invalid treaty.";
  for (size_t I = 0; I < TGame::Len(Parties); ++I)
    if (FieldProblem(TGame::Item(Parties, I), PartyFields, FactionCount)) return "Invalid exile party.";
  for (size_t I = 0; I < TGame::Len(Notices); ++I)
    if (FieldProblem(TGame::Item(Notices, I), NoticeFields, FactionCount)) return "Invalid beast notification.";
  TBattle Bt = Doc.Battle();
  if (FieldProblem(Bt, BattleFields, FactionCount)) return "Invalid battle record.";
  const TJson* Units = Bt.Units();
  for (size_t I = 0; I < TGame::Len(Units); ++I)
    if (FieldProblem(TGame::Item(Units, I), UnitFields, FactionCount)) return "Invalid battle unit.";
  return "";
}

// What the campaign as a whole holds beyond its records: its rules, its
// settings, its calendar and its flags.
std::string CampaignProblem(const TGame& G) {
  TCampaign Doc = G.Campaign();
  const TJson* Rules = Doc.Rules();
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
  return "";
}

// The ids every record refers to, beyond those the first checks need.
std::string IdProblem(const TGame& G, int64_t FactionCount) {
  TCampaign Doc = G.Campaign();
  // Faction k is led by character k, whether or not it has formed.
  for (int64_t Fid = 1; Fid <= FactionCount; ++Fid)
    if (G.F(Fid).Leader() != Fid) return "Faction " + std::to_string(Fid) + " has an invalid leader.";
  // A party must stand somewhere.
  const TJson* Parties = Doc.ExileParties();
  for (size_t I = 0; I < TGame::Len(Parties); ++I)
    if (TParty(TGame::Item(Parties, I)).Province() < 1) return "Invalid exile party.";
  const TJson* Owners = Doc.QueueOwners();
  for (size_t I = 0; Owners && I < Owners->Size(); ++I)
    if (!Owners->At(I).IsInt() || !Within(Owners->At(I).Int(), 0, FactionCount)) return "Invalid queue owners.";
  for (int64_t Pid = 1; Pid <= 49; ++Pid)
    if (!Within(G.P(Pid).Beast(), 0, 4) || !Within(G.P(Pid).Epidemic(), 0, 2))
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
std::string BattleProblem(TCampaign Doc, int64_t FactionCount) {
  TBattle Bt = Doc.Battle();
  if (!Bt) return "Invalid battle record.";
  const TJson* Terrain = Bt.Terrain();
  const TJson* Units = Bt.Units();
  const TJson* Reserve = Bt.Reserve();
  const TJson* Fires = Bt.Fires();
  if (!Within(Bt.Origin(), 1, 49) || !Within(Bt.Destination(), 1, 49) ||
      !Within(Bt.Attacker(), 1, FactionCount) || !Within(Bt.Defender(), 0, FactionCount) ||
      !Within(Bt.Day(), 1, Rules::BattleDays) || !Within(Bt.Side(), 0, 1) ||
      !Within(Bt.Weather(), 0, 3) || !Within(Bt.Wind(), 0, 5) ||
      !Within(Bt.Commander0(), 0, 255) || !Within(Bt.Commander1(), 0, 255) ||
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
    TUnit U = TGame::Item(Units, I);
    if (!TGame::IsRecord(U) || !Within(U.Char(), 1, 255) || !Within(U.Side(), 0, 1) ||
        !Within(U.Q(), 0, FieldCols - 1) || !Within(U.R(), 0, FieldRows - 1))
      return "Invalid battle unit.";
    const int64_t Cid = U.Char(), Cell = U.R() * FieldCols + U.Q();
    if (Fighting[Cid]) return "Character " + std::to_string(Cid) + " fights twice.";
    Fighting[Cid] = true;
    if (!U.Active()) continue;
    if (++PerSide[U.Side()] > 10) return "Too many battle units.";
    if (Taken[Cell]) return "Two battle units share a cell.";
    Taken[Cell] = true;
  }
  if (TGame::Len(Units) == 0) return "The battle has no units.";
  return "";
}

// A governor who marched and was captured stays governor until the battle
// ends, when his province is re-appointed: the running battle vouches for him.
bool CapturedInBattle(const TGame& G, int64_t CID, int64_t PID, int64_t FID) {
  TCharacter Ch = G.C(CID);
  if (!G.InBattle() || !Ch || !Ch.Captured() || !Ch.Alive() ||
      Ch.Province() != PID || Ch.Faction() != FID)
    return false;
  const TJson* Units = G.Battle().Units();
  for (size_t I = 0; I < TGame::Len(Units); ++I)
    if (TUnit(TGame::Item(Units, I)).Char() == CID) return true;
  return false;
}

}  // namespace

std::string TGame::Validate() const {
  if (!Data) return "No campaign.";
  TCampaign Doc = Campaign();
  if (Len(Doc.Provinces()) != 49 || Len(Doc.Characters()) != 255)
    return "Incorrect world dimensions.";

  int64_t Occupants[50] = {};
  for (int64_t I = 1; I <= 255; ++I) {
    TCharacter Ch = C(I);
    int64_t Pid = Ch.Province();
    if (!Within(Pid, 1, 49)) return "Invalid character location.";
    int64_t Fid = Ch.Faction();
    if (Ch.Alive() && Fid > 0 && Ch.Role() != RExile && !Ch.Overflow() &&
        (Fid == P(Pid).Owner() || Ch.Captured()))
      ++Occupants[Pid];
  }

  const int64_t FactionCount = int64_t(Len(Doc.Factions()));
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TProvince Pr = P(Pid);
    const std::string Id = std::to_string(Pid);
    if (Pr.Id() != Pid) return "Province IDs are inconsistent.";
    if (!IntWithin(Pr, "owner", 0, FactionCount)) return "Invalid owner.";
    const int64_t Owner = Pr.Owner();
    // Five a castle; the castles are not in bounds yet, so they are compared
    // with the occupants' fifth, rounded up, rather than multiplied.
    if (Pr.Castles() < (Occupants[Pid] + 4) / 5) return "Province " + Id + " exceeds character capacity.";
    const int64_t Governor = Pr.Governor();
    if (Owner > 0 && !Local(Governor, Pid, Owner) && !CapturedInBattle(*this, Governor, Pid, Owner))
      return "Province " + Id + " has no valid local governor.";
  }

  for (int64_t I = 1; I <= 255; ++I) {
    TCharacter Ch = C(I);
    if (!IntWithin(Ch, "soldiers", 0, 100)) return "Invalid soldiers.";
    if (!IntWithin(Ch, "body", 0, Ch.BodyMax())) return "Invalid Body.";
    if (!Within(Ch.Province(), 1, 49)) return "Invalid character location.";
  }

  if (Has(Doc, "beastNotices")) {
    TJson* Notices = Doc.BeastNotices();
    if (!Notices) return "Invalid beast notifications.";
    for (size_t I = 0; I < Len(Notices); ++I) {
      TNotice Nt = Item(Notices, I);
      if (!IsRecord(Nt)) return "Invalid beast notification.";
      if (!Within(Nt.Province(), 1, 49) || !Within(Nt.Beast(), 1, 4))
        return "Invalid beast notification location/species.";
      int64_t Before = Nt.FoodBefore(), Loss = Nt.FoodLoss(), After = Nt.FoodAfter();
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
    if (F(Fid).Id() != Fid) return "Faction IDs are inconsistent.";
    // No style is the standard one: saves from before the strategist carry none.
    const std::string Style = Has(F(Fid), "style") ? S(F(Fid), "style", "?") : "standard";
    if (Style != "standard" && Style != "strategist")
      return "Fellowship " + std::to_string(Fid) + " has an unknown computer style.";
  }

  TJson* Queue = Doc.Queue();
  if (!IntWithin(Doc, "queueIndex", 0, int64_t(Len(Queue)))) return "Invalid queue position.";
  const size_t Index = size_t(Doc.QueueIndex());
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
    if (I >= Index && Entry < 0 && F(-Entry).Active() && F(-Entry).Home() != 0)
      return "Queue entry " + std::to_string(I) + " is the exile turn of a settled fellowship.";
  }
  if (Has(Doc, "queueOwners") && !Doc.QueueOwners()) return "Invalid queue owners.";

  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TProvince Pr = P(Pid);
    const std::string Id = std::to_string(Pid);
    TJson* Near = Pr.Neighbors();
    if (Len(Near) == 0) return "Province " + Id + " has no neighbors.";
    for (size_t I = 0; I < Len(Near); ++I)
      if (!Within(NAt(Near, I), 1, 49) || NAt(Near, I) == Pid) return "Province " + Id + " has an invalid neighbor.";
    if (!IntWithin(Pr, "castles", 0, MostCastles)) return "castles outside bounds.";
  }
  for (int64_t I = 1; I <= 255; ++I) {
    if (!C(I).Xp()) return "Character " + std::to_string(I) + " has no experience record.";
  }
  if (Doc.Town() && !Doc.TownAttempts()) return "Invalid town visit.";
  // Every draw writes the generator back in place: it must be there to be written.
  // A state of 0 would draw 0 for ever.
  if (!IntWithin(Doc, "rng", 1, INT64_MAX)) return "The campaign has no random state.";
  const std::string Whole = CampaignProblem(*this);
  if (!Whole.empty()) return Whole;
  const std::string Ids = IdProblem(*this, FactionCount);
  if (!Ids.empty()) return Ids;
  if (Has(Doc, "battle")) {
    const std::string Battle = BattleProblem(Doc, FactionCount);
    if (!Battle.empty()) return Battle;
  }
  return RangeProblem(*this, FactionCount);
}

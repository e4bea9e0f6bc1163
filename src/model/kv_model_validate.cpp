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
      case TFieldKind::Int:
        Fits = V->IsInt() && Within(V->Int(), F.Lo, F.Hi == UpToFellowships ? FactionCount : F.Hi);
        break;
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

// The campaign as a whole beyond its records: its rules, its settings, its
// calendar, its generator and its flags.
std::string CampaignProblem(const TGame& G) {
  const TCampaign Doc = G.Campaign();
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
  if (!IntWithin(Doc, "month", 1, 12)) return "Invalid date.";
  // Every draw writes the generator back in place: it must be there to be written.
  // A state of 0 would draw 0 for ever.
  if (!IntWithin(Doc, "rng", 1, INT64_MAX)) return "The campaign has no random state.";
  if (Doc.Town() && !Doc.TownAttempts()) return "Invalid town visit.";
  return "";
}

// The campaign's own members within their rows, once the lists and records
// they hold have been found sound by their own checks.
std::string CampaignRowsProblem(const TGame& G, int64_t FactionCount) {
  const TFieldRow* F = FieldProblem(G.Campaign(), CampaignFields, FactionCount);
  if (!F) return "";
  return "The campaign's " + std::string(F->Key.Name) +
         (F->Kind == TFieldKind::Flag ? " is neither true nor false." : " is invalid.");
}

// Every character, in one walk; counts on the way the people who occupy
// each province's room (alive, of a fellowship, not on the road, not kept
// beyond the room, and either the owner's or held captive there).
std::string CharacterProblem(const TGame& G, int64_t FactionCount, int64_t (&Occupants)[50]) {
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    const TCharacter Ch = G.C(Cid);
    const int64_t Pid = Ch.Province(), Fid = Ch.Faction();
    if (!Within(Pid, 1, 49)) return "Invalid character location.";
    if (Ch.Alive() && Fid > 0 && Ch.Role() != RExile && !Ch.Overflow() && (Fid == G.P(Pid).Owner() || Ch.Captured()))
      ++Occupants[Pid];
    if (!IntWithin(Ch, "soldiers", 0, 100)) return "Invalid soldiers.";
    if (!IntWithin(Ch, "body", 0, Ch.BodyMax())) return "Invalid Body.";
    if (!Ch.Xp()) return "Character " + std::to_string(Cid) + " has no experience record.";
    if (const TFieldRow* F = FieldProblem(Ch, CharacterFields, FactionCount)) return Named("Character", Cid, *F);
    if (FieldProblem(Ch.Xp(), ExperienceFields, FactionCount))
      return "Character " + std::to_string(Cid) + " has invalid experience.";
  }
  return "";
}

// A governor who marched and was captured stays governor until the battle
// ends, when his province is re-appointed: the running battle vouches for him.
bool CapturedInBattle(const TGame& G, int64_t Cid, int64_t Pid, int64_t Fid) {
  const TCharacter Ch = G.C(Cid);
  if (!G.InBattle() || !Ch || !Ch.Captured() || !Ch.Alive() || Ch.Province() != Pid || Ch.Faction() != Fid)
    return false;
  const TJson* Units = G.Battle().Units();
  for (size_t I = 0; I < TGame::Len(Units); ++I)
    if (TUnit(TGame::Item(Units, I)).Char() == Cid) return true;
  return false;
}

// Every province, in one walk, against the people CharacterProblem counted in it.
std::string ProvinceProblem(const TGame& G, int64_t FactionCount, const int64_t (&Occupants)[50]) {
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    const TProvince Pr = G.P(Pid);
    const std::string Id = std::to_string(Pid);
    if (Pr.Id() != Pid) return "Province IDs are inconsistent.";
    if (!IntWithin(Pr, "owner", 0, FactionCount)) return "Invalid owner.";
    const int64_t Owner = Pr.Owner();
    // Five a castle; the castles are not in bounds yet, so they are compared
    // with the occupants' fifth, rounded up, rather than multiplied.
    if (Pr.Castles() < (Occupants[Pid] + 4) / 5) return "Province " + Id + " exceeds character capacity.";
    const int64_t Governor = Pr.Governor();
    if (Owner > 0 && !G.Local(Governor, Pid, Owner) && !CapturedInBattle(G, Governor, Pid, Owner))
      return "Province " + Id + " has no valid local governor.";
    const TJson* Near = Pr.Neighbors();
    if (TGame::Len(Near) == 0) return "Province " + Id + " has no neighbors.";
    for (size_t I = 0; I < TGame::Len(Near); ++I)
      if (!Within(TGame::NAt(Near, I), 1, 49) || TGame::NAt(Near, I) == Pid)
        return "Province " + Id + " has an invalid neighbor.";
    if (!IntWithin(Pr, "castles", 0, MostCastles)) return "castles outside bounds.";
    if (!Within(Pr.Beast(), 0, 4) || !Within(Pr.Epidemic(), 0, 2))
      return "Province " + Id + " has an invalid beast or epidemic.";
    if (const TFieldRow* F = FieldProblem(Pr, ProvinceFields, FactionCount))
      return F->Kind == TFieldKind::Int ? std::string(F->Key.Name) + " outside bounds." : Named("Province", Pid, *F);
  }
  return "";
}

std::string FactionProblem(const TGame& G, int64_t FactionCount) {
  for (int64_t Fid = 1; Fid <= FactionCount; ++Fid) {
    const TFaction Fr = G.F(Fid);
    if (Fr.Id() != Fid) return "Faction IDs are inconsistent.";
    // Faction k is led by character k, whether or not it has formed.
    if (Fr.Leader() != Fid) return "Faction " + std::to_string(Fid) + " has an invalid leader.";
    // No style is the standard one: saves from before the strategist carry none.
    const std::string Style = TGame::Has(Fr, "style") ? TGame::S(Fr, "style", "?") : "standard";
    if (Style != "standard" && Style != "strategist")
      return "Fellowship " + std::to_string(Fid) + " has an unknown computer style.";
    if (const TFieldRow* F = FieldProblem(Fr, FactionFields, FactionCount)) return Named("Faction", Fid, *F);
  }
  return "";
}

// The month's turns: each province and each exile party at most once.
std::string QueueProblem(const TGame& G, int64_t FactionCount) {
  const TCampaign Doc = G.Campaign();
  const TJson* Queue = Doc.Queue();
  if (!IntWithin(Doc, "queueIndex", 0, int64_t(TGame::Len(Queue)))) return "Invalid queue position.";
  const size_t Index = size_t(Doc.QueueIndex());
  std::vector<bool> Queued(size_t(50 + FactionCount), false);
  for (size_t I = 0; I < TGame::Len(Queue); ++I) {
    const int64_t Entry = TGame::NAt(Queue, I);
    if (!Within(Entry, 1, 49) && !Within(Entry, -FactionCount, -1)) return "Invalid queue entry.";
    const size_t Slot = size_t(Entry > 0 ? Entry : 49 - Entry);
    if (Queued[Slot]) return "Queue entry " + std::to_string(I) + " is a second turn in the month.";
    Queued[Slot] = true;
    // Only its own turn settles a fellowship on the road, so an exile turn
    // still to come belongs to one that is on the road yet.
    if (I >= Index && Entry < 0 && G.F(-Entry).Active() && G.F(-Entry).Home() != 0)
      return "Queue entry " + std::to_string(I) + " is the exile turn of a settled fellowship.";
  }
  if (TGame::Has(Doc, "queueOwners") && !Doc.QueueOwners()) return "Invalid queue owners.";
  const TJson* Owners = Doc.QueueOwners();
  for (size_t I = 0; Owners && I < Owners->Size(); ++I)
    if (!Owners->At(I).IsInt() || !Within(Owners->At(I).Int(), 0, FactionCount)) return "Invalid queue owners.";
  return "";
}

// The treaties, the exile parties and the beasts' notices.
std::string ListsProblem(const TGame& G, int64_t FactionCount) {
  const TCampaign Doc = G.Campaign();
  const TJson* Treaties = Doc.Treaties();
  for (size_t I = 0; I < TGame::Len(Treaties); ++I) {
    if (!TGame::IsRecord(TGame::Item(Treaties, I))) return "Invalid record in treaties.";
    if (FieldProblem(TGame::Item(Treaties, I), TreatyFields, FactionCount)) return "Invalid treaty.";
  }
  const TJson* Parties = Doc.ExileParties();
  for (size_t I = 0; I < TGame::Len(Parties); ++I) {
    const TParty Party = TGame::Item(Parties, I);
    if (!TGame::IsRecord(Party)) return "Invalid record in exileParties.";
    // A party must stand somewhere.
    if (Party.Province() < 1 || FieldProblem(Party, PartyFields, FactionCount)) return "Invalid exile party.";
  }
  if (!TGame::Has(Doc, "beastNotices")) return "";
  const TJson* Notices = Doc.BeastNotices();
  if (!Notices) return "Invalid beast notifications.";
  for (size_t I = 0; I < TGame::Len(Notices); ++I) {
    const TNotice Nt = TGame::Item(Notices, I);
    if (!TGame::IsRecord(Nt)) return "Invalid beast notification.";
    if (!Within(Nt.Province(), 1, 49) || !Within(Nt.Beast(), 1, 4))
      return "Invalid beast notification location/species.";
    const int64_t Before = Nt.FoodBefore(), Loss = Nt.FoodLoss(), After = Nt.FoodAfter();
    if (!Within(Before, 0, ProvinceCap("food")) || Loss < 0 || After < 0 || Before - After != Loss)
      return "Invalid beast notification food loss.";
    if (FieldProblem(Nt, NoticeFields, FactionCount)) return "Invalid beast notification.";
  }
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
  if (FieldProblem(Bt, BattleFields, FactionCount)) return "Invalid battle record.";
  for (size_t I = 0; I < TGame::Len(Units); ++I)
    if (FieldProblem(TGame::Item(Units, I), UnitFields, FactionCount)) return "Invalid battle unit.";
  return "";
}

}  // namespace

// Each list is walked once; the first broken invariant is reported. The
// characters come before the provinces, whose room they fill and whose
// governors they are.
std::string TGame::Validate() const {
  if (!Data) return "No campaign.";
  const TCampaign Doc = Campaign();
  if (Len(Doc.Provinces()) != 49 || Len(Doc.Characters()) != 255) return "Incorrect world dimensions.";
  // Shapes that would crash or corrupt a rule later.
  for (const TKey& Key : {TKey("factions"), TKey("treaties"), TKey("exileParties"), TKey("queue")})
    if (!List(Doc, Key)) return "The campaign has no " + std::string(Key.Name) + " list.";
  const int64_t FactionCount = int64_t(Len(Doc.Factions()));
  if (FactionCount < 255) return "Faction records are incomplete.";

  int64_t Occupants[50] = {};
  std::string Problem = CampaignProblem(*this);
  if (Problem.empty()) Problem = CharacterProblem(*this, FactionCount, Occupants);
  if (Problem.empty()) Problem = ProvinceProblem(*this, FactionCount, Occupants);
  if (Problem.empty()) Problem = FactionProblem(*this, FactionCount);
  if (Problem.empty()) Problem = QueueProblem(*this, FactionCount);
  if (Problem.empty()) Problem = ListsProblem(*this, FactionCount);
  if (Problem.empty() && Has(Doc, "battle")) Problem = BattleProblem(Doc, FactionCount);
  if (Problem.empty()) Problem = CampaignRowsProblem(*this, FactionCount);
  return Problem;
}

// The campaign document's accessors, its random generator and the derived
// queries every rule uses (who is local, how many people a province holds).
#include "kv_model.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

// Clamps V into Lo..Hi by taking the min first and the max last, so Bound(7, 0, 5) gives 5,
// Bound(-2, 0, 5) gives 0, and Lo wins if Lo exceeds Hi.
int64_t Bound(int64_t V, int64_t Lo, int64_t Hi) { return std::max(Lo, std::min(V, Hi)); }

// Negating INT64_MIN would overflow, so that one value maps to INT64_MAX; Province and Faction use
// this to turn a negative queue entry into an id.
int64_t Negate(int64_t V) { return V == INT64_MIN ? INT64_MAX : -V; }

// The key order fixes each list's index: provinces 0, characters 1, factions 2, which is why F
// asks for RecordList(2).
void TGame::FindRecordLists() const {
  RecordLists = {Data.get(), Data->Serial(), Data->Layout(), {}};
  const TKey Keys[] = {"provinces", "characters", "factions"};
  // The members themselves, whatever they hold now: a value put later goes where they stand.
  for (size_t I = 0; I < RecordLists.Lists.size(); ++I) RecordLists.Lists[I] = std::as_const(*Data).Find(Keys[I]);
}

// Never returns; the exception names both the list and the id that was looked up.
void TGame::MissingRecord(const TKey& ListKey, int64_t Id) {
  throw std::out_of_range("Record " + std::to_string(Id) + " of " + std::string(ListKey.Name) +
                          " is missing from the campaign.");
}

// Ids outside 1 up to the factions list's length, including 0 for nobody, give an empty handle
// instead of throwing; with eight factions, F(9) is empty.
TFaction TGame::F(int64_t Id) const {
  if (!Data || Id < 1 || size_t(Id) > Len(RecordList(2))) return TFaction();
  return TFaction(Record(2, "factions", Id, Id));
}

// A linear scan where the first party whose leader is Id wins; no document or no match gives an
// empty TParty.
TParty TGame::Party(int64_t Id) const {
  TJson* L = Data ? Campaign().ExileParties() : nullptr;
  for (size_t I = 0; I < Len(L); ++I)
    if (TParty(Item(L, I)).Leader() == Id) return TParty(Item(L, I));
  return TParty();
}

// Falls back to Default when O is null or not an object, the key is absent, or the value is not a
// string.
std::string TGame::S(const TJson* O, const TKey& Key, const std::string& Default) {
  const TJson* V = O && O->IsObject() ? O->Find(Key) : nullptr;
  return V && V->IsString() ? V->Text() : Default;
}

namespace {
// Every write path goes through here, so writing into a null or non-object record throws
// logic_error instead of silently doing nothing.
TJson& Writable(TJson* O, const TKey& Key) {
  if (!O || !O->IsObject())
    throw std::logic_error("Cannot write \"" + std::string(Key.Name) + "\" into a missing record.");
  return *O;
}
}  // namespace

void TGame::Put(TJson* O, const TKey& Key, int64_t V) { Writable(O, Key).Put(Key, TJson(V)); }

std::string TRecordView::ReadText(const TKey& Key) const { return TGame::S(Rec_, Key); }
void TRecordView::Write(const TKey& Key, TJson V) const { Writable(Rec_, Key).Put(Key, std::move(V)); }
// Reads with a default of 0, adds, then clamps: a value of 95 raised by 10 with Hi 100 is stored
// as 100.
void TRecordView::Raise(const TKey& Key, int64_t Amount, int64_t Lo, int64_t Hi) const {
  Write(Key, TJson(Bound(ReadInt(Key, 0) + Amount, Lo, Hi)));
}

// Only the roles from RLeader through RDead are matched against RoleNames; any other text yields
// RUnknown.
TRole RoleOf(const std::string& Name) {
  for (int32_t R = RLeader; R <= RDead; ++R)
    if (Name == RoleNames[R]) return TRole(R);
  return RUnknown;
}
void TGame::Put(TJson* O, const TKey& Key, bool V) { Writable(O, Key).Put(Key, TJson(V)); }
void TGame::Put(TJson* O, const TKey& Key, const std::string& V) { Writable(O, Key).Put(Key, TJson(V)); }

namespace {
// The list counterpart of Writable: changing a null or non-array value throws.
TJson& Reshaped(TJson* L) {
  if (!L || !L->IsArray()) throw std::logic_error("Cannot change a missing list.");
  return *L;
}
}  // namespace

void TGame::Add(TJson* O, const TKey& Key, int64_t V) { Writable(O, Key).Add(Key, TJson(V)); }

TJson* TGame::AddList(TJson* O, const TKey& Key) {
  Writable(O, Key).Add(Key, TJson::Array());
  // Returns the list just added by looking the key up again.
  return List(O, Key);
}

TJson* TGame::PutObj(TJson* O, const TKey& Key) {
  Writable(O, Key).Put(Key, TJson::Object());
  return Obj(O, Key);
}

void TGame::Push(TJson* L, int64_t V) { Reshaped(L).Push(TJson(V)); }

TJson* TGame::PushRecord(TJson* L) {
  Reshaped(L).Push(TJson::Object());
  return &L->At(L->Size() - 1);
}

void TGame::PutAt(TJson* L, size_t I, int64_t V) { Reshaped(L).At(I) = TJson(V); }

void TGame::Delete(TJson* L, size_t I) { Reshaped(L).Erase(I); }

// Erases from the back one element at a time until the list is empty.
void TGame::Clear(TJson* L) {
  TJson& List = Reshaped(L);
  while (List.Size() > 0) List.Erase(List.Size() - 1);
}

TParty TGame::RoadParty(int64_t Fid, int64_t Pid) {
  // An existing party is returned as it stands, so Pid is used only when a new one is made;
  // BattleEnd sets the province afterwards anyway.
  if (TJson* Found = Party(Fid)) return Found;
  const TParty Made = PushRecord(Campaign().ExileParties());
  Made.SetLeader(Fid);
  Made.SetProvince(Pid);
  Made.SetFood(0);
  Made.SetGold(0);
  return Made;
}

void TGame::Remove(TJson* O, const TKey& Key) {
  if (O && O->IsObject()) O->Remove(Key);
}

// Each call advances the "rng" member once, even with Limit 0, and RandTrace records every
// requested limit.
int64_t TGame::Rand(int64_t Limit) {
  if (!Data) throw std::logic_error("No campaign.");
  if (RandTrace) RandTrace->push_back(Limit);
  const TJson* State = std::as_const(*Data).Find("rng");
  // A missing or non-integer state starts the generator from 1.
  uint32_t X = State && State->IsInt() ? uint32_t(uint64_t(State->Int())) : 1u;
  X = Rules::NextState(X);
  // A state of zero is replaced by 1, so the stored state is never zero.
  if (X == 0) X = 1;
  // The generator's member keeps its place in the document.
  Data->Set("rng", TJson(int64_t(X)));
  // Takes the remainder of the new state: a state of 1234 with Limit 100 gives 34; a Limit of zero
  // or less gives 0.
  return Limit > 0 ? int64_t(X % uint64_t(Limit)) : 0;
}

int64_t TGame::Rule(TRuleId R) const {
  const TRuleRow& Row = RuleRows[R];
  // The campaign's own rules override the row's default, but the result is always clamped to the
  // row's Lo..Hi.
  return Bound(N(Campaign().Rules(), Row.Key, Row.Default), Row.Lo, Row.Hi);
}

int64_t TGame::Current() const {
  if (!Data) return 0;
  int64_t Index = Campaign().QueueIndex();
  TJson* Queue = Campaign().Queue();
  // A negative QueueIndex or no document yields 0; positive entries are province ids and negative
  // entries are negated exile ids.
  return Index >= 0 ? NAt(Queue, size_t(Index)) : 0;
}

bool TGame::IsExile() const { return Current() < 0; }

int64_t TGame::Province() const {
  int64_t Entry = Current();
  // For an exile entry the province is wherever that character stands.
  return Entry < 0 ? C(Negate(Entry)).Province() : Entry;
}

int64_t TGame::Faction() const {
  int64_t Entry = Current();
  return Entry < 0 ? Negate(Entry) : P(Entry).Owner();
}

bool TGame::Human(int64_t Fid) const {
  TFaction Rec = F(Fid);
  return Rec.Human() && Rec.Active();
}

bool TGame::ChangedHands() const {
  const TJson* Owners = Campaign().QueueOwners();
  const std::string Name = std::to_string(Current());
  const TKey Entry(Name);
  // Owners are keyed by the entry's decimal text: entry 12 recorded as owned by 3 but now owned by
  // 5 gives true; an entry with no record gives false.
  return Owners && Has(Owners, Entry) && N(Owners, Entry) != Faction();
}

bool TGame::AwaitsPlayer() const {
  if (!Data || Finished() || ChangedHands() || !Human(Faction())) return false;
  if (IsExile()) return true;
  const int64_t Governor = P(Province()).Governor();
  // An exile's turn always waits for a human; a province's turn waits only if the leader governs
  // it or the governor is sworn.
  return Governor == Faction() || Rules::Sworn(C(Governor));
}

bool TGame::Finished() const { return Campaign().Ended(); }

bool TGame::Local(int64_t Cid, int64_t Pid, int64_t Fid) const {
  // Place and fellowship first: they rule out nearly everyone at once.
  TCharacter Ch = C(Cid);
  return Ch && Ch.Province() == Pid && Ch.Faction() == Fid && Ch.Alive() && !Ch.Captured();
}

bool TGame::Serving(int64_t Cid, int64_t Fid) const {
  TCharacter Ch = C(Cid);
  return Ch && Ch.Faction() == Fid && Ch.Alive() && !Ch.Captured();
}

// Rules ask again and again who stands in a province and what it holds,
// mostly between writes that change none of it; the answers are kept while
// the writes they depend on (see TJson::Writes) have not happened.
TGame::TCensus& TGame::CensusOf() const {
  // A different document or serial discards every cached census answer at once.
  if (Census.Doc != Data.get() || Census.Serial != Data->Serial()) {
    Census = TCensus();
    Census.Doc = Data.get();
    Census.Serial = Data->Serial();
  }
  return Census;
}

TGame::TResidents TGame::Residents(int64_t Pid) const {
  TResidents R;
  if (!Data) return R;
  if (Pid < 0 || Pid >= CensusSize) {
    // Provinces outside the census range are answered by scanning all 255 ids, with nothing
    // cached.
    for (int64_t I = 1; I <= 255; ++I)
      if (C(I).Province() == Pid) R.Ids[R.Size++] = uint8_t(I);
    return R;
  }
  TCensus& Cs = CensusOf();
  // Adding one keeps the stamp nonzero.
  const uint64_t Stamp = TJson::Writes({"characters", "province"}) + 1;
  if (Cs.ResidentsStamp != Stamp) {
    // A counting sort of the characters by province keeps each province's in order of id.
    std::array<int64_t, 256> Where{};
    Cs.Start.fill(0);
    for (int64_t Cid = 1; Cid <= 255; ++Cid) {
      Where[size_t(Cid)] = C(Cid).Province();
      // Each province's count goes into Start[p + 1], so after the prefix sums Start[p] is its
      // first slot.
      if (Where[size_t(Cid)] >= 0 && Where[size_t(Cid)] < CensusSize) ++Cs.Start[size_t(Where[size_t(Cid)]) + 1];
    }
    for (size_t Slot = 1; Slot <= size_t(CensusSize); ++Slot) Cs.Start[Slot] += Cs.Start[Slot - 1];
    std::array<uint16_t, CensusSize> Next{};
    std::copy(Cs.Start.begin(), Cs.Start.end() - 1, Next.begin());
    for (int64_t Cid = 1; Cid <= 255; ++Cid)
      if (Where[size_t(Cid)] >= 0 && Where[size_t(Cid)] < CensusSize)
        Cs.ByProvince[Next[size_t(Where[size_t(Cid)])]++] = uint8_t(Cid);
    Cs.ResidentsStamp = Stamp;
  }
  // Copies this province's slice, Start[Pid] up to Start[Pid + 1].
  for (size_t I = Cs.Start[size_t(Pid)]; I < Cs.Start[size_t(Pid) + 1]; ++I) R.Ids[R.Size++] = Cs.ByProvince[I];
  return R;
}

namespace {

// The garrison: the soldiers of the owner's own, free and alive; exiles on
// the road keep theirs apart.
int64_t Garrison(const TGame& G, int64_t Pid) {
  const int64_t Owner = G.P(Pid).Owner();
  int64_t Sum = 0;
  for (const int64_t I : G.Residents(Pid))
    if (G.Local(I, Pid, Owner) && G.C(I).Role() != RExile) Sum += G.C(I).Soldiers();
  return Sum;
}

// The people who fill the province's capacity of 5 x castles: the owner's own
// and every captive held there; free residents, exiles and overflow captives stay out.
int64_t Headcount(const TGame& G, int64_t Pid) {
  const int64_t Owner = G.P(Pid).Owner();
  int64_t Total = 0;
  for (const int64_t I : G.Residents(Pid)) {
    TCharacter Ch = G.C(I);
    if (!Ch.Alive() || Ch.Overflow()) continue;
    const int64_t Fid = Ch.Faction();
    // Factionless people and other fellowships' free members are skipped, while captives of any
    // fellowship count.
    if (Fid == 0 || (Fid != Owner && !Ch.Captured())) continue;
    if (Ch.Role() != RExile) ++Total;
  }
  return Total;
}

}  // namespace

int64_t TGame::Troops(int64_t Pid) const {
  if (!Data) return 0;
  if (Pid < 0 || Pid >= CensusSize) return Garrison(*this, Pid);
  // Each province keeps its own memo, recomputed only after a write to one of the listed keys.
  TMemo& Known = CensusOf().Troops[size_t(Pid)];
  const uint64_t Stamp =
      TJson::Writes({"provinces", "characters", "owner", "province", "faction", "alive", "captured", "role", "soldiers"}) + 1;
  if (Known.Stamp != Stamp) Known = {Stamp, Garrison(*this, Pid)};
  return Known.Value;
}

int64_t TGame::Count(int64_t Pid) const {
  if (!Data) return 0;
  if (Pid < 0 || Pid >= CensusSize) return Headcount(*this, Pid);
  TMemo& Known = CensusOf().Count[size_t(Pid)];
  const uint64_t Stamp =
      TJson::Writes({"provinces", "characters", "owner", "province", "faction", "alive", "captured", "overflow", "role"}) + 1;
  if (Known.Stamp != Stamp) Known = {Stamp, Headcount(*this, Pid)};
  return Known.Value;
}

bool TGame::Neighbors(int64_t A, int64_t B) const {
  // A missing B gives false; only A's neighbour list is checked, so the test runs one way.
  if (!P(B)) return false;
  TJson* L = P(A).Neighbors();
  for (size_t I = 0; I < Len(L); ++I)
    if (NAt(L, I) == B) return true;
  return false;
}

bool TGame::Allied(int64_t A, int64_t B) const {
  TJson* L = Data ? Campaign().Treaties() : nullptr;
  for (size_t I = 0; I < Len(L); ++I) {
    const TTreaty T = Item(L, I);
    int64_t Ta = T.A(), Tb = T.B();
    // The first treaty naming the pair in either order decides, and it counts only while its years
    // are above zero.
    if ((Ta == A && Tb == B) || (Ta == B && Tb == A)) return T.Years() > 0;
  }
  return false;
}

// The monthly turn queue and the upkeep that keeps fellowships consistent
// after anything changes hands: governors, homes, exile parties and the end
// of the campaign by captivity.
#include "kv_model.h"
#include "kv_model_rules.h"

#include <string>

using Rules::Sworn;

namespace {

int64_t FactionCount(const TGame& G) { return int64_t(TGame::Len(G.Campaign().Factions())); }

}  // namespace

void TGame::MakeQueue() {
  TCampaign Doc = Campaign();
  PutObj(Doc, "queueOwners");
  Clear(Doc.Queue());
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    int64_t Owner = P(Pid).Owner();
    if (Owner >= 1 && F(Owner).Active()) Push(Doc.Queue(), Pid);
  }
  for (int64_t Fid = 1; Fid <= FactionCount(*this); ++Fid)
    if (F(Fid).Active() && F(Fid).Home() == 0) Push(Doc.Queue(), -Fid);

  // Fisher-Yates from the back: n entries draw n - 1 times, the first with limit n.
  for (size_t I = Len(Doc.Queue()); I-- > 1;) {
    size_t J = size_t(Rand(int64_t(I) + 1));
    TJson* Queue = Doc.Queue();  // a draw may have added rng to the document
    int64_t A = NAt(Queue, I), B = NAt(Queue, J);
    PutAt(Queue, I, B);
    PutAt(Queue, J, A);
  }

  TJson* Queue = Doc.Queue();
  TJson* Owners = Doc.QueueOwners();
  for (size_t I = 0; I < Len(Queue); ++I) {
    int64_t Entry = NAt(Queue, I);
    const std::string Name = std::to_string(Entry);
    Add(Owners, TKey(Name), Entry < 0 ? -Entry : P(Entry).Owner());
  }
  Doc.SetQueueIndex(0);
}

void TGame::FinishOrder() {
  TCampaign Doc = Campaign();
  Doc.SetTown(false);
  Doc.SetQueueIndex(Doc.QueueIndex() + 1);
  if (Doc.QueueIndex() >= int64_t(Len(Doc.Queue()))) {
    MonthEnd();
    // An ended campaign keeps its index past the end, so no turn is current.
    if (!Finished()) MakeQueue();
  }
}

// The leader governs where they stand; else the oldest sworn companion; else
// the most loyal follower, the wiser one on equal loyalty. Ties keep the lower id.
void TGame::Appoint(int64_t Pid) {
  TProvince Pr = P(Pid);
  const int64_t Fid = Pr.Owner();
  int64_t Best = 0;
  for (const int64_t I : Residents(Pid)) {
    if (!Local(I, Pid, Fid) || C(I).Role() == RExile) continue;
    TCharacter Ch = C(I);
    TCharacter Held = C(Best);
    if (Best == 0 || I == Fid) {
      Best = I;
    } else if (Best == Fid) {
      continue;
    } else if (Sworn(Ch) || Sworn(Held)) {
      if (Sworn(Ch) && (!Sworn(Held) || Ch.Age() > Held.Age())) Best = I;
    } else if (Ch.Loyalty() > Held.Loyalty() ||
               (Ch.Loyalty() == Held.Loyalty() && Ch.Wisdom() > Held.Wisdom())) {
      Best = I;
    }
  }
  Pr.SetGovernor(Best);
}

void TGame::NormalizeFactions() {
  for (int64_t Fid = 1; Fid <= FactionCount(*this); ++Fid) {
    TFaction Fr = F(Fid);
    if (!Fr.Active()) continue;
    TCharacter Leader = C(Fid);
    if (!Leader.Alive() || Leader.Captured()) {
      Fr.SetActive(false);
      Fr.SetWrit(false);
      continue;
    }
    const int64_t At = Leader.Province();
    if (Leader.Faction() != Fid) Leader.SetFaction(Fid);
    if (P(At).Owner() == Fid && Leader.Role() != RExile) {
      Fr.SetHome(At);
      continue;
    }
    // On the road: a leader away from a province of their own travels with the party.
    Fr.SetHome(0);
    Fr.SetWrit(false);
    Leader.SetRole(RExile);
    RoadParty(Fid, At).SetProvince(At);
  }
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    if (P(Pid).Owner() <= 0) continue;
    Appoint(Pid);
    if (P(Pid).Governor() == 0) P(Pid).SetOwner(0);
  }
}

void TGame::CheckEnd() {
  int64_t Humans = 0, Free = 0;
  for (int64_t Fid = 1; Fid <= 10; ++Fid) {
    TFaction Fr = F(Fid);
    if (!Fr.Human()) continue;
    ++Humans;
    TCharacter Leader = C(Fid);
    if (Fr.Active() && Leader.Alive() && !Leader.Captured()) ++Free;
  }
  if (Humans == 0 || Free > 0) return;
  const std::string Result = "Your last fellowship leader has fallen into captivity. The chronicle ends.";
  Campaign().SetEnded(true);
  Campaign().SetResult(Result);
  Note(Result);
}

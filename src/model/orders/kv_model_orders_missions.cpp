// The missions to a rival fellowship: a treaty of three years, or an
// invitation to join whole. Both carry a gift and both are gambles.
#include "kv_model_orders.h"

#include <algorithm>

namespace {

// Treaty and Invite fellowship go to a settled rival whose leader is not a player.
bool TreatyConditions(const TTurn& T, const TNeed& Need) {
  TFaction Rival = T.G.F(T.Cmd.Target);  // nothing outside 1..number of faction records
  return Need(Rival && T.Cmd.Target != T.Fid && Rival.Active() && Rival.Home() > 0,
              "Choose a settled rival leader.") &&
         Need(!T.G.Human(T.Cmd.Target), "Human diplomacy requires an incoming decision; select an AI leader.");
}

// The gift a mission carries, spent whatever the answer.
int64_t Gift(const TTurn& T) {
  return std::max<int64_t>(20, 200 - T.Actor.Wisdom() - T.G.F(T.Fid).Popularity() / 10);
}

std::string TreatyPreview(const TTurn& T) {
  return "Chance " + Num(T.G.Chance(T.Cmd)) + "%. The gift is spent even on refusal.";
}

// The rival's people an invitation would bring over: the dead and the captive stay where they are.
int64_t Members(const TGame& G, int64_t Fid) {
  int64_t People = 0;
  for (int64_t Cid = 1; Cid <= 255; ++Cid) People += G.Serving(Cid, Fid);
  return People;
}

// A travel allowance for each member who comes.
int64_t Allowance(int64_t Members) { return 10 * Members; }

bool InviteConditions(const TTurn& T, const TNeed& Need) {
  int64_t Provinces = 0;
  for (int64_t Pid = 1; Pid <= 49; ++Pid) Provinces += T.G.P(Pid).Owner() == T.Cmd.Target;
  return TreatyConditions(T, Need) && Need(Provinces <= 1, "Target owns more than one province.") &&
         Need(T.G.Count(T.Pid) + Members(T.G, T.Cmd.Target) <= Rules::Capacity(T.Pr),
              "Insufficient room for the whole fellowship.");
}

int64_t InviteFee(const TTurn& T) { return Gift(T) + Allowance(Members(T.G, T.Cmd.Target)); }

std::string InvitePreview(const TTurn& T) {
  return TreatyPreview(T) + " Travel allowance included for " + Num(Members(T.G, T.Cmd.Target)) + " people.";
}

void Mission(TOrderRun& Run) {
  TGame& G = Run.G;
  const TCommand& Cmd = Run.Cmd;
  const int64_t Roll = G.Rand(100);
  const bool Agreed = Roll < G.Chance(Cmd);
  Run.Province.AddGold(-Gift(Run.Turn()));
  if (Cmd.Kind == OTreaty) {
    if (!Agreed) {
      G.Experience(Cmd.Actor, 0, 0, 18);
      Run.Result = "The treaty is refused. The gift is spent.";
      return;
    }
    for (size_t I = TGame::Len(G.Campaign().Treaties()); I-- > 0;) {
      const TTreaty Treaty = TGame::Item(G.Campaign().Treaties(), I);
      const int64_t A = Treaty.A(), B = Treaty.B();
      if ((A == Run.Fid && B == Cmd.Target) || (A == Cmd.Target && B == Run.Fid))
        TGame::Delete(G.Campaign().Treaties(), I);
    }
    const TTreaty Signed = TGame::PushRecord(G.Campaign().Treaties());
    Signed.SetA(Run.Fid);
    Signed.SetB(int64_t(Cmd.Target));
    Signed.SetYears(TreatyYears);
    G.Experience(Cmd.Actor, 0, 0, 45);
    Run.Result = "A three-year treaty is signed.";
    return;
  }
  if (!Agreed) {
    G.Experience(Cmd.Actor, 0, 0, 23);
    Run.Result = "The invitation is declined.";
    return;
  }
  // The whole fellowship joins, travellers come here; the dead and the captive stay as they are.
  const int64_t Joining = Members(G, Cmd.Target);
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    TCharacter Ch = G.C(Cid);
    if (!G.Serving(Cid, Cmd.Target)) continue;
    Ch.SetFaction(Run.Fid);
    Ch.SetSuperior(Run.Fid);
    if (Ch.Role() == RExile) Ch.SetProvince(Run.Pid);
    Ch.SetRole(RFollower);
  }
  Run.Province.AddGold(-Allowance(Joining));
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    if (G.P(Pid).Owner() != Cmd.Target) continue;
    G.P(Pid).SetOwner(Run.Fid);
    G.Appoint(Pid);
  }
  G.F(Cmd.Target).SetActive(false);
  G.Experience(Cmd.Actor, 0, 0, 60);
  Run.Result = "The fellowships unite.";
}

}  // namespace

const TOrderKind KTreaty{false, false, BMission, Gift, TreatyConditions, TreatyPreview, Mission};
const TOrderKind KInvite{false, false, BMission, InviteFee, InviteConditions, InvitePreview, Mission};

// The orders that change who belongs where: travelling and settling,
// recruiting, rewarding, swearing and dismissing followers, moving people,
// and abandoning the realm for the road.
#include "kv_model_orders.h"

#include <algorithm>

using Rules::Capacity;

namespace {

std::string Name(const TJson* O) { return TGame::S(O, "name"); }

// Sums Here over the province's residents; settling and recruiting on the road use it as the
// party's size.
int64_t PeopleHere(const TTurn& T) {
  int64_t People = 0;
  for (const int64_t Cid : T.G.Residents(T.Pid)) People += Here(T, Cid);
  return People;
}

bool Writ(const TTurn& T) { return T.G.F(T.Fid).Writ(); }

// && stops at the first false, so a later Need is not checked once an earlier one fails.
bool TravelConditions(const TTurn& T, const TNeed& Need) {
  return Need(T.G.IsExile(), "Use Move people while settled.") &&
         Need(T.G.Neighbors(T.Pid, T.Cmd.Target), "Choose an adjacent province.");
}

std::string TravelPreview(const TTurn& T) {
  return "Travel to adjacent " + Name(T.G.P(T.Cmd.Target)) + " with your exile companions.";
}

// Only residents Local to the fellowship go along; the rest stay behind, and the party record
// moves last.
void Travel(TOrderRun& Run) {
  TGame& G = Run.G;
  for (const int64_t Cid : G.Residents(Run.Pid))
    if (G.Local(Cid, Run.Pid, Run.Fid)) G.C(Cid).SetProvince(Run.Cmd.Target);
  Run.Party().SetProvince(Run.Cmd.Target);
  Run.Result = "The party arrives in " + Run.Name(Run.TargetProvince) + ".";
}

bool SettleConditions(const TTurn& T, const TNeed& Need) {
  const int64_t Owner = T.Pr.Owner();
  // Unclaimed land takes in the whole party; an uprising needs room for its leader.
  const int64_t Arriving = Owner == 0 ? PeopleHere(T) : 1;
  return Need(T.G.IsExile(), "Your fellowship is already settled.") &&
         Need(Owner == 0 || (Owner != T.Fid && T.Pr.Support() < 40),
              "Settlement in an occupied province needs Support below 40 for an uprising.") &&
         Need(!ChancellorHome(T.G, T.Pid) || Writ(T), "The Chancellor home requires a Royal Writ.") &&
         Need(T.G.Count(T.Pid) + Arriving <= Capacity(T.Pr), "No room to settle.");
}

std::string SettlePreview(const TTurn&) {
  return "Claim this unowned province. Carry your party stocks into the lair and receive 30 Food once. An occupied "
         "province below Support 40 instead starts an uprising battle.";
}

// The party's Food and Gold pass into the province, plus SettleFood once, and each Local character
// becomes leader or follower.
void Settle(TOrderRun& Run) {
  TGame& G = Run.G;
  if (Run.Province.Owner() != 0) {
    // An occupied province rises instead; the battle's end closes the turn.
    G.BeginBattle(Run.Pid, Run.Pid, Run.Fid);
    G.Note("An uprising begins.");
    Run.Result = "An uprising begins.";
    Run.Tail = false;
    return;
  }
  Run.Province.SetOwner(Run.Fid);
  Run.Province.SetGovernor(Run.Fid);
  G.F(Run.Fid).SetHome(Run.Pid);
  TParty Party = Run.Party();
  // The party's stocks are read before being zeroed below; the other order would carry nothing
  // into the lair.
  Run.Province.AddFood(Party.Food() + Rules::SettleFood);
  Run.Province.AddGold(Party.Gold());
  Party.SetFood(0);
  Party.SetGold(0);
  // Scans every character id 1..255; the one equal to the fellowship id is made leader, so the
  // leader's character shares that id.
  for (int64_t Cid = 1; Cid <= 255; ++Cid)
    if (G.Local(Cid, Run.Pid, Run.Fid)) G.C(Cid).SetRole(Cid == Run.Fid ? RLeader : RFollower);
  Run.Result = "Your fellowship settles " + Run.Name(Run.Province) + ".";
}

bool RecruitConditions(const TTurn& T, const TNeed& Need) {
  // Faction 0 is the no-fellowship value that Dismiss also writes.
  if (!Need(T.G.Local(T.Cmd.Target, T.Pid, 0), "Choose an eligible free resident here.")) return false;
  // On the road the limit is a party of ten; once settled, it is the province's Capacity.
  if (T.G.IsExile()) return Need(PeopleHere(T) < 10, "An exile party can hold ten people.");
  return Need(T.G.Count(T.Pid) < Capacity(T.Pr), "Province character capacity reached.");
}

std::string RecruitPreview(const TTurn& T) {
  return "Invite " + Name(T.Target) + " to join you. Chance " + Num(T.G.Chance(T.Cmd)) +
         "%. Failure costs 1 Popularity.";
}

void Recruit(TOrderRun& Run) {
  TGame& G = Run.G;
  const TCommand& Cmd = Run.Cmd;
  const bool Town = G.Campaign().Town();
  // Targets tried during a visit are added to its townAttempts list, which VisitTown empties when
  // the visit starts.
  if (Town && G.Campaign().TownAttempts()) TGame::Push(G.Campaign().TownAttempts(), Cmd.Target);
  // A recruit made during a town visit leaves the turn open for more.
  Run.Free = Town;
  // Drawn on its own line: C++ leaves the order of a comparison's operands open, and the draw must come first.
  const int64_t Roll = G.Rand(100);
  // The draw is compared against the same Chance the preview shows.
  const bool Joins = Roll < G.Chance(Cmd);
  if (Joins) {
    Run.Target.SetFaction(Run.Fid);
    Run.Target.SetSuperior(Run.Fid);
    Run.Target.SetRole(G.IsExile() ? RExile : RFollower);
    // Loyalty starts at compatibility / 3 + 50, held to 50..90: 60 gives 70, 150 gives 100 cut to
    // 90, and any negative value gives 50.
    Run.Target.SetLoyalty(Bound(G.Compatible(Cmd.Actor, Cmd.Target) / 3 + 50, 50, 90));
    Run.Result = Run.Name(Run.Target) + " joins your fellowship.";
    G.Experience(Cmd.Actor, 0, 0, 20);
  } else {
    Run.Result = Run.Name(Run.Target) + " declines your invitation.";
    Run.Popular(-1);
    G.Experience(Cmd.Actor, 0, 0, 8);
  }
}

bool RewardConditions(const TTurn& T, const TNeed& Need) {
  return Need(Here(T, T.Cmd.Target), "Choose a local follower.") &&
         Need(In(T.Cmd.Amount, 1, 100), "Gold must be 1..100.");
}

int64_t RewardFee(const TTurn& T) { return T.Cmd.Amount; }

int64_t Gratitude(const TTurn& T) {
  // Example: 100 Gold at compatibility 70 gives 100 * 120 / 500 = 24; compatibility -50 or below,
  // or a small gift, floors at 1.
  return std::max<int64_t>(1, T.Cmd.Amount * (T.G.Compatible(T.Fid, T.Cmd.Target) + 50) / 500);
}

std::string RewardPreview(const TTurn& T) {
  return "Reward " + Name(T.Target) + ". Loyalty +" + Num(Gratitude(T)) + ".";
}

void Reward(TOrderRun& Run) {
  Run.Pay();
  // Gratitude is recomputed from the same turn, so the gain matches the preview; Loyalty stops at
  // 100.
  Run.Target.SetLoyalty(std::min<int64_t>(100, Run.Target.Loyalty() + Gratitude(Run.Turn())));
}

bool OathConditions(const TTurn& T, const TNeed& Need) {
  const TGame& G = T.G;
  auto Companions = [&] {
    int64_t Oaths = 0;
    for (int64_t Cid = 1; Cid <= 255; ++Cid)
      Oaths += G.C(Cid).Faction() == T.Fid && Rules::Sworn(G.C(Cid));
    return Oaths;
  };
  // The sentence names the usual thresholds whatever the rules say.
  return Need(Here(T, T.Cmd.Target) && T.Cmd.Target != T.Fid, "Choose a follower.") &&
         Need(T.Target.Loyalty() >= G.Rule(ROathLoyalty) &&
                  G.Compatible(T.Fid, T.Cmd.Target) >= G.Rule(ROathCompatibility),
              "Requires Loyalty 95 and compatibility 70.") &&
         Need(!Rules::Sworn(T.Target), "Already a sworn companion.") &&
         Need(Companions() < 10 - G.Campaign().Difficulty(), "Sworn companion limit reached.");
}

std::string OathPreview(const TTurn& T) {
  return "Invite a permanent sworn bond. Chance " + Num(T.G.Chance(T.Cmd)) +
         "%. Requires Loyalty 95 and compatibility 70.";
}

void Oath(TOrderRun& Run) {
  TGame& G = Run.G;
  const int64_t Roll = G.Rand(100);
  const bool Sworn = Roll < G.Chance(Run.Cmd);
  // Experience comes either way; only success sets the sworn role and full Loyalty.
  if (Sworn) {
    Run.Target.SetRole(RSworn);
    Run.Target.SetLoyalty(100);
  }
  G.Experience(Run.Cmd.Actor, 0, 0, 10);
  Run.Result = Sworn ? "Before river and sky, " + Run.Name(Run.Target) + " swears the oath." : "The oath is declined.";
}

bool DismissConditions(const TTurn& T, const TNeed& Need) {
  return Need(Here(T, T.Cmd.Target) && T.Cmd.Target != T.Fid, "Choose a follower, not the leader.");
}

std::string DismissPreview(const TTurn& T) {
  return "Dismiss " + Name(T.Target) + " with personal soldiers and ship. Popularity -5.";
}

std::string DismissLoss(const TTurn& T) {
  const int64_t Soldiers = T.Target.Soldiers();
  return Name(T.Target) + " leaves your fellowship for good, taking " + Num(Soldiers) +
         (Soldiers == 1 ? " soldier" : " soldiers") + (T.Target.Ship() ? " and a ship." : ".");
}

void Dismiss(TOrderRun& Run) {
  Run.Target.SetFaction(0);
  Run.Target.SetSuperior(0);
  Run.Target.SetRole(RFree);
  Run.Popular(-5);
  // Appoint runs once the character is out of the fellowship, as MovePeople runs it for both ends
  // of a move.
  Run.G.Appoint(Run.Pid);
}

bool MoveConditions(const TTurn& T, const TNeed& Need) {
  TProvince To = T.G.P(T.Cmd.Target);
  const int64_t Owner = To.Owner();
  // The leader may leave only when Count here is at most 1, so followers go first.
  return Route(T, Need) && Need(Owner == T.Fid || Owner == 0, "Destination must be friendly or unclaimed.") &&
         Need(T.G.Count(T.Cmd.Target) < Capacity(To), "Destination is full.") &&
         Need(T.Cmd.Actor != T.Fid || T.G.Count(T.Pid) <= 1, "Move followers first; the leader departs last.");
}

std::string MovePreview(const TTurn& T) {
  return "Move the companion and their soldiers/ship to " + Name(T.G.P(T.Cmd.Target)) + ". Claims unowned land.";
}

void MovePeople(TOrderRun& Run) {
  TGame& G = Run.G;
  const TCommand& Cmd = Run.Cmd;
  const TProvince From = Run.Province;
  TProvince To = Run.TargetProvince;
  // The newcomer's soldiers bring their own training and arms into the garrison's average.
  const int64_t Garrison = G.Troops(Cmd.Target), Soldiers = Run.Actor.Soldiers();
  for (const TKey& Key : {TKey("skill"), TKey("arms")})
    TGame::Put(To, Key,
               (TGame::N(To, Key) * Garrison + TGame::N(From, Key) * Soldiers) / std::max<int64_t>(1, Soldiers + Garrison));
  Run.Actor.SetProvince(int64_t(Cmd.Target));
  // Moving onto unclaimed land claims it; a leader's move also carries the home.
  if (To.Owner() == 0) To.SetOwner(Run.Fid);
  if (Cmd.Actor == Run.Fid) G.F(Run.Fid).SetHome(int64_t(Cmd.Target));
  G.Appoint(Run.Pid);
  G.Appoint(Cmd.Target);
  // Count 0 after both Appoints means everyone has left, so the old province is released.
  if (G.Count(Run.Pid) == 0) {
    From.SetOwner(0);
    From.SetGovernor(0);
  }
  G.Experience(Cmd.Actor, 0, 0, 7);
}

// Only the leader can give the realm up, and only in person.
bool AbandonConditions(const TTurn& T, const TNeed& Need) {
  return Need(Here(T, T.Fid), "The leader must be present to abandon the realm.");
}

std::string AbandonPreview(const TTurn&) {
  return "Surrender every holding and the Royal Writ. Retain up to nine local companions and 100 Food/Gold. "
         "Popularity -100. Remaining governors and their followers form independent fellowships.";
}

std::string AbandonLoss(const TTurn& T) {
  int64_t Held = 0;
  for (int64_t Pid = 1; Pid <= 49; ++Pid) Held += T.G.P(Pid).Owner() == T.Fid;
  // A count of exactly 1 takes the singular wording.
  return std::string("Your fellowship gives up ") + (Held == 1 ? "the one province" : "all " + Num(Held) + " provinces") +
         " it holds" +
         (Writ(T) ? ", the Royal Writ" : "") +
         " and 100 Popularity, and takes the road; those who stay behind found fellowships of their own.";
}

void AbandonRealm(TOrderRun& Run) {
  TGame& G = Run.G;
  TParty Party = Run.Party();
  // The party takes at most 100 of each from the province, which loses exactly that: 250 Food
  // leaves 150, 60 leaves 0.
  Party.SetFood(std::min<int64_t>(Run.Province.Food(), 100));
  Party.SetGold(std::min<int64_t>(Run.Province.Gold(), 100));
  Run.Province.AddFood(-Party.Food());
  Run.Province.AddGold(-Party.Gold());

  // Leavers are marked exiles first; Stays excludes that role, so none of them is named heir or
  // left behind as a follower.
  for (const int64_t Cid : G.Leaving(Run.Cmd)) G.C(Cid).SetRole(RExile);

  // Every holding passes to the most loyal who stays behind, as a fellowship of their own.
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TProvince Holding = G.P(Pid);
    if (Holding.Owner() != Run.Fid) continue;
    auto Stays = [&](int64_t Cid) { return G.Local(Cid, Pid, Run.Fid) && G.C(Cid).Role() != RExile; };
    // The heir is the most loyal character who stays; the strict comparison keeps the lower id on
    // a tie, and with no one staying the holding becomes unowned.
    int64_t Heir = 0;
    for (int64_t Cid = 1; Cid <= 255; ++Cid)
      if (Stays(Cid) && (Heir == 0 || G.C(Cid).Loyalty() > G.C(Heir).Loyalty())) Heir = Cid;
    if (Heir == 0) {
      Holding.SetOwner(0);
      Holding.SetGovernor(0);
      continue;
    }
    // The heir's id doubles as a fellowship id: that record becomes an active computer fellowship
    // with its home here, no Writ and Popularity 0, and every stayer here joins it.
    TFaction Founded = G.F(Heir);
    Founded.SetActive(true);
    Founded.SetHuman(false);
    Founded.SetHome(Pid);
    Founded.SetWrit(false);
    Founded.SetPopularity(0);
    for (int64_t Cid = 1; Cid <= 255; ++Cid) {
      if (!Stays(Cid)) continue;
      G.C(Cid).SetFaction(Heir);
      G.C(Cid).SetSuperior(Heir);
      G.C(Cid).SetRole(Cid == Heir ? RLeader : RFollower);
    }
    Holding.SetOwner(Heir);
    Holding.SetGovernor(Heir);
    G.Note(Run.Name(G.C(Heir)) + " founds an independent fellowship.");
  }
  // After every holding is handed on, the old fellowship has no home, loses the Writ and pays 100
  // Popularity.
  G.F(Run.Fid).SetHome(0);
  G.F(Run.Fid).SetWrit(false);
  Run.Popular(-100);
  Run.Result = "The fellowship takes the road again.";
}

}  // namespace

// Each kind lists its fee function or nullptr, its conditions, preview and run; Dismiss and
// Abandon add a loss text.
const TOrderKind KTravel{false, true, BLight, nullptr, TravelConditions, TravelPreview, Travel};
const TOrderKind KSettle{false, true, BNone, nullptr, SettleConditions, SettlePreview, Settle};
const TOrderKind KRecruit{true, true, BLight, nullptr, RecruitConditions, RecruitPreview, Recruit};
const TOrderKind KReward{false, false, BNone, RewardFee, RewardConditions, RewardPreview, Reward};
const TOrderKind KOath{false, false, BLight, nullptr, OathConditions, OathPreview, Oath};
const TOrderKind KDismiss{false, false, BNone, nullptr, DismissConditions, DismissPreview, Dismiss, DismissLoss};
const TOrderKind KMove{false, false, BLight, nullptr, MoveConditions, MovePreview, MovePeople};
const TOrderKind KAbandon{false, false, BNone, nullptr, AbandonConditions, AbandonPreview, AbandonRealm,
                         AbandonLoss};

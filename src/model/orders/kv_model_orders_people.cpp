// The orders that change who belongs where: travelling and settling,
// recruiting, rewarding, swearing and dismissing followers, moving people,
// and abandoning the realm for the road.
#include "kv_model_orders.h"

#include <algorithm>

using Rules::Capacity;

namespace {

std::string Name(const TJson* O) { return TGame::S(O, "name"); }

int64_t PeopleHere(const TTurn& T) {
  int64_t People = 0;
  for (const int64_t Cid : T.G.Residents(T.Pid)) People += Here(T, Cid);
  return People;
}

bool Writ(const TTurn& T) { return TGame::B(T.G.F(T.Fid), "writ"); }

bool TravelConditions(const TTurn& T, const TNeed& Need) {
  return Need(T.G.IsExile(), "Use Move people while settled.") &&
         Need(T.G.Neighbors(T.Pid, T.Cmd.Target), "Choose an adjacent province.");
}

std::string TravelPreview(const TTurn& T) {
  return "Travel to adjacent " + Name(T.G.P(T.Cmd.Target)) + " with your exile companions.";
}

void Travel(TOrderRun& Run) {
  TGame& G = Run.G;
  for (const int64_t Cid : G.Residents(Run.Pid))
    if (G.Local(Cid, Run.Pid, Run.Fid)) TGame::Put(G.C(Cid), "province", Run.Cmd.Target);
  TGame::Put(Run.Party(), "province", Run.Cmd.Target);
  Run.Result = "The party arrives in " + Run.Name(Run.TargetProvince) + ".";
}

bool SettleConditions(const TTurn& T, const TNeed& Need) {
  const int64_t Owner = TGame::N(T.Pr, "owner");
  // Unclaimed land takes in the whole party; an uprising needs room for its leader.
  const int64_t Arriving = Owner == 0 ? PeopleHere(T) : 1;
  return Need(T.G.IsExile(), "Your fellowship is already settled.") &&
         Need(Owner == 0 || (Owner != T.Fid && TGame::N(T.Pr, "support") < 40),
              "Settlement in an occupied province needs Support below 40 for an uprising.") &&
         Need(!ChancellorHome(T.G, T.Pid) || Writ(T), "The Chancellor home requires a Royal Writ.") &&
         Need(T.G.Count(T.Pid) + Arriving <= Capacity(T.Pr), "No room to settle.");
}

std::string SettlePreview(const TTurn&) {
  return "Claim this unowned province. Carry your party stocks into the lair and receive 30 Food once. An occupied "
         "province below Support 40 instead starts an uprising battle.";
}

void Settle(TOrderRun& Run) {
  TGame& G = Run.G;
  if (TGame::N(Run.Province, "owner") != 0) {
    // An occupied province rises instead; the battle's end closes the turn.
    G.BeginBattle(Run.Pid, Run.Pid, Run.Fid);
    G.Note("An uprising begins.");
    Run.Result = "An uprising begins.";
    Run.Tail = false;
    return;
  }
  TGame::Put(Run.Province, "owner", Run.Fid);
  TGame::Put(Run.Province, "governor", Run.Fid);
  TGame::Put(G.F(Run.Fid), "home", Run.Pid);
  TJson* Party = Run.Party();
  Run.Gain("food", TGame::N(Party, "food") + Rules::SettleFood);
  Run.Gain("gold", TGame::N(Party, "gold"));
  TGame::Put(Party, "food", 0);
  TGame::Put(Party, "gold", 0);
  for (int64_t Cid = 1; Cid <= 255; ++Cid)
    if (G.Local(Cid, Run.Pid, Run.Fid)) TGame::Put(G.C(Cid), "role", Cid == Run.Fid ? "leader" : "follower");
  Run.Result = "Your fellowship settles " + Run.Name(Run.Province) + ".";
}

bool RecruitConditions(const TTurn& T, const TNeed& Need) {
  if (!Need(T.G.Local(T.Cmd.Target, T.Pid, 0), "Choose an eligible free resident here.")) return false;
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
  const bool Town = TGame::B(G.Data.get(), "town");
  if (Town && TGame::List(G.Data.get(), "townAttempts")) TGame::Push(TGame::List(G.Data.get(), "townAttempts"), Cmd.Target);
  // A recruit made during a town visit leaves the turn open for more.
  Run.Free = Town;
  // Drawn on its own line: C++ leaves the order of a comparison's operands open, and the draw must come first.
  const int64_t Roll = G.Rand(100);
  const bool Joins = Roll < G.Chance(Cmd);
  if (Joins) {
    TGame::Put(Run.Target, "faction", Run.Fid);
    TGame::Put(Run.Target, "superior", Run.Fid);
    TGame::Put(Run.Target, "role", G.IsExile() ? "exile" : "follower");
    TGame::Put(Run.Target, "loyalty", Bound(G.Compatible(Cmd.Actor, Cmd.Target) / 3 + 50, 50, 90));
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
  return std::max<int64_t>(1, T.Cmd.Amount * (T.G.Compatible(T.Fid, T.Cmd.Target) + 50) / 500);
}

std::string RewardPreview(const TTurn& T) {
  return "Reward " + Name(T.Target) + ". Loyalty +" + Num(Gratitude(T)) + ".";
}

void Reward(TOrderRun& Run) {
  Run.Pay();
  TGame::Put(Run.Target, "loyalty", std::min<int64_t>(100, TGame::N(Run.Target, "loyalty") + Gratitude(Run.Turn())));
}

bool OathConditions(const TTurn& T, const TNeed& Need) {
  const TGame& G = T.G;
  auto Companions = [&] {
    int64_t Oaths = 0;
    for (int64_t Cid = 1; Cid <= 255; ++Cid)
      Oaths += TGame::N(G.C(Cid), "faction") == T.Fid && Rules::Sworn(G.C(Cid));
    return Oaths;
  };
  // The sentence names the usual thresholds whatever the rules say.
  return Need(Here(T, T.Cmd.Target) && T.Cmd.Target != T.Fid, "Choose a follower.") &&
         Need(TGame::N(T.Target, "loyalty") >= G.Rule(ROathLoyalty) &&
                  G.Compatible(T.Fid, T.Cmd.Target) >= G.Rule(ROathCompatibility),
              "Requires Loyalty 95 and compatibility 70.") &&
         Need(!Rules::Sworn(T.Target), "Already a sworn companion.") &&
         Need(Companions() < 10 - TGame::N(G.Data.get(), "difficulty"), "Sworn companion limit reached.");
}

std::string OathPreview(const TTurn& T) {
  return "Invite a permanent sworn bond. Chance " + Num(T.G.Chance(T.Cmd)) +
         "%. Requires Loyalty 95 and compatibility 70.";
}

void Oath(TOrderRun& Run) {
  TGame& G = Run.G;
  const int64_t Roll = G.Rand(100);
  const bool Sworn = Roll < G.Chance(Run.Cmd);
  if (Sworn) {
    TGame::Put(Run.Target, "role", "sworn companion");
    TGame::Put(Run.Target, "loyalty", 100);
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
  const int64_t Soldiers = TGame::N(T.Target, "soldiers");
  return Name(T.Target) + " leaves your fellowship for good, taking " + Num(Soldiers) +
         (Soldiers == 1 ? " soldier" : " soldiers") + (TGame::B(T.Target, "ship") ? " and a ship." : ".");
}

void Dismiss(TOrderRun& Run) {
  TGame::Put(Run.Target, "faction", 0);
  TGame::Put(Run.Target, "superior", 0);
  TGame::Put(Run.Target, "role", "free");
  Run.Popular(-5);
  Run.G.Appoint(Run.Pid);
}

bool MoveConditions(const TTurn& T, const TNeed& Need) {
  const TJson* To = T.G.P(T.Cmd.Target);
  const int64_t Owner = TGame::N(To, "owner");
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
  TJson *From = Run.Province, *To = Run.TargetProvince;
  // The newcomer's soldiers bring their own training and arms into the garrison's average.
  const int64_t Garrison = G.Troops(Cmd.Target), Soldiers = TGame::N(Run.Actor, "soldiers");
  for (const TKey& Key : {TKey("skill"), TKey("arms")})
    TGame::Put(To, Key,
               (TGame::N(To, Key) * Garrison + TGame::N(From, Key) * Soldiers) / std::max<int64_t>(1, Soldiers + Garrison));
  TGame::Put(Run.Actor, "province", int64_t(Cmd.Target));
  if (TGame::N(To, "owner") == 0) TGame::Put(To, "owner", Run.Fid);
  if (Cmd.Actor == Run.Fid) TGame::Put(G.F(Run.Fid), "home", int64_t(Cmd.Target));
  G.Appoint(Run.Pid);
  G.Appoint(Cmd.Target);
  if (G.Count(Run.Pid) == 0) {
    TGame::Put(From, "owner", 0);
    TGame::Put(From, "governor", 0);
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
  for (int64_t Pid = 1; Pid <= 49; ++Pid) Held += TGame::N(T.G.P(Pid), "owner") == T.Fid;
  return std::string("Your fellowship gives up ") + (Held == 1 ? "the one province" : "all " + Num(Held) + " provinces") +
         " it holds" +
         (Writ(T) ? ", the Royal Writ" : "") +
         " and 100 Popularity, and takes the road; those who stay behind found fellowships of their own.";
}

void AbandonRealm(TOrderRun& Run) {
  TGame& G = Run.G;
  TJson* Party = Run.Party();
  TGame::Put(Party, "food", std::min<int64_t>(TGame::N(Run.Province, "food"), 100));
  TGame::Put(Party, "gold", std::min<int64_t>(TGame::N(Run.Province, "gold"), 100));
  Run.Gain("food", -TGame::N(Party, "food"));
  Run.Gain("gold", -TGame::N(Party, "gold"));

  for (const int64_t Cid : G.Leaving(Run.Cmd)) TGame::Put(G.C(Cid), "role", "exile");

  // Every holding passes to the most loyal who stays behind, as a fellowship of their own.
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TJson* Holding = G.P(Pid);
    if (TGame::N(Holding, "owner") != Run.Fid) continue;
    auto Stays = [&](int64_t Cid) { return G.Local(Cid, Pid, Run.Fid) && TGame::S(G.C(Cid), "role") != "exile"; };
    int64_t Heir = 0;
    for (int64_t Cid = 1; Cid <= 255; ++Cid)
      if (Stays(Cid) && (Heir == 0 || TGame::N(G.C(Cid), "loyalty") > TGame::N(G.C(Heir), "loyalty"))) Heir = Cid;
    if (Heir == 0) {
      TGame::Put(Holding, "owner", 0);
      TGame::Put(Holding, "governor", 0);
      continue;
    }
    TJson* Founded = G.F(Heir);
    TGame::Put(Founded, "active", true);
    TGame::Put(Founded, "human", false);
    TGame::Put(Founded, "home", Pid);
    TGame::Put(Founded, "writ", false);
    TGame::Put(Founded, "popularity", 0);
    for (int64_t Cid = 1; Cid <= 255; ++Cid) {
      if (!Stays(Cid)) continue;
      TGame::Put(G.C(Cid), "faction", Heir);
      TGame::Put(G.C(Cid), "superior", Heir);
      TGame::Put(G.C(Cid), "role", Cid == Heir ? "leader" : "follower");
    }
    TGame::Put(Holding, "owner", Heir);
    TGame::Put(Holding, "governor", Heir);
    G.Note(Run.Name(G.C(Heir)) + " founds an independent fellowship.");
  }
  TGame::Put(G.F(Run.Fid), "home", 0);
  TGame::Put(G.F(Run.Fid), "writ", false);
  Run.Popular(-100);
  Run.Result = "The fellowship takes the road again.";
}

}  // namespace

const TOrderKind KTravel{false, true, BLight, nullptr, TravelConditions, TravelPreview, Travel};
const TOrderKind KSettle{false, true, BNone, nullptr, SettleConditions, SettlePreview, Settle};
const TOrderKind KRecruit{true, true, BLight, nullptr, RecruitConditions, RecruitPreview, Recruit};
const TOrderKind KReward{false, false, BNone, RewardFee, RewardConditions, RewardPreview, Reward};
const TOrderKind KOath{false, false, BLight, nullptr, OathConditions, OathPreview, Oath};
const TOrderKind KDismiss{false, false, BNone, nullptr, DismissConditions, DismissPreview, Dismiss, DismissLoss};
const TOrderKind KMove{false, false, BLight, nullptr, MoveConditions, MovePreview, MovePeople};
const TOrderKind KAbandon{false, false, BNone, nullptr, AbandonConditions, AbandonPreview, AbandonRealm,
                         AbandonLoss};

// The catalogue of orders: their kinds, display names and the rows that
// state each kind's rules.
#include "kv_model_orders.h"

// Indexed by TOrder, like the Kinds table below; Execute builds its default "... completed."
// result and closes the figure watch with the entry at Cmd.Kind, so entries must keep the enum's
// order.
const char* const OrderNames[OrderCount] = {
    "Rest", "Travel", "Settle", "Recruit", "Cultivate", "Flood control", "Construction", "Hunt",
    "Solicit", "Train troops", "Hire soldiers", "Give citizens", "Reward follower", "Feast",
    "Swear oath", "Dismiss", "Make ship", "Make weapons", "Move people", "Send provisions",
    "Treaty", "Invite fellowship", "Town travel", "Buy food", "Sell food", "Buy fur", "Sell fur",
    "Buy arms", "Buy ship", "Beast expedition", "War", "Reconnaissance", "Redistribute troops",
    "Assign ship", "Appoint governor", "Governor policy", "Abandon realm", "Retire", "Divination",
    "Rumors",
};

TCommand Command(TOrder K, int32_t Actor, int32_t Target, int32_t Amount, int32_t Extra) {
  return TCommand{K, Actor, Target, Amount, Extra};
}

namespace {

// Indexed by TOrder.
const TOrderKind* const Kinds[OrderCount] = {
    &KRest,     &KTravel,   &KSettle,    &KRecruit, &KCultivate, &KFlood,        &KBuild,      &KHunt,
    &KSolicit,  &KTrain,    &KHire,      &KGive,    &KReward,    &KFeast,        &KOath,       &KDismiss,
    &KShip,     &KWeapons,  &KMove,      &KConvoy,  &KTreaty,    &KInvite,       &KTown,       &KBuyFood,
    &KSellFood, &KBuyFur,   &KSellFur,   &KBuyArms, &KBuyShip,   &KBeasts,       &KWar,        &KScout,
    &KRedistribute, &KAssignShip, &KGovernor, &KPolicy, &KAbandon, &KRetire, &KDivination, &KRumors,
};

}  // namespace

// No bounds check: callers first test that K lies in 0..OrderCount-1, as Describe, Fee and
// Irrevocable do, since any other value reads outside the table.
const TOrderKind& KindOf(TOrder K) { return *Kinds[K]; }

// A kind whose row has no Fee costs nothing, so callers never have to test the pointer themselves.
int64_t KindFee(const TTurn& T) {
  const TOrderKind& Kind = KindOf(T.Cmd.Kind);
  return Kind.Fee ? Kind.Fee(T) : 0;
}

// The fee is worked out again from the run's current records, so the Gold taken is what the kind's
// Fee gives at the moment of the call, not at the check.
int64_t TOrderRun::Pay() const {
  const int64_t Fee = KindFee(Turn());
  Province.AddGold(-Fee);
  return Fee;
}

// Returns 0 with no campaign data loaded or a kind out of range, building the same turn that
// Describe builds so the two quote the same Gold.
int64_t TGame::Fee(const TCommand& Cmd) const {
  if (!Data || Cmd.Kind < 0 || Cmd.Kind >= OrderCount) return 0;
  const int64_t Pid = Province(), Fid = Faction();
  return KindFee(TTurn{*this, Cmd, Pid, Fid, P(Pid), C(Cmd.Actor), C(Cmd.Target)});
}

// An empty string means nothing is given up for good; only rows that set Loss, such as KRetire,
// produce a warning.
std::string TGame::Irrevocable(const TCommand& Cmd) const {
  if (!Data || Cmd.Kind < 0 || Cmd.Kind >= OrderCount || !KindOf(Cmd.Kind).Loss) return "";
  const int64_t Pid = Province(), Fid = Faction();
  return KindOf(Cmd.Kind).Loss(TTurn{*this, Cmd, Pid, Fid, P(Pid), C(Cmd.Actor), C(Cmd.Target)});
}

// Requiring Home > 0 keeps a record with no home from matching any province, even a Pid of 0.
bool ChancellorHome(const TGame& G, int64_t Pid) {
  const int64_t Home = G.F(11).Home();
  return Home > 0 && Home == Pid;
}

// The conditions short-circuit, so adjacency is refused first; snow at either end, origin or
// target, blocks the road.
bool Route(const TTurn& T, const TNeed& Need) {
  return Need(T.G.Neighbors(T.Pid, T.Cmd.Target), "Choose an adjacent province.") &&
         Need(!T.Pr.Snow() && !T.G.P(T.Cmd.Target).Snow(), "Snow blocks this route.");
}

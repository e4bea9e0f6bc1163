// Computer players and self-running governors. They have no private rules:
// every candidate order goes through the same check and execution as a
// player's, and the first that passes is the turn's order.
#include "kv_model.h"
#include "kv_model_rules.h"

#include <algorithm>

void TGame::AdvanceAI(int64_t MaxOrders) {
  for (int64_t Step = 0; Step < MaxOrders; ++Step) {
    if (!Data || Finished() || InBattle() || Campaign().Town()) return;
    if (!ChangedHands() && AwaitsPlayer()) return;
    const TDecision Turn(*this, {DTurn});
    if (ChangedHands())
      FinishOrder();
    else if (Strategist(Faction()))
      PlanOrder();
    else
      AIOrder();
  }
}

void TGame::AIOrder() {
  const int64_t Pid = Province(), Fid = Faction();
  const TActing Deciding(*this, Fid, Pid, 0, true);
  if (Pid < 1 || !F(Fid).Active()) {
    FinishOrder();
    return;
  }
  const bool Exile = IsExile();
  int64_t Actor = Exile ? Fid : P(Pid).Governor();
  // An exile leader who no longer stands in a province of his own is never made someone else's governor.
  if (!Local(Actor, Pid, Fid) && !Exile) {
    Appoint(Pid);
    Actor = P(Pid).Governor();
  }
  if (!Local(Actor, Pid, Fid)) Actor = 0;
  if (Actor == 0) {
    if (!Exile) P(Pid).SetOwner(0);
    FinishOrder();
    return;
  }
  const int64_t Governor = Actor;
  // Each order says why it is given, for the advice a person may ask for.
  auto TryOrder = [&](TOrder K, int64_t Target, int64_t Amount, const char* Why) {
    const TCommand Cmd = Command(K, int32_t(Actor), int32_t(Target), int32_t(Amount), 0);
    if (!Check(Cmd).empty()) return false;
    Advise(Cmd, Why);
    Execute(Cmd);
    return true;
  };
  TJson* Near = P(Pid).Neighbors();
  std::vector<int64_t> Neighbours;
  for (size_t K = 0; K < Len(Near); ++K) Neighbours.push_back(NAt(Near, K));

  if (Exile) {
    if (TryOrder(OSettle, 0, 0, "This province is free: settling here gives the fellowship a home.")) return;
    for (int64_t Next : Neighbours)
      if (P(Next).Owner() == 0 && TryOrder(OTravel, Next, 0, "The neighbour is unclaimed: the party travels there to settle.")) return;
    if (!TryOrder(ORest, 0, 0, "Nowhere to settle or travel: the party rests and recovers.")) FinishOrder();
    return;
  }

  TProvince Pr = P(Pid);
  if (Pr.Food() < std::max<int64_t>(Troops(Pid) / 2, 30) && TryOrder(OHunt, 0, 0, "Food is short for the soldiers: hunting feeds them.")) return;
  if (Pr.Gold() < std::max<int64_t>(3 * Count(Pid), 25) && TryOrder(OSolicit, 0, 0, "Gold is short for the wages: soliciting raises it.")) return;
  if (Pr.Support() < 60 && TryOrder(OCultivate, 0, 0, "Support is below 60: cultivating raises it.")) return;
  if (Count(Pid) < std::min<int64_t>(Rules::Capacity(Pr), 6))
    for (const int64_t Cid : Residents(Pid))
      if (Cid >= 12 && C(Cid).Faction() == 0 && C(Cid).Province() == Pid && TryOrder(ORecruit, Cid, 0, "The province has room: a free resident is asked to join.")) return;
  const bool Develop = Pr.Policy() == "Develop";
  if (!Develop)
    for (int64_t Next : Neighbours) {
      // A refused move changes nothing, so the head count holds for the whole neighbour.
      if (P(Next).Owner() != 0 || Count(Pid) <= 1) continue;
      for (const int64_t Cid : Residents(Pid)) {
        if (!Local(Cid, Pid, Fid) || Cid == Fid) continue;
        Actor = Cid;
        if (TryOrder(OMove, Next, 0, "The neighbour is unclaimed: a companion claims it.")) return;
      }
      Actor = Governor;
    }
  if (Troops(Pid) < 60 * Count(Pid) && Pr.Gold() > 100)
    for (const int64_t Cid : Residents(Pid)) {
      if (!Local(Cid, Pid, Fid) || C(Cid).Soldiers() >= 80) continue;
      Actor = Cid;
      if (TryOrder(OHire, 0, std::min<int64_t>(100 - C(Cid).Soldiers(), 10), "Few soldiers and Gold to spare: hiring adds some.")) return;
    }
  Actor = Governor;
  if (!Develop && Troops(Pid) > 100 && Pr.Food() > 80)
    for (int64_t Next : Neighbours) {
      const int64_t Owner = P(Next).Owner();
      if (Owner > 0 && Owner != Fid && Troops(Pid) > 3 * Troops(Next) / 2 && TryOrder(OWar, Next, 0, "Our troops outnumber the neighbour's half again: an attack should win.")) return;
    }
  if (Pr.Skill() < 65 && TryOrder(OTrain, 0, 0, "Training is below 65: training makes the soldiers fight better.")) return;
  if (Pr.Beast() > 0 && TryOrder(OBeasts, 0, 0, "A beast troubles the province: an expedition drives it away.")) return;
  const TOrder Works[3] = {OCultivate, OBuild, OFlood};
  if (TryOrder(Works[Rand(3)], 0, 0, "Nothing is pressing: public works raise next January's taxes.")) return;
  // Even Rest refused: close the entry so that the campaign goes on.
  if (!TryOrder(ORest, 0, 0, "Nothing else can be done: the province rests.")) FinishOrder();
}

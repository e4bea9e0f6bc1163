// Carrying out an order: the check once more, the kind's effect with its
// dice and sentence, then the tail that takes the Body, notes the outcome
// and, unless the order is free, ends the turn. Only the gambling orders and
// Send provisions draw, and each draws before its chance is worked out.
#include "kv_model_orders.h"

#include <algorithm>

namespace {

// The fellowship an order is aimed at, when it is not the actor's own.
int64_t Subject(const TGame& G, const TCommand& Cmd) {
  switch (Cmd.Kind) {
    case OWar: return G.P(Cmd.Target).Owner();
    case OTreaty: case OInvite: return Cmd.Target;
    default: return 0;
  }
}

// Orders whose target is a province; the others aim at a character, if at anyone.
bool AimsAtProvince(TOrder K) { return K == OTravel || K == OMove || K == OConvoy || K == OWar || K == OScout; }

}  // namespace

std::string TGame::Execute(const TCommand& Cmd) {
  const std::string Refusal = Check(Cmd);
  if (!Refusal.empty()) return Refusal;
  if (ChangedHands()) return "This province changed hands; its next order is next month.";
  const TDecision Order(*this, {DOrder, {Cmd.Kind, Cmd.Actor, Cmd.Target, Cmd.Amount, Cmd.Extra}});

  const int64_t Pid = Province(), Fid = Faction();
  const TActing Giver(*this, Fid, Pid, Subject(*this, Cmd));
  const TOrderKind& Kind = KindOf(Cmd.Kind);
  TOrderRun Run{*this, Cmd, Pid, Fid, P(Pid), C(Cmd.Actor), C(Cmd.Target), P(Cmd.Target),
                BodyCost(*this, Kind.Body), false, true, std::string(OrderNames[Cmd.Kind]) + " completed."};
  const bool Exile = IsExile();
  TFigureWatch Watch(*this, Pid);
  Watch.WatchPeopleOf(Pid);
  Watch.WatchCharacter(Cmd.Actor);
  if (AimsAtProvince(Cmd.Kind))
    Watch.WatchProvince(Cmd.Target);
  else
    Watch.WatchCharacter(Cmd.Target);
  Kind.Effect(Run);
  if (!Run.Tail) return Run.Result;

  if (Run.BodyCost > 0) Run.Actor.SetBody(std::max<int64_t>(0, Run.Actor.Body() - Run.BodyCost));
  // Training and arms belong to soldiers; a province left without any keeps neither.
  if (!Exile && Troops(Run.Pid) == 0) {
    Run.Province.SetSkill(0);
    Run.Province.SetArms(0);
  }
  TAttribution Outcome = Attribute();
  Outcome.Order = true;
  Record(Run.Result, Outcome);
  Watch.Close(OrderNames[Cmd.Kind]);
  if (!Run.Free) FinishOrder();
  return Run.Result;
}

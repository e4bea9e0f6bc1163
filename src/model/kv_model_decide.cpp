// Taking a decision given as the order log writes it: a replay takes the
// log's, a referee its players'. The campaign's own log says whether it was
// taken, for every kind alike: a refused decision is never recorded.
#include "kv_model.h"
#include "kv_replay_log.h"

TTaken TakeDecision(TGame& G, const TDecided& D) {
  const int64_t* A = D.Numbers;
  const size_t Before = G.Orders.Records().size();
  TTaken Result;
  switch (D.Kind) {
    case DOrder:
      if (A[0] < 0 || A[0] >= OrderCount) return {false, "No order is of kind " + std::to_string(A[0]) + "."};
      Result.Said = G.Execute(Command(TOrder(A[0]), int32_t(A[1]), int32_t(A[2]), int32_t(A[3]), int32_t(A[4])));
      break;
    case DTurn: G.AdvanceAI(1); break;
    case DBattleStep: G.ComputerBattleStep(); break;
    case DRiot: Result.Said = G.ResolveRiot(A[0], A[1] != 0); break;
    case DCaptive: Result.Said = G.PrisonerAction(A[0], A[1], std::string(D.Word)); break;
    case DBeastSeen: G.DismissBeastNotice(); break;
    case DBattleAction: Result.Said = G.BattleAction(A[0], A[1], A[2], A[3], std::string(D.Word)); break;
    case DPlace: G.PlaceUnit(A[0], A[1], A[2]); break;
    case DFight: G.Fight(); break;
    case DDeployed: G.EndDeployment(); break;
    case DBattleAI: G.BattleAI(); break;
    case DBattleDay: G.BattleDay(); break;
    case DResolveBattle: G.ResolveBattle(); break;
    case DNamed: G.NameCampaign(std::string(D.Word), A[0]); break;
    case DStandIn: G.StandIn(); break;
    case DecisionKinds: break;
  }
  const std::string& Records = G.Orders.Records();
  const std::string Line = DecisionLine(D);
  // A log grown too long starts afresh once the decision is in it.
  Result.Taken = Records.size() < Before || Records.compare(Before, Line.size(), Line) == 0;
  return Result;
}

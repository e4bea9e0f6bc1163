// The one-line preview of an order, shown in the order dialog before the
// player confirms: what the order will do, then what it costs.
//
// Describe never refuses: ids that name no record read as empty names and
// zero values. The Body and Gold are the kind's, as Check asks for them.
#include "kv_model_orders.h"

#include <string>

std::string TGame::Describe(const TCommand& Cmd) const {
  if (Cmd.Kind < 0 || Cmd.Kind >= OrderCount) return "Unknown order.";
  const int64_t Pid = Province(), Fid = Faction();
  const TTurn T{*this, Cmd, Pid, Fid, P(Pid), C(Cmd.Actor), C(Cmd.Target)};
  const TOrderKind& Kind = KindOf(Cmd.Kind);
  return Kind.Preview(T) + " Cost: " + Num(BodyCost(*this, Kind.Body)) + " Body, " + Num(KindFee(T)) + " Gold.";
}

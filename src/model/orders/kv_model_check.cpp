// Whether an order may be given now, and the exact sentence that refuses it.
//
// Check runs the general conditions in a fixed order, then the conditions of
// the order's kind, then whether the actor has the kind's Body and the stocks
// its Gold. The first condition that fails ends the check; players see its
// sentence as it stands, so the order of the tests is part of the game.
// Nothing here writes to the campaign.
#include "kv_model_orders.h"

#include <string>

namespace {

bool Listed(const TJson* L, int64_t Id) {
  for (size_t I = 0; I < TGame::Len(L); ++I)
    if (TGame::NAt(L, I) == Id) return true;
  return false;
}

}  // namespace

std::string TGame::Check(const TCommand& Cmd) const {
  std::string Refusal;
  const TNeed Need = [&Refusal](bool Holds, std::string_view Sentence) {
    if (!Holds) Refusal = Sentence;
    return Holds;
  };

  if (!Need(Data != nullptr, "No campaign loaded.")) return Refusal;
  // A kind from outside the catalogue is refused before it indexes anything.
  if (!Need(Cmd.Kind >= 0 && Cmd.Kind < OrderCount, "Unknown order.")) return Refusal;
  if (!Need(!Finished(), "This campaign has ended.")) return Refusal;
  if (!Need(!InBattle(), "Finish the battle first.")) return Refusal;
  if (Cmd.Kind == OScout && !Need(In(Cmd.Target, 1, 49), "Choose a valid province.")) return Refusal;

  // A province taken earlier this month keeps the turn of the owner the queue was drawn for.
  const int64_t Pid = Province(), Fid = Faction();
  const std::string Entry = std::to_string(Current());
  const int64_t Drawn = N(Campaign().QueueOwners(), TKey(Entry), Fid);
  if (!Need(Drawn == Fid, "This province changed hands; its next order is next month.")) return Refusal;
  if (!Need(Fid > 0, "No current order.")) return Refusal;
  if (!Need(Local(Cmd.Actor, Pid, Fid), "Choose a serving local character.")) return Refusal;

  const bool InTown = Campaign().Town();
  const bool Approached = Listed(Campaign().TownAttempts(), Cmd.Target);
  if (Cmd.Kind == ORecruit && InTown && !Need(!Approached, "Already approached this resident during this visit."))
    return Refusal;
  const TOrderKind& Kind = KindOf(Cmd.Kind);
  if (InTown && !Need(Kind.Town, "Return to the lair before giving another order.")) return Refusal;
  if (IsExile() && !Need(Kind.Exile, "Settle an unclaimed province first.")) return Refusal;

  const TTurn T{*this, Cmd, Pid, Fid, P(Pid), C(Cmd.Actor), C(Cmd.Target)};
  if (Kind.Conditions && !Kind.Conditions(T, Need)) return Refusal;

  const int64_t Cost = BodyCost(*this, Kind.Body), Body = T.Actor.Body();
  const std::string Tired = "Requires " + std::to_string(Cost) + " Body; companion has " + std::to_string(Body) + ".";
  if (!Need(Body >= Cost, Tired)) return Refusal;
  const int64_t Fee = KindFee(T), Gold = N(IsExile() ? Party(Fid) : T.Pr, "gold");
  const std::string Poor = "Requires " + std::to_string(Fee) + " Gold; available " + std::to_string(Gold) + ".";
  if (!Need(Gold >= Fee, Poor)) return Refusal;
  return "";
}

int64_t TGame::WarCost(int64_t Pid, int64_t Fid) const {
  int64_t Gold = 0;
  for (const int64_t Cid : Marchers(Pid, Fid)) Gold += Rules::MarchPay(C(Cid));
  return Gold;
}

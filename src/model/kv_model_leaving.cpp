// Who an order takes away from the acting province, and the warning it
// deserves when nobody of the fellowship is left there to hold it.
#include "kv_model.h"

#include <algorithm>

std::vector<int64_t> TGame::Remaining(int64_t Pid, int64_t Fid, const std::vector<int64_t>& Going) const {
  std::vector<int64_t> Home;
  for (const int64_t Cid : Residents(Pid))
    if (Local(Cid, Pid, Fid) && std::find(Going.begin(), Going.end(), Cid) == Going.end()) Home.push_back(Cid);
  return Home;
}

std::vector<int64_t> TGame::Leaving(const TCommand& Cmd) const {
  const int64_t Pid = Province(), Fid = Faction();
  switch (Cmd.Kind) {
    case OMove: return {Cmd.Actor};
    case ODismiss: return {Cmd.Target};
    case OWar: return Marchers(Pid, Fid);
    case OTravel: return Remaining(Pid, Fid, {});
    case OAbandon: {
      // The leader takes the road with at most nine companions, the first by id.
      std::vector<int64_t> Party;
      int64_t Companions = 0;
      for (const int64_t Cid : Remaining(Pid, Fid, {}))
        if (Cid == Fid || Companions++ < 9) Party.push_back(Cid);
      return Party;
    }
    default: return {};
  }
}

std::string TGame::EmptyWarning(const TCommand& Cmd) const {
  if (!Data) return "";
  const int64_t Pid = Province(), Fid = Faction();
  TProvince Pr = P(Pid);
  const std::vector<int64_t> Going = Leaving(Cmd);
  if (Pr.Owner() != Fid || Going.empty() || !Remaining(Pid, Fid, Going).empty()) return "";
  const int64_t Castles = Pr.Castles();
  return "Nobody stays in " + Pr.Name() + ": it will be lost at month-end, with its " + std::to_string(Castles) +
         (Castles == 1 ? " castle, " : " castles, ") + std::to_string(Pr.Gold()) + " Gold and " +
         std::to_string(Pr.Food()) + " Food.";
}

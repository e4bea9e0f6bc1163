// The Chancellor is the one man whose fall ends the campaign. Released into
// the crowd he would belong to nobody and could never be brought to justice,
// so on the harder difficulties a captor without the Writ lets him buy his way
// home instead: his fellowship stands again and a Writ can still end it.
#include "kv_model.h"
#include "kv_model_rules.h"

namespace {

using Rules::Chancellor;

bool HasRoom(const TGame& G, int64_t Pid) { return G.Count(Pid) < Rules::Capacity(G.P(Pid)); }

}  // namespace

bool TGame::ReturnToCourt() {
  if (Campaign().Difficulty() < 3) return false;
  TCharacter Ch = C(Chancellor);
  TFaction Court = F(Chancellor);
  int64_t Home = Court.Home();
  if (P(Home).Owner() != Chancellor || !HasRoom(*this, Home)) Home = 0;
  for (int64_t Pid = 1; Pid <= 49 && Home == 0; ++Pid)
    if (P(Pid).Owner() == Chancellor && HasRoom(*this, Pid)) Home = Pid;
  if (Home == 0) return false;
  Ch.SetCaptured(false);
  Ch.SetOverflow(false);
  Ch.SetResolved(false);
  Ch.SetFaction(Chancellor);
  Ch.SetSuperior(0);
  Ch.SetRole(RLeader);
  Ch.SetProvince(Home);
  Ch.SetBody(std::max<int64_t>(1, Ch.Body()));
  Court.SetActive(true);
  Court.SetHome(Home);
  Appoint(Home);
  return true;
}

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
  if (N(Data.get(), "difficulty") < 3) return false;
  TJson *Ch = C(Chancellor), *Court = F(Chancellor);
  int64_t Home = N(Court, "home");
  if (N(P(Home), "owner") != Chancellor || !HasRoom(*this, Home)) Home = 0;
  for (int64_t Pid = 1; Pid <= 49 && Home == 0; ++Pid)
    if (N(P(Pid), "owner") == Chancellor && HasRoom(*this, Pid)) Home = Pid;
  if (Home == 0) return false;
  Put(Ch, "captured", false);
  Put(Ch, "overflow", false);
  Put(Ch, "resolved", false);
  Put(Ch, "faction", Chancellor);
  Put(Ch, "superior", 0);
  Put(Ch, "role", "leader");
  Put(Ch, "province", Home);
  Put(Ch, "body", std::max<int64_t>(1, N(Ch, "body")));
  Put(Court, "active", true);
  Put(Court, "home", Home);
  Appoint(Home);
  return true;
}

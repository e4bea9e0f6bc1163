// Riots: the owner of a restless province pays the fee to calm the crowd or
// lets the riot run its course. Draws nothing and ends no turn.
#include "kv_model.h"
#include "kv_model_rules.h"

#include <algorithm>

std::string TGame::ResolveRiot(int64_t Pid, bool Pay) {
  TProvince Pr = P(Pid);
  if (!Pr.Riot()) return "There is no riot here.";
  if (Pay && Pr.Gold() < Rules::RiotFee) return "The treasury cannot afford " + std::to_string(Rules::RiotFee) + " Gold.";
  const std::string Province = Pr.Name();
  const TDecision Decided(*this, {DRiot, {Pid, Pay}});
  const TActing Owner(*this, Pr.Owner(), Pid, Pr.Owner());
  TFigureWatch Watch(*this, Pid);
  Watch.WatchProvince(Pid);
  Watch.WatchCharacter(Pr.Governor());
  std::string Message;
  if (Pay) {
    Pr.SetGold(Pr.Gold() - Rules::RiotFee);
    Pr.AddSupport(Rules::RiotCalm);
    Message = "The unrest in " + Province + " ends peacefully.";
  } else {
    Pr.AddSupport(-Rules::RiotSupportLoss);
    Pr.SetGold(Pr.Gold() - Pr.Gold() / Rules::RiotShare);
    Pr.SetFood(Pr.Food() - Pr.Food() / Rules::RiotShare);
    if (const TCharacter Governor = C(Pr.Governor()))
      Governor.SetBody(std::max<int64_t>(Governor.Body() - Rules::RiotGovernorBody, 0));
    Message = "Riot in " + Province + ": " + Rules::RiotLosses() + ".";
  }
  Pr.SetRiot(false);
  Note(Message);
  Watch.Close("Riot");
  return Message;
}

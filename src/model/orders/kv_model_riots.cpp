// Riots: the owner of a restless province pays 30 Gold to calm the crowd or
// lets the riot run its course. Draws nothing and ends no turn.
#include "kv_model.h"
#include "kv_model_rules.h"

#include <algorithm>

std::string TGame::ResolveRiot(int64_t Pid, bool Pay) {
  TProvince Pr = P(Pid);
  if (!Pr.Riot()) return "There is no riot here.";
  if (Pay && Pr.Gold() < 30) return "The treasury cannot afford 30 Gold.";
  const std::string Province = Pr.Name();
  const TDecision Decided(*this, {DRiot, {Pid, Pay}});
  const TActing Owner(*this, Pr.Owner(), Pid, Pr.Owner());
  TFigureWatch Watch(*this, Pid);
  Watch.WatchProvince(Pid);
  Watch.WatchCharacter(Pr.Governor());
  std::string Message;
  if (Pay) {
    Pr.SetGold(Pr.Gold() - 30);
    Pr.AddSupport(3);
    Message = "The unrest in " + Province + " ends peacefully.";
  } else {
    Pr.AddSupport(-10);
    Pr.SetGold(Pr.Gold() - Pr.Gold() / 5);
    Pr.SetFood(Pr.Food() - Pr.Food() / 5);
    if (const TCharacter Governor = C(Pr.Governor())) Governor.SetBody(std::max<int64_t>(Governor.Body() - 15, 0));
    Message = "Riot in " + Province + ": Support -10, Gold/Food -20%, governor Body -15.";
  }
  Pr.SetRiot(false);
  Note(Message);
  Watch.Close("Riot");
  return Message;
}

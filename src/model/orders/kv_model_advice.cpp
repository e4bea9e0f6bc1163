// Advice for a person learning the game: the planning style decides the
// turn on a copy of the campaign, so that it draws from the copy's generator
// and writes only the copy's document, and says what it chose and why.
#include "kv_model.h"

TAdvice TGame::Advice() const {
  TAdvice Out;
  if (!Data || Finished() || InBattle() || Campaign().Town() || ChangedHands() || Current() == 0) return Out;
  TGame Trial;
  Trial.Data = std::make_unique<TJson>(*Data);
  Trial.Advising = &Out;
  Trial.PlanOrder();
  return Out;
}

void TGame::Advise(const TCommand& Cmd, const std::string& Why) {
  if (!Advising) return;
  *Advising = {true, Cmd, Describe(Cmd), Why};
}

// What the computer does when the game's clock ticks: the game's main loop and
// the companion's observe both call this, so an observed campaign plays the
// game's own steps.
#include "kv_model.h"

bool TGame::BattleWaitsForPlayer() const {
  TBattle Bt = Battle();
  if (!Bt) return false;
  // Before the first blow a person deploys or chooses how to defend; after it
  // the side to act decides.
  const bool Prompted = Bt.DefensePrompt() || Bt.Deploy();
  return BattleHuman() || (Prompted && (Human(Bt.Attacker()) || Human(Bt.Defender())));
}

bool TGame::WaitsForPlayer() const { return InBattle() ? BattleWaitsForPlayer() : AwaitsPlayer(); }

bool TGame::ComputerStep(int64_t Turns) {
  if (!Data || Finished() || WaitsForPlayer()) return false;
  if (!InBattle()) AdvanceAI(Turns);
  ComputerBattleStep();
  return true;
}

void TGame::ComputerBattleStep() {
  TBattle Bt = Battle();
  if (!Bt || BattleWaitsForPlayer()) return;
  const TDecision Step(*this, {DBattleStep});
  if (!Bt.DefensePrompt() && !Bt.Deploy()) BattleAI();
  Bt = Battle();
  if (Bt && !Human(Bt.Attacker()) && !Human(Bt.Defender())) {
    // Two computer fellowships: nobody deploys or is asked, and their battle
    // advances two steps a tick.
    Bt.SetDeploy(false);
    Bt.SetDefensePrompt(false);
    BattleAI();
  }
}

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

TAwaited TGame::Awaited() const {
  if (!Data || Finished()) return {AwEnded};
  auto Person = [this](int64_t Fid) { return Fid > 0 && Human(Fid); };
  if (!InBattle())
    if (const TNotice Raid = BeastNotice()) return {AwBeast, Raid.Faction(), Raid.Province()};
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    const TCharacter Ch = C(Cid);
    if (Ch.Captured() && !Ch.Resolved() && Person(Ch.Captor())) return {AwCaptive, Ch.Captor(), Cid};
  }
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    const TProvince Pr = P(Pid);
    if (Pr.Riot() && Person(Pr.Owner())) return {AwRiot, Pr.Owner(), Pid};
  }
  if (InBattle()) {
    if (!BattleWaitsForPlayer()) return {AwComputer};
    const TBattle Bt = Battle();
    // The defender answers the call to fight; a person on the side to act
    // deploys and fights; otherwise the one person in the battle deploys.
    const int64_t ToAct = Bt.Side() == 1 ? Bt.Attacker() : Bt.Defender();
    const int64_t Other = Bt.Side() == 1 ? Bt.Defender() : Bt.Attacker();
    if (Bt.DefensePrompt() && Person(Bt.Defender())) return {AwBattle, Bt.Defender(), 0};
    return {AwBattle, Person(ToAct) ? ToAct : Other, 0};
  }
  if (!AwaitsPlayer()) return {AwComputer};
  return {AwOrder, Faction(), IsExile() ? Faction() : P(Province()).Governor()};
}

void TGame::StandIn() {
  const TAwaited A = Awaited();
  if (A.Kind == AwComputer || A.Kind == AwEnded) return;
  const TDecision In(*this, {DStandIn});
  const std::string Late = C(A.Fid).Name() + " did not answer in time: ";
  switch (A.Kind) {
    case AwBeast:
      Note(Late + "the news of the beast in " + P(A.Id).Name() + " is read.", A.Fid);
      DismissBeastNotice();
      break;
    case AwCaptive: {
      const bool Full = C(A.Id).Overflow();
      Note(Late + C(A.Id).Name() + (Full ? " is released." : " is held."), A.Fid);
      PrisonerAction(A.Id, A.Fid, Full ? "release" : "hold");
      break;
    }
    case AwRiot:
      Note(Late + "the rioters of " + P(A.Id).Name() + " are refused.", A.Fid);
      ResolveRiot(A.Id, false);
      break;
    case AwBattle:
      Note(Late + "the battle is resolved without them.", A.Fid);
      ResolveBattle();
      break;
    case AwOrder:
      Note(Late + (IsExile() ? "the party goes on without them." : "the governor of " + P(Province()).Name() + " gives the order."), A.Fid);
      AIOrder();
      break;
    case AwComputer:
    case AwEnded: break;
  }
}

// What a person decides before a battle's first blow: where the banners
// stand, and that the defenders take the field.
#include "kv_model.h"
#include "kv_model_rules.h"

bool TGame::PlaceUnit(int64_t I, int64_t Q, int64_t R) {
  TJson* U = UnitObj(I);
  const bool OnField = Q >= 0 && Q < FieldCols && R >= 0 && R < FieldRows;
  if (!U || !OnField || !B(Battle(), "deploy") || UnitAt(Q, R) >= 0 || !Rules::InZone(N(U, "side"), Q) || Terrain(Q, R) == GMountain)
    return false;
  const TDecision Placing(*this, {DPlace, {I, Q, R}});
  Put(U, "q", Q);
  Put(U, "r", R);
  return true;
}

void TGame::Fight() {
  if (!InBattle()) return;
  const TDecision Answer(*this, {DFight});
  Put(Battle(), "defensePrompt", false);
}

void TGame::EndDeployment() {
  if (!InBattle()) return;
  const TDecision Deployed(*this, {DDeployed});
  Put(Battle(), "deploy", false);
}

// What a person decides before a battle's first blow: where the banners
// stand, and that the defenders take the field.
#include "kv_model.h"
#include "kv_model_rules.h"

bool TGame::PlaceUnit(int64_t I, int64_t Q, int64_t R) {
  TUnit U = UnitObj(I);
  const bool OnField = Q >= 0 && Q < FieldCols && R >= 0 && R < FieldRows;
  if (!U || !OnField || !Battle().Deploy() || UnitAt(Q, R) >= 0 || !Rules::InZone(U.Side(), Q) || Terrain(Q, R) == GMountain)
    return false;
  const TDecision Placing(*this, {DPlace, {I, Q, R}});
  U.SetQ(Q);
  U.SetR(R);
  return true;
}

void TGame::Fight() {
  if (!InBattle()) return;
  const TDecision Answer(*this, {DFight});
  Battle().SetDefensePrompt(false);
}

void TGame::EndDeployment() {
  if (!InBattle()) return;
  const TDecision Deployed(*this, {DDeployed});
  Battle().SetDeploy(false);
}

// How the setup's values step: a press or Right goes one way, Left the other,
// and each value comes round again past its last choice.
#include "kv_ui_state.h"

namespace {

// Value in First..Last moved By, coming round past either end.
int32_t Around(int32_t Value, int32_t By, int32_t First, int32_t Last) {
  const int32_t Count = Last - First + 1;
  return First + ((Value - First + By) % Count + Count) % Count;
}

// Each slot skips the leaders the other six slots hold, shown or not.
void StepLeader(int32_t Slot, int32_t By) {
  Draft.Player = Slot;
  for (bool Taken = true; Taken;) {
    Draft.Leaders[Slot] = Around(Draft.Leaders[Slot], By, 1, 10);
    Taken = false;
    for (int32_t J = 0; J < 7; ++J) Taken = Taken || (J != Slot && Draft.Leaders[J] == Draft.Leaders[Slot]);
  }
}

}  // namespace

bool StepSetup(int32_t ID, int32_t By) {
  if (ID >= BTFirstLeader && ID <= BTLastLeader) {
    StepLeader(ID - BTFirstLeader, By);
    return true;
  }
  switch (ID) {
    case BTScenario: Draft.Scenario = Around(Draft.Scenario, By, 1, 4); return true;
    case BTPlayers: Draft.Players = Around(Draft.Players, By, 0, 7); return true;
    case BTDifficulty: Draft.Difficulty = Around(Draft.Difficulty, By, 1, 5); return true;
    case BTSeed: Draft.Seed += uint32_t(By); return true;
    default: return false;
  }
}

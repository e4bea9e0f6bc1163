// The end of a battle day (fire, drift, food, castles, the day limit and the
// next day's weather), the computer's tactics, and automatic resolution.
#include "kv_model_battle.h"
#include "kv_model_rules.h"

#include <algorithm>

using namespace Battlefield;

namespace {

// The cell the fire spreads to, by wind direction.
constexpr int64_t WindQ[6] = {+1, 0, -1, -1, 0, +1};
constexpr int64_t WindR[6] = {0, +1, +1, 0, -1, -1};

bool Fireproof(int64_t Ground) { return Ground == GMountain || Ground == GRiver || Ground == GIce; }

// Clear 0, Cloudy 1, Rain 2, Snow 3, by season.
int64_t Weather(int64_t Month, int64_t Roll) {
  switch (Month) {
    case 3: case 4: case 5: return Roll < 25 ? 0 : Roll < 65 ? 1 : 2;
    case 6: case 7: case 8: return Roll < 60 ? 0 : Roll < 85 ? 1 : 2;
    case 9: case 10: case 11: return Roll < 55 ? 0 : Roll < 85 ? 1 : 2;
    default: return Roll < 55 ? 0 : Roll < 80 ? 1 : 3;
  }
}

}  // namespace

void TGame::BattleDay() {
  if (!InBattle()) return;
  const TDecision Day(*this, {DBattleDay});
  OpenEvent("day", -1, -1, -1, -1);
  if (TBattleEvent* E = OpenStoryEvent())
    for (int64_t Side : {0, 1}) E->FoodBefore[Side] = E->FoodAfter[Side] = N(Battle(), Food(Side));
  DayEnd();
  CloseEvent();
}

// Unit I on the river drifts one row downstream, or two unless led by a
// navigator, while nobody and no mountain bars the way; past the last row it
// is swept off the field. False when that ended the battle.
bool TGame::Drift(int64_t I) {
  TBattle Bt = Battle();
  TUnit U = UnitObj(I);
  TCharacter Ch = C(U.Char());
  for (int Step = 0; Step < (Ch.Navigator() ? 1 : 2); ++Step) {
    const int64_t Q = U.Q(), Below = U.R() + 1;
    if (Below < FieldRows) {
      if (UnitAt(Q, Below) >= 0 || Terrain(Q, Below) == GMountain) return true;
      U.SetR(Below);
      StoryDrift(I, Below - 1, Below, false);
      continue;
    }
    StoryDrift(I, Below - 1, Below - 1, true);
    // Swept off the field: ashore in a neighbour of our own, else an unclaimed one, if it has room.
    TJson* Near = P(Bt.Destination()).Neighbors();
    int64_t Refuge = 0;
    for (int64_t Wanted : {Ch.Faction(), int64_t(0)})
      for (size_t K = 0; K < Len(Near) && Refuge == 0; ++K)
        if (P(NAt(Near, K)) && P(NAt(Near, K)).Owner() == Wanted) Refuge = NAt(Near, K);
    U.SetActive(false);
    if (Refuge && HasRoom(*this, Refuge)) Ch.SetProvince(Refuge);
    Note(Ch.Name() + " drifts off the field.");
    const int64_t Side = U.Side();
    if (U.Char() == N(Bt, Commander(Side))) {
      EndBattle(1 - Side, TBattleEndWhy::SweptOff);
      return false;
    }
    return true;
  }
  return true;
}

void TGame::DayEnd() {
  TBattle Bt = Battle();
  std::array<bool, FieldCells> Burning{}, Spreading{};
  // Rain and snow put every fire out.
  if (Bt.Weather() <= 1) {
    TJson* Fires = Bt.Fires();
    for (size_t I = 0; I < Len(Fires); ++I)
      if (NAt(Fires, I) >= 0 && NAt(Fires, I) < FieldCells) Burning[size_t(NAt(Fires, I))] = true;
  }

  int64_t Total[2] = {0, 0};
  for (size_t I = 0; I < Len(Bt.Units()); ++I) {
    TUnit U = UnitObj(int64_t(I));
    TCharacter Ch = C(U.Char());
    const int64_t Side = U.Side();
    if (!U.Active() || !Ch) continue;
    Total[Side == 1] += Ch.Soldiers();
    if (OnField(U.Q(), U.R()) && Burning[size_t(CellOf(U.Q(), U.R()))]) Hit(int64_t(I), 10, 5);
    // The river carries a unit downstream, even one the fire has just taken.
    if (Terrain(U.Q(), U.R()) == GRiver && !Drift(int64_t(I))) return;
    U.SetSpent(U.Dazzled());
    U.SetDazzled(false);
  }

  const int64_t Blowing = Bound(Bt.Wind(), 0, 5);
  for (int64_t Cell = 0; Cell < FieldCells; ++Cell) {
    if (!Burning[size_t(Cell)]) continue;
    const int64_t Q = Cell % FieldCols + WindQ[Blowing], R = Cell / FieldCols + WindR[Blowing];
    if (OnField(Q, R) && !Fireproof(Terrain(Q, R)) && Rand(100) < 30) Spreading[size_t(CellOf(Q, R))] = true;
    if (Rand(100) < 25) Burning[size_t(Cell)] = false;
  }
  TJson* Fires = Bt.Fires();
  Clear(Fires);
  for (int64_t Cell = 0; Cell < FieldCells; ++Cell)
    if ((Burning[size_t(Cell)] || Spreading[size_t(Cell)]) && !Fireproof(Terrain(Cell % FieldCols, Cell / FieldCols)))
      Push(Fires, Cell);

  // A food feeds a hundred soldiers for a day; every side eats at least one.
  for (int64_t Side : {0, 1})
    Put(Bt, Food(Side), std::max<int64_t>(0, N(Bt, Food(Side)) - std::max<int64_t>(1, (Total[Side] + 99) / 100)));
  if (TBattleEvent* E = OpenStoryEvent())
    for (int64_t Side : {0, 1}) E->FoodAfter[Side] = N(Bt, Food(Side));
  if (Bt.Food1() == 0) return EndBattle(0, TBattleEndWhy::Starved);
  if (Bt.Food0() == 0) return EndBattle(1, TBattleEndWhy::Starved);

  int64_t Castles = 0, Held = 0;
  for (int64_t Cell = 0; Cell < FieldCells; ++Cell) {
    if (Terrain(Cell % FieldCols, Cell / FieldCols) != GCastle) continue;
    ++Castles;
    const int64_t U = UnitAt(Cell % FieldCols, Cell / FieldCols);
    Held += U >= 0 && UnitObj(U).Side() == 1;
  }
  Bt.SetCastleHold(Castles > 0 && Held == Castles ? Bt.CastleHold() + 1 : 0);
  if (Bt.CastleHold() >= 2) return EndBattle(1, TBattleEndWhy::Castles);
  if (Bt.Day() >= Rules::BattleDays) return EndBattle(0, TBattleEndWhy::Days);

  const int64_t Sky = Weather(Campaign().Month(), Rand(100)), Wind = Rand(6);
  Bt.SetDay(Bt.Day() + 1);
  Bt.SetSide(0);
  Bt.SetWeather(Sky);
  Bt.SetWind(Wind);
  if (Sky >= 2) Clear(Bt.Fires());
  if (TBattleEvent* E = OpenStoryEvent()) E->Weather = Sky;
  Note("Battle day " + std::to_string(Bt.Day()) + ".");
  BattleCheck();
  PassSpentSides();
}

void TGame::BattleAI() {
  TBattle Bt = Battle();
  if (!Bt) return;
  const TDecision Step(*this, {DBattleAI});
  Bt.SetDeploy(false);
  const int64_t Side = Bt.Side(), I = ReadyUnit(Side);
  if (I < 0) {
    if (Side == 0) {
      Bt.SetSide(1);
      PassSpentSides();
    } else {
      BattleDay();
    }
    return;
  }
  TUnit Unit = UnitObj(I);
  const int64_t Q = Unit.Q(), R = Unit.R();
  int64_t Target = -1, Dist = 0;
  TJson* Units = Bt.Units();
  for (size_t V = 0; V < Len(Units); ++V) {
    TUnit Other = Item(Units, V);
    if (!Other.Active() || Other.Side() == Side) continue;
    const int64_t D = HexDistance(Q, R, Other.Q(), Other.R());
    if (Target < 0 || D < Dist) {
      Target = int64_t(V);
      Dist = D;
    }
  }
  // Each try returns once an action is carried out or the battle is over.
  auto Done = [&](const std::string& Result) { return Result.empty() || !InBattle(); };
  if (C(Unit.Char()).Body() > 10 && Target >= 0) {
    if (Dist <= 2 && Done(BattleAction(I, Target, 0, 0, "archery"))) return;
    if (Dist == 1 && Done(BattleAction(I, Target, 0, 0, "melee"))) return;
    TUnit Foe = UnitObj(Target);
    const int64_t FQ = Foe.Q(), FR = Foe.R();
    for (int K = 0; K < 6; ++K) {
      const int64_t NQ = Q + StepQ[K], NR = R + StepR[K];
      if (OnField(NQ, NR) && HexDistance(NQ, NR, FQ, FR) < Dist && Done(BattleAction(I, Target, NQ, NR, "move")))
        return;
    }
  }
  if (Side == 0 && Len(Battle().Reserve()) > 0 && Done(BattleAction(I, -1, 0, 0, "reinforce"))) return;
  BattleAction(I, -1, 0, 0, "rest");
}

void TGame::ResolveBattle() {
  TBattle Bt = Battle();
  if (!Bt) return;
  const TDecision Resolve(*this, {DResolveBattle});
  Bt.SetDefensePrompt(false);
  Bt.SetDeploy(false);
  for (int Step = 0; Step < 10001 && InBattle(); ++Step) BattleAI();
}

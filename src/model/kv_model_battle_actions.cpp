// Battle actions: one unit of the acting side does one of eleven things.
// Every condition is checked before anything changes or any number is
// drawn; a refusal is a sentence, never an exception.
#include "kv_model_battle.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <cmath>
#include <queue>

using namespace Battlefield;
using Rules::Allowance;

double TGame::UnitPower(int64_t U) const {
  TUnit Unit = UnitObj(U);
  TBattle Bt = Battle();
  TCharacter Ch = C(Unit.Char());
  const int64_t Side = Unit.Side();
  return Rules::Drilled(Rules::FighterWeight(Ch), N(Bt, Skill(Side)), N(Bt, Arms(Side)));
}

// Soldiers fall first; every point of loss beyond them costs 3 Body.
void TGame::Hit(int64_t U, int64_t Loss, int64_t Injury) {
  TUnit Unit = UnitObj(U);
  TCharacter Ch = C(Unit.Char());
  if (!Unit.Active() || !Ch) return;
  const int64_t Soldiers = Ch.Soldiers(), Body = Ch.Body(), Excess = std::max<int64_t>(0, Loss - Soldiers);
  Ch.SetSoldiers(std::max<int64_t>(0, Soldiers - Loss));
  Ch.SetBody(std::max<int64_t>(0, Body - Injury - 3 * Excess));
  if (Ch.Body() <= 0) {
    Unit.SetActive(false);
    Ch.SetCaptured(true);
    Note(Ch.Name() + " is captured!", Ch.Faction());
  }
  StoryHit(U, Soldiers, Body);
}

namespace {

constexpr int32_t Unreached = 9999;

}  // namespace

int32_t Battlefield::EntryCost(int64_t Ground, TCharacter Mover) {
  switch (Ground) {
    case GPlain: return 3;
    case GForest: case GCastle: case GIce: return 4;
    case GHill: case GMarsh: return 5;
    case GMountain: return 0;
    case GRiver:
      if (!Mover.Ship()) return 0;
      return Mover.Navigator() ? 4 : 8;
    default: return 3;
  }
}

int64_t TGame::Allowance(int64_t UnitId, bool Charge) const {
  return Rules::Allowance(C(UnitObj(UnitId).Char()), Charge);
}

// Cheapest costs from the unit's cell, searched cell by cell from the lowest
// cost up. A unit stops on a river cell and next to an enemy strong enough
// to hold it (a quarter of its soldiers or more).
TReachCosts TGame::Reachable(int64_t UnitId, bool Charge) const {
  TReachCosts Cost;
  Cost.fill(Unreached);
  TUnit Unit = UnitObj(UnitId);
  if (!Unit.Active() || !OnField(Unit.Q(), Unit.R())) return Cost;
  TCharacter Mover = C(Unit.Char());
  const int64_t Limit = Rules::Allowance(Mover, Charge), Strength = Mover.Soldiers();

  std::array<bool, FieldCells> Occupied{}, Held{}, Visited{};
  TJson* Units = Battle().Units();
  for (size_t I = 0; I < Len(Units); ++I) {
    TUnit U = Item(Units, I);
    const int64_t Q = U.Q(), R = U.R();
    if (!U.Active() || !OnField(Q, R)) continue;
    Occupied[size_t(CellOf(Q, R))] = true;
    if (U.Side() == Unit.Side() || C(U.Char()).Soldiers() * 4 < Strength) continue;
    for (int K = 0; K < 6; ++K)
      if (OnField(Q + StepQ[K], R + StepR[K])) Held[size_t(CellOf(Q + StepQ[K], R + StepR[K]))] = true;
  }

  TJson* Terrain = Battle().Terrain();
  const int64_t Start = CellOf(Unit.Q(), Unit.R());
  using TEntry = std::pair<int32_t, int64_t>;  // cost, cell: the lowest cost first, then the lowest cell
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> Open;
  Cost[size_t(Start)] = 0;
  Open.push({0, Start});
  while (!Open.empty()) {
    const auto [Here, Cell] = Open.top();
    Open.pop();
    if (Visited[size_t(Cell)] || Here != Cost[size_t(Cell)]) continue;
    if (Here > Limit) break;
    Visited[size_t(Cell)] = true;
    if (Cell != Start && (NAt(Terrain, size_t(Cell)) == GRiver || Held[size_t(Cell)])) continue;
    const int64_t Q = Cell % FieldCols, R = Cell / FieldCols;
    for (int K = 0; K < 6; ++K) {
      const int64_t NQ = Q + StepQ[K], NR = R + StepR[K];
      if (!OnField(NQ, NR)) continue;
      const size_t Next = size_t(CellOf(NQ, NR));
      const int32_t Step = EntryCost(NAt(Terrain, Next), Mover);
      if (Step == 0 || Occupied[Next] || Here + Step >= Cost[Next]) continue;
      Cost[Next] = Here + Step;
      Open.push({Cost[Next], int64_t(Next)});
    }
  }
  return Cost;
}

namespace {

int64_t Sign(int64_t V) { return (V > 0) - (V < 0); }

// Along one of the three hex axes with no mountain in between; units do not block it.
bool ClearRay(const TGame& G, int64_t Q, int64_t R, int64_t TQ, int64_t TR) {
  const int64_t DQ = TQ - Q, DR = TR - R;
  if (DQ != 0 && DR != 0 && DQ != -DR) return false;
  const int64_t Steps = TGame::HexDistance(Q, R, TQ, TR);
  for (int64_t K = 1; K < Steps; ++K)
    if (G.Terrain(Q + Sign(DQ) * K, R + Sign(DR) * K) == GMountain) return false;
  return true;
}

// A blow of power A against strength D, with the defender's strength in single precision.
int64_t Strike(TGame& G, double A, double D) {
  const int64_t Roll = G.Rand(31) + 85;
  const double Against = std::max(double(float(D)), 1.0);
  return Bound(int64_t(std::floor(double(Roll) * (18.0 * A / Against + 6.0) / 100.0)), 1, 40);
}

// One action under way: the acting unit and its character, the unit aimed
// at (Foe, nullptr when none) and the cell chosen.
struct TAct {
  TGame& G;
  int64_t I, Target, Q, R;
  TBattle Bt;
  TUnit Unit;
  TCharacter Ch;
  TUnit Foe;
  TCharacter Ech;
  int64_t Side, UQ, UR, FQ, FR, Dist, Ground;
};

using TCheck = const char* (*)(const TAct&);  // the refusal, or nullptr when the action may go ahead
using TApply = const char* (*)(TAct&);        // nullptr, or the last word when the battle is over

const char* Reach(const TAct& A, bool Charge) {
  if (!OnField(A.Q, A.R)) return "Choose a cell inside the battlefield.";
  if (A.G.UnitAt(A.Q, A.R) >= 0) return "That cell is occupied.";
  if (A.G.Terrain(A.Q, A.R) == GMountain) return "Mountains are impassable.";
  if (A.G.Reachable(A.I, Charge)[size_t(CellOf(A.Q, A.R))] > Allowance(A.Ch, Charge))
    return "Destination is beyond movement allowance or blocked.";
  return nullptr;
}

const char* CheckMove(const TAct& A) { return Reach(A, false); }

const char* Move(TAct& A) {
  A.Unit.SetQ(A.Q);
  A.Unit.SetR(A.R);
  return nullptr;
}

const char* CheckCharge(const TAct& A) { return Reach(A, true); }

// The first enemy next to the new cell is struck; caught unready, it does not strike back.
const char* Charge(TAct& A) {
  Move(A);
  TJson* Units = A.Bt.Units();
  for (size_t V = 0; V < TGame::Len(Units); ++V) {
    TUnit Other = TGame::Item(Units, V);
    if (!Other.Active() || Other.Side() == A.Side ||
        TGame::HexDistance(A.Q, A.R, Other.Q(), Other.R()) != 1)
      continue;
    const double D = Defence(A.G.Terrain(Other.Q(), Other.R())) * A.G.UnitPower(int64_t(V));
    A.G.Hit(int64_t(V), Strike(A.G, A.G.UnitPower(A.I), D), 0);
    A.G.Experience(A.Unit.Char(), 1, 0, 0);
    break;
  }
  return nullptr;
}

// Every blow at a unit needs an active enemy to aim at.
bool Enemy(const TAct& A) {
  return A.Foe.Active() && A.Foe.Side() != A.Side && A.Ech;
}

const char* CheckMelee(const TAct& A) {
  if (!Enemy(A)) return "Choose an active enemy.";
  if (A.Dist != 1) return "Melee requires an adjacent enemy.";
  return nullptr;
}

// A foe left standing strikes back with six tenths of a blow.
const char* Melee(TAct& A) {
  const double Power = A.G.UnitPower(A.I), D = Defence(A.Ground) * A.G.UnitPower(A.Target);
  const int64_t Damage = Strike(A.G, Power, D);
  A.G.Hit(A.Target, Damage, 0);
  if (A.Foe.Active()) A.G.Hit(A.I, Strike(A.G, D, Power) * 60 / 100, 0);
  A.G.Experience(A.Unit.Char(), 1, 0, 0);
  A.G.Note(A.Ch.Name() + " strikes " + A.Ech.Name() + " for " + std::to_string(Damage) + ".");
  return nullptr;
}

const char* CheckArchery(const TAct& A) {
  if (!Enemy(A)) return "Choose an active enemy.";
  if (A.Ch.Dexterity() < 61 || A.Unit.Arrows() < 1)
    return "Archery requires Dexterity 61 and a volley.";
  if (A.Dist > 2 || !ClearRay(A.G, A.UQ, A.UR, A.FQ, A.FR))
    return "Archery needs a clear straight ray at distance 1..2.";
  return nullptr;
}

const char* Archery(TAct& A) {
  const int64_t Dexterity = A.Ch.Dexterity();
  const double Base = Dexterity / 10.0 + 4.0 + A.Ch.Soldiers() / 20.0;
  const double X = (TGame::N(A.Bt, Arms(A.Side)) / 100.0 + 0.5) * Base / Defence(A.Ground);
  A.G.Hit(A.Target, std::max<int64_t>(1, int64_t(std::floor(X))), Dexterity >= 85 ? 2 : 0);
  A.Unit.SetArrows(A.Unit.Arrows() - 1);
  A.G.Experience(A.Unit.Char(), 0, 1, 0);
  return nullptr;
}

const char* CheckMist(const TAct& A) {
  if (!Enemy(A)) return "Choose an active enemy.";
  const int64_t Wisdom = A.Ch.Wisdom();
  if (A.Bt.Weather() != 1 || Wisdom < 80 || A.Ch.Body() < 50)
    return "Mist art needs cloud, Wisdom 80 and Body 50.";
  if (A.Dist > (Wisdom >= 90 ? 3 : 2) || !ClearRay(A.G, A.UQ, A.UR, A.FQ, A.FR))
    return "Target is outside the mist range or line of sight.";
  return nullptr;
}

const char* Mist(TAct& A) {
  const int64_t Wisdom = A.Ch.Wisdom();
  A.G.Hit(A.Target, Wisdom / 5, 5);
  if (A.G.Rand(100) < Wisdom - 60) A.Foe.SetDazzled(true);
  A.G.Experience(A.Unit.Char(), 0, 0, 5);
  return nullptr;
}

const char* CheckDuel(const TAct& A) {
  if (!Enemy(A)) return "Choose an active enemy.";
  if (A.Dist != 1) return "A duel requires an adjacent enemy.";
  if (A.Ground == GCastle) return "A castle defender refuses a duel.";
  return nullptr;
}

// The foe's courage decides whether it accepts; then blows are exchanged until one falls.
const char* Duel(TAct& A) {
  TGame& G = A.G;
  if (G.Rand(100) >= A.Ech.Courage()) {
    G.Note(A.Ech.Name() + " refuses the duel.");
    return nullptr;
  }
  auto Blow = [&G](TCharacter By, TCharacter At) {
    return std::max<int64_t>(1, By.Strength() / 15 + G.Rand(4) - At.Dexterity() / 30);
  };
  for (int Exchange = 0; Exchange < 200; ++Exchange) {
    G.Hit(A.Target, 0, Blow(A.Ch, A.Ech));
    if (!A.Foe.Active()) break;
    G.Hit(A.I, 0, Blow(A.Ech, A.Ch));
    if (!A.Unit.Active()) break;
  }
  G.Experience(A.Unit.Active() ? A.Unit.Char() : A.Foe.Char(), 15, 15, 0);
  return nullptr;
}

const char* CheckFire(const TAct& A) {
  if (!Enemy(A)) return "Choose an active enemy.";
  const int64_t Weather = A.Bt.Weather();
  if (A.Dist != 1 || A.Ch.Wisdom() < 60 || Weather == 2 || Weather == 3)
    return "Fire requires adjacency, Wisdom 60 and dry weather.";
  return nullptr;
}

const char* Fire(TAct& A) {
  int64_t Odds = A.Ch.Wisdom() / 2 + 30 - A.Ech.Wisdom() / 3;
  if (A.Ground == GForest) Odds += 15;
  if (A.Ground == GRiver || A.Ground == GMarsh) Odds -= 30;
  if (A.G.Rand(100) < Bound(Odds, 5, 95)) TGame::Push(A.G.Battle().Fires(), CellOf(A.FQ, A.FR));
  A.G.Experience(A.Unit.Char(), 0, 1, 1);
  return nullptr;
}

const char* CheckExtinguish(const TAct& A) {
  if (A.Ch.Dexterity() < 40) return "Extinguish requires Dexterity 40.";
  if (!OnField(A.Q, A.R)) return "Choose a cell inside the battlefield.";
  if (TGame::HexDistance(A.UQ, A.UR, A.Q, A.R) > 1) return "Select your own or adjacent cell.";
  return nullptr;
}

// Every fire listed on the cell needs its own success.
const char* Extinguish(TAct& A) {
  const int64_t Odds = Bound(A.Ch.Dexterity() - (A.G.Terrain(A.Q, A.R) == GForest ? 20 : 0), 10, 95);
  for (size_t F = TGame::Len(A.Bt.Fires()); F-- > 0;)
    if (TGame::NAt(A.G.Battle().Fires(), F) == CellOf(A.Q, A.R) && A.G.Rand(100) < Odds)
      TGame::Delete(A.G.Battle().Fires(), F);
  A.G.Experience(A.Unit.Char(), 0, 0, 1);
  return nullptr;
}

const char* Rest(TAct& A) {
  const int64_t Body = A.Ch.Body();
  if (Body < 40) A.Ch.SetBody(std::min(Body + 2, std::min<int64_t>(A.Ch.BodyMax(), 40)));
  return nullptr;
}

// The first free cell of the defenders' zone, row by row; false when there is none.
bool ReinforcementCell(const TGame& G, int64_t& Q, int64_t& R) {
  for (R = 0; R < FieldRows; ++R)
    for (Q = 13; Q < FieldCols; ++Q)
      if (G.UnitAt(Q, R) < 0 && Rules::Deployable(0, Q, G.Terrain(Q, R))) return true;
  return false;
}

const char* CheckReinforce(const TAct& A) {
  if (A.Side != 0) return "Only defenders can call reinforcements.";
  TJson* Units = A.Bt.Units();
  int64_t Defending = 0;
  for (size_t V = 0; V < TGame::Len(Units); ++V)
    Defending += TUnit(TGame::Item(Units, V)).Active() && TUnit(TGame::Item(Units, V)).Side() == 0;
  if (Defending >= 10) return "Ten defenders are already active.";
  if (TGame::Len(A.Bt.Reserve()) == 0) return "No reserve remains.";
  int64_t Q, R;
  if (!ReinforcementCell(A.G, Q, R)) return "No empty defender deployment cell.";
  return nullptr;
}

// The first of the reserve arrives, too late to act today.
const char* Reinforce(TAct& A) {
  int64_t Q, R;
  ReinforcementCell(A.G, Q, R);
  TJson* Reserve = A.Bt.Reserve();
  const int64_t Id = TGame::NAt(Reserve, 0);
  TGame::Delete(Reserve, 0);
  Rules::AddUnit(A.Bt.Units(), Id, 0, Q, R, true, A.Bt.Arms0() / 20 + 1);
  A.G.Note(A.G.C(Id).Name() + " reinforces the defenders.");
  A.Unit = A.G.UnitObj(A.I);  // the list grew: look the acting unit up again
  return nullptr;
}

// A withdrawing commander gives the battle away.
const char* Retreat(TAct& A) {
  A.Unit.SetActive(false);
  if (A.Unit.Char() != TGame::N(A.Bt, Commander(A.Side))) return nullptr;
  A.G.EndBattle(1 - A.Side, TBattleEndWhy::Withdrew);
  return "The commander withdraws.";
}

// Body: what the action costs once carried out; the mist art costs the heavy rule.
constexpr int64_t HeavyBody = -1;
struct TBattleAction {
  const char* Name;
  int64_t Body;
  TCheck Check;  // nullptr when every unit that may act may do it
  TApply Apply;
};

const TBattleAction Actions[] = {
    {"move", 1, CheckMove, Move},
    {"charge", 3, CheckCharge, Charge},
    {"melee", 2, CheckMelee, Melee},
    {"archery", 1, CheckArchery, Archery},
    {"mist", HeavyBody, CheckMist, Mist},
    {"duel", 5, CheckDuel, Duel},
    {"fire", 1, CheckFire, Fire},
    {"extinguish", 1, CheckExtinguish, Extinguish},
    {"rest", 0, nullptr, Rest},
    {"reinforce", 0, CheckReinforce, Reinforce},
    {"retreat", 0, nullptr, Retreat},
};

}  // namespace

std::string TGame::BattleAction(int64_t I, int64_t Target, int64_t Q, int64_t R, const std::string& Action) {
  if (!InBattle()) return "No battle.";
  // A refused action leaves nothing in the story either.
  const size_t Before = Story.Events.size();
  OpenEvent(Action, I, Target, Q, R);
  TDecision Acted(*this, {DBattleAction, {I, Target, Q, R}, Action});
  const std::string Result = TakeAction(I, Target, Q, R, Action);
  if (Result.empty() || Result == "Battle resolved." || Result == "The commander withdraws.") {
    CloseEvent();
  } else {
    Acted.Drop();
    if (Story.Events.size() > Before) Story.Events.resize(Before);
  }
  return Result;
}

std::string TGame::TakeAction(int64_t I, int64_t Target, int64_t Q, int64_t R, const std::string& Action) {
  TBattle Bt = Battle();
  TUnit Unit = UnitObj(I);
  if (!Unit) return "Select a unit.";
  TCharacter Ch = C(Unit.Char());
  const int64_t Side = Unit.Side();
  if (!Unit.Active() || Side != Bt.Side() || Unit.Spent() || !Ch)
    return "Select an unspent unit on the acting side.";
  if (Rules::MustRest(Ch) && Action != "rest")
    return "Body is " + std::to_string(Rules::RestingBody) + " or less: this unit must rest.";

  const TBattleAction* Row = std::find_if(std::begin(Actions), std::end(Actions),
                                          [&](const TBattleAction& A) { return Action == A.Name; });
  if (Row == std::end(Actions)) return "Unknown battle action.";
  const int64_t Cost = Row->Body == HeavyBody ? Rules::BodyCost(*this, Rules::BHeavy) : Row->Body;
  TUnit Foe = UnitObj(Target);
  const int64_t UQ = Unit.Q(), UR = Unit.R(), FQ = Foe.Q(), FR = Foe.R();
  TAct A{*this, I,  Target, Q,  R,  Bt, Unit, Ch, Foe, C(Foe.Char()), Side, UQ, UR, FQ, FR,
         Foe ? HexDistance(UQ, UR, FQ, FR) : 999, Terrain(FQ, FR)};
  if (const char* Refusal = Row->Check ? Row->Check(A) : nullptr) return Refusal;
  // Rest, reinforcement and retreat cost nothing: an exhausted unit may still rest.
  if (Cost > 0 && Ch.Body() < Cost) return "Insufficient Body.";
  if (const char* Over = Row->Apply(A)) return Over;

  Ch.SetBody(std::max<int64_t>(0, Ch.Body() - Cost));
  A.Unit.SetSpent(true);
  BattleCheck();
  if (!InBattle()) return "Battle resolved.";
  PassSpentSides();
  return "";
}

// The orders of soldiers and ships: hiring, making ships and weapons,
// handing soldiers and ships between companions, provisions sent by road,
// beast expeditions, scouting and war.
#include "kv_model_orders.h"

#include <algorithm>

namespace {

// A companion holds at most 100 soldiers: with 70 already the range is 1..30, and with 100 Most is
// 0, so no amount passes.
bool HireConditions(const TTurn& T, const TNeed& Need) {
  const int64_t Most = 100 - T.Actor.Soldiers();
  return Need(In(T.Cmd.Amount, 1, Most), UpTo("Quantity must be 1..", Most));
}

// Price per soldier is the rate divided by ten, rounded up: rate 45 gives 5, so 20 soldiers cost
// 100 Gold.
int64_t HireFee(const TTurn& T) { return int64_t(T.Cmd.Amount) * ((Rate(T) + 9) / 10); }

std::string HirePreview(const TTurn& T) {
  return "Hire " + Num(T.Cmd.Amount) + " soldiers for the companion. New soldiers dilute shared Skill and Arms.";
}

// New recruits dilute the training and arms of the garrison they join.
void Hire(TOrderRun& Run) {
  // The garrison is read before the new soldiers are added, so it holds the count from before the
  // hire.
  const int64_t Garrison = Run.G.Troops(Run.Pid), Amount = Run.Cmd.Amount;
  Run.Pay();
  Run.Actor.SetSoldiers(Run.Actor.Soldiers() + Amount);
  // Skill and Arms become a weighted average with recruits counted at zero: Skill 60, garrison 30,
  // hire 10 gives 60*30/40 = 45. The check guarantees Amount >= 1, so the divisor is never zero,
  // and multiplying first keeps precision.
  Run.Province.SetSkill(Run.Province.Skill() * Garrison / (Amount + Garrison));
  Run.Province.SetArms(Run.Province.Arms() * Garrison / (Amount + Garrison));
}

// Both needs short-circuit, so a companion lacking the skill hears that before hearing about a
// ship already owned.
bool ShipConditions(const TTurn& T, const TNeed& Need) {
  return Need(T.Actor.Navigator() && T.Actor.Dexterity() >= 70,
              "Needs navigation and Dexterity 70.") &&
         Need(!T.Actor.Ship(), "Companion already owns a ship.");
}

std::string ShipPreview(const TTurn&) {
  return "Build one ship for the companion. Requires Navigation and Dexterity 70.";
}

// Pay takes the fixed 20 Gold from the KShip row's fee.
void Ship(TOrderRun& Run) {
  Run.Pay();
  Run.Actor.SetShip(true);
  Run.G.Experience(Run.Cmd.Actor, 0, 15, 10);
}

bool WeaponsConditions(const TTurn& T, const TNeed& Need) {
  // Metal spent per order is limited to the province's stock and never exceeds 99.
  const int64_t Most = std::min<int64_t>(T.Pr.Metal(), 99);
  return Need(T.Actor.Dexterity() >= 60 && T.Actor.Wisdom() >= 50,
              "Needs Dexterity 60 and Wisdom 50.") &&
         Need(T.G.Troops(T.Pid) > 0, "No soldiers to equip.") &&
         Need(In(T.Cmd.Amount, 1, Most), UpTo("Metal must be 1..", Most));
}

// Arms gained scale with Dexterity plus Wisdom: 50 Metal at 80 and 60 gives 50*140/200 = 35; the
// floor of 1 keeps a small spend from yielding nothing.
int64_t Forged(const TTurn& T) {
  return std::max<int64_t>(1, T.Cmd.Amount * (T.Actor.Dexterity() + T.Actor.Wisdom()) / 200);
}

std::string WeaponsPreview(const TTurn& T) {
  return "Spend " + Num(T.Cmd.Amount) + " Metal. Arms +" + Num(Forged(T)) + ", capped at 100.";
}

void Weapons(TOrderRun& Run) {
  // The row has no Fee; the cost is Metal, taken straight from the stock.
  Run.Province.AddMetal(-Run.Cmd.Amount);
  Run.Province.AddArms(Forged(Run.Turn()));
  Run.G.Experience(Run.Cmd.Actor, 0, 10, 10);
}

// The destination must have room for the whole load, so the effect adds food without capping it.
bool ConvoyConditions(const TTurn& T, const TNeed& Need) {
  TProvince To = T.G.P(T.Cmd.Target);
  const int64_t Amount = T.Cmd.Amount;
  return Route(T, Need) && Need(To.Owner() == T.Fid, "Destination must be friendly or unclaimed.") &&
         Need(Amount >= 1 && Amount <= T.Pr.Food() && To.Food() + Amount <= ProvinceCap("food"),
              "Food exceeds origin stock or destination capacity.");
}

// Wisdom 40 gives 20%; Wisdom 120 or more gives 0, and the bound keeps it within 0..30.
int64_t Risk(TCharacter Escort) { return Bound(30 - Escort.Wisdom() / 4, 0, 30); }

std::string ConvoyPreview(const TTurn& T) {
  return "Send " + Num(T.Cmd.Amount) + " Food. Escort stays here. Risk " + Num(Risk(T.Actor)) +
         "% of losing a tenth.";
}

void Convoy(TOrderRun& Run) {
  int64_t Amount = Run.Cmd.Amount;
  Run.Province.AddFood(-Amount);
  // Losses take a tenth rounded up: 25 Food sent loses 3, so 22 arrive. The origin already paid
  // the whole amount above.
  if (Run.G.Rand(100) < Risk(Run.Actor)) {
    Amount -= (Amount + 9) / 10;
    Run.Result = "The convoy lost a tenth of its food.";
  }
  // The check made room for the whole load.
  Run.TargetProvince.SetFood(Run.TargetProvince.Food() + Amount);
  Run.G.Experience(Run.Cmd.Actor, 0, 0, 15);
}

bool BeastsConditions(const TTurn& T, const TNeed& Need) {
  return Need(T.Pr.Beast() > 0, "There is no beast event here.");
}

std::string BeastsPreview(const TTurn& T) {
  return "Drive the " + TGame::BeastName(T.Pr.Beast()) + " away and protect the residents. Chance " +
         Num(T.G.Chance(T.Cmd)) + "%. Success earns Popularity. Failure costs 10 extra Body and a tenth of troops.";
}

// The roll is drawn before Chance is worked out, and Chance reads the province's beast, which is
// still set at this point.
void Beasts(TOrderRun& Run) {
  TGame& G = Run.G;
  const int64_t Roll = G.Rand(100);
  const bool Driven = Roll < G.Chance(Run.Cmd);
  // The name is read before SetBeast(0) clears the beast, so both messages can name it.
  const std::string Beast = TGame::BeastName(Run.Province.Beast());
  if (Driven) {
    Run.Province.SetBeast(0);
    const int64_t Gain = G.Rand(5) + 1;
    Run.Popular(Gain);
    G.Experience(Run.Cmd.Actor, 50, 50, 0);
    Run.Result = "The " + Beast + " is driven away. Residents are safe; Popularity +" + std::to_string(Gain) + ".";
    return;
  }
  // Failure costs 2 Popularity, 10 Body (never below 0) and a tenth of the soldiers rounded down,
  // so 25 soldiers fall to 23; the tail then takes the row's light Body cost as well.
  Run.Popular(-2);
  Run.Actor.SetBody(std::max<int64_t>(0, Run.Actor.Body() - 10));
  Run.Actor.SetSoldiers(Run.Actor.Soldiers() - Run.Actor.Soldiers() / 10);
  Run.Result = "The " + Beast + " escapes. The expedition returns wounded; residents remain at risk.";
}

// Owner 0 marks an unclaimed province and is refused along with the acting fellowship's own
// provinces; a treaty partner is refused next, and the Chancellor's home needs a writ.
bool WarConditions(const TTurn& T, const TNeed& Need) {
  const int64_t Owner = T.G.P(T.Cmd.Target).Owner();
  return Route(T, Need) && Need(Owner != T.Fid && Owner != 0, "Target must be an enemy province.") &&
         Need(!T.G.Allied(T.Fid, Owner), "A binding treaty forbids this attack.") &&
         Need(!ChancellorHome(T.G, T.Cmd.Target) || T.G.F(T.Fid).Writ(),
              "A Royal Writ is required to attack the Chancellor home.") &&
         Need(T.Pr.Food() > 0, "The army requires provisions.");
}

int64_t WarFee(const TTurn& T) { return T.G.WarCost(T.Pid, T.Fid); }

std::string WarPreview(const TTurn& T) {
  return "Send up to ten ready companions to " + T.G.P(T.Cmd.Target).Name() +
         ". Cost is 10 Body EACH plus quoted total Gold. A 30-day Food reserve travels with the army.";
}

// The army pays its own way, Body and Gold, as it marches; the end of the battle ends the turn.
void War(TOrderRun& Run) {
  Run.G.BeginBattle(Run.Pid, Run.Cmd.Target, Run.Fid);
  Run.BodyCost = 0;
  Run.Result = "The armies deploy. Defenders act first.";
  Run.Free = true;
}

std::string ScoutPreview(const TTurn& T) {
  return "Gather details of " + T.G.P(T.Cmd.Target).Name() + ". Uses this order.";
}

// Reports the target's troops and Food without any condition, and the row lets this run on the
// road too.
void Scout(TOrderRun& Run) {
  Run.Result = "Scouts report " + Run.Name(Run.TargetProvince) + ": " + std::to_string(Run.G.Troops(Run.Cmd.Target)) +
               " soldiers, " + std::to_string(Run.TargetProvince.Food()) + " Food.";
}

// The target must be a different character in this province, and no one may end up with more than
// 100 soldiers.
bool RedistributeConditions(const TTurn& T, const TNeed& Need) {
  const int64_t Amount = T.Cmd.Amount;
  return Need(Here(T, T.Cmd.Target) && T.Cmd.Target != T.Cmd.Actor, "Choose a different local character.") &&
         Need(Amount >= 1 && T.Actor.Soldiers() >= Amount && T.Target.Soldiers() + Amount <= 100,
              "Transfer exceeds available troops or 100 per character.");
}

std::string RedistributePreview(const TTurn& T) {
  return "Transfer " + Num(T.Cmd.Amount) +
         " soldiers from companion to target. Exact totals and shared training are conserved. Free action.";
}

// Only soldier counts move between the two companions; the province's Skill and Arms are left
// alone. Free lets the turn go on.
void Redistribute(TOrderRun& Run) {
  Run.Actor.SetSoldiers(Run.Actor.Soldiers() - Run.Cmd.Amount);
  Run.Target.SetSoldiers(Run.Target.Soldiers() + Run.Cmd.Amount);
  Run.Free = true;
}

// A companion can hold only one ship, so the recipient must have none.
bool AssignShipConditions(const TTurn& T, const TNeed& Need) {
  return Need(Here(T, T.Cmd.Target) && T.Cmd.Target != T.Cmd.Actor, "Choose a different local character.") &&
         Need(T.Actor.Ship() && !T.Target.Ship(),
              "Companion needs a ship; recipient must lack one.");
}

std::string AssignShipPreview(const TTurn&) { return "Transfer the companion ship to the target. Free action."; }

void AssignShip(TOrderRun& Run) {
  Run.Actor.SetShip(false);
  Run.Target.SetShip(true);
  Run.Free = true;
}

}  // namespace

// Fields are positional: Town, Exile, Body, Fee, Conditions, Preview, Effect, and the optional
// Loss.
const TOrderKind KHire{false, false, BNone, HireFee, HireConditions, HirePreview, Hire};
const TOrderKind KShip{false, false, BStandard, [](const TTurn&) -> int64_t { return 20; }, ShipConditions,
                       ShipPreview, Ship};
const TOrderKind KWeapons{false, false, BStandard, nullptr, WeaponsConditions, WeaponsPreview, Weapons};
const TOrderKind KConvoy{false, false, BLight, nullptr, ConvoyConditions, ConvoyPreview, Convoy};
const TOrderKind KBeasts{false, false, BLight, nullptr, BeastsConditions, BeastsPreview, Beasts};
const TOrderKind KWar{false, false, BLight, WarFee, WarConditions, WarPreview, War};
// In this file this is the only row allowed on the road and the only one with no conditions.
const TOrderKind KScout{false, true, BLight, nullptr, nullptr, ScoutPreview, Scout};
const TOrderKind KRedistribute{false, false, BNone, nullptr, RedistributeConditions, RedistributePreview,
                               Redistribute};
const TOrderKind KAssignShip{false, false, BNone, nullptr, AssignShipConditions, AssignShipPreview, AssignShip};

// The town visit and what it offers: the marketplace's goods, the smithy's
// arms and the shipyard's ships, downtown's divination and rumours. Trades
// leave the turn open; the visit ends with Rest.
#include "kv_model_orders.h"

namespace {

bool Town(const TTurn& T) { return T.G.Campaign().Town(); }

// Only the leader, whose character id is the fellowship's, or a sworn companion may start a visit.
bool TownConditions(const TTurn& T, const TNeed& Need) {
  return Need(T.Cmd.Actor == T.Fid || Rules::Sworn(T.Actor), "Only the leader or a sworn companion may visit town.");
}

std::string TownPreview(const TTurn&) {
  return "Visit the marketplace and downtown. Purchases and invitations stay in this visit until Return to lair.";
}

// Starts a visit: the townAttempts list is removed and added again empty, so Recruit records this
// visit's targets afresh; the town flag and acting character are set and the turn stays open.
void VisitTown(TOrderRun& Run) {
  TCampaign Doc = Run.G.Campaign();
  TGame::Remove(Doc, "townAttempts");
  TGame::AddList(Doc, "townAttempts");
  Doc.SetTown(true);
  Doc.SetTownActor(int64_t(Run.Cmd.Actor));
  Run.Result = "The town welcomes you. Purchases remain in this visit.";
  Run.Free = true;
}

// The marketplace trades only during a town visit.
bool Market(const TTurn& T, const TNeed& Need) {
  // Besides an open visit, every trade needs a quantity from 1 to MostTraded.
  return Need(Town(T), "Visit town first.") && Need(In(T.Cmd.Amount, 1, Rules::MostTraded),
                                               "Quantity must be 1.." + Num(Rules::MostTraded) + ".");
}

// Food and Fur, the market's two goods, priced by kind.
const char* Goods(TOrder K) { return K == OBuyFood || K == OSellFood ? "Food" : "Fur"; }
std::string GoldCapacity() { return "Gold capacity is " + Num(ProvinceCap("gold")) + "."; }

// The keys are built once on first use; any kind other than the two food orders maps to fur.
const TKey& Stock(TOrder K) {
  static const TKey Food("food"), Fur("fur");
  return K == OBuyFood || K == OSellFood ? Food : Fur;
}

// One TradeTotal serves both ways: the fee charged for purchases and the Gold paid out for sales.
int64_t Bill(const TTurn& T) { return T.G.TradeTotal(T.Cmd.Kind, T.Pid, T.Cmd.Amount); }

bool BuyFoodConditions(const TTurn& T, const TNeed& Need) {
  // A purchase is refused when it would lift the stock above the province cap for that good.
  return Market(T, Need) && Need(T.Pr.Food() + T.Cmd.Amount <= ProvinceCap("food"),
                                "Food capacity is " + Num(ProvinceCap("food")) + ".");
}

bool BuyFurConditions(const TTurn& T, const TNeed& Need) {
  return Market(T, Need) && Need(T.Pr.Fur() + T.Cmd.Amount <= ProvinceCap("fur"),
                                "Fur capacity is " + Num(ProvinceCap("fur")) + ".");
}

std::string BuyPreview(const TTurn& T) {
  return "Buy " + Num(T.Cmd.Amount) + " " + Goods(T.Cmd.Kind) + " at " + T.G.TradeQuote(T.Cmd.Kind, T.Pid) +
         " Gold each. Total cost rounds up to whole Gold.";
}

void Buy(TOrderRun& Run) {
  // Pay returns the total charged, which the result message repeats.
  const int64_t Total = Run.Pay();
  Run.Gain(Stock(Run.Cmd.Kind), Run.Cmd.Amount);
  Run.Result = "Bought " + std::to_string(Run.Cmd.Amount) + " " + Goods(Run.Cmd.Kind) + " for " +
               std::to_string(Total) + " Gold.";
  Run.Free = true;
}

bool SellFoodConditions(const TTurn& T, const TNeed& Need) {
  const int64_t Total = Bill(T);
  // Food checks stock first, then that the sale pays at least 1 Gold, then that the proceeds fit
  // under the Gold cap.
  return Market(T, Need) && Need(T.Pr.Food() >= T.Cmd.Amount, "Not enough food.") &&
         Need(Total > 0, "Quantity too small: this sale would return 0 Gold.") &&
         Need(T.Pr.Gold() + Total <= ProvinceCap("gold"), GoldCapacity());
}

bool SellFurConditions(const TTurn& T, const TNeed& Need) {
  return Market(T, Need) && Need(T.Pr.Fur() >= T.Cmd.Amount, "Not enough fur.") &&
         Need(T.Pr.Gold() + Bill(T) <= ProvinceCap("gold"), GoldCapacity());
}

std::string SellPreview(const TTurn& T) {
  return "Sell " + Num(T.Cmd.Amount) + " " + Goods(T.Cmd.Kind) + " at " + T.G.TradeQuote(T.Cmd.Kind, T.Pid) +
         " Gold each; receive " + Num(Bill(T)) + " Gold (total rounded down).";
}

void Sell(TOrderRun& Run) {
  Run.Gain(Stock(Run.Cmd.Kind), -Run.Cmd.Amount);
  // Proceeds go straight into the province's Gold rather than through Pay, since a sale has no fee
  // function in its kind.
  const int64_t Total = Bill(Run.Turn());
  Run.Province.AddGold(Total);
  Run.Result = "Sold " + std::to_string(Run.Cmd.Amount) + " " + Goods(Run.Cmd.Kind) + " for " +
               std::to_string(Total) + " Gold.";
  Run.Free = true;
}

bool BuyArmsConditions(const TTurn& T, const TNeed& Need) {
  // Arms need a smithy, at least one soldier in the province, and a result no higher than 100.
  return Market(T, Need) && Need(T.Pr.Smithy(), "There is no smithy here.") &&
         Need(T.G.Troops(T.Pid) > 0, "No soldiers to equip.") &&
         Need(T.Pr.Arms() + T.Cmd.Amount <= 100, "Arms cannot exceed 100.");
}

// Each Arms point costs Rate / 5 rounded up: at Rate 12 a point costs 3, so 10 points cost 30.
int64_t BuyArmsFee(const TTurn& T) { return int64_t(T.Cmd.Amount) * ((Rate(T) + 4) / 5); }

std::string BuyArmsPreview(const TTurn& T) { return "Buy " + Num(T.Cmd.Amount) + " Arms points at the smithy."; }

void BuyArms(TOrderRun& Run) {
  Run.Pay();
  Run.Province.AddArms(Run.Cmd.Amount);
  Run.Free = true;
}

bool BuyShipConditions(const TTurn& T, const TNeed& Need) {
  // Exactly one ship, for an actor who has none.
  return Market(T, Need) && Need(T.Pr.Shipyard(), "There is no shipyard here.") &&
         Need(!T.Actor.Ship() && T.Cmd.Amount == 1, "Choose one character without a ship.");
}

// Half the Rate, rounded up: Rate 15 costs 8.
int64_t BuyShipFee(const TTurn& T) { return (Rate(T) + 1) / 2; }

std::string BuyShipPreview(const TTurn&) { return "Buy one ship for the companion from the shipyard."; }

void BuyShip(TOrderRun& Run) {
  Run.Pay();
  Run.Actor.SetShip(true);
  Run.Free = true;
}

bool DivinationConditions(const TTurn& T, const TNeed& Need) {
  // Only an open visit and a chosen target are required.
  return Need(Town(T), "Visit town first.") && Need(T.Target != nullptr, "Choose a resident.");
}

std::string DivinationPreview(const TTurn&) {
  return "Reveal the current recruitment chance and its main factors for the selected resident.";
}

void Divination(TOrderRun& Run) {
  TGame& G = Run.G;
  const TCommand& Cmd = Run.Cmd;
  Run.Pay();
  // The chance is computed for a recruit command with the same actor and target, so it matches
  // what Recruit would roll against now.
  Run.Result = "Recruitment chance " + std::to_string(G.Chance(Command(ORecruit, Cmd.Actor, Cmd.Target, 0, 0))) +
               "%. Wisdom " + std::to_string(Run.Actor.Wisdom()) + ", compatibility " +
               std::to_string(G.Compatible(Cmd.Actor, Cmd.Target)) + ", popularity " +
               std::to_string(G.F(Run.Fid).Popularity()) + ".";
  Run.Free = true;
}

bool RumorsConditions(const TTurn& T, const TNeed& Need) { return Need(Town(T), "Visit town first."); }

std::string RumorsPreview(const TTurn&) { return "Ask for leads to promising residents in distant provinces."; }

// The first seven free residents well suited to the asker, by id.
void Rumors(TOrderRun& Run) {
  Run.Pay();
  Run.Result = "Leads: ";
  int Found = 0;
  // Scans ids 12 to 255 and stops after seven leads; anyone in a fellowship or with compatibility
  // below 70 toward the actor is skipped, and each lead shows the province id.
  for (int64_t Cid = 12; Cid <= 255 && Found < 7; ++Cid) {
    TCharacter Ch = Run.G.C(Cid);
    if (Ch.Faction() != 0 || Run.G.Compatible(Run.Cmd.Actor, Cid) < 70) continue;
    Run.Result += Run.Name(Ch) + " [" + std::to_string(Ch.Province()) + "] ";
    ++Found;
  }
  Run.Free = true;
}

}  // namespace

// Trading kinds leave the turn open through Free; Divination costs 1 and Rumors 10, and sales
// carry no fee function because their Gold flows the other way.
const TOrderKind KTown{false, false, BLight, nullptr, TownConditions, TownPreview, VisitTown};
const TOrderKind KBuyFood{true, false, BNone, Bill, BuyFoodConditions, BuyPreview, Buy};
const TOrderKind KSellFood{true, false, BNone, nullptr, SellFoodConditions, SellPreview, Sell};
const TOrderKind KBuyFur{true, false, BNone, Bill, BuyFurConditions, BuyPreview, Buy};
const TOrderKind KSellFur{true, false, BNone, nullptr, SellFurConditions, SellPreview, Sell};
const TOrderKind KBuyArms{true, false, BNone, BuyArmsFee, BuyArmsConditions, BuyArmsPreview, BuyArms};
const TOrderKind KBuyShip{true, false, BNone, BuyShipFee, BuyShipConditions, BuyShipPreview, BuyShip};
const TOrderKind KDivination{true, false, BNone, [](const TTurn&) -> int64_t { return 1; }, DivinationConditions,
                             DivinationPreview, Divination};
const TOrderKind KRumors{true, false, BNone, [](const TTurn&) -> int64_t { return 10; }, RumorsConditions,
                         RumorsPreview, Rumors};

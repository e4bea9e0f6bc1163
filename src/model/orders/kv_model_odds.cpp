// Odds, prices and yields: the small numeric rules the orders share. None of
// them draws a number; the orders roll against the chances computed here.
#include "kv_model.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <cstdlib>

int64_t TGame::Compatible(int64_t AId, int64_t BId) const {
  TCharacter A = C(AId);
  TCharacter B = C(BId);
  int64_t Apart = 0;
  for (const TKey& Key : {TKey("integrity"), TKey("mercy"), TKey("courage")}) Apart += std::abs(N(A, Key) - N(B, Key));
  return Bound(100 - Apart / 3, 0, 100);
}

bool TGame::Uncertain(TOrder K) {
  switch (K) {
    case ORecruit:
    case OOath:
    case OTreaty:
    case OInvite:
    case OBeasts: return true;
    default: return false;
  }
}

// Each term truncates on its own, in the order the terms are written.
int64_t TGame::Chance(const TCommand& Cmd) const {
  if (!Uncertain(Cmd.Kind)) return 100;
  TCharacter Actor = C(Cmd.Actor);
  TCharacter Target = C(Cmd.Target);
  const int64_t Fid = Faction(), Pid = Province();
  const int64_t Popularity = F(Fid).Popularity();
  switch (Cmd.Kind) {
    case ORecruit:
      return Rules::RecruitChance(Popularity, Compatible(Cmd.Actor, Cmd.Target), Actor.Wisdom(),
                                  Target.Integrity(), 0);
    case OOath:
      return Bound(Compatible(Fid, Cmd.Target) + Popularity / 20 - 20, 10, 95);
    case OTreaty:
      return Bound(Actor.Wisdom() / 2 + 20 + Compatible(Fid, Cmd.Target) / 4 +
                       (Troops(Pid) - Troops(F(Cmd.Target).Home())) / 20,
                   5, 95);
    case OInvite:
      return Bound(Popularity / 5 + Compatible(Fid, Cmd.Target) / 2 - Target.Courage() / 3, 5, 95);
    case OBeasts:
      return Bound((Actor.Dexterity() + Actor.Courage()) / 2 + 20 + Actor.Soldiers() / 4 -
                       (10 * P(Pid).Beast() + 20),
                   5, 95);
    default:
      return 100;
  }
}

// Every hundred points of experience raise the attribute by one, up to 100.
// A record without its experience object starts from none, so that an order
// never stops half-applied.
void TGame::Experience(int64_t Cid, int64_t St, int64_t De, int64_t Wi) {
  TCharacter Ch = C(Cid);
  if (!Ch) return;
  if (!Ch.Xp()) PutObj(Ch, "xp");
  const TKey Keys[] = {"strength", "dexterity", "wisdom"};
  const int64_t Gains[] = {St, De, Wi};
  for (size_t I = 0; I < 3; ++I) {
    const int64_t X = N(Ch.Xp(), Keys[I]) + Gains[I];
    const int64_t Raised = std::min<int64_t>(N(Ch, Keys[I]) + X / 100, 100);
    Put(Ch, Keys[I], Raised);
    Put(Ch.Xp(), Keys[I], Raised == 100 ? 0 : X % 100);
  }
}

// Food is priced in cents, fur always in whole Gold.
int64_t TGame::TradePrice(TOrder K, int64_t Pid) const {
  const int64_t Rate = Bound(N(P(Pid), "rate", 50), 20, 100);
  const int64_t Buy = Rule(RFoodBuyCentsPerRate) * Rate;
  switch (K) {
    case OBuyFood: return Buy;
    case OSellFood: return std::min(Rate * Rule(RFoodSellCentsPerRate), Buy);
    case OBuyFur: return std::max<int64_t>(2, (Rate + 4) / 5) * 100;
    case OSellFur: return std::max<int64_t>(1, Rate / 8) * 100;
    default: return 0;
  }
}

// Rounded up against the buyer, down against the seller.
int64_t TGame::TradeTotal(TOrder K, int64_t Pid, int64_t Quantity) const {
  if (Quantity < 1 || Quantity > Rules::MostTraded) return 0;
  const int64_t Cents = TradePrice(K, Pid) * Quantity;
  return K == OBuyFood || K == OBuyFur ? (Cents + 99) / 100 : Cents / 100;
}

std::string TGame::TradeQuote(TOrder K, int64_t Pid) const {
  const int64_t Cents = TradePrice(K, Pid);
  const std::string Part = std::to_string(Cents % 100);
  return std::to_string(Cents / 100) + "." + (Part.size() == 1 ? "0" : "") + Part;
}

int64_t TGame::HuntYield(int64_t Actor, int64_t Option) const {
  int64_t Base = (C(Actor).Dexterity() + C(Faction()).Courage()) / 2;
  TProvince Pr = P(Province());
  int64_t Room;
  if (Option == 1) {
    Base = std::max<int64_t>(1, Base / 4);
    Room = ProvinceCap("fur") - Pr.Fur();
  } else {
    Room = ProvinceCap("food") - Pr.Food();
  }
  return std::max<int64_t>(0, std::min(Room, Base));
}

std::string TGame::BeastName(int64_t Kind) {
  static const char* const Names[] = {"wolf", "leopard", "tiger", "bear"};
  return Kind >= 1 && Kind <= 4 ? Names[Kind - 1] : "beast";
}

TJson* TGame::BeastNotice() const { return Data ? Item(Campaign().BeastNotices(), 0) : nullptr; }

void TGame::DismissBeastNotice() {
  if (!BeastNotice()) return;
  const TDecision Seen(*this, {DBeastSeen});
  Delete(Campaign().BeastNotices(), 0);
}

// The model's small rules, each stated here once for every file that needs
// it: the model's own files, the battlefield picture and the tests' fixture.
#pragma once

#include "kv_model.h"
#include "kv_model_fields.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Rules {

// A province holds five people for each castle.
constexpr int64_t PeoplePerCastle = 5;
inline int64_t Capacity(TProvince Province) { return PeoplePerCastle * Province.Castles(); }

// Settling a province carries the party's stocks into the lair, with a gift of Food.
constexpr int64_t SettleFood = 30;
// Resting and feasting give every local companion this much Body, before the month's recovery.
constexpr int64_t RestedBody = 10;

// December, January and February: no hunting, snow on the roads, ice on the marshes.
inline bool Winter(int64_t Month) { return Month == 12 || Month == 1 || Month == 2; }

// A beast takes one part in BeastShare of its province's Food each month, rounded up.
constexpr int64_t BeastShare = 20;
inline int64_t BeastRaid(int64_t Food) { return (Food + BeastShare - 1) / BeastShare; }

// A riot is settled for RiotFee Gold, which wins RiotCalm Support back; refused,
// it costs Support, one part in RiotShare of the Gold and of the Food, and the governor's Body.
constexpr int64_t RiotFee = 30, RiotCalm = 3, RiotSupportLoss = 10, RiotShare = 5, RiotGovernorBody = 15;
// "Support -10, Gold/Food -20%, governor Body -15": what a refused riot costs.
inline std::string RiotLosses() {
  return "Support -" + std::to_string(RiotSupportLoss) + ", Gold/Food -" + std::to_string(100 / RiotShare) +
         "%, governor Body -" + std::to_string(RiotGovernorBody);
}

// The Chancellor's fellowship: the one the Royal Writ is granted against.
constexpr int64_t Chancellor = 11;

// In January a settled fellowship with this much popularity is granted the Royal Writ.
inline int64_t WritPopularity(const TGame& G) { return G.Rule(RWritPopularity); }

// The north invades at the turn of this year, and the campaign ends with it.
inline int64_t InvasionYear(const TGame& G) { return G.Rule(RInvasionYear); }

inline bool Sworn(TCharacter Character) { return Character.Role() == RSworn; }

// The most one trade in town may move: no stock holds more than a province's Food.
constexpr int64_t MostTraded = ProvinceCap("food");

// The chance of winning a person over: the fellowship's Popularity, how well
// the two would get on and the recruiter's Wisdom, against the person's
// Integrity; a captive is harder to win by Reluctance.
inline int64_t RecruitChance(int64_t Popularity, int64_t Compatibility, int64_t Wisdom, int64_t Integrity,
                             int64_t Reluctance) {
  return Bound(Popularity / 10 + 10 + Compatibility / 2 + Wisdom / 5 - Integrity / 4 - Reluctance, 5, 95);
}
// What a captive's captivity adds to the odds against recruiting it.
constexpr int64_t CaptiveReluctance = 15;

// The Popularity a gift of Food to the citizens earns the fellowship.
inline int64_t GiftPopularity(int64_t Food) { return std::max<int64_t>(1, Food / 50); }

// The Body an effort takes: orders by their weight, and the mist art the heavy rule.
enum TBody { BNone, BLight, BStandard, BHeavy, BMission };
inline int64_t BodyCost(const TGame& G, TBody Body) {
  switch (Body) {
    case BLight: return G.Rule(RLightBody);
    case BStandard: return G.Rule(RStandardBody);
    case BHeavy: return G.Rule(RHeavyBody);
    case BMission: return G.Rule(RMissionBody);
    default: return 0;
  }
}

// Member Key of O moves by Amount and stays within 0..Cap.
inline void Raise(TJson* O, const TKey& Key, int64_t Amount, int64_t Cap) {
  TGame::Put(O, Key, Bound(TGame::N(O, Key) + Amount, 0, Cap));
}

// An army takes the first ten local companions by id who have the Body to
// march; each gives that Body and is paid a third of its soldiers in Gold.
constexpr int64_t MarchBody = 10, MostMarchers = 10;
inline bool Marches(const TGame& G, int64_t Cid, int64_t Pid, int64_t Fid) {
  return G.Local(Cid, Pid, Fid) && G.C(Cid).Body() >= MarchBody;
}
inline int64_t MarchPay(TCharacter Character) { return (Character.Soldiers() + 3) / 3; }

// A fighter's weight in battle, before its side's training and arms: Body and
// soldiers, by strength.
inline double FighterWeight(TCharacter Character) {
  return (double(Character.Body()) / 3 + double(Character.Soldiers())) *
         (double(Character.Strength()) / 100 + 0.5);
}
// A weight as a side's training (Skill) and Arms make it.
inline double Drilled(double Weight, int64_t Skill, int64_t Arms) {
  return Weight * (double(Skill) / 100 + 0.5) * (double(Arms) / 200 + 0.75);
}

// A character of Body this low or lower can do nothing in battle but rest.
constexpr int64_t RestingBody = 10;
inline bool MustRest(TCharacter Character) { return Character.Body() <= RestingBody; }

// One step of the xorshift generator the campaign and the battlefield's terrain share.
inline uint32_t NextState(uint32_t X) {
  X ^= X << 13;
  X ^= X >> 17;
  X ^= X << 5;
  return X;
}

// The movement points a unit led by Mover has in one action; a charge halves them.
inline int64_t Allowance(TCharacter Mover, bool Charge) {
  const int64_t Full = Mover.Dexterity() / 20 + 8;
  return Charge ? std::max<int64_t>(4, Full / 2) : Full;
}

// Attackers deploy in columns 0..3, defenders in 13..17; a banner stands on
// neither Mountain nor River (the river's column lies in no zone).
inline bool InZone(int64_t Side, int64_t Q) { return Side == 1 ? Q <= 3 : Q >= 13; }
inline bool Deployable(int64_t Side, int64_t Q, int64_t Ground) {
  return InZone(Side, Q) && Ground != GMountain && Ground != GRiver;
}

// Appends a unit record, ready to act unless Spent; returns it.
inline TJson* AddUnit(TJson* Units, int64_t Cid, int64_t Side, int64_t Q, int64_t R, bool Spent, int64_t Arrows) {
  const TUnit U = TGame::PushRecord(Units);
  U.SetChar(Cid);
  U.SetSide(Side);
  U.SetQ(Q);
  U.SetR(R);
  U.SetActive(true);
  U.SetSpent(Spent);
  U.SetArrows(Arrows);
  U.SetDazzled(false);
  return U;
}

}  // namespace Rules

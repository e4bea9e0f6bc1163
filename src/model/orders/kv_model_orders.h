// The orders by kind. Each kind states once, in the file of its family,
// where it may be given, the Body it takes, the Gold it takes, its own
// conditions with their sentences in the order players meet them, its
// preview and its effect. Check, Describe and Execute all read these rows.
#pragma once

#include "kv_model.h"
#include "kv_model_rules.h"

#include <functional>
#include <string>
#include <string_view>

// A condition of the check: true when it holds, else the refusal is stored.
using TNeed = std::function<bool(bool Holds, std::string_view Refusal)>;

// The turn an order is checked, previewed or carried out for.
struct TTurn {
  const TGame& G;
  const TCommand& Cmd;
  int64_t Pid, Fid;                  // acting province and faction
  TProvince Pr;               // acting province
  TCharacter Actor, Target;   // actor, character named by Target
};

// What an order's effect works with: the turn, the records it names, and what the tail must do.
struct TOrderRun {
  TGame& G;
  const TCommand& Cmd;
  int64_t Pid, Fid;  // the acting province and faction
  TProvince Province;
  TCharacter Actor, Target;
  TProvince TargetProvince;
  int64_t BodyCost = 0;  // the kind's, taken by the tail
  bool Free = false;
  bool Tail = true;  // an uprising hands everything to the battle
  std::string Result;

  TTurn Turn() const { return TTurn{G, Cmd, Pid, Fid, Province, Actor, Target}; }
  // The acting province's stock Key (one the order names) moves by Amount and stays within its row's bounds.
  void Gain(const TKey& Key, int64_t Amount) const { Rules::Raise(Province, Key, Amount, ProvinceCap(Key)); }
  void Popular(int64_t Amount) const { G.F(Fid).AddPopularity(Amount); }
  // Takes the kind's Gold from the acting province and returns it.
  int64_t Pay() const;
  // The exile party of the acting fellowship, made when it has gone missing.
  TParty Party() const { return G.RoadParty(Fid, Pid); }
  std::string Name(const TJson* O) const { return TGame::S(O, "name"); }
};

using Rules::TBody, Rules::BNone, Rules::BLight, Rules::BStandard, Rules::BHeavy, Rules::BMission, Rules::BodyCost;

struct TOrderKind {
  bool Town, Exile;  // may be given during a town visit; on the road
  TBody Body;
  int64_t (*Fee)(const TTurn& T);                          // the Gold the stocks must hold; nullptr: none
  bool (*Conditions)(const TTurn& T, const TNeed& Need);  // the kind's own; nullptr: none
  std::string (*Preview)(const TTurn& T);
  void (*Effect)(TOrderRun& Run);
  // What the order gives up for good, asked about a second time before it is
  // given; nullptr for an order whose effects can be made good later.
  std::string (*Loss)(const TTurn& T) = nullptr;
};

// The row of a kind inside the catalogue.
const TOrderKind& KindOf(TOrder K);
int64_t KindFee(const TTurn& T);

// The rows, one for each kind, in the files of their families.
// kv_model_orders_home.cpp
extern const TOrderKind KRest, KCultivate, KFlood, KBuild, KHunt, KSolicit, KTrain, KGive, KFeast, KGovernor, KPolicy,
    KRetire;
// kv_model_orders_people.cpp
extern const TOrderKind KTravel, KSettle, KRecruit, KReward, KOath, KDismiss, KMove, KAbandon;
// kv_model_orders_missions.cpp
extern const TOrderKind KTreaty, KInvite;
// kv_model_orders_arms.cpp
extern const TOrderKind KHire, KShip, KWeapons, KConvoy, KBeasts, KWar, KScout, KRedistribute, KAssignShip;
// kv_model_orders_town.cpp
extern const TOrderKind KTown, KBuyFood, KSellFood, KBuyFur, KSellFur, KBuyArms, KBuyShip, KDivination, KRumors;

// Helpers the families share.
inline bool In(int64_t V, int64_t Lo, int64_t Hi) { return V >= Lo && V <= Hi; }
inline bool Here(const TTurn& T, int64_t Cid) { return T.G.Local(Cid, T.Pid, T.Fid); }
inline int64_t Rate(const TTurn& T) { return T.Pr.Rate(); }
inline std::string Num(int64_t V) { return std::to_string(V); }
inline std::string UpTo(const char* Lead, int64_t Most) { return Lead + std::to_string(Most) + "."; }
// The Chancellor's record is read even while that faction is inactive; a home of 0 matches no province.
bool ChancellorHome(const TGame& G, int64_t Pid);
// Move people, Send provisions and War all leave by a road to a neighbour.
bool Route(const TTurn& T, const TNeed& Need);

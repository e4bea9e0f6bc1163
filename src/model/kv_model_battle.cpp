// Battles: the record under "battle", the accessors every battle rule uses,
// the setup of a battle when an army marches or an uprising begins, and the
// check that decides a battle once a side has lost its army or commander.
#include "kv_model_battle.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <cstdlib>

using namespace Battlefield;

double Battlefield::Defence(int64_t Ground) {
  switch (Ground) {
    case GForest: return 1.25;
    case GHill: return 1.3;
    case GCastle: return 1.6;
    case GRiver: return 0.8;
    case GMarsh: return 0.9;
    case GIce: return 0.7;
    default: return 1.0;
  }
}

bool Battlefield::HasRoom(const TGame& G, int64_t Pid) { return G.Count(Pid) < Rules::Capacity(G.P(Pid)); }

bool TGame::InBattle() const { return Data && Has(Data.get(), "battle"); }

TBattle TGame::Battle() const { return Data ? TBattle(Campaign().Battle()) : TBattle(); }

TUnit TGame::UnitObj(int64_t I) const {
  TJson* Units = Battle().Units();
  if (I < 0 || size_t(I) >= Len(Units)) return TUnit();
  TUnit U = Item(Units, size_t(I));
  return IsRecord(U) ? TUnit(U) : TUnit();
}

int64_t TGame::UnitAt(int64_t Q, int64_t R) const {
  TJson* Units = Battle().Units();
  for (size_t I = 0; I < Len(Units); ++I) {
    TUnit U = Item(Units, I);
    if (U.Active() && U.Q() == Q && U.R() == R) return int64_t(I);
  }
  return -1;
}

int64_t TGame::HexDistance(int64_t Q1, int64_t R1, int64_t Q2, int64_t R2) {
  const int64_t DQ = Q1 - Q2, DR = R1 - R2;
  return std::max({std::abs(DQ), std::abs(DR), std::abs(DQ + DR)});
}

int64_t TGame::Terrain(int64_t Q, int64_t R) const {
  if (!OnField(Q, R)) return GPlain;
  return NAt(Battle().Terrain(), size_t(CellOf(Q, R)), GPlain);
}

bool TGame::BattleHuman() const {
  TBattle Bt = Battle();
  if (!Bt) return false;
  return Human(Battlefield::SideFaction(Bt, Bt.Side()));
}

namespace {

// The battlefield's own generator: a province always yields the same field,
// and the campaign's generator is never touched.
class TMapRand {
 public:
  explicit TMapRand(uint32_t Seed) : X(Seed) {}
  int64_t operator()(uint32_t Limit) {
    X = Rules::NextState(X);
    return X % Limit;
  }

 private:
  uint32_t X;
};

void LayTerrain(const TGame& G, TBattle Bt, TProvince Dest) {
  TJson* Terrain = Bt.Terrain();
  TMapRand MapRand(uint32_t(uint64_t(Dest.MapSeed())));
  const int64_t Month = G.Campaign().Month();
  const bool Winter = Rules::Winter(Month);
  const bool River = Dest.River();
  for (int64_t R = 0; R < FieldRows; ++R)
    for (int64_t Q = 0; Q < FieldCols; ++Q) {
      const int64_t Roll = MapRand(100);
      int64_t Code = Roll < 15 ? GForest : Roll < 30 ? GHill : Roll < 38 ? GMountain : Roll < 44 ? GMarsh : GPlain;
      // Rows 4 and 9 stay open across the field; they are the river's fords.
      const bool Open = R == 4 || R == 9;
      if (River && Q == 8 && !Open) Code = GRiver;
      if (Open) Code = GPlain;
      if (Code == GMarsh && Winter) Code = GIce;
      TGame::Push(Terrain, Code);
    }
  // One castle cell per castle, down column 14; the field has room for seven.
  const int64_t Castles = std::min<int64_t>(Dest.Castles(), MostCastles);
  for (int64_t I = 0; I < Castles; ++I) TGame::PutAt(Terrain, size_t(CellOf(14, 2 * I + 1)), GCastle);
}

// Local defenders in id order, of whom the first ten take the field. The
// governor always fights: beyond ten he takes the tenth place.
std::vector<int64_t> Garrison(const TGame& G, int64_t Dest, int64_t Defender) {
  std::vector<int64_t> Ids;
  for (const int64_t Cid : G.Residents(Dest))
    if (G.Local(Cid, Dest, Defender)) Ids.push_back(Cid);
  const int64_t Governor = G.P(Dest).Governor();
  auto At = std::find(Ids.begin(), Ids.end(), Governor);
  if (At != Ids.end() && At - Ids.begin() >= 10) std::rotate(Ids.begin() + 9, At, At + 1);
  return Ids;
}

}  // namespace

int64_t TGame::RationCap(int64_t Soldiers) { return 30 * std::max<int64_t>(1, (Soldiers + 99) / 100); }

std::vector<int64_t> TGame::Defenders(int64_t Dest) const { return Garrison(*this, Dest, P(Dest).Owner()); }

void TGame::BeginBattle(int64_t Origin, int64_t Dest, int64_t Fid) {
  TCampaign Doc = Campaign();
  TProvince From = P(Origin);
  TProvince Target = P(Dest);
  const int64_t Defender = Target.Owner();
  TBattle Bt = PutObj(Doc, "battle");
  Bt.SetOrigin(Origin);
  Bt.SetDestination(Dest);
  Bt.SetAttacker(Fid);
  Bt.SetDefender(Defender);
  Bt.SetDay(1);
  Bt.SetSide(0);
  Bt.SetWeather(0);
  Bt.SetWind(0);
  Bt.SetCastleHold(0);
  Bt.SetDefensePrompt(Human(Defender));
  Bt.SetDeploy(true);
  for (const TKey& Key : {TKey("terrain"), TKey("units"), TKey("reserve"), TKey("fires")}) AddList(Bt, Key);
  LayTerrain(*this, Bt, Target);

  auto AddUnit = [&](int64_t Cid, int64_t Side, int64_t Index) {
    const int64_t Q = Side == 0 ? 15 - Index / 7 : Index / 7 + 1, R = Index % 7 + 3;
    Rules::AddUnit(Bt.Units(), Cid, Side, Q, R, false, P(C(Cid).Province()).Arms() / 20 + 1);
    // A unit stands on open ground, even where a castle cell was laid.
    PutAt(Bt.Terrain(), size_t(CellOf(Q, R)), GPlain);
  };
  const std::vector<int64_t> Guard = Garrison(*this, Dest, Defender);
  const auto Fielded = Guard.begin() + std::min<ptrdiff_t>(ptrdiff_t(Guard.size()), 10);
  const std::vector<int64_t> Army = Marchers(Origin, Fid);
  const int64_t Pay = WarCost(Origin, Fid);
  auto Marching = Army.begin();
  int64_t Attackers = 0, Placed = 0, AttackSoldiers = 0, DefenceSoldiers = 0;
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    TCharacter Ch = C(Cid);
    if (Marching != Army.end() && *Marching == Cid) {
      ++Marching;
      AddUnit(Cid, 1, Attackers++);
      AttackSoldiers += Ch.Soldiers();
      Ch.SetBody(Ch.Body() - Rules::MarchBody);
    }
    const auto Defending = std::find(Guard.begin(), Guard.end(), Cid);
    if (Defending == Guard.end()) continue;
    if (Defending < Fielded) {
      AddUnit(Cid, 0, Placed++);
      DefenceSoldiers += Ch.Soldiers();
    } else {
      Push(Bt.Reserve(), Cid);
    }
  }

  // The army is paid and fed from the stocks of the turn that sent it: the
  // origin province for a war, the exile party for an uprising. A war sent by a
  // fellowship that has lost its home still pays from the province it marches from.
  const bool Uprising = Origin == Dest;
  TJson* Purse = Uprising ? Party(Fid) : TParty(From);
  const int64_t Food1 = Purse ? std::min(N(Purse, "food"), RationCap(AttackSoldiers)) : 0;
  if (Purse) {
    Put(Purse, "gold", std::max<int64_t>(0, N(Purse, "gold") - Pay));
    Put(Purse, "food", N(Purse, "food") - Food1);
  }
  const int64_t Food0 = std::min(Target.Food(), RationCap(DefenceSoldiers));
  Target.SetFood(Target.Food() - Food0);
  Bt.SetFood1(Food1);
  Bt.SetFood0(Food0);
  // Training and arms are kept at a home; a fellowship without one fights untrained and unarmed.
  const bool Housed = F(Fid).Home() != 0;
  Bt.SetSkill1(Housed ? From.Skill() : 0);
  Bt.SetArms1(Housed ? From.Arms() : 0);
  Bt.SetSkill0(Target.Skill());
  Bt.SetArms0(Target.Arms());

  int64_t Leader = 0;
  TJson* Units = Bt.Units();
  for (size_t I = 0; I < Len(Units); ++I) {
    TUnit U = Item(Units, I);
    if (U.Side() != 1) continue;
    if (Leader == 0 || U.Char() == Fid) Leader = U.Char();
  }
  Bt.SetCommander1(Leader);
  Bt.SetCommander0(Target.Governor());
  // Written again so that it follows commander0 in the record, where battles
  // have always kept it: the campaign's hash reads the members in their order.
  Bt.SetCommander1(Leader);
  Story.Live = false;  // a new story, whatever the last one was doing
  FollowBattle();
  BattleCheck();
}

std::vector<int64_t> TGame::Marchers(int64_t Pid, int64_t Fid) const {
  std::vector<int64_t> Army;
  for (const int64_t Cid : Residents(Pid))
    if (int64_t(Army.size()) < Rules::MostMarchers && Rules::Marches(*this, Cid, Pid, Fid)) Army.push_back(Cid);
  return Army;
}

std::string TGame::MarchWarning(int64_t Pid, int64_t Fid) const {
  if (Marchers(Pid, Fid).empty() || !StayBehind(Pid, Fid).empty()) return "";
  const std::string Name = P(Pid).Name();
  return "Nobody stays behind in " + Name + ": if the army wins, " + Name + " is left empty and lost at month-end.";
}

std::vector<int64_t> TGame::StayBehind(int64_t Pid, int64_t Fid) const { return Remaining(Pid, Fid, Marchers(Pid, Fid)); }

void TGame::BattleCheck() {
  TJson* Units = Battle().Units();
  if (!Units) return;
  int64_t Active[2] = {0, 0};
  bool Led[2] = {false, false};
  for (size_t I = 0; I < Len(Units); ++I) {
    TUnit U = Item(Units, I);
    const int64_t Side = U.Side();
    if (!U.Active() || (Side != 0 && Side != 1)) continue;
    ++Active[Side];
    if (U.Char() == N(Battle(), Commander(Side))) Led[Side] = true;
  }
  if (Active[1] == 0 || !Led[1])
    EndBattle(0, Active[1] == 0 ? TBattleEndWhy::ArmyLost : TBattleEndWhy::CommanderLost);
  else if (Active[0] == 0 || !Led[0])
    EndBattle(1, Active[0] == 0 ? TBattleEndWhy::ArmyLost : TBattleEndWhy::CommanderLost);
}

int64_t TGame::ReadyUnit(int64_t Side) const {
  TJson* Units = Battle().Units();
  for (size_t I = 0; I < Len(Units); ++I) {
    TUnit U = Item(Units, I);
    if (U.Active() && !U.Spent() && U.Side() == Side) return int64_t(I);
  }
  return -1;
}

// A side with nobody left to act is passed over, so that a player is never
// handed a turn in which nothing can be done.
void TGame::PassSpentSides() {
  while (TBattle Bt = Battle()) {
    const int64_t Side = Bt.Side();
    if (ReadyUnit(Side) >= 0) return;
    if (Side != 0) {
      BattleDay();
      return;
    }
    Bt.SetSide(1);
  }
}

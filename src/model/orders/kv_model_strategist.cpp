// The strategist: the computer style of the harder difficulties. It plays for
// the Royal Writ and then for the Chancellor's home: it gives its surpluses to
// the people, drives beasts away, gathers its companions and their soldiers on
// one front, keeps the Gold and Food a war needs, and attacks only where the
// odds are good. Like the standard computer it has no rules of its own: every
// order goes through Check and Execute, and it reads nothing a person could
// not see on the map and the rosters.
#include "kv_model.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int64_t Provinces = 49;
constexpr int64_t Unreached = 1 << 20;

std::string Num(int64_t V) { return std::to_string(V); }
// Odds as a person reads them: "1.8".
std::string Ratio(double V) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.1f", V);
  return Text;
}

// What one fellowship knows of the map on one of its turns, and the turn's choices.
class TPlanner {
 public:
  TPlanner(TGame& Game, int64_t Province, int64_t Fellowship, int64_t Giver)
      : G(Game), Pid(Province), Fid(Fellowship), Governor(Giver), Pr(Game.P(Province)) {
    // Each harder step asks for a smaller edge before it marches.
    const int64_t Difficulty = Bound(G.Campaign().Difficulty(), 3, 5);
    Edge = 1.5 - 0.2 * double(Difficulty - 3);
    Writ = G.F(Fid).Writ();
    Goal = ChooseGoal();
    Front = ChooseFront();
    MeasureRoutes();
  }

  void Play() {
    if (Fed() || Attack() || Claim() || Provision() || Hold() || Recruit() || Expand() || Court(100) || Gather() ||
        Supply() || Court(1) || Beasts() || Hire(false) || Train() || Earn() || Develop())
      return;
    // Even Rest refused: close the entry so that the campaign goes on.
    if (!Try(ORest, Governor, 0, 0, "Nothing else is worth doing this month: the province rests.")) G.FinishOrder();
  }

 private:
  TGame& G;
  const int64_t Pid, Fid, Governor;
  TProvince Pr;
  double Edge = 1.5;
  bool Writ = false;
  int64_t Goal = 0, Front = 0;
  std::array<int64_t, Provinces + 1> Route{};  // steps from each province of ours to the front

  // Each order says why it is given, for the advice a person may ask for.
  bool Try(TOrder K, int64_t Actor, int64_t Target, int64_t Amount, const std::string& Why) {
    const TCommand Cmd = Command(K, int32_t(Actor), int32_t(Target), int32_t(Amount), 0);
    if (!G.Check(Cmd).empty()) return false;
    G.Advise(Cmd, Why);
    G.Execute(Cmd);
    return true;
  }

  std::string Place(int64_t P) const { return G.P(P).Name(); }
  std::string Person(int64_t Cid) const { return G.C(Cid).Name(); }
  std::string Food() const { return "Food " + Num(Pr.Food()); }
  int64_t Owner(int64_t P) const { return G.P(P).Owner(); }
  bool Ours(int64_t P) const { return Owner(P) == Fid; }
  bool Hostile(int64_t P) const { return Owner(P) > 0 && Owner(P) != Fid && !G.Allied(Fid, Owner(P)); }
  int64_t ChancellorHome() const {
    return G.F(11).Active() ? G.F(11).Home() : 0;
  }
  std::vector<int64_t> NeighboursOf(int64_t P) const {
    const TJson* Near = G.P(P).Neighbors();
    std::vector<int64_t> Out;
    for (size_t K = 0; K < TGame::Len(Near); ++K) Out.push_back(TGame::NAt(Near, K));
    return Out;
  }
  std::vector<int64_t> People(int64_t P, int64_t Of) const {
    std::vector<int64_t> Out;
    for (int64_t Cid : G.Residents(P))
      if (G.Local(Cid, P, Of) && G.C(Cid).Role() != RExile) Out.push_back(Cid);
    return Out;
  }
  int64_t Rations(int64_t P) const { return (G.Troops(P) + 9) / 10; }

  // The fighting weight of the companions of Of in P, as the battle weighs a
  // unit: Body and soldiers, strength, the province's training and arms. An
  // army counts the first ten ready to march; a garrison counts everyone.
  double Force(int64_t P, int64_t Of, bool Marching) const {
    double Sum = 0;
    int64_t Counted = 0;
    for (int64_t Cid : People(P, Of)) {
      TCharacter Ch = G.C(Cid);
      if (Marching && (Ch.Body() < Rules::MarchBody || Counted == Rules::MostMarchers)) continue;
      ++Counted;
      Sum += Rules::FighterWeight(Ch);
    }
    TProvince Where = G.P(P);
    return Rules::Drilled(Sum, Where.Skill(), Where.Arms());
  }
  // Castles and a full larder make a garrison stronger than its numbers.
  double Defence(int64_t P) const {
    TProvince Where = G.P(P);
    const double Walls = 1.0 + 0.06 * double(std::min<int64_t>(Where.Castles(), MostCastles));
    const double Larder = Where.Food() < 10 ? 0.6 : 1.0;
    return Force(P, Owner(P), false) * Walls * Larder;
  }

  // Where the fellowship means to strike next: the Chancellor's home once the
  // Writ is held, else the weakest rival province beside us whose people would
  // welcome us (a conquest where Support is low costs popularity).
  int64_t ChooseGoal() const {
    const int64_t Court = ChancellorHome();
    const bool Near = G.F(Fid).Popularity() * 4 >= Rules::WritPopularity(G) * 3;
    if ((Writ || Near) && Court > 0) {
      const int64_t Step = TowardCourt(Court);
      if (Step > 0 && (Step != Court || Writ)) return Step;
    }
    int64_t Best = 0;
    double BestScore = 0;
    for (int64_t P = 1; P <= Provinces; ++P) {
      if (!Hostile(P) || P == Court) continue;
      bool Bordering = false;
      for (int64_t Q : NeighboursOf(P)) Bordering = Bordering || Ours(Q);
      if (!Bordering) continue;
      const double Welcome = G.P(P).Support() >= G.Rule(RTaxSupport) ? 2.0 : 1.0;
      const double Score = Welcome / (1.0 + Defence(P));
      if (Score > BestScore) {
        BestScore = Score;
        Best = P;
      }
    }
    return Best;
  }
  // The province beside our land on the shortest road to the court: the court
  // itself once we border it, else the next province to claim or take.
  int64_t TowardCourt(int64_t Court) const {
    std::array<int64_t, Provinces + 1> Far;
    Far.fill(Unreached);
    std::vector<int64_t> Queue{Court};
    Far[size_t(Court)] = 0;
    for (size_t I = 0; I < Queue.size(); ++I)
      for (int64_t Q : NeighboursOf(Queue[I]))
        if (Q >= 1 && Q <= Provinces && Far[size_t(Q)] == Unreached) {
          Far[size_t(Q)] = Far[size_t(Queue[I])] + 1;
          Queue.push_back(Q);
        }
    int64_t Best = 0;
    for (int64_t P = 1; P <= Provinces; ++P) {
      if (Ours(P) || (Owner(P) > 0 && !Hostile(P)) || Far[size_t(P)] == Unreached) continue;
      bool Bordering = false;
      for (int64_t Q : NeighboursOf(P)) Bordering = Bordering || Ours(Q);
      if (!Bordering) continue;
      if (Best == 0 || Far[size_t(P)] < Far[size_t(Best)] ||
          (Far[size_t(P)] == Far[size_t(Best)] && Defence(P) < Defence(Best)))
        Best = P;
    }
    return Best;
  }

  // Our province beside the goal with the strongest army: the staging ground.
  int64_t ChooseFront() const {
    if (Goal == 0) return 0;
    int64_t Best = 0;
    double Most = -1;
    for (int64_t P : NeighboursOf(Goal)) {
      if (!Ours(P)) continue;
      const double Weight = Force(P, Fid, true) + 1.0 * G.P(P).Castles();
      if (Weight > Most) {
        Most = Weight;
        Best = P;
      }
    }
    return Best;
  }
  // Steps from each of our provinces to the front through our own or unclaimed land.
  void MeasureRoutes() {
    Route.fill(Unreached);
    if (Front == 0) return;
    std::vector<int64_t> Queue{Front};
    Route[size_t(Front)] = 0;
    for (size_t I = 0; I < Queue.size(); ++I)
      for (int64_t Q : NeighboursOf(Queue[I]))
        if (Q >= 1 && Q <= Provinces && (Ours(Q) || Owner(Q) == 0) && Route[size_t(Q)] == Unreached) {
          Route[size_t(Q)] = Route[size_t(Queue[I])] + 1;
          Queue.push_back(Q);
        }
  }

  // The strongest rival army that could march on P next.
  double Threat(int64_t P) const {
    double Most = 0;
    for (int64_t Q : NeighboursOf(P))
      if (Hostile(Q)) Most = std::max(Most, Force(Q, Owner(Q), true));
    return Most;
  }
  bool Threatened(int64_t P) const { return Threat(P) > 0.8 * Defence(P); }
  // A garrison of Soldiers in P would tempt a rival: armies above a hundred
  // march on garrisons much smaller than themselves.
  bool Tempting(int64_t P, int64_t Soldiers) const {
    for (int64_t Q : NeighboursOf(P))
      if (Hostile(Q) && G.Troops(Q) > 100 && 2 * G.Troops(Q) > 3 * Soldiers) return true;
    return false;
  }

  // Food kept back: three months of rations, and the march's own stores at the front.
  int64_t Reserve() const {
    int64_t Keep = 3 * Rations(Pid) + 20;
    if (Pid == Front) Keep += 30 * ((G.Troops(Pid) + 99) / 100);
    return Keep;
  }

  // The companions who would march, soldiers gathered onto them first: a
  // companion too tired to go passes his soldiers to one who goes.
  void Muster(int64_t From) {
    std::vector<int64_t> Ready, Tired;
    for (int64_t Cid : People(From, Fid))
      (G.C(Cid).Body() >= Rules::MarchBody && Ready.size() < size_t(Rules::MostMarchers) ? Ready : Tired).push_back(Cid);
    for (int64_t Giver : Tired)
      for (int64_t Taker : Ready) {
        if (Giver == Fid) break;
        const int64_t Room = 100 - G.C(Taker).Soldiers();
        const int64_t Amount = std::min(Room, G.C(Giver).Soldiers());
        if (Amount > 0) Try(ORedistribute, Giver, Taker, Amount, "The army gathers its soldiers onto those who march.");
      }
  }

  bool Fed() {
    if (Pr.Food() >= 2 * Rations(Pid) + 10) return false;
    return Try(OHunt, Governor, 0, 0,
               Food() + " is below two months of rations (" + Num(2 * Rations(Pid) + 10) + "): hunting feeds the province.");
  }

  bool Attack() {
    if (Pr.Policy() == "Develop" || Pr.Food() <= 0) return false;
    const int64_t Court = ChancellorHome();
    const double Army = Force(Pid, Fid, true);
    const double Caution = G.Local(Fid, Pid, Fid) ? 2.0 : 1.0;
    int64_t Best = 0;
    double BestOdds = 0;
    for (int64_t Q : NeighboursOf(Pid)) {
      if (!Hostile(Q) || (Q == Court && !Writ)) continue;
      double Odds = Army / std::max(1.0, Defence(Q));
      // The Chancellor's home ends the campaign: worth more daring than any other march, and first of them.
      if (Q == Court && Odds * 1.15 >= Edge) {
        Best = Q;
        break;
      }
      // A province whose people resent us costs popularity; only a clear edge pays for it.
      if (G.P(Q).Support() < G.Rule(RTaxSupport) && Q != Court) Odds *= 0.8;
      if (Q == Goal) Odds *= 1.05;
      // The leader's capture would end the fellowship: he marches only at overwhelming odds.
      if (Odds >= Edge * Caution && Odds > BestOdds) {
        BestOdds = Odds;
        Best = Q;
      }
    }
    // A leader alone is a fellowship's whole life: he never marches without companions.
    if (Best == 0 || People(Pid, Fid).size() < 2) return false;
    // The army eats on the march: without its stores it would starve before the walls.
    int64_t Soldiers = 0;
    for (int64_t Cid : People(Pid, Fid)) Soldiers += G.C(Cid).Soldiers();
    if (Pr.Food() < 30 * std::max<int64_t>(1, (Soldiers + 99) / 100) / 2) return false;
    Muster(Pid);
    return Try(OWar, Governor, Best, 0,
               "Our army outweighs the defence of " + Place(Best) + " " + Ratio(Army / std::max(1.0, Defence(Best))) +
                   " to 1: the odds are worth a war.");
  }

  // The road to the court runs through unclaimed land: a companion from the front claims the next province.
  bool Claim() {
    if (Pid != Front || Owner(Goal) != 0) return false;
    for (int64_t Cid : People(Pid, Fid))
      if (Cid != Fid && Cid != Governor &&
          Try(OMove, Cid, Goal, 0, Place(Goal) + " lies unclaimed on the road to the goal: a companion claims it."))
        return true;
    return false;
  }

  // The front keeps what a march needs: the Gold the army takes and Food for its stores.
  bool Provision() {
    if (Pid != Front) return false;
    const int64_t Need = G.WarCost(Pid, Fid) + 3 * G.Count(Pid) + 10;
    if (Pr.Gold() < Need &&
        Try(OSolicit, Governor, 0, 0,
            "Gold " + Num(Pr.Gold()) + " is short of the " + Num(Need) + " a march from the front needs: soliciting raises it."))
      return true;
    return Pr.Food() < Reserve() &&
           Try(OHunt, Governor, 0, 0,
               Food() + " is below the " + Num(Reserve()) + " the front keeps for a march: hunting stores it.");
  }

  // A border that an army could take is reinforced before anything else.
  bool Hold() {
    if (!Threatened(Pid) && !Tempting(Pid, G.Troops(Pid))) return false;
    return Peace() || Hire(true) ||
           (Pr.Skill() < 50 &&
            Try(OTrain, Governor, 0, 0,
                "A rival army could take this border and Training is " + Num(Pr.Skill()) + ": training hardens the garrison."));
  }

  // A rival strong enough to take the province is offered a treaty, unless
  // it is the Chancellor or stands where we mean to march.
  bool Peace() {
    int64_t Rival = 0;
    double Most = 0;
    for (int64_t Q : NeighboursOf(Pid)) {
      const int64_t Of = Owner(Q);
      if (!Hostile(Q) || (Of == 11 && Writ) || Of == Owner(Goal)) continue;
      const double Army = Force(Q, Of, true);
      if (Army > Most) {
        Most = Army;
        Rival = Of;
      }
    }
    if (Rival == 0 || Most <= 0.8 * Defence(Pid)) return false;
    const TCommand Offer = Command(OTreaty, int32_t(Governor), int32_t(Rival), 0, 0);
    return G.Chance(Offer) >= 35 &&
           Try(OTreaty, Governor, Rival, 0,
               Person(Rival) + "'s army beside us could take this province: a treaty keeps it safe.");
  }

  // The next province on the way to the front.
  int64_t NextStep() const {
    int64_t Best = 0;
    for (int64_t Q : NeighboursOf(Pid))
      if (Q >= 1 && Q <= Provinces && Route[size_t(Q)] < Route[size_t(Pid)] &&
          (Best == 0 || Route[size_t(Q)] < Route[size_t(Best)]))
        Best = Q;
    return Best;
  }

  // Companions and their soldiers walk toward the front; the governor and the
  // leader stay, so that no province, least of all the home, is left ungoverned.
  bool Gather() {
    if (Front == 0 || Pid == Front || Route[size_t(Pid)] == Unreached || Threatened(Pid)) return false;
    const int64_t Next = NextStep();
    if (Next == 0 || G.Count(Next) >= Rules::Capacity(G.P(Next))) return false;
    const std::vector<int64_t> Here = People(Pid, Fid);
    int64_t Mover = 0;
    for (int64_t Cid : Here) {
      if (Cid == Fid || Cid == Governor || G.C(Cid).Body() < 20) continue;
      if (Mover == 0 || G.C(Cid).Soldiers() > G.C(Mover).Soldiers()) Mover = Cid;
    }
    if (Mover == 0) return false;
    // The governor keeps his soldiers where taking them would invite an attack.
    const bool Guarded = Tempting(Pid, G.C(Governor).Soldiers());
    for (int64_t Cid : Here) {
      // Nor does the leader give up his own: soldiers are what stands between him and capture.
      if ((Cid == Governor && Guarded) || Cid == Fid) continue;
      const int64_t Room = 100 - G.C(Mover).Soldiers();
      const int64_t Amount = std::min(Room, G.C(Cid).Soldiers());
      if (Cid != Mover && Amount > 0)
        Try(ORedistribute, Cid, Mover, Amount, "Soldiers gather onto the companion who walks to the front.");
    }
    if (G.C(Mover).Soldiers() < 20) return false;
    return Try(OMove, Mover, Next, 0,
               Person(Mover) + " takes " + Num(G.C(Mover).Soldiers()) + " soldiers toward the front at " +
                   Place(Front) + ".");
  }

  // Food beyond the province's needs goes toward the front, where the army eats.
  bool Supply() {
    if (Front == 0 || Pid == Front || Route[size_t(Pid)] == Unreached) return false;
    const int64_t Spare = Pr.Food() - Reserve();
    const int64_t Next = NextStep();
    if (Next == 0 || Spare < 150 || G.P(Next).Food() > 1500) return false;
    return Try(OConvoy, Governor, Next, std::min<int64_t>(Spare, ProvinceCap("food") - G.P(Next).Food()),
               "Food " + Num(Spare) + " beyond the reserve goes toward the front at " + Place(Front) + ", where the army eats.");
  }

  // Popularity for the Writ: what the province can spare is given to its people.
  bool Court(int64_t Least) {
    const int64_t Spare = Pr.Food() - Reserve();
    if (Spare < Least || (Least > 1 && Writ)) return false;
    const bool Wanted = G.F(Fid).Popularity() < Rules::WritPopularity(G) + 50;
    if (!Wanted && Spare < 400) return false;
    const std::string Why =
        Wanted ? "Popularity " + Num(G.F(Fid).Popularity()) + " of " + Num(Rules::WritPopularity(G)) +
                     ": giving food raises it."
               : "Food " + Num(Spare) + " beyond the reserve: giving it keeps the people's favour.";
    return Try(OGive, Governor, 0, std::min<int64_t>(Spare, 1000), Why);
  }

  bool Beasts() {
    if (Pr.Beast() == 0) return false;
    int64_t Best = 0, BestChance = 30;
    for (int64_t Cid : People(Pid, Fid)) {
      if (G.C(Cid).Body() < 30) continue;
      const int64_t Chance = G.Chance(Command(OBeasts, int32_t(Cid), 0, 0, 0));
      if (Chance > BestChance) {
        BestChance = Chance;
        Best = Cid;
      }
    }
    return Best != 0 && Try(OBeasts, Best, 0, 0,
                            "A beast troubles the province: " + Person(Best) + " has the best chance (" + Num(BestChance) +
                                "%) to drive it away.");
  }

  // Soldiers are hired where they will fight or walk from; Gold for the march stays.
  bool Hire(bool Urgent) {
    const int64_t Price = (Pr.Rate() + 9) / 10;
    const int64_t Keep = (Urgent ? 20 : 60) + (Urgent && Pid != Front ? 0 : G.WarCost(Pid, Fid));
    const int64_t Budget = (Pr.Gold() - Keep) / std::max<int64_t>(1, Price);
    if (Budget < 5) return false;
    const std::string Why = Urgent ? "A rival army could take this border: hired soldiers hold it."
                                   : "Gold " + Num(Pr.Gold()) + " buys soldiers beyond what a march needs.";
    for (int64_t Cid : People(Pid, Fid)) {
      const int64_t Amount = std::min(100 - G.C(Cid).Soldiers(), Budget);
      if (Amount >= 5 && Try(OHire, Cid, 0, Amount, Why)) return true;
    }
    return false;
  }

  bool Train() {
    if (Pid != Front && Pid != G.F(Fid).Home() && !Threatened(Pid)) return false;
    const int64_t Aim = Pid == Front ? 85 : 60;
    return Pr.Skill() < Aim && G.Troops(Pid) >= 50 &&
           Try(OTrain, Governor, 0, 0,
               "Training " + Num(Pr.Skill()) + " is below " + Num(Aim) + " where the army stands: training raises it.");
  }

  // More companions carry more soldiers; a refusal costs popularity, so only likely ones are asked.
  bool Recruit() {
    if (G.Count(Pid) >= Rules::Capacity(Pr)) return false;
    for (int64_t Cid : G.Residents(Pid)) {
      if (G.C(Cid).Faction() != 0) continue;
      const TCommand Ask = Command(ORecruit, int32_t(Governor), int32_t(Cid), 0, 0);
      if (G.Chance(Ask) >= 60 &&
          Try(ORecruit, Governor, Cid, 0,
              Person(Cid) + " would likely join (" + Num(G.Chance(Ask)) + "%): more companions carry more soldiers."))
        return true;
    }
    return false;
  }

  // Unclaimed land beside us is claimed by a spare companion, away from the front.
  bool Expand() {
    if (Pr.Policy() == "Develop" || Threatened(Pid)) return false;
    const std::vector<int64_t> Here = People(Pid, Fid);
    if (Pid == Front || Here.size() < 2) return false;
    for (int64_t Q : NeighboursOf(Pid)) {
      if (Owner(Q) != 0) continue;
      for (int64_t Cid : Here)
        if (Cid != Fid && Cid != Governor &&
            Try(OMove, Cid, Q, 0, Place(Q) + " beside us is unclaimed: a spare companion claims it."))
          return true;
    }
    return false;
  }

  bool Earn() {
    if (Pr.Gold() >= std::max<int64_t>(3 * G.Count(Pid), 40)) return false;
    return Pr.Support() > 45 &&
           Try(OSolicit, Governor, 0, 0,
               "Gold " + Num(Pr.Gold()) + " is low for " + Num(G.Count(Pid)) + " people: soliciting refills the treasury.");
  }

  // Works that raise next January's taxes, the weakest first; support before all.
  bool Develop() {
    if (Pr.Support() < 60 &&
        Try(OCultivate, Governor, 0, 0,
            "Support " + Num(Pr.Support()) + " is below 60: cultivating raises it, and taxes with it."))
      return true;
    const int64_t Land = Pr.Land(), Wealth = Pr.Wealth(), Flood = Pr.Flood();
    const bool Winter = Rules::Winter(G.Campaign().Month());
    const TOrder Work = Flood < 30 && !Winter ? OFlood : Wealth <= Land ? OBuild : OCultivate;
    return Try(Work, Governor, 0, 0,
               "Land " + Num(Land) + ", Wealth " + Num(Wealth) + ", Flood control " + Num(Flood) +
                   ": the weakest is built up for next January's taxes.");
  }
};

}  // namespace

bool TGame::Strategist(int64_t Fid) const { return !Human(Fid) && F(Fid).Style() == "strategist"; }

void TGame::PlanOrder() {
  const int64_t Pid = Province(), Fid = Faction();
  // The road, a lost province and an empty one are played as every computer plays them.
  if (IsExile() || Pid < 1 || !F(Fid).Active()) return AIOrder();
  const TActing Deciding(*this, Fid, Pid, 0, true);
  if (!Local(P(Pid).Governor(), Pid, Fid)) Appoint(Pid);
  const int64_t Governor = P(Pid).Governor();
  if (!Local(Governor, Pid, Fid)) return AIOrder();
  TPlanner(*this, Pid, Fid, Governor).Play();
}

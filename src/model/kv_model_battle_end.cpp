// The end of a battle: the province changes hands or holds, supplies return,
// people move or flee, the captured become prisoners, a fellowship that lost
// its home takes to the road, and computer captors decide at once. Then the
// captor's decisions about one prisoner, up to the Chancellor's execution.
#include "kv_model_battle.h"
#include "kv_model_rules.h"

#include <algorithm>

using namespace Battlefield;

namespace {

// Food and Gold never pass a province's cap, even in an exile party's purse;
// a purse that no longer exists gains nothing.
void Gain(TJson* O, const TKey& Key, int64_t Amount) {
  if (O) TGame::Put(O, Key, std::min<int64_t>(ProvinceCap(Key), TGame::N(O, Key) + Amount));
}

// A beaten defender falls back on a neighbouring province of its own with
// room, or leaves the fellowship.
void Flee(TGame& G, int64_t Cid, int64_t Dest, int64_t Defender) {
  TJson* Near = G.P(Dest).Neighbors();
  for (size_t K = 0; K < TGame::Len(Near); ++K) {
    const int64_t Pid = TGame::NAt(Near, K);
    if (G.P(Pid) && G.P(Pid).Owner() == Defender && HasRoom(G, Pid)) {
      G.C(Cid).SetProvince(Pid);
      return;
    }
  }
  G.C(Cid).SetFaction(0);
  G.C(Cid).SetRole(RFree);
}

// The stocks after the battle: a conqueror takes the province's with both
// armies' food, and its fellowship gains or loses popularity by how the
// province took it; a beaten army's food goes home to the stocks that fed it.
void SettleStocks(TGame& G, TBattle Bt, bool Conquered, bool Uprising) {
  const int64_t Attacker = Bt.Attacker();
  TProvince Target = G.P(Bt.Destination());
  TProvince From = G.P(Bt.Origin());
  if (!Conquered) {
    Gain(Uprising ? G.Party(Attacker) : From, "food", Bt.Food1());
    Gain(Target, "food", Bt.Food0());
    return;
  }
  Target.SetOwner(Attacker);
  Gain(Target, "food", Bt.Food0() + Bt.Food1());
  int64_t Survivors = 0;
  TJson* Units = Bt.Units();
  for (size_t I = 0; I < TGame::Len(Units); ++I)
    if (TUnit(TGame::Item(Units, I)).Active() && TUnit(TGame::Item(Units, I)).Side() == 1)
      Survivors += G.C(TUnit(TGame::Item(Units, I)).Char()).Soldiers();
  Target.SetSkill(Survivors > 0 ? Bt.Skill1() : 0);
  Target.SetArms(Survivors > 0 ? Bt.Arms1() : 0);
  const int64_t Swing = Target.Support() >= G.Rule(RTaxSupport) ? 12 : -12;
  G.F(Attacker).AddPopularity(Swing);
  Target.SetSupport(std::max<int64_t>(0, Target.Support() - 10));
  // A won uprising carries the party's stocks into its new lair.
  if (const TParty Stocks = Uprising ? G.Party(Attacker) : TParty()) {
    Gain(Target, "food", Stocks.Food());
    Gain(Target, "gold", Stocks.Gold());
    Stocks.SetFood(0);
    Stocks.SetGold(0);
  }
}

// What becomes of everyone on the field and in the reserve: the captured are
// freed by their own side's victory or held by the victors; a conqueror's
// companions move in while the garrison has room; the beaten defenders flee.
void UnitFates(TGame& G, TBattle Bt, int64_t Winner) {
  const int64_t Dest = Bt.Destination();
  const int64_t Attacker = Bt.Attacker(), Defender = Bt.Defender();
  const bool Conquered = Winner == 1;
  TJson* Units = Bt.Units();
  for (size_t I = 0; I < TGame::Len(Units); ++I) {
    TUnit U = TGame::Item(Units, I);
    const int64_t Cid = U.Char(), Side = U.Side();
    TCharacter Ch = G.C(Cid);
    if (!Ch) continue;
    if (Ch.Captured() && Side == Winner) {
      Ch.SetCaptured(false);
      Ch.SetBody(1);
    } else if (Ch.Captured()) {
      Ch.SetCaptor(Side == 0 ? Attacker : Defender);
      Ch.SetProvince(Dest);
      if (Ch.Faction() == Cid) {
        if (G.Human(Cid)) G.Note(Ch.Name() + " is defeated by capture.", Cid);
        G.F(Cid).SetActive(false);
        G.F(Cid).SetWrit(false);
      }
      Ch.SetRole(RPrisoner);
      Ch.SetSuperior(0);
    } else if (Conquered && Side == 1) {
      if (!HasRoom(G, Dest)) continue;  // the garrison is full: this one stays behind
      Ch.SetProvince(Dest);
      if (Cid == Attacker) {
        G.F(Attacker).SetHome(Dest);
        Ch.SetRole(RLeader);
      } else if (Ch.Role() == RExile) {
        Ch.SetRole(RFollower);
      }
    } else if (Conquered) {
      Flee(G, Cid, Dest, Defender);
    }
  }
  // The reserve shares the defeat of the units that fought.
  TJson* Reserve = Bt.Reserve();
  if (Conquered)
    for (size_t I = 0; I < TGame::Len(Reserve); ++I)
      if (G.C(TGame::NAt(Reserve, I))) Flee(G, TGame::NAt(Reserve, I), Dest, Defender);
}

// Both provinces get their governors; one left without any falls to nobody.
void NewHolders(TGame& G, TBattle Bt, bool Conquered) {
  const int64_t Dest = Bt.Destination(), Origin = Bt.Origin();
  const int64_t Attacker = Bt.Attacker(), Defender = Bt.Defender();
  TProvince Target = G.P(Dest);
  TProvince From = G.P(Origin);
  if (Conquered) {
    G.Appoint(Dest);
    G.Appoint(Origin);
    if (Origin != Dest && G.Count(Origin) == 0) {
      From.SetOwner(0);
      From.SetGovernor(0);
    }
    G.Note(Target.Name() + " falls to " + G.C(Attacker).Name() + ".", Defender);
  } else {
    G.Note("The defenders hold " + Target.Name() + ".", Defender);
  }
  G.Appoint(Dest);
  G.Appoint(Origin);
  for (const TProvince Pr : {Target, From})
    if (Pr && Pr.Governor() == 0) Pr.SetOwner(0);
}

// Captives beyond a garrison's room wait outside it, the newest ids first.
void OverflowCaptives(TGame& G) {
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    const int64_t Room = Rules::Capacity(G.P(Pid));
    for (int64_t Cid = 255; Cid >= 1 && G.Count(Pid) > Room; --Cid) {
      TCharacter Ch = G.C(Cid);
      if (!Ch.Captured() || Ch.Province() != Pid) continue;
      Ch.SetOverflow(true);
      G.Note(Ch.Name() + " awaits immediate release or execution outside the full garrison.",
             Ch.Faction());
    }
  }
}

// A defender whose home fell and who is still free moves to another province
// of the fellowship with room, or takes to the road with a party.
void RehomeBeaten(TGame& G, int64_t Defender, int64_t Dest) {
  TCharacter Beaten = G.C(Defender);
  if (!Beaten || !Beaten.Alive() || Beaten.Captured() ||
      G.F(Defender).Home() != Dest)
    return;
  const int64_t Where = Beaten.Province();
  int64_t Home = G.P(Where).Owner() == Defender ? Where : 0;
  for (int64_t Pid = 1; Pid <= 49 && Home == 0; ++Pid)
    if (G.P(Pid).Owner() == Defender && HasRoom(G, Pid)) Home = Pid;
  G.F(Defender).SetHome(Home);
  if (Home) {
    Beaten.SetProvince(Home);
    G.Appoint(Home);
  } else {
    G.F(Defender).SetWrit(false);
    Beaten.SetFaction(Defender);
    Beaten.SetRole(RExile);
    G.RoadParty(Defender, Dest).SetProvince(Beaten.Province());
  }
}

// Computer captors decide at once, about every prisoner they hold.
void CaptorsDecide(TGame& G) {
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    TCharacter Ch = G.C(Cid);
    const int64_t Captor = Ch.Captor();
    if (!Ch.Captured() || G.Human(Captor)) continue;
    G.PrisonerAction(Cid, Captor, Cid == Rules::Chancellor && G.F(Captor).Writ() ? "execute" : "release");
  }
}

}  // namespace

void TGame::BattleEnd(int64_t Winner) {
  if (!InBattle()) return;
  StoryEnd(Winner);
  TBattle Bt = Battle();
  const int64_t Dest = Bt.Destination(), Origin = Bt.Origin();
  const int64_t Attacker = Bt.Attacker(), Defender = Bt.Defender();
  const bool Conquered = Winner == 1, Uprising = Origin == Dest;
  const int64_t HeldOrigin = P(Origin).Owner();

  SettleStocks(*this, Bt, Conquered, Uprising);
  UnitFates(*this, Bt, Winner);
  NewHolders(*this, Bt, Conquered);
  OverflowCaptives(*this);
  Remove(Data.get(), "battle");
  if (Conquered) RehomeBeaten(*this, Defender, Dest);
  NormalizeFactions();
  CheckEnd();
  CaptorsDecide(*this);

  Story.DestinationOwner = P(Dest).Owner();
  Story.OriginOwner = P(Origin).Owner();
  Story.OriginLost = Conquered && !Uprising && HeldOrigin == Attacker && Story.OriginOwner == 0;
  Story.Ended = true;
  CloseEvent();
  Story.Live = false;
  if (!Finished()) FinishOrder();
}

namespace {

std::string HoldCaptive(TCharacter Ch) {
  Ch.SetResolved(true);
  return Ch.Name() + " remains in custody.";
}

// Executing the Chancellor under the Royal Writ, while the fellowship is
// settled and its leader free, wins the campaign; any other execution costs
// the captor popularity and the province support.
std::string ExecuteCaptive(TGame& G, int64_t Cid, int64_t Fid) {
  TCharacter Ch = G.C(Cid);
  TFaction Holder = G.F(Fid);
  TCharacter Leader = G.C(Fid);
  TProvince Pr = G.P(Ch.Province());
  const bool FinalVictory = Cid == Rules::Chancellor && Holder.Writ() && Holder.Home() > 0 &&
                            Leader.Alive() && !Leader.Captured();
  Ch.SetAlive(false);
  Ch.SetCaptured(false);
  Ch.SetSoldiers(0);
  Ch.SetRole(RDead);
  if (FinalVictory) {
    const std::string Result =
        Leader.Name() + " has defeated Morvane under the Royal Writ. The court is restored.";
    G.Campaign().SetEnded(true);
    G.Campaign().SetWinner(Fid);
    G.Campaign().SetResult(Result);
    return Result;
  }
  if (Holder) Holder.SetPopularity(std::max<int64_t>(0, Holder.Popularity() - 10));
  if (Pr) Pr.SetSupport(std::max<int64_t>(0, Pr.Support() - 5));
  return Ch.Name() + " is executed. Popularity -10, Support -5.";
}

// The Chancellor ransoms himself home where that is the rule; anyone else goes free.
std::string ReleaseCaptive(TGame& G, int64_t Cid) {
  TCharacter Ch = G.C(Cid);
  if (Cid == Rules::Chancellor && G.ReturnToCourt())
    return Ch.Name() + " pays his ransom and rides back to his court in " +
           G.P(Ch.Province()).Name() + ".";
  Ch.SetCaptured(false);
  Ch.SetOverflow(false);
  Ch.SetResolved(false);
  Ch.SetFaction(0);
  Ch.SetSuperior(0);
  Ch.SetRole(RFree);
  Ch.SetBody(std::max<int64_t>(1, Ch.Body()));
  return Ch.Name() + " is released.";
}

std::string RecruitCaptive(TGame& G, int64_t Cid, int64_t Fid) {
  TCharacter Ch = G.C(Cid);
  const int64_t Odds = Rules::RecruitChance(G.F(Fid).Popularity(), G.Compatible(Fid, Cid),
                                            G.C(Fid).Wisdom(), Ch.Integrity(),
                                            Rules::CaptiveReluctance);
  if (G.Rand(100) >= Odds) {
    Ch.SetResolved(true);
    return Ch.Name() + " refuses; held in custody.";
  }
  Ch.SetCaptured(false);
  Ch.SetFaction(Fid);
  Ch.SetSuperior(Fid);
  Ch.SetRole(RFollower);
  Ch.SetBody(std::max<int64_t>(1, Ch.Body()));
  Ch.SetLoyalty(Bound(50 + G.Compatible(Fid, Cid) / 3, 50, 90));
  return Ch.Name() + " joins the fellowship.";
}

}  // namespace

std::string TGame::PrisonerAction(int64_t Cid, int64_t Fid, const std::string& Action) {
  TCharacter Ch = C(Cid);
  if (!Ch.Captured() || Ch.Captor() != Fid) return "This character is not your prisoner.";
  if (Ch.Overflow() && (Action == "hold" || Action == "recruit"))
    return "The garrison is full. This captive must be released or executed.";
  const TActing Captor(*this, Fid, Ch.Province(), Ch.Faction(), !Human(Fid));
  std::string Result;
  if (Action == "hold") {
    Result = HoldCaptive(Ch);
  } else if (Action == "execute") {
    Result = ExecuteCaptive(*this, Cid, Fid);
  } else if (Action == "release") {
    Result = ReleaseCaptive(*this, Cid);
  } else if (Action == "recruit") {
    const int64_t Pid = Ch.Province();
    if (Count(Pid) > Rules::Capacity(P(Pid))) return "No room in this province. Release a captive.";
    Result = RecruitCaptive(*this, Cid, Fid);
  } else {
    return "Choose recruit, hold, release or execute.";
  }
  const TDecision Decided(*this, {DCaptive, {Cid, Fid}, Action});
  Note(Result);
  return Result;
}

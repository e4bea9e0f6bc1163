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
  TJson* Near = TGame::List(G.P(Dest), "neighbors");
  for (size_t K = 0; K < TGame::Len(Near); ++K) {
    const int64_t Pid = TGame::NAt(Near, K);
    if (G.P(Pid) && TGame::N(G.P(Pid), "owner") == Defender && HasRoom(G, Pid)) {
      TGame::Put(G.C(Cid), "province", Pid);
      return;
    }
  }
  TGame::Put(G.C(Cid), "faction", 0);
  TGame::Put(G.C(Cid), "role", "free");
}

// The stocks after the battle: a conqueror takes the province's with both
// armies' food, and its fellowship gains or loses popularity by how the
// province took it; a beaten army's food goes home to the stocks that fed it.
void SettleStocks(TGame& G, TJson* Bt, bool Conquered, bool Uprising) {
  const int64_t Attacker = TGame::N(Bt, "attacker");
  TJson *Target = G.P(TGame::N(Bt, "destination")), *From = G.P(TGame::N(Bt, "origin"));
  if (!Conquered) {
    Gain(Uprising ? G.Party(Attacker) : From, "food", TGame::N(Bt, "food1"));
    Gain(Target, "food", TGame::N(Bt, "food0"));
    return;
  }
  TGame::Put(Target, "owner", Attacker);
  Gain(Target, "food", TGame::N(Bt, "food0") + TGame::N(Bt, "food1"));
  int64_t Survivors = 0;
  TJson* Units = TGame::List(Bt, "units");
  for (size_t I = 0; I < TGame::Len(Units); ++I)
    if (TGame::B(TGame::Item(Units, I), "active") && TGame::N(TGame::Item(Units, I), "side") == 1)
      Survivors += TGame::N(G.C(TGame::N(TGame::Item(Units, I), "char")), "soldiers");
  TGame::Put(Target, "skill", Survivors > 0 ? TGame::N(Bt, "skill1") : 0);
  TGame::Put(Target, "arms", Survivors > 0 ? TGame::N(Bt, "arms1") : 0);
  const int64_t Swing = TGame::N(Target, "support") >= G.Rule(RTaxSupport) ? 12 : -12;
  Rules::Raise(G.F(Attacker), "popularity", Swing, BoundOf(FactionBounds, "popularity"));
  TGame::Put(Target, "support", std::max<int64_t>(0, TGame::N(Target, "support") - 10));
  // A won uprising carries the party's stocks into its new lair.
  if (TJson* Stocks = Uprising ? G.Party(Attacker) : nullptr) {
    Gain(Target, "food", TGame::N(Stocks, "food"));
    Gain(Target, "gold", TGame::N(Stocks, "gold"));
    TGame::Put(Stocks, "food", 0);
    TGame::Put(Stocks, "gold", 0);
  }
}

// What becomes of everyone on the field and in the reserve: the captured are
// freed by their own side's victory or held by the victors; a conqueror's
// companions move in while the garrison has room; the beaten defenders flee.
void UnitFates(TGame& G, TJson* Bt, int64_t Winner) {
  const int64_t Dest = TGame::N(Bt, "destination");
  const int64_t Attacker = TGame::N(Bt, "attacker"), Defender = TGame::N(Bt, "defender");
  const bool Conquered = Winner == 1;
  TJson* Units = TGame::List(Bt, "units");
  for (size_t I = 0; I < TGame::Len(Units); ++I) {
    TJson* U = TGame::Item(Units, I);
    const int64_t Cid = TGame::N(U, "char"), Side = TGame::N(U, "side");
    TJson* Ch = G.C(Cid);
    if (!Ch) continue;
    if (TGame::B(Ch, "captured") && Side == Winner) {
      TGame::Put(Ch, "captured", false);
      TGame::Put(Ch, "body", 1);
    } else if (TGame::B(Ch, "captured")) {
      TGame::Put(Ch, "captor", Side == 0 ? Attacker : Defender);
      TGame::Put(Ch, "province", Dest);
      if (TGame::N(Ch, "faction") == Cid) {
        if (G.Human(Cid)) G.Note(TGame::S(Ch, "name") + " is defeated by capture.", Cid);
        TGame::Put(G.F(Cid), "active", false);
        TGame::Put(G.F(Cid), "writ", false);
      }
      TGame::Put(Ch, "role", "prisoner");
      TGame::Put(Ch, "superior", 0);
    } else if (Conquered && Side == 1) {
      if (!HasRoom(G, Dest)) continue;  // the garrison is full: this one stays behind
      TGame::Put(Ch, "province", Dest);
      if (Cid == Attacker) {
        TGame::Put(G.F(Attacker), "home", Dest);
        TGame::Put(Ch, "role", "leader");
      } else if (TGame::S(Ch, "role") == "exile") {
        TGame::Put(Ch, "role", "follower");
      }
    } else if (Conquered) {
      Flee(G, Cid, Dest, Defender);
    }
  }
  // The reserve shares the defeat of the units that fought.
  TJson* Reserve = TGame::List(Bt, "reserve");
  if (Conquered)
    for (size_t I = 0; I < TGame::Len(Reserve); ++I)
      if (G.C(TGame::NAt(Reserve, I))) Flee(G, TGame::NAt(Reserve, I), Dest, Defender);
}

// Both provinces get their governors; one left without any falls to nobody.
void NewHolders(TGame& G, TJson* Bt, bool Conquered) {
  const int64_t Dest = TGame::N(Bt, "destination"), Origin = TGame::N(Bt, "origin");
  const int64_t Attacker = TGame::N(Bt, "attacker"), Defender = TGame::N(Bt, "defender");
  TJson *Target = G.P(Dest), *From = G.P(Origin);
  if (Conquered) {
    G.Appoint(Dest);
    G.Appoint(Origin);
    if (Origin != Dest && G.Count(Origin) == 0) {
      TGame::Put(From, "owner", 0);
      TGame::Put(From, "governor", 0);
    }
    G.Note(TGame::S(Target, "name") + " falls to " + TGame::S(G.C(Attacker), "name") + ".", Defender);
  } else {
    G.Note("The defenders hold " + TGame::S(Target, "name") + ".", Defender);
  }
  G.Appoint(Dest);
  G.Appoint(Origin);
  for (TJson* Pr : {Target, From})
    if (Pr && TGame::N(Pr, "governor") == 0) TGame::Put(Pr, "owner", 0);
}

// Captives beyond a garrison's room wait outside it, the newest ids first.
void OverflowCaptives(TGame& G) {
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    const int64_t Room = Rules::Capacity(G.P(Pid));
    for (int64_t Cid = 255; Cid >= 1 && G.Count(Pid) > Room; --Cid) {
      TJson* Ch = G.C(Cid);
      if (!TGame::B(Ch, "captured") || TGame::N(Ch, "province") != Pid) continue;
      TGame::Put(Ch, "overflow", true);
      G.Note(TGame::S(Ch, "name") + " awaits immediate release or execution outside the full garrison.",
             TGame::N(Ch, "faction"));
    }
  }
}

// A defender whose home fell and who is still free moves to another province
// of the fellowship with room, or takes to the road with a party.
void RehomeBeaten(TGame& G, int64_t Defender, int64_t Dest) {
  TJson* Beaten = G.C(Defender);
  if (!Beaten || !TGame::B(Beaten, "alive") || TGame::B(Beaten, "captured") ||
      TGame::N(G.F(Defender), "home") != Dest)
    return;
  const int64_t Where = TGame::N(Beaten, "province");
  int64_t Home = TGame::N(G.P(Where), "owner") == Defender ? Where : 0;
  for (int64_t Pid = 1; Pid <= 49 && Home == 0; ++Pid)
    if (TGame::N(G.P(Pid), "owner") == Defender && HasRoom(G, Pid)) Home = Pid;
  TGame::Put(G.F(Defender), "home", Home);
  if (Home) {
    TGame::Put(Beaten, "province", Home);
    G.Appoint(Home);
  } else {
    TGame::Put(G.F(Defender), "writ", false);
    TGame::Put(Beaten, "faction", Defender);
    TGame::Put(Beaten, "role", "exile");
    TGame::Put(G.RoadParty(Defender, Dest), "province", TGame::N(Beaten, "province"));
  }
}

// Computer captors decide at once, about every prisoner they hold.
void CaptorsDecide(TGame& G) {
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    TJson* Ch = G.C(Cid);
    const int64_t Captor = TGame::N(Ch, "captor");
    if (!TGame::B(Ch, "captured") || G.Human(Captor)) continue;
    G.PrisonerAction(Cid, Captor, Cid == Rules::Chancellor && TGame::B(G.F(Captor), "writ") ? "execute" : "release");
  }
}

}  // namespace

void TGame::BattleEnd(int64_t Winner) {
  if (!InBattle()) return;
  StoryEnd(Winner);
  TJson* Bt = Battle();
  const int64_t Dest = N(Bt, "destination"), Origin = N(Bt, "origin");
  const int64_t Attacker = N(Bt, "attacker"), Defender = N(Bt, "defender");
  const bool Conquered = Winner == 1, Uprising = Origin == Dest;
  const int64_t HeldOrigin = N(P(Origin), "owner");

  SettleStocks(*this, Bt, Conquered, Uprising);
  UnitFates(*this, Bt, Winner);
  NewHolders(*this, Bt, Conquered);
  OverflowCaptives(*this);
  Remove(Data.get(), "battle");
  if (Conquered) RehomeBeaten(*this, Defender, Dest);
  NormalizeFactions();
  CheckEnd();
  CaptorsDecide(*this);

  Story.DestinationOwner = N(P(Dest), "owner");
  Story.OriginOwner = N(P(Origin), "owner");
  Story.OriginLost = Conquered && !Uprising && HeldOrigin == Attacker && Story.OriginOwner == 0;
  Story.Ended = true;
  CloseEvent();
  Story.Live = false;
  if (!Finished()) FinishOrder();
}

namespace {

std::string HoldCaptive(TJson* Ch) {
  TGame::Put(Ch, "resolved", true);
  return TGame::S(Ch, "name") + " remains in custody.";
}

// Executing the Chancellor under the Royal Writ, while the fellowship is
// settled and its leader free, wins the campaign; any other execution costs
// the captor popularity and the province support.
std::string ExecuteCaptive(TGame& G, int64_t Cid, int64_t Fid) {
  TJson *Ch = G.C(Cid), *Holder = G.F(Fid), *Leader = G.C(Fid), *Pr = G.P(TGame::N(Ch, "province"));
  const bool FinalVictory = Cid == Rules::Chancellor && TGame::B(Holder, "writ") && TGame::N(Holder, "home") > 0 &&
                            TGame::B(Leader, "alive") && !TGame::B(Leader, "captured");
  TGame::Put(Ch, "alive", false);
  TGame::Put(Ch, "captured", false);
  TGame::Put(Ch, "soldiers", 0);
  TGame::Put(Ch, "role", "dead");
  if (FinalVictory) {
    const std::string Result =
        TGame::S(Leader, "name") + " has defeated Morvane under the Royal Writ. The court is restored.";
    TGame::Put(G.Data.get(), "ended", true);
    TGame::Put(G.Data.get(), "winner", Fid);
    TGame::Put(G.Data.get(), "result", Result);
    return Result;
  }
  if (Holder) TGame::Put(Holder, "popularity", std::max<int64_t>(0, TGame::N(Holder, "popularity") - 10));
  if (Pr) TGame::Put(Pr, "support", std::max<int64_t>(0, TGame::N(Pr, "support") - 5));
  return TGame::S(Ch, "name") + " is executed. Popularity -10, Support -5.";
}

// The Chancellor ransoms himself home where that is the rule; anyone else goes free.
std::string ReleaseCaptive(TGame& G, int64_t Cid) {
  TJson* Ch = G.C(Cid);
  if (Cid == Rules::Chancellor && G.ReturnToCourt())
    return TGame::S(Ch, "name") + " pays his ransom and rides back to his court in " +
           TGame::S(G.P(TGame::N(Ch, "province")), "name") + ".";
  TGame::Put(Ch, "captured", false);
  TGame::Put(Ch, "overflow", false);
  TGame::Put(Ch, "resolved", false);
  TGame::Put(Ch, "faction", 0);
  TGame::Put(Ch, "superior", 0);
  TGame::Put(Ch, "role", "free");
  TGame::Put(Ch, "body", std::max<int64_t>(1, TGame::N(Ch, "body")));
  return TGame::S(Ch, "name") + " is released.";
}

std::string RecruitCaptive(TGame& G, int64_t Cid, int64_t Fid) {
  TJson* Ch = G.C(Cid);
  const int64_t Odds = Rules::RecruitChance(TGame::N(G.F(Fid), "popularity"), G.Compatible(Fid, Cid),
                                            TGame::N(G.C(Fid), "wisdom"), TGame::N(Ch, "integrity"),
                                            Rules::CaptiveReluctance);
  if (G.Rand(100) >= Odds) {
    TGame::Put(Ch, "resolved", true);
    return TGame::S(Ch, "name") + " refuses; held in custody.";
  }
  TGame::Put(Ch, "captured", false);
  TGame::Put(Ch, "faction", Fid);
  TGame::Put(Ch, "superior", Fid);
  TGame::Put(Ch, "role", "follower");
  TGame::Put(Ch, "body", std::max<int64_t>(1, TGame::N(Ch, "body")));
  TGame::Put(Ch, "loyalty", Bound(50 + G.Compatible(Fid, Cid) / 3, 50, 90));
  return TGame::S(Ch, "name") + " joins the fellowship.";
}

}  // namespace

std::string TGame::PrisonerAction(int64_t Cid, int64_t Fid, const std::string& Action) {
  TJson* Ch = C(Cid);
  if (!B(Ch, "captured") || N(Ch, "captor") != Fid) return "This character is not your prisoner.";
  if (B(Ch, "overflow") && (Action == "hold" || Action == "recruit"))
    return "The garrison is full. This captive must be released or executed.";
  const TActing Captor(*this, Fid, N(Ch, "province"), N(Ch, "faction"), !Human(Fid));
  std::string Result;
  if (Action == "hold") {
    Result = HoldCaptive(Ch);
  } else if (Action == "execute") {
    Result = ExecuteCaptive(*this, Cid, Fid);
  } else if (Action == "release") {
    Result = ReleaseCaptive(*this, Cid);
  } else if (Action == "recruit") {
    const int64_t Pid = N(Ch, "province");
    if (Count(Pid) > Rules::Capacity(P(Pid))) return "No room in this province. Release a captive.";
    Result = RecruitCaptive(*this, Cid, Fid);
  } else {
    return "Choose recruit, hold, release or execute.";
  }
  const TDecision Decided(*this, {DCaptive, {Cid, Fid}, Action});
  Note(Result);
  return Result;
}

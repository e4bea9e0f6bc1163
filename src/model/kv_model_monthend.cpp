// Month-end: the world runs for one month between the last turn of a month
// and the queue of the next. Provinces pay and feed their people, weather,
// epidemics, riots and beasts strike, markets drift, free traders wander,
// everyone recovers, the disloyal desert, and January turns the year.
//
// The steps and their draws run in a fixed order, so a saved campaign
// repeats the same month-end exactly: per province the weather roll, the
// beast rolls when a new beast may come, the market roll; then per living
// character the wanderer's rolls and the desertion roll. Nothing else draws.
#include "kv_model.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <string>

using Rules::Raise;
using Rules::Sworn;
using Rules::Chancellor;
using Rules::InvasionYear;
using Rules::WritPopularity;

namespace {

std::string Name(const TJson* O) { return TGame::S(O, "name"); }

// Wages: every counted person costs a Gold; unpaid people grow less loyal.
void PayWages(TGame& G, int64_t Pid, int64_t Fid) {
  TProvince Pr = G.P(Pid);
  const int64_t People = G.Count(Pid), Gold = Pr.Gold();
  Pr.SetGold(std::max<int64_t>(0, Gold - People));
  if (People <= Gold) return;
  for (const int64_t Cid : G.Residents(Pid))
    if (G.Local(Cid, Pid, Fid) && !Sworn(G.C(Cid))) G.C(Cid).AddLoyalty(-10);
}

// Rations: a tenth of a food per soldier, rounded up. Hunger takes soldiers
// in proportion, then one each from the front; only the garrison that Troops
// counts eats, so exiles standing here never starve for it.
int64_t FeedTroops(TGame& G, int64_t Pid, int64_t Fid, int64_t& Need) {
  TProvince Pr = G.P(Pid);
  const int64_t Troops = G.Troops(Pid), Food = Pr.Food();
  Need = (Troops + 9) / 10;
  Pr.SetFood(std::max<int64_t>(0, Food - Need));
  const int64_t Short = std::max<int64_t>(0, Need - Food), Loss = std::min(5 * Short, Troops);
  if (Loss <= 0) return Loss;
  auto Garrison = [&](int64_t Cid) { return G.Local(Cid, Pid, Fid) && G.C(Cid).Role() != RExile; };
  int64_t Remaining = Loss;
  const TGame::TResidents Here = G.Residents(Pid);
  for (const int64_t Cid : Here) {
    if (!Garrison(Cid)) continue;
    const int64_t Share = G.C(Cid).Soldiers() * Loss / std::max<int64_t>(Troops, 1);
    G.C(Cid).AddSoldiers(-Share);
    Remaining -= Share;
  }
  for (const int64_t Cid : Here) {
    if (Remaining <= 0) break;
    if (!Garrison(Cid) || G.C(Cid).Soldiers() <= 0) continue;
    G.C(Cid).AddSoldiers(-1);
    --Remaining;
  }
  return Loss;
}

// At most one weather event a month: the first of typhoon, snow, outbreak,
// festival that applies. Returns its name, or nullptr when none came.
const char* Weather(TGame& G, int64_t Pid, int64_t Fid, int64_t Roll) {
  TProvince Pr = G.P(Pid);
  const int64_t Month = G.Campaign().Month();
  const bool Winter = Rules::Winter(Month);
  // The northern rows of the map see more snow.
  const int64_t SnowOdds = Pr.Row() < 3 ? 12 : 3;
  if (Month >= 6 && Month <= 8 && Roll < std::max<int64_t>(1, 12 - Pr.Flood() / 10)) {
    Pr.AddFlood(-5);
    Pr.AddLand(-10);
    Pr.AddWealth(-8);
    Pr.AddFood(-(Pr.Food() / 10));
    Pr.AddRate(10);
    if (G.Human(Fid)) G.Note("Typhoon strikes " + Name(Pr) + ".");
    return "Typhoon";
  }
  if (Winter && Roll < SnowOdds) {
    Pr.SetSnow(true);
    Pr.AddLand(-3);
    Pr.AddSupport(-2);
    return "Snow";
  }
  if (Roll < 2 && Pr.Epidemic() == 0) {
    Pr.SetEpidemic(2);
    return "Outbreak";
  }
  if ((Month == 3 || Month == 9) && Roll < 15) {
    Pr.AddSupport(5);
    for (const int64_t Cid : G.Residents(Pid)) {
      if (!G.Local(Cid, Pid, Fid)) continue;
      TCharacter Ch = G.C(Cid);
      Raise(Ch, "body", 3, Ch.BodyMax());
      Ch.AddLoyalty(3);
    }
    return "Festival";
  }
  return nullptr;
}

// An outbreak strikes in the month it starts and in the next.
void Epidemic(TGame& G, int64_t Pid, int64_t Fid) {
  TProvince Pr = G.P(Pid);
  if (Pr.Epidemic() <= 0) return;
  Pr.AddWealth(-5);
  Pr.AddSupport(-5);
  for (const int64_t Cid : G.Residents(Pid)) {
    if (!G.Local(Cid, Pid, Fid)) continue;
    TCharacter Ch = G.C(Cid);
    Raise(Ch, "body", -10, Ch.BodyMax());
    Ch.AddSoldiers(-(Ch.Soldiers() * 5 / 100));
  }
  Pr.SetEpidemic(Bound(Pr.Epidemic() - 1, 0, 2));
}

// Lukewarm support breeds riots; a computer owner decides at once and draws nothing.
void Unrest(TGame& G, int64_t Pid, int64_t Fid, int64_t Roll) {
  TProvince Pr = G.P(Pid);
  const int64_t Support = Pr.Support();
  if (Support < 40 || Support > 55 || Roll >= 56 - Support) return;
  Pr.SetRiot(true);
  if (!G.Human(Fid)) G.ResolveRiot(Pid, Pr.Gold() >= Rules::RiotFee);
}

// Beasts come from March to November, leave as each season ends, and raid a
// twentieth of the food, rounded up, every month they stay.
void Beasts(TGame& G, int64_t Pid, int64_t Fid) {
  TCampaign Doc = G.Campaign();
  TProvince Pr = G.P(Pid);
  const int64_t Coming = Doc.Month() % 12 + 1;
  if (Coming % 3 == 0) Pr.SetBeast(0);
  bool Arrived = false;
  if (Coming >= 3 && Coming <= 11 && Pr.Beast() == 0 &&
      G.Rand(100) < G.Rule(RBeastChancePercent)) {
    const int64_t K = G.Rand(100);
    Pr.SetBeast(K < 40 ? 1 : K < 70 ? 2 : K < 90 ? 3 : 4);
    Arrived = true;
  }
  const int64_t Beast = Pr.Beast();
  if (Beast <= 0) return;
  const int64_t Before = Pr.Food(), Lost = Rules::BeastRaid(Before);
  Pr.AddFood(-Lost);
  if (!G.Human(Fid)) return;
  const int64_t After = Pr.Food();
  const std::string Food = std::to_string(Before) + " -> " + std::to_string(After);
  if (!Arrived) {
    G.Note(Name(Pr) + ": the " + TGame::BeastName(Beast) + " raids food stores, " + Food + ".");
    return;
  }
  G.Note("A " + TGame::BeastName(Beast) + " terrorises residents of " + Name(Pr) + ". Food " + Food +
         ". Send a beast expedition.");
  if (!TGame::Has(Doc, "beastNotices")) TGame::AddList(Doc, "beastNotices");
  const TNotice Notice = TGame::PushRecord(Doc.BeastNotices());
  Notice.SetProvince(Pid);
  Notice.SetFaction(Fid);
  Notice.SetBeast(Beast);
  Notice.SetFoodBefore(Before);
  Notice.SetFoodLoss(Lost);
  Notice.SetFoodAfter(After);
  Notice.SetMonth(Coming);
  Notice.SetYear(Doc.Year() + (Coming == 1 ? 1 : 0));
}

void Market(TGame& G, int64_t Pid) {
  TProvince Pr = G.P(Pid);
  Pr.AddRate(G.Rand(11) - 5);
  if (Pr.Rate() < 20) Pr.SetRate(20);
  // Training and equipment belong to soldiers; a province without any keeps neither.
  if (G.Troops(Pid) == 0) {
    Pr.SetSkill(0);
    Pr.SetArms(0);
  }
}

void ProvinceMonth(TGame& G, int64_t Pid) {
  const int64_t Fid = G.P(Pid).Owner();
  const TActing About(G, 0, Pid, Fid);
  if (Fid > 0) {
    PayWages(G, Pid, Fid);
    int64_t Need = 0;
    const int64_t Loss = FeedTroops(G, Pid, Fid, Need);
    if (G.Human(Fid))
      G.Note(Name(G.P(Pid)) + ": wages " + std::to_string(G.Count(Pid)) + ", food " + std::to_string(Need) +
             ", starvation " + std::to_string(Loss) + ".");
  }
  const int64_t Roll = G.Rand(100);
  TFigureWatch Weathering(G, Pid);
  Weathering.WatchPeopleOf(Pid);
  if (const char* Event = Weather(G, Pid, Fid, Roll)) Weathering.Close(Event);
  if (G.P(Pid).Epidemic() > 0) {
    TFigureWatch Sickness(G, Pid);
    Sickness.WatchPeopleOf(Pid);
    Epidemic(G, Pid, Fid);
    Sickness.Close("Epidemic");
  }
  if (Fid > 0) Unrest(G, Pid, Fid, Roll);
  Beasts(G, Pid, Fid);
  Market(G, Pid);
}

void FeedExileParties(TGame& G) {
  const int64_t Factions = int64_t(TGame::Len(G.Campaign().Factions()));
  for (int64_t Fid = 1; Fid <= Factions; ++Fid) {
    TFaction Fr = G.F(Fid);
    TParty Supplies = G.Party(Fid);
    if (!Fr.Active() || Fr.Home() != 0 || !Supplies) continue;
    Supplies.SetFood(std::max<int64_t>(0, Supplies.Food() - 1));
  }
}

bool Wanders(TCharacter Ch) {
  if (Ch.Faction() != 0 || Ch.Captured()) return false;
  const std::string Trade = Ch.Profession();
  return Trade == "trader" || Trade == "performer" || Trade == "outlaw" || Trade == "fisher";
}

void People(TGame& G) {
  const int64_t Recovery = G.Rule(RMonthlyRecovery);
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    TCharacter Ch = G.C(Cid);
    if (!Ch.Alive()) continue;
    if (Wanders(Ch) && G.Rand(100) < 10) {
      TJson* Near = G.P(Ch.Province()).Neighbors();
      const int64_t Next = G.Rand(int64_t(TGame::Len(Near)));
      if (TGame::Len(Near) > 0) Ch.SetProvince(TGame::NAt(Near, size_t(Next)));
    }
    Raise(Ch, "body", Recovery, Ch.BodyMax());
    const int64_t Fid = Ch.Faction(), Loyalty = Ch.Loyalty();
    if (Fid <= 0 || Cid == Fid || Sworn(Ch) || Loyalty >= 30 || G.Rand(100) >= 30 - Loyalty) continue;
    Ch.SetFaction(0);
    Ch.SetRole(RFree);
    Ch.SetSuperior(0);
    const TActing About(G, 0, Ch.Province(), Fid);
    G.Note(Name(Ch) + " leaves the fellowship.");
    G.Appoint(Ch.Province());
  }
}

// Returns the month being entered.
int64_t AdvanceCalendar(TGame& G) {
  TCampaign Doc = G.Campaign();
  int64_t Month = Doc.Month() + 1;
  if (Month > 12) {
    Month = 1;
    Doc.SetMonth(Month);
    Doc.SetYear(Doc.Year() + 1);
  } else {
    Doc.SetMonth(Month);
  }
  if (Month == 3)
    for (int64_t Pid = 1; Pid <= 49; ++Pid) G.P(Pid).SetSnow(false);
  return Month;
}

// A province whose governor deserted this month is given up now, as the
// governors' step would have done, so that the final state stays savable.
void ReleaseUngoverned(TGame& G) {
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TProvince Pr = G.P(Pid);
    const int64_t Owner = Pr.Owner();
    if (Owner <= 0 || G.Local(Pr.Governor(), Pid, Owner)) continue;
    G.Appoint(Pid);
    if (Pr.Governor() != 0) continue;
    Pr.SetOwner(0);
    Pr.SetGovernor(0);
  }
}

bool Invasion(TGame& G) {
  TCampaign Doc = G.Campaign();
  if (InvasionYear(G) > Doc.Year()) return false;
  const std::string Result = "The northern invasion has arrived. The court is lost.";
  Doc.SetEnded(true);
  Doc.SetResult(Result);
  G.Note(Result);
  ReleaseUngoverned(G);
  return true;
}

void AgePeople(TGame& G) {
  for (int64_t Cid = 1; Cid <= 255; ++Cid) {
    TCharacter Ch = G.C(Cid);
    if (!Ch.Alive()) continue;
    Ch.AddAge(1);
    const int64_t Fid = Ch.Faction();
    if (Fid > 0 && Cid != Fid && !Sworn(Ch))
      Ch.AddLoyalty(-((100 - G.Compatible(Cid, Fid)) / 15 + 1));
  }
}

void TaxAndDecay(TGame& G) {
  const int64_t TaxSupport = G.Rule(RTaxSupport);
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TProvince Pr = G.P(Pid);
    const int64_t Owner = Pr.Owner(), Support = Pr.Support();
    if (Owner > 0 && Support >= TaxSupport) {
      // A merciful governor takes less.
      const int64_t Mercy = G.C(Pr.Governor()).Mercy();
      const int64_t GoldTax = Pr.Wealth() * Support * (150 - Mercy) / 1000;
      const int64_t FoodTax = Pr.Land() * Support * (150 - Mercy) / 500;
      Pr.AddGold(GoldTax);
      Pr.AddFood(FoodTax);
      const TActing About(G, 0, Pid, Owner);
      if (G.Human(Owner))
        G.Note("Annual tax " + Name(Pr) + ": " + std::to_string(GoldTax) + " Gold / " + std::to_string(FoodTax) +
               " Food.");
    }
    Pr.AddSkill(-3);
    Pr.AddArms(-3);
    Pr.AddFlood(-2);
    Pr.AddLand(-2);
    Pr.AddWealth(-2);
    Pr.AddSupport(-1);
  }
}

// From the last record to the first, so that a deletion never skips one.
void AgeTreaties(TGame& G) {
  TCampaign Doc = G.Campaign();
  for (size_t I = TGame::Len(Doc.Treaties()); I-- > 0;) {
    const TTreaty Treaty = TGame::Item(Doc.Treaties(), I);
    const int64_t Years = Treaty.Years() - 1;
    Treaty.SetYears(Years);
    if (Years == 0) TGame::Delete(Doc.Treaties(), I);
  }
}

void GrantWrits(TGame& G) {
  const int64_t Needed = WritPopularity(G);
  const int64_t Factions = int64_t(TGame::Len(G.Campaign().Factions()));
  for (int64_t Fid = 1; Fid <= Factions; ++Fid) {
    TFaction Fr = G.F(Fid);
    // The Chancellor's own fellowship is what the writ is granted against.
    if (Fid == Chancellor || !Fr.Active() || Fr.Home() <= 0 || Fr.Popularity() < Needed ||
        Fr.Writ())
      continue;
    Fr.SetWrit(true);
    G.Note("The sovereign grants " + Name(G.C(Fid)) + " a Royal Writ!", Fid);
  }
}

void Governors(TGame& G) {
  for (int64_t Pid = 1; Pid <= 49; ++Pid) {
    TProvince Pr = G.P(Pid);
    if (Pr.Owner() <= 0) continue;
    G.Appoint(Pid);
    if (Pr.Governor() != 0) continue;
    Pr.SetOwner(0);
    Pr.SetGovernor(0);
  }
}

void MonthEndSteps(TGame& G) {
  G.Note("--- Month-end ledger ---");
  for (int64_t Pid = 1; Pid <= 49; ++Pid) ProvinceMonth(G, Pid);
  FeedExileParties(G);
  People(G);
  if (AdvanceCalendar(G) == 1) {
    if (Invasion(G)) return;
    AgePeople(G);
    TaxAndDecay(G);
    AgeTreaties(G);
    GrantWrits(G);
  }
  Governors(G);
  G.NormalizeFactions();
  TCampaign Doc = G.Campaign();
  G.Note("Month " + std::to_string(Doc.Month()) + ", River Calendar " + std::to_string(Doc.Year()));
}

}  // namespace

void TGame::MonthEnd() {
  // Nobody's turn: every line the steps note belongs to the month-end.
  const TActing Nobody(*this, 0, 0, 0);
  const bool Outer = MonthEnding;
  MonthEnding = true;
  try {
    MonthEndSteps(*this);
  } catch (...) {
    MonthEnding = Outer;
    throw;
  }
  MonthEnding = Outer;
}

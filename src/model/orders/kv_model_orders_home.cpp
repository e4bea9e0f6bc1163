// The orders of a settled province at home: rest and feasts, the works that
// develop the land, hunting and soliciting, training, gifts to citizens, and
// the governor's office; and Retire, which passes a fellowship to the computer.
#include "kv_model_orders.h"

#include <algorithm>

namespace {

// The character recorded as governor of the acting province; Goodwill, Gratitude and Feast read
// their Mercy or Integrity.
TCharacter Governor(const TTurn& T) { return T.G.C(T.Pr.Governor()); }

// Only residents counted as local recover; Body stops at BodyMax and Loyalty at 100, and a Loyalty
// of 0 (Rest) leaves loyalty untouched.
void LocalsRecover(TOrderRun& Run, int64_t Loyalty) {
  for (const int64_t Cid : Run.G.Residents(Run.Pid)) {
    if (!Run.G.Local(Cid, Run.Pid, Run.Fid)) continue;
    TCharacter Ch = Run.G.C(Cid);
    Ch.SetBody(std::min(Ch.Body() + Rules::RestedBody, Ch.BodyMax()));
    if (Loyalty > 0) Ch.SetLoyalty(std::min<int64_t>(100, Ch.Loyalty() + Loyalty));
  }
}

// During a town visit Rest ends the visit instead of healing, and the preview follows the same
// branch as the effect.
std::string RestPreview(const TTurn& T) {
  return T.G.Campaign().Town()
             ? "End the town visit and return to the lair. Confirmed transactions are retained."
             : "All local companions recover " + Num(Rules::RestedBody) + " Body, followed by month-end recovery.";
}

void Rest(TOrderRun& Run) {
  if (Run.G.Campaign().Town()) {
    Run.G.Campaign().SetTown(false);
    Run.Result = "Returned to the lair.";
  } else {
    LocalsRecover(Run, 0);
  }
}

// Cultivate, Flood control and Construction: the same work on land, flood defences or wealth.
int64_t Works(TCharacter Actor) { return Actor.Strength() / 10 + 3; }
// Governor Mercy 80 gives 80/25 + 1 = 4 Support.
int64_t Goodwill(TCharacter Governor) { return Governor.Mercy() / 25 + 1; }

// Cultivate, Flood control and Construction share this preview, choosing the label from the kind.
std::string DevelopPreview(const TTurn& T) {
  const char* Raised = T.Cmd.Kind == OCultivate ? "Land" : T.Cmd.Kind == OFlood ? "Flood" : "Wealth";
  return std::string(Raised) + " +" + Num(Works(T.Actor)) + ", Support +" + Num(Goodwill(Governor(T))) + ". No Gold required.";
}

// Gain keeps the stock within its cap; the result message uses the lower-case key.
void Develop(TOrderRun& Run, const char* Key) {
  const int64_t V = Works(Run.Actor);
  Run.Gain(TKey(std::string_view(Key)), V);
  Run.Province.AddSupport(Goodwill(Run.G.C(Run.Province.Governor())));
  Run.G.Experience(Run.Cmd.Actor, 10, 0, 0);
  Run.Result = std::string(Key) + " improved by " + std::to_string(V) + ".";
}

// Extra chooses the catch (0 Food, 1 Fur); a yield of 0 means the chosen stock has no room left.
bool HuntConditions(const TTurn& T, const TNeed& Need) {
  return Need(T.Cmd.Extra == 0 || T.Cmd.Extra == 1, "Choose Food or Fur for the hunt.") &&
         Need(!Rules::Winter(T.G.Campaign().Month()),
              "Hunting is unavailable in winter; it resumes in March.") &&
         Need(T.G.HuntYield(T.Cmd.Actor, T.Cmd.Extra) > 0, "There is no room for more hunting supplies.");
}

std::string HuntPreview(const TTurn& T) {
  const std::string Yield = Num(T.G.HuntYield(T.Cmd.Actor, T.Cmd.Extra));
  return T.Cmd.Extra == 1 ? "Hunt for fur: bring back " + Yield + " Fur to sell at the marketplace."
                          : "Hunt for food: bring back " + Yield + " Food.";
}

// The yield is worked out again here; HuntYield already bounds it by the room left in the stock.
void Hunt(TOrderRun& Run) {
  const int64_t Yield = Run.G.HuntYield(Run.Cmd.Actor, Run.Cmd.Extra);
  if (Run.Cmd.Extra == 1)
    Run.Province.AddFur(Yield);
  else
    Run.Province.AddFood(Yield);
  Run.G.Experience(Run.Cmd.Actor, 0, 15, 0);
  Run.Result = "The hunt brings " + std::to_string(Yield) + (Run.Cmd.Extra == 1 ? " fur." : " food.");
}

// Gold, or half as much metal, which comes harder.
int64_t Supplies(const TTurn& T) {
  const int64_t Gold = std::max<int64_t>(1, (T.Actor.Wisdom() + T.Actor.Dexterity()) *
                                                (150 - T.G.C(T.Fid).Mercy()) / 200);
  return T.Cmd.Extra == 1 ? Gold / 2 : Gold;
}

std::string SolicitPreview(const TTurn& T) {
  return "Gain " + Num(Supplies(T)) + " supplies; Support -5. Option 0: Gold, 1: Metal.";
}

void Solicit(TOrderRun& Run) {
  if (Run.Cmd.Extra == 1)
    Run.Province.AddMetal(Supplies(Run.Turn()));
  else
    Run.Province.AddGold(Supplies(Run.Turn()));
  // Support falls by 5 whichever supply was chosen.
  Run.Province.AddSupport(-5);
  Run.G.Experience(Run.Cmd.Actor, 0, 5, 13);
}

bool TrainConditions(const TTurn& T, const TNeed& Need) { return Need(T.G.Troops(T.Pid) > 0, "No soldiers to train."); }

// Strength 60, Dexterity 60 and leader Integrity 30 give 150/30 + 2 = 7 Skill.
int64_t Drill(const TTurn& T) {
  return (T.Actor.Strength() + T.Actor.Dexterity() + T.G.C(T.Fid).Integrity()) / 30 +
         2;
}

std::string TrainPreview(const TTurn& T) { return "Troop Skill +" + Num(Drill(T)) + "."; }

void Train(TOrderRun& Run) {
  Run.Province.AddSkill(Drill(Run.Turn()));
  Run.G.Experience(Run.Cmd.Actor, 0, 11, 0);
}

// At most the food on hand and never more than 1000 in one gift.
bool GiveConditions(const TTurn& T, const TNeed& Need) {
  const int64_t Most = std::min<int64_t>(T.Pr.Food(), 1000);
  return Need(In(T.Cmd.Amount, 1, Most), UpTo("Food must be 1..", Most));
}

// 400 Food under a governor of Mercy 70 gives 400*120/2000 = 24 Support; the floor of 1 covers
// small gifts.
int64_t Gratitude(const TTurn& T) {
  return std::max<int64_t>(1, T.Cmd.Amount * (Governor(T).Mercy() + 50) / 2000);
}

std::string GivePreview(const TTurn& T) {
  return "Give " + Num(T.Cmd.Amount) + " Food to citizens. Support +" + Num(Gratitude(T)) + ".";
}

void Give(TOrderRun& Run) {
  Run.Province.AddFood(-Run.Cmd.Amount);
  Run.Province.AddSupport(Gratitude(Run.Turn()));
  Run.Popular(Rules::GiftPopularity(Run.Cmd.Amount));
}

// Count(Pid) people times ten times the rate, in hundredths, rounded to nearest: 5 people at rate
// 50 give (2500+49)/100 = 25 Gold.
int64_t FeastFee(const TTurn& T) { return std::max<int64_t>(1, (T.G.Count(T.Pid) * 10 * Rate(T) + 49) / 100); }

std::string FeastPreview(const TTurn&) {
  return "All local companions recover " + Num(Rules::RestedBody) + " Body and gain Loyalty.";
}

void Feast(TOrderRun& Run) {
  Run.Pay();
  // Loyalty gained is 8 less the governor's Integrity / 20, at least 1: Integrity 100 gives 3.
  LocalsRecover(Run, std::max<int64_t>(1, 8 - Run.G.C(Run.Province.Governor()).Integrity() / 20));
}

// The appointee must be local; the second need is refused whenever the leader is local here.
bool GovernorConditions(const TTurn& T, const TNeed& Need) {
  return Need(Here(T, T.Cmd.Target), "Choose a local officer.") &&
         Need(!Here(T, T.Fid), "The leader must govern their own location.");
}

std::string GovernorPreview(const TTurn& T) {
  return "Appoint " + T.Target.Name() + " here. The leader must govern their own home. Free action.";
}

// Free, so appointing leaves the turn open for another order.
void Appoint(TOrderRun& Run) {
  Run.Province.SetGovernor(int64_t(Run.Cmd.Target));
  Run.Free = true;
}

// The range 0..2 matches the three names Policy writes.
bool PolicyConditions(const TTurn& T, const TNeed& Need) {
  return Need(In(T.Cmd.Amount, 0, 2), "Policy must be 0 Balanced, 1 Develop, or 2 Expand.");
}

std::string PolicyPreview(const TTurn&) {
  return "Quantity 0: Balanced, 1: Develop, 2: Expand. Changes governor priorities. Free action.";
}

void Policy(TOrderRun& Run) {
  const int64_t Amount = Run.Cmd.Amount;
  Run.Province.SetPolicy(Amount == 0 ? "Balanced" : Amount == 1 ? "Develop" : "Expand");
  Run.Free = true;
}

std::string RetirePreview(const TTurn&) {
  return "Pass this fellowship to AI control. The campaign continues as an observer or with other players.";
}

// The only Loss in this file, so Retire is the one home order that Irrevocable asks about a second
// time.
std::string RetireLoss(const TTurn&) {
  return "Your fellowship passes to the computer for the rest of the campaign: no person gives its orders again.";
}

// Only the human flag changes; the fellowship's records stay as they are.
void Retire(TOrderRun& Run) {
  Run.G.F(Run.Fid).SetHuman(false);
  Run.Result = "Your fellowship passes to AI control.";
}

}  // namespace

// In this file only Rest may be given during a town visit, which is also how the visit ends.
const TOrderKind KRest{true, true, BNone, nullptr, nullptr, RestPreview, Rest};
const TOrderKind KCultivate{false, false, BStandard, nullptr, nullptr, DevelopPreview,
                            [](TOrderRun& Run) { Develop(Run, "land"); }};
const TOrderKind KFlood{false, false, BStandard, nullptr, nullptr, DevelopPreview,
                        [](TOrderRun& Run) { Develop(Run, "flood"); }};
const TOrderKind KBuild{false, false, BStandard, nullptr, nullptr, DevelopPreview,
                        [](TOrderRun& Run) { Develop(Run, "wealth"); }};
// The only home order with a heavy Body cost.
const TOrderKind KHunt{false, false, BHeavy, nullptr, HuntConditions, HuntPreview, Hunt};
const TOrderKind KSolicit{false, false, BStandard, nullptr, nullptr, SolicitPreview, Solicit};
const TOrderKind KTrain{false, false, BStandard, nullptr, TrainConditions, TrainPreview, Train};
const TOrderKind KGive{false, false, BNone, nullptr, GiveConditions, GivePreview, Give};
const TOrderKind KFeast{false, false, BNone, FeastFee, nullptr, FeastPreview, Feast};
const TOrderKind KGovernor{false, false, BNone, nullptr, GovernorConditions, GovernorPreview, Appoint};
const TOrderKind KPolicy{false, false, BNone, nullptr, PolicyConditions, PolicyPreview, Policy};
const TOrderKind KRetire{false, true, BNone, nullptr, nullptr, RetirePreview, Retire, RetireLoss};

// The guide's pages of rules. Every number in them is the model's own, so a
// campaign whose world book changes a rule reads the rule it plays by.
#include "kv_model_rules.h"
#include "kv_saves.h"
#include "kv_ui.h"
#include "kv_ui_glossary.h"

#include <cctype>

namespace {

// A small count as the guide writes it, "ten"; a larger one in digits.
std::string Spelled(int64_t V) {
  // The index is the count itself, so zero reads "no", as in "no manual slots".
  static const char* const Words[] = {"no",    "one",  "two", "three",  "four",   "five",  "six",
                                      "seven", "eight", "nine", "ten", "eleven", "twelve"};
  // The range check comes before the index, so a negative count or one above twelve is written in
  // digits and the table is never read past its end.
  return V >= 0 && V <= 12 ? Words[V] : std::to_string(V);
}

// The byte is cast to unsigned char first because std::toupper is undefined for negative values
// other than EOF. An empty string comes back unchanged.
std::string Capitalised(std::string S) {
  if (!S.empty()) S[0] = char(std::toupper(static_cast<unsigned char>(S[0])));
  return S;
}

}  // namespace

// Pages 0 to 4 each have their own text. Every other value falls to the controls page: 5, but also
// any negative or too large number, so no page number leaves the guide blank.
std::string GuideRulePage(int32_t Page) {
  // Rule reads the campaign's value through G when the page is built, so a changed rule changes
  // the text. Number only formats a value it is given, such as the constants in Rules.
  auto Rule = [](TRuleId R) { return std::to_string(G.Rule(R)); };
  auto Number = [](int64_t V) { return std::to_string(V); };
  switch (Page) {
    case 0:
      return "THE FELLOWSHIP. You lead an outlaw fellowship in the fictional Ondrel Empire. Win public support, earn a "
             "Royal Writ and defeat Chancellor Morvane before January " + Rule(RInvasionYear) + ". The writ is "
             "awarded in January to settled leaders with Popularity " + Rule(RWritPopularity) + ". Without it, his "
             "home is protected. Other provinces may be attacked normally.";
    // Settlement food and the rest figure come from Rules constants. The monthly recovery comes
    // from the campaign's own rule.
    case 1:
      return "ON THE ROAD. The Exiles scenario begins without land. Travel along an atlas connection, recruit "
             "residents, then Settle an unclaimed province. Settlement grants " + Number(Rules::SettleFood) +
             " Food once. Next month, cultivate fields and build public support. Body is stamina: full command cost "
             "is required before commitment. Rest restores " + Number(Rules::RestedBody) + " plus the normal "
             "monthly " + Rule(RMonthlyRecovery) + ".";
    case 2:
      return "SUPPLIES AND THE PEOPLE. Each serving character costs 1 Gold per month. Troops eat one Food per ten "
             "soldiers, rounded up. Unpaid people lose loyalty and hungry armies desert. January taxes require "
             "Support " + Rule(RTaxSupport) + ". Cultivate, construction and flood works raise support. Give "
             "citizens food to build support and popularity. Keep a reserve for winter.";
    case 3:
      return "COMPANIONS AND GOVERNORS. Recruitment depends on Wisdom, compatibility and Popularity. Reward followers "
             "to increase Loyalty. A follower with Loyalty " + Rule(ROathLoyalty) + " and compatibility " +
             Rule(ROathCompatibility) + " may swear an oath. Sworn governors give direct control. Ordinary governors "
             "act once per month under their selected policy. Free troop and ship transfers preserve exact totals.";
    case 4:
      return "WAR. Choose an adjacent enemy province and provide Gold, Body and Food. Treaties block attacks. Human "
             "defenders can fight, resolve automatically, or withdraw. Defenders move first. Select a unit "
             "explicitly, choose an action, then an enemy or destination. Every unit acts once per day. Arrow keys "
             "move the battlefield cursor; Enter confirms. Rest or pass with R. Battles end after " +
             Number(Rules::BattleDays) + " days in the defender favor.";
    default:
      // Capitalised(Spelled(...)) opens a sentence, so a slot count of three reads "Three manual
      // slots" and thirteen reads "13". The autosave count sits mid-sentence and stays lower case.
      return "CONTROLS AND SAVES. Tab / Shift-Tab selects a button. Enter activates. Escape returns or cancels. Mouse "
             "clicks work on all buttons and map cells. Order dialogs use Left/Right to cycle companion and target; "
             "type quantities in the quantity field. F5 quicksaves and F9 quickloads. " + Capitalised(Spelled(SlotCount)) +
             " manual slots and " + Spelled(AutosaveCount) + " rotating autosaves store the queue, random state and "
             "ongoing battle. Town purchases persist until Return to lair.";
  }
}

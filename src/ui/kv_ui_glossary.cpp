// What every figure means, in the players' words. The order is the guide's:
// the province, the fellowship, the people, then the battle.
#include "kv_ui_glossary.h"

#include "kv_model_rules.h"
#include "kv_ui.h"

const TGlossaryEntry Glossary[] = {
    {"Gold", nullptr, "the treasury. Each serving companion costs 1 a month. Raise it with Trade > Solicit (Gold), "
                      "the January tax on Wealth and selling at the marketplace."},
    {"Food", nullptr, "the stores that feed the troops each month; hungry armies desert. Raise it with Trade > "
                      "Hunt for food, the January tax on Land and buying at the marketplace."},
    {"Metal", nullptr, "the stores the smithy forges into arms. Raise it with Trade > Solicit (Metal)."},
    {"Men", nullptr, "the soldiers of every companion here (on the road, those of the party). Raise it with "
                     "Military > Hire soldiers; every ten of them eat one Food a month."},
    {"Support", nullptr, "the people's goodwill, 0 to 100. January taxes need enough of it, and lukewarm support "
                         "breeds riots. Raise it with the Develop orders and Camp > Give citizens."},
    {"Heroes", nullptr, "the people of the province, against its room of " + Num(Rules::PeoplePerCastle) +
                        " for each castle. Raise it with "
                        "Personnel > Recruit."},
    {"Land", nullptr, "cultivated fields, 0 to 100: the January tax in Food grows with them. Raise it with Develop "
                      "> Cultivate; every month and every typhoon wear it down."},
    {"Flood", nullptr, "flood works, 0 to 100: the higher they stand, the rarer a summer typhoon. Raise it with "
                       "Develop > Flood control."},
    {"Wealth", nullptr, "construction and trade, 0 to 100: the January tax in Gold grows with it. Raise it with "
                        "Develop > Construction."},
    {"Arms", nullptr, "the equipment every soldier here shares, 0 to 100; it wears a little each month. Raise it "
                      "with Military > Make weapons, which spends Metal."},
    {"Skill", nullptr, "the training every soldier here shares, 0 to 100; it wears a little each month, and new "
                       "soldiers dilute it. Raise it with Military > Train troops."},
    {"Castles", nullptr, "each gives room for " + Num(Rules::PeoplePerCastle) +
                         " people, and in battle a castle cell defends best. No order "
                         "builds them: they come with the province."},
    {"Rate", nullptr, "the market's price level, 20 to 100: Food and Fur cost more at the marketplace when it is "
                      "high, and sell for more. It drifts every month and jumps after a typhoon."},
    {"Fur", nullptr, "pelts to sell at the marketplace. Raise it with Trade > Hunt for fur."},
    {"Provinces", nullptr, "the provinces your fellowship holds, of 49. Settle an unclaimed one, or take one by "
                           "War."},
    {"Soldiers", nullptr, "the soldiers of every companion of the fellowship. Raise them with Military > Hire "
                          "soldiers."},
    {"Royal Writ", nullptr, "the sovereign's leave to attack the Chancellor's home. It is granted in January to a "
                            "leader with a home and enough Popularity; without it his home cannot be attacked."},
    {"Popularity", nullptr, "how the realm sees your fellowship; the Royal Writ needs it. Giving food to the "
                            "people raises it (Camp > Give citizens), and so does driving out a beast."},
    {"The north", nullptr, "the northern invasion ends the campaign when it arrives: win before then."},
    {"Body", "Stamina", "every order costs some, and a unit with " + Num(Rules::RestingBody) +
                        " or less must rest in battle. Rest and Feast "
                        "restore it, and every month gives some back."},
    {"Str", "Strength", "0 to 100, the weight of every blow a unit strikes and of duels. It grows with experience."},
    {"Dex", "Dexterity", "0 to 100, for archery, hunting, beast expeditions and ships. It grows with experience."},
    {"Wis", "Wisdom", "0 to 100, for recruiting, treaties, mist and fire. It grows with experience."},
    {"Arrows", nullptr, "the volleys this unit has left for archery."},
    {"Movement", nullptr, "how far this unit may go in one action, in movement cost; each cell's tip tells what it "
                          "costs to enter."},
    {"Ground", nullptr, "the terrain under the unit: it sets the cost to enter and how well the unit defends "
                        "there."},
    {"Day", nullptr, "the battle's day: every unit acts once a day, and if the last day passes the defenders win."},
    {"Weather", nullptr, "changes every day: fire needs dry weather and mist needs clouds."},
    {"Rations", nullptr, "the food each side brought to the field (ours and theirs): soldiers eat it every day, "
                         "and a side whose food runs out loses."},
    {"Commander", nullptr, "the unit that leads the side: if the commander falls or leaves, the side loses."},
    {"Loyalty", nullptr, "how faithful a companion is, 0 to 100; unpaid or ill-matched companions lose it. Raise "
                         "it with Personnel > Reward follower and Camp > Feast."},
    {"Integrity", nullptr, "temperament: how closely a person's ways match another's decides compatibility, which "
                           "recruiting, oaths and treaties need. It does not change."},
    {"Mercy", nullptr, "temperament, compared like Integrity; a merciful governor also takes less tax. It does not "
                       "change."},
    {"Courage", nullptr, "temperament, compared like Integrity; it steadies beast expeditions and hunts, and makes "
                         "a leader harder to invite. It does not change."},
    {"Compatibility", nullptr, "how well two people's temperaments match; recruiting, oaths, treaties and "
                               "invitations go better with it."},
    {"Status", nullptr, "Deploying: the banners take their places before the first day. Ready: may act today. "
                        "Done: has acted. Must rest: too tired to do anything but rest."},
};

std::string GlossaryLine(const std::string& Word) {
  for (const TGlossaryEntry& E : Glossary) {
    // The short label names the long one: "Str (Strength): ...".
    if (Word == E.Word) return Word + (E.Also ? " (" + std::string(E.Also) + ")" : "") + ": " + E.Line;
    if (E.Also && Word == E.Also) return Word + ": " + E.Line;
  }
  return "";
}

std::string GlossaryLines(const std::string& Words) {
  std::string Lines;
  for (size_t From = 0; From <= Words.size();) {
    size_t End = Words.find(" / ", From);
    if (End == std::string::npos) End = Words.size();
    const std::string Line = GlossaryLine(Words.substr(From, End - From));
    if (!Line.empty()) Lines += (Lines.empty() ? "" : "\n") + Line;
    From = End + 3;
  }
  return Lines;
}

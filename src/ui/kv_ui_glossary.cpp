// What every figure means, in the players' words: a record's field in the
// field table's own words, the figures the screens count up here. The order
// is the guide's: the province, the fellowship, the people, then the battle.
#include "kv_ui_glossary.h"

#include "kv_model_rules.h"
#include "kv_ui.h"

namespace {
// A record's field explains itself in the field table.
template <size_t Count>
std::string Meaning(const TFieldRow (&Fields)[Count], const char* Key) {
  // Count lets any field table be passed by reference with its length known, so one helper serves
  // the province, faction, character, unit and battle tables. The entry takes whatever Meaning the
  // row that FieldOf finds for Key holds, so rewording the field table rewords the glossary.
  return FieldOf(Fields, TKey(std::string_view(Key))).Meaning;
}
}  // namespace

// The entries are built at start-up, since several call Meaning and Num. The header fixes the size
// at 36, and there are 36 here: more would not compile. The guide's length follows from it: 36
// entries at 6 to a page make 6 glossary pages after the 6 rule pages, 12 in all.
const TGlossaryEntry Glossary[] = {
    {"Gold", nullptr, Meaning(ProvinceFields, "gold")},
    {"Food", nullptr, Meaning(ProvinceFields, "food")},
    {"Metal", nullptr, Meaning(ProvinceFields, "metal")},
    {"Men", nullptr, "the soldiers of every companion here (on the road, those of the party). Raise it with "
                     "Military > Hire soldiers; every ten of them eat one Food a month."},
    {"Support", nullptr, Meaning(ProvinceFields, "support")},
    {"Heroes", nullptr, "the people of the province, against its room of " + Num(Rules::PeoplePerCastle) +
                        " for each castle. Raise it with "
                        "Personnel > Recruit."},
    {"Land", nullptr, Meaning(ProvinceFields, "land")},
    {"Flood", nullptr, Meaning(ProvinceFields, "flood")},
    {"Wealth", nullptr, Meaning(ProvinceFields, "wealth")},
    {"Arms", nullptr, Meaning(ProvinceFields, "arms")},
    {"Skill", nullptr, Meaning(ProvinceFields, "skill")},
    {"Castles", nullptr, "each gives room for " + Num(Rules::PeoplePerCastle) +
                         " people, and in battle a castle cell defends best. No order "
                         "builds them: they come with the province."},
    {"Rate", nullptr, Meaning(ProvinceFields, "rate")},
    {"Fur", nullptr, Meaning(ProvinceFields, "fur")},
    {"Provinces", nullptr, "the provinces your fellowship holds, of 49. Settle an unclaimed one, or take one by "
                           "War."},
    {"Soldiers", nullptr, "the soldiers of every companion of the fellowship. Raise them with Military > Hire "
                          "soldiers."},
    {"Royal Writ", nullptr, Meaning(FactionFields, "writ")},
    {"Popularity", nullptr, Meaning(FactionFields, "popularity")},
    {"The north", nullptr, "the northern invasion ends the campaign when it arrives: win before then."},
    {"Body", "Stamina", "every order costs some, and a unit with " + Num(Rules::RestingBody) +
                        " or less must rest in battle. Rest and Feast "
                        "restore it, and every month gives some back."},
    {"Str", "Strength", Meaning(CharacterFields, "strength")},
    {"Dex", "Dexterity", Meaning(CharacterFields, "dexterity")},
    {"Wis", "Wisdom", Meaning(CharacterFields, "wisdom")},
    {"Arrows", nullptr, Meaning(UnitFields, "arrows")},
    {"Movement", nullptr, "how far this unit may go in one action, in movement cost; each cell's tip tells what it "
                          "costs to enter."},
    {"Ground", nullptr, "the terrain under the unit: it sets the cost to enter and how well the unit defends "
                        "there."},
    {"Day", nullptr, Meaning(BattleFields, "day")},
    {"Weather", nullptr, Meaning(BattleFields, "weather")},
    {"Rations", nullptr, "the food each side brought to the field (ours and theirs): soldiers eat it every day, "
                         "and a side whose food runs out loses."},
    {"Commander", nullptr, "the unit that leads the side: if the commander falls or leaves, the side loses."},
    {"Loyalty", nullptr, Meaning(CharacterFields, "loyalty")},
    {"Integrity", nullptr, Meaning(CharacterFields, "integrity")},
    {"Mercy", nullptr, Meaning(CharacterFields, "mercy")},
    {"Courage", nullptr, Meaning(CharacterFields, "courage")},
    {"Compatibility", nullptr, "how well two people's temperaments match; recruiting, oaths, treaties and "
                               "invitations go better with it."},
    {"Status", nullptr, "Deploying: the banners take their places before the first day. Ready: may act today. "
                        "Done: has acted. Must rest: too tired to do anything but rest."},
};

// A linear scan, exact and case-sensitive, over both labels of each entry; the first match
// returns. "Str" gives "Str (Strength): " and the line, and "Strength" gives "Strength: " and the
// same line.
std::string GlossaryLine(const std::string& Word) {
  for (const TGlossaryEntry& E : Glossary) {
    // The short label names the long one: "Str (Strength): ...".
    if (Word == E.Word) return Word + (E.Also ? " (" + std::string(E.Also) + ")" : "") + ": " + E.Line;
    // The long label is already the fuller name, so it is written alone, without the short one in
    // parentheses.
    if (E.Also && Word == E.Also) return Word + ": " + E.Line;
  }
  // An empty result means there is no entry, and GlossaryLines relies on it to drop unknown words.
  return "";
}

std::string GlossaryLines(const std::string& Words) {
  std::string Lines;
  // The test is <= so that the piece after the last separator is read. For "Gold / Food" (11
  // characters) the first find gives 4, so "Gold" is read and From becomes 7. The next find fails,
  // so End is 11 and "Food" is read. From then becomes 14 and the loop stops.
  for (size_t From = 0; From <= Words.size();) {
    size_t End = Words.find(" / ", From);
    if (End == std::string::npos) End = Words.size();
    const std::string Line = GlossaryLine(Words.substr(From, End - From));
    // An unknown piece adds nothing, and neither does the empty one left by a trailing " / ". The
    // newline goes only between lines, so the result has no leading or trailing break and is empty
    // when no word is known.
    if (!Line.empty()) Lines += (Lines.empty() ? "" : "\n") + Line;
    From = End + 3;
  }
  return Lines;
}

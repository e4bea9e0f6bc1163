// Every field of the campaign's records, once: its name in code, its key in
// the document, its kind, the range a valid campaign keeps it in, the value it
// reads as when absent, and what it means. From this table come the typed
// views the rules read and write records through (TProvince::Gold(),
// TProvince::AddGold(n), TCharacter::Role()), Validate's ranges and the
// glossary's lines. The views read and write the document's own tree, so the
// save text, its key order and every hash are what they were.
//
// A row is F(Name, "key", Kind, Lo, Hi, Default, "meaning"):
//   Int    a whole number within Lo..Hi (Hi = UpToFellowships: the number of fellowships);
//   Flag   true or false (absent reads as false);
//   Text   a string;
//   Role   a character's role, one of RoleNames;
//   List   an array;
//   Record an object.
// Lo, Hi and Default matter to Int rows only.
#pragma once

#include "kv_json.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

// A Hi that stands for the number of fellowships in the campaign.
constexpr int64_t UpToFellowships = -1;
// No bound beyond being a whole number.
constexpr int64_t NoLow = INT64_MIN, NoHigh = INT64_MAX;
// A province's castles: the defenders' side of the battlefield holds no more.
constexpr int64_t MostCastles = 7;
// What an exile party or an army can carry, far from where sums could overflow.
constexpr int64_t MaxFood = 999999999;
namespace Rules {
// A battle the attackers have not won by the end of this day is the defenders'.
constexpr int64_t BattleDays = 30;
}  // namespace Rules

// The province list is an X-macro: each user passes a macro F that turns one row into code.
// KV_FIELD_ROW makes it the ProvinceFields table and KV_VIEW makes it TProvince's accessors, so
// adding a row here adds both the table entry and Foo(), SetFoo() and, for Int rows, AddFoo(). The
// rows' order is the table's order. For example, AddGold(50) on a treasury of 9980 is kept to this
// row's Hi and leaves 9999. The Owner row's Hi is UpToFellowships, so AddOwner caps at 255.
#define KV_PROVINCE_FIELDS(F)                                                                                          \
  F(Id, "id", Int, 1, 49, 0, "The province's number, 1 to 49.")                                                      \
  F(Name, "name", Text, 0, 0, 0, "The province's name.")                                                             \
  F(Neighbors, "neighbors", List, 0, 0, 0, "The provinces that border it.")                                          \
  F(Gold, "gold", Int, 0, 9999, 0,                                                                                     \
    "the treasury. Each serving companion costs 1 a month. Raise it with Trade > Solicit (Gold), the January tax on "   \
    "Wealth and selling at the marketplace.")                                                                          \
  F(Food, "food", Int, 0, 9999, 0,                                                                                     \
    "the stores that feed the troops each month; hungry armies desert. Raise it with Trade > Hunt for food, the "      \
    "January tax on Land and buying at the marketplace.")                                                              \
  F(Metal, "metal", Int, 0, 999, 0, "the stores the smithy forges into arms. Raise it with Trade > Solicit (Metal).") \
  F(Fur, "fur", Int, 0, 999, 0, "pelts to sell at the marketplace. Raise it with Trade > Hunt for fur.")              \
  F(Skill, "skill", Int, 0, 100, 0,                                                                                    \
    "the training every soldier here shares, 0 to 100; it wears a little each month, and new soldiers dilute it. "    \
    "Raise it with Military > Train troops.")                                                                          \
  F(Arms, "arms", Int, 0, 100, 0,                                                                                      \
    "the equipment every soldier here shares, 0 to 100; it wears a little each month. Raise it with Military > Make "  \
    "weapons, which spends Metal.")                                                                                    \
  F(Support, "support", Int, 0, 100, 0,                                                                                \
    "the people's goodwill, 0 to 100. January taxes need enough of it, and lukewarm support breeds riots. Raise it "   \
    "with the Develop orders and Camp > Give citizens.")                                                               \
  F(Flood, "flood", Int, 0, 100, 0,                                                                                    \
    "flood works, 0 to 100: the higher they stand, the rarer a summer typhoon. Raise it with Develop > Flood "         \
    "control.")                                                                                                        \
  F(Land, "land", Int, 0, 100, 0,                                                                                      \
    "cultivated fields, 0 to 100: the January tax in Food grows with them. Raise it with Develop > Cultivate; every "  \
    "month and every typhoon wear it down.")                                                                           \
  F(Wealth, "wealth", Int, 0, 100, 0,                                                                                  \
    "construction and trade, 0 to 100: the January tax in Gold grows with it. Raise it with Develop > "               \
    "Construction.")                                                                                                   \
  F(Rate, "rate", Int, 0, 100, 0,                                                                                      \
    "the market's price level, 20 to 100: Food and Fur cost more at the marketplace when it is high, and sell for "    \
    "more. It drifts every month and jumps after a typhoon.")                                                          \
  F(Castles, "castles", Int, 0, MostCastles, 0,                                                                        \
    "The province's castles: room for its people, and in battle the cells that defend best.")                         \
  F(Riot, "riot", Flag, 0, 0, 0, "The people have risen and wait for an answer.")                                    \
  F(Policy, "policy", Text, 0, 0, 0, "How the governor runs the province when the computer acts for him.")           \
  F(Smithy, "smithy", Flag, 0, 0, 0, "A smithy stands here: weapons can be made.")                                   \
  F(Shipyard, "shipyard", Flag, 0, 0, 0, "A shipyard stands here: ships can be bought.")                             \
  F(River, "river", Flag, 0, 0, 0, "A river crosses the province's battlefield.")                                    \
  F(MapSeed, "mapSeed", Int, NoLow, NoHigh, 0, "The seed of the province's battlefield.")                              \
  F(Row, "r", Int, NoLow, NoHigh, 0, "The province's row on the map.")                                                 \
  F(Owner, "owner", Int, 0, UpToFellowships, 0, "The fellowship that holds it; 0 for none.")                            \
  F(Governor, "governor", Int, 0, 255, 0, "The character who governs it; 0 for none.")                              \
  F(Snow, "snow", Flag, 0, 0, 0, "Snow lies on the province this month.")                                            \
  F(Beast, "beast", Int, 0, 4, 0, "The beast that haunts it, 1 to 4; 0 for none.")                                   \
  F(Epidemic, "epidemic", Int, 0, 2, 0, "How hard an epidemic strikes it, 0 to 2.")

// The Xp row is a Record, so TCharacter::Xp() hands back the nested object, or nullptr when it is
// absent or not an object. Since a view converts from a TJson*, that node can be read as a
// TExperience. Role rows read through RoleOf and write RoleNames text. Province has Lo 1 but
// Default 0, so a character with no "province" member reads as 0, a value no row in range holds;
// callers that index provinces by it meet that 0.
#define KV_CHARACTER_FIELDS(F)                                                                                         \
  F(Name, "name", Text, 0, 0, 0, "The character's name.")                                                            \
  F(Profession, "profession", Text, 0, 0, 0, "What the character did before the fellowship.")                        \
  F(Pronouns, "pronouns", Text, 0, 0, 0, "How the chronicle speaks of the character.")                               \
  F(Age, "age", Int, 0, 999, 0, "The character's age in years.")                                                     \
  F(Body, "body", Int, 0, 999, 0,                                                                                      \
    "The character's strength to act: every order costs some; Rest and Feast restore it, and every month gives "      \
    "some back.")                                                                                                      \
  F(BodyMax, "bodyMax", Int, 0, 999, 0, "The most Body the character can have.")                                     \
  F(Strength, "strength", Int, 0, 100, 0,                                                                              \
    "0 to 100, the weight of every blow a unit strikes and of duels. It grows with experience.")                       \
  F(Dexterity, "dexterity", Int, 0, 100, 0,                                                                            \
    "0 to 100, for archery, hunting, beast expeditions and ships. It grows with experience.")                          \
  F(Wisdom, "wisdom", Int, 0, 100, 0, "0 to 100, for recruiting, treaties, mist and fire. It grows with experience.") \
  F(Integrity, "integrity", Int, 0, 100, 0,                                                                            \
    "temperament: how closely a person's ways match another's decides compatibility, which recruiting, oaths and "     \
    "treaties need. It does not change.")                                                                              \
  F(Mercy, "mercy", Int, 0, 100, 0,                                                                                    \
    "temperament, compared like Integrity; a merciful governor also takes less tax. It does not change.")              \
  F(Courage, "courage", Int, 0, 100, 0,                                                                                \
    "temperament, compared like Integrity; it steadies beast expeditions and hunts, and makes a leader harder to "     \
    "invite. It does not change.")                                                                                     \
  F(Loyalty, "loyalty", Int, 0, 100, 0,                                                                                \
    "how faithful a companion is, 0 to 100; unpaid or ill-matched companions lose it. Raise it with Personnel > "      \
    "Reward follower and Camp > Feast.")                                                                               \
  F(Soldiers, "soldiers", Int, 0, 100, 0,                                                                              \
    "the soldiers this companion leads. Raise them with Military > Hire soldiers; every ten of them eat one Food a "   \
    "month.")                                                                                                          \
  F(Ship, "ship", Flag, 0, 0, 0, "The character owns a ship.")                                                       \
  F(Navigator, "navigator", Flag, 0, 0, 0, "The character can sail a ship.")                                         \
  F(Xp, "xp", Record, 0, 0, 0, "Experience towards Strength, Dexterity and Wisdom.")                                 \
  F(Captor, "captor", Int, 0, UpToFellowships, 0, "The fellowship that holds the character captive; 0 for none.")       \
  F(Overflow, "overflow", Flag, 0, 0, 0, "A captive kept beyond the province's room.")                               \
  F(Resolved, "resolved", Flag, 0, 0, 0, "The captor has decided this captive's fate.")                              \
  F(Faction, "faction", Int, 0, UpToFellowships, 0, "The fellowship the character serves; 0 for none.")                 \
  F(Province, "province", Int, 1, 49, 0, "Where the character stands.")                                              \
  F(Role, "role", Role, 0, 0, 0, "The character's place in the fellowship.")                                         \
  F(Superior, "superior", Int, 0, 255, 0, "The leader the character answers to; 0 for none.")                        \
  F(Alive, "alive", Flag, 0, 0, 0, "The character lives.")                                                           \
  F(Captured, "captured", Flag, 0, 0, 0, "The character is held captive.")

// The members of the object a character's Xp() returns, each 0 to 99. AddStrength(5) on 97
// therefore stops at 99 rather than reaching 102.
#define KV_EXPERIENCE_FIELDS(F)                                                                                        \
  F(Strength, "strength", Int, 0, 99, 0, "Experience towards Strength.")                                             \
  F(Dexterity, "dexterity", Int, 0, 99, 0, "Experience towards Dexterity.")                                          \
  F(Wisdom, "wisdom", Int, 0, 99, 0, "Experience towards Wisdom.")

// Id and Leader take Hi = UpToFellowships, so their range depends on the campaign. AddId and
// AddLeader still cap at 255, as every UpToFellowships row does. Home 0 is in range and means the
// leader is on the road; ReturnToCourt writes a province number here only after finding one the
// Chancellor owns with room.
#define KV_FACTION_FIELDS(F)                                                                                           \
  F(Id, "id", Int, 1, UpToFellowships, 0, "The fellowship's number, which is its leader's.")                             \
  F(Leader, "leader", Int, 1, UpToFellowships, 0, "The fellowship's leader.")                                            \
  F(Home, "home", Int, 0, 49, 0, "The province where the leader holds court; 0 on the road.")                        \
  F(Popularity, "popularity", Int, 0, 999, 0,                                                                          \
    "how the realm sees your fellowship; the Royal Writ needs it. Giving food to the people raises it (Camp > Give "   \
    "citizens), and so does driving out a beast.")                                                                     \
  F(Writ, "writ", Flag, 0, 0, 0,                                                                                       \
    "the sovereign's leave to attack the Chancellor's home. It is granted in January to a leader with a home and "     \
    "enough Popularity; without it his home cannot be attacked.")                                                      \
  F(Human, "human", Flag, 0, 0, 0, "A person leads the fellowship.")                                                 \
  F(Active, "active", Flag, 0, 0, 0, "The fellowship has formed and not fallen.")                                    \
  F(Style, "style", Text, 0, 0, 0, "How the computer plays the fellowship: standard or strategist.")

// Years has Lo 0, so AddYears(-1) on a treaty at 0 years leaves 0 rather than going negative.
#define KV_TREATY_FIELDS(F)                                                                                            \
  F(A, "a", Int, 0, UpToFellowships, 0, "One fellowship of the treaty.")                                                 \
  F(B, "b", Int, 0, UpToFellowships, 0, "The other fellowship of the treaty.")                                           \
  F(Years, "years", Int, 0, 99, 0, "The years the treaty still runs.")

// The party's Food is capped by MaxFood. Gold's Hi is written out as the same number, so both
// stores stop at 999999999 under Add.
#define KV_PARTY_FIELDS(F)                                                                                             \
  F(Leader, "leader", Int, 0, UpToFellowships, 0, "The fellowship on the road.")                                         \
  F(Province, "province", Int, 1, 49, 0, "Where the party stands.")                                                  \
  F(Food, "food", Int, 0, MaxFood, 0, "The food the party carries.")                                                 \
  F(Gold, "gold", Int, 0, 999999999, 0, "The gold the party carries.")

// The three food fields share the province Food row's 0..9999. Awaited reads a notice's Faction
// and Province to name who must read the news and where the beast struck. StandIn names the
// province from the same Province value.
#define KV_NOTICE_FIELDS(F)                                                                                            \
  F(Province, "province", Int, 1, 49, 0, "Where the beast raided.")                                                  \
  F(Beast, "beast", Int, 1, 4, 0, "The beast that raided.")                                                          \
  F(FoodBefore, "foodBefore", Int, 0, 9999, 0, "The province's food before the raid.")                               \
  F(FoodLoss, "foodLoss", Int, 0, 9999, 0, "The food the raid took.")                                                \
  F(FoodAfter, "foodAfter", Int, 0, 9999, 0, "The province's food after the raid.")                                \
  F(Faction, "faction", Int, 0, UpToFellowships, 0, "The fellowship whose province it was.")                        \
  F(Month, "month", Int, 1, 12, 0, "The month the notice is shown in.")                                              \
  F(Year, "year", Int, 1, NoHigh, 0, "The year the notice is shown in.")

// Side picks whose units act: Awaited treats 1 as the attackers, so ToAct is Attacker() there and
// Defender() otherwise. The numbered pairs follow the same split, with 0 for the defenders and 1
// for the attackers. PlaceUnit accepts a placement only while Deploy is true. Fight clears
// DefensePrompt, EndDeployment clears Deploy, and ComputerBattleStep clears both when neither side
// is human. Day runs 1 to Rules::BattleDays, so 30.
#define KV_BATTLE_FIELDS(F)                                                                                            \
  F(Origin, "origin", Int, 1, 49, 0, "The province the attackers marched from.")                                     \
  F(Destination, "destination", Int, 1, 49, 0, "The province fought over.")                                          \
  F(Attacker, "attacker", Int, 1, UpToFellowships, 0, "The attacking fellowship.")                                       \
  F(Defender, "defender", Int, 0, UpToFellowships, 0, "The defending fellowship; 0 for the province's own people.")      \
  F(Day, "day", Int, 1, Rules::BattleDays, 0, "the battle's day: every unit acts once a day, and if the last day passes the "       \
                               "defenders win.")                                                                       \
  F(Weather, "weather", Int, 0, 3, 0, "changes every day: fire needs dry weather and mist needs clouds.")            \
  F(Wind, "wind", Int, 0, 5, 0, "The wind's direction, which carries fire.")                                         \
  F(CastleHold, "castleHold", Int, 0, NoHigh, 0, "The days the defenders have held every castle.")                     \
  F(DefensePrompt, "defensePrompt", Flag, 0, 0, 0, "The defenders are asked whether to fight.")                      \
  F(Terrain, "terrain", List, 0, 0, 0, "The ground of every cell of the field.")                                     \
  F(Units, "units", List, 0, 0, 0, "Every unit on the field.")                                                       \
  F(Reserve, "reserve", List, 0, 0, 0, "The characters waiting to reinforce.")                                       \
  F(Fires, "fires", List, 0, 0, 0, "The burning cells.")                                                             \
  F(Food0, "food0", Int, 0, MaxFood, 0, "The defenders' rations.")                                                   \
  F(Food1, "food1", Int, 0, MaxFood, 0, "The attackers' rations.")                                                   \
  F(Skill0, "skill0", Int, 0, 100, 0, "The defenders' training.")                                                    \
  F(Skill1, "skill1", Int, 0, 100, 0, "The attackers' training.")                                                    \
  F(Arms0, "arms0", Int, 0, 100, 0, "The defenders' equipment.")                                                     \
  F(Arms1, "arms1", Int, 0, 100, 0, "The attackers' equipment.")                                                     \
  F(Commander0, "commander0", Int, 0, 255, 0, "The defenders' commander.")                                           \
  F(Commander1, "commander1", Int, 0, 255, 0, "The attackers' commander.")                                           \
  F(Deploy, "deploy", Flag, 0, 0, 0, "The defenders are placing their units.")                                       \
  F(Side, "side", Int, 0, 1, 0, "The side whose units act: 0 the defenders, 1 the attackers.")

// PlaceUnit bounds a placement with FieldCols and FieldRows, not with these rows' Hi values. It
// also checks the unit's Side against Rules::InZone. Q and R here only bound AddQ and AddR.
#define KV_UNIT_FIELDS(F)                                                                                              \
  F(Char, "char", Int, 1, 255, 0, "The character who leads the unit.")                                              \
  F(Side, "side", Int, 0, 1, 0, "0 for the defenders, 1 for the attackers.")                                         \
  F(Active, "active", Flag, 0, 0, 0, "The unit stands on the field.")                                                \
  F(Arrows, "arrows", Int, 0, NoHigh, 0, "the volleys this unit has left for archery.")                                 \
  F(Dazzled, "dazzled", Flag, 0, 0, 0, "The unit is lost in mist.")                                                  \
  F(Q, "q", Int, 0, 17, 0, "The unit's column.")                                                                     \
  F(R, "r", Int, 0, 13, 0, "The unit's row.")                                                                        \
  F(Spent, "spent", Flag, 0, 0, 0, "The unit has acted today.")

// Attribute stamps every chronicle line with Month and Year. NamedFor compares each line with
// Result so the closing sentence is never rewritten for a reader. ReturnToCourt acts only when
// Difficulty is 3 or more. Rng has Lo 1, so a generator state of 0 lies outside the valid range.
#define KV_CAMPAIGN_FIELDS(F)                                                                                          \
  F(Provinces, "provinces", List, 0, 0, 0, "The 49 provinces.")                                                      \
  F(Characters, "characters", List, 0, 0, 0, "The 255 characters.")                                                  \
  F(Factions, "factions", List, 0, 0, 0, "The fellowships.")                                                         \
  F(Treaties, "treaties", List, 0, 0, 0, "The treaties in force.")                                                   \
  F(ExileParties, "exileParties", List, 0, 0, 0, "The fellowships on the road.")                                     \
  F(Month, "month", Int, 1, 12, 0, "The month, 1 to 12.")                                                            \
  F(Year, "year", Int, 1, NoHigh, 0, "The year; the invasion ends the campaign first.")                                 \
  F(Rules, "rules", Record, 0, 0, 0, "The world book's rules for this campaign.")                                    \
  F(SchemaVersion, "schemaVersion", Int, NoLow, NoHigh, 0, "The document's form.")                                     \
  F(AppVersion, "appVersion", Text, 0, 0, 0, "The version that began the campaign.")                                 \
  F(Rng, "rng", Int, 1, NoHigh, 0, "The random generator's state.")                                                   \
  F(Seed, "seed", Int, NoLow, NoHigh, 0, "The seed the campaign began from.")                                          \
  F(HumanCount, "humanCount", Int, 0, 7, 0, "How many people play.")                                                 \
  F(Difficulty, "difficulty", Int, 1, 5, 0, "The difficulty, 1 to 5.")                                               \
  F(Ended, "ended", Flag, 0, 0, 0, "The campaign is over.")                                                          \
  F(Result, "result", Text, 0, 0, 0, "How the campaign ended.")                                                      \
  F(Winner, "winner", Int, 0, UpToFellowships, 0, "The fellowship that won.")                                            \
  F(Town, "town", Flag, 0, 0, 0, "A town visit is under way.")                                                       \
  F(TownActor, "townActor", Int, 0, 255, 0, "Who is visiting the town.")                                             \
  F(TownAttempts, "townAttempts", List, 0, 0, 0, "The characters approached in town this visit.")                   \
  F(BeastNotices, "beastNotices", List, 0, 0, 0, "The beasts' raids of the month.")                                  \
  F(Queue, "queue", List, 0, 0, 0, "The month's turns: a province, or minus a fellowship on the road.")              \
  F(Ledger, "ledger", List, 0, 0, 0, "The month's accounts.")                                                        \
  F(QueueOwners, "queueOwners", Record, 0, 0, 0, "The owner of each turn when the month began.")                    \
  F(QueueIndex, "queueIndex", Int, 0, NoHigh, 0, "Whose turn it is in the queue.")                                     \
  F(Campaign, "campaign", Text, 0, 0, 0, "The campaign's identity in the save list.")                               \
  F(Scenario, "scenario", Int, 0, 4, 0, "The scenario the campaign began from.")                                     \
  F(Battle, "battle", Record, 0, 0, 0, "The battle under way.")

// Every row's Kind must be one of these six names. KV_FIELD_ROW writes it as TFieldKind::Kind, and
// KV_VIEW pastes it into KV_VIEW_##Kind, so a new kind needs both an enumerator and a KV_VIEW_
// macro.
enum class TFieldKind { Int, Flag, Text, Role, List, Record };

// One row of a field table, without the code name, which only the views use.
struct TFieldRow {
  // FieldOf matches a key by Hash first and then by Name, so two keys with equal hashes still
  // resolve to their own rows.
  TKey Key;
  TFieldKind Kind;
  // Hi is stored raw, so a row with Hi = UpToFellowships holds -1 here. Any code that compares
  // against Hi must read -1 as the number of fellowships, as KV_VIEW_Int does by mapping it to
  // 255.
  int64_t Lo, Hi, Default;
  // The glossary text for the field, kept as a pointer to the string literal of the row.
  const char* Meaning;
};

// Drops the row's Name and brace-initialises a TFieldRow in member order. The trailing comma lets
// a whole list expand inside one array initialiser. Because the arrays are constexpr, each "key"
// literal must build a TKey at compile time.
#define KV_FIELD_ROW(Name, Key, Kind, Lo, Hi, Default, Meaning) {Key, TFieldKind::Kind, Lo, Hi, Default, Meaning},
// One table per record kind, in the order the rows are listed. Being inline constexpr, each array
// has a single definition however many translation units include this header.
inline constexpr TFieldRow ProvinceFields[] = {KV_PROVINCE_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow CharacterFields[] = {KV_CHARACTER_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow ExperienceFields[] = {KV_EXPERIENCE_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow FactionFields[] = {KV_FACTION_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow TreatyFields[] = {KV_TREATY_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow PartyFields[] = {KV_PARTY_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow NoticeFields[] = {KV_NOTICE_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow BattleFields[] = {KV_BATTLE_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow UnitFields[] = {KV_UNIT_FIELDS(KV_FIELD_ROW)};
inline constexpr TFieldRow CampaignFields[] = {KV_CAMPAIGN_FIELDS(KV_FIELD_ROW)};
#undef KV_FIELD_ROW

// The row of Key among Fields. A key they do not hold is a programming
// error: reading or capping by a made-up field would silently change the campaign.
template <size_t Count>
constexpr const TFieldRow& FieldOf(const TFieldRow (&Fields)[Count], const TKey& Key) {
  // A linear scan, so its cost grows with the row count. In constant evaluation, reaching the
  // throw makes the call not a constant expression, so a made-up key fails to compile there. At
  // run time the same key throws std::logic_error instead of returning a row.
  for (const TFieldRow& F : Fields)
    if (F.Key.Hash == Key.Hash && F.Key.Name == Key.Name) return F;
  throw std::logic_error("A record field outside the field table.");
}
// The most a province may hold of Key.
constexpr int64_t ProvinceCap(const TKey& Key) { return FieldOf(ProvinceFields, Key).Hi; }

// A character's place: RoleNames holds each one's text in the document, and
// a role the document does not name reads as RUnknown.
enum TRole : int32_t { RUnknown, RLeader, RFollower, RSworn, RExile, RFree, RPrisoner, RDead };
// Indexed by TRole, so this array's order must match the enumerators'. SetRole writes
// RoleNames[V], and RoleOf reads such text back into a TRole.
inline constexpr const char* RoleNames[] = {"", "leader", "follower", "sworn companion", "exile", "free", "prisoner", "dead"};
// Every Role accessor reads through this, so the text a document stores decides the role a view
// reports.
TRole RoleOf(const std::string& Name);

// What every view of a record shares: the record (nullptr for none, which
// reads every field as absent and refuses a write) and the reads and writes
// every field's accessors are made of. A view stands wherever the record's
// node does, so the list and shape helpers take it as they are.
class TRecordView {
 public:
  // Either way without a cast: a record's node and its view stand for each
  // other, while a view of one kind never passes for another.
  TRecordView(TJson* Record = nullptr) : Rec_(Record) {}
  // A reader's pointer to a record views it too: the document is the
  // model's own, and its records are never const in themselves.
  TRecordView(const TJson* Record) : Rec_(const_cast<TJson*>(Record)) {}
  // This conversion is what lets checks such as !Bt in ComputerBattleStep and !U in PlaceUnit test
  // whether a view has a record. It also lets a view go wherever a TJson* node is expected.
  operator TJson*() const { return Rec_; }
  // Reaches the node's own members, such as Find or IsArray, straight through the view.
  TJson* operator->() const { return Rec_; }

 protected:
  // (Inline: the rules read fields millions of times a campaign.)
  int64_t ReadInt(const TKey& Key, int64_t Default) const {
    // A null record reads every field as absent. std::as_const selects Find's const overload, so a
    // read takes the const path even though Rec_ is writable.
    const TJson* V = Rec_ ? std::as_const(*Rec_).Find(Key) : nullptr;
    // A member of another kind reads as Default too, so "gold": "5" reads as 0 here.
    return V && V->IsInt() ? V->Int() : Default;
  }
  // A flag has no default: only a stored true reads as true.
  bool ReadFlag(const TKey& Key) const {
    const TJson* V = Rec_ ? std::as_const(*Rec_).Find(Key) : nullptr;
    // An absent member, false, or a value of any other kind all read as false.
    return V && V->Kind() == JTrue;
  }
  std::string ReadText(const TKey& Key) const;
  // Handed out writable, as the rules' list helpers hand them, without counting a write.
  TJson* ReadList(const TKey& Key) const {
    // Returns nullptr when the member is absent or not an array, so a caller must check before
    // use. The const_cast rests on the constructor's rule that the document's records are never
    // const.
    const TJson* V = Rec_ ? std::as_const(*Rec_).Find(Key) : nullptr;
    // The node returned is the document's own, and changes to it change the saved record.
    return V && V->IsArray() ? const_cast<TJson*>(V) : nullptr;
  }
  // Same as ReadList for object members: nullptr unless the member is an object, otherwise the
  // document's own node.
  TJson* ReadRecord(const TKey& Key) const {
    const TJson* V = Rec_ ? std::as_const(*Rec_).Find(Key) : nullptr;
    return V && V->IsObject() ? const_cast<TJson*>(V) : nullptr;
  }
  // Puts the member anew, last in the record's order, as every write of the rules does.
  void Write(const TKey& Key, TJson V) const;
  // Adds Amount to the number, kept within Lo..Hi.
  void Raise(const TKey& Key, int64_t Amount, int64_t Lo, int64_t Hi) const;

 private:
  // The view's only state. Copying a view copies this pointer, so both copies see and change the
  // same record. The view owns nothing and is only usable while the document keeps that node.
  TJson* Rec_;
};

// Name reads with the row's Default. SetName writes V as given, with no range applied. Only
// AddName keeps the row's range, with UpToFellowships read as 255. For example, AddGold(-30) on 20
// gold gives 0, not -10.
#define KV_VIEW_Int(Name, Key, Lo, Hi, Default)                                                     \
  int64_t Name() const { return ReadInt(Key, Default); }                                          \
  void Set##Name(int64_t V) const { Write(Key, TJson(V)); }                                       \
  void Add##Name(int64_t Amount) const { Raise(Key, Amount, Lo, Hi == UpToFellowships ? 255 : Hi); }
// Lo, Hi and Default go unused: a flag reads false when absent, and SetName stores the bool as a
// JSON true or false.
#define KV_VIEW_Flag(Name, Key, Lo, Hi, Default) \
  bool Name() const { return ReadFlag(Key); }    \
  void Set##Name(bool V) const { Write(Key, TJson(V)); }
// The read goes through ReadText, whose body is outside this header. The write stores V as a JSON
// string.
#define KV_VIEW_Text(Name, Key, Lo, Hi, Default)      \
  std::string Name() const { return ReadText(Key); } \
  void Set##Name(const std::string& V) const { Write(Key, TJson(V)); }
// SetRole indexes RoleNames with V, so V must be one of TRole's eight enumerators.
#define KV_VIEW_Role(Name, Key, Lo, Hi, Default)              \
  TRole Name() const { return RoleOf(ReadText(Key)); }       \
  void Set##Name(TRole V) const { Write(Key, TJson(RoleNames[V])); }
// List and Record rows get only a reader and no setter; they are changed through the node it
// returns.
#define KV_VIEW_List(Name, Key, Lo, Hi, Default) \
  TJson* Name() const { return ReadList(Key); }
// Returns the nested object or nullptr, as TCharacter::Xp() and TCampaign::Rules() do.
#define KV_VIEW_Record(Name, Key, Lo, Hi, Default) \
  TJson* Name() const { return ReadRecord(Key); }
// Dispatches on the row's Kind by token pasting, so Int becomes KV_VIEW_Int. Meaning is dropped,
// as the views have no use for it.
#define KV_VIEW(Name, Key, Kind, Lo, Hi, Default, Meaning) KV_VIEW_##Kind(Name, Key, Lo, Hi, Default)

// Each view inherits TRecordView's constructors, so it converts from TJson* and from const TJson*.
// It adds no data of its own: every accessor reads or writes through the one record pointer.
#define KV_VIEW_CLASS(Class, Fields)     \
  class Class : public TRecordView {     \
   public:                               \
    using TRecordView::TRecordView;      \
    Fields(KV_VIEW)                      \
  };

// One view class per field list. TProvince, for instance, gets Gold(), SetGold and AddGold from
// the Gold row. Classes whose lists share a code name, such as Name, each get their own accessor
// bound to their own key.
KV_VIEW_CLASS(TProvince, KV_PROVINCE_FIELDS)
KV_VIEW_CLASS(TCharacter, KV_CHARACTER_FIELDS)
KV_VIEW_CLASS(TExperience, KV_EXPERIENCE_FIELDS)
KV_VIEW_CLASS(TFaction, KV_FACTION_FIELDS)
KV_VIEW_CLASS(TTreaty, KV_TREATY_FIELDS)
KV_VIEW_CLASS(TParty, KV_PARTY_FIELDS)
KV_VIEW_CLASS(TNotice, KV_NOTICE_FIELDS)
KV_VIEW_CLASS(TBattle, KV_BATTLE_FIELDS)
KV_VIEW_CLASS(TUnit, KV_UNIT_FIELDS)
KV_VIEW_CLASS(TCampaign, KV_CAMPAIGN_FIELDS)

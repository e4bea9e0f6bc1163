// kv_worldgen: writes the world book (four scenarios) and the default rules file.
//
//   kv_worldgen FOLDER    writes FOLDER/world.json and FOLDER/rules.json
//
// The output is deterministic and committed under assets/data; run the
// "world" build target after changing anything here. Geography is read off
// the atlas, so the neighbours a player sees on the map are the neighbours
// the rules use.
#include "kv_atlas.h"
#include "kv_json.h"
#include "kv_model_rule_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Indexed by province id minus one, so id 25 is Highcourt, the court's home; the name order must
// stay in step with the atlas ids.
const char* const ProvinceNames[49] = {
    "Frostmere",     "Hollin Reach",   "Greywater",    "Thornwick",    "Elder Fen",      "Caddow Heights",
    "Wolfsholm",     "Brackenford",    "Ravensbrook",  "Saltmarsh",    "Windle Moor",    "Ashcombe",
    "Harrowdale",    "Coldspring",     "Mirefield",    "Kestrel Ford", "Amberlea",       "Stonebridge",
    "Willowmere",    "Dunmarrow",      "Gullhaven",    "Reedholm",     "Larkspur Vale",  "Ondrel Crossing",
    "Highcourt",     "Fairmead",       "Tidewell",     "Lowenmarch",   "Heronsgate",     "Millbourne",
    "Sedgewater",    "Copperhythe",    "Marrowdown",   "Blackwater",   "Sandwick",       "Oxleigh",
    "Fennick Hollow", "Briarholt",     "Glenmaw",      "Rushmere",     "Eelbrook",       "Southfleet",
    "Pellow Marsh",  "Duskwater",      "Cinderlow",    "Tarnhaven",    "Wrenfield",      "Saltcombe",
    "Emberquay",
};

// The ten leaders a player may choose, and the Chancellor.
struct TLeader {
  const char* Name;
  const char* Pronouns;
  const char* Profession;
};
const TLeader Leaders[11] = {
    {"Corran Vale", "he/him", "outlaw"},       {"Osric Brand", "he/him", "wrestler"},
    {"Evan Rook", "he/him", "hunter"},         {"Tamsin Hale", "she/her", "scholar"},
    {"Garrick Thorne", "he/him", "artisan"},   {"Maren Sollis", "she/her", "doctor"},
    {"Haldor Crane", "he/him", "fisher"},      {"Rusk Varga", "he/him", "trader"},
    {"Idris Fenwick", "they/them", "mystic"},  {"Wren Calloway", "she/her", "performer"},
    {"Morvane", "he/him", "courtier"},
};

const std::vector<std::string> SheNames = {
    "Alys",  "Brenna", "Cerys",  "Dara",   "Elin",   "Faye",   "Gwenna", "Hesper", "Ione",  "Jessamy",
    "Kerra", "Linnet", "Mabry",  "Nessa",  "Orla",   "Peronel", "Quenna", "Rhosyn", "Sabel", "Tegan",
    "Ysolde", "Merrin", "Anwen", "Briony", "Callis", "Delphine", "Eira",  "Hollis", "Isolde", "Juniper"};
const std::vector<std::string> HeNames = {
    "Aldous", "Bram",   "Cadoc",  "Dunstan", "Edric", "Fenn",   "Gideon", "Hamlyn", "Ivor",   "Jory",
    "Kell",   "Leofric", "Madoc", "Nye",     "Oswin", "Piran",  "Roderic", "Sten",  "Tobin",  "Ulric",
    "Vance",  "Wat",    "Yorick", "Alaric",  "Benedek", "Colm", "Darrow", "Emrys",  "Gawen",  "Hob"};
const std::vector<std::string> TheyNames = {"Ash",   "Ember", "Sorrel", "Lark",  "Marlow", "Quill",
                                            "Sable", "Tansy", "Rue",    "Linden", "Cass",  "Sparrow"};
const std::vector<std::string> Families = {
    "Alder",   "Ashby",  "Barrow",  "Bracken", "Carrow",  "Dunmore", "Elsby",   "Fallow",  "Garner", "Hawthorne",
    "Ingram",  "Jessop", "Kettle",  "Lowe",    "Marsh",   "Nettle",  "Oakes",   "Pike",    "Quarry", "Reed",
    "Sallow",  "Tanner", "Underhill", "Vetch", "Weir",    "Yarrow",  "Cobb",    "Ferrier", "Gault",  "Harrow",
    "Locke",   "Mercer", "Pell",    "Rushby",  "Stroud",  "Thatcher", "Tolley", "Birch",   "Coppe",  "Dewhurst",
    "Fenner",  "Gorse",  "Halloway", "Kemble", "Lathe",   "Moss",    "Orchard", "Penrose", "Sedge",  "Wicken"};

// Professions in the mix a riverland town would have.
const char* const Trades[] = {"fisher",   "fisher",   "trader",  "trader",    "hunter",  "hunter", "artisan",
                              "artisan",  "innkeeper", "doctor", "scholar",   "mystic",  "wrestler",
                              "courtier", "performer", "performer", "outlaw", "outlaw"};

// The leaders' starting provinces: spread around the empire, clear of the court.
const int Starts[10] = {1, 4, 7, 15, 20, 30, 35, 43, 46, 49};
// Highcourt's id. It is also marked taken before any fellowship claims land, so no fellowship ever
// holds it.
constexpr int CourtHome = 25;

// A small deterministic generator for the authored numbers; the game's own
// generator lives in the campaign document and is not used here.
struct TDice {
  // Every authored number depends on this seed and on the exact order of Roll calls, so adding or
  // removing a roll anywhere shifts every value generated after it.
  uint32_t State = 20260611u;
  // An xorshift step followed by a modulo reduction; the result lies in Lo..Hi inclusive, for
  // example Roll(1, 5) gives Lo plus State % 5.
  int Roll(int Lo, int Hi) {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return Lo + int(State % uint32_t(Hi - Lo + 1));
  }
};

// Near and the two flags are indexed by province id 1..49; slot 0 is left unused.
struct TGeography {
  std::array<std::vector<int>, 50> Near;
  std::array<bool, 50> River{}, Coast{};
};

// Two provinces are neighbours when any of their cells touch edge to edge; diagonal contact does
// not count.
TGeography ReadAtlas() {
  TAtlas Atlas;
  TGeography G;
  std::array<std::set<int>, 50> Near;
  for (int Y = 0; Y < AtlasH; ++Y)
    for (int X = 0; X < AtlasW; ++X) {
      const int Id = Atlas.At(X, Y);
      if (Id == 0) continue;
      // The four edge-adjacent cells. A value of 0 is treated as open water, so a province
      // touching it is coastal.
      const int Around[4] = {Atlas.At(X + 1, Y), Atlas.At(X - 1, Y), Atlas.At(X, Y + 1), Atlas.At(X, Y - 1)};
      for (int Other : Around) {
        if (Other == 0) G.Coast[Id] = true;
        else if (Other != Id) Near[Id].insert(Other);
      }
    }
  // Copying out of the sets leaves each neighbour list sorted ascending with no repeats. Later
  // steps walk these lists in order, so province ids decide which neighbours are claimed first.
  for (int I = 1; I <= 49; ++I) G.Near[I].assign(Near[I].begin(), Near[I].end());
  G.River = Atlas.OnRiver;
  return G;
}

TJson Ints(const std::vector<int>& Values) {
  TJson A = TJson::Array();
  for (int V : Values) A.Push(V);
  return A;
}

// Slots 1..11 copy the leader names; slots 12..255 are built from a given name and a family name.
// Every name is checked against Taken, so no two characters share one.
std::vector<std::string> CharacterNames() {
  std::vector<std::string> Names(256);
  std::set<std::string> Taken;
  for (int I = 1; I <= 11; ++I) Taken.insert(Names[I] = Leaders[I - 1].Name);
  for (int I = 12; I <= 255; ++I) {
    // Kind 0-2 uses she names, 3-5 he names and 6 they names. PronounsOf repeats this rule, so
    // both must change together.
    const int Kind = I % 7;
    const auto& Given = Kind < 3 ? SheNames : Kind < 6 ? HeNames : TheyNames;
    for (int Try = 0;; ++Try) {
      // Try shifts the given and the family index on each collision. For I = 12 (Kind 5), Try 0
      // picks HeNames[84 % 30 = 24] and Families[132 % 50 = 32], giving "Benedek Pell".
      std::string Name = Given[size_t(I * 7 + Try) % Given.size()] + " " + Families[size_t(I * 11 + Try * 3) % Families.size()];
      if (Taken.insert(Name).second) {
        Names[I] = Name;
        break;
      }
    }
  }
  return Names;
}

// Must stay in step with CharacterNames, so that a character's pronouns match the list its given
// name came from.
const char* PronounsOf(int I) {
  if (I <= 11) return Leaders[I - 1].Pronouns;
  const int Kind = I % 7;
  return Kind < 3 ? "she/her" : Kind < 6 ? "he/him" : "they/them";
}

// The world every scenario shares: the land, its people and their natures.
struct TWorld {
  TGeography Geo;
  std::vector<TJson> Provinces;   // index 1..49
  std::vector<TJson> Characters;  // index 1..255
};

// Provinces are rolled first, then characters, all from one dice stream.
TWorld MakeWorld() {
  // Slot 0 of both vectors stays an empty value, so ids can be used directly as indexes.
  TWorld W{ReadAtlas(), std::vector<TJson>(50), std::vector<TJson>(256)};
  TDice D;
  for (int I = 1; I <= 49; ++I) {
    TJson P = TJson::Object();
    P.Add("id", I);
    P.Add("name", ProvinceNames[I - 1]);
    P.Add("neighbors", Ints(W.Geo.Near[I]));
    P.Add("owner", 0);
    P.Add("governor", 0);
    P.Add("gold", D.Roll(80, 450));
    P.Add("food", D.Roll(150, 900));
    P.Add("metal", D.Roll(0, 160));
    P.Add("fur", D.Roll(0, 120));
    P.Add("skill", D.Roll(5, 35));
    P.Add("arms", D.Roll(5, 35));
    P.Add("support", D.Roll(25, 65));
    P.Add("flood", D.Roll(15, 70));
    P.Add("land", D.Roll(20, 75));
    P.Add("wealth", D.Roll(15, 70));
    P.Add("rate", D.Roll(40, 80));
    // The ternaries and the && on the next lines roll only when their branch is taken. The court's
    // castles, the coast test for shipyards, and the fisher and trader tests further down
    // therefore decide how many rolls are used, so an atlas change that alters the coasts changes
    // every later number.
    P.Add("castles", I == CourtHome ? 7 : D.Roll(1, 5));
    P.Add("snow", false);
    P.Add("beast", 0);
    P.Add("epidemic", 0);
    P.Add("riot", false);
    P.Add("policy", "Balanced");
    P.Add("smithy", I == CourtHome || D.Roll(0, 2) == 0);
    P.Add("shipyard", W.Geo.Coast[I] && D.Roll(0, 1) == 0);
    P.Add("river", W.Geo.River[I]);
    P.Add("mapSeed", 104729 + 7919 * I);
    // Groups the ids into seven bands of seven: ids 1..7 give 0, and id 25 gives 3.
    P.Add("r", (I - 1) / 7);
    W.Provinces[size_t(I)] = std::move(P);
  }

  // Name generation uses no dice, so it does not disturb the roll sequence.
  const std::vector<std::string> Names = CharacterNames();
  for (int I = 1; I <= 255; ++I) {
    const bool Leader = I <= 11;
    // Ordinary characters draw from Trades with repeats, so fishers, traders, hunters, artisans,
    // performers and outlaws come up twice as often as the other trades.
    const std::string Profession = Leader ? Leaders[I - 1].Profession : Trades[D.Roll(0, int(std::size(Trades)) - 1)];
    const int BodyMax = Leader ? D.Roll(85, 100) : D.Roll(55, 100);
    TJson Xp = TJson::Object();
    Xp.Add("strength", 0);
    Xp.Add("dexterity", 0);
    Xp.Add("wisdom", 0);
    TJson C = TJson::Object();
    C.Add("name", Names[size_t(I)]);
    C.Add("profession", Profession);
    C.Add("pronouns", PronounsOf(I));
    // Morvane's age is fixed at 58, so no roll is used for him here; the same applies to his mercy
    // below.
    C.Add("age", I == 11 ? 58 : Leader ? D.Roll(24, 46) : D.Roll(16, 68));
    // A starting spread over 1..49: I = 1 gives 18 and I = 3 gives 3. Scenario later moves every
    // character who joins a faction.
    C.Add("province", (I * 17) % 49 + 1);
    C.Add("faction", 0);
    C.Add("role", "free");
    C.Add("superior", 0);
    C.Add("body", BodyMax);
    C.Add("bodyMax", BodyMax);
    C.Add("strength", Leader ? D.Roll(45, 85) : D.Roll(15, 90));
    C.Add("dexterity", Leader ? D.Roll(45, 85) : D.Roll(15, 90));
    C.Add("wisdom", Leader ? D.Roll(45, 85) : D.Roll(15, 90));
    C.Add("integrity", D.Roll(0, 100));
    C.Add("mercy", I == 11 ? 10 : D.Roll(0, 100));
    C.Add("courage", D.Roll(0, 100));
    C.Add("loyalty", Leader ? 100 : D.Roll(35, 90));
    C.Add("soldiers", Leader ? D.Roll(30, 50) : D.Roll(0, 25));
    C.Add("ship", Profession == "fisher" && D.Roll(0, 3) == 0);
    C.Add("navigator", Profession == "fisher" || (Profession == "trader" && D.Roll(0, 2) == 0));
    C.Add("xp", std::move(Xp));
    C.Add("alive", true);
    C.Add("captured", false);
    C.Add("captor", 0);
    C.Add("overflow", false);
    C.Add("resolved", false);
    W.Characters[size_t(I)] = std::move(C);
  }
  return W;
}

// Only the four values given in main vary between scenarios; everything else comes from the shared
// world.
struct TScenario {
  int Year, Month;
  bool Exiles;       // every leader on the road
  int ExtraLands;    // provinces each fellowship holds beside its home
  int Sworn;         // sworn companions of each leader
  std::vector<std::array<int, 3>> Treaties;  // a, b, years
};

// The leader's companions: characters 12.. two each; the court's are 32..37.
int Companion(int Fid, int K) { return 12 + 2 * (Fid - 1) + K; }
// Companions of factions 1..10 fill 12..31, so the court's six people follow straight after them
// without overlap.
const int CourtPeople[6] = {32, 33, 34, 35, 36, 37};

// Also sets superior to the faction id, which equals the leader's character id. Callers reset
// superior to 0 for the leader themself.
void Join(TJson& C, int Fid, int Pid, const char* Role) {
  C.Put("faction", Fid);
  C.Put("superior", Fid);
  C.Put("province", Pid);
  C.Put("role", Role);
}

// Builds one scenario document from copies of the world records, so each scenario starts from the
// same untouched world.
TJson Scenario(const TWorld& W, const TScenario& S) {
  // Dropping slot 0 makes array position id-1 hold id; the Prov and Person lambdas rely on this.
  std::vector<TJson> Provinces(W.Provinces.begin() + 1, W.Provinces.end());
  std::vector<TJson> Characters(W.Characters.begin() + 1, W.Characters.end());
  auto Prov = [&](int Id) -> TJson& { return Provinces[size_t(Id - 1)]; };
  auto Person = [&](int Id) -> TJson& { return Characters[size_t(Id - 1)]; };
  auto Own = [&](int Pid, int Fid, int Governor) {
    Prov(Pid).Put("owner", Fid);
    Prov(Pid).Put("governor", Governor);
  };
  std::vector<bool> Taken(50, false);
  TJson Parties = TJson::Array();

  // The court: Morvane at Highcourt and three neighbouring provinces held by his people.
  Join(Person(11), 11, CourtHome, "leader");
  Person(11).Put("superior", 0);
  Own(CourtHome, 11, 11);
  Taken[CourtHome] = true;
  // Reserving every leader start before the court and the fellowships expand keeps each home free
  // for its own leader, in every scenario.
  for (int I : Starts) Taken[size_t(I)] = true;
  std::vector<int> Around;
  for (int Pid : W.Geo.Near[CourtHome])
    if (!Taken[size_t(Pid)]) Around.push_back(Pid);
  for (size_t K = 0; K < 6; ++K) {
    // The first three court people govern up to three free neighbours of Highcourt in
    // neighbour-list order; anyone left over, and people 3..5, stay at Highcourt.
    const int Pid = K < 3 && K < Around.size() ? Around[K] : CourtHome;
    // Odd K (people 33, 35, 37) become sworn companions and even K become followers.
    Join(Person(CourtPeople[K]), 11, Pid, K % 2 ? "sworn companion" : "follower");
    if (Pid != CourtHome) {
      Own(Pid, 11, CourtPeople[K]);
      Taken[size_t(Pid)] = true;
    }
  }

  for (int Fid = 1; Fid <= 10; ++Fid) {
    const int Home = Starts[Fid - 1];
    if (S.Exiles) {
      Join(Person(Fid), Fid, Home, "exile");
      Person(Fid).Put("superior", 0);
      for (int K = 0; K < 2; ++K) Join(Person(Companion(Fid, K)), Fid, Home, "exile");
      TJson Party = TJson::Object();
      Party.Add("leader", Fid);
      Party.Add("province", Home);
      Party.Add("food", 60 + 5 * Fid);
      Party.Add("gold", 90 + 3 * Fid);
      Parties.Push(std::move(Party));
      continue;
    }
    Join(Person(Fid), Fid, Home, "leader");
    Person(Fid).Put("superior", 0);
    Own(Home, Fid, Fid);
    // With Sworn 1, only the first companion is sworn; with 0 neither is, and with 2 both are.
    for (int K = 0; K < 2; ++K) Join(Person(Companion(Fid, K)), Fid, Home, K < S.Sworn ? "sworn companion" : "follower");
    // Further lands next door, each governed by a companion who stands there.
    int Held = 0;
    for (int Pid : W.Geo.Near[Home]) {
      if (Held == S.ExtraLands) break;
      // First come, first served in faction order: a lower faction id claims a shared neighbour
      // before a higher one, and a faction may end up with fewer than ExtraLands.
      if (Taken[size_t(Pid)]) continue;
      Taken[size_t(Pid)] = true;
      // Alternates governors: the first extra land goes to companion 1 and the second to companion
      // 0. Each governor is moved into the province they govern.
      const int Governor = Companion(Fid, 1 - Held % 2);
      Person(Governor).Put("province", Pid);
      Own(Pid, Fid, Governor);
      ++Held;
    }
  }

  TJson Factions = TJson::Array();
  for (int Fid = 1; Fid <= 11; ++Fid) {
    TJson F = TJson::Object();
    F.Add("id", Fid);
    F.Add("leader", Fid);
    // Exiled fellowships have no home (0); the court is always at Highcourt.
    F.Add("home", S.Exiles && Fid <= 10 ? 0 : Fid == 11 ? CourtHome : Starts[Fid - 1]);
    // For example, faction 10 has popularity 160 when settled and 110 in exile, while the court
    // always has 420.
    F.Add("popularity", Fid == 11 ? 420 : (S.Exiles ? 20 : 70) + 9 * Fid);
    F.Add("writ", false);
    F.Add("human", false);
    F.Add("active", true);
    Factions.Push(std::move(F));
  }
  TJson Treaties = TJson::Array();
  for (const auto& T : S.Treaties) {
    TJson R = TJson::Object();
    R.Add("a", T[0]);
    R.Add("b", T[1]);
    R.Add("years", T[2]);
    Treaties.Push(std::move(R));
  }

  TJson Doc = TJson::Object();
  TJson P = TJson::Array(), C = TJson::Array();
  // Emitted in id order, so the position of each record in the output matches its id minus one.
  for (TJson& X : Provinces) P.Push(std::move(X));
  for (TJson& X : Characters) C.Push(std::move(X));
  Doc.Add("provinces", std::move(P));
  Doc.Add("characters", std::move(C));
  Doc.Add("factions", std::move(Factions));
  Doc.Add("treaties", std::move(Treaties));
  Doc.Add("exileParties", std::move(Parties));
  Doc.Add("month", S.Month);
  Doc.Add("year", S.Year);
  return Doc;
}

// One member per line down to the records of the lists, so that a modder can read and diff the book.
void WriteReadable(const TJson& V, std::string& Out, int Depth) {
  // Members are indented two spaces deeper than the bracket that closes them.
  const std::string Pad(size_t(2 * Depth + 2), ' '), Close(size_t(2 * Depth), ' ');
  // At depth 4 the remaining value goes on a single line. In the book that is each province,
  // character, faction, treaty or party record (book, scenarios, scenario, list, record), and the
  // same holds for rules values. Empty containers and scalars are also written compactly.
  if (Depth >= 4 || V.Size() == 0 || (!V.IsObject() && !V.IsArray())) {
    WriteJson(V, Out);
    return;
  }
  Out += V.IsObject() ? "{\n" : "[\n";
  for (size_t I = 0; I < V.Size(); ++I) {
    Out += Pad;
    if (V.IsObject()) {
      WriteJsonString(V.KeyAt(I), Out);
      Out += ": ";
    }
    WriteReadable(V.At(I), Out, Depth + 1);
    Out += I + 1 < V.Size() ? ",\n" : "\n";
  }
  Out += Close + (V.IsObject() ? "}" : "]");
}

// Any failure throws, and main turns the exception into exit code 1.
void WriteFile(const std::string& Name, const TJson& V) {
  std::string Text;
  WriteReadable(V, Text, 0);
  Text += "\n";
  // Binary mode keeps the "\n" line endings identical on every platform, so the committed files
  // diff cleanly.
  std::ofstream Out(Name, std::ios::binary);
  Out << Text;
  // Flushing before the check makes write errors surface here, not silently when the stream is
  // destroyed.
  if (!Out.flush()) throw std::runtime_error("Unable to write " + Name);
}

// One key per RuleRows entry, in table order, set to that row's default.
TJson RulesBook() {
  TJson R = TJson::Object();
  for (const TRuleRow& Row : RuleRows) R.Add(Row.Key, Row.Default);
  return R;
}

}  // namespace

// Exit codes: 2 for wrong usage, 1 when generation or writing throws, 0 on success.
int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::cerr << "usage: kv_worldgen FOLDER\n";
    return 2;
  }
  try {
    const std::string Folder = Argv[1];
    const TWorld W = MakeWorld();
    // Fields in order are year, month, exiles, extra lands, sworn companions and treaties (a, b,
    // years).
    const TScenario Scenarios[4] = {
        {315, 3, true, 0, 0, {}},                                // The Exiles
        {320, 4, false, 0, 0, {}},                               // Gathering Rain
        {321, 5, false, 1, 1, {{2, 5, 3}, {7, 9, 2}}},           // Verses of Defiance
        {321, 9, false, 2, 2, {{1, 3, 2}, {4, 8, 3}, {6, 10, 1}}},  // The Broken Banner
    };
    TJson Book = TJson::Object();
    TJson List = TJson::Array();
    // The world is built once and shared, so every scenario has the same geography, people and
    // province numbers.
    for (const TScenario& S : Scenarios) List.Push(Scenario(W, S));
    Book.Add("scenarios", std::move(List));
    WriteFile(Folder + "/world.json", Book);
    WriteFile(Folder + "/rules.json", RulesBook());
  } catch (const std::exception& E) {
    std::cerr << "kv_worldgen: " << E.what() << "\n";
    return 1;
  }
  return 0;
}

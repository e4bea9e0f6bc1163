/*
 * Builds small campaign documents in memory for the tests and edits them in place. FixtureCampaign
 * lays out a 49-province grid with 255 characters and 255 factions. NewFixtureCampaign and
 * FixtureScenario build their results once into function-local statics and hand out copies, so the
 * first call does the work and later calls only copy. Place, Own, SetAt and the other helpers then
 * change the copy inside a TGame, so a campaign must be loaded before they are called. OpenField
 * must run before Deploy, Ground or Skirmish, which all read G.Battle().
 */
#include "fixture.h"

#include "kv_model_rules.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// Wraps the values in a JSON array, keeping their order.
TJson Ints(std::initializer_list<int64_t> Values) {
  TJson A = TJson::Array();
  for (int64_t V : Values) A.Push(TJson(V));
  return A;
}

// Province Id runs from 1 to 49 on a 7 x 7 grid, row-major; the neighbours are the cells above,
// left, right and below, in that order. For example, Id 9 is row 1, column 1, with neighbours 2,
// 8, 10 and 16, while corner Id 1 has only 2 and 8.
TJson Province(int Id) {
  int Row = (Id - 1) / 7, Col = (Id - 1) % 7;
  TJson Near = TJson::Array();
  if (Row > 0) Near.Push(TJson(Id - 7));
  if (Col > 0) Near.Push(TJson(Id - 1));
  if (Col < 6) Near.Push(TJson(Id + 1));
  if (Row < 6) Near.Push(TJson(Id + 7));
  TJson P = TJson::Object();
  P.Add("id", Id);
  P.Add("name", "Province " + std::to_string(Id));
  P.Add("neighbors", std::move(Near));
  P.Add("owner", 0);
  P.Add("governor", 0);
  // Precedence makes this 100 + ((Id * 13) % 400); for Id 49 that is 100 + 237 = 337. Every stat
  // is a fixed function of Id, so each build yields the same document.
  P.Add("gold", 100 + Id * 13 % 400);
  P.Add("food", 200 + Id * 29 % 600);
  P.Add("metal", Id * 7 % 90);
  P.Add("fur", Id * 11 % 80);
  P.Add("skill", Id * 3 % 60);
  P.Add("arms", Id * 5 % 60);
  P.Add("support", 30 + Id % 50);
  P.Add("flood", 20 + Id % 70);
  P.Add("land", 25 + Id % 60);
  P.Add("wealth", 15 + Id % 70);
  P.Add("rate", 40 + Id % 40);
  P.Add("castles", 3);
  P.Add("snow", false);
  P.Add("beast", 0);
  P.Add("epidemic", 0);
  P.Add("riot", false);
  P.Add("policy", "Balanced");
  P.Add("smithy", Id % 3 == 0);
  P.Add("shipyard", Id % 5 == 0);
  // Column 3 carries the river: ids 4, 11, 18 and so on down to 46.
  P.Add("river", Col == 3);
  P.Add("mapSeed", 1000 + Id * 37);
  P.Add("r", Row);
  return P;
}

// Professions cycle with Id % 12 and pronouns with Id % 3. Characters wrap round the provinces, so
// character 50 lives in province 1 again. Every multiple of 9 is a navigator.
TJson Character(int Id) {
  static const char* const Professions[] = {"doctor", "scholar", "hunter", "fisher", "trader", "innkeeper",
                                             "artisan", "performer", "mystic", "wrestler", "courtier", "outlaw"};
  static const char* const Pronouns[] = {"she/her", "he/him", "they/them"};
  TJson Xp = TJson::Object();
  Xp.Add("strength", Id % 10);
  Xp.Add("dexterity", Id * 3 % 10);
  Xp.Add("wisdom", Id * 7 % 10);
  TJson C = TJson::Object();
  C.Add("name", "Character " + std::to_string(Id));
  C.Add("profession", Professions[Id % 12]);
  C.Add("pronouns", Pronouns[Id % 3]);
  C.Add("age", 18 + Id * 7 % 50);
  C.Add("province", (Id - 1) % 49 + 1);
  C.Add("faction", 0);
  C.Add("role", "free");
  C.Add("superior", 0);
  C.Add("body", 60 + Id % 40);
  C.Add("bodyMax", 100);
  C.Add("strength", 20 + Id * 13 % 80);
  C.Add("dexterity", 20 + Id * 17 % 80);
  C.Add("wisdom", 20 + Id * 19 % 80);
  C.Add("integrity", Id * 23 % 100);
  C.Add("mercy", Id * 29 % 100);
  C.Add("courage", Id * 31 % 100);
  C.Add("loyalty", 50 + Id % 50);
  C.Add("soldiers", Id * 3 % 40);
  C.Add("ship", false);
  C.Add("navigator", Id % 9 == 0);
  C.Add("xp", std::move(Xp));
  C.Add("alive", true);
  C.Add("captured", false);
  C.Add("captor", 0);
  C.Add("overflow", false);
  C.Add("resolved", false);
  return C;
}

// Each faction starts inactive with no home, and its leader is the character of the same id, which
// Place relies on when it sets superiors.
TJson Faction(int Id) {
  TJson F = TJson::Object();
  F.Add("id", Id);
  F.Add("leader", Id);
  F.Add("home", 0);
  F.Add("popularity", 0);
  F.Add("writ", false);
  F.Add("human", false);
  F.Add("active", false);
  return F;
}

// Walks a JSON Pointer from the document root, one '/'-separated token at a time; arrays take the
// token as an index and objects as a key. With Parent set, it stops before the final token,
// returns that container and writes the token to Last. For example, "/provinces/0/gold" returns
// provinces[0] with Last set to "gold". A missing member throws logic_error, and a non-numeric
// array token makes stoul throw.
TJson& Node(TGame& G, const std::string& Pointer, bool Parent, std::string& Last) {
  TJson* V = G.Data.get();
  size_t Start = 1;
  for (;;) {
    size_t End = Pointer.find('/', Start);
    // When End is npos, substr takes the rest of the string.
    std::string Token = Pointer.substr(Start, End == std::string::npos ? End : End - Start);
    if (End == std::string::npos && Parent) {
      Last = Token;
      return *V;
    }
    V = V->IsArray() ? &V->At(std::stoul(Token)) : V->Find(TKey(Token));
    if (!V) throw std::logic_error("fixture: no member at " + Pointer);
    if (End == std::string::npos) return *V;
    Start = End + 1;
  }
}

}  // namespace

// The queue [1, 2, 25] pairs with queueOwners, keyed by province as text, which gives the faction
// acting at each entry; rng and seed start equal.
TJson FixtureCampaign() {
  TJson Doc = TJson::Object();
  TJson Provinces = TJson::Array(), Characters = TJson::Array(), Factions = TJson::Array();
  for (int I = 1; I <= 49; ++I) Provinces.Push(Province(I));
  for (int I = 1; I <= 255; ++I) Characters.Push(Character(I));
  for (int I = 1; I <= 255; ++I) Factions.Push(Faction(I));
  Doc.Add("provinces", std::move(Provinces));
  Doc.Add("characters", std::move(Characters));
  Doc.Add("factions", std::move(Factions));
  Doc.Add("treaties", TJson::Array());
  Doc.Add("exileParties", TJson::Array());
  Doc.Add("month", 3);
  Doc.Add("year", 312);
  Doc.Add("schemaVersion", 1);
  Doc.Add("appVersion", KV_VERSION);
  Doc.Add("rng", 730127);
  Doc.Add("seed", 730127);
  Doc.Add("humanCount", 1);
  Doc.Add("difficulty", 2);
  Doc.Add("ended", false);
  Doc.Add("result", "");
  Doc.Add("town", false);
  Doc.Add("townActor", 0);
  Doc.Add("townAttempts", TJson::Array());
  Doc.Add("beastNotices", TJson::Array());
  Doc.Add("queue", Ints({1, 2, 25}));
  Doc.Add("queueIndex", 0);
  TJson Owners = TJson::Object();
  Owners.Add("1", 1);
  Owners.Add("2", 2);
  Owners.Add("25", 11);
  Doc.Add("queueOwners", std::move(Owners));
  Doc.Add("ledger", TJson::Array());
  return Doc;
}

// A character whose id equals its faction's id is that faction's leader and gets superior 0;
// anyone else answers to the leader. For example, Place(G, 21, 1, 1, "follower") gives superior 1.
void Place(TGame& G, int CID, int PID, int FID, const std::string& Role) {
  TJson* C = G.C(CID);
  TGame::Put(C, "province", PID);
  TGame::Put(C, "faction", FID);
  TGame::Put(C, "role", Role);
  TGame::Put(C, "superior", FID == CID ? 0 : FID);
}

// Unlike Place, this leaves superior as it was.
void Imprison(TGame& G, int CID, int PID, int FID, int Captor) {
  TJson* C = G.C(CID);
  TGame::Put(C, "province", PID);
  TGame::Put(C, "captured", true);
  TGame::Put(C, "captor", Captor);
  TGame::Put(C, "role", "prisoner");
  TGame::Put(C, "faction", FID);
}

void Own(TGame& G, int PID, int FID, int Governor) {
  TGame::Put(G.P(PID), "owner", FID);
  TGame::Put(G.P(PID), "governor", Governor);
}

// The lambda runs on the first call only; every later call copies Built into G, so changes one
// test makes never reach the next. Faction 11's home is province 25, and only faction 1 is human.
void NewFixtureCampaign(TGame& G) {
  static const TJson Built = [] {
    TGame First;
    First.Data = std::make_unique<TJson>(FixtureCampaign());
    const int Homes[][2] = {{1, 1}, {2, 2}, {11, 25}};
    for (const auto& [Fid, Home] : Homes) {
      TJson* F = First.F(Fid);
      TGame::Put(F, "home", Home);
      TGame::Put(F, "active", true);
      Place(First, Fid, Home, Fid, "leader");
      Own(First, Home, Fid, Fid);
    }
    TGame::Put(First.F(1), "human", true);
    return *First.Data;
  }();
  G.Data = std::make_unique<TJson>(Built);
  G.ClearLog();
  // Whatever battle was followed before belongs to another campaign; a battle the fixture opens is a new one.
  const uint64_t Followed = G.Story.Serial;
  G.Story = TBattleStory();
  // Resetting the story also resets Serial, so the value saved above is put back.
  G.Story.Serial = Followed;
}

// An array parent must already hold the index being replaced; an object parent gets the key added
// or replaced.
void SetAt(TGame& G, const std::string& Pointer, TJson V) {
  std::string Last;
  TJson& Parent = Node(G, Pointer, true, Last);
  if (Parent.IsArray()) {
    Parent.At(std::stoul(Last)) = std::move(V);
  } else {
    Parent.Put(TKey(Last), std::move(V));
  }
}

// Uses Node the same way as SetAt, so a missing path or a bad index throws before anything is
// removed.
void RemoveAt(TGame& G, const std::string& Pointer) {
  std::string Last;
  TJson& Parent = Node(G, Pointer, true, Last);
  if (Parent.IsArray()) {
    Parent.Erase(std::stoul(Last));
  } else {
    Parent.Remove(TKey(Last));
  }
}

namespace {

// Number must be 1 to 4, since it indexes Starts and is compared against 1 and 4 below. Factions
// are trimmed from the end down to ids 1 to 11.
TJson BuildScenario(int Number) {
  TGame G;
  G.Data = std::make_unique<TJson>(FixtureCampaign());
  TJson* Doc = G.Data.get();
  // A world book holds only the date and the records; a new campaign adds the rest.
  for (const char* Key : {"schemaVersion", "appVersion", "rng", "seed", "humanCount", "difficulty", "ended", "result",
                          "town", "townActor", "townAttempts", "beastNotices", "queue", "queueIndex", "queueOwners",
                          "ledger"})
    Doc->Remove(TKey(std::string_view(Key)));
  TJson* Factions = TGame::List(Doc, "factions");
  while (Factions->Size() > 11) Factions->Erase(Factions->Size() - 1);

  const int Starts[][2] = {{3, 316}, {6, 321}, {11, 322}, {1, 320}};
  TGame::Put(Doc, "month", Starts[Number - 1][0]);
  TGame::Put(Doc, "year", Starts[Number - 1][1]);
  // Scenario 1 settles nobody, scenario 4 settles factions 1 to 5, and scenarios 2 and 3 settle
  // all ten. Each unsettled leader gets an exile party with 40 food and 30 gold.
  const int Settled = Number == 1 ? 0 : Number == 4 ? 5 : 10;
  for (int Fid = 1; Fid <= 10; ++Fid) {
    // Leader f stands in province f and its companion, character 20 + f, beside it.
    if (Fid <= Settled) {
      Place(G, Fid, Fid, Fid, "leader");
      Place(G, 20 + Fid, Fid, Fid, "follower");
      Own(G, Fid, Fid, Fid);
      TGame::Put(G.F(Fid), "home", Fid);
    } else {
      Place(G, Fid, Fid, Fid, "exile");
      Place(G, 20 + Fid, Fid, Fid, "exile");
      TJson* Party = TGame::PushRecord(TGame::List(Doc, "exileParties"));
      TGame::Put(Party, "leader", Fid);
      TGame::Put(Party, "province", Fid);
      TGame::Put(Party, "food", 40);
      TGame::Put(Party, "gold", 30);
    }
    // Popularity rises with the id: faction 10 gets 200, and faction 11 is set to 300 below.
    TGame::Put(G.F(Fid), "popularity", 20 * Fid);
  }
  Place(G, 11, 25, 11, "leader");
  Place(G, 60, 25, 11, "sworn companion");
  Place(G, 61, 26, 11, "follower");
  Own(G, 25, 11, 11);
  // Province 26 is governed by follower 61 rather than by the leader, who stands in 25.
  Own(G, 26, 11, 61);
  TGame::Put(G.F(11), "home", 25);
  TGame::Put(G.F(11), "popularity", 300);
  if (Number == 3)
    SetAt(G, "/treaties", ParseJson(R"([{"a":1,"b":2,"years":2},{"a":3,"b":11,"years":1}])"));
  // Moves the document out of the scratch game rather than copying it.
  return std::move(*G.Data);
}

}  // namespace

// Returns a copy, so callers may edit the result freely.
TJson FixtureScenario(int Number) {
  // Built once: the tests ask for the same four scenarios many times over.
  static const TJson Built[] = {BuildScenario(1), BuildScenario(2), BuildScenario(3), BuildScenario(4)};
  return Built[Number - 1];
}

std::string WriteFixtureWorld(const std::string& Folder) {
  static const std::string Text = [] {
    TJson Book = TJson::Object(), Scenarios = TJson::Array();
    for (int K = 1; K <= 4; ++K) Scenarios.Push(FixtureScenario(K));
    Book.Add("scenarios", std::move(Scenarios));
    return WriteJson(Book);
  }();
  const std::string File = Folder + "/world.json";
  std::ofstream(File, std::ios::binary) << Text;
  return File;
}

void Temper(TGame& G, int CID, int Integrity, int Mercy, int Courage) {
  TGame::Put(G.C(CID), "integrity", Integrity);
  TGame::Put(G.C(CID), "mercy", Mercy);
  TGame::Put(G.C(CID), "courage", Courage);
}

// Reads names by position, so the result follows the object's own member order.
std::vector<std::string> KeysOf(const TJson* O) {
  std::vector<std::string> Keys;
  for (size_t I = 0; I < O->Size(); ++I) Keys.push_back(O->KeyAt(I));
  return Keys;
}

// Every folder sits under one root named with the process id, so separate test runs do not share a
// root. The atexit handler must be a captureless lambda, which is why it rebuilds the path instead
// of capturing Folder. Each call clears Name first, so asking for the same name twice yields an
// empty folder again.
std::string FreshFolder(const std::string& Name) {
  namespace fs = std::filesystem;
  static const fs::path Mine = [] {
    fs::path Folder = fs::temp_directory_path() / ("kestmarch-test-" + std::to_string(getpid()));
    std::atexit([] {
      std::error_code Ignored;
      fs::remove_all(fs::temp_directory_path() / ("kestmarch-test-" + std::to_string(getpid())), Ignored);
    });
    return Folder;
  }();
  const fs::path Folder = Mine / Name;
  fs::remove_all(Folder);
  fs::create_directories(Folder);
  return Folder.string();
}

// The terrain gets FieldCells zeros, and Put replaces any battle already in the document.
TJson* OpenField(TGame& G) {
  TJson Bt = ParseJson(R"({"origin":2,"destination":1,"attacker":2,"defender":1,"day":1,"side":0,"weather":0,
    "wind":0,"castleHold":0,"defensePrompt":false,"deploy":false,"terrain":[],"units":[],"reserve":[],"fires":[],
    "food1":50,"food0":50,"skill1":0,"arms1":0,"skill0":0,"arms0":0,"commander0":1,"commander1":2})");
  TJson* Terrain = Bt.Find("terrain");
  for (int I = 0; I < FieldCells; ++I) Terrain->Push(TJson(0));
  G.Data->Put("battle", std::move(Bt));
  return G.Battle();
}

// Returns the index of the last entry of units after the add.
int64_t Deploy(TGame& G, int CID, int Side, int Q, int R) {
  Rules::AddUnit(TGame::List(G.Battle(), "units"), CID, Side, Q, R, false, 1);
  return int64_t(TGame::Len(TGame::List(G.Battle(), "units")) - 1);
}

// The two units stand in adjacent columns of row 5: unit 0 is character 1 for side 0, and unit 1
// is character 2 for side 1.
void Skirmish(TGame& G) {
  OpenField(G);
  Deploy(G, 1, 0, 10, 5);
  Deploy(G, 2, 1, 9, 5);
  for (int Cid : {1, 2}) {
    TGame::Put(G.C(Cid), "body", 60);
    TGame::Put(G.C(Cid), "soldiers", 30);
    TGame::Put(G.C(Cid), "strength", 50);
    TGame::Put(G.C(Cid), "dexterity", 70);
  }
}

// The result holds nothing but a copy of G's "rng" member.
TGame Foresee(const TGame& G) {
  TGame R;
  R.Data = std::make_unique<TJson>(TJson::Object());
  TGame::Put(R.Data.get(), "rng", TGame::N(G.Data.get(), "rng"));
  return R;
}

// Matches whole lines exactly, not substrings.
bool Logged(const TGame& G, const std::string& Line) {
  return std::find(G.Log.begin(), G.Log.end(), Line) != G.Log.end();
}

// Terrain is stored row by row, so cell (3, 2) sits at index 2 * FieldCols + 3.
void Ground(TGame& G, int Q, int R, int Code) {
  TGame::PutAt(TGame::List(G.Battle(), "terrain"), size_t(R * FieldCols + Q), Code);
}

void NewStrategistCampaign(TGame& G) {
  NewFixtureCampaign(G);
  TGame::Put(G.Data.get(), "difficulty", 4);
  TGame::Put(G.Data.get(), "month", 4);
  TGame::Put(G.F(2), "style", "strategist");
  TGame::Put(G.F(2), "popularity", 40);
  SetAt(G, "/treaties", ParseJson(R"([{"a":1,"b":2,"years":3}])"));
  // Clears soldiers for all 255 characters, the leaders included.
  for (int64_t Cid = 1; Cid <= 255; ++Cid) TGame::Put(G.C(Cid), "soldiers", 0);
}

// Only free residents (faction 0) are moved to province 49. For example, PID 2 with FID 2 gives
// the queue [2, 25] and the owners {"2":2,"25":11}, starting at index 0.
void FirstTurnAlone(TGame& G, int PID, int FID) {
  for (int64_t Cid = 1; Cid <= 255; ++Cid)
    if (N(G.C(Cid), "province") == PID && N(G.C(Cid), "faction") == 0) TGame::Put(G.C(Cid), "province", 49);
  const std::string P = std::to_string(PID);
  SetAt(G, "/queue", ParseJson("[" + P + ",25]"));
  SetAt(G, "/queueOwners", ParseJson("{\"" + P + "\":" + std::to_string(FID) + ",\"25\":11}"));
  TGame::Put(G.Data.get(), "queueIndex", 0);
}

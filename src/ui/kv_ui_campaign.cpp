// The title menu, the new-campaign setup and the campaign screen: the province
// panel, the province atlas, the order buttons and the open order group.
//
// These screens only read the campaign document and the world book; every
// button they record is acted on by Activate (kv_ui_input.cpp).
#include "kv_assets.h"
#include "kv_ui_motion.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

#include <algorithm>
#include <vector>

// ---- Names and stories -------------------------------------------------------

namespace {

const char* const LeaderNames[10] = {"Corran Vale",    "Osric Brand", "Evan Rook",  "Tamsin Hale",   "Garrick Thorne",
                                     "Maren Sollis",   "Haldor Crane", "Rusk Varga", "Idris Fenwick", "Wren Calloway"};

// The ten leaders and the Chancellor have their own sentence.
const char* const PersonalStories[11] = {
    "A disciplined guardsman whose quiet resolve steadies the fellowship.",
    "An iron-bodied wanderer, fearless in a fight and generous at the table.",
    "A young swordsman seeking a cause worthy of his courage.",
    "A hard-traveled hunter who trusts a keen eye and a steady hand.",
    "A scarred veteran who values duty above praise.",
    "A learned organizer who wins allies through patience and good judgment.",
    "A mountain chief whose companions prize his strength and loyalty.",
    "A fierce outlaw whose directness leaves little room for doubt.",
    "A river captain who reads the current as carefully as other people read a map.",
    "A quick-witted boatman, at home among reeds, boats and shifting riverbanks.",
    "A court politician whose careful manners conceal a relentless ambition.",
};

struct TProfessionStory {
  const char* Profession;
  const char* Sentence;
};

const TProfessionStory ProfessionStories[] = {
    {"doctor", "A practiced healer who has traveled between the river towns."},
    {"scholar", "A reader of old books, local histories and the motives of other people."},
    {"hunter", "A patient tracker familiar with the wooded hills and their dangers."},
    {"fisher", "A river worker who knows the landings, shoals and changing currents."},
    {"trader", "A well-traveled merchant with a sharp eye for opportunity."},
    {"innkeeper", "A keeper of warm tables, traveling news and local confidences."},
    {"artisan", "A skilled craft worker accustomed to patient, exacting labor."},
    {"performer", "A familiar face at festivals, markets and crowded town squares."},
    {"mystic", "A quiet wanderer who studies weather, omens and the turning seasons."},
    {"wrestler", "A powerful fighter whose reputation was earned in the public ring."},
    {"courtier", "An experienced servant of households, ceremonies and political affairs."},
};

const char* const TravelerStory = "A traveler of the riverlands looking for a place and a fellowship to call home.";

}  // namespace

std::string LeaderName(int64_t Id) { return LeaderNames[Bound(Id, 1, 10) - 1]; }

std::string CharacterStory(int64_t Cid, const std::string& Profession) {
  if (Cid >= 1 && Cid <= 11) return PersonalStories[Cid - 1];
  for (const TProfessionStory& S : ProfessionStories)
    if (Profession == S.Profession) return S.Sentence;
  return TravelerStory;
}

// ---- Title menu ----------------------------------------------------------------

namespace {

constexpr int32_t TitleArtW = 640, TitleArtH = 408;

// Painted when there is no landscape sheet: a night valley with a sun, a range
// of hills, the river, a wooded bank, a tower and a sailing boat, on a canvas
// of half the picture's size.
void PaintTitleSketch(TArt& A) {
  constexpr uint32_t Night = 0x1C2C70, Black = 0x000000, Bronze = 0x8C5A2C;
  A.Dither(0, 0, 320, 204, Night, 0x5C7CE0, 4);
  A.Oval(244, 37, 23, 23, Gold);
  for (int32_t K = 0; K <= 8; ++K) {
    const int32_t X = 48 * K - 20, Y = 64 + 17 * K % 45;
    A.Tri(X, Y, X - 66, 147, X + 73, 147, Black);
    A.Tri(X, Y + 2, X - 28, 147, X + 70, 147, Jade);
    A.Line(X, Y + 2, X - 16, Y + 31, Cream);
  }
  A.Dither(0, 137, 320, 67, Night, 0x2A8A8A, 4);
  for (int32_t K = 0; K <= 19; ++K) A.Line(43 * K % 290, 143 + 3 * K, 43 * K % 290 + 21, 143 + 3 * K, Blue);
  A.Tri(0, 204, 0, 134, 156, 204, Jade);
  for (int32_t K = 0; K <= 8; ++K) Tree(A, 12 + 10 * K, 153 + 5 * K, true);
  A.Fill(83, 110, 35, 40, White);
  A.Fill(91, 95, 20, 15, White);
  A.Tri(101, 80, 78, 103, 123, 103, Black);
  A.Line(78, 103, 123, 103, Gold);
  A.Tri(101, 99, 70, 121, 133, 121, Black);
  A.Line(70, 121, 133, 121, Gold);
  A.Fill(96, 127, 9, 23, Black);
  A.Line(218, 166, 247, 166, Gold);
  A.Line(222, 167, 244, 170, Bronze);
  A.Line(235, 142, 235, 166, Black);
  A.Tri(236, 143, 236, 161, 248, 161, White);
}

struct TTitleEntry {
  int32_t Y, ID;
  char Key;
  const char* Caption;
};

const TTitleEntry TitleMenu[] = {
    {214, BTNewCampaign, '1', "New campaign"},  {272, BTContinue, '2', "Continue"},
    {330, BTLoadCampaign, '3', "Load campaign"}, {388, BTTitleSettings, '4', "Settings"},
    {446, BTTitleHelp, '5', "How to play"},      {504, BTReplays, '6', "Replays"},
    {562, BTPlayOnline, '7', "Play online"},     {620, BTQuit, '0', "Quit"},
};

}  // namespace

void DrawTitle() {
  Frame(108, 86, 1064, 634, "THE ONDREL CHRONICLES");
  if (!TitleArt) {
    TitleArt = std::make_unique<TArt>(TitleArtW, TitleArtH);
    if (!IllustratedTitle(*TitleArt)) {
      // The sketch is drawn at half size and doubled, so that it fills the
      // whole picture instead of its top-left quarter.
      TArt Sketch(TitleArtW / 2, TitleArtH / 2);
      PaintTitleSketch(Sketch);
      TitleArt->Paste(&Sketch, {0, 0, Sketch.W, Sketch.H}, {0, 0, TitleArtW, TitleArtH});
    }
  }
  TitleArt->Draw(Ren, 140, 188, TitleArtW, TitleArtH);
  NotePicture(140, 188, TitleArtW, TitleArtH);
  Text(164, 120, "KESTMARCH", Gold, 28);
  Text(164, 626, "A fellowship. A river. A kingdom to restore.", Cream, 18);
  for (const TTitleEntry& E : TitleMenu) MenuItem(820, E.Y, 310, 48, E.ID, E.Key, E.Caption, true);
}

// ---- New-campaign setup ----------------------------------------------------------

namespace {

const char* const ScenarioTitles[4] = {"The Exiles", "Gathering Rain", "Verses of Defiance", "The Broken Banner"};
const char* const DifficultyNames[5] = {"Gentle", "Standard", "Resolute", "Severe", "Relentless"};

}  // namespace

std::string ScenarioTitle(int64_t N) { return N >= 1 && N <= 4 ? ScenarioTitles[N - 1] : "Campaign"; }

namespace {

// Leaders holds seven choices, so no more rows than that whatever the count says.
int32_t PlayerRows() { return int32_t(Bound(Draft.Players, 0, 7)); }

void DrawSetupChoices() {
  Frame(30, 98, 720, 632, OnlineForm.Hosting ? "CAMPAIGN SETUP: HOSTED ONLINE" : "CAMPAIGN SETUP");
  Button(54, 124, 670, 40, BTScenario,
         "Scenario: " + Num(Draft.Scenario) + " / " + ScenarioTitles[Bound(Draft.Scenario, 1, 4) - 1]);
  Text(66, 170, ScenarioNote(Draft.Scenario, 0), Cream, 14);
  Text(66, 190, ScenarioNote(Draft.Scenario, 1), Cream, 14);
  Button(54, 214, 670, 40, BTPlayers, "Human players: " + Num(Draft.Players) + " (0 = observation)");
  Button(54, 262, 670, 40, BTDifficulty,
         std::string("Difficulty: ") + DifficultyNames[Bound(Draft.Difficulty, 1, 5) - 1]);
  Text(66, 308, DifficultyNote(Draft.Difficulty), Cream, 14);
  Button(54, 330, 670, 40, BTSeed, "World seed: " + std::to_string(Draft.Seed) + " / fixed attributes");
  for (int32_t I = 0; I < PlayerRows(); ++I)
    Button(54, 382 + 37 * I, 670, 31, BTFirstLeader + I, "Player " + Num(I + 1) + ": " + LeaderName(Draft.Leaders[I]));
  Text(66, 652, "Tab or Up/Down chooses a line; Left/Right or Return changes it.", Muted, 14);
}

// Element Id of a world book list, or nullptr: the book is data a player may
// have edited, so every step of the way may be missing.
const TJson* BookRecord(const TJson* Record, const TKey& ListKey, int64_t Id) {
  return Id >= 1 ? TGame::Item(TGame::List(Record, ListKey), size_t(Id - 1)) : nullptr;
}

// The names of the leader's starting companions, joined with ", ".
std::string CompanionNames(const TJson* Scenario, int64_t L, int32_t& Count) {
  const TJson* Characters = TGame::List(Scenario, "characters");
  std::string Names;
  Count = 0;
  for (size_t I = 0; I < std::min<size_t>(255, TGame::Len(Characters)); ++I) {
    TCharacter Ch = TGame::Item(Characters, I);
    if (int64_t(I) == L - 1 || Ch.Faction() != L) continue;
    Names += (Count++ ? ", " : "") + Ch.Name();
  }
  return Names;
}

void DrawLeaderDetails(const TJson* Scenario, TCharacter Leader, int64_t L) {
  Text(976, 136, Leader.Name(), Gold, 20);
  Text(976, 182, "Body " + std::to_string(Leader.BodyMax()), White, 20);
  Text(976, 220, "Strength " + std::to_string(Leader.Strength()), White, 18);
  Text(976, 256, "Dexterity " + std::to_string(Leader.Dexterity()), White, 18);
  Text(976, 292, "Wisdom " + std::to_string(Leader.Wisdom()), White, 18);
  const char* const Figures[4] = {"Body", "Strength", "Dexterity", "Wisdom"};
  for (int32_t I = 0; I < 4; ++I) Explain(976, I == 0 ? 180 : 182 + 36 * I, 244, 24, Figures[I]);
  const std::string Temper = "Integrity " + std::to_string(Leader.Integrity()) + " / Mercy " +
                             std::to_string(Leader.Mercy()) + " / Courage " +
                             std::to_string(Leader.Courage());
  Text(804, 356, Temper, Cream, 14);
  ExplainRow(804, 356, 14, Temper, {"Integrity", "Mercy", "Courage"});

  // Fellowship k is led by character k.
  TFaction Fellowship = BookRecord(Scenario, "factions", L);
  const std::string Place = TProvince(BookRecord(Scenario, "provinces", Leader.Province())).Name();
  Text(804, 394, (Fellowship.Home() == 0 ? "Exiled in " : "Home: ") + Place, Gold, 18);

  int32_t Count = 0;
  const std::string Names = CompanionNames(Scenario, L, Count);
  const std::string Following =
      "Companions: " + Num(Count) + " / Popularity " + std::to_string(Fellowship.Popularity());
  Text(804, 426, Following, White, 16);
  ExplainRow(804, 426, 16, Following, {"Popularity"});
  if (Count > 0)
    Wrapped(804, 456, 416, Names, Cream, 16, 2);
  else
    Text(804, 456, "A fellowship begins with one traveler.", Cream, 14);

  Wrapped(804, 516, 416, CharacterStory(L, Leader.Profession()), Muted, 16, 4);
}

// With nobody playing, the fellowships the campaign will show, each with its leader and where it starts.
void DrawObservedFellowships() {
  Frame(778, 98, 470, 632, "OBSERVED FELLOWSHIPS");
  const TJson* Scenario = BookRecord(&WorldBook, "scenarios", Draft.Scenario);
  Text(804, 128, "The computer leads them all; you watch.", Cream, 14);
  int32_t Y = 158;
  for (int64_t L = 1; L <= 10 && Y < 620; ++L) {
    TCharacter Leader = BookRecord(Scenario, "characters", L);
    TFaction Fellowship = BookRecord(Scenario, "factions", L);
    if (!Leader || !Leader->IsObject() || !Fellowship) continue;
    int32_t Companions = 0;
    CompanionNames(Scenario, L, Companions);
    const std::string Place = TProvince(BookRecord(Scenario, "provinces", Leader.Province())).Name();
    Fill(804, Y + 3, 12, 12, BannerColor(int32_t(L)));
    Text(824, Y, Leader.Name(), Gold, 16);
    TextIn(824, Y + 20, 416,
           (Fellowship.Home() == 0 ? "On the road in " : "Home: ") + Place + " / " + Num(Companions) +
               (Companions == 1 ? " companion" : " companions"),
           Cream, SmallestText);
    Y += 46;
  }
  Button(804, 642, 196, 48, BTBegin, OnlineForm.Hosting ? "Host it" : "Begin");
  Button(1018, 642, 202, 48, BTBack, "Back");
}

void DrawFellowshipChoice() {
  if (PlayerRows() == 0) return DrawObservedFellowships();
  Frame(778, 98, 470, 632, "CHOOSE YOUR FELLOWSHIP");
  const int64_t L = Draft.Leaders[Bound(Draft.Player, 0, std::max(0, PlayerRows() - 1))];
  const TJson* Scenario = BookRecord(&WorldBook, "scenarios", Draft.Scenario);
  TCharacter Leader = BookRecord(Scenario, "characters", L);
  if (Leader && Leader->IsObject()) {
    Portrait(804, 134, 148, 200, int32_t(L));
    DrawLeaderDetails(Scenario, Leader, L);
  } else {
    Wrapped(804, 136, 416,
            "The world book holds no leader " + std::to_string(L) + " for scenario " + Num(Draft.Scenario) + ".",
            Cream, 18, 4);
  }
  Button(804, 642, 196, 48, BTBegin, OnlineForm.Hosting ? "Host it" : "Begin");
  Button(1018, 642, 202, 48, BTBack, "Back");
}

}  // namespace

void DrawSetup() {
  DrawSetupChoices();
  DrawFellowshipChoice();
}

// ---- Shared reads of the campaign --------------------------------------------

namespace {

constexpr uint32_t Plum = 0x803C8C, Bronze = 0x8C5A2C, Navy = 0x1C2C70;


// The province in the panel and the map caption: the one selected, else the acting one.
int64_t ShownProvince() {
  return Seat.SelectedProvince >= 1 && Seat.SelectedProvince <= 49 ? Seat.SelectedProvince : G.Province();
}

// On an exile turn the acting province's stocks are the ones the party carries.
bool ShowsParty(int64_t Shown) { return G.IsExile() && Shown == G.Province(); }

}  // namespace

// ---- Campaign screen ---------------------------------------------------------

namespace {

const char* const GroupNames[10] = {"Rest",      "Move",      "Develop", "Trade", "View",
                                    "Personnel", "Diplomacy", "Military", "Camp",  "Other"};

constexpr int32_t OtherGroup = 9;

// On the road a fellowship has only these orders.
const TOrder ExileOrders[] = {OTravel, ORecruit, OSettle, ORest, OScout, ORetire};

// Order button I of the three columns below the map. Its key is "1".."9", then
// "0", by position; with a group open the digits belong to the group's menu.
void OrderButton(int32_t I, int32_t ID, const std::string& Caption) {
  const int32_t Key = Screens.CommandGroup >= 0 ? 0 : I < 9 ? '1' + I : '0';
  // An order that cannot be given now is dimmed; choosing it says why.
  const bool Refused = IsOrderId(ID) && !OrderRefusal(TOrder(ID - BTFirstOrder)).empty();
  MenuItem(584 + 222 * (I % 3), 634 + 35 * (I / 3), 218, 34, Refused ? RefusedOrderId(TOrder(ID - BTFirstOrder)) : ID,
           Key, Caption, !Refused);
}

void DrawOrderButtons() {
  if (G.IsExile()) {
    for (int32_t I = 0; I < int32_t(std::size(ExileOrders)); ++I)
      OrderButton(I, OrderId(ExileOrders[I]), OrderNames[ExileOrders[I]]);
    OrderButton(8, GroupId(OtherGroup), GroupNames[OtherGroup]);
    return;
  }
  for (int32_t Group = 1; Group <= 9; ++Group) OrderButton(Group - 1, GroupId(Group), GroupNames[Group]);
  OrderButton(9, OrderId(ORest), GroupNames[0]);
}

void DrawOrderArea() {
  Fill(568, 576, 696, 208, Panel);
  if (ComputerActing()) return DrawComputerTurn();
  if (Screens.CommandGroup < 0) {
    const std::string Prompt =
        Briefly(Screens.MessageText.empty() ? CharacterName(G.Faction()) + ": your orders?" : Screens.MessageText);
    // A long message shrinks to fit its one line, and past the smallest size is cut.
    TextIn(584, 584, 664, Prompt, Cream, FitSize(664, Prompt, 18));
  } else {
    Text(584, 584, "Choose an order. 0 returns.", Cream, 20);
  }
  TextIn(584, 610, 664, Seat.Elsewhere, Muted, 14);
  DrawOrderButtons();
}

}  // namespace

void DrawGame() {
  if (G.Campaign().Town()) return DrawTown();
  // The campaign screen uses the whole window: the pattern again, without the
  // black centre and the title strip of the other screens. Its panels cover all
  // but these strips, and copying the whole pattern under them would cost a
  // renderer without a graphics card a fifth of its frame.
  BackdropPatternIn({{0, 0, Width, 16},
                     {0, 784, Width, 16},
                     {0, 16, 16, 768},
                     {1264, 16, 16, 768},
                     {560, 16, 8, 768},
                     {16, 560, 1248, 16},
                     {16, 272, 544, 8}});
  DrawProvince();
  DrawMap();
  DrawOutcome();
  DrawOrderArea();
  if (!ComputerActing()) DrawOrderMenu();
  DrawAdvisor();
}

// ---- Order menu ---------------------------------------------------------------

namespace {

struct TMenuEntry {
  int32_t ID;
  const char* Caption;  // nullptr: the order's own name, or a caption that follows a setting
};

struct TMenuGroup {
  const char* Heading;
  std::vector<TMenuEntry> Entries;
};

TMenuEntry Order(TOrder K) { return {OrderId(K), nullptr}; }

// The purchases, divination and rumors are not here: they belong to the town.
const TMenuGroup MenuGroups[10] = {
    {"", {}},
    {"MOVE", {Order(OMove), Order(OConvoy), Order(ORedistribute), Order(OAssignShip)}},
    {"DEVELOP", {Order(OCultivate), Order(OFlood), Order(OBuild), Order(OBeasts)}},
    {"TRADE AND TOWN",
     {Order(OTown), Order(OSolicit), {OrderId(OHunt), "Hunt for food"}, {BTHuntFur, "Hunt for fur"}, Order(OWeapons),
      Order(OShip)}},
    {"VIEW",
     {{BTRoster, "Character roster"}, {BTChronicle, "Chronicle and ledger"}, {BTTreaties, "Treaties and holdings"},
      Order(OScout), {BTHelp, "How to play"}}},
    {"PERSONNEL",
     {Order(ORecruit), Order(OReward), Order(OOath), Order(ODismiss), Order(OGovernor), Order(OAbandon),
      Order(ORetire)}},
    {"DIPLOMACY", {Order(OTreaty), Order(OInvite)}},
    {"MILITARY", {Order(OHire), Order(OTrain), Order(OWar), Order(OWeapons), Order(OShip)}},
    {"CAMP AND GOVERNMENT", {Order(OFeast), Order(ORest), Order(OSettle), Order(OPolicy), Order(OGive)}},
    {"OTHER",
     {{BTSave, "Save campaign"}, {BTLoad, "Load campaign"}, {BTSettings, "Settings"}, {BTMainMenu, "Main menu"},
      {BTPause, nullptr}, {BTSpeed, nullptr}, {BTHelp, "How to play"}}},
};

std::string EntryCaption(const TMenuEntry& E) {
  if (E.ID == BTPause) return Loop.ObservePaused ? "Resume AI" : "Pause AI";
  if (E.ID == BTSpeed) return "AI speed: " + SpeedName();
  if (E.Caption) return E.Caption;
  return OrderNames[E.ID - BTFirstOrder];
}

}  // namespace

std::string GroupContents(int32_t Group) {
  if (Group < 1 || Group > 9) return "";
  std::string Names;
  for (const TMenuEntry& E : MenuGroups[Group].Entries) Names += (Names.empty() ? "" : ", ") + EntryCaption(E);
  return std::string(GroupNames[Group]) + ": " + Names + ".";
}

void DrawOrderMenu() {
  if (Screens.CommandGroup < 1 || Screens.CommandGroup > 9) return;
  const TMenuGroup& Group = MenuGroups[Screens.CommandGroup];
  const int32_t N = int32_t(Group.Entries.size());
  Frame(676, 180, 552, 116 + 48 * N, Group.Heading);
  for (int32_t I = 0; I < N; ++I) {
    const TMenuEntry& E = Group.Entries[I];
    const std::string Refusal = IsOrderId(E.ID) ? OrderRefusal(TOrder(E.ID - BTFirstOrder)) : "";
    if (Refusal.empty())
      MenuItem(698, 210 + 48 * I, 504, 42, E.ID, '1' + I, EntryCaption(E), true);
    else
      RefusedItem(698, 210 + 48 * I, 504, 46, RefusedOrderId(TOrder(E.ID - BTFirstOrder)), '1' + I, EntryCaption(E),
                  Refusal);
  }
  MenuItem(698, 222 + 48 * N, 504, 42, BTMenuBack, '0', "Back", true);
}

// ---- Map ----------------------------------------------------------------------

namespace {

constexpr int32_t MapX = 568, MapY = 16;

void DrawProvinceNumber(int32_t ID) {
  int32_t X = 0, Y = 0;
  MapPosition(ID, X, Y);
  NumberChip(X, Y, ID, Panel, White, ID == Seat.SelectedProvince);
}

// A small house with a gold eave beside the acting fellowship's lair.
void DrawHomeMarker() {
  const int64_t Home = G.F(G.Faction()).Home();
  if (Home <= 0) return;
  int32_t X = 0, Y = 0;
  MapPosition(int32_t(Bound(Home, 1, 49)), X, Y);
  Fill(X + 12, Y - 7, 14, 16, Panel);
  Fill(X + 14, Y - 3, 10, 10, White);
  Fill(X + 16, Y - 8, 6, 5, White);
  Line(X + 12, Y - 3, X + 26, Y - 3, Gold);
  Fill(X + 18, Y + 3, 3, 5, Panel);
}

void DrawMapCaption() {
  const int64_t Shown = ShownProvince();
  const int64_t Owner = G.P(Shown).Owner();
  Fill(576, 532, 680, 22, Navy);
  const std::string Holder = Owner == 0 ? "Unclaimed" : CharacterName(Owner);
  Text(586, 534, std::to_string(Shown) + ": " + ProvinceName(Shown) + " / " + Holder, White, 16);
}

}  // namespace

void DrawMap() {
  if (Atlas) {
    Atlas->Update(G, Seat.SelectedProvince, Settings.FellowshipMarks);
    Atlas->Art.Draw(Ren, MapX, MapY, 2 * AtlasW, 2 * AtlasH);
    NotePicture(MapX, MapY, 2 * AtlasW, 2 * AtlasH);
    DrawProvinceFlashes(MapX, MapY);
  }
  Outline(MapX, MapY, 2 * AtlasW, 2 * AtlasH, Ink);
  Fill(576, 22, 160, 52, Panel);
  Text(584, 26, "KESTMARCH", Cream, 20);
  Text(584, 50, "RIVERLANDS", Cream, 20);
  for (int32_t ID = 1; ID <= 49; ++ID) DrawProvinceNumber(ID);
  DrawHomeMarker();
  DrawMapCaption();
}

int64_t MapProvince(int32_t X, int32_t Y, TSDLRect& Over) {
  const int64_t P = X >= MapX && Y >= MapY && Atlas ? Atlas->At((X - MapX) / 2, (Y - MapY) / 2) : 0;
  if (P <= 0) return 0;
  int32_t X0 = AtlasW, Y0 = AtlasH, X1 = -1, Y1 = -1;
  for (int32_t AY = 0; AY < AtlasH; ++AY)
    for (int32_t AX = 0; AX < AtlasW; ++AX)
      if (Atlas->At(AX, AY) == P) {
        X0 = std::min(X0, AX);
        Y0 = std::min(Y0, AY);
        X1 = std::max(X1, AX);
        Y1 = std::max(Y1, AY);
      }
  Over = {MapX + 2 * X0, MapY + 2 * Y0, 2 * (X1 - X0 + 1), 2 * (Y1 - Y0 + 1)};
  return P;
}

// ---- Province panel ---------------------------------------------------------------

namespace {

std::string Season(int64_t Month) {
  if (Month >= 3 && Month <= 5) return "Spring";
  if (Month >= 6 && Month <= 8) return "Summer";
  if (Month >= 9 && Month <= 11) return "Autumn";
  return "Winter";
}


void DrawProvinceHeading(int64_t Shown) {
  TProvince P = G.P(Shown);
  Paper(16, 16, 544, 256);
  Text(32, 26, std::to_string(Shown) + ": " + P.Name(), Plum, 24);
  Text(442, 26, Season(G.Campaign().Month()), Bronze, 20);
  Text(32, 62, YearText(), Ink, 22);
  if (Shown == G.Province()) Text(442, 64, "Orders", Red, 20);
  const int64_t Owner = P.Owner();
  if (Owner == 0)
    Text(32, 99, "Unclaimed province", Jade, 22);
  else {
    // A banner colour is unreadable as text on paper: it stands in a chip beside dark text.
    Fill(32, 99, 22, 22, BannerColor(int32_t(Owner)));
    Outline(32, 99, 22, 22, Ink);
    Text(64, 99, CharacterName(Owner) + " fellowship", Ink, 22);
  }
}

// The soldiers an exile party leads: those of everyone still serving it.
int64_t PartySoldiers(int64_t F) {
  int64_t Soldiers = 0;
  for (int64_t C = 1; C <= 255; ++C)
    if (G.Serving(C, F)) Soldiers += G.C(C).Soldiers();
  return Soldiers;
}

void DrawProvinceValues(int64_t Shown) {
  TProvince P = G.P(Shown);
  const bool OnRoad = ShowsParty(Shown);
  const TParty Party = OnRoad ? G.Party(G.Faction()) : TParty();
  struct TValue {
    const char* Label;
    int64_t V;
  };
  // Row by row, three to a row.
  const TValue Values[12] = {
      {"Gold", OnRoad ? Party.Gold() : P.Gold()}, {"Food", OnRoad ? Party.Food() : P.Food()}, {"Metal", P.Metal()},
      {"Men", OnRoad ? PartySoldiers(G.Faction()) : G.Troops(Shown)},
      {"Support", P.Support()},   {"Heroes", G.Count(Shown)},
      {"Land", P.Land()},         {"Flood", P.Flood()},        {"Wealth", P.Wealth()},
      {"Arms", P.Arms()},         {"Skill", P.Skill()},        {"Castles", P.Castles()},
  };
  const int32_t Columns[3] = {32, 210, 404};
  for (int32_t I = 0; I < 12; ++I) {
    const std::string Figure = std::string(Values[I].Label) + " " + std::to_string(Values[I].V);
    Text(Columns[I % 3], 140 + 32 * (I / 3), Figure, Ink, 20);
    Explain(Columns[I % 3], 140 + 32 * (I / 3), int32_t(Figure.size()) * 15, 22, Values[I].Label);
  }
}

struct TTotals {
  int64_t Holdings = 0, Soldiers = 0, Gold = 0, Food = 0;
};

// What fellowship F holds over all provinces; on the road, its party's purse.
TTotals FellowshipTotals(int64_t F) {
  TTotals T;
  for (int64_t I = 1; I <= 49; ++I) {
    TProvince P = G.P(I);
    if (P.Owner() != F) continue;
    ++T.Holdings;
    T.Soldiers += G.Troops(I);
    T.Gold += P.Gold();
    T.Food += P.Food();
  }
  if (T.Holdings == 0) {
    T.Gold = G.Party(F).Gold();
    T.Food = G.Party(F).Food();
    T.Soldiers = PartySoldiers(F);
  }
  return T;
}

void DrawFellowship(int64_t Shown) {
  const int64_t F = G.Faction();
  TFaction Fellowship = G.F(F);
  Paper(16, 280, 544, 280);
  Portrait(32, 304, 140, 192, int32_t(Bound(F, 0, PortraitSlots - 1)));
  Text(190, 292, "---Fellowship---", Red, 22);
  Text(190, 326, CharacterName(F), Ink, 24);
  const int64_t Beast = G.P(Shown).Beast();
  if (Beast > 0)
    Text(190, 358, Upper(TGame::BeastName(Beast)) + " TERRORISES RESIDENTS", Red, 16);
  else
    Text(190, 358, G.IsExile() ? "On the open road" : "Bound by river and oath", Navy, 18);

  const TTotals T = FellowshipTotals(F);
  Text(190, 392, "Provinces", Ink, 20);
  Text(470, 392, std::to_string(T.Holdings) + "/49", Ink, 20);
  Text(190, 420, "Soldiers", Ink, 20);
  Text(470, 420, std::to_string(T.Soldiers), Ink, 20);
  Text(190, 448, "Gold / Food", Ink, 20);
  Text(380, 448, std::to_string(T.Gold) + " / " + std::to_string(T.Food), Ink, 18);
  Text(190, 476, "Royal Writ", Ink, 20);
  Text(448, 476, Fellowship.Writ() ? "Granted" : "None", Red, 18);
  const char* const Figures[4] = {"Provinces", "Soldiers", "Gold / Food", "Royal Writ"};
  for (int32_t I = 0; I < 4; ++I) Explain(190, 390 + 28 * I, 354, 26, Figures[I]);
  // The goal, across the panel under the portrait: how near the Writ is and how long the north waits.
  const std::string Progress = WritProgress(F), Invasion = InvasionLine();
  TextIn(24, 508, 528, Progress, Plum, FitSize(528, Progress, 16));
  TextIn(24, 534, 528, Invasion, Navy, FitSize(528, Invasion, 16));
  Explain(24, 506, 528, 20, Fellowship.Writ() ? "Royal Writ" : "Popularity");
  Explain(24, 532, 528, 20, "The north");
}

// The governor of the shown province; on the road, the leader who carries the party.
void DrawGovernor(int64_t Shown) {
  const int64_t F = G.Faction();
  TProvince P = G.P(Shown);
  const int64_t Person = ShowsParty(Shown) ? F : P.Governor();
  TCharacter Who = G.C(Person);
  Fill(16, 576, 544, 208, Panel);
  Portrait(32, 588, 140, 192, int32_t(Bound(Person, 0, PortraitSlots - 1)));
  Text(202, 598, Person == F ? "Leader" : "Governor", Gold, 24);
  Text(202, 638, Who ? Who.Name() : "No governor", White, 22);
  const std::string Body =
      "Body " + std::to_string(Who.Body()) + " / " + std::to_string(Who.BodyMax());
  Text(202, 676, Body, Cream, 20);
  Explain(202, 676, int32_t(Body.size()) * 15, 22, "Body");
  const std::string Abilities = "Str " + std::to_string(Who.Strength()) + " Dex " +
                                std::to_string(Who.Dexterity()) + " Wis " +
                                std::to_string(Who.Wisdom());
  Text(202, 710, Abilities, Muted, 18);
  ExplainRow(202, 710, 18, Abilities, {"Str", "Dex", "Wis"});
  const std::string Market =
      "Rate " + std::to_string(P.Rate()) + "  Fur " + std::to_string(P.Fur());
  Text(202, 748, Market, Gold, 18);
  ExplainRow(202, 748, 18, Market, {"Rate", "Fur"});
}

}  // namespace

void DrawProvince() {
  const int64_t Shown = ShownProvince();
  DrawProvinceHeading(Shown);
  DrawProvinceValues(Shown);
  DrawFellowship(Shown);
  DrawGovernor(Shown);
}

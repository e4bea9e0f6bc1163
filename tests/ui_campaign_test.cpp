// The title menu, the setup screen and the campaign screen, drawn headless and
// checked through the button table of the frame and the pixels of key texts.
#include "fixture.h"
#include "kv_assets.h"
#include "kv_ui_motion.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared base for every screen test here. SetUp gives each test a fresh interface with an empty
// button table and no focused button, and TearDown drops the campaign and empties the world book,
// so one test cannot see another's state.
class UiCampaignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface("ui-campaign");
    // Tests count and index buttons from zero after they draw, so the table starts empty; tests
    // that draw more than once reset the count before each draw in the same way.
    ButtonCount = 0;
    Focus = -1;  // no button drawn focused
  }
  void TearDown() override {
    // GameScreen builds a campaign and SetupScreen replaces the world book; both are reset here so
    // the next test starts without them.
    G.Data.reset();
    WorldBook = TJson();
  }
};

}  // namespace

// ---- Names -------------------------------------------------------------------

TEST(UiCampaignNames, LeaderNamesClampToTheTenLeaders) {
  // Ids 1 to 10 name their own leaders, and anything outside that range clamps to the nearer end:
  // 0 and -7 give leader 1's name, 11 gives leader 10's.
  const std::vector<std::pair<int64_t, std::string>> Cases = {
      {1, "Corran Vale"},     {4, "Tamsin Hale"},   {10, "Wren Calloway"},
      {0, "Corran Vale"},     {-7, "Corran Vale"},  {11, "Wren Calloway"},
  };
  // The id is streamed into the failure message so a failing case can be identified.
  for (const auto& [Id, Name] : Cases) EXPECT_EQ(LeaderName(Id), Name) << Id;
}

// The cases fix the lookup order. CIDs 1 and 11 have stories of their own, and CID 1 keeps its
// story even with the profession "doctor". CID 12 has none, so "doctor" decides. An unknown
// profession such as "outlaw", or an empty one with CID 0, falls through to the traveler line.
TEST(UiCampaignNames, StoriesGoByIdThenProfessionThenDefault) {
  const std::string Traveler = "A traveler of the riverlands looking for a place and a fellowship to call home.";
  struct TCase {
    int64_t CID;
    std::string Profession, Story;
  };
  const std::vector<TCase> Cases = {
      {1, "doctor", "A disciplined guardsman whose quiet resolve steadies the fellowship."},
      {11, "", "A court politician whose careful manners conceal a relentless ambition."},
      {12, "doctor", "A practiced healer who has traveled between the river towns."},
      {200, "courtier", "An experienced servant of households, ceremonies and political affairs."},
      {12, "outlaw", Traveler},
      {0, "", Traveler},
      {0, "hunter", "A patient tracker familiar with the wooded hills and their dangers."},
  };
  for (const TCase& C : Cases) EXPECT_EQ(CharacterStory(C.CID, C.Profession), C.Story) << C.CID << C.Profession;
}

// ---- Title -------------------------------------------------------------------

using TitleScreen = UiCampaignTest;

// The eight entries form one column at x 820, 58 pixels apart from y 214. Each shortcut follows
// the entry's position rather than its id: Replays (id 9) takes '6', Play online (id 10) takes
// '7', and Quit (id 7) takes '0'.
TEST_F(TitleScreen, MenuEntriesCarryTheirKeys) {
  DrawTitle();
  const std::vector<TWant> Menu = {
      {820, 214, 310, 48, 1, "New campaign", '1'}, {820, 272, 310, 48, 2, "Continue", '2'},
      {820, 330, 310, 48, 3, "Load campaign", '3'}, {820, 388, 310, 48, 4, "Settings", '4'},
      {820, 446, 310, 48, 5, "How to play", '5'},   {820, 504, 310, 48, 9, "Replays", '6'},
      {820, 562, 310, 48, 10, "Play online", '7'}, {820, 620, 310, 48, 7, "Quit", '0'},
  };
  // ASSERT rather than EXPECT, so the loop below never indexes past the buttons that were actually
  // drawn.
  ASSERT_EQ(ButtonCount, int(Menu.size()));
  for (size_t I = 0; I < Menu.size(); ++I) ExpectButton(int(I), Menu[I]);
  EXPECT_TRUE(Shows(164, 120, "KESTMARCH", Gold, 28));
  EXPECT_TRUE(Shows(164, 626, "A fellowship. A river. A kingdom to restore.", Cream, 18));
}

// With the artwork closed and the cached picture dropped, DrawTitle has to paint the valley
// itself. The second draw must reuse that same picture.
TEST_F(TitleScreen, WithoutTheLandscapeTheValleyIsPaintedOnce) {
  CloseArtwork();
  TitleArt.reset();
  DrawTitle();
  const TArt* Made = TitleArt.get();
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->W, 640);
  EXPECT_EQ(Made->H, 408);
  // The half-size sketch fills the picture at (140, 188) doubled: each pixel
  // of the sky's dither is two wide, and the sun, the tower and the far bank
  // stand at twice their sketch positions.
  EXPECT_EQ(PixelAt(140, 188), 0x5C7CE0u);
  // Pixels 140 and 141 match because one sketch pixel is drawn two wide. Pixel 142 is the dither's
  // other colour.
  EXPECT_EQ(PixelAt(141, 188), 0x5C7CE0u);
  EXPECT_EQ(PixelAt(142, 188), Navy);
  // Sketch point (244, 37) lands at screen (628, 262), which is 140 + 488 and 188 + 74.
  EXPECT_EQ(PixelAt(140 + 2 * 244, 188 + 2 * 37), Gold);
  EXPECT_EQ(PixelAt(140 + 2 * 85, 188 + 2 * 140), White);  // the tower's wall
  EXPECT_EQ(PixelAt(140 + 2 * 300, 188 + 2 * 190), Navy);   // the river reaches the far edge
  DrawTitle();
  // Same pointer after the second draw: the painted picture is cached and not rebuilt.
  EXPECT_EQ(TitleArt.get(), Made);
}

// ---- Setup -------------------------------------------------------------------

namespace {

// A world book holding scenarios 1 to 4. It is built on the first call and then returned on every
// call for assignment to WorldBook.
TJson FixtureBook() {
  static const TJson Book = [] {
    TJson B = TJson::Object(), Scenarios = TJson::Array();
    for (int K = 1; K <= 4; ++K) Scenarios.Push(FixtureScenario(K));
    B.Add("scenarios", std::move(Scenarios));
    return B;
  }();
  return Book;
}

// Character CID of scenario Number in WorldBook.
TJson* BookCharacter(int Number, int CID) {
  // Scenario Number sits at list position Number - 1, and character CID at position CID - 1. The
  // result points into the live WorldBook, so a Put through it changes what the next DrawSetup
  // reads.
  return TGame::Item(TGame::List(TGame::Item(TGame::List(&WorldBook, "scenarios"), size_t(Number - 1)), "characters"),
                     size_t(CID - 1));
}

// Loads the four-scenario book and gives the seven player slots the leaders 5, 2, 9, 1, 10, 3 and
// 7 in order.
class SetupScreen : public UiCampaignTest {
 protected:
  void SetUp() override {
    UiCampaignTest::SetUp();
    WorldBook = FixtureBook();
    const int32_t Chosen[7] = {5, 2, 9, 1, 10, 3, 7};
    std::copy(Chosen, Chosen + 7, Draft.Leaders);
  }
};

}  // namespace

// The setup screen draws four setting buttons, one row per human player, then Begin and Back.
// Seven players give 13 buttons; observation with 0 players gives 6.
TEST_F(SetupScreen, ChoicesNameTheSettingsAndOneRowPerPlayer) {
  struct TCase {
    int32_t Scenario, Players, Difficulty;
    uint32_t Seed;
    std::string Scene, Situation, Suits, Humans, Level, World, Note;
  };
  // The seeds cover both ends of the uint32 range, 0 and 4294967295, and each must print as
  // written.
  const std::vector<TCase> Cases = {
      {1, 1, 2, 730127, "Scenario: 1 / The Exiles", "Ten fellowships start landless on the road",
       "Suits a first campaign", "Human players: 1 (0 = observation)", "Difficulty: Standard",
       "World seed: 730127 / fixed attributes", "Rivals play by the book; up to eight sworn companions."},
      {3, 0, 5, 4294967295u, "Scenario: 3 / Verses of Defiance", "Two provinces each", "For those who know the orders",
       "Human players: 0 (0 = observation)", "Difficulty: Relentless", "World seed: 4294967295 / fixed attributes",
       "Rivals plan for the Writ and strike at narrow odds; five sworn."},
      {4, 7, 1, 0, "Scenario: 4 / The Broken Banner", "Three provinces each", "The hardest start",
       "Human players: 7 (0 = observation)", "Difficulty: Gentle", "World seed: 0 / fixed attributes",
       "Rivals play by the book; you may swear up to nine companions."},
  };
  // These are the leader names of the slots' chosen leaders: slot 3 holds leader 1 (Corran Vale)
  // and slot 4 holds leader 10 (Wren Calloway), matching the name test above.
  const std::string Players[7] = {"Garrick Thorne", "Osric Brand", "Idris Fenwick", "Corran Vale",
                                  "Wren Calloway",  "Evan Rook",   "Haldor Crane"};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Scene);
    Draft.Scenario = C.Scenario;
    Draft.Players = C.Players;
    Draft.Difficulty = C.Difficulty;
    Draft.Seed = C.Seed;
    ButtonCount = 0;
    DrawSetup();
    // The count grows with C.Players, so every index after the player rows shifts with it.
    ASSERT_EQ(ButtonCount, 4 + C.Players + 2);
    ExpectButton(0, {54, 124, 670, 40, 20, C.Scene, 0});
    ExpectButton(1, {54, 214, 670, 40, 21, C.Humans, 0});
    ExpectButton(2, {54, 262, 670, 40, 22, C.Level, 0});
    ExpectButton(3, {54, 330, 670, 40, 23, C.World, 0});
    // The scenario's two lines under its button, what the difficulty does under its own.
    EXPECT_TRUE(Shows(66, 170, C.Situation, Cream, 14));
    EXPECT_TRUE(Shows(66, 190, C.Suits, Cream, 14));
    EXPECT_TRUE(Shows(66, 308, C.Note, Cream, 14));
    // Player rows are 31 tall and stacked 37 apart from y 382, with ids 30 + I; for example,
    // player 3's row is at y 456 with id 32.
    for (int I = 0; I < C.Players; ++I)
      ExpectButton(4 + I,
                   {54, 382 + 37 * I, 670, 31, 30 + I, "Player " + std::to_string(I + 1) + ": " + Players[I], 0});
    // Begin and Back take the two indices right after the last player row, at 4 + Players and 5 +
    // Players.
    ExpectButton(4 + C.Players, {804, 642, 196, 48, 24, "Begin", 0});
    ExpectButton(5 + C.Players, {1018, 642, 202, 48, 8, "Back", 0});
  }
}

// The leader card follows Draft.Player, clamped to the last player. With 3 players, slot 6 reads
// slot 2, which holds leader 9.
TEST_F(SetupScreen, TheLastChangedSlotPicksTheLeaderShown) {
  struct TCase {
    int32_t Players, Slot, Leader;
  };
  const std::vector<TCase> Cases = {
      {1, 0, 5},
      {3, 1, 2},
      {3, 6, 9},  // a slot beyond the players counts as the last player's
      {7, 6, 7},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Players) + " players, slot " + std::to_string(C.Slot));
    Draft.Players = C.Players;
    Draft.Player = C.Slot;
    ButtonCount = 0;
    DrawSetup();
    EXPECT_TRUE(Shows(976, 136, "Character " + std::to_string(C.Leader), Gold, 20));
  }
}

// With nobody playing, all ten leaders of the scenario are listed at x 824, 46 pixels apart from y
// 158, and Begin is still offered.
TEST_F(SetupScreen, WithNobodyPlayingItListsTheObservedFellowships) {
  Draft.Players = 0;
  ButtonCount = 0;
  DrawSetup();
  // Every leader of the scenario, one row each, without a leader card.
  for (int L = 1; L <= 10; ++L)
    EXPECT_TRUE(Shows(824, 158 + 46 * (L - 1), "Character " + std::to_string(L), Gold, 16)) << L;
  EXPECT_NE(FindCaption("Begin"), nullptr);
}

// Every figure on the card is read from the live world book at draw time. The stats edited through
// BookCharacter appear unchanged, with Body taken from "bodyMax".
TEST_F(SetupScreen, TheLeaderCardComesFromTheScenario) {
  Draft.Leaders[0] = 3;
  TJson* Leader = BookCharacter(1, 3);
  TGame::Put(Leader, "bodyMax", 87);
  TGame::Put(Leader, "strength", 41);
  TGame::Put(Leader, "dexterity", 52);
  TGame::Put(Leader, "wisdom", 63);
  TGame::Put(Leader, "integrity", 7);
  TGame::Put(Leader, "mercy", 18);
  TGame::Put(Leader, "courage", 29);
  DrawSetup();
  EXPECT_TRUE(Shows(976, 136, "Character 3", Gold, 20));
  EXPECT_TRUE(Shows(976, 182, "Body 87", White, 20));
  EXPECT_TRUE(Shows(976, 220, "Strength 41", White, 18));
  EXPECT_TRUE(Shows(976, 256, "Dexterity 52", White, 18));
  EXPECT_TRUE(Shows(976, 292, "Wisdom 63", White, 18));
  EXPECT_TRUE(Shows(804, 356, "Integrity 7 / Mercy 18 / Courage 29", Cream, 14));
  // Scenario 1 starts the leader landless, so its line reads "Exiled in" followed by the province.
  EXPECT_TRUE(Shows(804, 394, "Exiled in Province 3", Gold, 18));
  EXPECT_TRUE(Shows(804, 426, "Companions: 1 / Popularity 60", White, 16));
  EXPECT_TRUE(Shows(804, 456, "Character 23", Cream, 16));
  EXPECT_TRUE(Shows(804, 516, "A young swordsman", Muted, 16));

  // A settled scenario names the home; a second companion joins the list.
  Draft.Scenario = 2;
  // Giving scenario 2's character 40 faction 3 makes it a second companion of leader 3, listed
  // after character 23.
  TGame::Put(BookCharacter(2, 40), "faction", 3);
  ButtonCount = 0;
  DrawSetup();
  EXPECT_TRUE(Shows(804, 394, "Home: Province 3", Gold, 18));
  EXPECT_TRUE(Shows(804, 426, "Companions: 2 / Popularity 60", White, 16));
  EXPECT_TRUE(Shows(804, 456, "Character 23, Character 40", Cream, 16));
}

// Once character 23 leaves faction 3, leader 3 has no companions. The count drops to 0, and the
// list is replaced by a fixed sentence at size 14.
TEST_F(SetupScreen, ALeaderWithoutCompanionsTravelsAlone) {
  Draft.Leaders[0] = 3;
  TGame::Put(BookCharacter(1, 23), "faction", 0);
  DrawSetup();
  EXPECT_TRUE(Shows(804, 426, "Companions: 0 / Popularity 60", White, 16));
  EXPECT_TRUE(Shows(804, 456, "A fellowship begins with one traveler.", Cream, 14));
}

// Every damaged book must still offer Begin and Back. A message naming leader 5 (slot 0's choice
// from SetUp) appears exactly when the book has no record for that leader.
TEST_F(SetupScreen, ADamagedWorldBookShowsBlanksOrAMessage) {
  TJson OneScenario = TJson::Object();
  // A book with scenario 1 only, copied through a write-and-parse round trip, so scenario 4 lies
  // past the end of its list.
  OneScenario.Add("scenarios", ParseJson("[" + WriteJson(FixtureScenario(1)) + "]"));
  struct TCase {
    std::string Name;
    TJson Book;
    int32_t Scenario;
    bool Message;
  };
  std::vector<TCase> Cases;
  Cases.push_back({"nothing read", TJson(), 1, true});
  Cases.push_back({"no scenarios", ParseJson(R"({"scenarios": []})"), 1, true});
  Cases.push_back({"scenario 4 missing", std::move(OneScenario), 4, true});
  Cases.push_back({"leader not a record", ParseJson(R"({"scenarios": [{"characters": [1, 2, 3, 4, 5]}]})"), 1, true});
  Cases.push_back({"scenarios not a list", ParseJson(R"({"scenarios": {"a": 1}})"), 1, true});
  // Here leader 5 is a record, but with no body or popularity. The sixth character's faction is
  // the string "5", not the number, and it does not count as a companion.
  Cases.push_back({"leader alone", ParseJson(R"({"scenarios": [{"characters": [{}, {}, {}, {}, {"name": "Ash",
      "province": 60, "faction": 5}, {"faction": "5"}]}]})"), 1, false});
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The move empties C.Book, which is why the loop takes each case by non-const reference.
    WorldBook = std::move(C.Book);
    Draft.Scenario = C.Scenario;
    ButtonCount = 0;
    DrawSetup();
    EXPECT_NE(FindButton(BTBegin), nullptr);
    EXPECT_NE(FindButton(BTBack), nullptr);
    EXPECT_EQ(bool(Shows(804, 136, "The world book holds no leader 5", Cream, 18)), C.Message);
    if (C.Message) continue;
    EXPECT_TRUE(Shows(976, 136, "Ash", Gold, 20));
    EXPECT_TRUE(Shows(976, 182, "Body 0", White, 20));
    EXPECT_TRUE(Shows(804, 394, "Exiled in", Gold, 18));
    // Missing numeric fields are drawn as 0, not left out; Body and Popularity both read 0 here.
    EXPECT_TRUE(Shows(804, 426, "Companions: 0 / Popularity 0", White, 16));
  }
}

// ---- Campaign screen -------------------------------------------------------

namespace {

// Factions 1 (human, home 1), 2 (home 2) and 11 (home 25); province 1 has the turn.
class GameScreen : public UiCampaignTest {
 protected:
  // Starts each test on the fixture campaign. Clearing the message lets the default prompt show,
  // and a selected province of 0 makes the panels follow the acting province (see the province
  // panel test).
  void SetUp() override {
    UiCampaignTest::SetUp();
    NewFixtureCampaign(G);
    Screens.MessageText.clear();
    Seat.SelectedProvince = 0;
  }

  // Fellowship 3 on the road in province 7 with a purse of 30 gold and 40 food, its turn now.
  void ExileTurn() {
    TGame::Put(G.F(3), "active", true);
    TGame::Put(G.F(3), "human", true);
    Place(G, 3, 7, 3, "exile");
    TJson* Party = G.RoadParty(3, 7);
    TGame::Put(Party, "gold", 30);
    TGame::Put(Party, "food", 40);
    SetAt(G, "/queue", ParseJson("[-3, 1, 2, 25]"));
  }

  // Resets the button count so that the buttons of this DrawGame start at index 0.
  void Redraw() {
    ButtonCount = 0;
    DrawGame();
  }
};

// Listed in the order of ids BTFirstGroup + 0 to 8, which is also the order of CommandGroup values
// 1 to 9.
const char* const GroupCaptions[9] = {"Move", "Develop", "Trade", "View", "Personnel",
                                      "Diplomacy", "Military", "Camp", "Other"};

// Formats a figure the way the panels print it, as "Label N".
std::string Value(const char* Label, int64_t V) { return std::string(Label) + " " + std::to_string(V); }

}  // namespace

// With no group open, a settled turn shows the nine groups in a 3-by-3 grid, then Rest and Advice
// on a fourth row: 11 buttons.
TEST_F(GameScreen, ASettledTurnOffersTheNineGroupsAndRest) {
  Screens.Screen = SCGame;
  DrawFrame();
  ASSERT_EQ(ButtonCount, 11);
  for (int I = 0; I < 9; ++I)
    ExpectButton(I, {584 + 222 * (I % 3), 634 + 35 * (I / 3), 218, 34, BTFirstGroup + I, GroupCaptions[I], '1' + I});
  ExpectButton(9, {584, 739, 218, 34, 100, "Rest", '0'});
  ExpectButton(10, {806, 739, 218, 34, BTAdvice, "Advice", 'a'});
  EXPECT_TRUE(Shows(584, 584, "Character 1: your orders?", Cream, 18));

  // A pending message takes the prompt's place, drawn in the same position, colour and size.
  Screens.MessageText = "The granaries are full.";
  Redraw();
  EXPECT_TRUE(Shows(584, 584, "The granaries are full.", Cream, 18));
}

// Opening a group clears the shortcuts of the first ten buttons. The group's entries take '1'
// onward and its Back takes '0'. Ids from 100 to 139 are orders captioned from OrderNames; other
// ids, such as 40 or 7090, carry captions of their own.
TEST_F(GameScreen, AnOpenGroupTakesTheDigitsAndListsItsEntries) {
  struct TCase {
    int32_t Group;
    std::string Heading;
    std::vector<std::pair<int, std::string>> Entries;
  };
  const std::vector<TCase> Cases = {
      {1, "MOVE", {{118, ""}, {119, ""}, {132, ""}, {133, ""}}},
      {2, "DEVELOP", {{104, ""}, {105, ""}, {106, ""}, {129, ""}}},
      {3, "TRADE AND TOWN",
       {{122, ""}, {108, ""}, {107, "Hunt for food"}, {6701, "Hunt for fur"}, {117, ""}, {116, ""}}},
      {4, "VIEW",
       {{40, "Character roster"}, {7090, "Chronicle and ledger"}, {7091, "Treaties and holdings"}, {131, ""},
        {44, "How to play"}}},
      {5, "PERSONNEL", {{103, ""}, {112, ""}, {114, ""}, {115, ""}, {134, ""}, {136, ""}, {137, ""}}},
      {6, "DIPLOMACY", {{120, ""}, {121, ""}}},
      {7, "MILITARY", {{110, ""}, {109, ""}, {130, ""}, {117, ""}, {116, ""}}},
      {8, "CAMP AND GOVERNMENT", {{113, ""}, {100, ""}, {102, ""}, {135, ""}, {111, ""}}},
      {9, "OTHER",
       {{42, "Save campaign"}, {43, "Load campaign"}, {45, "Settings"}, {46, "Main menu"}, {47, "Pause AI"},
        {48, "AI speed: normal"}, {44, "How to play"}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Heading);
    Screens.CommandGroup = C.Group;
    Redraw();
    const int N = int(C.Entries.size());
    // A menu of seven reaches down over the prompt.
    if (N < 7) {
      EXPECT_TRUE(Shows(584, 584, "Choose an order. 0 returns.", Cream, 20));
    }
    for (int I = 0; I < 10; ++I) EXPECT_EQ(Buttons[I].Shortcut, 0) << Buttons[I].Caption;
    ASSERT_EQ(ButtonCount, 10 + N + 1);
    for (int I = 0; I < N; ++I) {
      const auto& [ID, Caption] = C.Entries[I];
      // An order the fixture's turn cannot give is drawn dimmed under an id of its own.
      const bool Refused = ID >= 100 && ID < 140 && !OrderRefusal(TOrder(ID - 100)).empty();
      // Entries are stacked 48 apart from y 210 at x 698, whatever their height.
      ExpectButton(10 + I, {698, 210 + 48 * I, 504, Refused ? 46 : 42, Refused ? ID - 100 + BTFirstRefusedOrder : ID,
                            Caption.empty() ? OrderNames[ID - 100] : Caption, '1' + I});
    }
    // Back sits 12 pixels below where entry N would start: 222 + 48N against 210 + 48N.
    ExpectButton(10 + N, {698, 222 + 48 * N, 504, 42, 7080, "Back", '0'});
    EXPECT_TRUE(Shows(676 + 24, 180 - 5, C.Heading, Gold, 16));
    // The frame ends 116 + 48n below its top: gold edge, red border, navy inner line.
    const int Bottom = 180 + 116 + 48 * N - 1;
    EXPECT_EQ(PixelAt(902, Bottom), Gold);
    EXPECT_EQ(PixelAt(902, Bottom - 1), Red);
    EXPECT_EQ(PixelAt(902, Bottom - 3), Navy);
    EXPECT_EQ(PixelAt(902, Bottom - 8), Panel);
  }
}

// Group 8 holds Feast, Rest, Settle, Policy and one more entry. A fellowship that is already
// settled cannot settle, so Settle appears under its refused id with its reason wrapped
// underneath.
TEST_F(GameScreen, OrdersThatCannotBeGivenAreDimmedWithTheirRefusal) {
  constexpr uint32_t Dimmed = 0x9E9E98;
  Screens.Screen = SCGame;
  Activate(GroupId(8));  // camp and government: Feast, Rest, Settle, Policy
  DrawFrame();
  EXPECT_EQ(FindButton(OrderId(OSettle)), nullptr);
  const TButton* Settle = FindButton(RefusedOrderId(OSettle));
  ASSERT_NE(Settle, nullptr);
  EXPECT_EQ(Settle->Caption, "Settle");
  EXPECT_TRUE(Shows(730, Settle->Y + 1, "Settle", Dimmed, 16));
  EXPECT_TRUE(ShowsWrapped(730, Settle->Y + 18, 464, "Your fellowship is already settled.", Dimmed, 14, 1));
  EXPECT_NE(FindButton(OrderId(ORest)), nullptr);
  // Settle is the group's third entry, so '3' is its key. Pressing it opens no dialog and puts the
  // refusal in the message line.
  Key('3', 0);
  EXPECT_EQ(Screens.Screen, SCGame);  // not offered: no dialog opens
  EXPECT_EQ(Screens.MessageText, "Your fellowship is already settled.");

  // Offered while any choice the dialog allows passes: ten soldiers are too many to hire, one is not.
  TGame::Put(G.C(1), "soldiers", 95);
  Dialog.Pending = Command(OHire, 1, 1, 10, 0);
  ASSERT_EQ(G.Check(Dialog.Pending), "Quantity must be 1..5.");
  EXPECT_EQ(OrderRefusal(OHire), "");
  // Refused for every companion and either quarry: winter stops the hunt.
  TGame::Put(G.Data.get(), "month", 12);
  EXPECT_EQ(OrderRefusal(OHunt), "Hunting is unavailable in winter; it resumes in March.");
  EXPECT_EQ(OrderRefusal(OSettle), "Your fellowship is already settled.");

  // On the road the road's own orders are dimmed the same way: a full party recruits nobody.
  ExileTurn();
  for (int C = 60; C < 69; ++C) Place(G, C, 7, 3, "exile");
  Redraw();
  EXPECT_NE(FindButton(OrderId(OSettle)), nullptr);
  EXPECT_NE(FindButton(RefusedOrderId(ORecruit)), nullptr);
  EXPECT_EQ(OrderRefusal(ORecruit), "An exile party can hold ten people.");
}

// Only entries 4 and 5 of the Other menu change; ButtonCount of 8 is its seven entries plus Back.
// The last case shows that full speed is named once fast AI is also on.
TEST_F(GameScreen, OtherGroupCaptionsFollowPauseAndSpeed) {
  struct TCase {
    bool Paused, Fast, Full;
    std::string Pause, Speed;
  };
  const std::vector<TCase> Cases = {
      {false, false, false, "Pause AI", "AI speed: normal"},
      {true, false, false, "Resume AI", "AI speed: normal"},
      {false, true, false, "Pause AI", "AI speed: fast"},
      {false, true, true, "Pause AI", "AI speed: full"},
  };
  Screens.CommandGroup = 9;
  for (const TCase& C : Cases) {
    Loop.ObservePaused = C.Paused;
    Settings.FastAI = C.Fast;
    Loop.FullSpeed = C.Full;
    ButtonCount = 0;
    DrawOrderMenu();
    ASSERT_EQ(ButtonCount, 8);
    EXPECT_EQ(Buttons[4].Caption, C.Pause);
    EXPECT_EQ(Buttons[5].Caption, C.Speed);
  }
  // A CommandGroup of -1 means no group is open, and DrawOrderMenu then adds no buttons.
  Screens.CommandGroup = -1;
  ButtonCount = 0;
  DrawOrderMenu();
  EXPECT_EQ(ButtonCount, 0);
}

// The road has its own grid of seven buttons. Each takes the key of its slot, so Other keeps '9'
// at the ninth slot (1028, 704), and slots 7 and 8 are left empty.
TEST_F(GameScreen, AnExileTurnOffersTheRoadOrdersAndOther) {
  ExileTurn();
  Redraw();
  const std::vector<TWant> Road = {
      {584, 634, 218, 34, 101, "Travel", '1'},  {806, 634, 218, 34, 103, "Recruit", '2'},
      {1028, 634, 218, 34, 102, "Settle", '3'}, {584, 669, 218, 34, 100, "Rest", '4'},
      {806, 669, 218, 34, 131, "Scout", '5'},   {1028, 669, 218, 34, 137, "Retire", '6'},
      {1028, 704, 218, 34, 7009, "Other", '9'},
  };
  ASSERT_EQ(ButtonCount, int(Road.size()));
  for (size_t I = 0; I < Road.size(); ++I) {
    TWant W = Road[I];
    // Order captions come from OrderNames and only Other's caption is literal, so renaming an
    // order does not break the table.
    if (W.ID != 7009) W.Caption = OrderNames[W.ID - 100];
    ExpectButton(int(I), W);
  }
  EXPECT_TRUE(Shows(584, 584, "Character 3: your orders?", Cream, 18));

  Screens.CommandGroup = 9;
  Redraw();
  // Seven road buttons plus the Other menu's seven entries and its Back. Button 6, Other itself,
  // loses its key, and button 7 is the menu's first entry, id 42.
  ASSERT_EQ(ButtonCount, int(Road.size()) + 8);
  EXPECT_EQ(Buttons[6].Shortcut, 0);
  EXPECT_EQ(Buttons[7].ID, 42);
}

// On the road the gold and food figures are the party's purse (30 and 40), while metal still comes
// from province 7. The fellowship holds 0 of 49 provinces.
TEST_F(GameScreen, AnExileTurnShowsThePartyAndItsLeader) {
  ExileTurn();
  TGame::Put(G.C(3), "body", 44);
  Redraw();
  EXPECT_TRUE(Shows(32, 26, "7: Province 7", Plum, 24));
  EXPECT_TRUE(Shows(442, 64, "Orders", Red, 20));
  EXPECT_TRUE(Shows(32, 140, "Gold 30", Ink, 20));
  EXPECT_TRUE(Shows(210, 140, "Food 40", Ink, 20));
  EXPECT_TRUE(Shows(404, 140, Value("Metal", TGame::N(G.P(7), "metal")), Ink, 20));
  EXPECT_TRUE(Shows(190, 326, "Character 3", Ink, 24));
  EXPECT_TRUE(Shows(190, 358, "On the open road", Navy, 18));
  EXPECT_TRUE(Shows(470, 392, "0/49", Ink, 20));
  EXPECT_TRUE(Shows(380, 448, "30 / 40", Ink, 18));
  EXPECT_TRUE(Shows(202, 598, "Leader", Gold, 24));
  EXPECT_TRUE(Shows(202, 638, "Character 3", White, 22));
  EXPECT_TRUE(Shows(202, 676, "Body 44 / 100", Cream, 20));
}

// The twelve figures sit in three columns at x 32, 210 and 404, on rows 32 apart from y 140. Men
// and Heroes come from G.Troops and G.Count rather than from province fields.
TEST_F(GameScreen, TheProvincePanelShowsTheActingProvince) {
  TJson* P = G.P(1);
  TGame::Put(P, "rate", 57);
  TGame::Put(P, "fur", 12);
  TJson* Leader = G.C(1);
  TGame::Put(Leader, "strength", 41);
  TGame::Put(Leader, "dexterity", 52);
  TGame::Put(Leader, "wisdom", 63);
  Redraw();
  EXPECT_TRUE(Shows(32, 26, "1: Province 1", Plum, 24));
  EXPECT_TRUE(Shows(442, 26, "Spring", Bronze, 20));
  EXPECT_TRUE(Shows(32, 62, "March / 312 RC", Ink, 22));
  EXPECT_TRUE(Shows(442, 64, "Orders", Red, 20));
  EXPECT_TRUE(Shows(64, 99, "Character 1 fellowship", Ink, 22));
  // The chip to the left of the fellowship name is filled with the fellowship's banner colour.
  EXPECT_EQ(PixelAt(40, 108), BannerColor(1));  // the fellowship's chip
  const std::vector<std::string> Values = {
      Value("Gold", TGame::N(P, "gold")),       Value("Food", TGame::N(P, "food")),
      Value("Metal", TGame::N(P, "metal")),     Value("Men", G.Troops(1)),
      Value("Support", TGame::N(P, "support")), Value("Heroes", G.Count(1)),
      Value("Land", TGame::N(P, "land")),       Value("Flood", TGame::N(P, "flood")),
      Value("Wealth", TGame::N(P, "wealth")),   Value("Arms", TGame::N(P, "arms")),
      Value("Skill", TGame::N(P, "skill")),     Value("Castles", 3),
  };
  const int Columns[3] = {32, 210, 404};
  for (size_t I = 0; I < Values.size(); ++I)
    EXPECT_TRUE(Shows(Columns[I % 3], 140 + 32 * int(I / 3), Values[I], Ink, 20));
  EXPECT_TRUE(Shows(190, 292, "---Fellowship---", Red, 22));
  EXPECT_TRUE(Shows(190, 358, "Bound by river and oath", Navy, 18));
  EXPECT_TRUE(Shows(202, 598, "Leader", Gold, 24));
  EXPECT_TRUE(Shows(202, 710, "Str 41 Dex 52 Wis 63", Muted, 18));
  EXPECT_TRUE(Shows(202, 748, "Rate 57  Fur 12", Gold, 18));
  EXPECT_TRUE(Shows(586, 534, "1: Province 1 / Character 1", White, 16));
  // The caption under the map is drawn over a navy strip, which the pixel just outside the text
  // checks.
  EXPECT_EQ(PixelAt(577, 533), Navy);
}

// Selecting an unowned province switches the province half of the panel: no Orders header, a jade
// "Unclaimed province" line, and a governor card filled with zeros.
TEST_F(GameScreen, ASelectedProvinceWithoutOwnerOrGovernor) {
  Seat.SelectedProvince = 5;
  Redraw();
  EXPECT_TRUE(Shows(32, 26, "5: Province 5", Plum, 24));
  EXPECT_FALSE(Shows(442, 64, "Orders", Red, 20));
  EXPECT_TRUE(Shows(32, 99, "Unclaimed province", Jade, 22));
  EXPECT_TRUE(Shows(202, 598, "Governor", Gold, 24));
  EXPECT_TRUE(Shows(202, 638, "No governor", White, 22));
  EXPECT_TRUE(Shows(202, 676, "Body 0 / 0", Cream, 20));
  EXPECT_TRUE(Shows(586, 534, "5: Province 5 / Unclaimed", White, 16));
  // The fellowship half still belongs to the acting fellowship.
  EXPECT_TRUE(Shows(190, 326, "Character 1", Ink, 24));
}

// A beast in the province takes over the line below the leader's name: beast 3 prints the tiger
// warning in red at 16, and the river line is not drawn.
TEST_F(GameScreen, ABeastReplacesTheRoadAndRiverLine) {
  TGame::Put(G.P(1), "beast", 3);
  Redraw();
  EXPECT_TRUE(Shows(190, 358, "TIGER TERRORISES RESIDENTS", Red, 16));
  EXPECT_FALSE(Shows(190, 358, "Bound by river and oath", Navy, 18));
}

// December to February is winter, March to May spring, June to August summer, and September to
// November autumn. DrawProvince alone is enough to draw the season.
TEST_F(GameScreen, TheSeasonFollowsTheMonth) {
  const std::vector<std::pair<int, std::string>> Cases = {
      {1, "Winter"}, {2, "Winter"}, {3, "Spring"}, {5, "Spring"}, {6, "Summer"},
      {8, "Summer"}, {9, "Autumn"}, {11, "Autumn"}, {12, "Winter"},
  };
  for (const auto& [Month, Season] : Cases) {
    TGame::Put(G.Data.get(), "month", Month);
    DrawProvince();
    EXPECT_TRUE(Shows(442, 26, Season, Bronze, 20)) << Month;
  }
}

// The totals add up every holding: soldiers over characters 1, 30 and 31, and gold and food over
// provinces 1, 3 and 4. The ASSERT keeps a zero soldier sum from matching trivially.
TEST_F(GameScreen, FellowshipTotalsSumEveryHolding) {
  Own(G, 3, 1, 0);
  Own(G, 4, 1, 0);
  Place(G, 30, 3, 1, "follower");
  Place(G, 31, 4, 1, "follower");
  TGame::Put(G.F(1), "popularity", 123);
  TGame::Put(G.F(1), "writ", true);
  Redraw();
  int64_t Soldiers = 0, GoldHeld = 0, Food = 0;
  for (int C : {1, 30, 31}) Soldiers += TGame::N(G.C(C), "soldiers");
  for (int P : {1, 3, 4}) {
    GoldHeld += TGame::N(G.P(P), "gold");
    Food += TGame::N(G.P(P), "food");
  }
  ASSERT_GT(Soldiers, 0);
  EXPECT_TRUE(Shows(470, 392, "3/49", Ink, 20));
  EXPECT_TRUE(Shows(470, 420, std::to_string(Soldiers), Ink, 20));
  EXPECT_TRUE(Shows(380, 448, std::to_string(GoldHeld) + " / " + std::to_string(Food), Ink, 18));
  EXPECT_TRUE(Shows(448, 476, "Granted", Red, 18));
}

// Each row calls SetUp again to rebuild the campaign, so the date and rule changes of one row
// never carry into the next. For example, April 320 to January 327 is 6 years 9 months.
TEST_F(GameScreen, TheFellowshipPanelKeepsTheGoalInView) {
  // Fellowship 1 settled in province 1; the Chancellor's court in 25.
  const struct {
    const char* Case;
    std::function<void()> Change;
    std::string Progress, Invasion;
  } Rows[] = {
      {"settled, short of the Writ", [] { SetAt(G, "/month", 4); SetAt(G, "/year", 320); },
       "Popularity 97 / 250: the Writ comes in January.", "The north invades in January 327: 6 years 9 months"},
      {"on the road: a home is wanted too", [] {
         TGame::Put(G.F(1), "home", 0);
         SetAt(G, "/month", 12);
         SetAt(G, "/year", 326);
       },
       "Popularity 97 / 250 and a home: Writ in January.", "The north invades in January 327: 1 month"},
      {"the rules file moves both figures", [] {
         SetAt(G, "/rules", ParseJson(R"({"writPopularity":300,"invasionYear":330})"));
         SetAt(G, "/month", 1);
         SetAt(G, "/year", 328);
       },
       "Popularity 97 / 300: the Writ comes in January.", "The north invades in January 330: 2 years"},
      {"with the Writ: where the Chancellor is to be defeated", [] { TGame::Put(G.F(1), "writ", true); },
       "Writ granted: defeat the Chancellor at " + ProvinceName(25) + ".", ""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Case);
    SetUp();
    TGame::Put(G.F(1), "popularity", 97);
    R.Change();
    Redraw();
    // FitSize picks the size at which the line fits 528 pixels, starting from 16, so the expected
    // size follows the text's length.
    EXPECT_TRUE(Shows(24, 508, R.Progress, Plum, FitSize(528, R.Progress, 16)));
    if (!R.Invasion.empty()) {
      EXPECT_TRUE(Shows(24, 534, R.Invasion, Navy, FitSize(528, R.Invasion, 16)));
    }
  }
}

// Own(G, 1, 0, 0) takes away the fellowship's only province. The queue then holds only its road
// turn, -1.
TEST_F(GameScreen, AFellowshipWithoutProvincesCountsItsPurse) {
  // Fellowship 1 loses its only province and takes the road with a small purse.
  Own(G, 1, 0, 0);
  TJson* Party = G.RoadParty(1, 1);
  TGame::Put(Party, "gold", 17);
  TGame::Put(Party, "food", 9);
  SetAt(G, "/queue", ParseJson("[-1]"));
  // The party's soldiers are its people's: the leader's 40 and a companion's 33.
  TGame::Put(G.C(1), "soldiers", 40);
  Place(G, 60, 1, 1, "exile");
  TGame::Put(G.C(60), "soldiers", 33);
  Redraw();
  EXPECT_TRUE(Shows(470, 392, "0/49", Ink, 20));
  // The soldiers of the party's people are summed: the leader's 40 plus character 60's 33 give 73,
  // shown both here and as "Men 73".
  EXPECT_TRUE(Shows(470, 420, "73", Ink, 20));
  EXPECT_TRUE(Shows(32, 172, "Men 73", Ink, 20));
  EXPECT_TRUE(Shows(380, 448, "17 / 9", Ink, 18));
  EXPECT_TRUE(Shows(448, 476, "None", Red, 18));
}

// The atlas is drawn doubled at (568, 16). The search takes a cell of province 5 whose neighbour
// three columns to the right is also province 5, so the sampled pixel is clear of the province's
// number.
TEST_F(GameScreen, AProvinceThatChangesHandsFlashesOnce) {
  // A pixel of province 5's land, clear of its number.
  int X = -1, Y = -1;
  for (int Row = 0; Row < AtlasH && X < 0; ++Row)
    for (int Col = 0; Col < AtlasW && X < 0; ++Col)
      if (Atlas->At(Col, Row) == 5 && Atlas->At(Col + 3, Row) == 5) X = 568 + 2 * Col, Y = 16 + 2 * Row;
  ASSERT_GE(X, 0);
  const auto Brightness = [](uint32_t C) { return (C >> 16 & 255) + (C >> 8 & 255) + (C & 255); };
  // The first notice records the map before the change; the second, at 2000, sees province 5 under
  // a new owner and starts its flash.
  NoticeMotion(1000);
  Own(G, 5, 2, 2);
  NoticeMotion(2000);
  FrameClock = 2240;  // its moment past: the new owner's colour
  DrawMap();
  const uint32_t Owned = PixelAt(X, Y);
  FrameClock = 2000;
  DrawMap();
  // At 2000 the flash is at its start, and its summed channels exceed the settled colour's by more
  // than 100.
  EXPECT_GT(Brightness(PixelAt(X, Y)), Brightness(Owned) + 100);
  // The flash lasts 240 clock units: still playing at 2239 and over at 2240.
  EXPECT_TRUE(MotionPlaying(2239));
  EXPECT_FALSE(MotionPlaying(2240));
  // A campaign begun or loaded changed no hands: nothing flashes.
  NoticeMotion(3000);
  NewFixtureCampaign(G);
  Own(G, 6, 2, 2);
  // After a fresh campaign, ForgetTurns clears what the next notice would compare against, so an
  // ownership set during setup does not flash.
  ForgetTurns();
  NoticeMotion(3000);
  EXPECT_FALSE(MotionPlaying(3000));
}

// The number badge is 10 wide for one digit and 20 for two. Its gold edge lies 5 pixels outside
// the text box on the left and 4 on the right, with panel colour inside; for 49 the text starts at
// X - 10.
TEST_F(GameScreen, ProvinceNumbersWidenForTwoDigits) {
  for (int ID : {9, 10, 49}) {
    SCOPED_TRACE(ID);
    Seat.SelectedProvince = ID;
    DrawMap();
    int X = 0, Y = 0;
    MapPosition(ID, X, Y);
    const int W = ID < 10 ? 10 : 20;  // at the font's own size
    EXPECT_TRUE(Shows(X - W / 2, Y - 7, std::to_string(ID), White, 14));
    EXPECT_EQ(PixelAt(X - W / 2 - 5, Y), Gold);
    EXPECT_EQ(PixelAt(X - W / 2 + W + 4, Y), Gold);
    EXPECT_EQ(PixelAt(X - W / 2 - 3, Y), Panel);
    EXPECT_EQ(PixelAt(X - W / 2 + W + 2, Y), Panel);
  }
}

// Province 1 is fellowship 1's home, and its marker is drawn to the right of the province's map
// position in gold and white, with panel colour around it.
TEST_F(GameScreen, TheLairCarriesAHomeMarker) {
  DrawMap();
  int X = 0, Y = 0;
  MapPosition(1, X, Y);
  EXPECT_EQ(PixelAt(X + 13, Y - 3), Gold);
  EXPECT_EQ(PixelAt(X + 15, Y), White);
  EXPECT_EQ(PixelAt(X + 17, Y - 7), White);
  EXPECT_EQ(PixelAt(X + 19, Y + 5), Panel);
  EXPECT_EQ(PixelAt(X + 13, Y + 7), Panel);
  EXPECT_TRUE(Shows(584, 26, "KESTMARCH", Cream, 20));
  EXPECT_TRUE(Shows(584, 50, "RIVERLANDS", Cream, 20));
}

// The window is drawn once over the backdrop pattern and once over a flat colour the screen never
// uses. Zero differing pixels means the frame paints every pixel itself.
TEST_F(GameScreen, ThePanelsAndThePatternStripsCoverTheWholeWindow) {
  // Drawn over the whole pattern, or over a colour the screen never uses: the same picture.
  BackdropPattern();
  Redraw();
  std::vector<uint32_t> OverPattern;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) OverPattern.push_back(PixelAt(X, Y));
  Fill(0, 0, Width, Height, 0x00FF01);
  Redraw();
  int Differ = 0;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) Differ += PixelAt(X, Y) != OverPattern[size_t(Y * Width + X)];
  EXPECT_EQ(Differ, 0);
}

// During a town visit the town pages replace the order groups, and the Rest order is relabelled as
// the way back.
TEST_F(GameScreen, ATownVisitShowsTheTownInstead) {
  TGame::Put(G.Data.get(), "town", true);
  Redraw();
  EXPECT_NE(FindButton(BTFirstTownPage), nullptr);
  EXPECT_EQ(FindButton(BTFirstGroup), nullptr);
  EXPECT_EQ(FindButton(OrderId(ORest))->Caption, "Return to lair");
}

// Drawing with no campaign loaded must still produce a frame, here with ten buttons.
TEST_F(GameScreen, DrawsWithoutACampaign) {
  G.Data.reset();
  Redraw();
  EXPECT_EQ(ButtonCount, 10);
}

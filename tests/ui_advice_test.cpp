// The advisor on the campaign screen, the first steps' hint, and the words
// the screens use: chronicle lines named for their reader with the figures
// they changed, named choices, and rows cut after a word. The fixture's
// person plays province 1 (its neighbours 2, held by faction 2, and 8, free).
#include "fixture.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Everything the last frame drew, in one string per text.
std::vector<std::string> TextsOfFrame() {
  std::vector<TDrawnText> Drawn;
  DrawnTexts = &Drawn;
  DrawFrame();
  DrawnTexts = nullptr;
  std::vector<std::string> Out;
  for (const TDrawnText& T : Drawn) Out.push_back(T.S);
  return Out;
}

// The first text of the frame that contains Part, or "".
std::string DrawnWith(const std::string& Part) {
  for (const std::string& S : TextsOfFrame())
    if (S.find(Part) != std::string::npos) return S;
  return "";
}

// Every text of a frame joined by spaces, so that a wrapped sentence reads whole.
std::string FrameProse() {
  std::string All;
  for (const std::string& S : TextsOfFrame()) All += S + " ";
  return All;
}

class UiAdvisor : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterface("UiAdvisor");
    NewStrategistCampaign(G);
    FirstTurnAlone(G, 1, 1);  // the person's own province
    Screens.Screen = SCGame;
    Seat.SelectedProvince = 1;
    Book = WorldBook;
  }
  void TearDown() override {
    G.Data.reset();
    WorldBook = Book;
  }
  TJson Book;
};

struct TAdvisedCase {
  const char* Name;
  std::function<void()> Situation;
  TOrder Expected;
};

}  // namespace

// Asked with its key, the advice names the planner's order, its preview and
// why; its button opens that order's dialog filled in and gives nothing; and
// the campaign is left byte for byte as it was.
TEST_F(UiAdvisor, NamesThePlannersOrderAndFillsItsDialogWithoutGivingIt) {
  const TAdvisedCase Cases[] = {
      {"a hungry province hunts", [] { TGame::Put(G.P(1), "food", 5); }, OHunt},
      {"a spare companion claims the free neighbour",
       [] {
         Place(G, 60, 1, 1, "follower");
         TGame::Put(G.C(60), "body", 90);
         TGame::Put(G.P(1), "food", 100);
       },
       OMove},
      {"a surplus is given to the people",
       [] {
         TGame::Put(G.P(1), "food", 600);
         TGame::Put(G.P(1), "gold", 500);
       },
       OGive},
  };
  for (const TAdvisedCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    SetUp();
    Case.Situation();
    const std::string Before = WriteJson(*G.Data);
    const uint64_t Noted = G.Noted;
    const TAdvice Want = G.Advice();
    ASSERT_TRUE(Want.Given);
    EXPECT_EQ(Want.Order.Kind, Case.Expected);

    DrawFrame();
    ASSERT_NE(FindButton(BTAdvice), nullptr);
    // A key that comes before the campaign's next frame, as right after the hand-over, still finds the panel's button.
    ButtonCount = 0;
    Key('a', 0);
    DrawFrame();
    EXPECT_TRUE(Shows(700, 214, AdvisedOrder(Want.Order), Gold, 20));
    EXPECT_TRUE(ShowsWrapped(700, 250, 504, NamedPreview(Want.Order, Want.Preview), Cream, 16, 5));
    EXPECT_TRUE(ShowsWrapped(700, 372, 504, Want.Why, White, 16, 3));
    ASSERT_EQ(Buttons[Focus].ID, BTFollowAdvice);

    Key(13, 0);
    ASSERT_EQ(Screens.Screen, SCDialog);
    DrawFrame();
    EXPECT_EQ(Dialog.Pending.Kind, Want.Order.Kind);
    EXPECT_EQ(Dialog.Pending.Actor, Want.Order.Actor);
    EXPECT_EQ(Dialog.Pending.Target, Want.Order.Target);
    EXPECT_EQ(Dialog.Pending.Amount, Want.Order.Amount);
    EXPECT_EQ(Dialog.Pending.Extra, Want.Order.Extra);
    EXPECT_EQ(G.Check(Dialog.Pending), "");

    Key(27, 0);
    EXPECT_EQ(Screens.Screen, SCGame);
    EXPECT_EQ(WriteJson(*G.Data), Before);
    EXPECT_EQ(G.Noted, Noted);
  }
}

TEST_F(UiAdvisor, IsOfferedOnlyOnAPersonsTurnAndPutAwayWithEscape) {
  DrawFrame();
  ASSERT_NE(FindButton(BTAdvice), nullptr);
  ClickButton(BTAdvice);
  DrawFrame();
  EXPECT_NE(FindButton(BTFollowAdvice), nullptr);
  Key(27, 0);
  DrawFrame();
  EXPECT_EQ(FindButton(BTFollowAdvice), nullptr);
  EXPECT_EQ(Screens.Screen, SCGame);

  // The computer's turn has no advice to ask for, and its key does nothing.
  TGame::Put(G.Data.get(), "queueIndex", 1);
  DrawFrame();
  EXPECT_EQ(FindButton(BTAdvice), nullptr);
  Key('a', 0);
  DrawFrame();
  EXPECT_EQ(FindButton(BTFollowAdvice), nullptr);
}

// The hint stands above the orders for the first six months of a person's
// campaign while the setting is on, and the setting goes off for good once a
// person's campaign has ended.
TEST_F(UiAdvisor, FirstStepsHintForSixMonthsOfAFirstCampaign) {
  WorldBook = ParseJson(R"({"scenarios":[{"month":1,"year":318}]})");
  TGame::Put(G.Data.get(), "scenario", 1);
  TGame::Put(G.Data.get(), "year", 318);
  TGame::Put(G.P(1), "food", 5);
  struct THintCase {
    const char* Name;
    int Month;
    bool Setting, Person, Shown;
  };
  const THintCase Cases[] = {
      {"the first month", 1, true, true, true},
      {"the sixth month", 6, true, true, true},
      {"the seventh month", 7, true, true, false},
      {"the setting off", 2, false, true, false},
      {"an observed campaign", 2, true, false, false},
  };
  for (const THintCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TGame::Put(G.Data.get(), "month", Case.Month);
    Settings.FirstSteps = Case.Setting;
    Human(1, Case.Person);
    const std::string Hint = DrawnWith("First steps");
    EXPECT_EQ(!Hint.empty(), Case.Shown) << Hint;
  }
  Human(1, true);
  Settings.FirstSteps = true;
  TGame::Put(G.Data.get(), "month", 2);
  const TAdvice Want = G.Advice();
  const std::string Hint =
      "First steps: " + AdvisedOrder(Want.Order) + ". " + Want.Why + " Giving an order ends Province 1's turn.";
  EXPECT_NE(FrameProse().find(Hint), std::string::npos) << FrameProse();

  FirstCampaignEnded();
  EXPECT_FALSE(Settings.FirstSteps);
  Settings.FirstSteps = true;
  ReadSettings();
  EXPECT_FALSE(Settings.FirstSteps);  // kept in the settings file
}

// A line about another fellowship names it where the model says "your"; the
// reader's own keeps the model's sentence; an observer reads every line named.
// The figures the line changed follow it either way.
TEST_F(UiAdvisor, ChronicleLinesAreNamedForTheirReaderWithTheirFigures) {
  {
    const TActing Acting(G, 2, 2, 0);
    TFigureWatch Watch(G, 2);
    Watch.WatchProvince(2);
    TGame::Put(G.P(2), "land", N(G.P(2), "land") + 7);
    G.Note("Your land improves.");
    Watch.Close("Cultivate");
  }
  {
    const TActing Acting(G, 1, 1, 0);
    G.Note("Character 60 declines your invitation.");
  }
  const size_t Theirs = G.Log.size() - 2, Ours = G.Log.size() - 1;
  const std::string Land = std::to_string(N(G.P(2), "land"));
  Seat.Seated = 1;
  EXPECT_EQ(ReaderLine(Theirs), "Character 2's land improves: Land " + std::to_string(N(G.P(2), "land") - 7) +
                                    "\xE2\x86\x92" + Land);
  EXPECT_EQ(ReaderLine(Ours), G.Log[Ours]);
  Human(1, false);
  EXPECT_EQ(ReaderLine(Ours), "Character 60 declines Character 1's invitation.");

  // The line that follows everyone else's deeds reads the same way.
  Human(1, true);
  Seat.Elsewhere.clear();
  Seat.LogSeen = G.Noted - 2;
  FollowChronicle();
  EXPECT_EQ(Seat.Elsewhere, "Character 1 / Province 1: " + G.Log[Ours]);
}

// The hand-over lists what befell the person's provinces with the figures of
// each event, those that noted no sentence too.
TEST_F(UiAdvisor, HandOverListsTheFiguresOfEachEvent) {
  Seat.Seated = 1;
  const std::string Land = std::to_string(N(G.P(1), "land")), Wealth = std::to_string(N(G.P(1), "wealth")),
                    Support = std::to_string(N(G.P(1), "support")), Arrow = "\xE2\x86\x92";
  {
    G.MonthEnding = true;
    const TActing About(G, 0, 1, 1);
    TFigureWatch Typhoon(G, 1);
    Typhoon.WatchProvince(1);
    TGame::Put(G.P(1), "land", 46);
    TGame::Put(G.P(1), "wealth", 30);
    G.Note("Typhoon strikes Province 1.");
    Typhoon.Close("Typhoon");
    TFigureWatch Sickness(G, 1);
    Sickness.WatchProvince(1);
    TGame::Put(G.P(1), "support", 12);
    Sickness.Close("Epidemic");
    G.MonthEnding = false;
  }
  ASSERT_FALSE(G.SinceLastTurn(1).empty());
  Screens.Screen = SCHandOver;
  const std::string All = FrameProse();
  EXPECT_NE(All.find("Month-end / Province 1: Typhoon strikes Province 1: Land " + Land + Arrow + "46, Wealth " +
                     Wealth + Arrow + "30 "),
            std::string::npos)
      << All;
  EXPECT_NE(All.find("Month-end: Epidemic in Province 1: Support " + Support + Arrow + "12 "), std::string::npos)
      << All;
}

// Choices are named, never numbered, in the dialogs, the settings and the keys.
TEST_F(UiAdvisor, ChoicesAreNamedNotNumbered) {
  struct TNamedCase {
    const char* Name;
    std::function<void()> Open;
    const char* Caption;  // a button the screen shows
    const char* Numbered;  // what no text of the screen says
  };
  const TNamedCase Cases[] = {
      {"solicit", [] { OpenDialog(OSolicit); }, "Solicit: [Gold] / Metal", "Option 0"},
      {"solicit for metal",
       [] {
         OpenDialog(OSolicit);
         Activate(BTOption);
       },
       "Solicit: Gold / [Metal]", "supplies"},
      {"policy", [] { OpenDialog(OPolicy); }, "Governor policy: [Balanced] / Develop / Expand", "Quantity 0"},
      {"settings", [] { Screens.Screen = SCSettings; }, "Mute: Off", "False"},
      {"keys", [] { Screens.Screen = SCBindings; }, "Battle: reinforce: B", "eleventh"},
  };
  for (const TNamedCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Screens.Screen = SCGame;
    Case.Open();
    const std::string Numbered = DrawnWith(Case.Numbered);
    EXPECT_NE(FindCaption(Case.Caption), nullptr);
    EXPECT_EQ(Numbered, "");
  }
  OpenDialog(OSolicit);
  Activate(BTOption);
  EXPECT_NE(DrawnWith("Metal; Support -5."), "");
}

TEST(UiWords, RowsAreCutAfterAWordAndLeadsNameTheirProvince) {
  const std::string Ellipsis = "\xE2\x80\xA6", Arrow = "\xE2\x86\x92";
  struct TRowCase {
    std::string S;
    int W;
    std::string Want;
  };
  // At size 16 a character takes 12 pixels.
  const TRowCase Rows[] = {
      {"Marlow Tolley joins your fellowship.", 36 * 12, "Marlow Tolley joins your fellowship."},
      {"Marlow Tolley joins your fellowship.", 30 * 12, "Marlow Tolley joins your" + Ellipsis},
      {"Land 56" + Arrow + "46, Wealth 38" + Arrow + "30", 24 * 12, "Land 56" + Arrow + "46, Wealth 38" + Arrow + "30"},
      {"Land 56" + Arrow + "46, Wealth 38" + Arrow + "30", 18 * 12, "Land 56" + Arrow + "46" + Ellipsis},
      {"Unbreakable", 6 * 12, "Unbre" + Ellipsis},
  };
  for (const TRowCase& R : Rows) EXPECT_EQ(CutToFit(R.S, R.W, 16), R.Want) << R.S << " in " << R.W;

  FreshInterface("UiWords");
  NewFixtureCampaign(G);
  EXPECT_EQ(NamedLeads("Leads: Ada Wren [2] Bo Kell [12] "),
            "Leads: Ada Wren (in 2: Province 2) Bo Kell (in 12: Province 12) ");
  EXPECT_EQ(NamedLeads("A line [2] of another kind"), "A line [2] of another kind");
  G.Data.reset();
}

// War is dimmed with its own reason when no rival holds a neighbour.
TEST_F(UiAdvisor, WarWithNoRivalBesideSaysSo) {
  SetAt(G, "/treaties", ParseJson("[]"));
  TGame::Put(G.P(2), "owner", 0);
  EXPECT_EQ(OrderRefusal(OWar), "No rival borders Province 1.");
  TGame::Put(G.P(8), "owner", 2);
  EXPECT_NE(OrderRefusal(OWar), "No rival borders Province 1.");
}

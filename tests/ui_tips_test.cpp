// Hover and focus help: every figure of the campaign and battle panels and
// every order button explains itself, the tip stands beside what it explains,
// the keyboard's focus shows the same words, and F1 opens the guide at the
// page about the screen.
#include "fixture.h"
#include "kv_files.h"
#include "kv_model_battle.h"
#include "kv_ui_glossary.h"
#include "kv_ui_tips.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The battlefield picture stands at (392, 16), drawn at twice the field's size.
constexpr int32_t TipsFieldX = 392, TipsFieldY = 16;

// Fellowship 1 takes the road: its turn is its party's.
void TipsOnTheRoad() {
  TGame::Put(G.F(1), "home", 0);
  SetAt(G, "/queue", ParseJson("[-1, 2, 25]"));
}

class UiTips : public ::testing::Test {
 protected:
  std::vector<TDrawnText> Drawn;

  void SetUp() override {
    FreshInterface("ui-tips");
    NewFixtureCampaign(G);
    // Each test starts from a fresh interface and the fixture campaign, on the game screen with
    // province 1 selected, so panels that show a province's figures have one to show.
    Seat.SelectedProvince = 1;
    Screens.Screen = SCGame;
  }
  void TearDown() override {
    // DrawnTexts points at this fixture's Drawn, which dies with the fixture, so it is cleared
    // before anything else in teardown. The tip and the game data are also dropped so that nothing
    // carries into the next test.
    DrawnTexts = nullptr;
    HideTip();
    G.Data.reset();
  }

  // One frame, its texts kept in Drawn.
  void Frame() {
    Drawn.clear();
    // The sink is set only around this DrawFrame, so frames drawn by a direct DrawFrame call
    // elsewhere are not collected into Drawn.
    DrawnTexts = &Drawn;
    DrawFrame();
    DrawnTexts = nullptr;
  }
  // The tip of a frame with the pointer come to rest at X, Y.
  std::string HoverAt(int32_t X, int32_t Y) {
    // The pointer must be at rest before the frame is drawn, because the frame is what builds the
    // tip; HoverAt returns that same frame's tip.
    RestPointer(X, Y);
    Frame();
    return ShownTip().Text;
  }
  // Hovers the middle of Word where the frame first draws it at the start of a
  // word; the tip it shows, or a failure when nothing drew the word.
  std::string HoverWord(const std::string& Word) {
    Frame();
    for (const TDrawnText& T : Drawn) {
      const size_t At = T.S.find(Word);
      // A match counts only at the text's start or after a space, so a label inside another word,
      // such as Men in Women, is skipped. The first qualifying text in drawing order wins.
      if (At == std::string::npos || (At > 0 && T.S[At - 1] != ' ')) continue;
      // Each glyph is taken to be three quarters of the text size wide. For example, with Size 16
      // the advance is 12, so "Gold" found at index 6 is hovered at X + 72 + 24 and at Y + 8.
      const int32_t Advance = T.Size * 3 / 4;
      return HoverAt(T.X + int32_t(At) * Advance + int32_t(Word.size()) * Advance / 2, T.Y + T.Size / 2);
    }
    ADD_FAILURE() << "nothing drew " << Word;
    return "";
  }
  void ExpectBeside(int32_t X, int32_t Y) {
    const TShownTip& Tip = ShownTip();
    const TSDLRect& B = Tip.Box;
    const TSDLRect& O = Tip.Over;
    // Over is the area the tip explains and Box is where the tip is drawn. The pointer must lie
    // inside Over, Box must fit within Width by Height, and the two rectangles must not overlap.
    EXPECT_TRUE(X >= O.x && X < O.x + O.w && Y >= O.y && Y < O.y + O.h) << "the area explained holds the pointer";
    EXPECT_TRUE(B.x >= 0 && B.y >= 0 && B.x + B.w <= Width && B.y + B.h <= Height) << "on screen";
    // Two rectangles are disjoint exactly when one lies wholly left of, right of, above or below
    // the other.
    const bool Apart = B.x + B.w <= O.x || O.x + O.w <= B.x || B.y + B.h <= O.y || O.y + O.h <= B.y;
    EXPECT_TRUE(Apart) << "the tip covers what it explains";
    // The tip's own texts are the frame's last.
    for (size_t I = Drawn.size(); I-- > 0;) {
      const TDrawnText& T = Drawn[I];
      if (T.X < B.x || T.X >= B.x + B.w || T.Y < B.y || T.Y >= B.y + B.h) break;
      EXPECT_GE(T.Size, 14) << T.S;
    }
  }
};

// Tip is only a prefix: the battle test compares it with rfind(Tip, 0) == 0, so it holds only the
// start of the tip.
struct TFigureCase {
  std::string Label;  // as the panel draws it
  std::string Tip;    // how its tip begins
};

// ---- Figures --------------------------------------------------------------------

TEST_F(UiTips, EveryFigureOfTheCampaignPanelsHasItsGlossaryLine) {
  const std::vector<std::string> Labels = {
      "Gold",      "Food",     "Metal",       "Men",        "Support",    "Heroes",    "Land", "Flood",
      "Wealth",    "Arms",     "Skill",       "Castles",    "Provinces",  "Soldiers",  "Gold / Food",
      "Royal Writ", "Popularity", "The north", "Body",       "Str",        "Dex",       "Wis",  "Rate", "Fur",
  };
  // A settled turn, then the same panels on the road.
  for (bool Road : {false, true}) {
    // The road state is set once, on the second pass, and it stays set for every label in that
    // pass.
    if (Road) TipsOnTheRoad();
    for (const std::string& Label : Labels) {
      SCOPED_TRACE(Label + (Road ? " on the road" : ""));
      // GlossaryLines takes the plural form so that paired labels such as "Gold / Food" expect
      // each part's line, joined by a newline.
      EXPECT_EQ(HoverWord(Label), GlossaryLines(Label));
    }
  }
  // A pair of figures explains both; a short label names its long one.
  EXPECT_EQ(GlossaryLines("Gold / Food"), GlossaryLine("Gold") + "\n" + GlossaryLine("Food"));
  // rfind with position 0 reports 0 only when the text begins with the given words, so this is a
  // prefix test.
  EXPECT_EQ(GlossaryLine("Str").rfind("Str (Strength): 0 to 100", 0), 0u);
  EXPECT_EQ(GlossaryLine("Strength").rfind("Strength: 0 to 100", 0), 0u);
  EXPECT_NE(GlossaryLine("Popularity").find("Giving food to the people raises it"), std::string::npos);
}

TEST_F(UiTips, EveryFigureOfTheBattlePanelHasItsGlossaryLine) {
  OpenField(G);
  Deploy(G, 1, 0, 10, 5);
  Deploy(G, 2, 1, 9, 5);
  const std::vector<TFigureCase> Cases = {
      {"Commander", "Commander: "}, {"Ready", "Status: "},  {"Body", "Body (Stamina): "}, {"Arrows", "Arrows: "},
      {"Movement", "Movement: "},   {"Soldiers", "Soldiers: "}, {"Skill / Arms", "Skill: "},
      {"Str / Dex", "Str (Strength): "},       {"Wisdom", "Wisdom: "}, {"Ground", "Ground: "},   {"Day", "Day: "},
      {"Weather", "Weather: "},     {"Food ours", "Rations: "}, {"Food theirs", "Rations: "},
  };
  for (const TFigureCase& C : Cases) {
    SCOPED_TRACE(C.Label);
    const std::string Tip = HoverWord(C.Label);
    EXPECT_EQ(Tip.rfind(C.Tip, 0), 0u) << Tip;
  }
  // The case table checks only that this tip begins with the Skill line; here the whole tip must
  // be both lines.
  EXPECT_EQ(HoverWord("Skill / Arms"), GlossaryLine("Skill") + "\n" + GlossaryLine("Arms"));
}

TEST_F(UiTips, TheFiguresOfThePeopleExplainThemselvesWhereverTheyStand) {
  Place(G, 60, 1, 1, "follower");
  // WorldBook is shared state read by the screens; it is emptied again at the end of the test.
  WorldBook = ParseJson(ReadTextFile(WriteFixtureWorld(FreshFolder("ui-tips-world"))));
  struct TScreenCase {
    std::string Where;
    std::function<void()> Open;
    std::vector<std::string> Labels;
  };
  const std::vector<TScreenCase> Cases = {
      {"the setup",
       [] { Screens.Screen = SCSetup; },
       {"Body", "Strength", "Dexterity", "Wisdom", "Integrity", "Mercy", "Courage", "Popularity"}},
      {"a character's record",
       [] {
         Screens.SelectedActor = 60;
         Screens.Screen = SCCharacter;
       },
       {"Stamina", "Strength", "Dexterity", "Wisdom", "Integrity", "Mercy", "Courage"}},
      {"the roster", [] { Screens.Screen = SCRoster; }, {"Body", "Men", "Str", "Dex", "Wis", "Loyalty"}},
      {"an order's dialog", [] { Activate(OrderId(OCultivate)); }, {"Body", "Wisdom"}},
      {"the town",
       [] {
         TGame::Put(G.Data.get(), "town", true);
         TGame::Put(G.Data.get(), "townActor", 1);
       },
       {"Body", "Gold", "Food", "Metal", "Fur"}},
      {"a picker",
       [] {
         Activate(OrderId(OReward));
         Activate(BTTarget);
       },
       {"Body", "Men", "Str", "Dex", "Wis", "Loyalty", "Compatibility"}},
  };
  for (const TScreenCase& C : Cases) {
    // The screen and the town flag are reset before each case opens. Otherwise the town left open
    // by its case would still be showing under the picker that follows it.
    Screens.Screen = SCGame;
    TGame::Put(G.Data.get(), "town", false);
    C.Open();
    for (const std::string& Label : C.Labels) {
      SCOPED_TRACE(C.Where + ": " + Label);
      // Each label here names a single figure, so the tip must be exactly its one glossary line.
      EXPECT_EQ(HoverWord(Label), GlossaryLine(Label));
    }
  }
  WorldBook = TJson();
}

// ---- Orders -----------------------------------------------------------------------

TEST_F(UiTips, EveryOrderButtonCarriesTheModelsPreviewAndADimmedOneItsRefusal) {
  // This flag makes sure the walk met at least one refused button, so the refusal checks cannot
  // pass vacuously.
  bool SawDimmed = false;
  const auto Walk = [&](const std::string& Where) {
    for (int32_t I = 0; I < ButtonCount; ++I) {
      const TButton& B = Buttons[I];
      SCOPED_TRACE(Where + ": " + B.Caption);
      // BTHuntFur is not an order id, but its tip is checked like an order's.
      const bool Order = IsOrderId(B.ID) || B.ID == BTHuntFur;
      // A refused button's id is BTFirstRefusedOrder plus the order's index, so subtracting the
      // base recovers the TOrder: BTFirstRefusedOrder + 3 gives TOrder(3).
      const bool Dimmed = B.ID >= BTFirstRefusedOrder && B.ID < BTFirstRefusedOrder + OrderCount;
      const std::string Tip = ButtonTip(B);
      if (Order || Dimmed) {
        // The model's preview ends with the cost of the order.
        EXPECT_EQ(Tip.rfind(B.Caption + ": ", 0), 0u) << Tip;
        EXPECT_NE(Tip.find(" Cost: "), std::string::npos) << Tip;
      }
      if (Dimmed) {
        SawDimmed = true;
        const std::string Refusal = OrderRefusal(TOrder(B.ID - BTFirstRefusedOrder));
        ASSERT_FALSE(Refusal.empty());
        EXPECT_NE(Tip.find("\nNot now: " + Refusal), std::string::npos) << Tip;
      }
      // Group buttons must also begin with their caption, though they carry no cost.
      if (B.ID >= BTFirstGroup && B.ID <= BTLastGroup) {
        EXPECT_EQ(Tip.rfind(B.Caption + ": ", 0), 0u) << Tip;
      }
    }
  };
  // The walk covers group -1 and then groups 1 to 9, skipping 0. The loop leaves CommandGroup at
  // 10, which is why it is set back to -1 afterwards.
  for (Screens.CommandGroup = -1; Screens.CommandGroup <= 9; ++Screens.CommandGroup) {
    if (Screens.CommandGroup == 0) continue;
    DrawFrame();
    Walk("group " + std::to_string(Screens.CommandGroup));
  }
  Screens.CommandGroup = -1;
  TipsOnTheRoad();  // the road's own row of orders
  ASSERT_TRUE(G.IsExile());
  DrawFrame();
  Walk("road");
  EXPECT_TRUE(SawDimmed);

  // Settle, dimmed for a settled fellowship, says why in the model's words.
  NewFixtureCampaign(G);
  Screens.CommandGroup = 8;
  DrawFrame();
  const TButton* Settle = FindButton(RefusedOrderId(OSettle));
  ASSERT_NE(Settle, nullptr);
  const std::string Tip = HoverAt(Settle->X + 40, Settle->Y + 10);
  // The text after the tip's first newline must be exactly the refusal that G.Check gives for the
  // same order.
  EXPECT_EQ(Tip.substr(Tip.find('\n')), "\nNot now: " + G.Check(Command(OSettle, 1, 1, 10, 0)));
  EXPECT_EQ(GroupContents(8).rfind("Camp: Feast, Rest, Settle, ", 0), 0u) << GroupContents(8);
}

// ---- Places -------------------------------------------------------------------------

TEST_F(UiTips, AProvinceSaysWhoHoldsItAndWhatItHas) {
  struct TCase {
    int32_t P;
    std::vector<std::string> Holds;
  };
  // Province 40 gets the beast so that its tip carries the wolf's line.
  TGame::Put(G.P(40), "beast", 1);
  const std::vector<TCase> Cases = {
      {1, {"1: " + ProvinceName(1) + "\n", "Held by the " + CharacterName(1) + " fellowship, governed by " +
                                                CharacterName(1) + ".",
           std::to_string(G.Troops(1)) + " men, 1 hero, ", "\nYour home."}},
      {25, {"The Chancellor's court: only a Royal Writ lets it be attacked."}},
      {40, {"\nUnclaimed.\n", " heroes, ", "A wolf terrorises its residents."}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.P);
    int32_t PX = 0, PY = 0;
    MapPosition(C.P, PX, PY);
    // The map picture stands at (568, 16) at twice the atlas's scale. For example, pixel (600, 40)
    // is atlas cell (16, 12). The assert guards that the hovered point really lies in province P.
    ASSERT_EQ(Atlas->At((PX - 568) / 2, (PY - 16) / 2), C.P);
    const std::string Tip = HoverAt(PX, PY);
    // The tip must equal ProvinceTip exactly; the fragments that follow then pin down what that
    // text contains.
    EXPECT_EQ(Tip, ProvinceTip(C.P));
    for (const std::string& Part : C.Holds) EXPECT_NE(Tip.find(Part), std::string::npos) << Tip;
    ExpectBeside(PX, PY);
  }
}

TEST_F(UiTips, ABattleCellSaysItsGroundCostAndDefenceAndWhoStandsThere) {
  OpenField(G);
  Deploy(G, 1, 0, 14, 5);
  Deploy(G, 2, 1, 3, 5);  // the attacker, shown in the panel: its costs are the tip's
  struct TCase {
    int32_t Q, R, Ground;
    std::string Tip;
  };
  const std::vector<TCase> Cases = {
      {6, 2, GPlain, "Plain, cell 7,3: movement cost 3, defence normal."},
      {6, 3, GForest, "Forest, cell 7,4: movement cost 4, defence +25%."},
      {6, 4, GCastle, "Castle, cell 7,5: movement cost 4, defence +60%."},
      {6, 6, GMountain, "Mountain, cell 7,7: impassable, defence normal."},
      {6, 7, GRiver, "River, cell 7,8: only a ship crosses, defence -20%."},
      {6, 8, GIce, "Ice, cell 7,9: movement cost 4, defence -30%."},
  };
  Frame();
  Combat.Unit = 1;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Tip);
    Ground(G, C.Q, C.R, C.Ground);
    int32_t CX = 0, CY = 0;
    TField::Centre(C.Q, C.R, CX, CY);
    // Cells are named one-based, so Q 6, R 2 reads "cell 7,3". Field coordinates are doubled and
    // offset to screen pixels.
    EXPECT_EQ(HoverAt(TipsFieldX + 2 * CX, TipsFieldY + 2 * CY), C.Tip);
    ExpectBeside(TipsFieldX + 2 * CX, TipsFieldY + 2 * CY);
  }
  // The river is a way for a navigator's ship.
  TGame::Put(G.C(2), "ship", true);
  TGame::Put(G.C(2), "navigator", true);
  int32_t CX = 0, CY = 0;
  TField::Centre(6, 7, CX, CY);
  EXPECT_EQ(HoverAt(TipsFieldX + 2 * CX, TipsFieldY + 2 * CY), "River, cell 7,8: movement cost 4, defence -20%.");
  // A unit's cell names it, its side and its strength.
  TGame::Put(G.C(1), "soldiers", 30);
  TGame::Put(G.C(1), "body", 60);
  TField::Centre(14, 5, CX, CY);
  const std::string Tip = HoverAt(TipsFieldX + 2 * CX, TipsFieldY + 2 * CY);
  // Only the text after the tip's first newline is compared; the first line is left unchecked.
  EXPECT_EQ(Tip.substr(Tip.find('\n') + 1),
            CharacterName(1) + " (" + ArmyName(1, 2) + ", commander): 30 soldiers, Body 60, Ready.")
      << Tip;
}

// ---- Where the tip stands -------------------------------------------------------------

TEST_F(UiTips, TheTipStaysOnScreenBesideWhatItExplainsInLegibleText) {
  // Figures at the panel's top and foot, buttons at the foot and the right
  // edge, and the provinces of the map nearest each of its sides.
  std::vector<std::pair<int32_t, int32_t>> Points = {{40, 150}, {250, 686}, {220, 758}, {700, 755}, {1240, 650}};
  // The extremes are seeded beyond the screen, with Left at Width and Top at Height, so that the
  // first province replaces each of them.
  std::pair<int32_t, int32_t> Left{Width, 0}, Right{0, 0}, Top{0, Height}, Foot{0, 0};
  for (int32_t P = 1; P <= 49; ++P) {
    int32_t X = 0, Y = 0;
    MapPosition(P, X, Y);
    if (X < Left.first) Left = {X, Y};
    if (X > Right.first) Right = {X, Y};
    if (Y < Top.second) Top = {X, Y};
    if (Y > Foot.second) Foot = {X, Y};
  }
  // The four provinces nearest the map's edges are added to the fixed panel and button points.
  Points.insert(Points.end(), {Left, Right, Top, Foot});
  for (const auto& [X, Y] : Points) {
    SCOPED_TRACE(std::to_string(X) + "," + std::to_string(Y));
    // This is an assert rather than an expectation, because with no tip ExpectBeside would read a
    // box left from an earlier frame.
    ASSERT_FALSE(HoverAt(X, Y).empty());
    ExpectBeside(X, Y);
  }
}

// The battle's report: each fighter's row and each side's total explain their figures.
TEST_F(UiTips, TheBattleReportsFiguresExplainThemselves) {
  OpenField(G);
  Deploy(G, 1, 0, 15, 5);
  Deploy(G, 2, 1, 1, 5);
  G.BattleEnd(0);
  // After BattleEnd, AutoSwitch is what moves the screens to the battle report; the assert checks
  // that it did.
  AutoSwitch();
  ASSERT_EQ(Screens.Screen, SCBattleReport);
  EXPECT_EQ(HoverAt(150, 255), GlossaryLines("Soldiers / Body"));
  EXPECT_EQ(HoverAt(700, 506), GlossaryLine("Soldiers"));
}

// A line cut short to fit its place reads whole in its tip.
TEST_F(UiTips, ATextCutShortReadsWholeOnHover) {
  Screens.MessageText =
      "Marlow Tolley joins Morvane's fellowship, and Anwen Oakes declines the invitation that Corran Vale "
      "sent from Willowmere at the end of a long winter.";
  Frame();
  // A text with a non-empty Whole is one that was cut short; the first such text is taken.
  const auto Cut = std::find_if(Drawn.begin(), Drawn.end(), [](const TDrawnText& T) { return !T.Whole.empty(); });
  ASSERT_NE(Cut, Drawn.end());
  EXPECT_EQ(Cut->Whole, Screens.MessageText);
  EXPECT_EQ(HoverAt(Cut->X + 40, Cut->Y + Cut->Size / 2), Screens.MessageText);
  ExpectBeside(Cut->X + 40, Cut->Y + Cut->Size / 2);
}

// ---- The pointer's rest and the keyboard ---------------------------------------------------

TEST_F(UiTips, ATipWaitsForThePointerToRestAndGoesWithAKeyOrAMove) {
  PointerMoved(40, 150, 1000);
  // The tip becomes due at exactly TipDelay after the move, and not one tick sooner.
  EXPECT_FALSE(TipDue(1000 + TipDelay - 1));
  EXPECT_TRUE(TipDue(1000 + TipDelay));
  EXPECT_FALSE(HoverAt(40, 150).empty());
  EXPECT_FALSE(TipDue(SDL_GetTicks())) << "drawn once, the tip asks for no more frames";
  // PointerMoved returns true when a tip already on screen has to go, even for a one-pixel move.
  EXPECT_TRUE(PointerMoved(41, 150, SDL_GetTicks())) << "the tip on screen must go";
  RestPointer(40, 150);
  // A key press after the pointer has rested leaves the next frame with no tip.
  Key('z', 0);
  Frame();
  EXPECT_EQ(ShownTip().Text, "");
}

TEST_F(UiTips, TheFocusMovedByKeysShowsItsButtonsTip) {
  Screens.CommandGroup = 8;  // the camp's orders
  Frame();
  for (int32_t Step = 0; Step < 3; ++Step) {
    Key(SDLK_DOWN, 0);
    Frame();
    // Focus indexes Buttons. After each Down key the focused button's tip is shown beside it,
    // checked at a point just inside its corner.
    const TButton& B = Buttons[Focus];
    SCOPED_TRACE(B.Caption);
    EXPECT_EQ(ShownTip().Text, ButtonTip(B));
    EXPECT_FALSE(ShownTip().Text.empty());
    ExpectBeside(B.X + 1, B.Y + 1);
  }
  // Key code 9 is Tab; it also moves the focus and brings up the new button's tip.
  Key(9, 0);  // Tab too
  Frame();
  EXPECT_EQ(ShownTip().Text, ButtonTip(Buttons[Focus]));
}

// ---- The guide ------------------------------------------------------------------------------

TEST_F(UiTips, F1OpensTheGuideAtThePageAboutTheScreenAndBackReturns) {
  struct TCase {
    std::string Where;
    std::function<void()> Arrange;
    TScreen From;
    int32_t Page;
  };
  const std::vector<TCase> Cases = {
      {"a settled turn: the glossary", [] {}, SCGame, RulePages},
      {"the road", TipsOnTheRoad, SCGame, 1},
      {"a battle",
       [] {
         OpenField(G);
         Deploy(G, 1, 0, 10, 5);
       },
       SCGame, 4},
      {"the roster", [] { Screens.Screen = SCRoster; }, SCRoster, 3},
      {"the War dialog", [] { Activate(OrderId(OWar)); }, SCDialog, 4},
      {"the title",
       [] {
         G.Data.reset();
         Screens.Screen = SCTitle;
       },
       SCTitle, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Where);
    // Each case starts from a fresh campaign, because earlier cases open a field or drop the game
    // data altogether.
    NewFixtureCampaign(G);
    Screens.Screen = SCGame;
    C.Arrange();
    DrawFrame();
    ASSERT_EQ(Screens.Screen, C.From);
    Key(SDLK_F1, 0);
    EXPECT_EQ(Screens.Screen, SCHelp);
    EXPECT_EQ(Screens.HelpPage, C.Page);
    // Key code 27 is Escape, which must return to the screen F1 was pressed on.
    Key(27, 0);
    EXPECT_EQ(Screens.Screen, C.From);
  }
  // Over the settings the guide goes back where the settings would.
  Screens.Screen = SCGame;
  Activate(BTSettings);
  Key(SDLK_F1, 0);
  // Over the settings, F1 opens page 5, and Escape then returns to the game rather than to the
  // settings.
  EXPECT_EQ(Screens.HelpPage, 5);
  Key(27, 0);
  EXPECT_EQ(Screens.Screen, SCGame);
}

TEST_F(UiTips, TheGuidesGlossaryPagesShowEveryEntry) {
  Screens.Screen = SCHelp;
  std::string Words, Longer, Lines;
  // Only the glossary pages, from RulePages up to GuidePages, are drawn.
  for (Screens.HelpPage = RulePages; Screens.HelpPage < GuidePages; ++Screens.HelpPage) {
    Frame();
    for (const TDrawnText& T : Drawn) {
      // The colour and the x position tell the parts apart. Gold texts at x 144 below y 170 are
      // entry words, Muted ones at x 144 are long labels, and Cream texts are the lines. Each word
      // is closed with "|" so that "Str|" cannot match inside "Strength|".
      if (T.Colour == Gold && T.X == 144 && T.Y > 170) Words += T.S + "|";
      if (T.Colour == Muted && T.X == 144) Longer += T.S + "|";
      if (T.Colour == Cream) Lines += T.S + " ";
    }
  }
  for (const TGlossaryEntry& E : Glossary) {
    SCOPED_TRACE(E.Word);
    EXPECT_NE(Words.find(std::string(E.Word) + "|"), std::string::npos);
    EXPECT_NE(Lines.find(E.Line), std::string::npos);
    if (E.Also) {
      EXPECT_NE(Longer.find(std::string(E.Also) + "|"), std::string::npos) << "the long label under the short";
      // Looking up an entry by its long label gives that label, a colon and the entry's line.
      EXPECT_EQ(GlossaryLine(E.Also), std::string(E.Also) + ": " + E.Line);
    }
  }
  // An unknown word gives an empty line.
  EXPECT_EQ(GlossaryLine("Nonsense"), "");
}

TEST(UiGlossary, EveryMenuPathItNamesLeadsToAnEntryOfThatGroup) {
  // "Develop: Cultivate, Flood control, Construction, Beast expedition." for each group.
  std::vector<std::pair<std::string, std::string>> Groups;
  for (int32_t Group = 1; Group <= 9; ++Group) {
    const std::string Contents = GroupContents(Group);
    // A group's contents such as "Develop: Cultivate, Flood control." split into the name before
    // the colon and the entries after ": ".
    Groups.push_back({Contents.substr(0, Contents.find(':')), Contents.substr(Contents.find(':') + 2)});
  }
  for (const TGlossaryEntry& E : Glossary) {
    const std::string Line = E.Line;
    for (size_t At = Line.find(" > "); At != std::string::npos; At = Line.find(" > ", At + 3)) {
      // The group is the word between the last space or parenthesis before " > " and the arrow. In
      // "(Develop > Cultivate)" this gives Group "Develop", and Then runs from "Cultivate" to the
      // end of the line.
      const size_t Begins = Line.find_last_of(" (", At - 1) + 1;
      const std::string Group = Line.substr(Begins, At - Begins);
      const std::string Then = Line.substr(At + 3);
      SCOPED_TRACE(std::string(E.Word) + ": " + Group + " > " + Then);
      bool Found = false;
      for (const auto& [Name, Entries] : Groups) {
        if (Name != Group) continue;
        for (size_t From = 0; From < Entries.size();) {
          // An entry ends at the next ", " or '.', whichever comes first. Skipping two characters
          // steps past ", ", and after the final '.' it carries From past the end, which ends the
          // loop.
          const size_t End = std::min(Entries.find(", ", From), Entries.find('.', From));
          // Then runs on to the end of the line, so the path is found when Then begins with one of
          // the group's entries.
          Found = Found || Then.rfind(Entries.substr(From, End - From), 0) == 0;
          From = End + 2;
        }
      }
      EXPECT_TRUE(Found);
    }
  }
}

}  // namespace

// The record and event screens drawn headless on small campaigns, checked
// through the button table and the pixels of key texts, and driven with keys,
// clicks and activation: the roster, the character record, the chronicle, the
// realm, the captive, riot and beast decisions, the guide, the settings, the
// key bindings and the save and load slots.
#include "fixture.h"
#include "kv_files.h"
#include "kv_ui_glossary.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utime.h>
#include <vector>

namespace {

// Whether any pixel of the rectangle has colour C.
bool Painted(int X, int Y, int W, int H, uint32_t C) {
  for (int YY = Y; YY < Y + H; ++YY)
    for (int XX = X; XX < X + W; ++XX)
      if (PixelAt(XX, YY) == C) return true;
  return false;
}

// Returns "(none)" when no button has the id, so a missing button fails the caption comparison in
// the test instead of dereferencing null.
std::string Caption(int32_t ID) {
  const TButton* B = FindButton(ID);
  return B ? B->Caption : "(none)";
}

// The character ids on the roster cards of the last frame.
std::vector<int32_t> Cards() {
  // Roster card buttons take ids 1001 to 1255, one per character id 1 to 255; for example button
  // 1197 stands for character 197.
  std::vector<int32_t> Ids;
  for (int32_t I = 0; I < ButtonCount; ++I)
    if (Buttons[I].ID > 1000 && Buttons[I].ID <= 1255) Ids.push_back(Buttons[I].ID - 1000);
  return Ids;
}

// Frame titles stand in their tab at (X + 24, Y - 5).
::testing::AssertionResult Titled(int FrameX, int FrameY, const std::string& Title) {
  // The frame's title is drawn in gold at size 16 in a tab above the frame, offset 24 right and 5
  // up from the frame corner passed in.
  return Shows(FrameX + 24, FrameY - 5, Title, Gold, 16);
}

// Faction 1 (human) is to act in its home, province 1.
class UiRecords : public THomeTurn {
 protected:
  // Moves the free residents First..Last into province 1, so that the roster holds more.
  void Residents(int First, int Last) {
    // Writes the province field directly on each character in the range, inclusive of both ends,
    // so the roster of province 1 grows by Last - First + 1 people.
    for (int C = First; C <= Last; ++C) TGame::Put(G.C(C), "province", 1);
  }
};

}  // namespace

// ---- Layouts -----------------------------------------------------------------------

TEST_F(UiRecords, EachScreenDrawsItsFrameAndButtons) {
  struct TCase {
    TScreen Shown;
    int FrameX, FrameY;
    std::string Title;
    std::vector<TWant> Buttons;
  };
  // The character and captive screens need a subject: character 1 for the record and character 40
  // for the prisoner, or they would draw without one.
  Screens.SelectedActor = 1;
  Seat.CaptiveId = 40;
  const std::vector<TCase> Cases = {
      {SCCharacter, 140, 110, "CHARACTER RECORD", {{190, 650, 890, 42, 8, "Back to roster"}}},
      {SCChronicle, 50, 100, "CHRONICLE AND LEDGER",
       {{78, 664, 160, 40, 50, "Older"},
        {252, 664, 160, 40, 51, "Newer"},
        {426, 664, 420, 40, 7092, "Showing: every fellowship"},
        {990, 664, 210, 40, 8, "Back"}}},
      {SCRealm, 60, 100, "FELLOWSHIPS AND TREATIES",
       {{90, 672, 220, 40, 50, "Previous"}, {336, 672, 220, 40, 51, "Next"}, {960, 672, 220, 40, 8, "Back"}}},
      {SCCaptive, 150, 110, "PRISONER RESOLUTION",
       {{190, 396, 880, 50, BTRecruitCaptive, "Recruit / may be refused"},
        {190, 464, 880, 50, BTHoldCaptive, "Hold in custody"},
        {190, 532, 880, 50, BTReleaseCaptive, "Release"},
        {190, 600, 880, 50, BTExecuteCaptive, "Execute / final decision"}}},
      {SCRiot, 160, 140, "UNREST IN PROVINCE 1",
       {{210, 480, 860, 52, BTPayRiot, "Pay 30 Gold"}, {210, 554, 860, 52, BTRefuseRiot, "Refuse"}}},
      {SCHelp, 100, 110, "A WAYFARER GUIDE / 1 OF 12",
       {{144, 640, 280, 46, 70, "Previous"}, {456, 640, 280, 46, 71, "Next"}, {768, 640, 368, 46, 8, "Back"}}},
      {SCSettings, 200, 96, "SETTINGS",
       {{240, 124, 800, 42, 80, "Music: 60% / click to cycle"},
        {240, 172, 800, 42, 81, "Mute: Off"},
        {240, 220, 800, 42, 82, "AI animation: normal"},
        {240, 268, 800, 42, 83, "Effects: 70% / click to cycle"},
        {240, 316, 800, 42, 84, "Key bindings"},
        {240, 364, 800, 42, 85, "Reduced motion: Off"},
        {240, 412, 800, 42, 86, "Sharp pixels: Off"},
        {240, 460, 800, 42, 87, "Fullscreen (F11): Off"},
        {240, 508, 800, 42, 88, "Fellowship marks: On"},
        {240, 556, 800, 42, 89, "First steps (hints in a first campaign): On"},
        {240, 656, 800, 48, 8, "Back"}}},
  };
  // Each case sets the screen directly rather than opening it through a button, so only drawing is
  // checked here; navigation is covered by the later tests.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Title);
    Screens.Screen = C.Shown;
    DrawFrame();
    EXPECT_TRUE(Titled(C.FrameX, C.FrameY, C.Title));
    // ExpectButtons compares the whole button table of the frame against the list, position, size,
    // id and caption.
    ExpectButtons(C.Buttons);
  }
}

// ---- The roster ----------------------------------------------------------------------

TEST_F(UiRecords, TheRosterPagesByEightWithItsCounter) {
  // Province 1 holds 1, 50, 99, 148, 197, 246 and the thirteen moved in.
  Residents(100, 112);
  // The roster opens on province 1; its six residents plus the thirteen moved in give 19 people.
  Activate(BTRoster);
  DrawFrame();
  EXPECT_TRUE(Titled(30, 98, "CHARACTERS / Province 1"));
  EXPECT_EQ(Caption(6101), "Sort: ID (S)");
  EXPECT_EQ(Caption(6102), "Show: All people (F)");
  // Sorted by id on page one, the first eight of the 19 are 1, 50, 99 and 100 to 104.
  EXPECT_EQ(Cards(), std::vector<int32_t>({1, 50, 99, 100, 101, 102, 103, 104}));
  // The eighth card, character 104, sits in the second column (48 + 604) and the fourth row (176 +
  // 128 * 3), which suggests two columns of four cards, each 572 by 120, answering to the digit
  // key 8.
  const TButton* Last = FindButton(BTFirstCharacter + 103);
  ASSERT_NE(Last, nullptr);
  EXPECT_EQ(std::vector<int>({Last->X, Last->Y, Last->W, Last->H, Last->Shortcut}),
            std::vector<int>({48 + 604, 176 + 128 * 3, 572, 120, '8'}));
  // The counter reads first-last of total: cards 1 to 8 of the 19 people.
  EXPECT_TRUE(Shows(466, 722, "1-8 of 19", Cream, 18));

  ClickButton(BTNextPage);
  DrawFrame();
  // Page two starts at offset 8 and holds the next eight by id, 105 to 112.
  EXPECT_EQ(Cards(), std::vector<int32_t>({105, 106, 107, 108, 109, 110, 111, 112}));
  ClickButton(BTNextPage);
  DrawFrame();
  // Page three starts at offset 16 and holds the remaining three of the 19.
  EXPECT_EQ(Cards(), std::vector<int32_t>({148, 197, 246}));
  EXPECT_TRUE(Shows(466, 722, "17-19 of 19", Cream, 18));
  ClickButton(BTNextPage);  // past the end: the last page stays
  DrawFrame();
  // A further page would start at 24, past the 19 people, so the offset stays at 16 rather than
  // showing an empty page.
  EXPECT_EQ(Screens.RosterOffset, 16);
  EXPECT_EQ(Cards(), std::vector<int32_t>({148, 197, 246}));

  // Digit keys index the cards of the current page, not the whole roster: on page three '2' picks
  // the second card, 197.
  Key('2', 0);  // the second card opens its record
  EXPECT_EQ(Screens.Screen, SCCharacter);
  EXPECT_EQ(Screens.SelectedActor, 197);
  // Key code 27 is Escape, which leaves the record for the roster it came from.
  Key(27, 0);
  EXPECT_EQ(Screens.Screen, SCRoster);
}

TEST_F(UiRecords, AFilterThatEmptiesTheRosterSaysSo) {
  Activate(BTRoster);
  // Each 'f' advances the filter one step, so three presses from All people reach Prisoners; the
  // fixture's province 1 has none.
  for (int I = 0; I < 3; ++I) Key('f', 0);  // All people, Your fellowship, Free residents, Prisoners
  DrawFrame();
  EXPECT_EQ(Caption(6102), "Show: Prisoners (F)");
  EXPECT_TRUE(Cards().empty());
  EXPECT_TRUE(Shows(60, 208, "No people match this view.", Cream, 20));
  // An empty list shows its counter as 0-0 of 0 rather than 1-0 of 0.
  EXPECT_TRUE(Shows(466, 722, "0-0 of 0", Cream, 18));
  ClickButton(BTNextPage);
  DrawFrame();
  // Paging forward on an empty list keeps the offset at 0.
  EXPECT_EQ(Screens.RosterOffset, 0);
  EXPECT_TRUE(Shows(466, 722, "0-0 of 0", Cream, 18));
}

TEST_F(UiRecords, SortAndFilterStartAgainOnPageOneAndAShrinkingListSnapsBack) {
  Residents(100, 112);
  Activate(BTRoster);
  // The offset is set by hand to page three so the key press can be seen to reset it.
  Screens.RosterOffset = 16;
  Key('s', 0);
  EXPECT_EQ(Screens.RosterOffset, 0);
  Screens.RosterOffset = 16;
  Key('f', 0);
  EXPECT_EQ(Screens.RosterOffset, 0);
  DrawFrame();
  // After one 's' and one 'f' the sort has moved from ID to Name and the filter from All people to
  // Your fellowship.
  EXPECT_EQ(Caption(6101), "Sort: Name (S)");
  EXPECT_EQ(Caption(6102), "Show: Your fellowship (F)");
  // Only character 1 of the province belongs to the acting fellowship.
  EXPECT_EQ(Cards(), std::vector<int32_t>({1}));

  // On page 3 of 19 people, nine die: the roster falls back to the new last page.
  Screens.RosterSort = Screens.RosterFilter = 0;
  Screens.RosterOffset = 16;
  // Marking nine of the thirteen newcomers dead leaves 10 people: 1, 50, 99, 100 to 103, 148, 197
  // and 246.
  for (int C = 104; C <= 112; ++C) TGame::Put(G.C(C), "alive", false);
  DrawFrame();
  // The drawing clamps the offset: 16 is past the 10 people, so it falls to 8, the start of the
  // last page, which holds the ninth and tenth, 197 and 246.
  EXPECT_EQ(Screens.RosterOffset, 8);
  EXPECT_EQ(Cards(), std::vector<int32_t>({197, 246}));
  EXPECT_TRUE(Shows(466, 722, "9-10 of 10", Cream, 18));
}

TEST_F(UiRecords, TheRosterSortsByEachKeyWithTiesInIdOrder) {
  // Province 1 holds 1, 50, 99, 148, 197 and 246.
  const std::vector<std::pair<int, std::string>> Names = {
      {1, "mara"}, {50, "Anselm"}, {99, "brin"}, {148, "Brin"}, {197, "Zed"}, {246, "anselm"}};
  // Names are chosen so that case matters: "brin" and "Brin" and "Anselm" and "anselm" differ only
  // in case, which tests both case-blind order and the id tie-break.
  for (const auto& [Id, Name] : Names) TGame::Put(G.C(Id), "name", Name);
  // Wisdom values pair with the names by position, giving ties at 40 (1 and 99) and at 70 (50 and
  // 246).
  const int Wisdom[] = {40, 70, 40, 90, 10, 70};
  for (size_t I = 0; I < Names.size(); ++I) TGame::Put(G.C(Names[I].first), "wisdom", Wisdom[I]);
  struct TCase {
    int Sort;
    TCharIds Rows;
  };
  // Sort 1 traced: anselm (50 before 246 by id), brin (99 before 148), mara (1), Zed (197). Sort 5
  // traced: 90 (148), 70 (50, 246), 40 (1, 99), 10 (197).
  const std::vector<TCase> Cases = {
      {0, {1, 50, 99, 148, 197, 246}},
      {1, {50, 246, 99, 148, 1, 197}},  // names without regard to case
      {5, {148, 50, 246, 1, 99, 197}},  // wisdom, largest first
  };
  for (const TCase& C : Cases) {
    Screens.RosterSort = C.Sort;
    EXPECT_EQ(CharacterRows(-1), C.Rows) << "sort " << C.Sort;
  }
  // Sorts 2 to 7 map in order onto the keys below, sort 2 to body and sort 7 to soldiers; each is
  // checked as descending with ties in ascending id rather than against a fixed list.
  for (Screens.RosterSort = 2; Screens.RosterSort <= 7; ++Screens.RosterSort) {
    const TCharIds Rows = CharacterRows(-1);
    const TKey Keys[] = {"body", "strength", "dexterity", "wisdom", "loyalty", "soldiers"};
    for (size_t I = 1; I < Rows.size(); ++I) {
      const int64_t A = TGame::N(G.C(Rows[I - 1]), Keys[Screens.RosterSort - 2]),
                    B = TGame::N(G.C(Rows[I]), Keys[Screens.RosterSort - 2]);
      // Every adjacent pair must either strictly decrease in the key or tie with the smaller id
      // first.
      EXPECT_TRUE(A > B || (A == B && Rows[I - 1] < Rows[I])) << "sort " << Screens.RosterSort << " at row " << I;
    }
  }
}

TEST_F(UiRecords, TheCharacterRecordShowsThePersonAndTheirStory) {
  // Character 18: an artisan who can navigate.
  Activate(BTRoster);
  // BTFirstCharacter + 17 opens the record of character 18, and activation also sets the one-line
  // summary in the message bar.
  Activate(BTFirstCharacter + 17);
  EXPECT_EQ(Screens.MessageText, "Character 18 / artisan / Integrity 14 Mercy 22 Courage 58");
  DrawFrame();
  EXPECT_TRUE(Shows(390, 160, "Character 18", Gold, 28));
  EXPECT_TRUE(Shows(390, 210, "artisan / Age 44 / she/her", Cream, 16));
  EXPECT_TRUE(Shows(390, 250, "Role: free", Cream, 16));
  EXPECT_TRUE(Shows(390, 288, "Stamina 78 / 100", Cream, 16));
  EXPECT_TRUE(Shows(190, 410, "Strength", Gold, 16));
  // The value of each ability sits 104 pixels right of its gold label.
  EXPECT_TRUE(Shows(294, 410, "94", White, 16));
  EXPECT_TRUE(Shows(594, 464, "22", White, 16));  // Mercy
  EXPECT_TRUE(Shows(914, 464, "58", White, 16));  // Courage
  // The closing description wraps inside 890 pixels, at most four lines, and ends with the
  // navigation and ship flags.
  EXPECT_TRUE(ShowsWrapped(190, 536, 890,
                           "A skilled craft worker accustomed to patient, exacting labor. Navigation: yes. Ship: no.",
                           Muted, 18, 4));
  ClickButton(BTBack);
  EXPECT_EQ(Screens.Screen, SCRoster);
}

// ---- The chronicle and the realm -------------------------------------------------------

TEST_F(UiRecords, TheChronicleShowsTheNewestSixteenRowsAndPagesByFourteen) {
  struct TCase {
    int Lines;
    std::vector<int> Pages;  // "Older" presses before each look
    std::vector<int> First;  // the row on top after them; row 0 is the turn's heading, row k + 1 line k
  };
  // A short chronicle fills the top rows and "Older" cannot move it; thirty
  // lines of one turn page back by fourteen rows and stop at the oldest sixteen.
  const std::vector<TCase> Cases = {{5, {0, 1}, {0, 0}}, {30, {0, 1, 1, 1}, {15, 1, 0, 0}}};
  for (const TCase& C : Cases) {
    // The log is emptied per case so the rows counted are only the ones noted here, all under one
    // turn heading.
    G.ClearLog();
    for (int I = 0; I < C.Lines; ++I) G.Note("Entry " + std::to_string(I));
    Screens.Screen = SCGame;
    Activate(BTChronicle);
    for (size_t K = 0; K < C.Pages.size(); ++K) {
      SCOPED_TRACE(std::to_string(C.Lines) + " lines, look " + std::to_string(K));
      if (C.Pages[K]) ClickButton(BTPreviousPage);
      DrawFrame();
      // The number of rows drawn is the rows from the top row to the end, capped at 16; for 30
      // lines with row 1 on top that is min(16, 30) = 16.
      const int Shown = std::min(16, C.Lines + 1 - C.First[K]);
      for (int Row = 0; Row < Shown; ++Row) {
        // Rows stand 32 pixels apart from y 136; row 0 is the heading and row k + 1 is "Entry k".
        const int R = C.First[K] + Row, Y = 136 + 32 * Row;
        if (R == 0)
          EXPECT_TRUE(Shows(102, Y, TurnHeading(G.Attributions[0]), Gold, 16));
        else
          EXPECT_TRUE(Shows(102, Y, "Entry " + std::to_string(R - 1), Cream, 16));
      }
      // Below the last drawn row, down to y 656, no cream pixel may appear, so no stray or
      // repeated line is drawn.
      EXPECT_FALSE(Painted(78, 136 + 32 * Shown, 1110, 520 - 32 * Shown, Cream));
    }
  }
  ClickButton(BTNextPage);
  ClickButton(BTNextPage);
  ClickButton(BTNextPage);
  // The chronicle's page position is held in Screens.RosterOffset; three Newer presses from the
  // oldest page take it down to 0 and no further.
  EXPECT_EQ(Screens.RosterOffset, 0);  // "Newer" stops at the newest page
}

TEST_F(UiRecords, TheChronicleGroupsLinesUnderTheirTurnsAndFilters) {
  G.ClearLog();
  G.Note("Faction 1 acts.");      // province 1's turn, a person's
  // Finishing the order passes the queue to the next turn, so the next lines fall under a second
  // heading.
  G.FinishOrder();
  G.Note("Faction 2 acts.");      // province 2's turn, the computer's
  // The second argument ties this line to fellowship 1 as well, so it shows under Character 1's
  // filter even though it was noted in faction 2's turn.
  G.Note("It befalls faction 1.", 1);
  const TAttribution First = G.Attributions[0], Second = G.Attributions[1];
  EXPECT_EQ(TurnHeading(First), "March 312 \xC2\xB7 Character 1 fellowship \xC2\xB7 Province 1");
  Screens.Screen = SCChronicle;
  struct TLook {
    const char* Caption;
    int32_t Chip;                                         // the fellowship of the top heading
    std::vector<std::pair<std::string, uint32_t>> Rows;  // heading texts in gold, lines in cream
  };
  // Each click on the filter button moves to the next look, in this order: every fellowship, whose
  // turn it is, Character 1, Character 2.
  const std::vector<TLook> Looks = {
      {"Showing: every fellowship",
       1,
       {{TurnHeading(First), Gold},
        {"Faction 1 acts.", Cream},
        {TurnHeading(Second), Gold},
        {"Faction 2 acts.", Cream},
        {"It befalls faction 1.", Cream}}},
      {"Showing: whose turn it is",
       2,
       {{TurnHeading(Second), Gold}, {"Faction 2 acts.", Cream}, {"It befalls faction 1.", Cream}}},
      {"Showing: Character 1",
       1,
       {{TurnHeading(First), Gold},
        {"Faction 1 acts.", Cream},
        {TurnHeading(Second), Gold},
        {"It befalls faction 1.", Cream}}},
      {"Showing: Character 2",
       2,
       {{TurnHeading(Second), Gold}, {"Faction 2 acts.", Cream}, {"It befalls faction 1.", Cream}}},
  };
  for (const TLook& L : Looks) {
    SCOPED_TRACE(L.Caption);
    DrawFrame();
    // FindCaption confirms the filter button shows the look's caption before the rows are checked.
    ASSERT_NE(FindCaption(L.Caption), nullptr);
    for (size_t R = 0; R < L.Rows.size(); ++R)
      EXPECT_TRUE(Shows(102, 136 + 32 * int(R), L.Rows[R].first, L.Rows[R].second, 16));
    // Each heading has its fellowship's colour beside it.
    EXPECT_TRUE(Painted(78, 138, 14, 14, BannerColor(L.Chip)));
    ClickButton(BTChronicleFilter);
  }
}

TEST_F(UiRecords, AChronicleLineLongerThanTheRowIsCut) {
  G.ClearLog();
  // Two 60-letter words: the second does not fit on the row, so the line is cut after the first
  // and a mark is appended.
  G.Note(std::string(60, 'a') + " " + std::string(60, 'b'));
  G.Note("Next entry");
  Screens.Screen = SCChronicle;
  DrawFrame();
  EXPECT_TRUE(Shows(102, 168, std::string(60, 'a') + "\xE2\x80\xA6", Cream, 16));  // and it says so
  // The next entry lands on the row just below, at y 200, so the cut line took one row and did not
  // wrap.
  EXPECT_TRUE(Shows(102, 200, "Next entry", Cream, 16));
}

TEST_F(UiRecords, TheRealmListsActiveFellowshipsTwelveToAPage) {
  // Fourteen active fellowships; the leader of the second has a long name.
  for (int F = 1; F <= 14; ++F) TGame::Put(G.F(F), "active", true);
  TGame::Put(G.C(2), "name", "Ambrosius Quillfeather");
  TGame::Put(G.F(2), "popularity", 140);
  TGame::Put(G.F(2), "writ", true);
  Activate(BTTreaties);
  DrawFrame();
  // The table is drawn as fixed columns of text in one string per row, header in gold, rows in
  // white at 33-pixel spacing.
  EXPECT_TRUE(Shows(90, 138, "LEADER             LANDS    SOLDIERS   POPULARITY   WRIT", Gold, 20));
  EXPECT_TRUE(Shows(90, 180, "Character 1          1          3         0       No", White, 20));
  // Fellowship 2's row shows the long leader name, its popularity 140 and the writ set above.
  EXPECT_TRUE(Shows(90, 213, "Ambrosius Quillfeather   1          6       140       Yes", White, 20));
  EXPECT_TRUE(Shows(90, 180 + 33 * 11, "Character 12         0          0         0       No", White, 20));
  // Twelve rows fill a page; the thirteenth row position stays empty.
  EXPECT_FALSE(Painted(90, 180 + 33 * 12, 1100, 20, White));

  ClickButton(BTNextPage);
  DrawFrame();
  // The second page starts with the thirteenth fellowship.
  EXPECT_TRUE(Shows(90, 180, "Character 13         0          0         0       No", White, 20));
  EXPECT_TRUE(Shows(90, 213, "Character 14         0          0         0       No", White, 20));
  EXPECT_FALSE(Painted(90, 246, 1100, 300, White));
  ClickButton(BTNextPage);  // past the end: an empty table
  DrawFrame();
  // A page past the end leaves the table body empty while the header stays.
  EXPECT_FALSE(Painted(90, 180, 1100, 380, White));
  EXPECT_TRUE(Shows(90, 138, "LEADER", Gold, 20));
  ClickButton(BTPreviousPage);
  ClickButton(BTPreviousPage);
  ClickButton(BTPreviousPage);
  // The realm keeps its page in Screens.RosterOffset as well; three Previous presses clamp it at
  // 0.
  EXPECT_EQ(Screens.RosterOffset, 0);
}

TEST_F(UiRecords, TheRealmNamesTheActingFellowshipsTreaties) {
  Screens.Screen = SCRealm;
  DrawFrame();
  EXPECT_TRUE(Shows(90, 574, "Your treaties: None.", Cream, 18));
  // Of the three treaties only those naming faction 1 on either side are listed, each under the
  // other party's leader with its years; the 2 and 11 treaty is left out.
  SetAt(G, "/treaties", ParseJson(R"([{"a":1,"b":2,"years":2},{"a":2,"b":11,"years":1},{"a":11,"b":1,"years":3}])"));
  DrawFrame();
  EXPECT_TRUE(Shows(90, 574, "Your treaties: Character 2 (2 years); Character 11 (3 years);", Cream, 18));
}

// ---- The decisions the campaign raises ---------------------------------------------------

namespace {

// Faction 2 attacked province 1 and lost: its follower 51 is now faction 1's
// prisoner, and the campaign screen gives way to the captive screen.
void CaptiveAfterBattle() {
  NewFixtureCampaign(G);
  Screens.Screen = SCGame;
  // Popularity 50 is the base that the execution case checks falls by 10 to 40.
  TGame::Put(G.F(1), "popularity", 50);
  Place(G, 51, 2, 2, "follower");
  OpenField(G);
  Deploy(G, 1, 0, 15, 5);
  Deploy(G, 2, 1, 1, 5);
  // Character 51 fights for faction 2 and is marked captured before the battle ends, so the end of
  // battle hands it to the winner.
  Deploy(G, 51, 1, 1, 6);
  TGame::Put(G.C(51), "captured", true);
  G.BattleEnd(0);
  // The first switch shows the battle report; only after it is closed does the second switch raise
  // the captive screen.
  AutoSwitch();
  // The battle's report comes before its captives.
  EXPECT_EQ(Screens.Screen, SCBattleReport);
  CloseReport();
  AutoSwitch();
  DrawFrame();
}

}  // namespace

TEST_F(UiRecords, AHumanCaptorDecidesEachCaptivesFate) {
  struct TCase {
    int32_t ID;
    std::vector<std::string> Messages;  // recruiting may be refused
  };
  const std::vector<TCase> Cases = {
      {BTRecruitCaptive, {"Character 51 joins the fellowship.", "Character 51 refuses; held in custody."}},
      {BTHoldCaptive, {"Character 51 remains in custody."}},
      {BTReleaseCaptive, {"Character 51 is released."}},
      {BTExecuteCaptive, {"Character 51 is executed. Popularity -10, Support -5."}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ID);
    CaptiveAfterBattle();
    ASSERT_EQ(Screens.Screen, SCCaptive);
    // The seat records which prisoner is being decided and which fellowship holds it.
    EXPECT_EQ(Seat.CaptiveId, 51);
    EXPECT_EQ(Seat.CaptiveFaction, 1);
    EXPECT_TRUE(Shows(360, 166, "Character 51", Gold, 24));
    EXPECT_TRUE(ShowsWrapped(360, 224, 700,
                             "Your fellowship holds this captive. Choose their fate explicitly. Execution costs 10 "
                             "Popularity and 5 Support, except when your Royal Writ entitles you to defeat the "
                             "Chancellor.",
                             Cream, 18, 6));
    // Escape does not leave the captive screen: a fate must be chosen.
    Key(27, 0);  // a decision is required
    EXPECT_EQ(Screens.Screen, SCCaptive);
    const int64_t Support = TGame::N(G.P(1), "support");
    // The continuous save is removed so that its reappearance proves the decision wrote it.
    RemoveFile(CampaignSave("continue.json"));

    ClickButton(C.ID);
    // An execution asks a second time.
    if (C.ID == BTLastCaptiveChoice) {
      DrawFrame();
      ClickButton(BTGoAhead);
    }
    EXPECT_EQ(Screens.Screen, SCGame);
    // The decision's outcome stays in view on the campaign screen.
    ASSERT_EQ(Seat.Outcome.size(), 1u);
    const std::string Said = Seat.Outcome[0];
    // The outcome must be one of the case's messages, since recruiting may succeed or be refused.
    EXPECT_NE(std::find(C.Messages.begin(), C.Messages.end(), Said), C.Messages.end()) << Said;
    EXPECT_TRUE(FileExists(CampaignSave("continue.json")));
    const TJson* Ch = G.C(51);
    // Only an accepted recruitment makes the prisoner a follower of faction 1; a refused one falls
    // through to the last branch with hold.
    if (Said == C.Messages[0] && C.ID == BTRecruitCaptive) {
      EXPECT_EQ(TGame::N(Ch, "faction"), 1);
      EXPECT_EQ(TGame::S(Ch, "role"), "follower");
    } else if (C.ID == BTReleaseCaptive) {
      EXPECT_EQ(TGame::N(Ch, "faction"), 0);
      EXPECT_EQ(TGame::S(Ch, "role"), "free");
    } else if (C.ID == BTExecuteCaptive) {
      EXPECT_FALSE(TGame::B(Ch, "alive"));
      EXPECT_EQ(TGame::N(G.F(1), "popularity"), 40);
      // Execution costs 5 support in province 1, measured against the value read before the click.
      EXPECT_EQ(TGame::N(G.P(1), "support"), Support - 5);
    } else {
      EXPECT_TRUE(TGame::B(Ch, "captured"));
      EXPECT_TRUE(TGame::B(Ch, "resolved"));
    }
    // Once decided, the question is not asked again.
    AutoSwitch();
    EXPECT_EQ(Screens.Screen, SCGame);
  }
}

// With two people at the machine, a decision taken outside any turn of theirs
// is headed with the name of the leader who took it: the captor, the rioting province's holder.
TEST_F(UiRecords, AHotSeatDecisionOutsideATurnNamesWhoseItWas) {
  struct TCase {
    const char* Name;
    std::function<void()> Raise;
    int32_t ID;
  };
  const std::vector<TCase> Cases = {
      {"captive", CaptiveAfterBattle, BTHoldCaptive},
      {"riot",
       [] {
         NewFixtureCampaign(G);
         Screens.Screen = SCGame;
         G.P(1).SetRiot(true);
         G.P(1).SetGold(100);
         AutoSwitch();
       },
       BTPayRiot},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Raise();
    // Faction 2 is made human only after the decision is raised, so two people share the machine
    // while faction 1 is the one asked.
    G.F(2).SetHuman(true);
    ForgetTurns();  // nobody has sat yet: the decision is no queue turn's
    DrawFrame();
    ClickButton(C.ID);
    ASSERT_EQ(Screens.Screen, SCGame);
    ASSERT_FALSE(Seat.Outcome.empty());
    DrawFrame();
    // The outcome box heads its text with the deciding leader's name, drawn 8 pixels below the box
    // top given by OutcomeTop.
    EXPECT_TRUE(Shows(588, OutcomeTop() + 8, "CHARACTER 1'S LAST ORDER", Gold, 14));
  }
}

TEST_F(UiRecords, AHumanRiotIsPaidOrRefused) {
  struct TCase {
    int64_t Gold;
    int32_t ID;
    std::string Message;
    TScreen After;
    int64_t GoldAfter, SupportChange;
  };
  const std::vector<TCase> Cases = {
      // Settled or not, the outcome says what the riot changed.
      {100, BTPayRiot,
       "The unrest in Province 1 ends peacefully: Support 31\xE2\x86\x92"
       "34, Gold 100\xE2\x86\x92"
       "70",
       SCGame, 70, 3},
      {100, BTRefuseRiot,
       "Riot in Province 1: Support -10, Gold/Food -20%, governor Body -15 (Food 229\xE2\x86\x92"
       "184, Support "
       "31\xE2\x86\x92"
       "21, Gold 100\xE2\x86\x92"
       "80; Character 1 Body 61\xE2\x86\x92"
       "46).",
       SCGame, 80, -10},
      {20, BTPayRiot, "The treasury cannot afford 30 Gold.", SCRiot, 20, 0},  // the riot waits
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    NewFixtureCampaign(G);
    Screens.Screen = SCGame;
    // Province 7 is selected first so that the riot screen can be seen to select the rioting
    // province, 1.
    Seat.SelectedProvince = 7;
    TGame::Put(G.P(1), "riot", true);
    TGame::Put(G.P(1), "gold", C.Gold);
    const int64_t Support = TGame::N(G.P(1), "support");
    AutoSwitch();
    ASSERT_EQ(Screens.Screen, SCRiot);
    EXPECT_EQ(Seat.SelectedProvince, 1);
    DrawFrame();
    EXPECT_TRUE(ShowsWrapped(210, 220, 860,
                             "Angry townsfolk gather outside the gates. Pay 30 Gold to settle their grievances and "
                             "gain 3 Support, or refuse and suffer unrest: Support -10, Gold/Food -20%, governor "
                             "Body -15.",
                             Cream, 22, 10));
    // Escape does not dismiss the riot; it must be paid or refused.
    Key(27, 0);
    EXPECT_EQ(Screens.Screen, SCRiot);
    ClickButton(C.ID);
    // Settled, the outcome stays in view; refused, the riot screen says why.
    EXPECT_EQ(C.After == SCRiot ? Screens.MessageText : Seat.Outcome.at(0), C.Message);
    EXPECT_EQ(Screens.Screen, C.After);
    // Paying takes 30 of 100, refusing takes 20% of 100, and a treasury of 20 is left untouched.
    EXPECT_EQ(TGame::N(G.P(1), "gold"), C.GoldAfter);
    EXPECT_EQ(TGame::N(G.P(1), "support"), Support + C.SupportChange);
  }
}

TEST_F(UiRecords, ABeastNoticeIsDismissedOrLeadsToTheExpedition) {
  struct TCase {
    int Province;
    int32_t ID;
    TScreen After;
    std::string Message;  // "" for the one the screen came with
  };
  // The message bar's text before any notice is kept, to check which cases leave it alone.
  const std::string Before = Screens.MessageText;
  const std::vector<TCase> Cases = {
      {1, BTBeastUnderstood, SCGame, ""},
      {1, BTBeastExpedition, SCDialog, ""},  // province 1 has its turn now
      {2, BTBeastExpedition, SCGame, "Choose Develop > Beast expedition when Province 2 has its next order."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Province) + " / " + std::to_string(C.ID));
    NewFixtureCampaign(G);
    Screens.Screen = SCGame;
    Seat.SelectedProvince = 7;
    // Each case starts from the same message, since the previous case may have changed it.
    Screens.MessageText = Before;
    const std::string P = std::to_string(C.Province);
    TGame::Put(G.P(C.Province), "beast", 2);
    // One notice for the case's province, owned by the fellowship of the same number, with fixed
    // food figures that the screen must repeat.
    SetAt(G, "/beastNotices",
          ParseJson(R"([{"province":)" + P + R"(,"faction":)" + P +
                    R"(,"beast":2,"foodBefore":200,"foodLoss":10,"foodAfter":190,"month":4,"year":312}])"));
    AutoSwitch();
    ASSERT_EQ(Screens.Screen, SCBeastEvent);
    DrawFrame();
    EXPECT_TRUE(Titled(150, 110, "WILD BEAST: LEOPARD"));
    EXPECT_TRUE(Shows(196, 408, "Province " + P, Gold, 24));
    EXPECT_TRUE(ShowsWrapped(538, 172, 536, "A leopard terrorises the residents of Province " + P + ".", 0xE0705C, 24,
                             3));
    EXPECT_TRUE(ShowsWrapped(538, 280, 536,
                             "It raids livestock and food stores. The province loses 1/20 of its Food, rounded up, "
                             "each month until a Beast expedition succeeds or the season ends.",
                             Cream, 18, 5));
    EXPECT_TRUE(ShowsWrapped(538, 444, 536,
                             "Choose Develop > Beast expedition on this province's turn. Select a companion; their "
                             "abilities and soldiers determine the chance of success.",
                             Muted, 18, 5));
    EXPECT_TRUE(Shows(196, 452, "Food before: 200", White, 18));
    EXPECT_TRUE(Shows(196, 488, "Food lost: 10", 0xE0705C, 18));
    EXPECT_TRUE(Shows(196, 524, "Food left: 190", White, 18));
    EXPECT_TRUE(Shows(196, 566, "Reported: 4/312", Muted, 16));
    ExpectButtons({{196, 626, 416, 52, BTBeastUnderstood, "Understood"},
                   {640, 626, 444, 52, BTBeastExpedition, "Plan beast expedition"}});

    ClickButton(C.ID);
    // Either button consumes the notice.
    EXPECT_EQ(G.BeastNotice(), nullptr);
    EXPECT_EQ(Screens.Screen, C.After);
    EXPECT_EQ(Seat.SelectedProvince, C.ID == 6751 ? C.Province : 7);
    EXPECT_EQ(Screens.MessageText, C.Message.empty() ? Before : C.Message);
    // Planning the expedition on the province whose turn it is opens the order dialog with the
    // beast order pending.
    if (C.After == SCDialog) {
      EXPECT_EQ(Dialog.Pending.Kind, OBeasts);
    }
  }
  // Without a notice the screen is the backdrop alone.
  Screens.Screen = SCBeastEvent;
  DrawFrame();
  EXPECT_EQ(ButtonCount, 0);
}

// ---- The guide, the settings and the key bindings ---------------------------------------------

TEST_F(UiRecords, TheGuideShowsSixPagesWholeAndWrapsAround) {
  const std::vector<std::string> Pages = {
      "THE FELLOWSHIP. You lead an outlaw fellowship in the fictional Ondrel Empire. Win public support, earn a "
      "Royal Writ and defeat Chancellor Morvane before January 327. The writ is awarded in January to settled "
      "leaders with Popularity 250. Without it, his home is protected. Other provinces may be attacked normally.",
      "ON THE ROAD. The Exiles scenario begins without land. Travel along an atlas connection, recruit residents, "
      "then Settle an unclaimed province. Settlement grants 30 Food once. Next month, cultivate fields and build "
      "public support. Body is stamina: full command cost is required before commitment. Rest restores 10 plus the "
      "normal monthly 5.",
      "SUPPLIES AND THE PEOPLE. Each serving character costs 1 Gold per month. Troops eat one Food per ten "
      "soldiers, rounded up. Unpaid people lose loyalty and hungry armies desert. January taxes require Support 40. "
      "Cultivate, construction and flood works raise support. Give citizens food to build support and popularity. "
      "Keep a reserve for winter.",
      "COMPANIONS AND GOVERNORS. Recruitment depends on Wisdom, compatibility and Popularity. Reward followers to "
      "increase Loyalty. A follower with Loyalty 95 and compatibility 70 may swear an oath. Sworn governors give "
      "direct control. Ordinary governors act once per month under their selected policy. Free troop and ship "
      "transfers preserve exact totals.",
      "WAR. Choose an adjacent enemy province and provide Gold, Body and Food. Treaties block attacks. Human "
      "defenders can fight, resolve automatically, or withdraw. Defenders move first. Select a unit explicitly, "
      "choose an action, then an enemy or destination. Every unit acts once per day. Arrow keys move the "
      "battlefield cursor; Enter confirms. Rest or pass with R. Battles end after 30 days in the defender favor.",
      "CONTROLS AND SAVES. Tab / Shift-Tab selects a button. Enter activates. Escape returns or cancels. Mouse "
      "clicks work on all buttons and map cells. Order dialogs use Left/Right to cycle companion and target; type "
      "quantities in the quantity field. F5 quicksaves and F9 quickloads. Ten manual slots and three rotating "
      "autosaves store the queue, random state and ongoing battle. Town purchases persist until Return to lair.",
  };
  Activate(BTHelp);
  // The page is set to 3 so that the second activation can be seen to start the guide again at the
  // first page.
  Screens.HelpPage = 3;  // opening the guide starts it on the first page
  Activate(BTHelp);
  // The guide remembers the campaign screen as the one Escape returns to.
  EXPECT_EQ(Screens.ReturnScreen, SCGame);
  for (int Page = 0; Page < 6; ++Page) {
    SCOPED_TRACE(Page);
    DrawFrame();
    EXPECT_TRUE(Titled(100, 110, "A WAYFARER GUIDE / " + std::to_string(Page + 1) + " OF 12"));
    // The first page tells how a campaign is won and lost before its rules.
    const int32_t Top = Page == 0 ? 247 : 160;
    // The lambda draws the expected page text at the same place, width 990, size 22, at most 17
    // lines, and the region from Top - 4 down to y 632 is checked against it.
    EXPECT_TRUE(ShowsDrawn(140, Top - 4, 1010, 636 - Top, Cream,
                           [&] { Wrapped(144, Top, 990, Pages[size_t(Page)], Cream, 22, 17); }));
    ClickButton(BTNextHelp);
  }
  // The glossary's pages follow the rules, and the last leads back to the first.
  EXPECT_EQ(Screens.HelpPage, 6);
  Screens.HelpPage = 11;
  DrawFrame();
  // Next on page 11, the last of twelve, wraps to page 0, and Previous on page 0 wraps back to 11.
  ClickButton(BTNextHelp);
  EXPECT_EQ(Screens.HelpPage, 0);
  ClickButton(BTPreviousHelp);
  EXPECT_EQ(Screens.HelpPage, 11);
  Key(27, 0);
  EXPECT_EQ(Screens.Screen, SCGame);
}

// The guide's numbers are the campaign's rules: a world book that changes a rule changes its explanation.
TEST_F(UiRecords, TheGuideReadsTheCampaignsOwnRules) {
  TJson* Rules = TGame::Obj(G.Data.get(), "rules");
  // The campaign data may lack a rules object, so one is created before the three rules are
  // overridden.
  if (!Rules) Rules = TGame::PutObj(G.Data.get(), "rules");
  TGame::Put(Rules, "writPopularity", 300);
  TGame::Put(Rules, "invasionYear", 330);
  TGame::Put(Rules, "oathLoyalty", 90);
  // The first guide page takes the invasion year and the writ's popularity threshold from the
  // rules just set, not fixed numbers.
  EXPECT_NE(GuideRulePage(0).find("before January 330. The writ is awarded in January to settled leaders with "
                                  "Popularity 300."),
            std::string::npos);
  EXPECT_NE(GuideRulePage(3).find("A follower with Loyalty 90 and compatibility 70"), std::string::npos);
}

TEST_F(UiRecords, SettingsShowEachChangeAndKeepIt) {
  Activate(BTSettings);
  DrawFrame();
  EXPECT_TRUE(ShowsWrapped(242, 606, 790,
                           "Sharp pixels scale the 1280 x 800 picture by whole numbers; fellowship marks tell "
                           "fellowships apart without colour.",
                           Muted, 16, 2));
  // Each click cycles one setting: music 60 to 70, mute off to on, AI animation normal to instant,
  // effects 70 to 80 to 90 with two clicks, reduced motion off to on; 84 is left out since it
  // opens the bindings screen.
  for (int32_t ID : {80, 81, 82, 83, 83, 85}) {
    ClickButton(ID);
    DrawFrame();
  }
  EXPECT_EQ(Caption(80), "Music: 70% / click to cycle");
  EXPECT_EQ(Caption(81), "Mute: On");
  EXPECT_EQ(Caption(82), "AI animation: instant");
  EXPECT_EQ(Caption(83), "Effects: 90% / click to cycle");
  EXPECT_EQ(Caption(85), "Reduced motion: On");
  // Each change is written to settings.json in the save folder, so the file already holds the last
  // values.
  const TJson Saved = ParseJson(ReadTextFile(SaveDir + "settings.json"));
  EXPECT_EQ(Saved.Find("effectsVolume")->Int(), 90);
  EXPECT_EQ(Saved.Find("reducedMotion")->Kind(), JTrue);

  ClickButton(BTKeyBindings);
  EXPECT_EQ(Screens.Screen, SCBindings);
  DrawFrame();
  // Back from the bindings returns to settings, and Back from settings returns to the campaign
  // screen.
  ClickButton(BTBack);
  EXPECT_EQ(Screens.Screen, SCSettings);
  DrawFrame();
  ClickButton(BTBack);
  EXPECT_EQ(Screens.Screen, SCGame);
}

TEST_F(UiRecords, TheBindingsScreenNamesEveryKeyAsSDLDoes) {
  Screens.Screen = SCBindings;
  DrawFrame();
  EXPECT_TRUE(Titled(60, 60, "KEY BINDINGS"));
  // One button per binding plus Reset keys and Back.
  ASSERT_EQ(ButtonCount, BindingCount + 2);
  // Bindings are laid out in two columns at x 92 and 652, rows 46 pixels apart from y 84, twelve
  // to the left column: 5006 sits at 84 + 46 * 6 = 360 and 5012 starts the right column.
  const std::vector<TWant> Some = {{92, 84, 536, 40, 5000, "Left: Left"},
                                   {92, 130, 536, 40, 5001, "Right: Right"},
                                   {92, 360, 536, 40, 5006, "Next button: Tab"},
                                   {92, 452, 536, 40, 5008, "Quickload: F9"},
                                   {652, 84, 536, 40, 5012, "Roster: show: F"},
                                   {652, 268, 536, 40, 5016, "Battle: select at cursor: Space"},
                                   {92, 690, 536, 48, 5090, "Reset keys"},
                                   {652, 690, 536, 48, 8, "Back"}};
  for (const TWant& W : Some) {
    const TButton* B = FindButton(W.ID);
    ASSERT_NE(B, nullptr) << W.Caption;
    EXPECT_EQ(std::vector<int>({B->X, B->Y, B->W, B->H}), std::vector<int>({W.X, W.Y, W.W, W.H})) << W.Caption;
    EXPECT_EQ(B->Caption, W.Caption);
  }
}

TEST_F(UiRecords, ABindingIsCapturedFromItsButton) {
  Screens.Screen = SCSettings;
  Activate(BTKeyBindings);
  DrawFrame();
  // Before capture starts no gold prompt is drawn in the status line at y 644.
  EXPECT_FALSE(Painted(92, 644, 600, 16, Gold));
  ClickButton(BTFirstBinding);
  DrawFrame();
  EXPECT_TRUE(Shows(92, 644, "Press a key for Left.", Gold, 16));
  // Key code 13, Return, is refused because Confirm already uses it, and capture keeps waiting.
  Key(13, 0);
  DrawFrame();
  EXPECT_TRUE(Shows(92, 644, "Return is already bound to Confirm. Press another key.", Gold, 16));
  Key('j', 0);
  DrawFrame();
  // The lowercase key press is accepted and named in capitals, as on the caption.
  EXPECT_EQ(Caption(5000), "Left: J");
  EXPECT_TRUE(Shows(92, 644, "Left is now J.", Gold, 16));
  ClickButton(BTBack);
  EXPECT_EQ(Screens.Screen, SCSettings);
}

// ---- The slots -------------------------------------------------------------------------------

TEST_F(UiRecords, ASavedSlotLoadsTheSameCampaignInAFreshInterface) {
  // The campaign is part way into its month, with a log line and a used generator.
  G.Rand(100);
  Activate(OrderId(ORest));
  Activate(BTConfirmOrder);
  ASSERT_EQ(TGame::N(G.Data.get(), "queueIndex"), 1);
  Activate(BTSave);
  DrawFrame();
  EXPECT_TRUE(Titled(100, 98, "SAVE CAMPAIGN"));
  std::vector<TWant> Want;
  // Ten slots stand 49 pixels apart from y 128, ids 2001 to 2010, all empty at first.
  for (int N = 1; N <= 10; ++N)
    Want.push_back({138, 128 + 49 * (N - 1), 1004, 40, 2000 + N, "Slot " + std::to_string(N) + " / empty"});
  Want.push_back({138, 652, 1004, 48, 8, "Back"});
  ExpectButtons(Want);
  ClickButton(BTFirstSaveSlot + 2);
  EXPECT_EQ(Screens.MessageText, "Saved in slot 3.");
  EXPECT_EQ(Screens.Screen, SCGame);
  // The hash, the acting turn and the next draw are kept to compare with the campaign after it is
  // loaded.
  std::string Hash = G.StateHash();
  const int64_t Turn = G.Current(), Next = Foresee(G).Rand(1000);

  // A used slot is saved over only when chosen a second time.
  Activate(BTSave);
  DrawFrame();
  // An rfind at position 0 tests that the caption starts with the given text; the rest of the
  // caption is not checked.
  EXPECT_EQ(Caption(BTFirstSaveSlot + 2).rfind("Slot 3 / Campaign / Character 1 / March 312 / 20", 0), 0u) << Caption(BTFirstSaveSlot + 2);
  // The gold change makes the running campaign differ from slot 3, so an overwrite can be told
  // from a refusal.
  SetAt(G, "/provinces/0/gold", TJson(3));
  ClickButton(BTFirstSaveSlot + 2);
  // The first click on a used slot only warns and stays on the slots screen.
  EXPECT_EQ(Screens.MessageText, "Slot 3 holds a save. Choose it again to save over it.");
  EXPECT_EQ(Screens.Screen, SCSlots);
  TGame Kept;
  Kept.Load(SaveDir + "slot3.json");
  // The file still holds the first save.
  EXPECT_EQ(Kept.StateHash(), Hash);
  DrawFrame();
  ClickButton(BTFirstSaveSlot + 2);
  EXPECT_EQ(Screens.MessageText, "Saved in slot 3.");
  Kept.Load(SaveDir + "slot3.json");
  // The second click overwrites: the gold written at provinces index 0 reads back as province 1's
  // gold.
  EXPECT_EQ(TGame::N(Kept.P(1), "gold"), 3);
  Hash = G.StateHash();

  // The program starts again: nothing but the save folder remains.
  const std::string Folder = SaveDir;
  // The interface and campaign are emptied to stand for a fresh start; SaveDir is set back so the
  // load screen reads the same folder.
  ResetInterfaceState();
  G.Data.reset();
  G.ClearLog();
  SaveDir = Folder;
  Activate(BTLoadCampaign);
  DrawFrame();
  EXPECT_TRUE(Titled(100, 98, "LOAD CAMPAIGN"));
  // The slot, and the continuous save the order wrote, newest first.
  ASSERT_EQ(Screens.SaveList.size(), 2u);
  // Each rfind yields 0 only when the caption starts with its text, and the sum of the two is 0
  // only when both do: slot 3 first, the continuous save second.
  EXPECT_EQ(Caption(2101).rfind("Slot 3 / ", 0) + Caption(2102).rfind("Continuous save / ", 0), 0u)
      << Caption(2101) << " / " << Caption(2102);
  ClickButton(BTFirstListedSave);
  EXPECT_EQ(Screens.MessageText, "Campaign loaded.");
  EXPECT_EQ(Screens.Screen, SCGame);
  EXPECT_EQ(G.StateHash(), Hash);
  EXPECT_EQ(G.Current(), Turn);
  EXPECT_EQ(Seat.SelectedProvince, 2);
  // The loaded generator must give the same draw that was foreseen before the restart.
  EXPECT_EQ(G.Rand(1000), Next);
}

TEST_F(UiRecords, ADamagedSaveIsListedWithItsReasonAndKeepsTheRunningCampaign) {
  // A file that is not a save is written into slot 5.
  std::ofstream(SaveDir + "slot5.json") << "{ not a save";
  // Noon of 3 February 2001 in UTC is that day in every time zone.
  const utimbuf Noon{981201600, 981201600};
  // The file's time is set so the listed date is known; utime returns 0 on success.
  ASSERT_EQ(utime((SaveDir + "slot5.json").c_str(), &Noon), 0);
  const std::string Hash = G.StateHash();
  Activate(BTLoad);
  DrawFrame();
  ASSERT_EQ(Screens.SaveList.size(), 1u);
  // A file that cannot be read is still listed, under its slot, marked damaged with a reason.
  EXPECT_EQ(Caption(2101).rfind("Slot 5 / damaged: ", 0), 0u) << Caption(2101);
  EXPECT_NE(Caption(2101).find(" / 2001-02-03 "), std::string::npos) << Caption(2101);
  ClickButton(BTFirstListedSave);
  EXPECT_NE(Screens.MessageText, "Campaign loaded.");
  // Loading a damaged save fails with a message, stays on the slots screen and leaves the running
  // campaign unchanged.
  EXPECT_EQ(Screens.Screen, SCSlots);
  EXPECT_EQ(G.StateHash(), Hash);
  // Gone since the list was read: the same, with the file's name.
  RemoveFile(SaveDir + "slot5.json");
  // The list was read before the file was removed, so the listed entry still exists and clicking
  // it reports the missing path.
  ClickButton(BTFirstListedSave);
  EXPECT_EQ(Screens.MessageText, "File not found: " + SaveDir + "slot5.json");
  EXPECT_EQ(G.StateHash(), Hash);
}

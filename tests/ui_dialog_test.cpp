// The order dialog, the pickers and the town, driven through keys, clicks and
// activation on small campaigns, and checked through the button table.
#include "fixture.h"
#include "kv_assets.h"
#include "kv_files.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Faction 1 (human) acts in its home, province 1, where its leader stands.
class UiDialog : public THomeTurn {
 protected:
  // The ids of the dialog's field buttons and the quantity steps, as drawn.
  std::vector<int32_t> FieldIds() {
    DrawFrame();
    std::vector<int32_t> Ids;
    for (int32_t I = 0; I < ButtonCount; ++I)
      for (const int32_t Field : {BTCompanion, BTTarget, BTQuantity, BTOption, BTFewer, BTMore})
        if (Buttons[I].ID == Field) Ids.push_back(Field);
    return Ids;
  }
  std::string Caption(int32_t ID) {
    DrawFrame();
    const TButton* B = FindButton(ID);
    return B ? B->Caption : "(none)";
  }
};

// The reward order opens with a companion, a target and a quantity but no option. Its fields run
// down from Y 278, 62 pixels apart, so the quantity, the third field (index 2), sits at 278 + 2 *
// 62 = 402.
TEST_F(UiDialog, OpeningSetsSensibleDefaults) {
  Place(G, 60, 1, 1, "follower");
  Activate(OrderId(OReward));
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_EQ(Dialog.Pending.Kind, OReward);
  EXPECT_EQ(Dialog.Pending.Actor, 1);
  EXPECT_EQ(Dialog.Pending.Target, 60);  // the first member other than the leader
  EXPECT_EQ(Dialog.Quantity, "10");
  EXPECT_EQ(Dialog.Field, 0);
  EXPECT_EQ(FieldIds(), std::vector<int32_t>({BTCompanion, BTTarget, BTQuantity, BTFewer, BTMore}));
  const TButton* Companion = FindButton(BTCompanion);
  EXPECT_EQ(std::vector<int32_t>({Companion->X, Companion->Y, Companion->W, Companion->H}),
            std::vector<int32_t>({420, 278, 780, 44}));
  EXPECT_EQ(FindButton(BTQuantity)->Y, 278 + 2 * 62);
  EXPECT_EQ(Caption(BTTarget), "Target: Character 60 / choose");

  // The screen is put back to the campaign once. The activations after it follow one another with
  // no reset, and each one replaces the pending order's kind, target and quantity with that
  // order's own defaults.
  Screens.Screen = SCGame;
  Activate(OrderId(ORecruit));
  EXPECT_EQ(Dialog.Pending.Target, 50);  // the first free resident of the province
  Activate(OrderId(OShip));
  EXPECT_EQ(Dialog.Quantity, "1");
  Activate(OrderId(OTreaty));
  EXPECT_EQ(Dialog.Pending.Target, 2);
  // The province selected on the campaign screen becomes the move order's default target, and its
  // caption reads as the id, a colon, then the name.
  Seat.SelectedProvince = 8;
  Activate(OrderId(OMove));
  EXPECT_EQ(Dialog.Pending.Target, 8);
  EXPECT_EQ(Caption(BTTarget), "Target: 8: Province 8 / choose");
}

TEST_F(UiDialog, ComputerTurnsTakeNoDialog) {
  // Moving the queue index to 1 hands the turn to a computer faction, so activating an order only
  // sets the message and leaves the screen as it is.
  SetAt(G, "/queueIndex", TJson(1));
  Activate(OrderId(ORest));
  EXPECT_EQ(Screens.Screen, SCGame);
  EXPECT_EQ(Screens.MessageText, "The AI is taking its turn. Please wait.");
}

TEST_F(UiDialog, GiveShowsOnlyTheQuantity) {
  // With the companion and target hidden, the focused field starts at 2, the quantity's fixed
  // index. Left on that field leaves the actor untouched.
  Activate(OrderId(OGive));
  EXPECT_EQ(FieldIds(), std::vector<int32_t>({BTQuantity, BTFewer, BTMore}));
  EXPECT_EQ(Dialog.Field, 2);
  Key(SDLK_LEFT, 0);
  EXPECT_EQ(Dialog.Pending.Actor, 1);
}

TEST_F(UiDialog, AProvinceTargetWithoutNeighboursStaysPut) {
  // With no neighbours, Right on the target field has nowhere to go and keeps province 1. With
  // neighbours [2, 8], Right walks 1 to 2 to 8 and Left walks back to 2.
  SetAt(G, "/provinces/0/neighbors", TJson::Array());
  Activate(OrderId(OMove));
  Dialog.Field = 1;
  Key(SDLK_RIGHT, 0);
  EXPECT_EQ(Dialog.Pending.Target, 1);
  SetAt(G, "/provinces/0/neighbors", ParseJson("[2, 8]"));
  Key(SDLK_RIGHT, 0);
  EXPECT_EQ(Dialog.Pending.Target, 2);
  Key(SDLK_RIGHT, 0);
  EXPECT_EQ(Dialog.Pending.Target, 8);
  Key(SDLK_LEFT, 0);
  EXPECT_EQ(Dialog.Pending.Target, 2);
}

// The option wraps both ways: three Rights from Balanced land on Balanced again, and one Left from
// Balanced lands on Expand.
TEST_F(UiDialog, PolicyStepsThroughItsThreeValues) {
  Activate(OrderId(OPolicy));
  EXPECT_EQ(Caption(BTOption), "Governor policy: [Balanced] / Develop / Expand");
  std::vector<std::string> Seen;
  for (int I = 0; I < 3; ++I) {
    Key(SDLK_RIGHT, 0);
    Seen.push_back(Caption(BTOption));
  }
  EXPECT_EQ(Seen, std::vector<std::string>({"Governor policy: Balanced / [Develop] / Expand",
                                            "Governor policy: Balanced / Develop / [Expand]",
                                            "Governor policy: [Balanced] / Develop / Expand"}));
  Key(SDLK_LEFT, 0);
  EXPECT_EQ(Caption(BTOption), "Governor policy: Balanced / Develop / [Expand]");
  Activate(OrderId(OHunt));
  EXPECT_EQ(Caption(BTOption), "Hunt for: [Food] / Fur");
  // Activating the option button steps it forward just as Right does, here from Food to Fur.
  Activate(BTOption);
  EXPECT_EQ(Caption(BTOption), "Hunt for: Food / [Fur]");
  Activate(OrderId(OSolicit));
  EXPECT_EQ(Caption(BTOption), "Solicit: [Gold] / Metal");
  Screens.Screen = SCGame;
  // The campaign's Fur button opens a hunt whose Extra is 1, the index of Fur in the caption's
  // Food / Fur order.
  Activate(BTHuntFur);
  EXPECT_EQ(Dialog.Pending.Kind, OHunt);
  EXPECT_EQ(Dialog.Pending.Extra, 1);
}

TEST_F(UiDialog, TheQuantityIsTypedAndStepped) {
  Activate(OrderId(OHire));
  DrawFrame();
  Activate(BTQuantity);
  // Typed digits are appended and capped at five characters. Key 8 is backspace and drops the last
  // digit.
  for (char D : std::string("123456")) Key(D, 0);
  EXPECT_EQ(Dialog.Quantity, "12345");  // five digits kept of six
  Key(8, 0);
  EXPECT_EQ(Dialog.Quantity, "1234");
  // Choosing the quantity field again arms it, so the next digit replaces the whole amount instead
  // of being appended.
  Activate(BTQuantity);
  Key('7', 0);  // the first digit after choosing the field replaces the amount
  EXPECT_EQ(Dialog.Quantity, "7");
  // Backspace empties "7" to "". The "-" step then clamps at 1, and "+" adds one, giving 2.
  Key(8, 0);
  Activate(BTFewer);
  EXPECT_EQ(Dialog.Quantity, "1");  // never below 1 with "-"
  Activate(BTMore);
  EXPECT_EQ(Dialog.Quantity, "2");

  Dialog.Field = 0;
  Key('5', 0);  // digits type only into the quantity
  EXPECT_EQ(Dialog.Quantity, "2");
}

TEST_F(UiDialog, TheVerdictFollowsTheTypedAmount) {
  Activate(OrderId(OGive));
  Activate(BTQuantity);
  // 99999, the largest five-digit amount, is checked against a bare Command with the same fields.
  // This shows the dialog's verdict is the model's own check and adds nothing of its own.
  for (char D : std::string("99999")) Key(D, 0);
  DrawFrame();
  EXPECT_EQ(Dialog.Pending.Amount, 99999);
  EXPECT_EQ(G.Check(Dialog.Pending), G.Check(Command(OGive, Dialog.Pending.Actor, Dialog.Pending.Target, 99999, 0)));
  EXPECT_FALSE(G.Check(Dialog.Pending).empty());

  // An empty quantity confirms as 0; a refusal keeps the dialog and changes nothing.
  while (!Dialog.Quantity.empty()) Key(8, 0);
  // The state hash taken before confirming proves that a refused order leaves the game unchanged.
  const std::string Before = G.StateHash();
  Activate(BTConfirmOrder);
  EXPECT_EQ(Dialog.Pending.Amount, 0);
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_EQ(Dialog.Error, G.Check(Dialog.Pending));
  EXPECT_EQ(G.StateHash(), Before);
  // Any edit to the quantity clears the shown refusal.
  Key('1', 0);
  EXPECT_EQ(Dialog.Error, "");
}

TEST_F(UiDialog, TabLeavesTheFieldsForConfirmThenCancel) {
  Activate(OrderId(OConvoy));  // the companion, the target, the quantity with its steps, Confirm, Cancel
  DrawFrame();
  // Key 9 is Tab. From the companion field, Tab goes to Confirm, then Cancel, then wraps back to
  // the first field. Shift-Tab, with either Shift key, walks the same ring backwards.
  const std::pair<uint16_t, int32_t> Steps[] = {{0, BTConfirmOrder},
                                                {0, BTCancelOrder},
                                                {0, BTCompanion},
                                                {KMOD_LSHIFT, BTCancelOrder},
                                                {KMOD_RSHIFT, BTConfirmOrder}};
  for (const auto& [Mods, ID] : Steps) {
    Key(9, Mods);
    EXPECT_EQ(Buttons[Focus].ID, ID) << Mods;
  }
  // Down moves to the target, and that field, not the companion, is where Shift-Tab returns from
  // Confirm.
  Key(SDLK_DOWN, 0);  // Up and Down walk the fields; Tab leaves the one walked to
  Key(9, 0);
  EXPECT_EQ(Buttons[Focus].ID, BTConfirmOrder);
  Key(9, KMOD_LSHIFT);
  EXPECT_EQ(Buttons[Focus].ID, BTTarget);
}

TEST_F(UiDialog, TabThenReturnConfirmsAfterAPick) {
  Activate(OrderId(OScout));
  Activate(BTTarget);
  DrawFrame();
  // The map is drawn doubled with its origin at (412, 124), so a province's centre on screen is
  // 412 + 2 * CX and 124 + 2 * CY. Return (key 13) after Tab confirms the order. The queue index
  // moving to 1 shows that the order was committed.
  Click(412 + 2 * Atlas->CX[2], 124 + 2 * Atlas->CY[2]);
  Activate(BTChooseProvince);
  DrawFrame();
  Key(9, 0);
  Key(13, 0);
  EXPECT_EQ(Screens.Screen, SCGame) << Dialog.Error;
  EXPECT_EQ(TGame::N(G.Data.get(), "queueIndex"), 1);
}

TEST_F(UiDialog, TheTownsClosingOrderAndTheTreatyExplainThemselves) {
  Activate(OrderId(OTreaty));
  DrawFrame();
  EXPECT_TRUE(Shows(72, 85, "TREATY", Gold, 16));
  const std::string Terms =
      " A treaty forbids war between your fellowship and Character 2's, either way, until January 315: each January "
      "takes one of its 3 years. Other orders stay open to both.";
  // The treaty's description is followed by its own terms, wrapped at width 776 in at most 5
  // lines.
  EXPECT_TRUE(ShowsWrapped(420, 126, 776, G.Describe(Dialog.Pending) + Terms, Cream, 18, 5));
  Screens.Screen = SCGame;
  Activate(OrderId(ORest));
  DrawFrame();
  EXPECT_TRUE(Shows(72, 85, "REST", Gold, 16));
  Screens.Screen = SCGame;
  // Setting town and townActor makes the rest order read as leaving the town, and its title
  // changes to match.
  TGame::Put(G.Data.get(), "town", true);
  TGame::Put(G.Data.get(), "townActor", 1);
  Activate(OrderId(ORest));
  DrawFrame();
  EXPECT_TRUE(Shows(72, 85, "RETURN TO LAIR", Gold, 16));
}

// The picker lights exactly the provinces the model's check lets the pending order reach.
TEST_F(UiDialog, TheProvincePickerLightsWhatTheCheckAccepts) {
  constexpr uint32_t Lit = Gold, Unlit = 0x000000;
  Place(G, 60, 1, 1, "follower");
  // Province 4 now belongs to faction 2, yet it is not adjacent, so war still cannot reach it.
  TGame::Put(G.P(4), "owner", 2);  // not a neighbour: out of reach all the same
  Activate(OrderId(OWar));
  Activate(BTTarget);
  DrawFrame();
  int Reached = 0;
  for (int32_t P = 1; P <= 49; ++P) {
    TCommand Cmd = Dialog.Pending;
    Cmd.Target = P;
    const bool Accepted = G.Check(Cmd).empty();
    // The bool adds 0 or 1, so Reached counts the accepted provinces.
    Reached += Accepted;
    // Labels are 9 pixels per digit. For province 12, W is 18, and the probe lands 11 pixels left
    // of and 8 above the centre, a point the highlight covers only when the check accepts.
    const int32_t W = 9 * int32_t(std::to_string(P).size());
    EXPECT_EQ(PixelAt(412 + 2 * Atlas->CX[P] - W / 2 - 2, 124 + 2 * Atlas->CY[P] - 8), Accepted ? Lit : Unlit) << P;
  }
  EXPECT_EQ(Reached, 1);  // faction 2's home, next door
  // Clicking a refused province shows the check's refusal in red, while an accepted one gets the
  // jade confirmation.
  Click(412 + 2 * Atlas->CX[4], 124 + 2 * Atlas->CY[4]);
  DrawFrame();
  EXPECT_TRUE(ShowsWrapped(64, 470, 296, "Not here: Choose an adjacent province.", Red, 18, 7));
  Click(412 + 2 * Atlas->CX[2], 124 + 2 * Atlas->CY[2]);
  DrawFrame();
  EXPECT_TRUE(ShowsWrapped(64, 470, 296, "Your order can reach this province.", Jade, 18, 7));
}

TEST_F(UiDialog, UpAndDownVisitOnlyVisibleFields) {
  // The convoy has no option field, so Down from the quantity (2) wraps to the companion (0), and
  // Up from 0 wraps to 2.
  Activate(OrderId(OConvoy));  // companion, province target, quantity
  DrawFrame();
  Key(SDLK_DOWN, 0);
  EXPECT_EQ(Dialog.Field, 1);
  EXPECT_EQ(Buttons[Focus].ID, BTTarget);
  Key(SDLK_DOWN, 0);
  Key(SDLK_DOWN, 0);  // the option is hidden: straight back to the companion
  EXPECT_EQ(Dialog.Field, 0);
  Key(SDLK_UP, 0);
  EXPECT_EQ(Dialog.Field, 2);
  EXPECT_EQ(Buttons[Focus].ID, BTQuantity);
}

TEST_F(UiDialog, ThePickerPagesSixAtATime) {
  // The eight followers plus leader 1 make nine rows, shown six to a page.
  for (int C = 60; C < 68; ++C) Place(G, C, 1, 1, "follower");
  Activate(OrderId(OHire));
  Activate(BTCompanion);
  EXPECT_EQ(Screens.Screen, SCPickCharacter);
  DrawFrame();
  EXPECT_NE(FindButton(BTFirstPick), nullptr);
  // Pick buttons are numbered BTFirstPick - 1 plus the character's id. Shortcuts count the cards
  // on the page, so character 60, the second card, takes '2'.
  EXPECT_EQ(FindButton(BTFirstPick - 1 + 60)->Shortcut, '2');
  EXPECT_EQ(FindButton(BTFirstPick - 1 + 66), nullptr);
  EXPECT_TRUE(Shows(466, 722, "1-6 of 9", Cream, 18));
  // Next stops at offset 6 for nine rows, because 12 would pass the last row. That leaves the page
  // showing rows 7-9, which are characters 65, 66 and 67.
  Activate(BTNextChoices);
  EXPECT_EQ(Dialog.PickerOffset, 6);
  Activate(BTNextChoices);
  EXPECT_EQ(Dialog.PickerOffset, 6);  // the last page
  DrawFrame();
  EXPECT_TRUE(Shows(466, 722, "7-9 of 9", Cream, 18));
  EXPECT_NE(FindButton(BTFirstPick - 1 + 67), nullptr);
  // The companion picker writes into the actor, and picking returns to the dialog.
  Key('2', 0);  // the second card: character 66
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_EQ(Dialog.Pending.Actor, 66);
  Activate(BTPreviousChoices);
  EXPECT_EQ(Dialog.PickerOffset, 0);
}

TEST_F(UiDialog, TheProvincePickerTakesAMapClickAndCancelRestores) {
  Activate(OrderId(OMove));
  Activate(BTTarget);
  EXPECT_EQ(Screens.Screen, SCPickProvince);
  DrawFrame();
  // A click sets the target at once. Cancel restores the target held before the picker opened,
  // which is 1, while Choose keeps the clicked one.
  const int32_t X = 412 + 2 * Atlas->CX[9], Y = 124 + 2 * Atlas->CY[9];
  Click(X, Y);
  EXPECT_EQ(Dialog.Pending.Target, 9);
  Activate(BTCancelChoice);
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_EQ(Dialog.Pending.Target, 1);
  Activate(BTTarget);
  DrawFrame();
  Click(X, Y);
  Activate(BTChooseProvince);
  EXPECT_EQ(Dialog.Pending.Target, 9);
}

TEST_F(UiDialog, ACommittedOrderLeavesForTheCampaignScreen) {
  Activate(OrderId(ORest));
  DrawFrame();
  EXPECT_EQ(FindButton(BTConfirmOrder)->Caption, "Confirm order");
  // Once this order commits, the turn passes to faction index 1, so the next activation is refused
  // and the screen stays on the campaign.
  Key(13, 0);  // the focus starts on Confirm: the dialog has no field buttons
  EXPECT_EQ(Screens.Screen, SCGame);
  EXPECT_EQ(TGame::N(G.Data.get(), "queueIndex"), 1);
  Activate(OrderId(ORest));  // now a computer turn
  EXPECT_EQ(Screens.Screen, SCGame);
}

TEST_F(UiDialog, AfterAnOrderTheNextTurnStartsFromTheFirstButton) {
  Activate(OrderId(OHunt));  // the companion, the option, Confirm, Cancel
  DrawFrame();
  // The focus left on Confirm must not carry over: after a commit it goes back to button 0.
  Key(9, 0);
  ASSERT_EQ(Buttons[Focus].ID, BTConfirmOrder);
  Key(13, 0);
  ASSERT_EQ(Screens.Screen, SCGame) << Dialog.Error;
  EXPECT_EQ(Focus, 0);
}

TEST_F(UiDialog, TheVerdictIsShownWithTheChanceOrTheRefusal) {
  Activate(OrderId(ORecruit));
  DrawFrame();
  ASSERT_EQ(G.Check(Dialog.Pending), "");
  EXPECT_TRUE(ShowsWrapped(420, 546, 776,
                           "Ready. Confirm to give this order. Success chance: " +
                               std::to_string(G.Chance(Dialog.Pending)) + "%.",
                           Gold, 18, 4));
  // Only orders with a chance append it. A plain order shows the bare ready line, and any error
  // replaces that line in the same place and colour.
  Activate(OrderId(OCultivate));  // no chance for a plain order
  DrawFrame();
  EXPECT_TRUE(ShowsWrapped(420, 546, 776, "Ready. Confirm to give this order.", Gold, 18, 4));
  Dialog.Error = "Not enough gold.";
  DrawFrame();
  EXPECT_TRUE(ShowsWrapped(420, 546, 776, "Not enough gold.", Gold, 18, 4));
}

TEST_F(UiDialog, TargetsFollowTheKindOfOrder) {
  // Treaties and invitations go to other settled fellowships, by their leaders.
  Activate(OrderId(OTreaty));
  // Treaty targets cycle through other fellowships' leaders: Right from 2 goes to 11, then wraps
  // back to 2. PickerField 1 selects the target list for CharacterRows.
  Dialog.Field = 1;
  Key(SDLK_RIGHT, 0);
  EXPECT_EQ(Dialog.Pending.Target, 11);
  Key(SDLK_RIGHT, 0);
  EXPECT_EQ(Dialog.Pending.Target, 2);
  Dialog.PickerField = 1;
  EXPECT_EQ(CharacterRows(1), TCharIds({2, 11}));

  // Recruits are the free residents standing in the province, captives aside.
  SetAt(G, "/characters/98/captured", TJson(true));
  Activate(OrderId(ORecruit));
  EXPECT_EQ(CharacterRows(1), TCharIds({50, 148, 197, 246}));
  EXPECT_EQ(CharacterRows(0), TCharIds({1}));
}

// ---- The town ------------------------------------------------------------------

class UiTown : public UiDialog {
 protected:
  // Province 1 gets a closed smithy and an open shipyard, and a confirmed town order enters the
  // town before each test.
  void SetUp() override {
    UiDialog::SetUp();
    SetAt(G, "/provinces/0/smithy", TJson(false));
    SetAt(G, "/provinces/0/shipyard", TJson(true));
    Activate(OrderId(OTown));
    Activate(BTConfirmOrder);
  }
};

TEST_F(UiTown, AVisitOpensTheTownSquare) {
  // The message text is printed if entering the town failed.
  ASSERT_TRUE(TGame::B(G.Data.get(), "town")) << Screens.MessageText;
  DrawTown();
  const std::pair<int32_t, std::string> Want[] = {{BTFirstTownPage, "Marketplace"},
                                                  {BTFirstTownPage + 1, "Downtown"},
                                                  {BTFirstTownPage + 2, "Smithy (closed)"},
                                                  {BTLastTownPage, "Shipyard"}};
  for (const auto& [ID, Caption] : Want) {
    ASSERT_NE(FindButton(ID), nullptr) << ID;
    EXPECT_EQ(FindButton(ID)->Caption, Caption);
  }
  EXPECT_EQ(FindButton(OrderId(ORest))->Caption, "Return to lair");
}

TEST_F(UiTown, PricesAreQuotedAndClosedFacilitiesGreyed) {
  DrawTown();
  const int64_t Rate = TGame::N(G.P(1), "rate");
  EXPECT_TRUE(Shows(952, 154, "Market rate " + std::to_string(Rate), Ink, 18));
  EXPECT_TRUE(Shows(1080, 350, G.TradeQuote(OBuyFood, 1) + " / " + G.TradeQuote(OSellFood, 1), 0x8C5A2C, 16));
  // The closed smithy's price is the rate divided by 5 and rounded up, and the shipyard's is the
  // rate halved and rounded up. For a rate of 12 these are (12+4)/5 = 3 and (12+1)/2 = 6.
  EXPECT_TRUE(Shows(1080, 422, std::to_string((Rate + 4) / 5), 0x585860, 16));  // no smithy
  EXPECT_TRUE(Shows(1080, 458, std::to_string((Rate + 1) / 2), 0x8C5A2C, 16));  // a shipyard
  EXPECT_TRUE(Shows(808, 508, "Smithy closed / Shipyard open", 0x8C5A2C, 16));
}

TEST_F(UiTown, AClosedSmithyStillOpensAndItsRefusalComesFromTheModel) {
  // Town pages count from 1, with 0 as the square, so the third page button opens page 3, the
  // smithy. Emptying the button table before drawing leaves only that page's buttons to be found.
  Activate(BTFirstTownPage + 2);
  EXPECT_EQ(Dialog.TownPage, 3);
  ButtonCount = 0;
  DrawTown();
  EXPECT_EQ(FindButton(OrderId(OBuyArms))->Caption, "Buy arms (closed)");
  Activate(OrderId(OBuyArms));
  EXPECT_EQ(Screens.Screen, SCDialog);
  // Town orders are given by the town actor, and the refusal comes from the model while the state
  // hash stays the same.
  EXPECT_EQ(Dialog.Pending.Actor, TGame::N(G.Data.get(), "townActor"));
  const std::string Before = G.StateHash();
  Activate(BTConfirmOrder);
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_FALSE(Dialog.Error.empty());
  EXPECT_EQ(G.StateHash(), Before);
  Activate(BTCancelOrder);
  Screens.Screen = SCGame;
  // Escape (key 27) on the campaign screen leaves the smithy page for the square.
  Key(27, 0);  // Escape returns to the square
  EXPECT_EQ(Dialog.TownPage, 0);
}

TEST_F(UiTown, BuyingFoodAndReturningToTheLair) {
  const int64_t Food = TGame::N(G.P(1), "food");
  Activate(BTFirstTownPage);
  Activate(OrderId(OBuyFood));
  Activate(BTQuantity);
  // Digit 5 replaces the armed quantity, and confirming adds 5 food to province 1 while the visit
  // goes on. Confirming the rest order then leaves the town and passes the turn.
  Key('5', 0);
  Activate(BTConfirmOrder);
  EXPECT_EQ(TGame::N(G.P(1), "food"), Food + 5) << Screens.MessageText;
  EXPECT_TRUE(TGame::B(G.Data.get(), "town"));
  Activate(OrderId(ORest));
  DrawFrame();
  EXPECT_NE(FindCaption("Confirm order"), nullptr);
  Activate(BTConfirmOrder);
  EXPECT_FALSE(TGame::B(G.Data.get(), "town"));
  EXPECT_EQ(TGame::N(G.Data.get(), "queueIndex"), 1);
}

}  // namespace

namespace {

// Counts distinct pixel values by sorting a copy of the pixels and dropping adjacent duplicates.
int DistinctColours(const TArt& A) {
  std::vector<uint32_t> Seen(A.Pixels);
  std::sort(Seen.begin(), Seen.end());
  return int(std::unique(Seen.begin(), Seen.end()) - Seen.begin());
}

}  // namespace

TEST(Scenes, WithoutTheLandscapeTheTownAndTheBeastArePainted) {
  // Closing the artwork and dropping both cached pictures makes the next calls paint them.
  CloseArtwork();
  TownArt.reset();
  BeastArt.reset();
  const TArt& Town = TownPicture();
  const TArt& Beast = BeastPicture();
  EXPECT_GE(DistinctColours(Town), 10);
  EXPECT_GE(DistinctColours(Beast), 6);
  // Painted at half size and doubled: the moon over the town, the beast's eye.
  EXPECT_EQ(Town.Get(570, 66) & 0xFFFFFF, AIce);
  EXPECT_EQ(Town.Get(571, 67) & 0xFFFFFF, AIce);
  EXPECT_EQ(Beast.Get(146, 202) & 0xFFFFFF, AGold);
  // The second call returns the same cached object. Resetting the caches afterwards keeps painted
  // art out of later tests.
  EXPECT_EQ(&TownPicture(), &Town);  // made once
  TownArt.reset();
  BeastArt.reset();
}

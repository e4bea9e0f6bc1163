// The advisor: on a person's turn, the order the computer's planning style
// would give for the acting province or party, its preview and one line of
// why, and a way into that order's dialog filled in, which the person may
// change or cancel. The model decides on a copy of the campaign, so asking
// changes nothing. In a first campaign the same advice stands as a hint above
// the orders for the first six months, with what ends a province's turn.
#include "kv_ui_state.h"

#include <stdexcept>

namespace {

constexpr int64_t FirstStepsMonths = 6;

// The advice of one turn, asked once: the copy the model decides on is
// costly to make every frame. ShownTurn is the turn whose advice is open over
// the map, or -1; FocusOpen, that its first frame gives the focus to "Open this order".
struct TAsked {
  uint64_t Serial = 0, Noted = 0;
  int64_t Turn = -1, ShownTurn = -1;
  bool FocusOpen = false;
  TAdvice Advice;
};
// Made on first use: the interface's state is reset while the program's statics are still being made.
TAsked& Asked() {
  static TAsked State;
  return State;
}

bool Shown() {
  return Asked().ShownTurn >= 0 && Asked().ShownTurn == TurnNumber() && AdviceOffered() && Screens.CommandGroup < 0;
}

// Months since the scenario's first, by the world book; unknown counts as past the first steps.
int64_t MonthsPlayed() {
  TCampaign Doc = G.Campaign();
  const int64_t Scenario = Doc.Scenario();
  const TJson* Book = Scenario >= 1 ? TGame::Item(TGame::List(&WorldBook, "scenarios"), size_t(Scenario - 1)) : nullptr;
  if (!TGame::Has(Book, "year")) return FirstStepsMonths;
  const auto MonthOf = [](TCampaign Dated) { return Dated.Year() * 12 + Dated.Month(); };
  return MonthOf(Doc) - MonthOf(Book);
}

// The advice key as the order buttons show it, or none when it has no letter.
int32_t AdviceKey() {
  const int32_t K = Settings.Bindings[AdviceBinding];
  return K > ' ' && K < 127 ? K : 0;
}

// "First steps: Hunt, by Corran Vale. Food 5 is ... Giving an order ends Frostmere's turn."
std::string FirstStepsHint(const TAdvice& A) {
  const std::string Place = G.IsExile() ? "the party's" : ProvinceName(G.Province()) + "'s";
  return "First steps: " + AdvisedOrder(A.Order) + ". " + A.Why + " Giving an order ends " + Place + " turn.";
}

void DrawHint() {
  const TAdvice& A = CurrentAdvice();
  if (!A.Given) return;
  const std::string Hint = FirstStepsHint(A);
  const int32_t Rows = std::min(4, WrappedRows(Hint, 656, 14)), H = 21 * Rows + 10, Y = OutcomeTop() - 6 - H;
  Fill(576, Y, 680, H, Panel);
  Outline(576, Y, 680, H, Cream);
  Wrapped(588, Y + 6, 656, Hint, Cream, 14, Rows);
}

void DrawAdvice() {
  const TAdvice& A = CurrentAdvice();
  Frame(676, 180, 552, 330, "ADVICE");
  if (!A.Given) {
    Wrapped(700, 214, 504, "No order is due here now.", Cream, 18, 2);
  } else {
    TextIn(700, 214, 504, AdvisedOrder(A.Order), Gold, 20);
    Wrapped(700, 250, 504, NamedPreview(A.Order, A.Preview), Cream, 16, 5);
    Wrapped(700, 372, 504, A.Why, White, 16, 3);
    // Found by the frame that draws it, whatever the frame before held when the key came.
    if (Asked().FocusOpen) Focus = ButtonCount;
    Asked().FocusOpen = false;
    MenuItem(698, 452, 250, 42, BTFollowAdvice, 0, "Open this order", true);
  }
  Button(966, 452, 238, 42, BTCloseAdvice, "Back");
}

}  // namespace

bool AdviceOffered() {
  return Screens.Screen == SCGame && G.Data && !G.Finished() && !G.InBattle() && !G.Campaign().Town() &&
         G.AwaitsPlayer() && !ComputerActing();
}

const TAdvice& CurrentAdvice() {
  static const TAdvice None;
  if (!G.Data) return None;
  TAsked& A = Asked();
  if (A.Serial != G.Data->Serial() || A.Noted != G.Noted || A.Turn != TurnNumber()) {
    A.Serial = G.Data->Serial();
    A.Noted = G.Noted;
    A.Turn = TurnNumber();
    A.Advice = G.Advice();
  }
  return A.Advice;
}

std::string AdvisedOrder(const TCommand& Cmd) {
  const std::string Name = Cmd.Kind >= 0 && Cmd.Kind < OrderCount ? OrderNames[Cmd.Kind] : "Rest";
  const std::string By = CharacterName(Cmd.Actor);
  return By.empty() ? Name : Name + ", by " + By;
}

void AdviceActivate(int32_t ID) {
  Screens.CommandGroup = -1;
  if (ID == BTCloseAdvice) {
    Asked().ShownTurn = -1;
    Focus = 0;
  } else if (ID == BTAdvice && AdviceOffered()) {
    Asked().ShownTurn = TurnNumber();
    Asked().FocusOpen = true;
  } else if (ID == BTFollowAdvice && Shown() && CurrentAdvice().Given) {
    const TCommand Order = CurrentAdvice().Order;
    Asked().ShownTurn = -1;
    OpenDialog(Order.Kind);
    if (Screens.Screen != SCDialog) return;
    // Filled in as the advisor would give it; Confirm stays the person's to press.
    Dialog.Pending = Order;
    Dialog.Quantity = std::to_string(Order.Amount);
    Dialog.QuantityFresh = true;
  }
}

bool AdviceShown() { return Shown(); }

void DrawAdvisor() {
  if (!AdviceOffered()) return;
  MenuItem(806, 739, 218, 34, BTAdvice, AdviceKey(), "Advice", true);
  if (Shown())
    DrawAdvice();
  else if (FirstStepsDue() && Screens.CommandGroup < 0)
    DrawHint();
}

bool FirstStepsDue() { return Settings.FirstSteps && G.Data && !Observed() && MonthsPlayed() < FirstStepsMonths; }

void ForgetAdvice() { Asked() = TAsked(); }

void FirstCampaignEnded() {
  if (!Settings.FirstSteps || !G.Data || Observed()) return;
  Settings.FirstSteps = false;
  try {
    SaveSettings();
  } catch (const std::exception& E) {
    Screens.MessageText = E.what();  // off for this run all the same
  }
}

// Whose turn it is and what just happened: the outcome of a person's deed kept
// in view, the quieter line about everyone else's, the panel shown while the
// computer plays, and the hand-over that passes the seat and tells a person
// what happened to their fellowship since their last turn.
#include "kv_ui_motion.h"
#include "kv_ui_state.h"

namespace {

// The computer's panel answers letters, never the digits that give orders, so
// keys pressed out of habit as a turn ends open nothing.
struct TPanelKey {
  int32_t X, Y, ID;
  char Key;
  const char* Caption;  // the pause and speed buttons say what they are set to
};
const TPanelKey PanelKeys[] = {
    {684, 666, BTPause, 'p', nullptr},         {874, 666, BTSpeed, 'f', nullptr},
    {1064, 666, BTMainMenu, 'm', "Main menu"}, {684, 704, BTChronicle, 'l', "Chronicle"},
    {874, 704, BTRoster, 'r', "Roster"},
};

int64_t HumanFellowships() {
  int64_t Count = 0;
  for (size_t F = 1; F <= TGame::Len(G.Campaign().Factions()); ++F) Count += G.Human(int64_t(F));
  return Count;
}

// Whose outcome is shown: with several people at the machine, by name.
std::string OutcomeHeading() {
  return HumanFellowships() > 1 ? Upper(CharacterName(Seat.OutcomeOf)) + "'S LAST ORDER" : "YOUR LAST ORDER";
}

// "Rusk Varga / Fennick Hollow: land improved by 8." for line I of the log.
std::string ShortLine(size_t I) {
  const TAttribution& A = G.Attributions[I];
  std::string Who = A.Fellowship > 0 ? CharacterName(A.Fellowship) : "Month-end";
  if (A.Province > 0) Who += " / " + ProvinceName(A.Province);
  return Who + ": " + ReaderLine(I);
}

}  // namespace

int64_t TurnNumber() {
  TCampaign Doc = G.Campaign();
  return (Doc.Year() * 12 + Doc.Month()) * 100 + Doc.QueueIndex();
}

std::string TurnHeading(const TAttribution& A) {
  const std::string When = MonthName(A.Month) + " " + std::to_string(A.Year) + " \xC2\xB7 ";
  if (A.Fellowship <= 0) return When + "Month-end";
  std::string Heading = When + CharacterName(A.Fellowship) + " fellowship";
  if (A.Province > 0) Heading += " \xC2\xB7 " + ProvinceName(A.Province);
  return Heading;
}

bool PanelKey(int32_t KeyCode) {
  for (const TPanelKey& K : PanelKeys)
    if (K.Key == KeyCode) return true;
  return false;
}

bool ComputerActing() {
  // A replay is the log's from start to end, whoever decided.
  if (Watching()) return Screens.Screen == SCGame && G.Data;
  if (Screens.Screen != SCGame || !G.Data || G.Finished()) return false;
  // Online, every turn but this seat's is someone else's, played at the referee.
  if (OnlineSeat()) return !OnlineYours();
  // A battle between two computer fellowships is the computer's from start to end.
  if (const TBattle Bt = G.Battle()) return !G.Human(Bt.Attacker()) && !G.Human(Bt.Defender());
  return !G.Campaign().Town() && !G.AwaitsPlayer();
}

void KeepOutcome(uint64_t NotedBefore, const std::string& Result, int64_t Decider) {
  const uint64_t Fresh = std::min<uint64_t>(G.Noted - NotedBefore, G.Log.size());
  Seat.Outcome.clear();
  for (size_t I = G.Log.size() - size_t(Fresh); I < G.Log.size(); ++I) {
    // Online the referee has played on past the deed: the first other fellowship's line is no longer the deed's.
    const int64_t Actor = G.Attributions[I].Fellowship;
    if (OnlineSeat() && Actor > 0 && Actor != Decider) break;
    Seat.Outcome.push_back(ReaderLine(I));
  }
  if (Seat.Outcome.empty()) Seat.Outcome.push_back(NamedLeads(Result));
  Seat.OutcomeOf = Decider;
  Seat.LogSeen = G.Noted;
}

void FollowChronicle() {
  if (G.Noted != Seat.LogSeen && !G.Log.empty()) Seat.Elsewhere = ShortLine(G.Log.size() - 1);
  Seat.LogSeen = G.Noted;
}

void CheckHandOver() {
  // An online seat is one person's alone: nothing is handed over.
  if (Watching() || OnlineSeat()) return;
  if (Screens.Screen != SCGame || !G.Data || G.InBattle() || !G.AwaitsPlayer() || TurnNumber() == Seat.HandedTurn)
    return;
  Seat.HandedTurn = TurnNumber();
  const int64_t F = G.Faction();
  const bool NewSeat = HumanFellowships() > 1 && F != Seat.Seated;
  if (NewSeat || !G.SinceLastTurn(F).empty()) {
    Screens.Screen = SCHandOver;
    Seat.HandOverOpened = SDL_GetTicks();
    Screens.CommandGroup = -1;
    Focus = 0;
  }
  Seat.Seated = F;
}

bool HandOverInput() {
  if (Screens.Screen != SCHandOver) return false;
  if (SDL_GetTicks() - Seat.HandOverOpened < HandOverGuard) return true;
  // What the last person did was theirs: the next one starts with a clear screen.
  if (Seat.OutcomeOf != Seat.Seated) Seat.Outcome.clear();
  Screens.Screen = SCGame;
  Seat.SelectedProvince = int32_t(G.Province());
  Focus = 0;
  return true;
}

void ForgetTurns() {
  Seat.Outcome.clear();
  Seat.OutcomeOf = 0;
  Seat.ChronicleFilter = 0;
  Seat.Elsewhere.clear();
  Seat.Seated = 0;
  Seat.HandedTurn = -1;
  Seat.LogSeen = G.Noted;
  ForgetAdvice();
  // A battle fought before this campaign was begun or loaded is not this person's to read about.
  Seat.ReportedBattle = G.Story.Serial;
  ForgetMotion();
}

// ---- The hand-over screen -------------------------------------------------------

namespace {

// The hand-over's list runs from here to where the last order's box begins.
constexpr int32_t SinceTop = 296, SinceBottom = 592, SinceRow = 21, SinceGap = 5;

// Month-end events in F's provinces that noted no sentence (snow, a festival,
// an epidemic's second month), after the last event noted before line Since
// (counted as TGame::Noted counts): what befell F since its last turn.
std::vector<std::string> UnnotedEvents(int64_t F, uint64_t Since) {
  std::vector<std::string> Out;
  for (const TEventFigures& E : G.Figures) {
    if (E.Line > 0 && E.Line < Since)
      Out.clear();
    else if (E.Line == 0 && G.P(E.Province).Owner() == F)
      Out.push_back("Month-end: " + G.Described(E));
  }
  return Out;
}

// Each line since F's last turn, with the figures each changed, then the events that noted none.
std::vector<std::string> SinceLines(int64_t F) {
  const std::vector<size_t> Lines = G.SinceLastTurn(F);
  std::vector<std::string> Out;
  for (const size_t I : Lines) Out.push_back(ShortLine(I));
  if (!Lines.empty()) {
    const std::vector<std::string> Unnoted = UnnotedEvents(F, G.Noted - (G.Log.size() - 1 - Lines[0]));
    Out.insert(Out.end(), Unnoted.begin(), Unnoted.end());
  }
  return Out;
}

void DrawSinceLastTurn(int64_t F) {
  const std::vector<std::string> Lines = SinceLines(F);
  Text(330, 262, "SINCE YOUR LAST TURN", Gold, 18);
  if (Lines.empty()) {
    Text(330, SinceTop, "Nothing has befallen your fellowship.", Cream, 16);
    return;
  }
  // The newest lines that fit, each wrapped whole; the chronicle keeps the rest.
  const auto Height = [](const std::string& Line) {
    return std::min(3, WrappedRows(Line, 860, 14)) * SinceRow + SinceGap;
  };
  const int32_t Note = SinceRow + SinceGap;
  size_t First = Lines.size();
  for (int32_t Room = SinceBottom - SinceTop; First > 0 && Height(Lines[First - 1]) <= Room - (First > 1 ? Note : 0);)
    Room -= Height(Lines[--First]);
  int32_t Y = SinceTop;
  if (First > 0) {
    Text(330, Y, Num(int32_t(First)) + " earlier lines are in the chronicle.", Muted, 14);
    Y += Note;
  }
  for (size_t I = First; I < Lines.size(); Y += Height(Lines[I++]))
    Wrapped(330, Y, 860, Lines[I], Cream, 14, 3);
}

// The outcome the hand-over interrupted, so that the one who gave the order still reads it.
void DrawLastOrder(int64_t F) {
  if (Seat.Outcome.empty()) return;
  Fill(100, 600, 1080, 56, Panel);
  Outline(100, 600, 1080, 56, Gold);
  Text(112, 606, Seat.OutcomeOf == F ? "YOUR LAST ORDER" : OutcomeHeading(), Gold, 14);
  TextIn(112, 628, 1056, Seat.Outcome[0], Cream, 16);
}

}  // namespace

void DrawHandOver() {
  const int64_t F = G.Faction();
  const bool HotSeat = HumanFellowships() > 1;
  const std::string Leader = CharacterName(F);
  Frame(70, 100, 1140, 630, HotSeat ? "PASS THE SEAT" : "YOUR TURN");
  Portrait(100, 140, 196, 268, int32_t(Bound(F, 0, PortraitSlots - 1)));
  Fill(100, 420, 196, 14, BannerColor(int32_t(F)));
  Text(330, 140, HotSeat ? "Pass the seat to " + Leader : Leader + ", your turn", Gold, 26);
  Text(330, 184, YearText() + " / " + (G.IsExile() ? "on the road at " : "orders for ") + ProvinceName(G.Province()),
       Cream, 18);
  // The goal, as the fellowship panel gives it.
  Text(330, 216, WritProgress(F), White, 16);
  DrawSinceLastTurn(F);
  DrawLastOrder(F);
  Text(330, 672, "Press any key or click to take the seat.", Gold, 18);
}

// ---- The computer's turn --------------------------------------------------------

void DrawComputerTurn() {
  const int64_t F = G.Faction(), Queue = int64_t(TGame::Len(G.Campaign().Queue()));
  Portrait(584, 584, 84, 112, int32_t(Bound(F, 0, PortraitSlots - 1)));
  Fill(584, 700, 84, 8, BannerColor(int32_t(F)));
  const std::string Who = OnlineSeat() ? OnlineWaiting()
                         : F > 0       ? CharacterName(F) + " fellowship is acting in " + ProvinceName(G.Province())
                                       : "The month draws to its end.";
  Wrapped(684, 584, 564, Who, Cream, 18, 2);
  Text(684, 634,
       "Turn " + std::to_string(G.Campaign().QueueIndex() + 1) + " of " + std::to_string(Queue) + " / " +
           YearText(),
       Muted, 16);
  if (Loop.ObservePaused) Text(1140, 634, "Paused", Gold, 18);
  for (const TPanelKey& K : PanelKeys) {
    // The referee sets the pace of an online campaign.
    if (OnlineSeat() && (K.ID == BTPause || K.ID == BTSpeed)) continue;
    const std::string Caption = K.ID == BTPause   ? (Loop.ObservePaused ? "Resume" : "Pause")
                                : K.ID == BTSpeed ? "Speed: " + SpeedName()
                                                  : K.Caption;
    MenuItem(K.X, K.Y, 186, 34, K.ID, K.Key, Caption, true);
  }
  TextIn(684, 746, 566, Seat.Elsewhere, Muted, 14);
}

// ---- A person's outcome -----------------------------------------------------------

namespace {

// The box holds six rows; a line takes two at most, the rest of it cut after a word.
constexpr int32_t OutcomeRows = 6, OutcomeLineRows = 2;

int32_t RowsOf(const std::string& Line) { return std::min(OutcomeLineRows, WrappedRows(Line, 656, 16)); }

// How many of the outcome's lines the box shows, with the rows they take.
size_t OutcomeLinesShown(int32_t& Rows) {
  Rows = 0;
  size_t Lines = 0;
  for (; Lines < Seat.Outcome.size() && Rows + RowsOf(Seat.Outcome[Lines]) <= OutcomeRows; ++Lines)
    Rows += RowsOf(Seat.Outcome[Lines]);
  return Lines;
}

int32_t OutcomeHeight() {
  if (Seat.Outcome.empty()) return 0;
  int32_t Rows = 0;
  const size_t Lines = OutcomeLinesShown(Rows);
  return 34 + 24 * Rows + (Lines < Seat.Outcome.size() ? 22 : 0);
}

}  // namespace

int32_t OutcomeTop() { return 528 - OutcomeHeight(); }

void DrawOutcome() {
  if (Seat.Outcome.empty()) return;
  int32_t Rows = 0;
  const size_t Shown = OutcomeLinesShown(Rows);
  const int32_t H = OutcomeHeight(), Y = OutcomeTop();
  Fill(576, Y, 680, H, Panel);
  Outline(576, Y, 680, H, Gold);
  Text(588, Y + 8, OutcomeHeading(), Gold, 14);
  int32_t Row = 0;
  for (size_t I = 0; I < Shown; Row += RowsOf(Seat.Outcome[I++]))
    Wrapped(588, Y + 30 + 24 * Row, 656, Seat.Outcome[I], Cream, 16, OutcomeLineRows);
  if (Shown < Seat.Outcome.size())
    Text(588, Y + 30 + 24 * Rows, Num(int32_t(Seat.Outcome.size() - Shown)) + " more lines: the chronicle (L).", Muted,
         14);
}

// The battle screen: the panel describing one unit, the battle's day, weather
// and food, the battlefield picture with its labels, the council and message
// panels, and the controls of the battle's phase (the defence question, the
// deployment or the grid of actions). Also the screen's side of input: presses
// on the battlefield, the battle keys and the battle buttons.
#include "kv_model_battle.h"
#include "kv_model_rules.h"
#include "kv_ui_motion.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

#include <array>
#include <cmath>

namespace {

// The order gives the action buttons their order and their ids.
const char* const Actions[] = {"move", "melee",      "archery", "charge", "mist",     "duel",
                               "fire", "extinguish", "retreat", "rest",   "reinforce"};
constexpr int32_t ActionCount = 11;
static_assert(BTFirstAction + ActionCount - 1 == BTLastAction, "one button id per action");
const char* const Weather[] = {"Clear", "Cloudy", "Rain", "Snow"};
const char* const Ground[] = {"Plain", "Forest", "Hill", "Mountain", "Castle", "River", "Marsh", "Ice"};

constexpr uint32_t Bronze = 0x8C5A2C, Plum = 0x803C8C, Navy = 0x1C2C70, Greyed = 0x585860;

// The battlefield picture stands here, at twice its field size.
constexpr int32_t FieldX = 392, FieldY = 16;
// The defence question's frame, drawn over the battlefield.
constexpr int32_t QuestionX = 614, QuestionY = 194, QuestionW = 586, QuestionH = 306;

constexpr int32_t ConfirmKey = 13, SpaceKey = 32;

// ---- The battle record ----------------------------------------------------

// The faction that leads a side: the attacker for side 1, the defender for side 0.
int64_t SideFaction(int64_t Side) { return Battlefield::SideFaction(G.Battle(), Side); }
// The side whose units act now.
int64_t ActingSide() { return G.Battle().Side(); }
bool Deploying() { return G.Battle().Deploy(); }

TCharacter UnitCharacter(int64_t Index) { return G.C(G.UnitObj(Index).Char()); }
std::string UnitName(int64_t Index) { return UnitCharacter(Index).Name(); }
int64_t UnitSide(int64_t Index) { return G.UnitObj(Index).Side(); }
int64_t UnitCount() { return int64_t(TGame::Len(G.Battle().Units())); }

std::string GroundName(int64_t Q, int64_t R) { return Ground[Bound(G.Terrain(Q, R), 0, 7)]; }


std::string Text64(int64_t V) { return Num(int32_t(V)); }
std::string Pair(int64_t A, int64_t B) { return Text64(A) + "/" + Text64(B); }

// ---- Whose battle the selection belongs to ----------------------------------

constexpr TBattleId NoBattle = {-1, -1, -1, -1, -1, -1};

TBattleId BattleIdentity() {
  if (!G.InBattle()) return NoBattle;
  const TBattle Bt = G.Battle();
  return {Bt.Origin(), Bt.Destination(), Bt.Attacker(), Bt.Defender(), G.Campaign().Year(), G.Campaign().Month()};
}

void FollowBattle() {
  const TBattleId Id = BattleIdentity();
  if (Combat.SeenBattle == Id) return;
  // Before the screen met any battle the selection still holds its start value.
  if (Combat.SeenBattle) Combat.Unit = Combat.Target = -1;
  Combat.SeenBattle = Id;
}

// ---- Perspective --------------------------------------------------------------

// The side the player speaks for; with both sides human-led, the attackers.
int64_t OurSide() {
  if (G.Human(SideFaction(1))) return 1;
  if (G.Human(SideFaction(0))) return 0;
  return ActingSide();
}

int64_t ShownUnit() {
  if (G.UnitObj(Combat.Unit)) return Combat.Unit;
  for (int64_t I = 0; I < UnitCount(); ++I)
    if (G.UnitObj(I).Active()) return I;
  return -1;
}

// The battlefield lights a movement range, and caches its costs, only for this
// selection; elsewhere the cached costs belong to another unit or moment.
bool RangeShown(int64_t Index) {
  TUnit U = G.UnitObj(Index);
  const bool Moving = Combat.Mode == "move" || Combat.Mode == "charge";
  return U && Moving && !Deploying() && U.Active() && !U.Spent() &&
         UnitSide(Index) == ActingSide() && G.BattleHuman() && !Rules::MustRest(UnitCharacter(Index));
}

// ---- Drawing -----------------------------------------------------------------

// Word: the glossary's name for the figure, when not its label.
void ValueLine(int32_t Y, const std::string& LabelText, const std::string& Value, uint32_t C,
               const std::string& Word = "") {
  Text(28, Y, LabelText, Ink, 20);
  Text(238, Y, Value, C, 20);
  Explain(28, Y - 2, 340, 26, Word.empty() ? LabelText : Word);
}

std::string UnitStatus(TUnit U, TCharacter Ch) {
  std::string Status = "Ready";
  if (U.Spent()) Status = "Done";
  if (Deploying()) Status = "Deploying";
  if (Rules::MustRest(Ch) && !U.Spent() && !Deploying()) Status = "Must rest";
  return Status;
}

uint32_t StatusColour(const std::string& Status) {
  if (Status == "Done") return Greyed;
  if (Status == "Must rest") return Red;
  return Jade;
}

// The side's name as the panel and the heading give it.
std::string SideName(int64_t Side) { return ArmyName(SideFaction(Side), SideFaction(1 - Side)); }

void DrawUnitPanel(int64_t Index) {
  TUnit U = G.UnitObj(Index);
  TCharacter Ch = UnitCharacter(Index);
  const int64_t Cid = U.Char(), Side = UnitSide(Index);
  Portrait(28, 30, 134, 188, int32_t(Cid));
  Text(180, 30, "Companion", Ink, 20);
  const std::string Army = SideName(Side);
  // A banner colour is unreadable as text on paper: it stands in a chip beside
  // dark text, and a fellowship's name too long for the line takes two smaller ones.
  Fill(180, 64, 20, 20, BannerColor(int32_t(SideFaction(Side))));
  if (int32_t(Army.size()) * 15 <= 168)
    Text(208, 64, Army, Ink, 20);
  else
    Wrapped(208, 58, 168, Army, Ink, 14, 2);
  if (Cid == Battlefield::SideCommander(G.Battle(), Side)) {
    Text(180, 98, "Commander", Bronze, 20);
    Explain(180, 96, 180, 24, "Commander");
  }
  const std::string Status = UnitStatus(U, Ch);
  Text(180, 132, Status, StatusColour(Status), 20);
  Explain(180, 130, 180, 24, "Status");
  Text(180, 160, "Body " + Text64(Ch.Body()), Ink, 18);
  Text(180, 184, "Arrows " + Text64(U.Arrows()), Ink, 18);
  Text(180, 208, "Movement " + Text64(G.Allowance(Index, false)), Ink, 18);
  const char* const Figures[3] = {"Body", "Arrows", "Movement"};
  for (int32_t I = 0; I < 3; ++I) Explain(180, 158 + 24 * I, 180, 22, Figures[I]);
  Text(28, 238, Ch.Name(), Plum, 24);
  ValueLine(274, "Soldiers", Text64(Ch.Soldiers()), Navy);
  ValueLine(306, "Skill / Arms",
            Pair(Battlefield::SideSkill(G.Battle(), Side), Battlefield::SideArms(G.Battle(), Side)), Navy);
  ValueLine(338, "Str / Dex", Pair(Ch.Strength(), Ch.Dexterity()), Navy);
  ValueLine(370, "Wisdom", Text64(Ch.Wisdom()), Navy);
  ValueLine(402, "Ground", GroundName(U.Q(), U.R()), Navy);
}

void DrawBattleLines(int64_t Ours) {
  ValueLine(434, "Day", Text64(G.Battle().Day()) + " / " + Text64(Rules::BattleDays), Bronze);
  ValueLine(466, "Weather", Weather[Bound(G.Battle().Weather(), 0, 3)], Navy);
  // Nobody's army is "ours" when no person fights.
  const bool Watched = !G.Human(SideFaction(0)) && !G.Human(SideFaction(1));
  ValueLine(498, Watched ? "Food attack" : "Food ours", Text64(Battlefield::SideFood(G.Battle(), Ours)), Bronze,
            "Rations");
  ValueLine(530, Watched ? "Food defence" : "Food theirs", Text64(Battlefield::SideFood(G.Battle(), 1 - Ours)), Red,
            "Rations");
}

void DrawField() {
  Field->Update(G, Combat.Unit, Combat.CursorQ, Combat.CursorR, Combat.Mode, Settings.FellowshipMarks, FieldMotion());
  Field->Art.Draw(Ren, FieldX, FieldY, 2 * FieldW, 2 * FieldH);
  NotePicture(FieldX, FieldY, 2 * FieldW, 2 * FieldH);
  const std::string Name = ProvinceName(G.Battle().Destination());
  const int64_t Acting = ActingSide();
  const std::string Heading =
      Upper(Name) + " / " + (Acting == 0 ? "DEFENDERS: " : "ATTACKERS: ") + Upper(SideName(Acting));
  Fill(400, 18, 16 + 27 * int32_t(Heading.size()) / 2, 30, Panel);
  Text(408, 24, Heading, Cream, 18);
}

// Each banner's soldier count, centred on the plate under it.
void DrawSoldierCounts() {
  const TFieldMotion Motion = FieldMotion();
  for (int64_t I = 0; I < UnitCount(); ++I) {
    TUnit U = G.UnitObj(I);
    if (!U.Active()) continue;
    int32_t CX = 0, CY = 0;
    TField::Centre(U.Q(), U.R(), CX, CY);
    const bool Sliding = I == Motion.Sliding;  // the count rides with its banner
    const std::string Count = Text64(UnitCharacter(I).Soldiers());
    const int32_t W = Columns(Count) * SmallestText * 3 / 4;
    const int32_t X = 2 * CX + FieldX - W / 2 + (Sliding ? Motion.DX : 0), Y = 2 * CY + (Sliding ? Motion.DY : 0);
    Fill(X - 2, Y + 22, W + 4, 16, Panel);
    Text(X, Y + 23, Count, White, SmallestText);
  }
}

void DrawCursorLine() {
  std::string Line = "Cursor " + Num(Combat.CursorQ + 1) + "," + Num(Combat.CursorR + 1) + " / " +
                     GroundName(Combat.CursorQ, Combat.CursorR);
  const int64_t Here = G.UnitAt(Combat.CursorQ, Combat.CursorR);
  const int64_t Cost =
      Combat.CursorQ >= 0 && Combat.CursorQ < FieldCols && Combat.CursorR >= 0 && Combat.CursorR < FieldRows
          ? Field->Reach[size_t(Combat.CursorR * FieldCols + Combat.CursorQ)]
          : 0;
  if (Here >= 0)
    Line += " / " + UnitName(Here);
  else if (RangeShown(Combat.Unit) && Cost >= 1 && Cost <= 9998)
    Line += " / movement " + Text64(Cost) + " of " + Text64(G.Allowance(Combat.Unit, Combat.Mode == "charge"));
  Fill(400, 532, 24 + 12 * int32_t(Line.size()), 24, Panel);
  Text(408, 536, Line, Cream, 16);
}

void DrawCouncil() {
  Fill(16, 576, 360, 208, Ink);
  Text(28, 588, "BATTLE COUNCIL", Gold, 22);
  // A watched battle was fought long ago: nothing here to save, load or ready.
  if (Watching())
    return Wrapped(28, 628, 336, "A replay: the battle is fought as it was. The bar below pauses and seeks.", Cream, 16,
                   4);
  // The left column is wide enough for "Next ready (N)" at the font's own size.
  Button(28, 628, 172, 38, BTSave, "Save");
  Button(212, 628, 146, 38, BTLoad, "Load");
  Button(28, 674, 172, 38, BTNextReady, "Next ready (N)");
  Button(212, 674, 146, 38, BTSettings, "Settings");
  Button(28, 720, 330, 38, BTHelp, "How to fight");
}

constexpr int32_t LogX = 408, LogY = 606, LogW = 840, LogSize = 14, LogRows = 5;

// A side's lines in its fellowship's colour, which reads on the log's black; the day's ends in gold.
uint32_t LogColour(int64_t Side) {
  if (Side < 0) return Gold;
  return BannerColor(int32_t(std::clamp<int64_t>(Side == 1 ? G.Story.Attacker : G.Story.Defender, 0, INT32_MAX)));
}

// The message line, and under it the newest lines of the battle log that fit.
void DrawMessage() {
  Fill(392, 576, 872, 208, Ink);
  Wrapped(408, 582, 832, Screens.MessageText, Cream, 16, 1);
  const std::vector<TLogLine> Log = BattleLog(G.Story);
  std::vector<std::pair<const TLogLine*, int32_t>> Shown;
  int32_t Rows = 0;
  for (size_t I = Log.size(); I-- > 0 && Rows < LogRows;) {
    const int32_t Need = std::min(WrappedRows(Log[I].Text, LogW, LogSize), LogRows - Rows);
    Shown.push_back({&Log[I], Need});
    Rows += Need;
  }
  int32_t Y = LogY;
  for (size_t I = Shown.size(); I-- > 0;) {
    Wrapped(LogX, Y, LogW, Shown[I].first->Text, LogColour(Shown[I].first->Side), LogSize, Shown[I].second);
    Y += Shown[I].second * (LogSize + 7);  // the row pitch of Wrapped
  }
}

void DrawDefenceQuestion() {
  Frame(QuestionX, QuestionY, QuestionW, QuestionH, "THE GARRISON AWAITS");
  Wrapped(644, 230, 522, "An enemy army approaches. Will you lead the defense?", Cream, 22, 3);
  MenuItem(638, 324, 536, 44, BTFight, '1', "Fight manually", true);
  MenuItem(638, 376, 536, 44, BTResolve, '2', "Resolve automatically", true);
  MenuItem(638, 428, 536, 44, BTWithdraw, '3', "Withdraw", true);
}

void DrawDeployment() {
  Text(408, 712, "Choose your banners, then an empty lit hex.", White, 16);
  MenuItem(408, 740, 402, 38, BTDeployed, '1', "Confirm deployment", true);
  MenuItem(828, 740, 410, 38, BTResolve, '2', "Resolve automatically", true);
}

int32_t ActionKey(int32_t I) {
  if (I < 9) return '1' + I;
  return I == 9 ? '0' : 'b';
}

// Online, while the other side's person or the referee's computer acts.
void DrawOnlineWait() {
  TextIn(408, 716, 700, OnlineWaiting(), Gold, 18);
  MenuItem(1118, 748, 138, 32, BTMainMenu, 'm', "Main menu", true);
}

void DrawActionGrid() {
  for (int32_t I = 0; I < ActionCount; ++I) {
    const std::string Caption = (Combat.Mode == Actions[I] ? ">" : "") + Upper(Actions[I]);
    MenuItem(408 + I % 6 * 142, 712 + I / 6 * 36, 138, 32, BTFirstAction + I, ActionKey(I), Caption, true);
  }
  MenuItem(1118, 748, 138, 32, BTResolve, 'a', "Resolve", true);
}

// ---- Acting ------------------------------------------------------------------

void Act(int64_t Target) {
  Combat.Target = int32_t(Target);
  Screens.MessageText =
      Decide(TDecided(DBattleAction, {Combat.Unit, Combat.Target, Combat.CursorQ, Combat.CursorR}, Combat.Mode)).Said;
}

// During deployment the selected banner moves, if it is one the player may select.
void PlaceSelected(int32_t Q, int32_t R) {
  if (CanSelectBattleUnit(Combat.Unit)) Decide(TDecided(DPlace, {Combat.Unit, Q, R}));
}

// Confirm and E on the cursor cell; while deploying they place the banner as a press would.
void ActOnCursor() {
  if (Deploying())
    PlaceSelected(Combat.CursorQ, Combat.CursorR);
  else if (G.BattleHuman())
    Act(G.UnitAt(Combat.CursorQ, Combat.CursorR));
}

void ConfirmCursor() {
  const int64_t Here = G.UnitAt(Combat.CursorQ, Combat.CursorR);
  if (Here >= 0 && UnitSide(Here) == ActingSide())
    Combat.Unit = int32_t(Here);
  else
    ActOnCursor();
}

void MoveCursor(int32_t DQ, int32_t DR) {
  Combat.CursorQ = int32_t(Bound(Combat.CursorQ + DQ, 0, FieldCols - 1));
  Combat.CursorR = int32_t(Bound(Combat.CursorR + DR, 0, FieldRows - 1));
  Combat.CursorActive = true;
}

void SelectUnderCursor() {
  const int64_t Here = G.UnitAt(Combat.CursorQ, Combat.CursorR);
  if (Here >= 0 && CanSelectBattleUnit(Here)) Combat.Unit = int32_t(Here);
}

void ChooseAction(int32_t I) {
  Combat.Mode = Actions[I];
  // These two need no cell or target: they happen at once.
  if (Combat.Mode == "rest" || Combat.Mode == "reinforce")
    Screens.MessageText =
        Decide(TDecided(DBattleAction, {Combat.Unit, -1, Combat.CursorQ, Combat.CursorR}, Combat.Mode)).Said;
}

void NextReady() {
  const int64_t Count = UnitCount();
  for (int64_t Step = 1; Step <= Count; ++Step) {
    const int64_t I = ((Combat.Unit + Step) % Count + Count) % Count;
    if (!CanSelectBattleUnit(I) || G.UnitObj(I).Spent()) continue;
    Combat.Unit = int32_t(I);
    Combat.CursorQ = int32_t(G.UnitObj(I).Q());
    Combat.CursorR = int32_t(G.UnitObj(I).R());
    Combat.CursorActive = false;
    Screens.MessageText = UnitName(I) + " awaits orders.";
    return;
  }
  Screens.MessageText = "No ready companion on this side.";
}

void Resolve() {
  const TTaken Taken = Decide(TDecided(DResolveBattle));
  Screens.MessageText = OnlineSeat() && !Taken.Taken ? Taken.Said : "Battle resolved using tactical AI.";
  if (!G.InBattle()) SaveAs(ContinuousSaveFile);
}

// The defending commander leaves the field; a commander who must rest is
// refused, and the question stays open.
void Withdraw() {
  const int64_t Commander = G.Battle().Commander0();
  for (int64_t I = 0; I < UnitCount(); ++I)
    if (G.UnitObj(I).Char() == Commander) {
      Decide(TDecided(DBattleAction, {I, -1, 0, 0}, "retreat"));
      return;
    }
}

bool OnQuestion(int32_t X, int32_t Y) {
  return G.Battle().DefensePrompt() && X >= QuestionX && X < QuestionX + QuestionW && Y >= QuestionY &&
         Y < QuestionY + QuestionH;
}

}  // namespace

void DrawBattle() {
  FollowBattle();
  if (!G.InBattle() || !Field) return;
  BackdropPattern();
  Paper(16, 16, 360, 544);
  const int64_t Ours = OurSide(), Shown = ShownUnit();
  if (Shown >= 0) DrawUnitPanel(Shown);
  DrawBattleLines(Ours);
  DrawField();
  DrawSoldierCounts();
  Fill(400, 504, 600, 26, Panel);
  Text(408, 510, "Pennant: commander   Gold: selected   Grey: acted", Gold, 16);
  DrawCursorLine();
  DrawCouncil();
  DrawMessage();
  if (Watching()) return;  // the replay's own controls stand below the field
  if (G.Battle().DefensePrompt())
    DrawDefenceQuestion();
  else if (!G.Human(SideFaction(0)) && !G.Human(SideFaction(1)))
    DrawObserverControls(408, 740);
  else if (OnlineSeat() && !OnlineYours())
    DrawOnlineWait();
  else if (Deploying())
    DrawDeployment();
  else
    DrawActionGrid();
}

bool CanSelectBattleUnit(int64_t Index) {
  TUnit U = G.UnitObj(Index);
  if (!U || !U.Active()) return false;
  if (Deploying()) return G.Human(SideFaction(UnitSide(Index)));
  return G.BattleHuman() && UnitSide(Index) == ActingSide();
}

void BattleClick(int32_t X, int32_t Y) {
  FollowBattle();
  // Online, the field answers only on the seat's own turn: the other side is played elsewhere.
  if (OnlineSeat() && !OnlineYours()) return;
  // The question's frame covers the field: a press on it is not a press on the field.
  if (!G.InBattle() || !Field || OnQuestion(X, Y)) return;
  int32_t Q = -1, R = -1;
  // Integer division truncates toward zero, so x 391 is field x 0 like x 392.
  if (!Field->At((X - FieldX) / 2, (Y - FieldY) / 2, Q, R)) return;
  Combat.CursorQ = Q;
  Combat.CursorR = R;
  const int64_t Here = G.UnitAt(Q, R);
  if (Here >= 0 && CanSelectBattleUnit(Here)) {
    Combat.Unit = int32_t(Here);
    Screens.MessageText = "Selected " + UnitName(Here) + ".";
  } else if (Deploying()) {
    PlaceSelected(Q, R);
  } else if (G.BattleHuman()) {
    Act(Here);
  }
}

std::string FieldTip(int32_t X, int32_t Y, TSDLRect& Over) {
  int32_t Q = -1, R = -1;
  if (!G.InBattle() || !Field || OnQuestion(X, Y) || X < FieldX || Y < FieldY ||
      !Field->At((X - FieldX) / 2, (Y - FieldY) / 2, Q, R))
    return "";
  // The cell's box on the picture.
  const int16_t Cell = int16_t(R * FieldCols + Q);
  int32_t X0 = FieldW, Y0 = FieldH, X1 = -1, Y1 = -1;
  for (int32_t FY = 0; FY < FieldH; ++FY)
    for (int32_t FX = 0; FX < FieldW; ++FX)
      if (Field->Cells[size_t(FY * FieldW + FX)] == Cell) {
        X0 = std::min(X0, FX);
        Y0 = std::min(Y0, FY);
        X1 = std::max(X1, FX);
        Y1 = std::max(Y1, FY);
      }
  Over = {FieldX + 2 * X0, FieldY + 2 * Y0, 2 * (X1 - X0 + 1), 2 * (Y1 - Y0 + 1)};

  // What entering costs the unit in the panel; a river is crossed only by ship.
  const int64_t Ground = G.Terrain(Q, R), Shown = ShownUnit();
  const int32_t Cost = Battlefield::EntryCost(Ground, Shown >= 0 ? UnitCharacter(Shown) : TCharacter());
  const int32_t Defence = int32_t(std::lround(Battlefield::Defence(Ground) * 100)) - 100;
  std::string Tip = GroundName(Q, R) + ", cell " + Num(Q + 1) + "," + Num(R + 1) + ": " +
                    (Cost > 0                ? "movement cost " + Num(Cost)
                     : Ground == GRiver      ? "only a ship crosses"
                                             : "impassable") +
                    ", defence " + (Defence == 0 ? "normal" : (Defence > 0 ? "+" : "") + Num(Defence) + "%") + ".";
  const int64_t Here = G.UnitAt(Q, R);
  if (Here < 0) return Tip;
  TCharacter Ch = UnitCharacter(Here);
  const bool Leads = G.UnitObj(Here).Char() == Battlefield::SideCommander(G.Battle(), UnitSide(Here));
  return Tip + "\n" + UnitName(Here) + " (" + SideName(UnitSide(Here)) + (Leads ? ", commander): " : "): ") +
         Counted(Ch.Soldiers(), "soldier", "soldiers") + ", Body " + Text64(Ch.Body()) + ", " +
         UnitStatus(G.UnitObj(Here), Ch) + ".";
}

bool BattleKey(int32_t KeyCode) {
  FollowBattle();
  if (!G.InBattle()) return false;
  switch (KeyCode) {
    case 'n': NextReady(); return true;
    case SDLK_LEFT: MoveCursor(-1, 0); return true;
    case SDLK_RIGHT: MoveCursor(1, 0); return true;
    // Up and Down also move the button focus, which the caller does next.
    case SDLK_UP: MoveCursor(0, -1); return false;
    case SDLK_DOWN: MoveCursor(0, 1); return false;
    case SpaceKey: SelectUnderCursor(); return true;
    // The model's own checks decide whether the side may rest.
    case 'r':
      Screens.MessageText =
          Decide(TDecided(DBattleAction, {Combat.Unit, -1, Combat.CursorQ, Combat.CursorR}, "rest")).Said;
      return true;
    case ConfirmKey:
      // Without the cursor in use, Confirm presses the focused button instead.
      if (!Combat.CursorActive) return false;
      ConfirmCursor();
      return true;
    case 'e': ActOnCursor(); return true;
    default: return false;
  }
}

void BattleActivate(int32_t ID) {
  FollowBattle();
  if (!G.InBattle()) return;
  if (ID >= BTFirstAction && ID < BTFirstAction + ActionCount) {
    ChooseAction(ID - BTFirstAction);
    return;
  }
  switch (ID) {
    case BTNextReady: NextReady(); break;
    case BTFight: Decide(TDecided(DFight)); break;
    case BTResolve: Resolve(); break;
    case BTWithdraw: Withdraw(); break;
    case BTDeployed: Decide(TDecided(DDeployed)); break;
    default: break;
  }
}

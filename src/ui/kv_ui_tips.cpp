// Hover and focus help: the areas a frame explains, the pointer's rest, the
// tip's words for buttons and provinces, where the tip stands and how it is
// drawn, and the guide page each screen opens with F1.
#include "kv_ui_tips.h"

#include "kv_model_rules.h"
#include "kv_ui_glossary.h"
#include "kv_ui_state.h"

#include <algorithm>
#include <vector>

namespace {

struct TTipArea {
  TSDLRect Area;
  std::string Text;
};
std::vector<TTipArea> Areas;  // this frame's, in the order drawn

enum TTipSource : uint8_t { TipNone, TipPointer, TipFocus };
TTipSource Source = TipNone;
int32_t PointerX = -1, PointerY = -1;
uint32_t MovedAt = 0;
bool PointerTipDrawn = false;  // the rested pointer's tip has had its frame
TShownTip Shown;

bool Inside(const TSDLRect& R, int32_t X, int32_t Y) { return X >= R.x && X < R.x + R.w && Y >= R.y && Y < R.y + R.h; }

bool Rested(uint32_t Now) { return Source == TipPointer && Now - MovedAt >= TipDelay; }

// Something stands over the screen and takes every input: only its buttons explain themselves.
bool Overlaid() { return !Screens.Notice.empty() || !Screens.Question.empty() || Loop.ObserveMenu; }

bool CampaignMapShown() {
  return Screens.Screen == SCGame && G.Data && !G.InBattle() && !G.Campaign().Town() && Atlas;
}

// ---- The tip's box -------------------------------------------------------------

constexpr int32_t Pad = 8, Gap = 6, Margin = 4, MostWidth = 480;
constexpr int32_t Pitch = TipSize + 7;  // the row pitch of Wrapped

std::vector<std::string> Paragraphs(const std::string& S) {
  std::vector<std::string> Out;
  for (size_t From = 0;;) {
    const size_t End = S.find('\n', From);
    Out.push_back(S.substr(From, End - From));
    if (End == std::string::npos) return Out;
    From = End + 1;
  }
}

// Beside Over, below it when there is room, else above, right, left; always on screen.
TSDLRect PlaceTip(const TSDLRect& Over, int32_t W, int32_t H) {
  const int32_t X = std::clamp(Over.x, Margin, Width - Margin - W), Y = std::clamp(Over.y, Margin, Height - Margin - H);
  if (Over.y + Over.h + Gap + H <= Height - Margin) return {X, Over.y + Over.h + Gap, W, H};
  if (Over.y - Gap - H >= Margin) return {X, Over.y - Gap - H, W, H};
  if (Over.x + Over.w + Gap + W <= Width - Margin) return {Over.x + Over.w + Gap, Y, W, H};
  if (Over.x - Gap - W >= Margin) return {Over.x - Gap - W, Y, W, H};
  return {Margin, Margin, W, H};
}

void DrawTipBox(const std::string& Tip, const TSDLRect& Over) {
  const std::vector<std::string> Lines = Paragraphs(Tip);
  int32_t Longest = 0;
  for (const std::string& L : Lines) Longest = std::max(Longest, int32_t(L.size()) * TipSize * 3 / 4);
  const int32_t TextW = std::min(Longest, MostWidth - 2 * Pad);
  int32_t Rows = 0;
  for (const std::string& L : Lines) Rows += WrappedRows(L, TextW, TipSize);
  const TSDLRect Box = PlaceTip(Over, TextW + 2 * Pad, Rows * Pitch - 7 + 2 * Pad);
  Fill(Box.x, Box.y, Box.w, Box.h, Panel);
  Outline(Box.x, Box.y, Box.w, Box.h, Gold);
  int32_t Y = Box.y + Pad;
  for (const std::string& L : Lines) {
    const int32_t LineRows = WrappedRows(L, TextW, TipSize);
    Wrapped(Box.x + Pad, Y, TextW, L, Cream, TipSize, LineRows);
    Y += LineRows * Pitch;
  }
  Shown = {Tip, Box, Over};
}

// ---- The guide's page for each screen ------------------------------------------

// The guide's rule pages, by what each is about.
constexpr int32_t FellowshipPage = 0, RoadPage = 1, SuppliesPage = 2, CompanionsPage = 3, WarPage = 4,
                  ControlsPage = 5;

// By TScreen; the campaign screen and the dialog are decided in GuidePage.
constexpr int32_t ScreenPages[ScreenCount] = {
    FellowshipPage,  // SCTitle
    FellowshipPage,  // SCSetup
    FellowshipPage,  // SCGame
    CompanionsPage,  // SCRoster
    FellowshipPage,  // SCHelp
    ControlsPage,    // SCSettings
    ControlsPage,    // SCSlots
    SuppliesPage,    // SCDialog
    WarPage,         // SCCaptive
    FellowshipPage,  // SCChronicle
    CompanionsPage,  // SCCharacter
    ControlsPage,    // SCBindings
    SuppliesPage,    // SCRiot
    CompanionsPage,  // SCRealm
    CompanionsPage,  // SCPickCharacter
    RoadPage,        // SCPickProvince
    SuppliesPage,    // SCBeastEvent
    FellowshipPage,  // SCEnd
    FellowshipPage,  // SCHandOver
    WarPage,         // SCBattleReport
};

// The screens Back leaves through ReturnScreen: the guide opened over them goes back where they would.
bool ReturnsThroughGuide(TScreen S) { return S == SCHelp || S == SCSettings || S == SCSlots || S == SCBindings; }

}  // namespace

// ---- What the screens mark ------------------------------------------------------

std::string Counted(int64_t N, const char* One, const char* Many) {
  return std::to_string(N) + " " + (N == 1 ? One : Many);
}

void Explain(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Words, const std::string& More) {
  std::string Tip = GlossaryLines(Words);
  if (!More.empty()) Tip += (Tip.empty() ? "" : "\n") + More;
  if (!Tip.empty()) Areas.push_back({{X, Y, W, H}, Tip});
}

void ExplainRow(int32_t X, int32_t Y, int32_t Size, const std::string& Line, std::initializer_list<const char*> Words) {
  const int32_t Advance = Size * 3 / 4;
  std::vector<size_t> Starts;
  for (const char* Word : Words) Starts.push_back(std::min(Line.find(Word), Line.size()));
  for (size_t I = 0; I < Starts.size(); ++I) {
    const size_t End = I + 1 < Starts.size() ? Starts[I + 1] : Line.size();
    if (End > Starts[I])
      Explain(X + int32_t(Starts[I]) * Advance, Y, int32_t(End - Starts[I]) * Advance, Size + 2, Words.begin()[I]);
  }
}

void ForgetTips() { Areas.clear(); }

// ---- The pointer and the keys -----------------------------------------------------

bool PointerMoved(int32_t X, int32_t Y, uint32_t Now) {
  const bool Showing = !Shown.Text.empty();
  PointerX = X;
  PointerY = Y;
  MovedAt = Now;
  Source = TipPointer;
  PointerTipDrawn = false;
  return Showing;
}

void RestPointer(int32_t X, int32_t Y) { PointerMoved(X, Y, SDL_GetTicks() - TipDelay); }

void HideTip() { Source = TipNone; }

void FollowFocus() { Source = TipFocus; }

bool TipDue(uint32_t Now) { return Rested(Now) && !PointerTipDrawn; }

// ---- The tip ------------------------------------------------------------------------

void DrawTip() {
  Shown = {};
  std::string Tip;
  TSDLRect Over{};
  if (Source == TipFocus && Focus >= 0 && Focus < ButtonCount) {
    const TButton& B = Buttons[Focus];
    Over = {B.X, B.Y, B.W, B.H};
    Tip = ButtonTip(B);
  } else if (Rested(SDL_GetTicks())) {
    Tip = TipAt(PointerX, PointerY, Over);
    PointerTipDrawn = true;
  }
  if (!Tip.empty()) DrawTipBox(Tip, Over);
}

const TShownTip& ShownTip() { return Shown; }

std::string TipAt(int32_t X, int32_t Y, TSDLRect& Over) {
  if (!Overlaid())
    for (size_t I = Areas.size(); I-- > 0;)
      if (Inside(Areas[I].Area, X, Y)) {
        Over = Areas[I].Area;
        return Areas[I].Text;
      }
  // A text cut short to fit its place reads whole in its tip.
  std::string Whole;
  TSDLRect Cut{};
  for (const TCutText& C : CutTexts)
    if (Inside({C.X, C.Y, C.W, C.H}, X, Y)) {
      Whole = C.Whole;
      Cut = {C.X, C.Y, C.W, C.H};
    }
  for (int32_t I = ButtonCount - 1; I >= 0; --I) {
    const TButton& B = Buttons[I];
    Over = {B.X, B.Y, B.W, B.H};
    if (!Inside(Over, X, Y)) continue;
    const std::string Tip = ButtonTip(B);
    return Tip.empty() ? Whole : Tip;
  }
  if (!Whole.empty()) {
    Over = Cut;
    return Whole;
  }
  if (Overlaid()) return "";
  if (Screens.Screen == SCGame && G.InBattle()) return FieldTip(X, Y, Over);
  if (!CampaignMapShown()) return "";
  const int64_t P = MapProvince(X, Y, Over);
  return P > 0 ? ProvinceTip(P) : "";
}

std::string ButtonTip(const TButton& B) {
  if (IsOrderId(B.ID)) return B.Caption + ": " + OrderPreview(TOrder(B.ID - BTFirstOrder), 0);
  if (B.ID == BTHuntFur) return B.Caption + ": " + OrderPreview(OHunt, 1);
  if (B.ID >= BTFirstRefusedOrder && B.ID < BTFirstRefusedOrder + OrderCount) {
    const TOrder K = TOrder(B.ID - BTFirstRefusedOrder);
    return B.Caption + ": " + OrderPreview(K, 0) + "\nNot now: " + OrderRefusal(K);
  }
  if (B.ID >= BTFirstGroup && B.ID <= BTLastGroup) return GroupContents(B.ID - BTFirstGroup + 1);
  return "";
}

std::string ProvinceTip(int64_t P) {
  TProvince Pr = G.P(P);
  const int64_t Owner = Pr.Owner(), Governor = Pr.Governor();
  std::string Tip = std::to_string(P) + ": " + Pr.Name() + "\n";
  Tip += Owner == 0 ? "Unclaimed." : "Held by the " + CharacterName(Owner) + " fellowship";
  if (Owner != 0) Tip += Governor > 0 ? ", governed by " + CharacterName(Governor) + "." : ".";
  Tip += "\n" + Counted(G.Troops(P), "man", "men") + ", " + Counted(G.Count(P), "hero", "heroes") + ", " +
         Counted(Pr.Castles(), "castle", "castles") + "; Arms " + std::to_string(Pr.Arms()) +
         ", Skill " + std::to_string(Pr.Skill()) + ".";
  if (P == G.F(G.Faction()).Home()) Tip += "\nYour home.";
  if (P == G.F(Rules::Chancellor).Home())
    Tip += "\nThe Chancellor's court: only a Royal Writ lets it be attacked.";
  const int64_t Beast = Pr.Beast();
  if (Beast > 0) Tip += "\nA " + TGame::BeastName(Beast) + " terrorises its residents.";
  return Tip;
}

// ---- The guide ------------------------------------------------------------------------

int32_t GuidePage() {
  if (Screens.Screen == SCHelp) return Screens.HelpPage;
  if (Screens.Screen == SCDialog && Dialog.Pending.Kind == OWar) return WarPage;
  if (Screens.Screen != SCGame) return ScreenPages[Screens.Screen];
  if (G.Data && G.InBattle()) return WarPage;
  // The campaign screen's panel is figures, which the glossary explains; on the road, the page about the road.
  return G.Data && G.IsExile() ? RoadPage : RulePages;
}

void OpenGuide() {
  Screens.HelpPage = GuidePage();
  if (!ReturnsThroughGuide(Screens.Screen)) Screens.ReturnScreen = Screens.Screen;
  Screens.Screen = SCHelp;
  Focus = 0;
  Screens.CommandGroup = -1;
}

// The record and event screens: the people of a province, one character's
// record, the chronicle, the fellowships and treaties, the three decisions the
// campaign raises by itself (a captive, a riot, a beast sighting), the guide,
// the settings, the key bindings and the save and load slots.
//
// Each screen only reads the campaign and the interface state; its buttons act
// through Activate (kv_ui_input.cpp). The roster, the chronicle and the realm
// share RosterOffset; only the roster pulls it back when its list shrinks.
#include "kv_assets.h"
#include "kv_model_rules.h"
#include "kv_ui_glossary.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

const char* const SortNames[8] = {"ID", "Name", "Body", "Strength", "Dexterity", "Wisdom", "Loyalty", "Soldiers"};
const char* const FilterNames[4] = {"All people", "Your fellowship", "Free residents", "Prisoners"};


constexpr uint32_t Alarm = 0xE0705C;  // the beast's threat and the food it took

std::string Value(int64_t V) { return std::to_string(V); }
// A setting is switched on or off; a person has a thing or not.
const char* Flag(bool V) { return V ? "On" : "Off"; }
const char* Has(bool V) { return V ? "yes" : "no"; }


}  // namespace

// ---- People ------------------------------------------------------------------

void DrawRoster() {
  const TCharIds Rows = CharacterRows(-1);
  const int32_t N = int32_t(Rows.size());
  // A list that shrank under the page shown (a filter, a death) falls back to its last page.
  if (Screens.RosterOffset >= N && Screens.RosterOffset > 0) Screens.RosterOffset = std::max(0, (N - 1) / 8 * 8);

  Frame(30, 98, 1218, 676, "CHARACTERS / " + ProvinceName(Seat.SelectedProvince));
  Button(48, 120, 540, 36, BTRosterSort, std::string("Sort: ") + SortNames[Bound(Screens.RosterSort, 0, 7)] + " (S)");
  Button(652, 120, 572, 36, BTRosterFilter,
         std::string("Show: ") + FilterNames[Bound(Screens.RosterFilter, 0, 3)] + " (F)");
  for (int32_t K = 0; K < 8 && Screens.RosterOffset + K < N; ++K) {
    const int32_t C = Rows[size_t(Screens.RosterOffset + K)];
    CharacterCard(48 + 604 * (K % 2), 176 + 128 * (K / 2), 572, 120, C, BTFirstCharacter + C - 1, '1' + K, false);
  }
  if (N == 0) Text(60, 208, "No people match this view.", Cream, 20);

  Button(48, 710, 184, 40, BTPreviousPage, "Previous");
  Button(252, 710, 184, 40, BTNextPage, "Next");
  Button(1034, 710, 190, 40, BTBack, "Back");
  Text(466, 722,
       Num(std::min(Screens.RosterOffset + 1, N)) + "-" + Num(std::min(Screens.RosterOffset + 8, N)) + " of " + Num(N),
       Cream, 18);
}

void DrawCharacter() {
  TCharacter Ch = G.C(Screens.SelectedActor);
  const std::string Profession = Ch.Profession();
  Frame(140, 110, 1000, 606, "CHARACTER RECORD");
  Portrait(180, 160, 160, 200, Screens.SelectedActor);
  Text(390, 160, CharacterName(Screens.SelectedActor), Gold, 28);
  Text(390, 210, Profession + " / Age " + Value(Ch.Age()) + " / " + Ch.Pronouns(), Cream, 16);
  Text(390, 250, std::string("Role: ") + RoleNames[Ch.Role()], Cream, 16);
  Text(390, 288, "Stamina " + Value(Ch.Body()) + " / " + Value(Ch.BodyMax()), Cream, 16);
  Explain(390, 286, 240, 20, "Stamina");

  const struct {
    int32_t X, Y;
    const char* Label;
    TKey Key;
  } Stats[6] = {{190, 410, "Strength", "strength"},   {490, 410, "Dexterity", "dexterity"},
                {810, 410, "Wisdom", "wisdom"},       {190, 464, "Integrity", "integrity"},
                {490, 464, "Mercy", "mercy"},         {810, 464, "Courage", "courage"}};
  for (const auto& S : Stats) {
    Stat(S.X, S.Y, S.Label, int32_t(TGame::N(Ch, S.Key)));
    Explain(S.X, S.Y - 2, 150, 20, S.Label);
  }

  Wrapped(190, 536, 890,
          CharacterStory(Screens.SelectedActor, Profession) + " Navigation: " + Has(Ch.Navigator()) +
              ". Ship: " + Has(Ch.Ship()) + ".",
          Muted, 18, 4);
  Button(190, 650, 890, 42, BTBack, "Back to roster");
}

// ---- The chronicle and the realm -------------------------------------------------

// The newest 17 lines at offset 0; paging towards older lines stops at the first page.
namespace {

constexpr int32_t ChronicleRows = 16;

// A row of the chronicle screen: a turn's heading, or one of its lines.
struct TChronicleRow {
  bool Heading;
  size_t Line;
};

bool Shown(const TAttribution& A) {
  const int64_t F = Seat.ChronicleFilter < 0 ? G.Faction() : Seat.ChronicleFilter;
  return F == 0 || A.Fellowship == F || A.About == F;
}

// Lines of one turn share a heading; month-end lines share theirs.
bool SameTurn(const TAttribution& A, const TAttribution& B) {
  return A.Month == B.Month && A.Year == B.Year && A.Fellowship == B.Fellowship &&
         (A.Fellowship == 0 || A.Province == B.Province);
}

std::vector<TChronicleRow> ChronicleRowsShown() {
  std::vector<TChronicleRow> Rows;
  const TAttribution* Last = nullptr;
  for (size_t I = 0; I < G.Log.size(); ++I) {
    const TAttribution& A = G.Attributions[I];
    if (!Shown(A)) continue;
    if (!Last || !SameTurn(*Last, A)) Rows.push_back({true, I});
    Rows.push_back({false, I});
    Last = &A;
  }
  return Rows;
}

std::string FilterCaption() {
  if (Seat.ChronicleFilter == 0) return "Showing: every fellowship";
  if (Seat.ChronicleFilter < 0) return "Showing: whose turn it is";
  return "Showing: " + CharacterName(Seat.ChronicleFilter);
}

}  // namespace

void CycleChronicleFilter() {
  const int32_t Fellowships = int32_t(TGame::Len(G.Campaign().Factions()));
  if (Seat.ChronicleFilter == 0)
    Seat.ChronicleFilter = -1;
  else if (Seat.ChronicleFilter < 0)
    Seat.ChronicleFilter = 1;
  else
    Seat.ChronicleFilter = Seat.ChronicleFilter >= Fellowships ? 0 : Seat.ChronicleFilter + 1;
  Screens.RosterOffset = 0;
}

void DrawChronicle() {
  Frame(50, 100, 1180, 630, "CHRONICLE AND LEDGER");
  const std::vector<TChronicleRow> Rows = ChronicleRowsShown();
  const int32_t Count = int32_t(Rows.size());
  // RosterOffset counts rows back from the newest; the oldest page is as far as it goes.
  const int32_t Back = std::min(Screens.RosterOffset, std::max(0, Count - ChronicleRows));
  const int32_t End = Count - Back, Start = std::max(0, End - ChronicleRows);
  for (int32_t R = Start; R < End; ++R) {
    const int32_t Y = 136 + 32 * (R - Start);
    const TChronicleRow& Row = Rows[size_t(R)];
    const TAttribution& A = G.Attributions[Row.Line];
    if (Row.Heading) {
      Fill(78, Y + 2, 14, 14, A.Fellowship > 0 ? BannerColor(int32_t(A.Fellowship)) : Muted);
      Text(102, Y, TurnHeading(A), Gold, 16);
    } else {
      TextIn(102, Y, 1090, ReaderLine(Row.Line), Cream, 16);
    }
  }
  if (Count == 0) Text(78, 136, "Nothing in the chronicle for this choice.", Cream, 16);
  Button(78, 664, 160, 40, BTPreviousPage, "Older");
  Button(252, 664, 160, 40, BTNextPage, "Newer");
  Button(426, 664, 420, 40, BTChronicleFilter, FilterCaption());
  Button(990, 664, 210, 40, BTBack, "Back");
}

namespace {

// One fellowship's row; a long leader name pushes the columns right rather than being cut.
std::string RealmRow(int64_t F) {
  int64_t Lands = 0, Soldiers = 0;
  for (int64_t P = 1; P <= 49; ++P)
    if (G.P(P).Owner() == F) {
      ++Lands;
      Soldiers += G.Troops(P);
    }
  TFaction Fellowship = G.F(F);
  const std::string Leader = CharacterName(F);
  char Row[160];
  std::snprintf(Row, sizeof Row, "%-18s %3d      %5d       %3d       %s", Leader.c_str(), int(Lands), int(Soldiers),
                int(Fellowship.Popularity()), Fellowship.Writ() ? "Yes" : "No");
  return Row;
}

std::string TreatiesText() {
  const int64_t F = G.Faction();
  const TJson* Treaties = G.Campaign().Treaties();
  std::string Text = "Your treaties: ";
  bool Any = false;
  for (size_t I = 0; I < TGame::Len(Treaties); ++I) {
    TTreaty T = TGame::Item(Treaties, I);
    const int64_t A = T.A(), B = T.B();
    if (A != F && B != F) continue;
    Text += CharacterName(A == F ? B : A) + " (" + Value(T.Years()) + " years); ";
    Any = true;
  }
  return Any ? Text : Text + "None.";
}

}  // namespace

void DrawRealm() {
  Frame(60, 100, 1160, 630, "FELLOWSHIPS AND TREATIES");
  Text(90, 138, "LEADER             LANDS    SOLDIERS   POPULARITY   WRIT", Gold, 20);
  const int64_t Fellowships = int64_t(TGame::Len(G.Campaign().Factions()));
  int32_t Skipped = 0, Row = 0;
  for (int64_t F = 1; F <= Fellowships; ++F) {
    if (!G.F(F).Active()) continue;
    if (Skipped < Screens.RosterOffset) {
      ++Skipped;
      continue;
    }
    const int32_t Y = 180 + 33 * Row;
    if (Y > 546) break;  // twelve rows a page
    Text(90, Y, RealmRow(F), White, 20);
    ++Row;
  }
  Wrapped(90, 574, 1100, TreatiesText(), Cream, 18, 2);
  Button(90, 672, 220, 40, BTPreviousPage, "Previous");
  Button(336, 672, 220, 40, BTNextPage, "Next");
  Button(960, 672, 220, 40, BTBack, "Back");
}

// ---- The decisions the campaign raises -------------------------------------------

void DrawCaptive() {
  Frame(150, 110, 980, 610, "PRISONER RESOLUTION");
  Portrait(190, 156, 128, 160, Seat.CaptiveId);
  Text(360, 166, CharacterName(Seat.CaptiveId), Gold, 24);
  Wrapped(360, 224, 700,
          "Your fellowship holds this captive. Choose their fate explicitly. Execution costs 10 Popularity and 5 "
          "Support, except when your Royal Writ entitles you to defeat the Chancellor.",
          Cream, 18, 6);
  Button(190, 396, 880, 50, BTFirstCaptiveChoice, "Recruit / may be refused");
  Button(190, 464, 880, 50, BTFirstCaptiveChoice + 1, "Hold in custody");
  Button(190, 532, 880, 50, BTFirstCaptiveChoice + 2, "Release");
  Button(190, 600, 880, 50, BTLastCaptiveChoice, "Execute / final decision");
}

void DrawRiot() {
  Frame(160, 140, 960, 510, "UNREST IN " + Upper(ProvinceName(Seat.SelectedProvince)));
  const std::string Fee = Num(int32_t(Rules::RiotFee)) + " Gold";
  Wrapped(210, 220, 860,
          "Angry townsfolk gather outside the gates. Pay " + Fee + " to settle their grievances and gain " +
              Num(int32_t(Rules::RiotCalm)) + " Support, or refuse and suffer unrest: " + Rules::RiotLosses() + ".",
          Cream, 22, 10);
  Button(210, 480, 860, 52, BTPayRiot, "Pay " + Fee);
  Button(210, 554, 860, 52, BTRefuseRiot, "Refuse");
}

void DrawBeastEvent() {
  const TNotice Raid = G.BeastNotice();
  if (!Raid) return;
  const std::string Beast = TGame::BeastName(Raid.Beast());
  const std::string Province = ProvinceName(Raid.Province());
  Frame(150, 110, 980, 610, "WILD BEAST: " + Upper(Beast));
  BeastPicture().Draw(Ren, 196, 164, 304, 216);
  NotePicture(196, 164, 304, 216);
  Text(196, 408, Province, Gold, 24);

  Wrapped(538, 172, 536, "A " + Beast + " terrorises the residents of " + Province + ".", Alarm, 24, 3);
  Wrapped(538, 280, 536,
          "It raids livestock and food stores. The province loses 1/" + Num(int32_t(Rules::BeastShare)) +
              " of its Food, rounded up, each month until a Beast expedition succeeds or the season ends.",
          Cream, 18, 5);
  Text(196, 452, "Food before: " + Value(Raid.FoodBefore()), White, 18);
  Text(196, 488, "Food lost: " + Value(Raid.FoodLoss()), Alarm, 18);
  Text(196, 524, "Food left: " + Value(Raid.FoodAfter()), White, 18);
  Text(196, 566, "Reported: " + Value(Raid.Month()) + "/" + Value(Raid.Year()), Muted, 16);
  Wrapped(538, 444, 536,
          "Choose Develop > Beast expedition on this province's turn. Select a companion; their abilities and "
          "soldiers determine the chance of success.",
          Muted, 18, 5);
  Button(196, 626, 416, 52, BTBeastUnderstood, "Understood");
  Button(640, 626, 444, 52, BTBeastExpedition, "Plan beast expedition");
}

// ---- The guide, the settings and the slots ------------------------------------------

namespace {

// A page of the rules; the first says how a campaign ends before any rule.
void DrawRulePage(int32_t Page) {
  int32_t Y = 160;
  if (Page == 0) {
    for (const std::string& Line : HowCampaignsEnd()) {
      Wrapped(144, Y, 990, Line, Gold, 16, 2);
      Y += WrappedRows(Line, 990, 16) * 23;
    }
    Y += 18;
  }
  Wrapped(144, Y, 990, GuideRulePage(Page), Cream, 22, 17);
}

// A page of the glossary: each word in gold, its line beside it.
void DrawGlossaryPage(int32_t Page) {
  Text(144, 150, "WORDS AND FIGURES: what each means and how to raise it", Gold, 18);
  int32_t Y = 184;
  const int32_t First = (Page - RulePages) * GlossaryPerPage;
  for (int32_t I = First; I < std::min(First + GlossaryPerPage, GlossarySize); ++I) {
    const TGlossaryEntry& E = Glossary[I];
    Text(144, Y, E.Word, Gold, 16);
    if (E.Also) Text(144, Y + 23, E.Also, Muted, 16);
    Wrapped(340, Y, 800, E.Line, Cream, 16, 4);
    Y += std::max(E.Also ? 2 : 1, WrappedRows(E.Line, 800, 16)) * 23 + 4;
  }
}

}  // namespace

void DrawHelp() {
  const int32_t Page = int32_t(Bound(Screens.HelpPage, 0, GuidePages - 1));
  Frame(100, 110, 1080, 606, "A WAYFARER GUIDE / " + Num(Page + 1) + " OF " + Num(GuidePages));
  if (Page < RulePages)
    DrawRulePage(Page);
  else
    DrawGlossaryPage(Page);
  Button(144, 640, 280, 46, BTPreviousHelp, "Previous");
  Button(456, 640, 280, 46, BTNextHelp, "Next");
  Button(768, 640, 368, 46, BTBack, "Back");
}

void DrawSettings() {
  Frame(200, 96, 880, 620, "SETTINGS");
  Button(240, 124, 800, 42, BTMusic, "Music: " + Num(Settings.MusicVolume) + "% / click to cycle");
  Button(240, 172, 800, 42, BTMute, std::string("Mute: ") + Flag(Settings.MutedMusic));
  Button(240, 220, 800, 42, BTAIAnimation, Settings.FastAI ? "AI animation: instant" : "AI animation: normal");
  Button(240, 268, 800, 42, BTEffects, "Effects: " + Num(Settings.EffectsVolume) + "% / click to cycle");
  Button(240, 316, 800, 42, BTKeyBindings, "Key bindings");
  Button(240, 364, 800, 42, BTReducedMotion, std::string("Reduced motion: ") + Flag(Settings.ReducedMotion));
  Button(240, 412, 800, 42, BTSharpPixels, std::string("Sharp pixels: ") + Flag(Settings.SharpPixels));
  Button(240, 460, 800, 42, BTFullscreen, std::string("Fullscreen (F11): ") + Flag(Settings.Fullscreen));
  Button(240, 508, 800, 42, BTFellowshipMarks, std::string("Fellowship marks: ") + Flag(Settings.FellowshipMarks));
  Button(240, 556, 800, 42, BTFirstSteps,
         std::string("First steps (hints in a first campaign): ") + Flag(Settings.FirstSteps));
  Wrapped(242, 606, 790,
          "Sharp pixels scale the 1280 x 800 picture by whole numbers; fellowship marks tell fellowships apart "
          "without colour.",
          Muted, 16, 2);
  Button(240, 656, 800, 48, BTBack, "Back");
}

void DrawBindings() {
  Frame(60, 60, 1160, 700, "KEY BINDINGS");
  // Two columns; a button names the action and the key it has now.
  constexpr int32_t Rows = (BindingCount + 1) / 2;
  for (int32_t I = 0; I < BindingCount; ++I)
    Button(92 + 560 * (I / Rows), 84 + 46 * (I % Rows), 536, 40, BTFirstBinding + I,
           std::string(BindingTable[I].Name) + ": " + KeyName(Settings.Bindings[I]) +
               (I == BackBinding ? " (fixed)" : ""));
  // While a key is awaited, the line asks for it and says how to cancel, or says why the last one was refused.
  const bool Capturing = Screens.BindingCapture >= 0 && Screens.BindingCapture < BindingCount;
  const std::string Line = Capturing && Screens.MessageText.empty()
                               ? std::string("Press a key for ") + BindingTable[Screens.BindingCapture].Name +
                                     ". Escape or a click elsewhere cancels."
                               : Screens.MessageText;
  WrappedIn(92, 644, 1096, 16, Line, Gold, 16);
  Button(92, 690, 536, 48, BTResetKeys, "Reset keys");
  Button(652, 690, 536, 48, BTBack, "Back");
}

namespace {

// "Slot n / " and the file's local modification time; a file of any content
// lists, so that a damaged save can still be chosen and report its fault.
std::string Clock(int64_t Seconds) {
  const std::time_t T = std::time_t(Seconds);
  std::tm Local{};
  localtime_r(&T, &Local);
  char When[32];
  std::strftime(When, sizeof When, "%Y-%m-%d %H:%M", &Local);
  return When;
}

std::string SlotCaption(int32_t N) {
  const std::string Caption = "Slot " + Num(N);
  for (const TSaveEntry& E : Screens.SaveList)
    if (E.Kind == Caption) return SaveSummary(E);
  return Caption + " / empty";
}

}  // namespace

std::string SaveSummary(const TSaveEntry& E) {
  // Names come from the files: each entry stays one line whatever they hold.
  if (!E.Damage.empty()) return OneLine(E.Kind + " / damaged: " + E.Damage + " / " + Clock(E.Modified));
  std::string People;
  for (const std::string& L : E.Leaders) People += (People.empty() ? "" : ", ") + L;
  return OneLine(E.Kind + " / " + ScenarioTitle(E.Scenario) + " / " + (People.empty() ? "observed" : People) + " / " +
                 MonthName(E.Month) + " " + std::to_string(E.Year) + " / " + Clock(E.Modified));
}

void OpenLoadList() {
  Screens.SaveList = ListSaves(SaveDir);
  Screens.SavePage = 0;
}

void DrawSlots() {
  if (Screens.SlotMode == 1) {
    Frame(100, 98, 1080, 640, "SAVE CAMPAIGN");
    for (int32_t N = 1; N <= SlotCount; ++N)
      Button(138, 128 + 49 * (N - 1), 1004, 40, BTFirstSaveSlot + N - 1, SlotCaption(N));
    Button(138, 652, 1004, 48, BTBack, "Back");
    return;
  }
  Frame(100, 98, 1080, 640, "LOAD CAMPAIGN");
  const int32_t First = Screens.SavePage * SavesPerPage, Count = int32_t(Screens.SaveList.size());
  for (int32_t I = First; I < std::min(Count, First + SavesPerPage); ++I)
    Button(138, 128 + 49 * (I - First), 1004, 40, BTFirstListedSave + I - First,
           SaveSummary(Screens.SaveList[size_t(I)]));
  if (Count == 0) Text(138, 136, "No saves yet.", Cream, 18);
  Button(138, 652, 240, 48, BTNewerSaves, "Newer");
  Button(392, 652, 240, 48, BTOlderSaves, "Older");
  Text(660, 666,
       Count == 0 ? "" : Num(First + 1) + "-" + Num(std::min(Count, First + SavesPerPage)) + " of " + Num(Count), Muted,
       16);
  Button(902, 652, 240, 48, BTBack, "Back");
}

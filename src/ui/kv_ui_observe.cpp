// Watching the computer play: the speed control, the Escape menu that pauses
// an observed campaign on any of its screens (battles included), the
// observer's controls in a battle nobody at the machine fights, and the end
// screen with every fellowship's standing.
#include "kv_ui_state.h"

#include <algorithm>

namespace {

constexpr int32_t Escape = 27, Return = 13, Space = 32, Tab = 9;

bool MenuButton(int32_t ID) { return ID >= BTResumeObserving && ID <= BTObserveMainMenu; }

// The focused button, when the table holds the menu's own (a key may come before the menu is drawn).
void ActivateFocused() {
  if (Focus >= 0 && Focus < ButtonCount && MenuButton(Buttons[Focus].ID)) Activate(Buttons[Focus].ID);
}

}  // namespace

bool Observed() {
  if (!G.Data) return false;
  if (Watching()) return true;
  for (size_t F = 1; F <= TGame::Len(G.Campaign().Factions()); ++F)
    if (G.Human(int64_t(F))) return false;
  return true;
}

std::string SpeedName() { return Loop.FullSpeed ? "full" : Settings.FastAI ? "fast" : "normal"; }

void CycleSpeed() {
  if (Loop.FullSpeed) {
    Loop.FullSpeed = Settings.FastAI = false;
  } else if (Settings.FastAI) {
    Loop.FullSpeed = true;
  } else {
    Settings.FastAI = true;
  }
}

bool ObserveMenuKey(int32_t KeyCode) {
  if (!Loop.ObserveMenu) {
    if (KeyCode != Escape || Screens.Screen != SCGame || !Observed() || G.Finished()) return false;
    Loop.ObserveMenu = true;
    Focus = 0;
    return true;
  }
  const int32_t Count = std::max<int32_t>(1, ButtonCount);
  if (KeyCode == Escape) {
    Loop.ObserveMenu = false;
    Focus = 0;
  } else if (KeyCode == SDLK_UP || KeyCode == SDLK_DOWN || KeyCode == Tab) {
    Focus = (Focus + (KeyCode == SDLK_UP ? Count - 1 : 1)) % Count;
  } else if (KeyCode == Return || KeyCode == Space) {
    ActivateFocused();
  } else if (KeyCode >= '1' && KeyCode <= '4') {
    Activate(BTResumeObserving + KeyCode - '1');
  }
  return true;  // nothing behind the menu hears a key while it is open
}

void ObserveActivate(int32_t ID) {
  if (ID == BTObserveSpeed) return CycleSpeed();
  Loop.ObserveMenu = false;
  Focus = 0;
  // Resume lifts any pause, the P key's too: the menu says the computer waits only while it is open.
  if (ID == BTResumeObserving) Loop.ObservePaused = false;
  if (ID == BTObserveChronicle) {
    Screens.Screen = SCChronicle;
    Screens.RosterOffset = 0;
  } else if (ID == BTObserveMainMenu) {
    Screens.Screen = SCTitle;
  }
}

void DrawObserveMenu() {
  // Only the menu's buttons answer while it is open.
  ButtonCount = 0;
  Frame(440, 200, 400, 360, "PAUSED");
  Text(474, 250, "The computer waits.", Cream, 14);
  MenuItem(474, 290, 332, 46, BTResumeObserving, '1', "Resume", true);
  MenuItem(474, 348, 332, 46, BTObserveSpeed, '2', "Speed: " + SpeedName(), true);
  MenuItem(474, 406, 332, 46, BTObserveChronicle, '3', "Chronicle", true);
  MenuItem(474, 464, 332, 46, BTObserveMainMenu, '4', "Main menu", true);
}

void DrawObserverControls(int32_t X, int32_t Y) {
  Text(X, Y - 28, "The computer leads both armies. Escape opens the menu.", White, 16);
  struct TControl {
    int32_t ID;
    char Key;
    std::string Caption;
  };
  const TControl Controls[] = {{BTPause, 'p', Loop.ObservePaused ? "Resume" : "Pause"},
                               {BTSpeed, 'f', "Speed: " + SpeedName()},
                               {BTChronicle, 'l', "Chronicle"},
                               {BTRoster, 'r', "Roster"},
                               {BTMainMenu, 'm', "Main menu"}};
  for (int32_t I = 0; I < 5; ++I)
    MenuItem(X + 170 * I, Y, 166, 38, Controls[I].ID, Controls[I].Key, Controls[I].Caption, true);
}

// ---- The end screen ---------------------------------------------------------------

namespace {

struct TStanding {
  int64_t Fid = 0, Provinces = 0, Soldiers = 0, Popularity = 0;
  bool Won = false;
  std::string Ended;
};

std::string HowItEnded(int64_t Fid, int64_t Provinces) {
  TCharacter Leader = G.C(Fid);
  TFaction F = G.F(Fid);
  if (G.Campaign().Winner() == Fid) return "Victorious";
  if (!Leader.Alive()) return "Leader fell";
  if (Leader.Captured()) return "Leader captured";
  if (!F.Active()) return "Defeated";
  if (F.Home() == 0) return "On the road";
  return "Holding " + std::to_string(Provinces) + (Provinces == 1 ? " province" : " provinces");
}

std::vector<TStanding> Standings() {
  std::vector<TStanding> Rows;
  const size_t Count = TGame::Len(G.Campaign().Factions());
  for (int64_t Fid = 1; Fid <= int64_t(Count); ++Fid) {
    if (!G.C(Fid)) continue;
    TStanding S;
    S.Fid = Fid;
    for (int64_t P = 1; P <= 49; ++P) S.Provinces += G.P(P).Owner() == Fid;
    for (int64_t C = 1; C <= 255; ++C)
      if (G.Serving(C, Fid)) S.Soldiers += G.C(C).Soldiers();
    S.Popularity = G.F(Fid).Popularity();
    S.Won = G.Campaign().Winner() == Fid;
    S.Ended = HowItEnded(Fid, S.Provinces);
    Rows.push_back(S);
  }
  // The winner first, then by land and by soldiers.
  std::stable_sort(Rows.begin(), Rows.end(), [](const TStanding& A, const TStanding& B) {
    if (A.Won != B.Won) return A.Won;
    if (A.Provinces != B.Provinces) return A.Provinces > B.Provinces;
    return A.Soldiers > B.Soldiers;
  });
  return Rows;
}

}  // namespace

void DrawEnd() {
  Frame(90, 70, 1100, 690, "CHRONICLE ENDED");
  Wrapped(130, 110, 1020, G.Campaign().Result(), Cream, 20, 3);
  constexpr int32_t Columns[] = {130, 470, 610, 750, 890};
  const char* const Headings[] = {"Fellowship", "Provinces", "Soldiers", "Popularity", "How it ended"};
  for (int32_t I = 0; I < 5; ++I) Text(Columns[I], 206, Headings[I], Gold, 16);
  int32_t Y = 236;
  // The strongest first, as many as the frame holds.
  for (const TStanding& S : Standings()) {
    if (Y > 610) break;
    Fill(Columns[0], Y + 2, 12, 12, BannerColor(int32_t(S.Fid)));
    Text(Columns[0] + 20, Y, CharacterName(S.Fid), S.Won ? Gold : Cream, 16);
    Text(Columns[1], Y, std::to_string(S.Provinces), Cream, 16);
    Text(Columns[2], Y, std::to_string(S.Soldiers), Cream, 16);
    Text(Columns[3], Y, std::to_string(S.Popularity), Cream, 16);
    Text(Columns[4], Y, S.Ended, S.Won ? Gold : Cream, 16);
    Y += 28;
  }
  Button(130, 688, 300, 48, BTLoadCampaign, "Load campaign");
  Button(450, 688, 300, 48, BTNewCampaign, "New campaign");
  Button(770, 688, 380, 48, BTMainMenu, "Return to main menu");
}

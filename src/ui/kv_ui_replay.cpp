// Watching a replay: the Replays list of every campaign's log and of the
// shared files, and the watcher that plays a log on the observed-campaign
// screens with pause, speed and a month slider. A watched replay writes
// nothing; only Export writes, a new file in the replays folder.
#include "kv_files.h"
#include "kv_replay.h"
#include "kv_ui_state.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

// A snapshot every third month-end: a seek then replays at most three months.
// Measured on a 60-month campaign (kv_bench --benchmark_filter=ReplaySeek): about
// 6 ms a seek, against 1 ms with a snapshot every month and 40 ms from the
// start; every third month keeps a third of the documents for a few milliseconds.
constexpr int64_t SnapshotMonths = 3;
constexpr int32_t ReplayRowsShown = BTLastListedReplay - BTFirstListedReplay + 1;
constexpr int32_t SliderX = 520, SliderW = 440, BarY = 752;

struct TReplayRow {
  std::string File, Summary;
};
std::vector<TReplayRow> ReplayRows;

std::unique_ptr<TReplay> Watched;
std::string WatchedFile;
bool WatchEnded = false;

std::string WorldFile() { return Root + "assets/data/world.json"; }
std::string SharedFolder() { return SaveDir + "replays/"; }

// Runs Do on the replay with the replayed campaign in its place, and puts it back in G.
template <typename TDo>
auto InReplay(TDo Do) {
  std::swap(G, Watched->Game);
  struct TPutBack {
    ~TPutBack() { std::swap(G, Watched->Game); }
  } PutBack;
  return Do(*Watched);
}

// "The Exiles · Rusk Varga, Ada Wren · 24 months · won by Rusk Varga", or why it cannot be played.
std::string Summary(const std::string& File) {
  try {
    TReplay R(File, WorldFile(), true);
    TGame End;
    End.Data = std::make_unique<TJson>(R.RecordedDocument(SIZE_MAX));
    std::string Leaders;
    for (int64_t F = 1; F <= int64_t(TGame::Len(End.Campaign().Factions())); ++F)
      if (End.Human(F)) Leaders += (Leaders.empty() ? "" : ", ") + End.C(F).Name();
    const int64_t Winner = End.Campaign().Winner();
    const std::string Outcome = Winner > 0                    ? "won by " + End.C(Winner).Name()
                                : End.Finished()              ? "ended"
                                                              : "under way";
    return ScenarioTitle(End.Campaign().Scenario()) + " · " + (Leaders.empty() ? "watched" : Leaders) + " · " +
           std::to_string(R.MonthsRecorded()) + " months · " + Outcome;
  } catch (const std::exception& E) {
    return Briefly(E.what());
  }
}

// The replay is back at a month-end or a seek: the screens follow the campaign afresh.
void FollowReplay() {
  ForgetTurns();
  Seat.SelectedProvince = int32_t(G.Province());
  Loop.LastCurrent = G.Current();
  Seat.LogSeen = G.Noted;
  Combat.SeenBattle.reset();
  Seat.ReportedBattle = G.Story.Serial;
  WatchEnded = false;
  Loop.FrameWanted = true;
}

void SeekMonths(int64_t Months) {
  const int64_t Target = std::clamp<int64_t>(Months, 0, Watched->MonthsRecorded());
  InReplay([&](TReplay& R) { return R.SeekMonths(Target); });
  FollowReplay();
  Screens.MessageText.clear();
}

int64_t MonthsWatched() { return Watched->Stats().Months; }

void ExportWatched() {
  const std::string To = SharedFolder() + std::filesystem::path(WatchedFile).parent_path().filename().string() + "-" +
                         std::filesystem::path(WatchedFile).stem().string() + ".replay";
  if (std::filesystem::path(WatchedFile).parent_path() == std::filesystem::path(SharedFolder()).parent_path()) {
    Screens.MessageText = "This replay is already a shared file: " + WatchedFile;
    return;
  }
  MakeFolders(SharedFolder());
  ShareReplayFile(WatchedFile, To);
  Screens.MessageText = "Exported to " + To;
}

}  // namespace

bool Watching() { return Watched != nullptr; }

void OpenReplayList() {
  ReplayRows.clear();
  // A campaign's newest save holds its longest log; older saves' logs are its beginnings.
  std::set<std::string> Campaigns;
  for (const TSaveEntry& E : ListSaves(SaveDir)) {
    const std::string Log = ReplayFileOf(E.File);
    if (!E.Damage.empty() || !FileExists(Log) || !Campaigns.insert(E.Campaign.empty() ? E.File : E.Campaign).second)
      continue;
    ReplayRows.push_back({Log, ""});
  }
  std::error_code Missing;
  std::vector<std::string> SharedFiles;
  for (const auto& Entry : std::filesystem::directory_iterator(SharedFolder(), Missing))
    if (Entry.path().extension() == ".replay") SharedFiles.push_back(Entry.path().string());
  std::sort(SharedFiles.begin(), SharedFiles.end());
  for (const std::string& File : SharedFiles) ReplayRows.push_back({File, ""});
  if (ReplayRows.size() > size_t(ReplayRowsShown)) ReplayRows.resize(size_t(ReplayRowsShown));
  for (TReplayRow& Row : ReplayRows) Row.Summary = Summary(Row.File);
  Screens.Screen = SCReplays;
  Focus = 0;
}

void DrawReplays() {
  Frame(90, 70, 1100, 660, "REPLAYS");
  Text(130, 110, "Watch a campaign again: its newest save's log, or a shared file in replays.", Cream, 16);
  if (ReplayRows.empty())
    Text(130, 160, "No campaign has a log yet: play one, and it is recorded as you go.", Muted, 16);
  int32_t Y = 150;
  for (size_t I = 0; I < ReplayRows.size(); ++I, Y += 54) {
    const std::string Name = std::filesystem::path(ReplayRows[I].File).parent_path().filename().string() + "/" +
                             std::filesystem::path(ReplayRows[I].File).filename().string();
    Button(130, Y, 1020, 48, BTFirstListedReplay + int32_t(I), Name + " · " + ReplayRows[I].Summary);
  }
  Button(130, 668, 300, 44, BTBack, "Back");
}

void WatchReplay(const std::string& File) {
  try {
    auto R = std::make_unique<TReplay>(File, WorldFile(), true);
    R->KeepSnapshots(SnapshotMonths);
    R->MonthsRecorded();  // counted now: a log too large for the slider is refused before it is watched
    if (Watched) StopWatching();
    Watched = std::move(R);
    WatchedFile = File;
    std::swap(G, Watched->Game);
  } catch (const std::exception& E) {
    Screens.MessageText = Briefly(E.what());
    return;
  }
  Loop.ObservePaused = Loop.ObserveMenu = false;
  Screens.Screen = SCGame;
  Focus = 0;
  FollowReplay();
  Screens.MessageText = "Watching " + Briefly(File) + ": Left and Right go a month back and on.";
}

void StopWatching() {
  if (!Watched) return;
  std::swap(G, Watched->Game);
  Watched.reset();
  WatchedFile.clear();
  ForgetTurns();
  if (G.Data) Seat.SelectedProvince = int32_t(G.Province());
}

bool WatchStep() {
  if (WatchEnded) return false;
  const uint64_t NotedBefore = G.Noted;
  const int64_t Giver = G.Faction();
  std::string Given;
  const bool Stepped = InReplay([&](TReplay& R) {
    // Every order in a log is a person's (the computer's come with its turns): shown as the dialog previewed it.
    const TDecided* Next = R.Upcoming();
    if (Next && Next->Kind == DOrder) {
      const int64_t* N = Next->Numbers;
      const TCommand Cmd = Command(TOrder(N[0]), int32_t(N[1]), int32_t(N[2]), int32_t(N[3]), int32_t(N[4]));
      Given = AdvisedOrder(Cmd) + ": " + NamedPreview(Cmd, R.Game.Describe(Cmd));
    }
    return R.Step();
  });
  if (!Given.empty()) {
    KeepOutcome(NotedBefore, "", Giver);
    Seat.Outcome.insert(Seat.Outcome.begin(), Given);
  }
  if (!Stepped) {
    WatchEnded = Loop.ObservePaused = true;
    Screens.MessageText = "The replay has ended: the slider and Left go back to any month.";
  }
  return Stepped;
}

bool WatcherMay(int32_t ID) {
  return (ID >= BTFirstListedReplay && ID <= BTCloseReplay) || (ID >= BTResumeObserving && ID <= BTObserveMainMenu) ||
         (ID >= BTMusic && ID <= BTFirstSteps) || (ID >= BTFirstCharacter && ID <= BTLastCharacter) ||
         ID == BTPause || ID == BTSpeed || ID == BTChronicle || ID == BTChronicleFilter || ID == BTRoster ||
         ID == BTRosterSort || ID == BTRosterFilter || ID == BTPreviousPage || ID == BTNextPage || ID == BTMainMenu ||
         ID == BTBack || ID == BTHelp || ID == BTPreviousHelp || ID == BTNextHelp || ID == BTNoticeUnderstood ||
         ID == BTMenuBack || ID == BTReportContinue;
}

void ReplayActivate(int32_t ID) {
  if (ID >= BTFirstListedReplay && ID <= BTLastListedReplay) {
    const size_t Row = size_t(ID - BTFirstListedReplay);
    if (Row < ReplayRows.size()) WatchReplay(ReplayRows[Row].File);
    return;
  }
  if (!Watched) return;
  switch (ID) {
    case BTReplayPause: Loop.ObservePaused = !Loop.ObservePaused; break;
    case BTReplaySpeed: CycleSpeed(); break;
    case BTReplayBack: SeekMonths(MonthsWatched() - 1); break;
    case BTReplayOn: SeekMonths(MonthsWatched() + 1); break;
    case BTExportReplay: ExportWatched(); break;
    case BTCloseReplay:
      StopWatching();
      OpenReplayList();
      break;
    default: break;
  }
}

bool WatchKey(int32_t KeyCode) {
  if (!Watched || Screens.Screen != SCGame) return false;
  switch (KeyCode) {
    case SDLK_LEFT: SeekMonths(MonthsWatched() - 1); return true;
    case SDLK_RIGHT: SeekMonths(MonthsWatched() + 1); return true;
    case SDLK_PAGEUP: SeekMonths(MonthsWatched() - 12); return true;
    case SDLK_PAGEDOWN: SeekMonths(MonthsWatched() + 12); return true;
    // Pause and speed here too: the battle screen has no computer panel to hold their keys.
    case 'p': Loop.ObservePaused = !Loop.ObservePaused; return true;
    case 'f': CycleSpeed(); return true;
    case SDLK_F5: case SDLK_F9: Screens.MessageText = "A replay is watched, not saved."; return true;
    default: return false;
  }
}

bool ReplaySliderClick(int32_t X, int32_t Y) {
  if (!Watched || Screens.Screen != SCGame || Y < BarY || Y >= BarY + 40 || X < SliderX || X >= SliderX + SliderW)
    return false;
  SeekMonths((int64_t(X - SliderX) * Watched->MonthsRecorded() + SliderW / 2) / SliderW);
  return true;
}

void DrawReplayBar() {
  Fill(0, BarY - 4, Width, 48, Panel);
  Outline(0, BarY - 4, Width, 48, Gold);
  Button(8, BarY, 110, 40, BTReplayPause, Loop.ObservePaused ? "Resume" : "Pause");
  Button(124, BarY, 160, 40, BTReplaySpeed, "Speed: " + SpeedName());
  Button(290, BarY, 70, 40, BTReplayBack, "<");
  Text(370, BarY + 4, "Month " + std::to_string(MonthsWatched()) + " of " + std::to_string(Watched->MonthsRecorded()),
       Cream, 14);
  Text(370, BarY + 22, MonthName(G.Campaign().Month()) + " " + std::to_string(G.Campaign().Year()), Gold, 14);
  // The slider: the whole log, the month reached marked on it.
  Button(SliderX, BarY, SliderW, 40, BTReplaySlider, "");
  const int64_t Months = std::max<int64_t>(1, Watched->MonthsRecorded());
  Fill(SliderX + 8, BarY + 18, SliderW - 16, 4, Muted);
  Fill(SliderX + 8 + int32_t((SliderW - 20) * MonthsWatched() / Months), BarY + 8, 6, 24, Gold);
  Button(966, BarY, 70, 40, BTReplayOn, ">");
  Button(1042, BarY, 110, 40, BTExportReplay, "Export");
  Button(1158, BarY, 114, 40, BTCloseReplay, "Close");
}

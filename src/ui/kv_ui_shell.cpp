// The application shell: start-up, the main loop with its automatic screen
// switches, the computer players' pacing and the month autosaves, the frame
// routine, "back" navigation, the end screen and shutdown.
#include "kv_assets.h"
#include "kv_files.h"
#include "kv_saves.h"
#include "kv_ui_motion.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

#include <algorithm>
#include <cfenv>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace {

// What each screen draws; SCGame is decided in Draw (battle or campaign).
void (*const ScreenDrawers[ScreenCount])() = {
    DrawTitle,          // SCTitle
    DrawSetup,          // SCSetup
    DrawGame,           // SCGame
    DrawRoster,         // SCRoster
    DrawHelp,           // SCHelp
    DrawSettings,       // SCSettings
    DrawSlots,          // SCSlots
    DrawDialog,         // SCDialog
    DrawCaptive,        // SCCaptive
    DrawChronicle,      // SCChronicle
    DrawCharacter,      // SCCharacter
    DrawBindings,       // SCBindings
    DrawRiot,           // SCRiot
    DrawRealm,          // SCRealm
    DrawPickCharacter,  // SCPickCharacter
    DrawPickProvince,   // SCPickProvince
    DrawBeastEvent,     // SCBeastEvent
    nullptr,            // SCEnd: drawn below
    DrawHandOver,       // SCHandOver
    DrawBattleReport,   // SCBattleReport
    DrawReplays,        // SCReplays
    DrawOnline,         // SCOnline
    DrawOnlineForm,     // SCOnlineForm
    DrawOnlineCodes,    // SCOnlineCodes
};

TAudioSettings AudioSettings() {
  TAudioSettings S;
  S.MusicVolume = Settings.MusicVolume;
  S.EffectsVolume = Settings.EffectsVolume;
  S.MutedMusic = Settings.MutedMusic;
  S.ObservePaused = Loop.ObservePaused;
  S.MusicFolder = Root + "assets/music";
  return S;
}

}  // namespace

std::string UserFolder() {
  if (char* Pref = SDL_GetPrefPath("Kestmarch", "Kestmarch")) {
    std::string Folder = Pref;
    SDL_free(Pref);
    return Folder;
  }
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  const char* Home = std::getenv("HOME");
  std::string Base = Config && *Config ? Config : std::string(Home ? Home : ".") + "/.config";
  return Base + "/kestmarch/";
}

namespace {

void Shutdown() {
  // A settings file that cannot be written (a read-only home) costs only the
  // settings: it is reported, and the quit stays a normal one.
  try {
    SaveSettings();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Kestmarch: %s\n", E.what());
  }
  CloseAudio(Audio);
  for (std::unique_ptr<TArt>& P : Portraits) P.reset();
  BorderArt.reset();
  TitleArt.reset();
  TownArt.reset();
  BeastArt.reset();
  Atlas.reset();
  Field.reset();
  WorldBook = TJson();
  CloseArtwork();
  ForgetGlyphSheets();
  if (Font) SDL_DestroyTexture(Font);
  if (Ren) SDL_DestroyRenderer(Ren);
  if (Win) SDL_DestroyWindow(Win);
  Font = nullptr;
  Ren = nullptr;
  Win = nullptr;
  SDL_Quit();
  G.Data.reset();
}

bool Racing() { return Loop.FullSpeed && Observed(); }

// "CODE@SERVER" from the command line: the seat is added to the Online list
// and opened; a referee that refuses or cannot be reached leaves the list open, saying why.
void OpenSeatNamed(const std::string& Named) {
  const size_t At = Named.find('@');
  if (At == std::string::npos) throw std::runtime_error("--online takes CODE@SERVER, not " + Named);
  const TOnlineEntry E{Named.substr(At + 1), Named.substr(0, At), "", 0};
  try {
    OpenOnlineSeat(E);
    KeepOnlineEntry({E.Server, E.Code, OnlineCampaign(), OnlineFellowship()});
  } catch (const std::exception& Why) {
    OpenOnlineList();
    Screens.MessageText = Why.what();
  }
}

// The computer's pace: the time between two of its ticks. Racing, a tick runs
// on until the month or a battle turns, and the next waits the beat that turn earned.
uint32_t Pace() { return Racing() ? Loop.Beat : Settings.FastAI ? 15u : 180u; }

// Steps a racing tick takes at most before it lets a frame be drawn.
constexpr int32_t RacingSteps = 400;

int64_t CalendarMonth() { return G.Campaign().Year() * 12 + G.Campaign().Month(); }

// The computer may take its steps now: nothing holds it.
bool ComputerMayRun() { return Screens.Screen == SCGame && G.Data && !Loop.ObservePaused && !Loop.ObserveMenu; }

// Waits for input, but never past the computer's next step, nor so long that
// the music queue runs dry; then handles every event that has come. True when
// any of them may change what the screen shows.
bool HandleEvents() {
  constexpr uint32_t MusicWait = 100;
  const uint32_t Since = SDL_GetTicks() - Loop.LastAITick;
  // While something moves on screen, a frame is due every few milliseconds.
  constexpr uint32_t MotionWait = 15;
  const uint32_t Wait = !ComputerMayRun() ? MusicWait : Since < Pace() ? Pace() - Since : Pace() == 0 ? 0 : MusicWait;
  static bool TypedOnForm = false;
  SDL_Event E;
  if (!SDL_WaitEventTimeout(&E,
                            int(std::min({Wait, MusicWait, MotionPlaying(SDL_GetTicks()) ? MotionWait : MusicWait}))))
    return false;
  bool Changed = false;
  do {
    if (E.type == SDL_EVENT_QUIT) {
      Loop.Running = false;
    } else if (E.type == SDL_TEXTINPUT && Screens.Screen == SCOnlineForm && TypedOnForm) {
      OnlineTyped(E.text.text);
      Changed = true;
    } else if (E.type == SDL_KEYDOWN) {
      // The text a key types comes after it: the key that opened the form types nothing there.
      TypedOnForm = Screens.Screen == SCOnlineForm;
      Key(EventKey(E), EventModifiers(E));
      Changed = true;
    } else if (E.type == SDL_MOUSEBUTTONDOWN) {
      WindowClick(E);
      Changed = true;
    } else if (E.type == SDL_MOUSEMOTION) {
      // The renderer has put the pointer in the picture's pixels, as for a press.
      Changed = PointerMoved(EventMouseX(E), EventMouseY(E), SDL_GetTicks()) || Changed;
    } else if (E.type == SDL_WINDOWEVENT) {
      Changed = true;  // exposed, resized, restored: the picture must be laid again
    }
  } while (SDL_PollEvent(&E));
  return Changed;
}

void StartUp(int Argc, char** Argv) {
  Root = ProgramRoot();
  // Floating-point arithmetic yields infinities or NaN rather than trapping.
  std::fenv_t Masked;
  std::feholdexcept(&Masked);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    SDL_Quit();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
  }
  WorldBook = ParseJson(ReadTextFile(Root + "assets/data/world.json"));
  OpenArtwork(Root + "assets/art");
  G.Data.reset();
  Atlas = std::make_unique<TAtlas>();
  Field = std::make_unique<TField>();
  SaveDir = UserFolder();
  if (SaveDir.back() != '/') SaveDir += '/';
  MakeFolders(SaveDir);
  ReadSettings();

  Win = SDL_CreateWindow("Kestmarch - The Ondrel Chronicles", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                         Height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!Win) throw std::runtime_error(SDL_GetError());
  Ren = SDL_CreateRenderer(Win, -1, SDL_RENDERER_ACCELERATED);
  if (!Ren) Ren = SDL_CreateRenderer(Win, -1, SDL_RENDERER_SOFTWARE);
  if (!Ren) throw std::runtime_error(SDL_GetError());
  SDL_RenderSetLogicalSize(Ren, Width, Height);
  ApplyScreenMode();

  SDL_RWops* FontFile = SDL_RWFromFile((Root + "assets/font.bmp").c_str(), "rb");
  SDL_Surface* Sheet = FontFile ? SDL_LoadBMP_RW(FontFile, 1) : nullptr;
  if (!Sheet) throw std::runtime_error("Font asset missing: " + Root);
  SDL_SetColorKey(Sheet, SDL_TRUE, 0);
  Font = SDL_CreateTextureFromSurface(Ren, Sheet);
  SDL_FreeSurface(Sheet);
  if (!Font) throw std::runtime_error(SDL_GetError());

  OpenAudio(Audio);

  if (Argc >= 3 && std::string(Argv[1]) == "--load") {
    G.Load(std::filesystem::absolute(Argv[2]).string());
    Seat.SelectedProvince = int32_t(G.Province());
    Screens.Screen = SCGame;
  } else if (Argc >= 3 && std::string(Argv[1]) == "--replay") {
    WatchReplay(std::filesystem::absolute(Argv[2]).string());
  } else if (Argc >= 3 && std::string(Argv[1]) == "--online") {
    OpenSeatNamed(Argv[2]);
  }
}

}  // namespace

void Christen(int64_t Scenario) { StampCampaign(G, SaveDir, Scenario); }

std::string CampaignSave(const std::string& Name) {
  Christen(0);
  return CampaignFolder(SaveDir, G.Campaign().Campaign()) + Name;
}

void SaveAs(const std::string& Name) {
  // The referee keeps an online campaign: this machine holds only a copy.
  if (OnlineSeat()) return;
  try {
    G.Save(CampaignSave(Name));
  } catch (const std::exception& E) {
    Screens.Notice = E.what();
  }
}

void PlayCue(bool Positive) { Cue(Audio, Positive, AudioSettings()); }

void AutoSwitch() {
  // A replay shows what was decided; nothing waits on the watcher.
  if (Watching()) return;
  // What a battle did comes first: before the next turn and the captives it took.
  if (Screens.Screen == SCGame && G.Data && !G.InBattle() && ReportDue()) {
    Screens.Screen = SCBattleReport;
    Focus = 0;
    return;
  }
  CheckHandOver();
  if (Screens.Screen != SCGame || !G.Data) return;
  // Online, what the campaign asks is asked of the seat whose turn it is.
  if (OnlineSeat() && !OnlineYours()) return;
  // What the campaign waits for a person to decide before anything else, in the model's order.
  const TAwaited A = G.Awaited();
  switch (A.Kind) {
    case AwBeast: Screens.Screen = SCBeastEvent; break;
    case AwCaptive:
      Seat.CaptiveId = int32_t(A.Id);
      Seat.CaptiveFaction = int32_t(A.Fid);
      Screens.Screen = SCCaptive;
      break;
    case AwRiot:
      Seat.SelectedProvince = int32_t(A.Id);
      Screens.Screen = SCRiot;
      break;
    default: return;
  }
  Focus = 0;
}

bool ComputerTick(uint32_t Now) {
  if (!ComputerMayRun()) return false;
  if (G.Finished() && !Watching()) {
    FirstCampaignEnded();
    Screens.Screen = SCEnd;
    return true;
  }
  // The referee plays the computer's turns of an online campaign.
  if (OnlineSeat()) return false;
  if (Now - Loop.LastAITick <= Pace()) return false;
  Loop.LastAITick = Now;
  bool Stepped = false;
  const bool Full = Racing();
  const int64_t Month = CalendarMonth();
  const bool Fighting = G.InBattle();
  Loop.Beat = 0;
  // Racing, a tick stops where the watcher should look: a battle's first
  // frame, a battle's end, a month-end, the end of the campaign.
  for (int32_t Steps = 0; Steps < (Full ? RacingSteps : 1); ++Steps) {
    if (!(Watching() ? WatchStep() : G.ComputerStep(Settings.FastAI ? 8 : 1))) break;
    Stepped = true;
    if (Fighting && !G.InBattle()) Loop.Beat = BattleBeat;
    else if (CalendarMonth() != Month || G.Finished()) Loop.Beat = MonthBeat;
    if (Loop.Beat > 0 || Fighting != G.InBattle()) break;
  }
  if (G.Current() != Loop.LastCurrent) {
    Seat.SelectedProvince = int32_t(G.Province());
    Loop.LastCurrent = G.Current();
  }
  FollowChronicle();
  CheckHandOver();
  if (CalendarMonth() != Loop.LastAutoMonth && !G.InBattle() && !Watching()) {
    Loop.LastAutoMonth = CalendarMonth();
    Loop.AutoIndex = Loop.AutoIndex % AutosaveCount + 1;
    try {
      SaveAs(AutosaveFile(Loop.AutoIndex));
    } catch (const std::exception& E) {
      Screens.MessageText = E.what();
    }
  }
  return Stepped;
}

static void DrawNotice() {
  // Only the notice's own button answers while it stands.
  ButtonCount = 0;
  Frame(240, 270, 800, 250, "NOT SAVED");
  Wrapped(276, 314, 728, Screens.Notice, Cream, 16, 6);
  Button(276, 452, 728, 44, BTNoticeUnderstood, "Understood");
}

void Draw() {
  ++Loop.FramesDrawn;
  // The main menu leaves a replay for the campaign it stood in for.
  if (Screens.Screen == SCTitle) {
    StopWatching();
    LeaveOnline();
  }
  ButtonCount = 0;
  ForgetTips();
  ForgetGrounds();
  CutTexts.clear();
  ClearBorder();
  // The campaign, town and battle screens lay the pattern over the whole window themselves.
  if (Screens.Screen != SCGame) Backdrop();
  if (Screens.Screen != SCGame) Loop.ObserveMenu = false;
  if (Screens.Screen != SCBindings) Screens.BindingCapture = -1;
  if (Screens.Screen == SCEnd) {
    DrawEnd();
  } else if (Screens.Screen == SCGame && G.Data && G.InBattle()) {
    DrawBattle();
  } else {
    ScreenDrawers[Screens.Screen]();
  }
  if (Watching() && Screens.Screen == SCGame) DrawReplayBar();
  if (Screens.Screen == SCTitle || Screens.Screen == SCChronicle || Screens.Screen == SCReplays ||
      Screens.Screen == SCOnline || Screens.Screen == SCOnlineForm || Screens.Screen == SCOnlineCodes) {
    Fill(28, 746, 1222, 34, Panel);
    WrappedIn(36, 750, 1200, 14, Briefly(Screens.MessageText), Gold, 14);
  }
  if (Loop.ObserveMenu) DrawObserveMenu();
  if (!Screens.Question.empty()) DrawQuestion();
  if (!Screens.Notice.empty()) DrawNotice();
  if (Focus >= ButtonCount) Focus = 0;
  DrawTip();
  SDL_RenderPresent(Ren);
}

void GoBack() {
  Focus = 0;
  switch (Screens.Screen) {
    case SCSetup: Screens.Screen = OnlineForm.Hosting ? SCOnlineForm : SCTitle; break;
    case SCOnline: Screens.Screen = SCTitle; break;
    case SCOnlineForm: case SCOnlineCodes: OpenOnlineList(); break;
    case SCRoster: case SCDialog: case SCChronicle: case SCRealm: Screens.Screen = SCGame; break;
    case SCHelp: case SCSettings: case SCSlots: Screens.Screen = Screens.ReturnScreen; break;
    case SCCharacter: Screens.Screen = SCRoster; break;
    case SCBindings: Screens.Screen = SCSettings; break;
    case SCPickCharacter: Screens.Screen = SCDialog; break;
    case SCPickProvince:
      Dialog.Pending.Target = Dialog.PickerOldTarget;
      Screens.Screen = SCDialog;
      break;
    case SCBeastEvent:
      Decide(TDecided(DBeastSeen));
      Screens.Screen = SCGame;
      break;
    case SCBattleReport: CloseReport(); break;
    case SCReplays: Screens.Screen = SCTitle; break;
    default: Screens.Screen = G.Data ? SCGame : SCTitle; break;
  }
}

bool LoopPass() {
  bool Changed = HandleEvents();
  const TScreen Before = Screens.Screen;
  Changed = OnlineTick() || Changed;
  AutoSwitch();
  const uint32_t Now = SDL_GetTicks();
  Changed = ComputerTick(Now) || Changed || Screens.Screen != Before || Loop.FrameWanted || TipDue(Now);
  NoticeMotion(Now);
  Changed = MotionFrameDue(Now) || Changed;
  if (Changed) {
    FrameClock = Now;
    Draw();
  }
  Loop.FrameWanted = false;
  AudioTick(Audio, G, AudioSettings());
  return Changed;
}

int Run(int Argc, char** Argv) {
  ResetInterfaceState();
  // A failed start-up goes straight to the guard: there are no settings to keep yet.
  StartUp(Argc, Argv);
  try {
    while (Loop.Running) LoopPass();
  } catch (...) {
    // Release everything, then let the guard report what went wrong.
    try {
      Shutdown();
    } catch (...) {
    }
    throw;
  }
  LeaveOnline();
  Shutdown();
  return 0;
}

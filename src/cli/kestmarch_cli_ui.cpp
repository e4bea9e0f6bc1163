// kestmarch-cli ui: the game's interface run on a save without a window. The
// inputs act in the order given, each on the frame the one before left, with
// the computer playing between them as the main loop lets it; after the last,
// the frame is printed as one JSON object: the screen, the tooltip a hover
// shows, every text drawn and the button table.
#include "kestmarch_cli.h"

#include "kv_art.h"
#include "kv_ui_offscreen.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

enum TInputKind : uint8_t { IKey, IClick, IHover };

struct TInput {
  TInputKind Kind;
  int32_t Code = 0, X = 0, Y = 0;  // a key's code, or a point of the window
  uint16_t Mods = 0;
};

struct TUiOptions {
  std::string Save, Png, Home;  // Home: the per-user folder, else a scratch one
  int32_t W = Width, H = Height;
  std::vector<TInput> Inputs;
};

// "Return", "Shift+Tab", "F5", "5": a key by SDL's name, with Shift or Ctrl held.
TInput KeyInput(std::string Name) {
  TInput In{IKey};
  for (const auto& [Prefix, Mod] : {std::pair<std::string, uint16_t>{"Shift+", KMOD_LSHIFT}, {"Ctrl+", KMOD_LCTRL}})
    if (Name.rfind(Prefix, 0) == 0 && Name.size() > Prefix.size()) {
      In.Mods |= Mod;
      Name.erase(0, Prefix.size());
    }
  In.Code = SDL_GetKeyFromName(Name.c_str());
  if (In.Code == SDLK_UNKNOWN) throw TUsageError("unknown key name: " + Name);
  return In;
}

std::vector<std::string> CommaList(const std::string& Text) {
  std::vector<std::string> Out;
  size_t Start = 0;
  for (size_t End; (End = Text.find(',', Start)) != std::string::npos; Start = End + 1)
    Out.push_back(Text.substr(Start, End - Start));
  Out.push_back(Text.substr(Start));
  return Out;
}

// "X,Y" inside the window.
TInput PointInput(TInputKind Kind, const std::string& Text, int32_t W, int32_t H) {
  const std::vector<std::string> Parts = CommaList(Text);
  if (Parts.size() != 2) throw TUsageError("a point is X,Y: " + Text);
  const int64_t X = Integer(Parts[0]), Y = Integer(Parts[1]);
  if (X < 0 || Y < 0 || X >= W || Y >= H)
    throw TUsageError(Text + " is off the window of " + std::to_string(W) + "x" + std::to_string(H));
  TInput In{Kind};
  In.X = int32_t(X);
  In.Y = int32_t(Y);
  return In;
}

TUiOptions UiOptions(const std::vector<std::string>& Args) {
  TUiOptions O;
  // The size comes first: the points are checked against it.
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] != "--size") continue;
    const std::string& Size = OptionValue(Args, I);
    const size_t X = Size.find('x');
    if (X == std::string::npos) throw TUsageError("--size WxH: " + Size);
    const int64_t W = Integer(Size.substr(0, X)), H = Integer(Size.substr(X + 1));
    if (W < 320 || H < 200 || W > 4096 || H > 4096) throw TUsageError("--size between 320x200 and 4096x4096");
    O.W = int32_t(W);
    O.H = int32_t(H);
  }
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--size") {
      ++I;
    } else if (A == "--home") {
      O.Home = OptionValue(Args, I);
    } else if (A == "-o") {
      O.Png = OptionValue(Args, I);
    } else if (A == "--keys") {
      for (const std::string& Name : CommaList(OptionValue(Args, I))) O.Inputs.push_back(KeyInput(Name));
    } else if (A == "--click" || A == "--hover") {
      O.Inputs.push_back(PointInput(A == "--click" ? IClick : IHover, OptionValue(Args, I), O.W, O.H));
    } else if (A.rfind("-", 0) == 0 || !O.Save.empty()) {
      throw TUsageError("unknown option: " + A);
    } else {
      O.Save = A;
    }
  }
  if (O.Save.empty()) throw TUsageError("ui needs a save file");
  return O;
}

// The computer plays as the main loop lets it, until a person must act, a
// screen other than the campaign's opens, or, when nobody plays, a month has passed.
void LetComputerAct() {
  const auto Month = [] { return G.Data ? G.Campaign().Year() * 12 + G.Campaign().Month() : 0; };
  const int64_t Began = Month();
  do AutoSwitch();
  while (ComputerTick(Loop.LastAITick + 1000) && !(Observed() && Month() != Began));
  AutoSwitch();
}

void Apply(const TInput& In, int32_t W, int32_t H) {
  // A person reads the screen before the next input: the hand-over's guard has passed.
  Seat.HandOverOpened = SDL_GetTicks() - HandOverGuard;
  if (In.Kind == IKey) return Key(In.Code, In.Mods);
  // The picture fills the window keeping its shape, centred between black bars.
  const double Scale = std::min(double(W) / Width, double(H) / Height);
  const double X = (In.X - (W - Width * Scale) / 2) / Scale, Y = (In.Y - (H - Height * Scale) / 2) / Scale;
  // A hover is the pointer come to rest there: the next frame shows its tip.
  if (In.Kind == IClick) Click(int32_t(std::floor(X)), int32_t(std::floor(Y)));
  else RestPointer(int32_t(std::floor(X)), int32_t(std::floor(Y)));
}

// The enumerator name of a button id; an id inside a range is the range's first name plus the offset.
std::string ButtonName(int32_t ID) {
  static const std::pair<int32_t, const char*> Single[] = {
      {BTNone, "BTNone"}, {BTNewCampaign, "BTNewCampaign"}, {BTContinue, "BTContinue"},
      {BTLoadCampaign, "BTLoadCampaign"}, {BTTitleSettings, "BTTitleSettings"}, {BTTitleHelp, "BTTitleHelp"},
      {BTQuit, "BTQuit"}, {BTBack, "BTBack"}, {BTScenario, "BTScenario"}, {BTPlayers, "BTPlayers"},
      {BTDifficulty, "BTDifficulty"}, {BTSeed, "BTSeed"}, {BTBegin, "BTBegin"}, {BTRoster, "BTRoster"},
      {BTSave, "BTSave"}, {BTLoad, "BTLoad"}, {BTHelp, "BTHelp"}, {BTSettings, "BTSettings"},
      {BTMainMenu, "BTMainMenu"}, {BTPause, "BTPause"}, {BTSpeed, "BTSpeed"}, {BTPreviousPage, "BTPreviousPage"},
      {BTNextPage, "BTNextPage"}, {BTCompanion, "BTCompanion"}, {BTTarget, "BTTarget"}, {BTQuantity, "BTQuantity"},
      {BTOption, "BTOption"}, {BTConfirmOrder, "BTConfirmOrder"}, {BTCancelOrder, "BTCancelOrder"},
      {BTFewer, "BTFewer"}, {BTMore, "BTMore"}, {BTPreviousHelp, "BTPreviousHelp"}, {BTNextHelp, "BTNextHelp"},
      {BTMusic, "BTMusic"}, {BTMute, "BTMute"}, {BTAIAnimation, "BTAIAnimation"}, {BTEffects, "BTEffects"},
      {BTKeyBindings, "BTKeyBindings"}, {BTReducedMotion, "BTReducedMotion"}, {BTSharpPixels, "BTSharpPixels"},
      {BTFullscreen, "BTFullscreen"}, {BTFellowshipMarks, "BTFellowshipMarks"}, {BTFight, "BTFight"},
      {BTResolve, "BTResolve"}, {BTWithdraw, "BTWithdraw"}, {BTDeployed, "BTDeployed"},
      {BTNewerSaves, "BTNewerSaves"}, {BTOlderSaves, "BTOlderSaves"}, {BTResetKeys, "BTResetKeys"},
      {BTPayRiot, "BTPayRiot"}, {BTRefuseRiot, "BTRefuseRiot"}, {BTNextReady, "BTNextReady"},
      {BTRosterSort, "BTRosterSort"}, {BTRosterFilter, "BTRosterFilter"}, {BTChooseProvince, "BTChooseProvince"},
      {BTCancelChoice, "BTCancelChoice"}, {BTPreviousChoices, "BTPreviousChoices"},
      {BTNextChoices, "BTNextChoices"}, {BTTownSquare, "BTTownSquare"}, {BTHuntFur, "BTHuntFur"},
      {BTBeastUnderstood, "BTBeastUnderstood"}, {BTBeastExpedition, "BTBeastExpedition"},
      {BTReportContinue, "BTReportContinue"}, {BTResumeObserving, "BTResumeObserving"},
      {BTObserveSpeed, "BTObserveSpeed"}, {BTObserveChronicle, "BTObserveChronicle"},
      {BTObserveMainMenu, "BTObserveMainMenu"}, {BTNoticeUnderstood, "BTNoticeUnderstood"},
      {BTKeepIt, "BTKeepIt"}, {BTGoAhead, "BTGoAhead"}, {BTMenuBack, "BTMenuBack"},
      {BTChronicle, "BTChronicle"}, {BTTreaties, "BTTreaties"}, {BTChronicleFilter, "BTChronicleFilter"},
      {BTReplays, "BTReplays"}, {BTReplayPause, "BTReplayPause"}, {BTReplaySpeed, "BTReplaySpeed"},
      {BTReplaySlider, "BTReplaySlider"}, {BTReplayBack, "BTReplayBack"}, {BTReplayOn, "BTReplayOn"},
      {BTExportReplay, "BTExportReplay"}, {BTCloseReplay, "BTCloseReplay"}, {BTPlayOnline, "BTPlayOnline"},
      {BTHostOnline, "BTHostOnline"}, {BTJoinOnline, "BTJoinOnline"}, {BTOnlineAddress, "BTOnlineAddress"},
      {BTOnlineCode, "BTOnlineCode"}, {BTOnlineNext, "BTOnlineNext"}, {BTCopyCodes, "BTCopyCodes"},
      {BTPasteOnline, "BTPasteOnline"},
  };
  static const struct {
    int32_t First, Count;
    const char* Name;
  } Ranges[] = {
      {BTFirstLeader, BTLastLeader - BTFirstLeader + 1, "BTFirstLeader"},
      {BTFirstOrder, OrderCount, "BTFirstOrder"},
      {BTFirstCharacter, BTLastCharacter - BTFirstCharacter + 1, "BTFirstCharacter"},
      {BTFirstSaveSlot, BTLastSaveSlot - BTFirstSaveSlot + 1, "BTFirstSaveSlot"},
      {BTFirstListedSave, SavesPerPage, "BTFirstListedSave"},
      {BTFirstAction, BTLastAction - BTFirstAction + 1, "BTFirstAction"},
      {BTFirstCaptiveChoice, BTLastCaptiveChoice - BTFirstCaptiveChoice + 1, "BTFirstCaptiveChoice"},
      {BTFirstBinding, BindingCount, "BTFirstBinding"},
      {BTFirstPick, BTLastPick - BTFirstPick + 1, "BTFirstPick"},
      {BTFirstTownPage, BTLastTownPage - BTFirstTownPage + 1, "BTFirstTownPage"},
      {BTFirstGroup, BTLastGroup - BTFirstGroup + 1, "BTFirstGroup"},
      {BTFirstRefusedOrder, OrderCount, "BTFirstRefusedOrder"},
      {BTFirstListedReplay, BTLastListedReplay - BTFirstListedReplay + 1, "BTFirstListedReplay"},
      {BTFirstOnlineRow, BTLastOnlineRow - BTFirstOnlineRow + 1, "BTFirstOnlineRow"},
  };
  for (const auto& [Id, Name] : Single)
    if (Id == ID) return Name;
  for (const auto& R : Ranges)
    if (ID >= R.First && ID < R.First + R.Count)
      return ID == R.First ? R.Name : R.Name + ("+" + std::to_string(ID - R.First));
  return std::to_string(ID);
}

std::string Quoted(const std::string& S) {
  std::string Out;
  WriteJsonString(S, Out);
  return Out;
}

std::string Hex(uint32_t C) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Out = "\"";
  for (int Shift = 20; Shift >= 0; Shift -= 4) Out += Digits[(C >> Shift) & 15];
  return Out + "\"";
}

// The frame as one JSON object, a text or a button a line.
std::string FrameJson(const std::vector<TDrawnText>& Texts) {
  std::string Out = "{\"screen\": " + Quoted(ScreenName(Screens.Screen)) +
                    ",\n \"tooltip\": " + Quoted(ShownTip().Text) + ",\n \"texts\": [";
  for (size_t I = 0; I < Texts.size(); ++I) {
    const TDrawnText& T = Texts[I];
    Out += std::string(I ? ",\n  " : "\n  ") + "{\"x\": " + std::to_string(T.X) + ", \"y\": " + std::to_string(T.Y) +
           ", \"size\": " + std::to_string(T.Size) + ", \"colour\": " + Hex(T.Colour) + ", \"text\": " + Quoted(T.S) +
           (T.Whole.empty() ? "" : ", \"whole\": " + Quoted(T.Whole)) + "}";
  }
  Out += "],\n \"buttons\": [";
  for (int32_t I = 0; I < ButtonCount; ++I) {
    const TButton& B = Buttons[I];
    Out += std::string(I ? ",\n  " : "\n  ") + "{\"id\": " + std::to_string(B.ID) + ", \"name\": " +
           Quoted(ButtonName(B.ID)) + ", \"caption\": " + Quoted(B.Caption) +
           ", \"key\": " + Quoted(B.Shortcut ? KeyName(B.Shortcut) : "") +
           ", \"enabled\": " + (B.Enabled ? "true" : "false") + ", \"focus\": " + (I == Focus ? "true" : "false") +
           ", \"x\": " + std::to_string(B.X) + ", \"y\": " + std::to_string(B.Y) + ", \"w\": " + std::to_string(B.W) +
           ", \"h\": " + std::to_string(B.H) + "}";
  }
  return Out + "]}";
}

// A folder of its own for the saves the game writes as it goes (after each order, each month), removed at the end.
struct TScratch {
  std::string Folder;
  TScratch() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "kestmarch-ui-XXXXXX").string();
    if (!mkdtemp(Pattern.data())) throw std::runtime_error("Unable to make a scratch folder in " + Pattern);
    Folder = Pattern + "/";
  }
  ~TScratch() {
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
};

}  // namespace

int Ui(const std::vector<std::string>& Args) {
  const TUiOptions O = UiOptions(Args);
  TScratch Scratch;
  SDL_Surface* Surface = OpenInterface(O.Save, O.W, O.H);
  SaveDir = O.Home.empty() ? Scratch.Folder : O.Home + "/";
  ForgetTurns();
  Screens.Screen = SCGame;
  // Each frame's texts are noted as it is drawn; the last frame's are printed.
  std::vector<TDrawnText> Texts;
  DrawnTexts = &Texts;
  const auto Show = [&] {
    LetComputerAct();
    Texts.clear();
    Draw();
  };
  Show();
  for (const TInput& In : O.Inputs) {
    Apply(In, O.W, O.H);
    Show();
  }
  DrawnTexts = nullptr;
  std::cout << FrameJson(Texts) << "\n";
  if (!O.Png.empty()) SaveArtPNG(OffscreenPicture(Surface), O.Png);
  CloseInterface(Surface);
  return 0;
}

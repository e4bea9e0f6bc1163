// Keys, clicks and the one dispatcher that turns a button id into an action.
// The mouse, the keyboard focus and the shortcut keys all end in Activate, so
// every button of a frame can be reached in three ways.
#include "kv_files.h"
#include "kv_saves.h"
#include "kv_ui_glossary.h"
#include "kv_ui_motion.h"
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t Return = 13, Escape = 27, Tab = 9, Space = 32;
constexpr int32_t F5 = SDLK_F5, F9 = SDLK_F9;
bool InBattleScreen() { return Screens.Screen == SCGame && G.Data && G.InBattle(); }

// Whether a binding of this scope acts on the screen shown now.
bool InScope(TKeyScope Scope) {
  switch (Scope) {
    case KRoster: return Screens.Screen == SCRoster;
    case KBattle: return InBattleScreen();
    case KComputer: return ComputerActing();
    case KOrders: return AdviceOffered();
    default: return true;
  }
}

bool TownPageOpen() { return Screens.Screen == SCGame && G.Data && G.Campaign().Town() && Dialog.TownPage != 0; }


// The load behind Continue, F9 and the slots: the campaign and the map follow
// the turn. A damaged or missing file gives way to what its last save left beside it.
void LoadCampaign(const std::string& FileName) {
  const std::string Recovered = G.LoadOrRecover(FileName);
  ForgetTurns();
  Seat.SelectedProvince = int32_t(G.Province());
  Screens.Screen = SCGame;
  if (!Recovered.empty()) Screens.MessageText = Recovered;
}

// Whether Load can find anything under FileName or beside it.
bool SaveLeft(const std::string& FileName) {
  return FileExists(FileName) || FileExists(FileName + ".tmp") || FileExists(FileName + ".bak");
}

bool CaptureBinding(int32_t KeyCode) {
  // A capture lives only on its own screen: a key anywhere else does its own work.
  if (Screens.Screen != SCBindings) Screens.BindingCapture = -1;
  if (Screens.BindingCapture < 0) return false;
  if (KeyCode == Escape) {
    Screens.MessageText = std::string("No key changed: ") + BindingTable[Screens.BindingCapture].Name + " keeps " +
                  KeyName(Settings.Bindings[Screens.BindingCapture]) + ".";
    Screens.BindingCapture = -1;
    return true;
  }
  const int32_t Clash = BindingClash(KeyCode, Screens.BindingCapture);
  if (Clash >= 0) {
    // The capture stays open until a free key comes.
    Screens.MessageText =
        KeyName(KeyCode) + " is already bound to " + BindingTable[Clash].Name + ". Press another key.";
    return true;
  }
  Settings.Bindings[Screens.BindingCapture] = KeyCode;
  Screens.MessageText = BindingTable[Screens.BindingCapture].Name + std::string(" is now ") + KeyName(KeyCode) + ".";
  Screens.BindingCapture = -1;
  try {
    SaveSettings();
  } catch (const std::exception& E) {
    Screens.MessageText = E.what();  // the new binding holds for this run
  }
  return true;
}

int32_t Translate(int32_t KeyCode) {
  for (int32_t J = 0; J < BindingCount; ++J)
    if (Settings.Bindings[J] == KeyCode && InScope(BindingTable[J].Scope)) return BindingTable[J].Standard;
  return KeyCode;
}

// The last button drawn with this shortcut wins.
bool Shortcut(int32_t KeyCode) {
  const bool Digit = KeyCode >= '0' && KeyCode <= '9';
  const bool Letter =
      (InBattleScreen() && (KeyCode == 'a' || KeyCode == 'b')) || (ComputerActing() && PanelKey(KeyCode));
  if ((!Digit || Screens.Screen == SCDialog) && !Letter) return false;
  for (int32_t I = ButtonCount - 1; I >= 0; --I)
    if (Buttons[I].Shortcut == KeyCode) {
      Activate(Buttons[I].ID);
      return true;
    }
  return false;
}

bool Back(int32_t KeyCode) {
  if (KeyCode != Escape) return false;
  if (TownPageOpen()) {
    Dialog.TownPage = 0;
    Focus = 0;
  } else if (Screens.Screen == SCGame && Screens.CommandGroup >= 0) {
    Screens.CommandGroup = -1;
    Focus = 0;
  } else if (Screens.Screen == SCGame && AdviceShown()) {
    Activate(BTCloseAdvice);
  } else if (Screens.Screen != SCCaptive && Screens.Screen != SCRiot) {
    GoBack();
  }
  return true;
}

// Input on the campaign screen in a person's own turn: what their last order did has been seen.
bool PersonsInput() { return Screens.Screen == SCGame && G.Data && G.AwaitsPlayer(); }

void StepFocus(int32_t By) {
  Focus = (Focus + By + ButtonCount) % std::max<int32_t>(1, ButtonCount);
  FollowFocus();
}

// While the second question stands only its two buttons answer: Escape keeps things as they are.
void QuestionKey(int32_t KeyCode, uint16_t Mods) {
  if (KeyCode == Escape) return Activate(BTKeepIt);
  if (KeyCode == Tab || KeyCode == SDLK_LEFT || KeyCode == SDLK_RIGHT)
    return StepFocus((Mods & 3) || KeyCode == SDLK_LEFT ? -1 : 1);
  if ((KeyCode == Return || KeyCode == Space) && Focus >= 0 && Focus < ButtonCount) Activate(Buttons[Focus].ID);
}

constexpr const char* NotSavedOnline = "The referee keeps this campaign: nothing is saved or loaded on this machine.";

// The quicksave is written only here, so that F9 goes back to exactly this moment.
void QuickSave() {
  if (!G.Data) return;
  if (OnlineSeat()) {
    Screens.MessageText = NotSavedOnline;
    return;
  }
  SaveAs(QuickSaveFile);
  if (Screens.Notice.empty()) Screens.MessageText = "Quicksaved.";
}

void QuickLoad() {
  if (!G.Data) return;
  if (OnlineSeat()) {
    Screens.MessageText = NotSavedOnline;
    return;
  }
  const std::string File = CampaignSave(QuickSaveFile);
  if (!SaveLeft(File)) {
    Screens.MessageText = "No quicksave of this campaign yet: F5 makes one.";
    return;
  }
  try {
    Screens.MessageText = "Quickloaded.";
    LoadCampaign(File);
  } catch (const std::exception& E) {
    Screens.MessageText = E.what();
  }
}

// The newest save of any campaign that loads.
void Continue() {
  if (G.Data) {
    Screens.Screen = SCGame;
    return;
  }
  for (const TSaveEntry& E : ListSaves(SaveDir))
    if (E.Damage.empty()) return LoadCampaign(E.File);
  Screens.MessageText = "No save yet. Start a new campaign or choose Load.";
}

void NewCampaign() {
  const std::vector<int64_t> Chosen(Draft.Leaders, Draft.Leaders + 7);
  G.NewGame(Root + "assets/data/world.json", Draft.Scenario, Draft.Players, Draft.Difficulty, Chosen, Draft.Seed);
  ForgetTurns();
  // The speed and the pause belonged to the campaign watched before: a new one starts at normal.
  Settings.FastAI = Loop.FullSpeed = Loop.ObservePaused = false;
  Seat.SelectedProvince = int32_t(G.Province());
  Screens.Screen = SCGame;
  Screens.MessageText = Observed() ? "The chronicle begins. Every fellowship plays itself; Escape opens the menu."
                                   : "Your chronicle begins. See View > How to play; " +
                                         KeyName(Settings.Bindings[AdviceBinding]) + " asks for Advice.";
  Focus = 0;
  Christen(Draft.Scenario);
  SaveAs(ContinuousSaveFile);
}

// Answered: the second question an order that cannot be undone asks has had its yes.
void CommitOrder(bool Answered) {
  Dialog.Pending.Amount = 0;
  try {
    Dialog.Pending.Amount = std::stoi(Dialog.Quantity);
  } catch (const std::exception&) {
  }
  Dialog.Error = G.Check(Dialog.Pending);
  if (!Dialog.Error.empty()) {
    PlayCue(false);
    return;
  }
  const std::string Loss = G.Irrevocable(Dialog.Pending);
  if (!Answered && !Loss.empty()) return Ask(Loss, BTConfirmOrder);
  if (Dialog.Pending.Kind == OTown) Dialog.TownPage = 0;
  const uint64_t Before = G.Noted;
  const int64_t Decider = G.Faction();
  const TCommand& C = Dialog.Pending;
  const TTaken Taken = Decide(TDecided(DOrder, {C.Kind, C.Actor, C.Target, C.Amount, C.Extra}));
  // Online the referee may refuse, or not be reached: the dialog stays with its values and says why.
  if (OnlineSeat() && !Taken.Taken) {
    Screens.MessageText = Dialog.Error = Taken.Said;
    if (!DecisionHeld()) PlayCue(false);
    return;
  }
  const std::string& Result = Taken.Said;
  PlayCue(true);
  KeepOutcome(Before, Result, Decider);
  Screens.MessageText.clear();
  Screens.Screen = SCGame;
  // The turn may now be another person's: a Return pressed out of habit must
  // not give their order from where the dialog's Confirm stood, nor act on
  // the dialog's buttons before the next frame has replaced them.
  Focus = 0;
  ButtonCount = 0;
  Seat.SelectedProvince = int32_t(G.Province());
  // A key already on its way belongs to the hand-over, if the seat passes now.
  CheckHandOver();
  SaveAs(ContinuousSaveFile);
  if (G.InBattle()) SaveAs(BattleAutosaveFile);
}

// The slots are shared by every campaign: a used one is saved over only when chosen twice.
void SaveSlot(int32_t N) {
  const std::string Name = SlotFile(N);
  if (FileExists(SaveDir + Name) && Screens.OverwriteSlot != N) {
    Screens.OverwriteSlot = N;
    Screens.MessageText = "Slot " + std::to_string(N) + " holds a save. Choose it again to save over it.";
    return;
  }
  Screens.OverwriteSlot = 0;
  Christen(0);
  try {
    G.Save(SaveDir + Name);
    Screens.MessageText = "Saved in slot " + std::to_string(N) + ".";
  } catch (const std::exception& E) {
    Screens.Notice = E.what();
  }
  Screens.Screen = SCGame;
}

void LoadListed(size_t I) {
  if (I >= Screens.SaveList.size()) return;
  Screens.MessageText = "Campaign loaded.";
  LoadCampaign(Screens.SaveList[I].File);
}

void Captive(int32_t Decision, bool Answered) {
  static const char* const Decisions[4] = {"recruit", "hold", "release", "execute"};
  if (Decision == 3 && !Answered)
    return Ask(CharacterName(Seat.CaptiveId) + " is put to death: a life taken is not given back.",
               BTLastCaptiveChoice);
  const uint64_t Before = G.Noted;
  const TTaken Taken = Decide(TDecided(DCaptive, {Seat.CaptiveId, Seat.CaptiveFaction}, Decisions[Decision]));
  if (OnlineSeat() && !Taken.Taken) {
    Screens.MessageText = Taken.Said;  // the captive waits on this screen
    return;
  }
  KeepOutcome(Before, Taken.Said, Seat.CaptiveFaction);
  Screens.MessageText.clear();
  Screens.Screen = SCGame;
  SaveAs(ContinuousSaveFile);
}

void Riot(bool Pay) {
  const uint64_t Before = G.Noted;
  const int64_t Owner = G.P(Seat.SelectedProvince).Owner();
  const std::string Result = Decide(TDecided(DRiot, {Seat.SelectedProvince, Pay})).Said;
  if (G.P(Seat.SelectedProvince).Riot()) {
    Screens.MessageText = Result;  // refused: the riot screen stays and says why
    return;
  }
  KeepOutcome(Before, Result, Owner);
  Screens.MessageText.clear();
  Screens.Screen = SCGame;
}

void PlanBeastExpedition() {
  const int64_t P = TNotice(G.BeastNotice()).Province();
  Decide(TDecided(DBeastSeen));
  Seat.SelectedProvince = int32_t(P);
  Screens.Screen = SCGame;
  if (P == G.Province() && G.Human(G.Faction()) && G.P(P).Beast() > 0) {
    OpenDialog(OBeasts);
  } else {
    Screens.MessageText = "Choose Develop > Beast expedition when " + ProvinceName(P) + " has its next order.";
  }
}

void OpenPicker(int32_t Field) {
  Dialog.PickerField = Field;
  Dialog.PickerOffset = 0;
  if (Field == 1) Dialog.PickerOldTarget = Dialog.Pending.Target;
  Screens.Screen = Field == 1 && TargetProvince(Dialog.Pending.Kind) ? SCPickProvince : SCPickCharacter;
  Focus = 0;
}

void Pick(int32_t Cid) {
  (Dialog.PickerField == 0 ? Dialog.Pending.Actor : Dialog.Pending.Target) = Cid;
  Dialog.Error.clear();
  Screens.Screen = SCDialog;
  Focus = 0;
}

void CharacterSheet(int32_t Cid) {
  TCharacter Ch = G.C(Cid);
  Screens.SelectedActor = Cid;
  Screens.MessageText = Ch.Name() + " / " + Ch.Profession() + " / Integrity " +
                std::to_string(Ch.Integrity()) + " Mercy " + std::to_string(Ch.Mercy()) +
                " Courage " + std::to_string(Ch.Courage());
  Screens.Screen = SCCharacter;
}

// The ranges first, in their order, then the single ids.
void Dispatch(int32_t ID) {
  if (ID == BTNone) return;
  // A choice in a picker keeps the order group as it is.
  if (ID >= BTFirstPick && ID <= BTLastPick) return Pick(ID - BTFirstPick + 1);
  if (ID >= BTFirstGroup && ID <= BTLastGroup) {
    Screens.CommandGroup = ID - BTFirstGroup + 1;
    // The first entry of the group menu, drawn after the ten group and rest buttons.
    Focus = 10;
    return;
  }
  if (ID == BTMenuBack || ID == BTChronicle || ID == BTTreaties) {
    Screens.CommandGroup = -1;
    if (ID == BTMenuBack) Focus = 0;
    if (ID != BTMenuBack) {
      Screens.Screen = ID == BTChronicle ? SCChronicle : SCRealm;
      Screens.RosterOffset = 0;
    }
    return;
  }
  Screens.CommandGroup = -1;
  if (ID >= BTAdvice && ID <= BTCloseAdvice) return AdviceActivate(ID);
  if (ID >= BTFirstListedReplay && ID <= BTCloseReplay) return ReplayActivate(ID);
  if (IsOrderId(ID)) return OpenDialog(TOrder(ID - BTFirstOrder));
  if (ID >= BTFirstRefusedOrder && ID < BTFirstRefusedOrder + OrderCount) {
    // A dimmed order is not offered: it says again why not.
    Screens.MessageText = OrderRefusal(TOrder(ID - BTFirstRefusedOrder));
    PlayCue(false);
    return;
  }
  if (ID >= BTFirstCharacter && ID <= BTLastCharacter) return CharacterSheet(ID - BTFirstCharacter + 1);
  if (ID >= BTFirstSaveSlot && ID <= BTLastSaveSlot) return SaveSlot(ID - BTFirstSaveSlot + 1);
  if (ID >= BTFirstListedSave && ID < BTFirstListedSave + SavesPerPage)
    return LoadListed(size_t(Screens.SavePage * SavesPerPage + ID - BTFirstListedSave));
  if ((ID >= BTFirstAction && ID <= BTLastAction) || (ID >= BTFight && ID <= BTDeployed) || ID == BTNextReady)
    return BattleActivate(ID);
  if (ID >= BTResumeObserving && ID <= BTObserveMainMenu) return ObserveActivate(ID);
  if (ID == BTReportContinue) return CloseReport();
  if (ID >= BTFirstCaptiveChoice && ID <= BTLastCaptiveChoice) return Captive(ID - BTFirstCaptiveChoice, false);
  if (ID >= BTFirstBinding && ID < BTFirstBinding + BindingCount) {
    if (ID - BTFirstBinding == BackBinding) {
      Screens.MessageText = "Escape always goes back, so that a capture can always be left.";
      return;
    }
    Screens.BindingCapture = ID - BTFirstBinding;
    Screens.MessageText.clear();
    return;
  }
  if (ID == BTResetKeys) {
    ResetBindings();
    Screens.BindingCapture = -1;
    Screens.MessageText = "Every key is back to its default.";
    SaveSettings();
    return;
  }
  if (StepSetup(ID, 1)) return;
  if (ID >= BTFirstTownPage && ID <= BTLastTownPage) {
    Dialog.TownPage = ID - BTFirstTownPage + 1;
    return;
  }
  const int32_t Page = Screens.Screen == SCRoster ? 8 : 12;
  switch (ID) {
    case BTNewCampaign: OnlineForm.Hosting = false; Screens.Screen = SCSetup; Focus = 0; break;
    case BTContinue: Continue(); break;
    case BTLoadCampaign:
      Screens.ReturnScreen = SCTitle;
      Screens.SlotMode = 0;
      Screens.Screen = SCSlots;
      OpenLoadList();
      break;
    case BTTitleSettings: Screens.ReturnScreen = SCTitle; Screens.Screen = SCSettings; break;
    case BTTitleHelp: Screens.ReturnScreen = SCTitle; Screens.HelpPage = 0; Screens.Screen = SCHelp; break;
    case BTReplays: OpenReplayList(); break;
    case BTQuit: Loop.Running = false; break;
    case BTBack: GoBack(); break;
    case BTBegin: OnlineForm.Hosting ? HostOnline() : NewCampaign(); break;
    case BTRoster: Screens.Screen = SCRoster; Screens.RosterOffset = 0; break;
    case BTSave: case BTLoad:
      if (OnlineSeat()) {
        Screens.MessageText = NotSavedOnline;
        break;
      }
      Screens.ReturnScreen = SCGame;
      Screens.Screen = SCSlots;
      Screens.SlotMode = ID == BTSave ? 1 : 0;
      Screens.OverwriteSlot = 0;
      OpenLoadList();
      break;
    case BTNewerSaves: Screens.SavePage = std::max(0, Screens.SavePage - 1); break;
    case BTOlderSaves:
      if (size_t(Screens.SavePage + 1) * SavesPerPage < Screens.SaveList.size()) ++Screens.SavePage;
      break;
    // From a battle the guide opens at its page on war.
    case BTHelp:
      Screens.HelpPage = InBattleScreen() ? GuidePage() : 0;
      Screens.ReturnScreen = SCGame;
      Screens.Screen = SCHelp;
      break;
    case BTSettings: Screens.ReturnScreen = SCGame; Screens.Screen = SCSettings; break;
    case BTMainMenu: Screens.Screen = SCTitle; break;
    case BTPause: Loop.ObservePaused = !Loop.ObservePaused; break;
    case BTSpeed: CycleSpeed(); break;
    case BTAIAnimation: Settings.FastAI = !Settings.FastAI; Loop.FullSpeed = false; SaveSettings(); break;
    case BTPreviousPage:
      // The chronicle pages towards older entries.
      Screens.RosterOffset =
          Screens.Screen == SCChronicle ? Screens.RosterOffset + 14 : std::max(0, Screens.RosterOffset - Page);
      break;
    case BTNextPage:
      Screens.RosterOffset =
          Screens.Screen == SCChronicle ? std::max(0, Screens.RosterOffset - 14) : Screens.RosterOffset + Page;
      break;
    case BTChronicleFilter: CycleChronicleFilter(); break;
    case BTCompanion: case BTTarget: OpenPicker(ID - BTCompanion); break;
    case BTQuantity: Dialog.Field = 2; Dialog.QuantityFresh = true; break;
    case BTOption: Dialog.Field = 3; CycleField(1); break;
    case BTConfirmOrder: CommitOrder(false); break;
    case BTKeepIt:
      Screens.Question.clear();
      Focus = 0;
      Screens.MessageText = Dialog.Error = "Nothing was given up.";
      break;
    case BTGoAhead:
      Screens.Question.clear();
      if (Screens.QuestionFor == BTConfirmOrder) CommitOrder(true);
      else Captive(3, true);
      break;
    case BTCancelOrder: Screens.Screen = SCGame; Screens.MessageText = "Order cancelled. No changes committed."; break;
    case BTFewer: case BTMore: Dialog.Field = 2; CycleField(ID == BTFewer ? -1 : 1); break;
    case BTPreviousHelp: Screens.HelpPage = (Screens.HelpPage + GuidePages - 1) % GuidePages; break;
    case BTNextHelp: Screens.HelpPage = (Screens.HelpPage + 1) % GuidePages; break;
    case BTMusic:
      Settings.MusicVolume = (Settings.MusicVolume + 10) % 110;
      Audio.MusicTrack = -1;
      SaveSettings();
      break;
    case BTMute: Settings.MutedMusic = !Settings.MutedMusic; SaveSettings(); break;
    case BTEffects: Settings.EffectsVolume = (Settings.EffectsVolume + 10) % 110; SaveSettings(); break;
    case BTKeyBindings: Screens.Screen = SCBindings; Screens.MessageText.clear(); break;
    case BTReducedMotion: Settings.ReducedMotion = !Settings.ReducedMotion; SaveSettings(); break;
    case BTSharpPixels: Settings.SharpPixels = !Settings.SharpPixels; ApplyScreenMode(); SaveSettings(); break;
    case BTFullscreen: Settings.Fullscreen = !Settings.Fullscreen; ApplyScreenMode(); SaveSettings(); break;
    case BTFellowshipMarks: Settings.FellowshipMarks = !Settings.FellowshipMarks; SaveSettings(); break;
    case BTFirstSteps: Settings.FirstSteps = !Settings.FirstSteps; SaveSettings(); break;
    case BTPayRiot: case BTRefuseRiot: Riot(ID == BTPayRiot); break;
    case BTRosterSort: Screens.RosterSort = (Screens.RosterSort + 1) % 8; Screens.RosterOffset = 0; break;
    case BTRosterFilter: Screens.RosterFilter = (Screens.RosterFilter + 1) % 4; Screens.RosterOffset = 0; break;
    case BTChooseProvince: Screens.Screen = SCDialog; Dialog.Error.clear(); Focus = 0; break;
    case BTCancelChoice: GoBack(); break;
    case BTPreviousChoices: Dialog.PickerOffset = std::max(0, Dialog.PickerOffset - 6); break;
    case BTNextChoices:
      if (Dialog.PickerOffset + 6 < int32_t(CharacterRows(Dialog.PickerField).size())) Dialog.PickerOffset += 6;
      break;
    case BTTownSquare: Dialog.TownPage = 0; break;
    case BTHuntFur: OpenDialog(OHunt); Dialog.Pending.Extra = 1; break;
    case BTBeastUnderstood: Decide(TDecided(DBeastSeen)); Screens.Screen = SCGame; Focus = 0; break;
    case BTNoticeUnderstood: Screens.Notice.clear(); Focus = 0; break;
    case BTBeastExpedition: PlanBeastExpedition(); break;
    default: OnlineActivate(ID); break;
  }
}

}  // namespace

void Activate(int32_t ID) {
  if (Watching() && !WatcherMay(ID)) {
    Screens.MessageText = "A replay is watched, not played.";
    return;
  }
  try {
    Dispatch(ID);
  } catch (const std::exception& E) {
    Screens.MessageText = E.what();
    if (Screens.Screen == SCDialog) Dialog.Error = E.what();
  }
}

void Key(int32_t KeyCode, uint16_t Mods) {
  HideTip();
  SkipMotion();  // whoever presses a key has seen enough of it
  if (!Screens.Notice.empty()) {
    if (KeyCode == Return || KeyCode == Space || KeyCode == Escape || KeyCode == Settings.Bindings[4] ||
        KeyCode == Settings.Bindings[5])
      Screens.Notice.clear();
    return;
  }
  if (HandOverInput()) return;
  if (CaptureBinding(KeyCode)) return;
  if (Screens.Screen == SCOnlineForm && OnlineFormKey(KeyCode, Mods)) return;
  // F1 is no binding: whatever the keys say, it opens the guide.
  const bool Guide = KeyCode == SDLK_F1;
  KeyCode = Translate(KeyCode);
  if (!Screens.Question.empty()) return QuestionKey(KeyCode, Mods);
  // Fullscreen is a matter of the window, whatever the screen shows.
  if (KeyCode == SDLK_F11) return Activate(BTFullscreen);
  if (ObserveMenuKey(KeyCode)) return;
  if (WatchKey(KeyCode)) return;
  // While the computer plays, only its panel's keys and saving act, so that
  // nothing is left open for the person whose turn comes next.
  if (ComputerActing() && !PanelKey(KeyCode) && KeyCode != F5) return;
  if (Guide) return OpenGuide();
  if (PersonsInput()) Seat.Outcome.clear();
  if (Shortcut(KeyCode)) return;
  if (KeyCode == BindingTable[AdviceBinding].Standard && AdviceOffered()) return Activate(BTAdvice);
  if (Back(KeyCode)) return;
  if (Screens.Screen == SCGame && !InBattleScreen() && KeyCode == 'l') {
    Screens.Screen = SCChronicle;
    Screens.RosterOffset = 0;
    return;
  }
  if (Screens.Screen == SCRoster && (KeyCode == 's' || KeyCode == 'f'))
    return Activate(KeyCode == 's' ? BTRosterSort : BTRosterFilter);
  if (KeyCode == Tab) {
    Combat.CursorActive = false;
    if (Screens.Screen == SCDialog) {
      DialogTab((Mods & 3) ? -1 : 1);
      return FollowFocus();
    }
    StepFocus((Mods & 3) ? -1 : 1);
    return;
  }
  if (Screens.Screen == SCDialog && DialogKey(KeyCode)) return;
  if (KeyCode == F5) return QuickSave();
  if (KeyCode == F9) return QuickLoad();
  if (InBattleScreen() && BattleKey(KeyCode)) return;
  if (KeyCode == SDLK_UP || KeyCode == SDLK_DOWN) return StepFocus(KeyCode == SDLK_UP ? -1 : 1);
  // Left and Right step the focused setup value back and on.
  if (Screens.Screen == SCSetup && (KeyCode == SDLK_LEFT || KeyCode == SDLK_RIGHT) && Focus < ButtonCount)
    if (StepSetup(Buttons[Focus].ID, KeyCode == SDLK_LEFT ? -1 : 1)) return;
  if ((KeyCode == Return || KeyCode == Space) && Focus >= 0 && Focus < ButtonCount) Activate(Buttons[Focus].ID);
}

void Click(int32_t X, int32_t Y) {
  HideTip();
  // A notice holds every click but its own button's, even over the hand-over.
  if (Screens.Notice.empty() && HandOverInput()) return;
  // A click elsewhere ends a capture; one on a binding starts that one's.
  Screens.BindingCapture = -1;
  if (Screens.Notice.empty() && PersonsInput()) Seat.Outcome.clear();
  if (Screens.Notice.empty() && !Loop.ObserveMenu && ReplaySliderClick(X, Y)) return;
  for (int32_t I = ButtonCount - 1; I >= 0; --I) {
    const TButton& B = Buttons[I];
    if (X >= B.X && X < B.X + B.W && Y >= B.Y && Y < B.Y + B.H) {
      Focus = I;
      Activate(B.ID);
      return;
    }
  }
  if (Loop.ObserveMenu || Watching()) return;  // the paused campaign behind the menu, or a replay, takes no click
  if (Screens.Screen == SCPickProvince) {
    if (X >= 412 && X < 1108 && Y >= 124 && Y < 668) {
      const int64_t P = Atlas->At((X - 412) / 2, (Y - 124) / 2);
      if (P > 0) Dialog.Pending.Target = int32_t(P);
    }
    return;
  }
  if (InBattleScreen()) return BattleClick(X, Y);
  if (Screens.Screen != SCGame || !G.Data || X < 568 || Y < 16) return;
  const int64_t P = Atlas->At((X - 568) / 2, (Y - 16) / 2);
  if (P <= 0) return;
  Seat.SelectedProvince = int32_t(P);
  Screens.MessageText = "Province " + std::to_string(P) + " / " + ProvinceName(P) + ".";
}

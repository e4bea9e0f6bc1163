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
bool InBattleScreen() { return Screen == SCGame && G.Data && G.InBattle(); }

// Whether a binding of this scope acts on the screen shown now.
bool InScope(TKeyScope Scope) {
  switch (Scope) {
    case KRoster: return Screen == SCRoster;
    case KBattle: return InBattleScreen();
    case KComputer: return ComputerActing();
    case KOrders: return AdviceOffered();
    default: return true;
  }
}

bool TownPageOpen() { return Screen == SCGame && G.Data && G.Campaign().Town() && TownPage != 0; }


// The load behind Continue, F9 and the slots: the campaign and the map follow
// the turn. A damaged or missing file gives way to what its last save left beside it.
void LoadCampaign(const std::string& FileName) {
  const std::string Recovered = G.LoadOrRecover(FileName);
  ForgetTurns();
  SelectedProvince = int32_t(G.Province());
  Screen = SCGame;
  if (!Recovered.empty()) MessageText = Recovered;
}

// Whether Load can find anything under FileName or beside it.
bool SaveLeft(const std::string& FileName) {
  return FileExists(FileName) || FileExists(FileName + ".tmp") || FileExists(FileName + ".bak");
}

bool CaptureBinding(int32_t KeyCode) {
  // A capture lives only on its own screen: a key anywhere else does its own work.
  if (Screen != SCBindings) BindingCapture = -1;
  if (BindingCapture < 0) return false;
  if (KeyCode == Escape) {
    MessageText = std::string("No key changed: ") + BindingTable[BindingCapture].Name + " keeps " +
                  KeyName(Bindings[BindingCapture]) + ".";
    BindingCapture = -1;
    return true;
  }
  const int32_t Clash = BindingClash(KeyCode, BindingCapture);
  if (Clash >= 0) {
    // The capture stays open until a free key comes.
    MessageText = KeyName(KeyCode) + " is already bound to " + BindingTable[Clash].Name + ". Press another key.";
    return true;
  }
  Bindings[BindingCapture] = KeyCode;
  MessageText = BindingTable[BindingCapture].Name + std::string(" is now ") + KeyName(KeyCode) + ".";
  BindingCapture = -1;
  try {
    SaveSettings();
  } catch (const std::exception& E) {
    MessageText = E.what();  // the new binding holds for this run
  }
  return true;
}

int32_t Translate(int32_t KeyCode) {
  for (int32_t J = 0; J < BindingCount; ++J)
    if (Bindings[J] == KeyCode && InScope(BindingTable[J].Scope)) return BindingTable[J].Standard;
  return KeyCode;
}

// The last button drawn with this shortcut wins.
bool Shortcut(int32_t KeyCode) {
  const bool Digit = KeyCode >= '0' && KeyCode <= '9';
  const bool Letter = (InBattleScreen() && (KeyCode == 'a' || KeyCode == 'b')) || (ComputerActing() && PanelKey(KeyCode));
  if ((!Digit || Screen == SCDialog) && !Letter) return false;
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
    TownPage = 0;
    Focus = 0;
  } else if (Screen == SCGame && CommandGroup >= 0) {
    CommandGroup = -1;
    Focus = 0;
  } else if (Screen == SCGame && AdviceShown()) {
    Activate(BTCloseAdvice);
  } else if (Screen != SCCaptive && Screen != SCRiot) {
    GoBack();
  }
  return true;
}

// Input on the campaign screen in a person's own turn: what their last order did has been seen.
bool PersonsInput() { return Screen == SCGame && G.Data && G.AwaitsPlayer(); }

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

// The quicksave is written only here, so that F9 goes back to exactly this moment.
void QuickSave() {
  if (!G.Data) return;
  SaveAs(QuickSaveFile);
  if (Notice.empty()) MessageText = "Quicksaved.";
}

void QuickLoad() {
  if (!G.Data) return;
  const std::string File = CampaignSave(QuickSaveFile);
  if (!SaveLeft(File)) {
    MessageText = "No quicksave of this campaign yet: F5 makes one.";
    return;
  }
  try {
    MessageText = "Quickloaded.";
    LoadCampaign(File);
  } catch (const std::exception& E) {
    MessageText = E.what();
  }
}

// The newest save of any campaign that loads.
void Continue() {
  if (G.Data) {
    Screen = SCGame;
    return;
  }
  for (const TSaveEntry& E : ListSaves(SaveDir))
    if (E.Damage.empty()) return LoadCampaign(E.File);
  MessageText = "No save yet. Start a new campaign or choose Load.";
}

void NewCampaign() {
  const std::vector<int64_t> Chosen(Leaders, Leaders + 7);
  G.NewGame(Root + "assets/data/world.json", SetupScenario, SetupPlayers, SetupDifficulty, Chosen, SetupSeed);
  ForgetTurns();
  // The speed and the pause belonged to the campaign watched before: a new one starts at normal.
  FastAI = FullSpeed = ObservePaused = false;
  SelectedProvince = int32_t(G.Province());
  Screen = SCGame;
  MessageText = Observed() ? "The chronicle begins. Every fellowship plays itself; Escape opens the menu."
                           : "Your chronicle begins. See View > How to play; " + KeyName(Bindings[AdviceBinding]) +
                                 " asks for Advice.";
  Focus = 0;
  Christen(SetupScenario);
  SaveAs(ContinuousSaveFile);
}

// Answered: the second question an order that cannot be undone asks has had its yes.
void CommitOrder(bool Answered) {
  Pending.Amount = 0;
  try {
    Pending.Amount = std::stoi(Quantity);
  } catch (const std::exception&) {
  }
  DialogError = G.Check(Pending);
  if (!DialogError.empty()) {
    PlayCue(false);
    return;
  }
  const std::string Loss = G.Irrevocable(Pending);
  if (!Answered && !Loss.empty()) return Ask(Loss, BTConfirmOrder);
  if (Pending.Kind == OTown) TownPage = 0;
  const uint64_t Before = G.Noted;
  const int64_t Decider = G.Faction();
  const std::string Result = G.Execute(Pending);
  PlayCue(true);
  KeepOutcome(Before, Result, Decider);
  MessageText.clear();
  Screen = SCGame;
  // The turn may now be another person's: a Return pressed out of habit must
  // not give their order from where the dialog's Confirm stood, nor act on
  // the dialog's buttons before the next frame has replaced them.
  Focus = 0;
  ButtonCount = 0;
  SelectedProvince = int32_t(G.Province());
  // A key already on its way belongs to the hand-over, if the seat passes now.
  CheckHandOver();
  SaveAs(ContinuousSaveFile);
  if (G.InBattle()) SaveAs(BattleAutosaveFile);
}

// The slots are shared by every campaign: a used one is saved over only when chosen twice.
void SaveSlot(int32_t N) {
  const std::string Name = SlotFile(N);
  if (FileExists(SaveDir + Name) && OverwriteSlot != N) {
    OverwriteSlot = N;
    MessageText = "Slot " + std::to_string(N) + " holds a save. Choose it again to save over it.";
    return;
  }
  OverwriteSlot = 0;
  Christen(0);
  try {
    G.Save(SaveDir + Name);
    MessageText = "Saved in slot " + std::to_string(N) + ".";
  } catch (const std::exception& E) {
    Notice = E.what();
  }
  Screen = SCGame;
}

void LoadListed(size_t I) {
  if (I >= SaveList.size()) return;
  MessageText = "Campaign loaded.";
  LoadCampaign(SaveList[I].File);
}

void Captive(int32_t Decision, bool Answered) {
  static const char* const Decisions[4] = {"recruit", "hold", "release", "execute"};
  if (Decision == 3 && !Answered)
    return Ask(CharacterName(CaptiveId) + " is put to death: a life taken is not given back.", BTLastCaptiveChoice);
  const uint64_t Before = G.Noted;
  KeepOutcome(Before, G.PrisonerAction(CaptiveId, CaptiveFaction, Decisions[Decision]), CaptiveFaction);
  MessageText.clear();
  Screen = SCGame;
  SaveAs(ContinuousSaveFile);
}

void Riot(bool Pay) {
  const uint64_t Before = G.Noted;
  const int64_t Owner = G.P(SelectedProvince).Owner();
  const std::string Result = G.ResolveRiot(SelectedProvince, Pay);
  if (G.P(SelectedProvince).Riot()) {
    MessageText = Result;  // refused: the riot screen stays and says why
    return;
  }
  KeepOutcome(Before, Result, Owner);
  MessageText.clear();
  Screen = SCGame;
}

void PlanBeastExpedition() {
  const int64_t P = TNotice(G.BeastNotice()).Province();
  G.DismissBeastNotice();
  SelectedProvince = int32_t(P);
  Screen = SCGame;
  if (P == G.Province() && G.Human(G.Faction()) && G.P(P).Beast() > 0) {
    OpenDialog(OBeasts);
  } else {
    MessageText = "Choose Develop > Beast expedition when " + ProvinceName(P) + " has its next order.";
  }
}

void OpenPicker(int32_t Field) {
  PickerField = Field;
  PickerOffset = 0;
  if (Field == 1) PickerOldTarget = Pending.Target;
  Screen = Field == 1 && TargetProvince(Pending.Kind) ? SCPickProvince : SCPickCharacter;
  Focus = 0;
}

void Pick(int32_t Cid) {
  (PickerField == 0 ? Pending.Actor : Pending.Target) = Cid;
  DialogError.clear();
  Screen = SCDialog;
  Focus = 0;
}

void CharacterSheet(int32_t Cid) {
  TCharacter Ch = G.C(Cid);
  SelectedActor = Cid;
  MessageText = Ch.Name() + " / " + Ch.Profession() + " / Integrity " +
                std::to_string(Ch.Integrity()) + " Mercy " + std::to_string(Ch.Mercy()) +
                " Courage " + std::to_string(Ch.Courage());
  Screen = SCCharacter;
}

// The ranges first, in their order, then the single ids.
void Dispatch(int32_t ID) {
  if (ID == BTNone) return;
  // A choice in a picker keeps the order group as it is.
  if (ID >= BTFirstPick && ID <= BTLastPick) return Pick(ID - BTFirstPick + 1);
  if (ID >= BTFirstGroup && ID <= BTLastGroup) {
    CommandGroup = ID - BTFirstGroup + 1;
    // The first entry of the group menu, drawn after the ten group and rest buttons.
    Focus = 10;
    return;
  }
  if (ID == BTMenuBack || ID == BTChronicle || ID == BTTreaties) {
    CommandGroup = -1;
    if (ID == BTMenuBack) Focus = 0;
    if (ID != BTMenuBack) {
      Screen = ID == BTChronicle ? SCChronicle : SCRealm;
      RosterOffset = 0;
    }
    return;
  }
  CommandGroup = -1;
  if (ID >= BTAdvice && ID <= BTCloseAdvice) return AdviceActivate(ID);
  if (ID >= BTFirstListedReplay && ID <= BTCloseReplay) return ReplayActivate(ID);
  if (IsOrderId(ID)) return OpenDialog(TOrder(ID - BTFirstOrder));
  if (ID >= BTFirstRefusedOrder && ID < BTFirstRefusedOrder + OrderCount) {
    // A dimmed order is not offered: it says again why not.
    MessageText = OrderRefusal(TOrder(ID - BTFirstRefusedOrder));
    PlayCue(false);
    return;
  }
  if (ID >= BTFirstCharacter && ID <= BTLastCharacter) return CharacterSheet(ID - BTFirstCharacter + 1);
  if (ID >= BTFirstSaveSlot && ID <= BTLastSaveSlot) return SaveSlot(ID - BTFirstSaveSlot + 1);
  if (ID >= BTFirstListedSave && ID < BTFirstListedSave + SavesPerPage)
    return LoadListed(size_t(SavePage * SavesPerPage + ID - BTFirstListedSave));
  if ((ID >= BTFirstAction && ID <= BTLastAction) || (ID >= BTFight && ID <= BTDeployed) || ID == BTNextReady)
    return BattleActivate(ID);
  if (ID >= BTResumeObserving && ID <= BTObserveMainMenu) return ObserveActivate(ID);
  if (ID == BTReportContinue) return CloseReport();
  if (ID >= BTFirstCaptiveChoice && ID <= BTLastCaptiveChoice) return Captive(ID - BTFirstCaptiveChoice, false);
  if (ID >= BTFirstBinding && ID < BTFirstBinding + BindingCount) {
    if (ID - BTFirstBinding == BackBinding) {
      MessageText = "Escape always goes back, so that a capture can always be left.";
      return;
    }
    BindingCapture = ID - BTFirstBinding;
    MessageText.clear();
    return;
  }
  if (ID == BTResetKeys) {
    ResetBindings();
    BindingCapture = -1;
    MessageText = "Every key is back to its default.";
    SaveSettings();
    return;
  }
  if (StepSetup(ID, 1)) return;
  if (ID >= BTFirstTownPage && ID <= BTLastTownPage) {
    TownPage = ID - BTFirstTownPage + 1;
    return;
  }
  const int32_t Page = Screen == SCRoster ? 8 : 12;
  switch (ID) {
    case BTNewCampaign: Screen = SCSetup; Focus = 0; break;
    case BTContinue: Continue(); break;
    case BTLoadCampaign: ReturnScreen = SCTitle; SlotMode = 0; Screen = SCSlots; OpenLoadList(); break;
    case BTTitleSettings: ReturnScreen = SCTitle; Screen = SCSettings; break;
    case BTTitleHelp: ReturnScreen = SCTitle; HelpPage = 0; Screen = SCHelp; break;
    case BTReplays: OpenReplayList(); break;
    case BTQuit: Running = false; break;
    case BTBack: GoBack(); break;
    case BTBegin: NewCampaign(); break;
    case BTRoster: Screen = SCRoster; RosterOffset = 0; break;
    case BTSave: case BTLoad:
      ReturnScreen = SCGame;
      Screen = SCSlots;
      SlotMode = ID == BTSave ? 1 : 0;
      OverwriteSlot = 0;
      OpenLoadList();
      break;
    case BTNewerSaves: SavePage = std::max(0, SavePage - 1); break;
    case BTOlderSaves: if (size_t(SavePage + 1) * SavesPerPage < SaveList.size()) ++SavePage; break;
    // From a battle the guide opens at its page on war.
    case BTHelp: HelpPage = InBattleScreen() ? GuidePage() : 0; ReturnScreen = SCGame; Screen = SCHelp; break;
    case BTSettings: ReturnScreen = SCGame; Screen = SCSettings; break;
    case BTMainMenu: Screen = SCTitle; break;
    case BTPause: ObservePaused = !ObservePaused; break;
    case BTSpeed: CycleSpeed(); break;
    case BTAIAnimation: FastAI = !FastAI; FullSpeed = false; SaveSettings(); break;
    case BTPreviousPage:
      // The chronicle pages towards older entries.
      RosterOffset = Screen == SCChronicle ? RosterOffset + 14 : std::max(0, RosterOffset - Page);
      break;
    case BTNextPage: RosterOffset = Screen == SCChronicle ? std::max(0, RosterOffset - 14) : RosterOffset + Page; break;
    case BTChronicleFilter: CycleChronicleFilter(); break;
    case BTCompanion: case BTTarget: OpenPicker(ID - BTCompanion); break;
    case BTQuantity: DialogField = 2; QuantityFresh = true; break;
    case BTOption: DialogField = 3; CycleField(1); break;
    case BTConfirmOrder: CommitOrder(false); break;
    case BTKeepIt: Question.clear(); Focus = 0; MessageText = DialogError = "Nothing was given up."; break;
    case BTGoAhead:
      Question.clear();
      if (QuestionFor == BTConfirmOrder) CommitOrder(true);
      else Captive(3, true);
      break;
    case BTCancelOrder: Screen = SCGame; MessageText = "Order cancelled. No changes committed."; break;
    case BTFewer: case BTMore: DialogField = 2; CycleField(ID == BTFewer ? -1 : 1); break;
    case BTPreviousHelp: HelpPage = (HelpPage + GuidePages - 1) % GuidePages; break;
    case BTNextHelp: HelpPage = (HelpPage + 1) % GuidePages; break;
    case BTMusic: MusicVolume = (MusicVolume + 10) % 110; Audio.MusicTrack = -1; SaveSettings(); break;
    case BTMute: MutedMusic = !MutedMusic; SaveSettings(); break;
    case BTEffects: EffectsVolume = (EffectsVolume + 10) % 110; SaveSettings(); break;
    case BTKeyBindings: Screen = SCBindings; MessageText.clear(); break;
    case BTReducedMotion: ReducedMotion = !ReducedMotion; SaveSettings(); break;
    case BTSharpPixels: SharpPixels = !SharpPixels; ApplyScreenMode(); SaveSettings(); break;
    case BTFullscreen: Fullscreen = !Fullscreen; ApplyScreenMode(); SaveSettings(); break;
    case BTFellowshipMarks: FellowshipMarks = !FellowshipMarks; SaveSettings(); break;
    case BTFirstSteps: FirstSteps = !FirstSteps; SaveSettings(); break;
    case BTPayRiot: case BTRefuseRiot: Riot(ID == BTPayRiot); break;
    case BTRosterSort: RosterSort = (RosterSort + 1) % 8; RosterOffset = 0; break;
    case BTRosterFilter: RosterFilter = (RosterFilter + 1) % 4; RosterOffset = 0; break;
    case BTChooseProvince: Screen = SCDialog; DialogError.clear(); Focus = 0; break;
    case BTCancelChoice: GoBack(); break;
    case BTPreviousChoices: PickerOffset = std::max(0, PickerOffset - 6); break;
    case BTNextChoices:
      if (PickerOffset + 6 < int32_t(CharacterRows(PickerField).size())) PickerOffset += 6;
      break;
    case BTTownSquare: TownPage = 0; break;
    case BTHuntFur: OpenDialog(OHunt); Pending.Extra = 1; break;
    case BTBeastUnderstood: G.DismissBeastNotice(); Screen = SCGame; Focus = 0; break;
    case BTNoticeUnderstood: Notice.clear(); Focus = 0; break;
    case BTBeastExpedition: PlanBeastExpedition(); break;
    default: break;
  }
}

}  // namespace

void Activate(int32_t ID) {
  if (Watching() && !WatcherMay(ID)) {
    MessageText = "A replay is watched, not played.";
    return;
  }
  try {
    Dispatch(ID);
  } catch (const std::exception& E) {
    MessageText = E.what();
    if (Screen == SCDialog) DialogError = E.what();
  }
}

void Key(int32_t KeyCode, uint16_t Mods) {
  HideTip();
  SkipMotion();  // whoever presses a key has seen enough of it
  if (!Notice.empty()) {
    if (KeyCode == Return || KeyCode == Space || KeyCode == Escape || KeyCode == Bindings[4] || KeyCode == Bindings[5])
      Notice.clear();
    return;
  }
  if (HandOverInput()) return;
  if (CaptureBinding(KeyCode)) return;
  // F1 is no binding: whatever the keys say, it opens the guide.
  const bool Guide = KeyCode == SDLK_F1;
  KeyCode = Translate(KeyCode);
  if (!Question.empty()) return QuestionKey(KeyCode, Mods);
  // Fullscreen is a matter of the window, whatever the screen shows.
  if (KeyCode == SDLK_F11) return Activate(BTFullscreen);
  if (ObserveMenuKey(KeyCode)) return;
  if (WatchKey(KeyCode)) return;
  // While the computer plays, only its panel's keys and saving act, so that
  // nothing is left open for the person whose turn comes next.
  if (ComputerActing() && !PanelKey(KeyCode) && KeyCode != F5) return;
  if (Guide) return OpenGuide();
  if (PersonsInput()) Outcome.clear();
  if (Shortcut(KeyCode)) return;
  if (KeyCode == BindingTable[AdviceBinding].Standard && AdviceOffered()) return Activate(BTAdvice);
  if (Back(KeyCode)) return;
  if (Screen == SCGame && !InBattleScreen() && KeyCode == 'l') {
    Screen = SCChronicle;
    RosterOffset = 0;
    return;
  }
  if (Screen == SCRoster && (KeyCode == 's' || KeyCode == 'f'))
    return Activate(KeyCode == 's' ? BTRosterSort : BTRosterFilter);
  if (KeyCode == Tab) {
    CursorActive = false;
    if (Screen == SCDialog) {
      DialogTab((Mods & 3) ? -1 : 1);
      return FollowFocus();
    }
    StepFocus((Mods & 3) ? -1 : 1);
    return;
  }
  if (Screen == SCDialog && DialogKey(KeyCode)) return;
  if (KeyCode == F5) return QuickSave();
  if (KeyCode == F9) return QuickLoad();
  if (InBattleScreen() && BattleKey(KeyCode)) return;
  if (KeyCode == SDLK_UP || KeyCode == SDLK_DOWN) return StepFocus(KeyCode == SDLK_UP ? -1 : 1);
  // Left and Right step the focused setup value back and on.
  if (Screen == SCSetup && (KeyCode == SDLK_LEFT || KeyCode == SDLK_RIGHT) && Focus < ButtonCount)
    if (StepSetup(Buttons[Focus].ID, KeyCode == SDLK_LEFT ? -1 : 1)) return;
  if ((KeyCode == Return || KeyCode == Space) && Focus >= 0 && Focus < ButtonCount) Activate(Buttons[Focus].ID);
}

void Click(int32_t X, int32_t Y) {
  HideTip();
  // A notice holds every click but its own button's, even over the hand-over.
  if (Notice.empty() && HandOverInput()) return;
  // A click elsewhere ends a capture; one on a binding starts that one's.
  BindingCapture = -1;
  if (Notice.empty() && PersonsInput()) Outcome.clear();
  if (Notice.empty() && !ObserveMenu && ReplaySliderClick(X, Y)) return;
  for (int32_t I = ButtonCount - 1; I >= 0; --I) {
    const TButton& B = Buttons[I];
    if (X >= B.X && X < B.X + B.W && Y >= B.Y && Y < B.Y + B.H) {
      Focus = I;
      Activate(B.ID);
      return;
    }
  }
  if (ObserveMenu || Watching()) return;  // the paused campaign behind the menu, or a replay, takes no click
  if (Screen == SCPickProvince) {
    if (X >= 412 && X < 1108 && Y >= 124 && Y < 668) {
      const int64_t P = Atlas->At((X - 412) / 2, (Y - 124) / 2);
      if (P > 0) Pending.Target = int32_t(P);
    }
    return;
  }
  if (InBattleScreen()) return BattleClick(X, Y);
  if (Screen != SCGame || !G.Data || X < 568 || Y < 16) return;
  const int64_t P = Atlas->At((X - 568) / 2, (Y - 16) / 2);
  if (P <= 0) return;
  SelectedProvince = int32_t(P);
  MessageText = "Province " + std::to_string(P) + " / " + ProvinceName(P) + ".";
}

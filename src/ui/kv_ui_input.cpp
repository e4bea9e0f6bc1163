// Keys, clicks and the one dispatcher that turns a button id into an action.
// The mouse, the keyboard focus and the shortcut keys all end in Activate, so
// every button of a frame can be reached in three ways.
#include "kv_files.h"
#include "kv_saves.h"
#include "kv_ui_state.h"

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
    default: return true;
  }
}

bool TownPageOpen() { return Screen == SCGame && G.Data && TGame::B(G.Data.get(), "town") && TownPage != 0; }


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
  if (BindingCapture < 0) return false;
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
  } else if (Screen != SCCaptive && Screen != SCRiot) {
    GoBack();
  }
  return true;
}

// Input on the campaign screen in a person's own turn: what their last order did has been seen.
bool PersonsInput() { return Screen == SCGame && G.Data && G.AwaitsPlayer(); }

void StepFocus(int32_t By) { Focus = (Focus + By + ButtonCount) % std::max<int32_t>(1, ButtonCount); }

// The quicksave is written only here, so that F9 goes back to exactly this moment.
void QuickSave() {
  if (!G.Data) return;
  SaveAs("quick.json");
  if (Notice.empty()) MessageText = "Quicksaved.";
}

void QuickLoad() {
  if (!G.Data) return;
  const std::string File = CampaignSave("quick.json");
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
  SelectedProvince = int32_t(G.Province());
  Screen = SCGame;
  MessageText = "Your chronicle begins. See Help for the first steps.";
  Focus = 0;
  Christen(SetupScenario);
  SaveAs("continue.json");
}

// Each slot skips the leaders the other six slots hold, shown or not.
void CycleLeader(int32_t Slot) {
  SetupPlayer = Slot;
  for (bool Taken = true; Taken;) {
    Leaders[Slot] = Leaders[Slot] % 10 + 1;
    Taken = false;
    for (int32_t J = 0; J < 7; ++J) Taken = Taken || (J != Slot && Leaders[J] == Leaders[Slot]);
  }
}

void CommitOrder() {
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
  if (Pending.Kind == OTown) TownPage = 0;
  const uint64_t Before = G.Noted;
  const std::string Result = G.Execute(Pending);
  PlayCue(true);
  KeepOutcome(Before, Result);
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
  SaveAs("continue.json");
  if (G.InBattle()) SaveAs("battle-auto.json");
}

// The slots are shared by every campaign: a used one is saved over only when chosen twice.
void SaveSlot(int32_t N) {
  const std::string Name = "slot" + std::to_string(N) + ".json";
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

void Captive(int32_t Decision) {
  static const char* const Decisions[4] = {"recruit", "hold", "release", "execute"};
  const uint64_t Before = G.Noted;
  KeepOutcome(Before, G.PrisonerAction(CaptiveId, CaptiveFaction, Decisions[Decision]));
  MessageText.clear();
  Screen = SCGame;
  SaveAs("continue.json");
}

void Riot(bool Pay) {
  const uint64_t Before = G.Noted;
  const std::string Result = G.ResolveRiot(SelectedProvince, Pay);
  if (TGame::B(G.P(SelectedProvince), "riot")) {
    MessageText = Result;  // refused: the riot screen stays and says why
    return;
  }
  KeepOutcome(Before, Result);
  MessageText.clear();
  Screen = SCGame;
}

void PlanBeastExpedition() {
  const int64_t P = TGame::N(G.BeastNotice(), "province");
  G.DismissBeastNotice();
  SelectedProvince = int32_t(P);
  Screen = SCGame;
  if (P == G.Province() && G.Human(G.Faction()) && TGame::N(G.P(P), "beast") > 0) {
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

void Pick(int32_t CID) {
  (PickerField == 0 ? Pending.Actor : Pending.Target) = CID;
  DialogError.clear();
  Screen = SCDialog;
  Focus = 0;
}

void CharacterSheet(int32_t CID) {
  const TJson* Ch = G.C(CID);
  SelectedActor = CID;
  MessageText = TGame::S(Ch, "name") + " / " + TGame::S(Ch, "profession") + " / Integrity " +
                std::to_string(TGame::N(Ch, "integrity")) + " Mercy " + std::to_string(TGame::N(Ch, "mercy")) +
                " Courage " + std::to_string(TGame::N(Ch, "courage"));
  Screen = SCCharacter;
}

// The ranges first, in their order, then the single ids.
void Dispatch(int32_t ID) {
  if (ID == 0) return;
  // A choice in a picker keeps the order group as it is.
  if (ID >= 6301 && ID <= 6555) return Pick(ID - 6300);
  if (ID >= 7001 && ID <= 7009) {
    CommandGroup = ID - 7000;
    // The first entry of the group menu, drawn after the ten group and rest buttons.
    Focus = 10;
    return;
  }
  if (ID == 7080 || ID == 7090 || ID == 7091) {
    CommandGroup = -1;
    if (ID == 7080) Focus = 0;
    if (ID != 7080) {
      Screen = ID == 7090 ? SCChronicle : SCRealm;
      RosterOffset = 0;
    }
    return;
  }
  CommandGroup = -1;
  if (ID >= 100 && ID <= 139) return OpenDialog(TOrder(ID - 100));
  if (ID >= RefusedOrderIds && ID < RefusedOrderIds + OrderCount) {
    // A dimmed order is not offered: it says again why not.
    MessageText = OrderRefusal(TOrder(ID - RefusedOrderIds));
    PlayCue(false);
    return;
  }
  if (ID >= 1001 && ID <= 1255) return CharacterSheet(ID - 1000);
  if (ID >= 2001 && ID <= 2010) return SaveSlot(ID - 2000);
  if (ID >= 2101 && ID < 2101 + SavesPerPage) return LoadListed(size_t(SavePage * SavesPerPage + ID - 2101));
  if ((ID >= 3000 && ID <= 3010) || (ID >= 90 && ID <= 93) || ID == 6100) return BattleActivate(ID);
  if (ID >= 6900 && ID <= 6903) return ObserveActivate(ID);
  if (ID == 6800) return CloseReport();
  if (ID >= 4000 && ID <= 4003) return Captive(ID - 4000);
  if (ID >= 5000 && ID < 5000 + BindingCount) {
    BindingCapture = ID - 5000;
    MessageText.clear();
    return;
  }
  if (ID == 5090) {
    ResetBindings();
    BindingCapture = -1;
    MessageText = "Every key is back to its default.";
    SaveSettings();
    return;
  }
  if (ID >= 30 && ID <= 36) return CycleLeader(ID - 30);
  const int32_t Page = Screen == SCRoster ? 8 : 12;
  switch (ID) {
    case 1: Screen = SCSetup; Focus = 0; break;
    case 2: Continue(); break;
    case 3: ReturnScreen = SCTitle; SlotMode = 0; Screen = SCSlots; OpenLoadList(); break;
    case 4: ReturnScreen = SCTitle; Screen = SCSettings; break;
    case 5: ReturnScreen = SCTitle; HelpPage = 0; Screen = SCHelp; break;
    case 7: Running = false; break;
    case 8: GoBack(); break;
    case 20: SetupScenario = SetupScenario % 4 + 1; break;
    case 21: SetupPlayers = (SetupPlayers + 1) % 8; break;
    case 22: SetupDifficulty = SetupDifficulty % 5 + 1; break;
    case 23: ++SetupSeed; break;
    case 24: NewCampaign(); break;
    case 40: Screen = SCRoster; RosterOffset = 0; break;
    case 42: case 43:
      ReturnScreen = SCGame;
      Screen = SCSlots;
      SlotMode = ID == 42 ? 1 : 0;
      OverwriteSlot = 0;
      OpenLoadList();
      break;
    case 2090: SavePage = std::max(0, SavePage - 1); break;
    case 2091: if (size_t(SavePage + 1) * SavesPerPage < SaveList.size()) ++SavePage; break;
    // From a battle the guide opens at its page on war.
    case 44: HelpPage = InBattleScreen() ? 4 : 0; ReturnScreen = SCGame; Screen = SCHelp; break;
    case 45: ReturnScreen = SCGame; Screen = SCSettings; break;
    case 46: Screen = SCTitle; break;
    case 47: ObservePaused = !ObservePaused; break;
    case 48: CycleSpeed(); break;
    case 82: FastAI = !FastAI; FullSpeed = false; SaveSettings(); break;
    case 50:
      // The chronicle pages towards older entries.
      RosterOffset = Screen == SCChronicle ? RosterOffset + 14 : std::max(0, RosterOffset - Page);
      break;
    case 51: RosterOffset = Screen == SCChronicle ? std::max(0, RosterOffset - 14) : RosterOffset + Page; break;
    case 7092: CycleChronicleFilter(); break;
    case 60: case 61: OpenPicker(ID - 60); break;
    case 62: DialogField = 2; QuantityFresh = true; break;
    case 63: DialogField = 3; CycleField(1); break;
    case 64: CommitOrder(); break;
    case 65: Screen = SCGame; MessageText = "Order cancelled. No changes committed."; break;
    case 66: case 67: DialogField = 2; CycleField(ID == 66 ? -1 : 1); break;
    case 70: HelpPage = (HelpPage + 5) % 6; break;
    case 71: HelpPage = (HelpPage + 1) % 6; break;
    case 80: MusicVolume = (MusicVolume + 10) % 110; Audio.MusicTrack = -1; SaveSettings(); break;
    case 81: MutedMusic = !MutedMusic; SaveSettings(); break;
    case 83: EffectsVolume = (EffectsVolume + 10) % 110; SaveSettings(); break;
    case 84: Screen = SCBindings; MessageText.clear(); break;
    case 85: ReducedMotion = !ReducedMotion; SaveSettings(); break;
    case 86: SharpPixels = !SharpPixels; ApplyScreenMode(); SaveSettings(); break;
    case 87: Fullscreen = !Fullscreen; ApplyScreenMode(); SaveSettings(); break;
    case 88: FellowshipMarks = !FellowshipMarks; SaveSettings(); break;
    case 6000: case 6001: Riot(ID == 6000); break;
    case 6101: RosterSort = (RosterSort + 1) % 8; RosterOffset = 0; break;
    case 6102: RosterFilter = (RosterFilter + 1) % 4; RosterOffset = 0; break;
    case 6205: Screen = SCDialog; DialogError.clear(); Focus = 0; break;
    case 6206: GoBack(); break;
    case 6230: PickerOffset = std::max(0, PickerOffset - 6); break;
    case 6231:
      if (PickerOffset + 6 < int32_t(CharacterRows(PickerField).size())) PickerOffset += 6;
      break;
    case 6601: case 6602: case 6603: case 6604: TownPage = ID - 6600; break;
    case 6605: TownPage = 0; break;
    case 6701: OpenDialog(OHunt); Pending.Extra = 1; break;
    case 6750: G.DismissBeastNotice(); Screen = SCGame; Focus = 0; break;
    case 7000: Notice.clear(); Focus = 0; break;
    case 6751: PlanBeastExpedition(); break;
    default: break;
  }
}

}  // namespace

void Activate(int32_t ID) {
  try {
    Dispatch(ID);
  } catch (const std::exception& E) {
    MessageText = E.what();
    if (Screen == SCDialog) DialogError = E.what();
  }
}

void Key(int32_t KeyCode, uint16_t Mods) {
  if (!Notice.empty()) {
    if (KeyCode == Return || KeyCode == Space || KeyCode == Escape || KeyCode == Bindings[4] || KeyCode == Bindings[5])
      Notice.clear();
    return;
  }
  if (HandOverInput()) return;
  if (CaptureBinding(KeyCode)) return;
  KeyCode = Translate(KeyCode);
  // Fullscreen is a matter of the window, whatever the screen shows.
  if (KeyCode == SDLK_F11) return Activate(87);
  if (ObserveMenuKey(KeyCode)) return;
  // While the computer plays, only its panel's keys and saving act, so that
  // nothing is left open for the person whose turn comes next.
  if (ComputerActing() && !PanelKey(KeyCode) && KeyCode != F5) return;
  if (PersonsInput()) Outcome.clear();
  if (Shortcut(KeyCode)) return;
  if (Back(KeyCode)) return;
  if (Screen == SCGame && !InBattleScreen() && KeyCode == 'l') {
    Screen = SCChronicle;
    RosterOffset = 0;
    return;
  }
  if (Screen == SCRoster && (KeyCode == 's' || KeyCode == 'f')) return Activate(KeyCode == 's' ? 6101 : 6102);
  if (KeyCode == Tab) {
    CursorActive = false;
    if (Screen == SCDialog) return DialogTab((Mods & 3) ? -1 : 1);
    StepFocus((Mods & 3) ? -1 : 1);
    return;
  }
  if (Screen == SCDialog && DialogKey(KeyCode)) return;
  if (KeyCode == F5) return QuickSave();
  if (KeyCode == F9) return QuickLoad();
  if (InBattleScreen() && BattleKey(KeyCode)) return;
  if (KeyCode == SDLK_UP || KeyCode == SDLK_DOWN) return StepFocus(KeyCode == SDLK_UP ? -1 : 1);
  if ((KeyCode == Return || KeyCode == Space) && Focus >= 0 && Focus < ButtonCount) Activate(Buttons[Focus].ID);
}

void Click(int32_t X, int32_t Y) {
  // A notice holds every click but its own button's, even over the hand-over.
  if (Notice.empty() && HandOverInput()) return;
  if (Notice.empty() && PersonsInput()) Outcome.clear();
  for (int32_t I = ButtonCount - 1; I >= 0; --I) {
    const TButton& B = Buttons[I];
    if (X >= B.X && X < B.X + B.W && Y >= B.Y && Y < B.Y + B.H) {
      Focus = I;
      Activate(B.ID);
      return;
    }
  }
  if (ObserveMenu) return;  // the paused campaign behind the menu takes no click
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

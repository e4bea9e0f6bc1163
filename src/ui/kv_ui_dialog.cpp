// The order dialog, the character and province pickers, and the town.
//
// An order is built as a pending command with sensible defaults; the player
// steps its fields, the dialog shows the model's own preview and verdict, and
// nothing changes in the campaign until the order is committed.
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

#include "kv_assets.h"
#include "kv_model_rules.h"

#include <algorithm>
#include <cctype>

namespace {

enum TTargetKind : uint8_t { AimNone, AimProvince, AimCharacter, AimResident, AimLeader };
// These values also index the Options table in OptionCaption, so their order must match its rows.
// OFoodFur and OGoldMetal toggle Pending.Extra between 0 and 1, while OPolicyKind cycles
// Pending.Amount over 0, 1 and 2.
enum TOptionKind : uint8_t { ONone, OFoodFur, OGoldMetal, OPolicyKind };

// Four flags for the dialog's field indices 0 to 3 (companion, target, quantity, option), which
// FieldVisible, CycleField and Dialog.Buttons all use.
struct TFields {
  bool Companion;
  TTargetKind Target;
  bool Quantity;
  TOptionKind Option;
};

// Which fields each order shows, by order number.
constexpr TFields Fields[OrderCount] = {
    {false, AimNone, false, ONone},        // ORest
    {true, AimProvince, false, ONone},     // OTravel
    {true, AimNone, false, ONone},         // OSettle
    {true, AimResident, false, ONone},     // ORecruit
    {true, AimNone, false, ONone},         // OCultivate
    {true, AimNone, false, ONone},         // OFlood
    {true, AimNone, false, ONone},         // OBuild
    {true, AimNone, false, OFoodFur},      // OHunt
    {true, AimNone, false, OGoldMetal},    // OSolicit
    {true, AimNone, false, ONone},         // OTrain
    {true, AimNone, true, ONone},          // OHire
    {false, AimNone, true, ONone},         // OGive
    {true, AimCharacter, true, ONone},     // OReward
    {false, AimNone, false, ONone},        // OFeast
    {true, AimCharacter, false, ONone},    // OOath
    {true, AimCharacter, false, ONone},    // ODismiss
    {true, AimNone, false, ONone},         // OShip
    {true, AimNone, true, ONone},          // OWeapons
    {true, AimProvince, false, ONone},     // OMove
    {true, AimProvince, true, ONone},      // OConvoy
    {true, AimLeader, false, ONone},       // OTreaty
    {true, AimLeader, false, ONone},       // OInvite
    {true, AimNone, false, ONone},         // OTown
    {false, AimNone, true, ONone},         // OBuyFood
    {false, AimNone, true, ONone},         // OSellFood
    {false, AimNone, true, ONone},         // OBuyFur
    {false, AimNone, true, ONone},         // OSellFur
    {false, AimNone, true, ONone},         // OBuyArms
    {true, AimNone, false, ONone},         // OBuyShip
    {true, AimNone, false, ONone},         // OBeasts
    {true, AimProvince, false, ONone},     // OWar
    {true, AimProvince, false, ONone},     // OScout
    {true, AimCharacter, true, ONone},     // ORedistribute
    {true, AimCharacter, false, ONone},    // OAssignShip
    {true, AimCharacter, false, ONone},    // OGovernor
    {false, AimNone, false, OPolicyKind},  // OPolicy
    {false, AimNone, false, ONone},        // OAbandon
    {false, AimNone, false, ONone},        // ORetire
    {true, AimResident, false, ONone},     // ODivination
    {true, AimNone, false, ONone},         // ORumors
};

// A kind outside the table reads ORest's row, which shows no fields, instead of reading past the
// end of Fields.
const TFields& FieldsOf(TOrder K) { return Fields[K >= 0 && K < OrderCount ? K : ORest]; }

// Reach is the chip colour for provinces an order can reach, and the picker's key swatch uses it
// too.
constexpr uint32_t Plum = 0x803C8C, Bronze = 0x8C5A2C, Greyed = 0x585860, CardLine = 0x7E6C4C, Reach = Gold;

// Parses the typed quantity. Any non-digit makes the whole value 0, and large values stop at
// INT32_MAX. For example, "12" gives 12 and "1a" gives 0.
int32_t Number(const std::string& Text) {
  int64_t V = 0;
  for (char C : Text) {
    if (!std::isdigit(static_cast<unsigned char>(C))) return 0;
    V = std::min<int64_t>(V * 10 + (C - '0'), INT32_MAX);
  }
  return int32_t(V);
}
// Standing tests only the province. FreeResident adds the rule that the character belongs to no
// fellowship (faction 0).
bool Standing(int64_t Cid, int64_t Pid) { return G.C(Cid).Province() == Pid; }
bool FreeResident(int64_t Cid, int64_t Pid) { return Standing(Cid, Pid) && G.C(Cid).Faction() == 0; }
// A fellowship another may treat with or invite: active, settled and not the actor's own.
bool OtherFellowship(int64_t Fid) {
  TFaction F = G.F(Fid);
  return Fid != G.Faction() && F.Active() && F.Home() > 0;
}

// Whether V is a value the companion or target field of an order of Kind may take.
bool Valid(TOrder Kind, int32_t Field, int32_t V) {
  const int64_t P = G.Province(), F = G.Faction();
  if (Field == 0) return G.Local(V, P, F);
  switch (FieldsOf(Kind).Target) {
    case AimProvince: return G.Neighbors(P, V);
    case AimLeader: return OtherFellowship(V);
    case AimResident: return FreeResident(V, P);
    default: return G.Local(V, P, F);
  }
}

// For policy, Amount 0 is "Balanced", 1 is "Develop" and any other value is "Expand". The other
// option kinds read Extra, where 0 picks the first name.
const char* OptionText() {
  const TFields& F = FieldsOf(Dialog.Pending.Kind);
  if (F.Option == OPolicyKind)
    return Dialog.Pending.Amount == 0 ? "Balanced" : Dialog.Pending.Amount == 1 ? "Develop" : "Expand";
  if (F.Option == OFoodFur) return Dialog.Pending.Extra == 0 ? "Food" : "Fur";
  return Dialog.Pending.Extra == 0 ? "Gold" : "Metal";
}

// Every choice by name, the chosen one in brackets: "Solicit: [Gold] / Metal".
std::string OptionCaption() {
  struct TChoices {
    const char* Heading;
    std::vector<const char*> Names;
  };
  // Rows follow TOptionKind order. Each name must equal OptionText's string exactly, because the
  // bracketed choice is found by comparing text. ONone's empty row adds nothing to the caption and
  // never calls OptionText.
  static const TChoices Options[] = {{"", {}},
                                     {"Hunt for: ", {"Food", "Fur"}},
                                     {"Solicit: ", {"Gold", "Metal"}},
                                     {"Governor policy: ", {"Balanced", "Develop", "Expand"}}};
  const TChoices& C = Options[FieldsOf(Dialog.Pending.Kind).Option];
  std::string Caption = C.Heading;
  for (size_t I = 0; I < C.Names.size(); ++I) {
    const bool Chosen = C.Names[I] == std::string(OptionText());
    Caption += std::string(I ? " / " : "") + (Chosen ? "[" : "") + C.Names[I] + (Chosen ? "]" : "");
  }
  return Caption;
}


// The model's town flag decides both who acts by default and how the ORest order reads.
bool InTown() { return G.Campaign().Town(); }

// The roster's sort keys, largest first after the id and name orders.
const TKey SortKeys[6] = {"body", "strength", "dexterity", "wisdom", "loyalty", "soldiers"};

// RosterSort 1 orders names case-insensitively, A to Z. RosterSort 2 to 7 picks
// SortKeys[RosterSort - 2] and orders largest first, so 3 sorts by "strength". Ties and every
// other mode fall back to ascending id, which keeps the order total.
bool SortsBefore(int32_t A, int32_t B) {
  if (Screens.RosterSort == 1) {
    std::string NA = CharacterName(A), NB = CharacterName(B);
    for (char& C : NA) C = char(std::tolower(static_cast<unsigned char>(C)));
    for (char& C : NB) C = char(std::tolower(static_cast<unsigned char>(C)));
    if (NA != NB) return NA < NB;
  } else if (Screens.RosterSort >= 2 && Screens.RosterSort <= 7) {
    const int64_t VA = TGame::N(G.C(A), SortKeys[Screens.RosterSort - 2]),
                  VB = TGame::N(G.C(B), SortKeys[Screens.RosterSort - 2]);
    if (VA != VB) return VA > VB;
  }
  return A < B;
}

// What a treaty with the pending target binds both sides to, and until when.
std::string TreatyTerms() {
  // An unnamed target makes the text say "the rival".
  const std::string Rival = CharacterName(Dialog.Pending.Target);
  // The treaty runs until the current year plus TreatyYears, and the text counts one year used
  // each January.
  const int64_t Until = G.Campaign().Year() + TreatyYears;
  return "A treaty forbids war between your fellowship and " + (Rival.empty() ? "the rival" : Rival) +
         "'s, either way, until January " + std::to_string(Until) + ": each January takes one of its " +
         std::to_string(TreatyYears) + " years. Other orders stay open to both.";
}

}  // namespace

// Only province targets are picked on the map. Every other target kind is picked from the
// character list.
bool TargetProvince(TOrder Kind) { return FieldsOf(Kind).Target == AimProvince; }

// Indices outside 0 to 3 report hidden. OpenDialog relies on this to use 4 as "no field".
bool FieldVisible(int32_t Which) {
  const TFields& F = FieldsOf(Dialog.Pending.Kind);
  switch (Which) {
    case 0: return F.Companion;
    case 1: return F.Target != AimNone;
    case 2: return F.Quantity;
    case 3: return F.Option != ONone;
    default: return false;
  }
}

namespace {

// The order as its dialog opens: the sensible defaults the player starts from.
TCommand DefaultCommand(TOrder Kind) {
  const int64_t P = G.Province(), F = G.Faction();
  // The defaults start with the fellowship's own id as actor, target 1, amount 10 and extra 0.
  TCommand Cmd = Command(Kind, int32_t(F), 1, 10, 0);
  // If the fellowship's leader is not local to the province, the province governor acts instead.
  if (!G.Local(F, P, F)) Cmd.Actor = int32_t(G.P(P).Governor());
  // During a town visit the visitor acts, overriding both choices above.
  if (InTown()) Cmd.Actor = int32_t(G.Campaign().TownActor());

  if (TargetProvince(Kind)) {
    // Province orders begin at the province selected on the map.
    Cmd.Target = Seat.SelectedProvince;
  } else {
    // The actor stays the target if the search finds nobody. Otherwise the target is the lowest id
    // that qualifies.
    Cmd.Target = Cmd.Actor;
    const bool Resident = Kind == ORecruit || Kind == ODivination;
    for (int32_t C = 1; C <= 255; ++C)
      if (Resident ? FreeResident(C, P) : (C != F && G.Local(C, P, F))) {
        Cmd.Target = C;
        break;
      }
    if (Kind == OTreaty || Kind == OInvite) Cmd.Target = 2;
  }
  // Ship orders start at one, policy starts at 0 ("Balanced"), and everything else starts at 10.
  Cmd.Amount = Kind == OShip || Kind == OBuyShip ? 1 : Kind == OPolicy ? 0 : 10;
  return Cmd;
}

// The values a field of an order of Kind is tried with: every candidate the
// dialog could reach, or the one value it starts from when the field is hidden.
std::vector<int32_t> Candidates(TOrder Kind, int32_t Field, int32_t Start) {
  const TFields& F = FieldsOf(Kind);
  // A hidden field is tried only with its starting value, so it adds no combinations.
  if ((Field == 0 && !F.Companion) || (Field == 1 && F.Target == AimNone)) return {Start};
  // The start value comes first, so the search below tries the default before any other.
  std::vector<int32_t> Values{Start};
  // Province targets run from 1 to 49, and characters from 1 to 255.
  const int32_t Range = Field == 1 && F.Target == AimProvince ? 49 : 255;
  for (int32_t V = 1; V <= Range; ++V)
    if (V != Start && Valid(Kind, Field, V)) Values.push_back(V);
  return Values;
}

}  // namespace

// Returns an empty string whenever some choice the dialog allows passes G.Check. It also returns
// empty with no data loaded or during a non-human turn. Otherwise it returns the refusal of the
// default order. The quick check on the defaults avoids the search below in the common case.
std::string OrderRefusal(TOrder Kind) {
  if (!G.Data || !G.Human(G.Faction())) return "";
  const TCommand Start = DefaultCommand(Kind);
  const std::string Refusal = G.Check(Start);
  if (Refusal.empty()) return "";
  // With no rival beside the province there is nowhere to march: say so, not which target to choose.
  if (Kind == OWar && !NoRivalBorders().empty()) return NoRivalBorders();
  // The smallest quantity and every option are tried besides the defaults:
  // the order stays on offer while any choice the dialog allows would pass.
  const TFields& F = FieldsOf(Kind);
  // Quantity orders try the default and 1, the smallest that CycleField allows. Policy tries all
  // three settings. As a worked count, OHunt with three possible companions tries 3 actors × 1
  // target × 1 amount × 2 extras, so at most 6 checks.
  const std::vector<int32_t> Amounts = Kind == OPolicy ? std::vector<int32_t>{0, 1, 2}
                                       : F.Quantity    ? std::vector<int32_t>{Start.Amount, 1}
                                                       : std::vector<int32_t>{Start.Amount};
  const std::vector<int32_t> Extras = F.Option == OFoodFur || F.Option == OGoldMetal ? std::vector<int32_t>{0, 1}
                                                                                    : std::vector<int32_t>{0};
  const std::vector<int32_t> Targets = Candidates(Kind, 1, Start.Target);
  for (int32_t Actor : Candidates(Kind, 0, Start.Actor))
    for (int32_t Target : Targets)
      for (int32_t Amount : Amounts)
        for (int32_t Extra : Extras)
          if (G.Check(Command(Kind, Actor, Target, Amount, Extra)).empty()) return "";
  // The refusal shown is the default's, even though other combinations were also tried.
  return Refusal;
}

// Describes the default order with only Extra changed, such as Food against Fur for a hunt.
std::string OrderPreview(TOrder Kind, int32_t Extra) {
  TCommand Start = DefaultCommand(Kind);
  Start.Extra = Extra;
  return G.Describe(Start);
}

// Works on a copy, so asking about any province never moves Dialog.Pending's target. The amount
// comes from the typed text, as in DrawDialog.
std::string TargetRefusal(int32_t Province) {
  TCommand Cmd = Dialog.Pending;
  Cmd.Target = Province;
  Cmd.Amount = Number(Dialog.Quantity);
  return G.Check(Cmd);
}

void OpenDialog(TOrder Kind) {
  Screens.CommandGroup = -1;
  // The dialog stays closed while the AI moves, and only the message changes.
  if (!G.Human(G.Faction())) {
    Screens.MessageText = "The AI is taking its turn. Please wait.";
    return;
  }
  Dialog.Pending = DefaultCommand(Kind);
  // Quantity is the text the player edits. For OPolicy it holds the policy index rather than a
  // count.
  Dialog.Quantity = std::to_string(Dialog.Pending.Amount);
  // While fresh, the first typed digit replaces the default instead of being appended to it.
  Dialog.QuantityFresh = true;
  // 4 means "no field". The loop counts down so the lowest visible field wins. ORest, OFeast,
  // OAbandon and ORetire show none.
  Dialog.Field = 4;
  for (int32_t I = 3; I >= 0; --I)
    if (FieldVisible(I)) Dialog.Field = I;
  Dialog.Error.clear();
  Screens.Screen = SCDialog;
  // Focus resets so no button of the screen below keeps it.
  Focus = 0;
}

void CycleField(int32_t Delta) {
  Dialog.Error.clear();
  if (!FieldVisible(Dialog.Field)) return;
  if (Dialog.Field == 3) {
    if (Dialog.Pending.Kind == OPolicy) {
      // Adding 3 keeps the remainder non-negative. Starting at 0 with Delta -1 gives (0 - 1 + 3) %
      // 3 = 2, which is "Expand". The current value is read from Quantity, which is where this
      // field keeps it.
      Dialog.Pending.Amount = (Number(Dialog.Quantity) + Delta + 3) % 3;
      Dialog.Quantity = std::to_string(Dialog.Pending.Amount);
    } else {
      // With two choices, left and right both just flip between them.
      Dialog.Pending.Extra = 1 - Dialog.Pending.Extra;
    }
  } else if (Dialog.Field == 2) {
    // The floor is 1. An empty Quantity reads as 0, so + gives 1, and - at 1 stays at 1.
    Dialog.Pending.Amount = std::max(1, Number(Dialog.Quantity) + Delta);
    Dialog.Quantity = std::to_string(Dialog.Pending.Amount);
  } else {
    int32_t& V = Dialog.Field == 0 ? Dialog.Pending.Actor : Dialog.Pending.Target;
    // The range matches Candidates: 49 provinces, or 255 characters for a companion or character
    // target.
    const int32_t Range = Dialog.Field == 1 && TargetProvince(Dialog.Pending.Kind) ? 49 : 255;
    // No candidate at all leaves the value where it started.
    for (int32_t Step = 0; Step < Range; ++Step) {
      // Wraps within 1..Range. With Range 49, V = 49 and Delta +1 gives (48 + 1 + 49) % 49 + 1 =
      // 1, and V = 1 with Delta -1 gives 49.
      V = (V - 1 + Delta + Range) % Range + 1;
      if (Valid(Dialog.Pending.Kind, Dialog.Field, V)) break;
    }
  }
}

void DialogTab(int32_t Step) {
  // Finds the button with this ID among the buttons drawn this frame, returning -1 if it was not
  // drawn.
  const auto IndexOf = [](int32_t ID) {
    for (int32_t I = 0; I < ButtonCount; ++I)
      if (Buttons[I].ID == ID) return I;
    return -1;
  };
  // The ring: the field being edited, Confirm and Cancel; Up and Down walk the fields.
  const int32_t Ring[3] = {FieldVisible(Dialog.Field) ? Dialog.Buttons[Dialog.Field] : -1, IndexOf(BTConfirmOrder),
                           IndexOf(BTCancelOrder)};
  // Focus on anything other than Confirm or Cancel counts as being on the field.
  const int32_t At = Focus == Ring[1] ? 1 : Focus == Ring[2] ? 2 : 0;
  for (int32_t K = 1; K <= 3; ++K) {
    // The +6 keeps the index non-negative for Step -1. For example, At 0 and Step -1 lands on
    // Cancel at index 2. Trying up to 3 steps skips missing entries and can come back to the
    // start.
    const int32_t Next = Ring[(At + Step * K + 6) % 3];
    if (Next >= 0) {
      Focus = Next;
      return;
    }
  }
}

// Returns true when the dialog handled the key, and false so that other keys can be handled
// elsewhere.
bool DialogKey(int32_t KeyCode) {
  if (KeyCode == SDLK_LEFT || KeyCode == SDLK_RIGHT) {
    CycleField(KeyCode == SDLK_LEFT ? -1 : 1);
    return true;
  }
  if (KeyCode == SDLK_UP || KeyCode == SDLK_DOWN) {
    for (int32_t Tries = 0; Tries < 4; ++Tries) {
      // Adding 3 steps back one place modulo 4. If no field is visible, four steps return to the
      // start and Focus is left alone.
      Dialog.Field = (Dialog.Field + (KeyCode == SDLK_UP ? 3 : 1)) % 4;
      if (FieldVisible(Dialog.Field)) break;
    }
    if (FieldVisible(Dialog.Field) && Dialog.Buttons[Dialog.Field] >= 0) Focus = Dialog.Buttons[Dialog.Field];
    return true;
  }
  // A digit counts as handled even when the quantity field is not being edited.
  if (KeyCode >= '0' && KeyCode <= '9') {
    if (Dialog.Field == 2) {
      if (Dialog.QuantityFresh) {
        Dialog.Quantity.clear();
        Dialog.QuantityFresh = false;
      }
      // The limit of five digits keeps the typed value at most 99999.
      if (Dialog.Quantity.size() < 5) Dialog.Quantity += char(KeyCode);
      Dialog.Error.clear();
    }
    return true;
  }
  // Key code 8 is backspace. It does not end the fresh state, so a later digit still replaces the
  // text.
  if (KeyCode == 8 && Dialog.Field == 2) {
    if (!Dialog.Quantity.empty()) Dialog.Quantity.pop_back();
    Dialog.Error.clear();
    return true;
  }
  return false;
}

// Mode -1 lists the map-selected province for the roster, Mode 0 lists possible companions, and
// any other mode lists targets for the pending order. Every mode scans ids 1 to 255 in order.
TCharIds CharacterRows(int32_t Mode) {
  const int64_t F = G.Faction();
  const int64_t P = Mode == -1 ? Seat.SelectedProvince : G.Province();
  TCharIds Rows;
  for (int32_t C = 1; C <= 255; ++C) {
    TCharacter Ch = G.C(C);
    const bool Alive = Ch.Alive(), Captured = Ch.Captured();
    const int64_t Fellowship = Ch.Faction();
    bool Shown = false;
    if (Mode == -1) {
      // Filter 0 shows everyone, 1 shows the own fellowship's free members, 2 shows free
      // unaffiliated people and 3 shows prisoners. Out-of-range filters are clamped.
      const bool Filtered[4] = {true, Fellowship == F && !Captured, Fellowship == 0 && !Captured, Captured};
      Shown = Alive && Standing(C, P) && Filtered[Bound(Screens.RosterFilter, 0, 3)];
    } else if (Mode == 0) {
      Shown = G.Local(C, P, F);
    } else if (Dialog.Pending.Kind == OTreaty || Dialog.Pending.Kind == OInvite) {
      // A leader is a character whose fellowship id equals its own id. This is why the chosen id
      // can serve as the fellowship in Valid's AimLeader test.
      Shown = Alive && OtherFellowship(Fellowship) && Fellowship == C;
    } else if (Dialog.Pending.Kind == ORecruit || Dialog.Pending.Kind == ODivination) {
      Shown = Alive && FreeResident(C, P) && !Captured;
    } else {
      Shown = G.Local(C, P, F);
    }
    if (Shown) Rows.push_back(C);
  }
  // An insertion sort by SortsBefore, used only for the roster. The pickers keep id order.
  if (Mode == -1)
    for (size_t I = 1; I < Rows.size(); ++I)
      for (size_t J = I; J > 0 && SortsBefore(Rows[J], Rows[J - 1]); --J) std::swap(Rows[J], Rows[J - 1]);
  return Rows;
}

void CharacterCard(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Cid, int32_t ID, int32_t Shortcut,
                   bool Large) {
  // This is read before Button, because a full table records nothing. When it is not full, the
  // card is the last entry and gets its caption and shortcut below.
  const bool Recorded = ButtonCount < MaxButtons;
  Button(X, Y, W, H, ID, "");
  if (Recorded) {
    Buttons[ButtonCount - 1].Caption = CharacterName(Cid);
    Buttons[ButtonCount - 1].Shortcut = Shortcut;
  }
  Outline(X, Y, W, H, CardLine);
  const int32_t PW = Large ? 104 : 78, PH = Large ? 138 : 104;
  Portrait(X + 12, Y + 8, PW, PH, Cid);
  TCharacter Ch = G.C(Cid);
  const int32_t TX = X + PW + 30;
  // The low byte of Shortcut is drawn as the key letter in front of the name.
  Text(TX, Y + 10, std::string(1, char(Shortcut & 255)) + " " + CharacterName(Cid), Gold, Large ? 20 : 18);
  // A prisoner is labelled as such in place of a profession, and having no fellowship adds "/
  // free".
  std::string Who = Ch.Captured() ? "Prisoner" : Ch.Profession();
  if (Ch.Faction() == 0) Who += " / free";
  Text(TX, Y + 38, Who, Cream, 16);
  const std::string Strength = "Body " + Num(int32_t(Ch.Body())) + "/" +
                               Num(int32_t(Ch.BodyMax())) + "  Men " + Num(int32_t(Ch.Soldiers()));
  Text(TX, Y + 62, Strength, White, 16);
  ExplainRow(TX, Y + 62, 16, Strength, {"Body", "Men"});
  const std::string Abilities = "Str " + Num(int32_t(Ch.Strength())) + "  Dex " +
                                Num(int32_t(Ch.Dexterity())) + "  Wis " +
                                Num(int32_t(Ch.Wisdom()));
  Text(TX, Y + 84, Abilities, White, 16);
  ExplainRow(TX, Y + 84, 16, Abilities, {"Str", "Dex", "Wis"});
  if (Large) {
    // While picking a resident for an order, compatibility is with the one who asks.
    const bool Asking =
        Dialog.PickerField == 1 && (Dialog.Pending.Kind == ORecruit || Dialog.Pending.Kind == ODivination);
    // Otherwise compatibility is measured against the fellowship id, used as a character id.
    const int64_t With = Asking ? Dialog.Pending.Actor : G.Faction();
    const std::string Bond = "Loyalty " + Num(int32_t(Ch.Loyalty())) + "  Compatibility " +
                             Num(int32_t(G.Compatible(With, Cid)));
    Text(TX, Y + 110, Bond, Muted, 14);
    ExplainRow(TX, Y + 110, 14, Bond, {"Loyalty", "Compatibility"});
  } else {
    // Small cards swap compatibility for whether the character has a ship.
    const std::string Bond =
        "Loyalty " + Num(int32_t(Ch.Loyalty())) + "  Ship " + (Ch.Ship() ? "yes" : "no");
    Text(TX, Y + 104, Bond, Muted, 14);
    ExplainRow(TX, Y + 104, 14, Bond, {"Loyalty"});
  }
}

// Redrawn each frame from Dialog.Pending alone. The preview, the warnings and the verdict are all
// asked of the model, so they always match the choices on screen.
void DrawDialog() {
  // The typed quantity reaches Pending every frame, so Describe and Check see digits as soon as
  // they are typed.
  Dialog.Pending.Amount = Number(Dialog.Quantity);
  // The town's closing order ends the visit; it rests nobody.
  const bool Closing = InTown() && Dialog.Pending.Kind == ORest;
  Frame(48, 90, 1184, 640,
        Closing ? "RETURN TO LAIR"
                : Upper(OrderNames[Dialog.Pending.Kind >= 0 && Dialog.Pending.Kind < OrderCount ? Dialog.Pending.Kind
                                                                                                : ORest]));
  TCharacter Actor = G.C(Dialog.Pending.Actor);
  Paper(64, 112, 320, 602);
  Portrait(84, 132, 264, 352, Dialog.Pending.Actor);
  Text(82, 514, CharacterName(Dialog.Pending.Actor), Plum, 24);
  Text(82, 550, Actor.Profession(), Bronze, 20);
  Text(82, 590, "Body " + Num(int32_t(Actor.Body())) + " / " + Num(int32_t(Actor.BodyMax())),
       Ink, 20);
  Text(82, 628,
       "Str " + Num(int32_t(Actor.Strength())) + " Dex " + Num(int32_t(Actor.Dexterity())),
       Ink, 18);
  Text(82, 660, "Wisdom " + Num(int32_t(Actor.Wisdom())), Ink, 18);
  Explain(82, 588, 290, 24, "Body");
  Explain(82, 626, 290, 22, "Str / Dex");
  Explain(82, 658, 290, 22, "Wisdom");

  std::string Preview = NamedPreview(Dialog.Pending, G.Describe(Dialog.Pending));
  if (Closing) Preview += " This closes the province order.";
  if (Dialog.Pending.Kind == OTreaty) Preview += " " + TreatyTerms();
  Wrapped(420, 126, 776, Preview, Cream, 18, 5);

  // Field rows start at 278 and sit 62 apart. With three visible fields they sit at 278, 340 and
  // 402, and the notes below start from Y = 464.
  int32_t Y = 278;
  for (int32_t I = 0; I < 4; ++I) {
    Dialog.Buttons[I] = -1;
    if (!FieldVisible(I)) continue;
    // Records each visible field's first button, which DialogTab and DialogKey move focus to.
    // Hidden fields keep -1.
    Dialog.Buttons[I] = ButtonCount;
    if (I == 0) {
      Button(420, Y, 780, 44, BTCompanion, "Companion: " + CharacterName(Dialog.Pending.Actor));
    } else if (I == 1) {
      const std::string Target = TargetProvince(Dialog.Pending.Kind) ? std::to_string(Dialog.Pending.Target) + ": " +
                                                                           ProvinceName(Dialog.Pending.Target)
                                                                     : CharacterName(Dialog.Pending.Target);
      Button(420, Y, 780, 44, BTTarget, "Target: " + Target + " / choose");
    } else if (I == 2) {
      Button(420, Y, 520, 44, BTQuantity, "Quantity: " + Dialog.Quantity + " / type digits");
      Button(958, Y, 110, 44, BTFewer, "-");
      Button(1088, Y, 112, 44, BTMore, "+");
    } else {
      Button(420, Y, 780, 44, BTOption, OptionCaption());
    }
    Y += 62;
  }

  // What a gift brings the fellowship besides the Support the preview names.
  if (Dialog.Pending.Kind == OGive)
    Text(420, Y + 4,
         "Popularity +" + Num(int32_t(Rules::GiftPopularity(Dialog.Pending.Amount))) + " (now " +
             Num(int32_t(G.F(G.Faction()).Popularity())) + "; the Royal Writ comes at " +
             Num(int32_t(Rules::WritPopularity(G))) + ")",
         Cream, 16);
  const bool War = Dialog.Pending.Kind == OWar;
  // An order that leaves a province with nobody says so before it is confirmed; a war's muster says it its own way.
  const std::string Lost = War ? "" : G.EmptyWarning(Dialog.Pending);
  if (!Lost.empty()) Wrapped(420, Y + 4, 776, Lost, Peril, 16, 3);

  // An empty result from G.Check means the order would pass. Only kinds the model marks uncertain
  // quote a chance.
  std::string Verdict = G.Check(Dialog.Pending);
  if (Verdict.empty()) {
    Verdict = "Ready. Confirm to give this order.";
    if (TGame::Uncertain(Dialog.Pending.Kind))
      Verdict += " Success chance: " + Num(int32_t(G.Chance(Dialog.Pending))) + "%.";
  }
  // A stored error message replaces the model's verdict until an edit clears it.
  if (!Dialog.Error.empty()) Verdict = Dialog.Error;
  // A war shows its muster first: the verdict goes below it.
  const int32_t VerdictY = War ? std::max(546, DrawWarPreview(Y) + 8) : 546;
  // The line count fits the space above 660 at 25 pixels a line. VerdictY 560 gives 4 lines, and
  // at least one line is always allowed.
  Wrapped(420, VerdictY, 776, Verdict, Gold, 18, War ? std::max(1, (660 - VerdictY) / 25) : 4);
  Button(420, 666, 370, 48, BTConfirmOrder, "Confirm order");
  Button(812, 666, 388, 48, BTCancelOrder, "Cancel / Esc");
}

void DrawPickCharacter() {
  // PickerField picks the list mode, so 0 lists companions and 1 lists targets.
  const TCharIds Rows = CharacterRows(Dialog.PickerField);
  const bool Leader = Dialog.Pending.Kind == OTreaty || Dialog.Pending.Kind == OInvite;
  Frame(30, 98, 1218, 676,
        Dialog.PickerField == 0 ? "CHOOSE A COMPANION" : std::string("CHOOSE ") + (Leader ? "A LEADER" : "A PERSON"));
  Wrapped(52, 120, 1150,
          Dialog.PickerField == 0 ? "Choose a companion, then confirm your order."
                                  : "Choose a person, then confirm your order.",
          Cream, 18, 2);
  // Up to six cards a page, in two columns of three, starting from PickerOffset.
  for (int32_t K = 0; K < 6 && Dialog.PickerOffset + K < int32_t(Rows.size()); ++K) {
    const int32_t C = Rows[size_t(Dialog.PickerOffset + K)];
    // The button id encodes the character as BTFirstPick + id - 1, and the shortcuts run from '1'
    // to '6' down the page.
    CharacterCard(48 + 604 * (K % 2), 168 + 164 * (K / 2), 572, 156, C, BTFirstPick + C - 1, '1' + K, true);
  }
  if (Rows.empty()) Text(60, 210, "No eligible people are available here.", Gold, 20);
  Button(48, 710, 184, 40, BTPreviousChoices, "Previous");
  Button(252, 710, 184, 40, BTNextChoices, "Next");
  Button(1034, 710, 190, 40, BTCancelChoice, "Cancel");
  const int32_t N = int32_t(Rows.size());
  // With offset 6 and 8 rows this reads "7-8 of 8". With no rows, both ends clamp to 0.
  Text(466, 722,
       Num(std::min(Dialog.PickerOffset + 1, N)) + "-" + Num(std::min(Dialog.PickerOffset + 6, N)) + " of " + Num(N),
       Cream, 18);
}

void DrawPickProvince() {
  // The picker shows whichever province is the pending target, so moving the target changes the
  // panel on the left.
  const int32_t T = Dialog.Pending.Target;
  TProvince P = G.P(T);
  Frame(30, 98, 1218, 676, "CHOOSE A PROVINCE");
  Paper(48, 124, 332, 534);
  Text(64, 144, Num(T) + ": " + ProvinceName(T), Plum, 22);
  Text(64, 194, "Ruler", Bronze, 18);
  const int64_t Owner = P.Owner();
  Wrapped(64, 224, 296, Owner == 0 ? "Unclaimed" : CharacterName(Owner), Ink, 22, 2);
  Text(64, 302, "Soldiers " + Num(int32_t(G.Troops(T))), Ink, 20);
  Text(64, 342, "Food " + Num(int32_t(P.Food())), Ink, 20);
  Text(64, 382, "Support " + Num(int32_t(P.Support())), Ink, 20);
  Text(64, 422, "Castles " + Num(int32_t(P.Castles())), Ink, 20);
  // The model's own check decides which provinces the order can reach, and says why not.
  const std::string Refusal = TargetRefusal(T);
  Wrapped(64, 470, 296, Refusal.empty() ? "Your order can reach this province." : "Not here: " + Refusal,
          Refusal.empty() ? Jade : Red, 18, 7);

  Atlas->Update(G, T, Settings.FellowshipMarks);
  Atlas->Art.Draw(Ren, 412, 124, 696, 544);
  NotePicture(412, 124, 696, 544);
  // Each chip asks the model separately, so every frame runs one check per province. Atlas
  // coordinates are doubled to fit the drawn map.
  for (int32_t I = 1; I <= 49; ++I) {
    const bool Reachable = TargetRefusal(I).empty();
    NumberChip(412 + 2 * Atlas->CX[I], 124 + 2 * Atlas->CY[I], I, Reachable ? Reach : Panel, Reachable ? Ink : Muted,
               I == T);
  }
  Fill(1116, 132, 18, 18, Reach);
  Wrapped(1116, 160, 116, "Gold numbers: your order can reach them.", Cream, 14, 6);
  Button(48, 700, 532, 50, BTChooseProvince, "Choose this province");
  Button(604, 700, 620, 50, BTCancelChoice, "Cancel");
}

namespace {

// Row is a 32-pixel slot in the menu, ID is the button the choice presses and Key is its shortcut.
struct TTownChoice {
  int32_t Row;
  const char* Label;
  int32_t ID, Key;
  const char* Needs;  // the facility the choice needs, or nullptr
};

void TownChoices(const std::vector<TTownChoice>& Choices) {
  TProvince P = G.P(G.Province());
  for (const TTownChoice& C : Choices) {
    // The facility name is looked up as a province building through TGame::B.
    const bool Open = !C.Needs || TGame::B(P, TKey(std::string_view(C.Needs)));
    // A closed choice still acts: the model explains the refusal.
    MenuItem(808, 614 + 32 * C.Row, 432, 30, C.ID, C.Key, Open ? C.Label : std::string(C.Label) + " (closed)", Open);
  }
}

}  // namespace

// The town screen shows the province's picture, the visitor's panel with stocks and quoted prices,
// the last outcome with file buttons, and a page menu chosen by Dialog.TownPage.
void DrawTown() {
  const int64_t Pid = G.Province(), V = G.Campaign().TownActor();
  TProvince P = G.P(Pid);
  TCharacter Visitor = G.C(V);
  BackdropPattern();
  PatternFrame(16, 16, 760, 544);
  TownPicture().Draw(Ren, 24, 24, 744, 528);
  NotePicture(24, 24, 744, 528);
  Fill(38, 40, 694, 34, Panel);
  Text(54, 47, "TOWN OF " + Upper(ProvinceName(Pid)), Gold, 24);
  Fill(38, 500, 694, 32, Panel);
  Text(54, 507, "Markets, travelers and the news of the riverlands", Cream, 18);

  Paper(792, 16, 472, 544);
  Portrait(808, 36, 122, 168, int32_t(V));
  Text(952, 36, CharacterName(V), Plum, 22);
  Text(952, 78, "Visiting the town", Bronze, 18);
  Text(952, 116, "Body " + Num(int32_t(Visitor.Body())), Ink, 18);
  Text(952, 154, "Market rate " + Num(int32_t(P.Rate())), Ink, 18);
  Text(952, 188, "Prices change each month", Bronze, 14);
  Text(808, 230, "Gold " + Num(int32_t(P.Gold())), Ink, 20);
  Text(1048, 230, "Food " + Num(int32_t(P.Food())), Ink, 20);
  Text(808, 266, "Metal " + Num(int32_t(P.Metal())), Ink, 20);
  Text(1048, 266, "Fur " + Num(int32_t(P.Fur())), Ink, 20);
  Explain(952, 114, 296, 22, "Body");
  Explain(952, 152, 296, 22, "Rate");
  const char* const Stocks[4] = {"Gold", "Food", "Metal", "Fur"};
  for (int32_t I = 0; I < 4; ++I) Explain(I % 2 ? 1048 : 808, 228 + 36 * (I / 2), 200, 24, Stocks[I]);
  Text(808, 310, "QUOTED PRICES / GOLD", Plum, 20);
  const bool Smithy = P.Smithy(), Shipyard = P.Shipyard();
  // A point of arms and a ship, priced as the orders take them.
  const int64_t ArmsPoint = G.Fee(Command(OBuyArms, int32_t(V), 0, 1, 0));
  const int64_t Ship = G.Fee(Command(OBuyShip, int32_t(V), 0, 1, 0));
  const struct {
    int32_t Y;
    const char* Label;
    std::string Price;
    bool Open;
  } Prices[] = {
      {350, "Food: buy / sell", G.TradeQuote(OBuyFood, Pid) + " / " + G.TradeQuote(OSellFood, Pid), true},
      {386, "Fur: buy / sell", G.TradeQuote(OBuyFur, Pid) + " / " + G.TradeQuote(OSellFur, Pid), true},
      {422, "Arms: per point", Num(int32_t(ArmsPoint)), Smithy},
      {458, "Ship: each", Num(int32_t(Ship)), Shipyard},
  };
  for (const auto& Line : Prices) {
    Text(808, Line.Y, Line.Label, Ink, 18);
    // A price whose facility is closed is still shown, but greyed.
    Text(1080, Line.Y, Line.Price, Line.Open ? Bronze : Greyed, 16);
  }
  Text(808, 508,
       std::string("Smithy ") + (Smithy ? "open" : "closed") + " / Shipyard " + (Shipyard ? "open" : "closed"), Bronze,
       16);

  Fill(16, 576, 760, 208, Panel);
  // What the visitor's last deed brought (a purchase, the rumours heard), else the interface's word.
  std::string Said;
  // The outcome lines are joined with single spaces into one passage.
  for (const std::string& Line : Seat.Outcome) Said += (Said.empty() ? "" : " ") + Line;
  WrappedIn(32, 588, 728, 54, Briefly(Said.empty() ? Screens.MessageText : Said), Cream, 18);
  Button(32, 650, 160, 40, BTSave, "Save");
  Button(214, 650, 160, 40, BTLoad, "Load");
  Button(396, 650, 160, 40, BTRoster, "People");
  Button(578, 650, 160, 40, BTHelp, "Help");
  // This is ORest, which DrawDialog titles "RETURN TO LAIR" while in town.
  MenuItem(32, 712, 706, 46, OrderId(ORest), '0', "Return to lair", true);

  Fill(792, 576, 472, 208, Panel);
  static const char* const Headings[5] = {"TOWN", "MARKETPLACE", "DOWNTOWN", "SMITHY", "SHIPYARD"};
  // The heading index is clamped, and the switch's default branch draws the square's menu for page
  // 0 or any page out of range.
  Text(808, 586, Headings[Bound(Dialog.TownPage, 0, 4)], Gold, 22);
  switch (Dialog.TownPage) {
    case 1:
      TownChoices({{0, "Buy food", OrderId(OBuyFood), '1', nullptr},
                   {1, "Sell food", OrderId(OSellFood), '2', nullptr},
                   {2, "Buy fur", OrderId(OBuyFur), '3', nullptr},
                   {3, "Sell fur", OrderId(OSellFur), '4', nullptr},
                   {4, "Back to town", BTTownSquare, '0', nullptr}});
      break;
    case 2:
      TownChoices({{0, "Recruit a resident", OrderId(ORecruit), '1', nullptr},
                   {1, "Divination", OrderId(ODivination), '2', nullptr},
                   {2, "Listen to rumors", OrderId(ORumors), '3', nullptr},
                   {4, "Back to town", BTTownSquare, '0', nullptr}});
      break;
    case 3:
      TownChoices({{0, "Buy arms", OrderId(OBuyArms), '1', "smithy"}, {4, "Back to town", BTTownSquare, '0', nullptr}});
      break;
    case 4:
      TownChoices(
          {{0, "Buy a ship", OrderId(OBuyShip), '1', "shipyard"}, {4, "Back to town", BTTownSquare, '0', nullptr}});
      break;
    default:
      TownChoices({{0, "Marketplace", BTFirstTownPage, '1', nullptr},
                   {1, "Downtown", BTFirstTownPage + 1, '2', nullptr},
                   {2, "Smithy", BTFirstTownPage + 2, '3', "smithy"},
                   {3, "Shipyard", BTLastTownPage, '4', "shipyard"}});
      break;
  }
}

// ---- The second question -------------------------------------------------------

void Ask(const std::string& Loss, int32_t For) {
  // The question stays up while Screens.Question holds text, and QuestionFor records which button
  // asked it.
  Screens.Question = Loss;
  Screens.QuestionFor = For;
  Focus = 0;  // on Cancel: a Return pressed out of habit gives nothing up
}

void DrawQuestion() {
  // Only the question's own buttons answer while it stands.
  ButtonCount = 0;
  // The heading names the pending order when the question guards Confirm, and reads "Execute"
  // otherwise.
  const std::string Deed = Screens.QuestionFor == BTConfirmOrder ? OrderNames[Dialog.Pending.Kind] : "Execute";
  // Over the lower half, hiding the buttons of the screen below (Confirm among
  // them) and leaving in view what the dialog previews and warns of.
  Frame(140, 392, 1000, 344, "THIS CANNOT BE UNDONE");
  Text(176, 432, Deed + "?", Gold, 22);
  Wrapped(176, 472, 928, Screens.Question, Cream, 18, 6);
  Button(176, 656, 440, 48, BTKeepIt, "Cancel / Esc");
  Button(664, 656, 440, 48, BTGoAhead, "Yes: " + Deed);
}

// The Online screens: the list of this person's online seats with where each
// campaign stands, the form that hosts a campaign or joins one with a code,
// and the codes a hosted campaign was given, to read out or copy.
#include "kv_online_client.h"
#include "kv_ui_state.h"

namespace {

// OnlineFormKey compares SDL key codes against these; SDL gives Backspace and Return the same
// values as their ASCII characters.
constexpr int32_t Backspace = 8, Return = 13;
// OnlineTyped stops adding characters once a field holds this many, so a longer paste is cut at
// 200 and the rest is dropped.
constexpr size_t MostTyped = 200;

// The list's rows as the referee's answers left them when the list opened.
std::vector<TOnlineEntry> Rows;
std::vector<std::string> RowCaptions, RowChanges;

// A seat number above zero names a leader's seat; zero or below reads as the spectator.
std::string SeatName(int64_t Fellowship) {
  return Fellowship > 0 ? LeaderName(Fellowship) + "'s seat" : "spectator";
}

// "b7ef… · Corran Vale's seat · Waiting for Rusk Varga · March 319 · version 12 of 2026-12-13 22:05 UTC", or why there is no
// answer; Change gets the last line the chronicle noted.
std::string RowCaption(const TOnlineEntry& E, std::string& Change) {
  // The success caption and the failure caption both start with Head, so a row whose referee fails
  // still shows its campaign and seat.
  const std::string Head = E.Campaign + " \xC2\xB7 " + SeatName(E.Fellowship) + " \xC2\xB7 ";
  try {
    // Each row builds its own client because each entry may name a different server. Opening the
    // list therefore asks every referee in turn: one Status call, and one Wait call when the
    // version is above zero.
    TOnlineClient Client(E.Server);
    const TOnlineStatus S = Client.Status(E.Code);
    // Whose turn it is comes from four checks taken in order. Only when the seat is not yours and
    // Awaited is neither "ended" nor "computer" does the caption name AwaitedLeader.
    const std::string Whose = S.Yours()                  ? "Your turn"
                              : S.Awaited == "ended"     ? "Ended"
                              : S.Awaited == "computer"  ? "The computer plays"
                                                         : "Waiting for " + S.AwaitedLeader;
    // The first ten characters of Changed are taken as the date and five characters from position
    // 11 as hours and minutes. This fits an ISO 8601 time laid out as YYYY-MM-DDTHH:MM.
    std::string Caption = Head + Whose + " \xC2\xB7 " + MonthName(S.Month) + " " + std::to_string(S.Year) +
                          " \xC2\xB7 version " + std::to_string(S.Version) + " of " + S.Changed.substr(0, 10) + " " +
                          S.Changed.substr(11, 5) + " UTC";
    // The lines since the version before this one: the last change.
    const TOnlineStatus Last = S.Version > 0 ? Client.Wait(E.Code, S.Version - 1) : S;
    // When the status holds no lines at all, the second line says nothing has happened yet;
    // otherwise it shows only the newest line.
    Change = Last.Lines.empty() ? "Nothing has happened yet." : "Last: " + Last.Lines.back();
    return Caption;
  } catch (const TOnlineError& E2) {
    // Lost() marks a referee that cannot be reached; any other TOnlineError shows its own text.
    // Change keeps whatever the caller passed in, and OpenOnlineList passes an empty string.
    return Head + (E2.Lost() ? "The referee at " + E.Server + " cannot be reached." : std::string(E2.what()));
  }
}

// A client for the address typed in the form; HostOnline creates the campaign through it.
TOnlineClient FormClient() { return TOnlineClient(OnlineForm.Address); }

// Join throws TOnlineError on failure and does not catch it; Next catches it and shows the
// message.
void Join() {
  TOnlineClient Client(OnlineForm.Address);
  // The health check comes first, so an unreachable referee fails before the code is looked up.
  Client.Health();
  const TOnlineStatus S = Client.Status(OnlineForm.Code);
  // The entry keeps the campaign and seat from the referee's answer, not from anything typed.
  KeepOnlineEntry({OnlineForm.Address, OnlineForm.Code, S.Campaign, S.Seat});
  // The code is on the list now; the next join starts with an empty field.
  OnlineForm.Code.clear();
  // OpenOnlineList overwrites MessageText, so the joined message has to be set after it.
  OpenOnlineList();
  Screens.MessageText = "Joined campaign " + S.Campaign + ": " + SeatName(S.Seat) + ".";
}

// Hosting only checks the referee here and moves to the setup screen; HostOnline later builds the
// campaign from Draft.
void Next() {
  try {
    if (!OnlineForm.Hosting) return Join();
    TOnlineClient(OnlineForm.Address).Health();
    Screens.Screen = SCSetup;
    Screens.MessageText = "Choose the campaign; the persons' leaders get seats, the computer leads the rest.";
    Focus = 0;
  } catch (const TOnlineError& E) {
    Screens.MessageText = E.Lost() ? "The referee at " + OnlineForm.Address + " cannot be reached." : E.what();
  }
}

void OpenForm(bool Hosting) {
  OnlineForm.Hosting = Hosting;
  // A person joining has a code to type; the address is most often the one already there.
  OnlineForm.Field = Focus = Hosting ? 0 : 1;
  Screens.Screen = SCOnlineForm;
  Screens.MessageText = Hosting ? "Type the referee's address, then Next." : "Type the referee's address and your seat code.";
}

// Only a join form has a code field; in any other state the typing goes into the address.
std::string& TypedField() { return OnlineForm.Field == 1 && !OnlineForm.Hosting ? OnlineForm.Code : OnlineForm.Address; }

}  // namespace

void OpenOnlineList() {
  Rows = OnlineEntries();
  RowCaptions.clear();
  RowChanges.clear();
  for (const TOnlineEntry& E : Rows) {
    std::string Change;
    RowCaptions.push_back(RowCaption(E, Change));
    RowChanges.push_back(Change);
  }
  Screens.Screen = SCOnline;
  Screens.MessageText = Rows.empty() ? "No online campaigns yet: host one, or join one with a code." : "";
  Focus = 0;
}

void DrawOnline() {
  Frame(60, 60, 1160, 670, "PLAY ONLINE");
  Text(90, 96, "Your online campaigns: the referee keeps each one; open a row to play your seat.", Cream, 16);
  // Only as many rows as there are row button IDs are drawn; any further entries on the list are
  // not shown.
  const size_t Shown = std::min<size_t>(Rows.size(), BTLastOnlineRow - BTFirstOnlineRow + 1);
  for (size_t I = 0; I < Shown; ++I) {
    const int32_t Y = 130 + 52 * int32_t(I);
    Button(90, Y, 1100, 30, BTFirstOnlineRow + int32_t(I), RowCaptions[I]);
    TextIn(102, Y + 33, 1076, RowChanges[I], Muted, SmallestText);
  }
  MenuItem(90, 660, 340, 48, BTHostOnline, '1', "Host a campaign", true);
  MenuItem(450, 660, 340, 48, BTJoinOnline, '2', "Join with a code", true);
  MenuItem(850, 660, 340, 48, BTBack, '0', "Back", true);
}

void DrawOnlineForm() {
  Frame(140, 100, 1000, 520, OnlineForm.Hosting ? "HOST A CAMPAIGN" : "JOIN WITH A CODE");
  const auto TypedIn = [](int32_t Y, int32_t ID, int32_t Which, const std::string& Label, const std::string& Value) {
    const bool Typing = (OnlineForm.Field == Which);
    Text(180, Y, Label, Gold, 16);
    Button(180, Y + 24, 920, 44, ID, Value + (Typing ? "_" : ""));
  };
  // The field the focus is on takes the typing: the fields are the form's first buttons.
  if (Focus == 0 || (Focus == 1 && !OnlineForm.Hosting)) OnlineForm.Field = Focus;
  TypedIn(150, BTOnlineAddress, 0, "The referee's address", OnlineForm.Address);
  if (!OnlineForm.Hosting) TypedIn(250, BTOnlineCode, 1, "Your seat code (the host gives it)", OnlineForm.Code);
  Text(180, 360, "Type, or paste with Ctrl+V; Return goes on. Click a field to type in it.", Muted, 14);
  Button(180, 540, 290, 48, BTPasteOnline, "Paste");
  Button(490, 540, 290, 48, BTOnlineNext, OnlineForm.Hosting ? "Next: the campaign" : "Join");
  Button(800, 540, 300, 48, BTBack, "Back");
}

void DrawOnlineCodes() {
  Frame(100, 80, 1080, 640, "THE CAMPAIGN'S CODES");
  Wrapped(130, 120, 1020,
          "Give each person the code of their seat: they choose Play online, then Join with a code. "
          "Every seat is on your list too, to play from this machine. The spectator's code only watches.",
          Cream, 16, 3);
  int32_t Y = 200;
  for (const std::string& Line : OnlineForm.Codes) {
    TextIn(130, Y, 1020, Line, White, 16);
    Y += 34;
  }
  Button(130, 640, 440, 48, BTCopyCodes, "Copy the codes");
  Button(710, 640, 440, 48, BTBack, "Done");
}

void HostOnline() {
  TOnlineSetup Setup;
  Setup.Scenario = Draft.Scenario;
  Setup.Difficulty = Draft.Difficulty;
  Setup.Seed = Draft.Seed;
  // At most seven leaders are copied. Players 9 gives 7 leaders, and a negative count gives none.
  Setup.Leaders.assign(Draft.Leaders, Draft.Leaders + Bound(Draft.Players, 0, 7));
  try {
    const TCreatedCampaign Made = FormClient().Host(Setup);
    OnlineForm.Codes.clear();
    // Every seat goes on this machine's list with its code, so the host can play any seat. The
    // spectator's code is only shown, not kept.
    for (const auto& [Fid, Code] : Made.Seats) {
      KeepOnlineEntry({OnlineForm.Address, Code, Made.Id, Fid});
      OnlineForm.Codes.push_back(LeaderName(Fid) + ": " + Code);
    }
    OnlineForm.Codes.push_back("Spectator: " + Made.Spectator);
    // From here the form counts as a join form; TypedField and the form's title both follow
    // Hosting.
    OnlineForm.Hosting = false;
    Screens.Screen = SCOnlineCodes;
    Screens.MessageText = "Campaign " + Made.Id + " is hosted at " + OnlineForm.Address + ".";
    Focus = 0;
  } catch (const TOnlineError& E) {
    Screens.MessageText = E.Lost() ? "The referee at " + OnlineForm.Address + " cannot be reached." : E.what();
  }
}

void OnlineActivate(int32_t ID) {
  if (ID >= BTFirstOnlineRow && ID <= BTLastOnlineRow) {
    const size_t I = size_t(ID - BTFirstOnlineRow);
    // A row button past the end of the list does nothing.
    if (I >= Rows.size()) return;
    try {
      OpenOnlineSeat(Rows[I]);
    } catch (const TOnlineError& E) {
      Screens.MessageText = E.Lost() ? "The referee at " + Rows[I].Server + " cannot be reached." : E.what();
    }
    return;
  }
  switch (ID) {
    case BTPlayOnline: OpenOnlineList(); break;
    case BTHostOnline: OpenForm(true); break;
    case BTJoinOnline: OpenForm(false); break;
    case BTOnlineAddress: OnlineForm.Field = 0; break;
    case BTOnlineCode: OnlineForm.Field = 1; break;
    case BTOnlineNext: Next(); break;
    // The Paste button takes the Ctrl+V path; KMOD_LCTRL lies inside the KMOD_CTRL mask that
    // OnlineFormKey tests.
    case BTPasteOnline: OnlineFormKey('v', KMOD_LCTRL); break;
    case BTCopyCodes: {
      std::string All;
      for (const std::string& Line : OnlineForm.Codes) All += Line + "\n";
      // Every code line ends in a newline, the last one included.
      SDL_SetClipboardText(All.c_str());
      Screens.MessageText = "The codes are copied.";
      break;
    }
    default: break;
  }
}

void OnlineTyped(const std::string& Text) {
  std::string& Into = TypedField();
  // Spaces, control characters and DEL are dropped, so a pasted code with a trailing newline or
  // spaces arrives bare.
  for (const char C : Text)
    if (C > ' ' && C != 127 && Into.size() < MostTyped) Into += C;
}

// True means the form has used the key.
bool OnlineFormKey(int32_t KeyCode, uint16_t Mods) {
  if (KeyCode == 'v' && (Mods & KMOD_CTRL)) {
    // SDL_GetClipboardText returns a copy that has to be released with SDL_free once it has been
    // typed in.
    if (char* Clip = SDL_GetClipboardText()) {
      OnlineTyped(Clip);
      SDL_free(Clip);
    }
    return true;
  }
  if (KeyCode == Backspace) {
    // On an empty field Backspace does nothing, but it still counts as handled.
    if (!TypedField().empty()) TypedField().pop_back();
    return true;
  }
  if (KeyCode == Return) {
    // Return does the same as the Next or Join button.
    Next();
    return true;
  }
  // Printable keys come again as typed text; none of them is a shortcut here.
  return KeyCode >= ' ' && KeyCode < 127 && !(Mods & KMOD_CTRL);
}

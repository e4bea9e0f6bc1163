// The battle report, shown when a battle a person fought has ended and before
// any captive is decided: who won and why, what each unit lost, who was taken,
// and who holds the two provinces now.
#include "kv_ui_state.h"
#include "kv_ui_tips.h"

namespace {

std::string Figure(int64_t V) { return std::to_string(V); }

// Side 1 is the attacker and any other value the defender; SideName names each army as seen
// against the other side, so for side 0 the other faction is side 1's.
int64_t SideFaction(const TBattleStory& S, int64_t Side) { return Side == 1 ? S.Attacker : S.Defender; }
std::string SideName(const TBattleStory& S, int64_t Side) {
  return ArmyName(SideFaction(S, Side), SideFaction(S, 1 - Side));
}

std::string Why(const TBattleStory& S) {
  // The loser is taken as whichever side is not S.Winner; the Castles and Days endings name their
  // side outright instead.
  const std::string Loser = S.Winner == 1 ? "defenders'" : "attackers'";
  switch (S.Why) {
    case TBattleEndWhy::ArmyLost: return "The " + Loser + " army has left the field.";
    case TBattleEndWhy::CommanderLost: return "The " + Loser + " commander was taken or left the field.";
    case TBattleEndWhy::Withdrew: return "The " + Loser + " commander withdrew.";
    case TBattleEndWhy::SweptOff: return "The " + Loser + " commander was swept off the field by the river.";
    case TBattleEndWhy::Starved: return "The " + Loser + " food ran out.";
    case TBattleEndWhy::Castles: return "The attackers held every castle for two day ends.";
    case TBattleEndWhy::Days: return "Thirty days passed and the defenders still stand.";
  }
  // Reached only for a TBattleEndWhy value the switch does not handle; the report then shows no
  // reason.
  return "";
}

// What became of a unit beyond its losses.
std::string Fate(const TBattleStory& S, const TBattleUnitStory& U) {
  // Being captured reads as "freed" for a unit on the winning side; a unit neither captured nor
  // still active left the field, and any other unit gets no fate.
  if (U.Captured) return U.Side == S.Winner ? "freed" : "captured";
  if (!U.Active) return "left the field";
  return "";
}

void DrawSide(const TBattleStory& S, int64_t Side, int32_t X) {
  // In the side's own colour, as its standards stood on the field.
  Text(X, 220, Upper(Side == 1 ? "Attackers: " : "Defenders: ") + Upper(SideName(S, Side)),
       BannerColor(int32_t(std::clamp<int64_t>(SideFaction(S, Side), 0, INT32_MAX))), 16);
  // Rows counts every unit of the side, listed or not.
  int32_t Y = 248, Rows = 0;
  int64_t Before = 0, After = 0;
  for (const TBattleUnitStory& U : S.Units) {
    if (U.Side != Side) continue;
    // Totals are summed before the listing cap, so units left out of the list still count in the
    // soldiers line below.
    Before += U.Soldiers;
    After += U.SoldiersEnd;
    if (Rows++ >= 11) continue;  // the field holds ten a side; reinforcements beyond are counted, not listed
    std::string Row = CharacterName(U.Char) + ": " + Figure(U.Soldiers) + "->" + Figure(U.SoldiersEnd) +
                      " soldiers, Body " + Figure(U.Body) + "->" + Figure(U.BodyEnd);
    const std::string F = Fate(S, U);
    if (!F.empty()) Row += ", " + F;
    Wrapped(X, Y, 520, Row, Cream, 14, 1);
    Explain(X, Y - 2, 520, 20, "Soldiers / Body");
    // Each listed unit takes a 22-pixel row, with its "Soldiers / Body" tip over that row.
    Y += 22;
  }
  // Shown only when the side had no unit at all in S.Units.
  if (Rows == 0) Text(X, Y, "Nobody took the field.", Muted, 14);
  Text(X, 500, "Soldiers " + Figure(Before) + " -> " + Figure(After) + " (lost " + Figure(Before - After) + ")", Gold,
       16);
  Explain(X, 498, 520, 20, "Soldiers");
}

// A captive's name and where things stand for him now.
std::string Captive(int64_t Cid) {
  TCharacter Ch = G.C(Cid);
  std::string T = CharacterName(Cid);
  // Checked in order: death outranks captivity, and a living character no longer captured reads as
  // released.
  if (!Ch.Alive()) return T + " (executed)";
  if (!Ch.Captured()) return T + " (released)";
  return T + " (held by " + CharacterName(Ch.Captor()) + ")";
}

// An owner of zero or less means the province has no holder.
std::string Holder(int64_t Owner) { return Owner > 0 ? CharacterName(Owner) + " fellowship" : "nobody"; }

}  // namespace

bool ReportDue() {
  const TBattleStory& S = G.Story;
  // A battle is reported once per Serial: after CloseReport or the line below stores it, this
  // stays false until a new battle ends.
  if (!S.Ended || S.Serial == Seat.ReportedBattle) return false;
  if (G.Human(S.Attacker) || G.Human(S.Defender)) return true;
  Seat.ReportedBattle = S.Serial;  // the computer's own battles are for the chronicle
  return false;
}

void CloseReport() {
  Seat.ReportedBattle = G.Story.Serial;
  Screens.Screen = SCGame;
  Focus = 0;
}

void DrawBattleReport() {
  const TBattleStory& S = G.Story;
  const std::string Place = ProvinceName(S.Destination);
  Frame(60, 70, 1160, 696, "BATTLE OF " + Upper(Place));
  const std::string Verdict = S.Winner == 1 ? SideName(S, 1) + " takes " + Place + "."
                                            : SideName(S, 0) + " holds " + Place + ".";
  // The "Victory." prefix is shown only when the attackers win and their army is the player's; a
  // defence held gets the plain verdict.
  Text(96, 110, S.Winner == 1 && SideName(S, 1) == "Your army" ? "Victory. " + Verdict : Verdict, Gold, 24);
  // The length is the last event's Day, or 1 with no events; for example Day 1 gives "1 day." and
  // Day 3 gives "3 days.".
  Wrapped(96, 150, 1080, Why(S) + " The battle lasted " + Figure(S.Events.empty() ? 1 : S.Events.back().Day) +
                             (S.Events.empty() || S.Events.back().Day == 1 ? " day." : " days."),
          Cream, 18, 2);
  DrawSide(S, 1, 96);
  DrawSide(S, 0, 656);

  std::string Taken;
  for (int64_t Cid : S.Captives) Taken += (Taken.empty() ? "" : ", ") + Captive(Cid);
  Wrapped(96, 540, 1080, "Captives: " + (Taken.empty() ? std::string("none") : Taken), Cream, 16, 2);
  std::string Provinces = Place + " is held by " + Holder(S.DestinationOwner) + ".";
  // The origin is mentioned only when the army marched from another province; OriginLost means it
  // was left empty.
  if (S.Origin != S.Destination) {
    const std::string Home = ProvinceName(S.Origin);
    Provinces += S.OriginLost ? " " + Home + " was left empty and is lost." : " " + Home + " is held by " +
                                                                                  Holder(S.OriginOwner) + ".";
  }
  Wrapped(96, 596, 1080, Provinces, Cream, 16, 2);
  Button(96, 696, 1088, 48, BTReportContinue, "Continue");
}

// The battle log: each event of the battle's story as one line, the rules' own
// sentences first and the figures after them (soldiers and Body before and
// after, fires, the river's drift, the day's rations and weather).
#include "kv_ui_state.h"

namespace {

// Indexed by an event's Weather. DayLine checks 0..3 first, so any other value adds no weather
// word.
const char* const WeatherNames[] = {"Clear", "Cloudy", "Rain", "Snow"};

std::string Figure(int64_t V) { return std::to_string(V); }
std::string Change(int64_t Before, int64_t After) { return Figure(Before) + "->" + Figure(After); }

std::string UnitName(const TBattleStory& Story, int64_t Unit) {
  // A negative or out-of-range index gives "A unit" instead of reading past Units.
  if (Unit < 0 || size_t(Unit) >= Story.Units.size()) return "A unit";
  return CharacterName(Story.Units[size_t(Unit)].Char);
}

// "Osric 37->31 soldiers, Body 40->38, captured".
std::string HitText(const TBattleStory& Story, const TBattleHit& H) {
  // The soldiers part appears only when the count changed, and the comma before Body only follows
  // it. Soldiers 37->37 with Body 40->38 reads "Osric Body 40->38"; with both unchanged it reads
  // "Osric unharmed".
  std::string T = UnitName(Story, H.Unit);
  if (H.SoldiersBefore != H.SoldiersAfter) T += " " + Change(H.SoldiersBefore, H.SoldiersAfter) + " soldiers";
  if (H.BodyBefore != H.BodyAfter)
    T += std::string(H.SoldiersBefore != H.SoldiersAfter ? "," : "") + " Body " + Change(H.BodyBefore, H.BodyAfter);
  if (H.SoldiersBefore == H.SoldiersAfter && H.BodyBefore == H.BodyAfter) T += " unharmed";
  if (H.Captured) T += ", captured";
  return T;
}

std::string Joined(const std::vector<std::string>& Parts, const std::string& Between) {
  std::string T;
  // Between goes only between parts: {"a","b"} with "; " gives "a; b", and an empty list gives "".
  for (const std::string& P : Parts) T += (T.empty() ? "" : Between) + P;
  return T;
}

// The rules' sentences, then ours.
std::string Sentences(const TBattleEvent& E, const std::string& Figures) {
  // Figures get a leading space only when the rules wrote something, so an event without lines
  // shows the figures alone.
  std::string T = Joined(E.Lines, " ");
  if (!Figures.empty()) T += (T.empty() ? "" : " ") + Figures;
  return T;
}

// Cells are shown one-based: Q 0, R 4 reads "1,5".
std::string Cell(int64_t Q, int64_t R) { return Figure(Q + 1) + "," + Figure(R + 1); }

std::string BodySpent(const TBattleEvent& E) {
  // The leading space lets callers append it straight after the sentence's period.
  return E.BodyBefore == E.BodyAfter ? "" : " (Body " + Change(E.BodyBefore, E.BodyAfter) + ")";
}

// From skips leading hits; every caller here passes 0.
std::string HitsText(const TBattleStory& Story, const TBattleEvent& E, size_t From) {
  std::vector<std::string> Parts;
  for (size_t I = From; I < E.Hits.size(); ++I) Parts.push_back(HitText(Story, E.Hits[I]));
  return Joined(Parts, "; ");
}

std::string ActionLine(const TBattleStory& Story, const TBattleEvent& E) {
  // Foe is looked up even for kinds without a target; UnitName absorbs a bad index.
  const std::string Actor = UnitName(Story, E.Unit), Foe = UnitName(Story, E.Target);
  if (E.Kind == "melee") {
    // The blow, then the enemy's answer when it still stood.
    std::string Figures = E.Hits.empty() ? "" : HitText(Story, E.Hits[0]) + ".";
    // Only the first two hits are told; any further hit is left out.
    if (E.Hits.size() > 1) Figures += " In return: " + HitText(Story, E.Hits[1]) + ".";
    return Sentences(E, Figures);
  }
  if (E.Kind == "archery") return Sentences(E, Actor + " looses a volley: " + HitsText(Story, E, 0) + ".");
  if (E.Kind == "mist") return Sentences(E, Actor + " calls the mist: " + HitsText(Story, E, 0) + ".");
  if (E.Kind == "charge") {
    std::string T = Actor + " charges to " + Cell(E.Q, E.R);
    if (!E.Hits.empty()) T += ": " + HitsText(Story, E, 0);
    return Sentences(E, T + "." + BodySpent(E));
  }
  if (E.Kind == "duel") {
    // A duel without exchanges shows only the rules' sentences.
    if (E.Hits.empty()) return Sentences(E, "");
    const TBattleHit& Last = E.Hits.back();
    std::string T = Actor + " duels " + Foe + ": " + Foe + " Body ";
    // Each exchange is a hit: the first and the last of each fighter tell the duel.
    int64_t FoeFrom = -1, FoeTo = 0, ActorFrom = -1, ActorTo = 0;
    for (const TBattleHit& H : E.Hits) {
      if (H.Unit == E.Target) {
        if (FoeFrom < 0) FoeFrom = H.BodyBefore;
        FoeTo = H.BodyAfter;
      } else {
        if (ActorFrom < 0) ActorFrom = H.BodyBefore;
        ActorTo = H.BodyAfter;
      }
    }
    T += Change(FoeFrom, FoeTo);
    // The actor's figures are left out when no exchange struck him.
    if (ActorFrom >= 0) T += ", " + Actor + " Body " + Change(ActorFrom, ActorTo);
    // Only the last exchange's capture is told.
    if (Last.Captured) T += "; " + UnitName(Story, Last.Unit) + " captured";
    return Sentences(E, T + ".");
  }
  if (E.Kind == "fire")
    return Sentences(E, E.FiresAfter > E.FiresBefore ? Actor + " sets " + Foe + "'s ground ablaze."
                                                      : Actor + "'s fire fails to catch.");
  if (E.Kind == "extinguish")
    return Sentences(E, Actor + " fights the fire at " + Cell(E.Q, E.R) + ": burning cells " +
                            Change(E.FiresBefore, E.FiresAfter) + ".");
  if (E.Kind == "move") return Sentences(E, Actor + " moves to " + Cell(E.Q, E.R) + "." + BodySpent(E));
  if (E.Kind == "rest") return Sentences(E, Actor + " rests." + BodySpent(E));
  if (E.Kind == "retreat") return Sentences(E, Actor + " leaves the field.");
  return Sentences(E, "");  // reinforce: the rules say who came
}

std::string DayLine(const TBattleStory& Story, const TBattleEvent& E) {
  std::vector<std::string> Parts;
  // A day event's hits are fire damage.
  for (const TBattleHit& H : E.Hits) Parts.push_back("fire burns " + HitText(Story, H));
  for (const TBattleDrift& D : E.Drifts)
    if (!D.Off) Parts.push_back(UnitName(Story, D.Unit) + " drifts to row " + Figure(D.ToRow + 1));
  // Index 0 holds the defenders, index 1 the attackers.
  Parts.push_back("food: defenders " + Change(E.FoodBefore[0], E.FoodAfter[0]) + ", attackers " +
                  Change(E.FoodBefore[1], E.FoodAfter[1]));
  std::string T = "Day " + Figure(E.Day) + " ends: " + Joined(Parts, "; ") + ".";
  // The rules' lines: who was swept away, who was captured, the next day.
  if (!E.Lines.empty()) T += " " + Joined(E.Lines, " ");
  if (E.Weather >= 0 && E.Weather <= 3) T += " " + std::string(WeatherNames[E.Weather]) + ".";
  return T;
}

}  // namespace

// How many rows S takes wrapped W wide: as Wrapped lays it, one row per advance past the width.
int32_t WrappedRows(const std::string& S, int32_t W, int32_t Size) {
  // Starts at one, so an empty string still takes a row.
  int32_t Rows = 1;
  size_t Row = 0;
  // Running to S.size() inclusive lets the last word, with no space after it, be measured; From
  // then passes the end.
  for (size_t From = 0; From <= S.size();) {
    const size_t Space = std::min(S.find(' ', From), S.size());
    const size_t Word = Space - From;
    // A character is taken as three quarters of Size wide, plus one for the joining space. Size 16
    // gives 12 px, so with W 120, Row 6 and a 4-letter word, 12*11 = 132 > 120 starts a new row.
    if (int64_t(Size * 3 / 4) * int64_t(Row + Word + 1) > W) {
      ++Rows;
      Row = 0;
    }
    Row += (Row ? 1 : 0) + Word;
    From = Space + 1;
  }
  return Rows;
}

std::string ArmyName(int64_t Faction, int64_t Other) {
  // A faction of zero or less is the garrison. "Your army" appears only when one side is human and
  // the other is not.
  if (Faction <= 0) return "The garrison";
  if (G.Human(Faction) && !G.Human(Other)) return "Your army";
  return CharacterName(Faction) + " fellowship";
}

std::vector<TLogLine> BattleLog(const TBattleStory& Story) {
  std::vector<TLogLine> Log;
  for (const TBattleEvent& E : Story.Events) {
    // Day summaries and end lines carry side -1; an "end" event without lines adds nothing; each
    // other event keeps its side.
    if (E.Kind == "day")
      Log.push_back({DayLine(Story, E), -1});
    else if (E.Kind == "end" && !E.Lines.empty())
      Log.push_back({Joined(E.Lines, " "), -1});
    else if (E.Kind == "end")
      continue;
    else
      Log.push_back({ActionLine(Story, E), E.Side});
  }
  return Log;
}

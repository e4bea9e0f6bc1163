// The figures an event or an order changed, kept beside the document and
// written for a reader beside the model's own sentence, which stays as it is.
#include "kv_model.h"

#include <algorithm>
#include <map>

namespace {

// Close drops the oldest stored events once more than this many are kept.
constexpr size_t FiguresLimit = 200;

// A member's name as the screens show it.
std::string Label(const std::string& Field) {
  // Members missing from this table get their first letter capitalised when it is a lowercase
  // ASCII letter, so "gold" shows as "Gold".
  static const std::map<std::string, std::string> Names = {
      {"skill", "Training"}, {"flood", "Flood control"}, {"bodyMax", "Most Body"}, {"rate", "Price"}};
  const auto Named = Names.find(Field);
  if (Named != Names.end()) return Named->second;
  std::string Out = Field;
  if (!Out.empty() && Out[0] >= 'a' && Out[0] <= 'z') Out[0] = char(Out[0] - 'a' + 'A');
  return Out;
}

// Members that hold a person's id (a fellowship's is its leader's) show the name.
bool HoldsPerson(const std::string& Field) {
  return Field == "owner" || Field == "governor" || Field == "faction" || Field == "superior" || Field == "captor";
}

// Shows one change as "Label before→after". A person member shows a name for positive ids and
// "none" otherwise, so an owner going from 0 to 3 shows as "Owner none→" followed by character 3's
// name.
std::string Change(const TGame& G, const TFigureChange& C) {
  auto Value = [&](int64_t V) {
    if (!HoldsPerson(C.Field)) return std::to_string(V);
    return V > 0 ? G.C(V).Name() : std::string("none");
  };
  return Label(C.Field) + " " + Value(C.Before) + "\xE2\x86\x92" + Value(C.After);
}

// The separator goes only between parts, so an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& Parts, const char* Between) {
  std::string Out;
  for (size_t I = 0; I < Parts.size(); ++I) Out += (I ? Between : "") + Parts[I];
  return Out;
}

}  // namespace

// From keeps the note counter at construction, so Close can tell whether the event noted a line of
// its own.
TFigureWatch::TFigureWatch(TGame& Game, int64_t Where) : G(Game), Site(Where), From(Game.Noted) {}

// Takes a snapshot of every integer member. Ids that are not records are ignored, and a record
// already watched keeps its first snapshot.
void TFigureWatch::Watch(bool Character, int64_t Id) {
  const TJson* Record = Character ? G.C(Id) : G.P(Id);
  if (!TGame::IsRecord(Record)) return;
  for (const TWatched& W : Watched)
    if (W.Character == Character && W.Id == Id) return;
  TWatched W{Character, Id, {}};
  for (size_t I = 0; I < Record->Size(); ++I)
    if (Record->At(I).IsInt()) W.Values.emplace_back(Record->KeyAt(I), Record->At(I).Int());
  Watched.push_back(std::move(W));
}

void TFigureWatch::WatchProvince(int64_t Pid) { Watch(false, Pid); }
void TFigureWatch::WatchCharacter(int64_t Cid) { Watch(true, Cid); }

// Watches the province and everyone G.Residents lists there, not just the fellowship's people.
void TFigureWatch::WatchPeopleOf(int64_t Pid) {
  WatchProvince(Pid);
  for (const int64_t Cid : G.Residents(Pid)) WatchCharacter(Cid);
}

void TFigureWatch::Close(const std::string& Event) {
  TEventFigures E;
  E.Event = Event;
  E.Province = Site;
  // Line is set only when a note was made after construction; it is then the number of the latest
  // note.
  if (G.Noted > From) E.Line = G.Noted;
  for (const TWatched& W : Watched) {
    const TJson* Record = W.Character ? G.C(W.Id) : G.P(W.Id);
    for (const auto& [Field, Before] : W.Values) {
      // Before is also the fallback, so a member that has disappeared counts as unchanged.
      const int64_t After = TGame::N(Record, TKey(Field), Before);
      if (After != Before) E.Changes.push_back({W.Character, W.Id, Field, Before, After});
    }
  }
  // An event that changed no watched figure is not stored.
  if (E.Changes.empty()) return;
  G.Figures.push_back(std::move(E));
  while (G.Figures.size() > FiguresLimit) G.Figures.pop_front();
}

const TEventFigures* TGame::FiguresOf(size_t I) const {
  if (I >= Log.size()) return nullptr;
  const uint64_t Line = Noted - (Log.size() - 1 - I);
  // The search runs from the newest event, so the latest event noted on a line is the one
  // returned.
  for (size_t K = Figures.size(); K-- > 0;)
    if (Figures[K].Line == Line) return &Figures[K];
  return nullptr;
}

std::string TGame::FiguresText(const TEventFigures& E) const {
  std::vector<std::string> Parts;
  // The event's own province first, unnamed: the sentence names it.
  std::vector<std::string> Own;
  for (const TFigureChange& Fig : E.Changes)
    if (!Fig.Character && Fig.Id == E.Province) Own.push_back(Change(*this, Fig));
  if (!Own.empty()) Parts.push_back(Joined(Own, ", "));
  // Who moved, by where they went.
  std::vector<int64_t> Destinations;
  for (const TFigureChange& Fig : E.Changes)
    if (Fig.Character && Fig.Field == "province" &&
        std::find(Destinations.begin(), Destinations.end(), Fig.After) == Destinations.end())
      Destinations.push_back(Fig.After);
  for (const int64_t To : Destinations) {
    std::vector<std::string> Movers;
    for (const TFigureChange& Fig : E.Changes)
      if (Fig.Character && Fig.Field == "province" && Fig.After == To) Movers.push_back(C(Fig.Id).Name());
    Parts.push_back(Joined(Movers, ", ") + " to " + P(To).Name());
  }
  // Every other record's figures, under its name.
  for (size_t I = 0; I < E.Changes.size();) {
    const TFigureChange& First = E.Changes[I];
    std::vector<std::string> Shown;
    size_t K = I;
    for (; K < E.Changes.size() && E.Changes[K].Character == First.Character && E.Changes[K].Id == First.Id; ++K) {
      const TFigureChange& Fig = E.Changes[K];
      // These are already shown in the first two parts.
      if ((!Fig.Character && Fig.Id == E.Province) || (Fig.Character && Fig.Field == "province")) continue;
      Shown.push_back(Change(*this, Fig));
    }
    if (!Shown.empty())
      Parts.push_back(S(First.Character ? C(First.Id) : P(First.Id), "name") + " " + Joined(Shown, ", "));
    I = K;
  }
  return Joined(Parts, "; ");
}

std::string TGame::WithFigures(size_t I) const {
  const TEventFigures* E = FiguresOf(I);
  if (!E) return Log[I];
  const std::string& Sentence = Log[I];
  // The full stop is taken off so figures can be added before it.
  const bool Stop = !Sentence.empty() && Sentence.back() == '.';
  const std::string Bare = Sentence.substr(0, Sentence.size() - (Stop ? 1 : 0));
  // A sentence that already gives figures after a colon takes them in brackets.
  if (Sentence.find(':') != std::string::npos) return Bare + " (" + FiguresText(*E) + ")" + (Stop ? "." : "");
  return Bare + ": " + FiguresText(*E);
}

std::string TGame::Described(const TEventFigures& E) const {
  if (E.Line > 0 && Noted - E.Line < Log.size()) return WithFigures(Log.size() - 1 - size_t(Noted - E.Line));
  return E.Event + " in " + P(E.Province).Name() + ": " + FiguresText(E);
}

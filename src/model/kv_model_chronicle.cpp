// The chronicle: the log's lines with who wrote each, where and when, what a
// fellowship missed since its last turn, and the attributed lines' saved form.
//
// Attribution only watches the campaign: it never draws, and the sentences
// and their order are the rules' own.
#include "kv_model.h"

#include <stdexcept>
#include <string>

namespace {

// The log never holds more lines than this; a save may not either.
constexpr size_t LogLimit = 200;
// Far above the longest sentence a rule writes (a rumour's seven leads).
constexpr size_t LineLimit = 2000;

const char* const LineKeys[] = {"month", "year", "fellowship", "province", "about"};

int64_t* Field(TAttribution& A, size_t I) {
  int64_t* Fields[] = {&A.Month, &A.Year, &A.Fellowship, &A.Province, &A.About};
  return Fields[I];
}

bool ReadFlag(const TJson& Saved, const char* Key) {
  const TJson* V = Saved.Find(TKey(std::string_view(Key)));
  if (!V || (V->Kind() != JTrue && V->Kind() != JFalse))
    throw std::runtime_error(std::string("a line's ") + Key + " is not true or false");
  return V->Kind() == JTrue;
}

// One saved line, or an exception that says what is wrong with it.
TAttribution ReadLine(const TJson& Saved, std::string& Text) {
  if (!Saved.IsObject()) throw std::runtime_error("a line is not an object");
  TAttribution A;
  for (size_t I = 0; I < std::size(LineKeys); ++I) {
    const TJson* V = Saved.Find(TKey(std::string_view(LineKeys[I])));
    if (!V || !V->IsInt() || V->Int() < 0 || V->Int() > 99999)
      throw std::runtime_error(std::string("a line's ") + LineKeys[I] + " is not a small whole number");
    *Field(A, I) = V->Int();
  }
  A.Computer = ReadFlag(Saved, "computer");
  A.Order = ReadFlag(Saved, "order");
  const TJson* Sentence = Saved.Find("text");
  if (!Sentence || !Sentence->IsString()) throw std::runtime_error("a line has no text");
  if (Sentence->Text().size() > LineLimit) throw std::runtime_error("a line is longer than any sentence");
  Text = Sentence->Text();
  return A;
}

}  // namespace

TActing::TActing(TGame& Game, int64_t Fellowship, int64_t Province, int64_t About, bool Computer)
    : G(Game), Outer(Game.Acting) {
  Mine.Fellowship = Fellowship;
  Mine.Province = Province;
  Mine.About = About;
  Mine.Computer = Computer || (Outer && Outer->Computer);
  G.Acting = &Mine;
}

// Whoever acts now: the scope an actor opened, else the battle being fought,
// else the turn at the head of the queue.
TAttribution TGame::Attribute() const {
  TAttribution A;
  if (!Data) return A;
  A.Month = Campaign().Month();
  A.Year = Campaign().Year();
  if (Acting) {
    A.Fellowship = Acting->Fellowship;
    A.Province = Acting->Province;
    A.About = Acting->About;
    A.Computer = Acting->Computer;
  } else if (const TBattle Bt = Battle()) {
    A.Fellowship = Bt.Attacker();
    A.Province = Bt.Destination();
    A.Computer = !Human(A.Fellowship);  // the battle is the attacker's turn
  } else if (Current() != 0) {
    A.Fellowship = Faction();
    A.Province = Province();
    A.Computer = !AwaitsPlayer();
  }
  if (MonthEnding) {
    A.Fellowship = 0;
    A.Computer = false;
  }
  return A;
}

void TGame::Record(const std::string& Msg, const TAttribution& A) {
  Log.push_back(Msg);
  Attributions.push_back(A);
  ++Noted;
  while (Log.size() > LogLimit) {
    Log.pop_front();
    Attributions.pop_front();
  }
}

void TGame::Note(const std::string& Msg) { Record(Msg, Attribute()); }

void TGame::ClearLog() {
  Log.clear();
  Attributions.clear();
  Figures.clear();
}

void TGame::Note(const std::string& Msg, int64_t About) {
  TAttribution A = Attribute();
  A.About = About;
  Record(Msg, A);
}

std::string TGame::Heading(size_t I) const {
  const TAttribution& A = Attributions[I];
  const std::string Who = A.Fellowship > 0 ? C(A.Fellowship).Name() : "Month-end";
  const std::string Where = A.Province > 0 ? P(A.Province).Name() : "-";
  return "[" + std::to_string(A.Month) + "/" + std::to_string(A.Year) + " " + Who + " \xC2\xB7 " + Where + "] ";
}

std::string TGame::Attributed(size_t I) const { return Heading(I) + Log[I]; }

std::string TGame::AttributedFor(size_t I, int64_t Reader) const { return Heading(I) + NamedFor(I, Reader); }

std::string TGame::NamedFor(size_t I, int64_t Reader) const {
  const TAttribution& A = Attributions[I];
  // The sentences say "your" to the fellowship that acts; a month-end line to the one it is about.
  const int64_t Whose = A.Fellowship > 0 ? A.Fellowship : A.About;
  const std::string& Sentence = Log[I];
  // The campaign's last sentence speaks to every person playing.
  if (Whose <= 0 || Whose == Reader || Sentence == Campaign().Result()) return Sentence;
  const std::string Owner = C(Whose).Name() + "'s ";
  std::string Out;
  for (size_t At = 0; At < Sentence.size();) {
    const bool Start = At == 0 || (At >= 2 && Sentence.compare(At - 2, 2, ". ") == 0);
    const bool Word = At == 0 || Sentence[At - 1] == ' ';
    if (Word && (Sentence.compare(At, 5, "your ") == 0 || (Start && Sentence.compare(At, 5, "Your ") == 0))) {
      Out += Owner;
      At += 5;
    } else {
      Out += Sentence[At++];
    }
  }
  return Out;
}

std::vector<size_t> TGame::SinceLastTurn(int64_t Fid) const {
  // The last order the fellowship's own person gave closes what it has seen.
  size_t From = 0;
  for (size_t I = Log.size(); I-- > 0;) {
    const TAttribution& A = Attributions[I];
    if (A.Fellowship == Fid && A.Order && !A.Computer) {
      From = I + 1;
      break;
    }
  }
  std::vector<size_t> Lines;
  for (size_t I = From; I < Log.size(); ++I)
    if (Attributions[I].About == Fid) Lines.push_back(I);
  return Lines;
}

void TGame::WriteChronicle(std::string& Out) const {
  Out += '[';
  for (size_t I = 0; I < Log.size(); ++I) {
    TAttribution A = Attributions[I];
    TJson Line = TJson::Object();
    for (size_t K = 0; K < std::size(LineKeys); ++K) Line.Add(TKey(std::string_view(LineKeys[K])), *Field(A, K));
    Line.Add("computer", A.Computer);
    Line.Add("order", A.Order);
    Line.Add("text", Log[I]);
    if (I) Out += ", ";
    WriteJson(Line, Out);
  }
  Out += ']';
}

void TGame::RestoreChronicle(const TJson* Saved) {
  ClearLog();
  if (!Saved) return;  // saved before the chronicle was kept
  std::string Damage;
  if (!Saved->IsArray()) Damage = "it is not a list";
  // Only the newest lines fit the log; a save of this game never holds more.
  const size_t First = Saved->IsArray() && Saved->Size() > LogLimit ? Saved->Size() - LogLimit : 0;
  for (size_t I = First; Damage.empty() && I < Saved->Size(); ++I) {
    std::string Text;
    try {
      const TAttribution A = ReadLine(Saved->At(I), Text);
      Log.push_back(Text);
      Attributions.push_back(A);
    } catch (const std::exception& E) {
      Damage = E.what();
    }
  }
  if (!Damage.empty()) {
    ClearLog();
    Note("The saved chronicle is damaged (" + Damage + ") and was left out.");
  } else if (First > 0) {
    Note("The saved chronicle was too long; its " + std::to_string(LogLimit) + " newest lines were kept.");
  }
}

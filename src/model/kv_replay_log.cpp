// Recording the order log as the campaign is played.
#include "kv_replay_log.h"

#include "kv_model.h"
#include "kv_replay_diff.h"
#include "kv_replay_file.h"

#include <cstring>
#include <exception>
#include <stdexcept>

const TDecisionForm DecisionForms[DecisionKinds] = {
    {"order", 5, false},  {"turn", 0, false},      {"battle-step", 0, false}, {"riot", 2, false},
    {"captive", 2, true}, {"beast-seen", 0, false}, {"battle", 4, true},      {"place", 3, false},
    {"fight", 0, false},  {"deployed", 0, false},   {"battle-ai", 0, false},  {"battle-day", 0, false},
    {"resolve-battle", 0, false}, {"named", 1, true}, {"stand-in", 0, false},
};

std::string DecisionLine(const TDecided& D) {
  const TDecisionForm& Form = DecisionForms[D.Kind];
  std::string Line = "[\"";
  Line += Form.Name;
  Line += '"';
  for (int I = 0; I < Form.Numbers; ++I) {
    Line += ", ";
    Line += std::to_string(D.Numbers[I]);
  }
  if (Form.Word) {
    Line += ", ";
    WriteJsonString(D.Word, Line);
  }
  Line += "]\n";
  return Line;
}

namespace {

std::string Quoted(const std::string& S) {
  std::string Out;
  WriteJsonString(S, Out);
  return Out;
}

std::string ChangesLine(const char* Kind, const std::string& Middle, const TJson& Changes) {
  std::string Line = "[\"";
  Line += Kind;
  Line += "\", " + Middle + ", ";
  WriteJson(Changes, Line);
  Line += "]\n";
  return Line;
}

TJson Changes(const TJson& From, const TJson& To) {
  TJson Made = TJson::Array();
  DiffDocuments(From, To, Made);
  return Made;
}

int64_t Month(const TJson& Doc) { return TCampaign(&Doc).Month(); }
int64_t Year(const TJson& Doc) { return TCampaign(&Doc).Year(); }

// The print folds the document's words into two lanes, the names and sizes
// in one and the values in the other, so that the two chains of
// multiplications run side by side. Each fold is one-to-one in the lane for
// a given word, so one word changed anywhere always changes the print.
struct TLanes {
  uint64_t Shape = 0x4B6573746D617263ull, Values = 0x7072696E74206F66ull;
};

constexpr uint64_t Spread = 0x9E3779B97F4A7C15ull;

void Fold(uint64_t& Lane, uint64_t Word) { Lane = (Lane ^ Word) * Spread; }

// Up to eight bytes as one word; a fixed-size copy is one load, where a copy
// of a varying size would call the library.
uint64_t Load8(const char* At, size_t Size) {
  uint64_t Word = 0;
  if (Size >= 8) {
    std::memcpy(&Word, At, 8);
    return Word;
  }
  for (size_t I = 0; I < Size; ++I) Word |= uint64_t(uint8_t(At[I])) << (8 * I);
  return Word;
}

// A member's name as one word: its first and last eight bytes and its length.
uint64_t NameWord(const std::string& Name) {
  const size_t Size = Name.size();
  uint64_t Word = Load8(Name.data(), Size) ^ (uint64_t(Size) << 56);
  if (Size > 8) Word ^= Load8(Name.data() + Size - 8, 8) * Spread;
  return Word;
}

void FoldText(uint64_t& Lane, const std::string& S) {
  Fold(Lane, S.size());
  for (size_t I = 0; I < S.size(); I += 8) Fold(Lane, Load8(S.data() + I, S.size() - I));
}

void FoldValue(TLanes& L, const TJson& V) {
  switch (V.Kind()) {
    case JInt: Fold(L.Values, uint64_t(V.Int())); break;
    case JString: FoldText(L.Values, V.Text()); break;
    case JArray:
      Fold(L.Shape, V.Size() ^ (uint64_t(JArray) << 60));
      for (size_t I = 0; I < V.Size(); ++I) FoldValue(L, V.At(I));
      break;
    case JObject:
      Fold(L.Shape, V.Size() ^ (uint64_t(JObject) << 60));
      for (size_t I = 0; I < V.Size(); ++I) {
        Fold(L.Shape, NameWord(V.KeyAt(I)));
        FoldValue(L, V.At(I));
      }
      break;
    default: Fold(L.Shape, uint64_t(V.Kind()) << 60); break;
  }
}

// How often the whole document is kept where the computer plays alone: a
// replay that parts from it names the field it parts in within these years.
constexpr int64_t WholeYears = 4;

// The steps the computer takes of itself; every other decision is a person's.
bool ComputersOwn(TDecisionKind Kind) {
  return Kind == DTurn || Kind == DBattleStep || Kind == DBattleAI || Kind == DBattleDay;
}

}  // namespace

std::string DocumentPrint(const TJson& Doc) {
  TLanes L;
  FoldValue(L, Doc);
  uint64_t H = L.Shape ^ (L.Values >> 31 | L.Values << 33);
  H = (H ^ (H >> 29)) * Spread;
  H ^= H >> 32;
  static const char Digits[] = "0123456789ABCDEF";
  std::string Out(16, '0');
  for (int I = 15; I >= 0; --I, H >>= 4) Out[size_t(I)] = Digits[H & 15];
  return Out;
}

struct TOrderLog::TState {
  bool On = false, Started = false, Lean = false;
  TReplayOrigin From;
  std::string Start;  // the starting document's text
  std::string Lines;
  std::unique_ptr<TJson> Checkpoint;  // the document the next changes start from
  int Depth = 0;
  int64_t MonthBefore = 0, YearBefore = 0;
  bool PersonDecided = false;  // since the last month-end
};

TOrderLog::TOrderLog() : State(std::make_unique<TState>()) {}
TOrderLog::~TOrderLog() = default;
// A campaign moved away from keeps an empty log of its own.
TOrderLog::TOrderLog(TOrderLog&& O) : State(std::move(O.State)) { O.State = std::make_unique<TState>(); }
TOrderLog& TOrderLog::operator=(TOrderLog&& O) {
  std::swap(State, O.State);
  *O.State = TState();
  return *this;
}

void TOrderLog::HashesOnly() { State->Lean = true; }
bool TOrderLog::Recording() const { return State->On; }
const TReplayOrigin& TOrderLog::Origin() const { return State->From; }
const std::string& TOrderLog::Records() const { return State->Lines; }
void TOrderLog::Drain() { State->Lines.clear(); }

void TOrderLog::Restart(TReplayOrigin Origin) {
  TState& S = *State;
  S.On = true;
  S.Started = false;
  S.From = std::move(Origin);
  S.Start.clear();
  S.Lines.clear();
  S.Checkpoint.reset();
}

void TOrderLog::Enter(const TJson* Doc) {
  TState& S = *State;
  if (S.Depth++ != 0 || !S.On || !Doc) return;
  if (!S.Started) {
    S.Started = true;
    S.Start = WriteJson(*Doc);
    if (!S.Lean) S.Checkpoint = std::make_unique<TJson>(*Doc);
  }
  S.MonthBefore = Month(*Doc);
  S.YearBefore = Year(*Doc);
}

void TOrderLog::Leave(const TJson* Doc, const TDecided& D, bool Kept) {
  TState& S = *State;
  if (--S.Depth != 0 || !S.On || !Kept || !Doc) return;
  S.Lines += DecisionLine(D);
  S.PersonDecided = S.PersonDecided || !ComputersOwn(D.Kind);
  if (Month(*Doc) == S.MonthBefore && Year(*Doc) == S.YearBefore) return;
  const std::string When = std::to_string(Month(*Doc)) + ", " + std::to_string(Year(*Doc)) + ", " + Quoted(DocumentPrint(*Doc));
  // The whole document is kept at the end of every fourth year, and of each
  // month in which a person decided: such a month is slow to play anyway, and
  // a replay that parts from it can name the field it parts in.
  const bool Whole = (Year(*Doc) != S.YearBefore && Year(*Doc) % WholeYears == 0) || S.PersonDecided;
  S.PersonDecided = false;
  if (S.Lean || !S.Checkpoint || !Whole) {
    S.Lines += "[\"month\", " + When + "]\n";
    return;
  }
  S.Lines += ChangesLine("month", When, Changes(*S.Checkpoint, *Doc));
  *S.Checkpoint = *Doc;
  // A log too long to be read again starts afresh from the campaign as it stands.
  if (S.Start.size() + S.Lines.size() > MaxLogBytes / 2) Restart(S.From);
}

std::string TOrderLog::FileText(const TJson& Doc) const {
  const TState& S = *State;
  std::string Text = ReplayHeader(S.From);
  Text += "[\"start\", ";
  Text += S.Started ? S.Start : WriteJson(Doc);
  Text += "]\n";
  Text += S.Lines;
  const std::string Print = Quoted(DocumentPrint(Doc));
  if (S.Started && S.Checkpoint)
    Text += ChangesLine("end", Print, Changes(*S.Checkpoint, Doc));
  else
    Text += "[\"end\", " + Print + ", []]\n";
  return Text;
}

bool TOrderLog::Continue(const std::string& Text, const TJson& Doc) {
  TReplayText Read;
  try {
    Read = ReadReplayText(Text);
  } catch (const std::runtime_error&) {
    return false;
  }
  if (Read.EndHash != DocumentPrint(Doc)) return false;
  TState& S = *State;
  S.On = true;
  S.Started = true;
  S.From = Read.Origin;
  S.Start = std::move(Read.Start);
  S.Lines = std::move(Read.Records);
  // What the log's last document was is where the next changes start from.
  S.Lines += "[\"saved\", " + Quoted(Read.EndHash) + ", " + Read.EndChanges + "]\n";
  S.Checkpoint = S.Lean ? nullptr : std::make_unique<TJson>(Doc);
  return true;
}

TDecision::TDecision(TGame& G, const TDecided& D) : Game(G), What(D), Unwinding(std::uncaught_exceptions()) {
  Game.Orders.Enter(Game.Data.get());
}

TDecision::~TDecision() { Game.Orders.Leave(Game.Data.get(), What, Kept && std::uncaught_exceptions() == Unwinding); }

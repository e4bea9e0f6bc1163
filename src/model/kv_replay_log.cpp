// Recording the order log as the campaign is played.
#include "kv_replay_log.h"

#include "kv_model.h"
#include "kv_replay_diff.h"
#include "kv_replay_file.h"

#include <exception>
#include <stdexcept>

const TDecisionForm DecisionForms[DecisionKinds] = {
    {"order", 5, false},  {"turn", 0, false},      {"battle-step", 0, false}, {"riot", 2, false},
    {"captive", 2, true}, {"beast-seen", 0, false}, {"battle", 4, true},      {"place", 3, false},
    {"fight", 0, false},  {"deployed", 0, false},   {"battle-ai", 0, false},  {"battle-day", 0, false},
    {"resolve-battle", 0, false}, {"named", 1, true},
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

std::string ChangesLine(const char* Kind, const std::string& Middle, const TJson& From, const TJson& To) {
  TJson Changes = TJson::Array();
  DiffDocuments(From, To, Changes);
  std::string Line = "[\"";
  Line += Kind;
  Line += "\", " + Middle + ", ";
  WriteJson(Changes, Line);
  Line += "]\n";
  return Line;
}

std::string Quoted(const std::string& S) {
  std::string Out;
  WriteJsonString(S, Out);
  return Out;
}

int64_t Month(const TJson& Doc) { return TGame::N(&Doc, "month"); }
int64_t Year(const TJson& Doc) { return TGame::N(&Doc, "year"); }

}  // namespace

TOrderLog::TOrderLog() = default;
TOrderLog::~TOrderLog() = default;

void TOrderLog::Restart(TReplayOrigin Origin) {
  On = true;
  Started = false;
  From = std::move(Origin);
  Start.clear();
  Lines.clear();
  Checkpoint.reset();
}

void TOrderLog::Open(const TJson& Doc) {
  if (!Started) {
    Started = true;
    Start = WriteJson(Doc);
    if (!Lean) Checkpoint = std::make_unique<TJson>(Doc);
  }
  MonthBefore = Month(Doc);
  YearBefore = Year(Doc);
}

void TOrderLog::Close(const TJson& Doc, const TDecided& D) {
  Lines += DecisionLine(D);
  if (Month(Doc) == MonthBefore && Year(Doc) == YearBefore) return;
  const std::string When = std::to_string(Month(Doc)) + ", " + std::to_string(Year(Doc)) + ", " + Quoted(HashJson(Doc));
  if (Lean) {
    Lines += "[\"month\", " + When + "]\n";
    return;
  }
  Lines += ChangesLine("month", When, *Checkpoint, Doc);
  *Checkpoint = Doc;
  // A log too long to be read again starts afresh from the campaign as it stands.
  if (Start.size() + Lines.size() > MaxLogBytes / 2) Restart(From);
}

std::string TOrderLog::FileText(const TJson& Doc) const {
  std::string Text = ReplayHeader(From);
  Text += "[\"start\", ";
  Text += Started ? Start : WriteJson(Doc);
  Text += "]\n";
  Text += Lines;
  if (Started && Checkpoint)
    Text += ChangesLine("end", Quoted(HashJson(Doc)), *Checkpoint, Doc);
  else
    Text += "[\"end\", " + Quoted(HashJson(Doc)) + ", []]\n";
  return Text;
}

bool TOrderLog::Continue(const std::string& Text, const TJson& Doc, const std::string& DocHash) {
  TReplayText Read;
  try {
    Read = ReadReplayText(Text);
  } catch (const std::runtime_error&) {
    return false;
  }
  if (Read.EndHash != DocHash) return false;
  On = true;
  Started = true;
  From = Read.Origin;
  Start = std::move(Read.Start);
  Lines = std::move(Read.Records);
  // What the log's last document was is where the next changes start from.
  Lines += "[\"saved\", " + Quoted(Read.EndHash) + ", " + Read.EndChanges + "]\n";
  Checkpoint = std::make_unique<TJson>(Doc);
  return true;
}

TDecision::TDecision(TGame& G, const TDecided& D) : Game(G), What(D), Unwinding(std::uncaught_exceptions()) {
  TOrderLog& Log = Game.Orders;
  if (Log.Depth++ == 0 && Log.On && Game.Data) Log.Open(*Game.Data);
}

TDecision::~TDecision() {
  TOrderLog& Log = Game.Orders;
  if (--Log.Depth == 0 && Log.On && Kept && Game.Data && std::uncaught_exceptions() == Unwinding)
    Log.Close(*Game.Data, What);
}

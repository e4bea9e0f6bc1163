// Reading and writing the order log's file.
#include "kv_replay_file.h"

#include "kv_files.h"
#include "kv_model.h"

#include <zstd.h>

#include <stdexcept>

// ".json" is cut only when the name is longer than it: "saves/a.json" gives "saves/a.replay",
// "a.sav" gives "a.sav.replay".
std::string ReplayFileOf(const std::string& SaveFile) {
  const std::string Json = ".json";
  const bool Named = SaveFile.size() > Json.size() && SaveFile.compare(SaveFile.size() - Json.size(), Json.size(), Json) == 0;
  return (Named ? SaveFile.substr(0, SaveFile.size() - Json.size()) : SaveFile) + ".replay";
}

namespace {

std::string RulesFileNear(const std::string& WorldFile) {
  const std::string Folder = FolderOf(WorldFile);
  return Folder.empty() ? "rules.json" : Folder + "/rules.json";
}

}  // namespace

TReplayOrigin OriginOf(const std::string& WorldFile) {
  // The rules a campaign plays by are the rules file's and, where it is
  // silent, the defaults this build carries.
  std::string Rules;
  // The build's defaults and ranges are hashed with the rules file, so a log made where a default
  // differed carries another rules hash even under the same file.
  for (const TRuleRow& Row : RuleRows)
    Rules += std::string(Row.Key.Name) + " " + std::to_string(Row.Default) + " " + std::to_string(Row.Lo) + " " +
             std::to_string(Row.Hi) + "\n";
  const std::string RulesFile = RulesFileNear(WorldFile);
  if (FileExists(RulesFile)) Rules += ReadTextFile(RulesFile);
  return {HashText(ReadTextFile(WorldFile)), HashText(Rules)};
}

std::string ReplayHeader(const TReplayOrigin& Origin) {
  // A header is the only record that is an object, which is how ReadRecord recognizes it; it is
  // written as one line ending in a line feed.
  TJson Header = TJson::Object();
  Header.Add("replay", TJson(ReplayFormat));
  Header.Add("version", TJson(KV_VERSION));
  Header.Add("world", TJson(Origin.World));
  Header.Add("rules", TJson(Origin.Rules));
  return WriteJson(Header) + "\n";
}

namespace {

// "0.10.2" after "0.9.7": the numbers compared one by one.
bool NewerVersion(const std::string& Theirs, const std::string& Ours) {
  size_t A = 0, B = 0;
  // Digit runs are compared one by one, a missing run counting as 0: "1.2" equals "1.2.0", and
  // "0.10.2" is newer than "0.9.7" since 10 > 9. Equal versions are not newer.
  while (A < Theirs.size() || B < Ours.size()) {
    auto Number = [](const std::string& S, size_t& At) {
      int64_t N = 0;
      while (At < S.size() && S[At] >= '0' && S[At] <= '9' && N < 1000000) N = N * 10 + (S[At++] - '0');
      while (At < S.size() && (S[At] < '0' || S[At] > '9')) ++At;
      return N;
    };
    const int64_t X = Number(Theirs, A), Y = Number(Ours, B);
    if (X != Y) return X > Y;
  }
  return false;
}

}  // namespace

std::string ForeignReplay(const TJson& Header, const TReplayOrigin& Reader) {
  const std::string Version = TGame::S(&Header, "version");
  if (TGame::N(&Header, "replay") > ReplayFormat || NewerVersion(Version, KV_VERSION))
    return "it was recorded by a newer version of Kestmarch (" + Version + ") than this one (" KV_VERSION ")";
  const std::string World = TGame::S(&Header, "world"), Rules = TGame::S(&Header, "rules");
  // Hashes are compared only when both sides have one; "" lets the replay go ahead.
  if (!World.empty() && !Reader.World.empty() && World != Reader.World)
    return "it was recorded with a different world book";
  if (!Rules.empty() && !Reader.Rules.empty() && Rules != Reader.Rules) return "it was recorded with a modified rule set";
  return "";
}

std::string PackReplay(const std::string& Text, int Level) {
  // compressBound sizes the buffer for the worst case, so the single call cannot run out of room;
  // the string is then shrunk to the packed size.
  std::string Packed(ZSTD_compressBound(Text.size()), '\0');
  const size_t Size = ZSTD_compress(Packed.data(), Packed.size(), Text.data(), Text.size(), Level);
  if (ZSTD_isError(Size)) throw std::runtime_error(std::string("Unable to pack the order log: ") + ZSTD_getErrorName(Size));
  Packed.resize(Size);
  return Packed;
}

struct TReplayLines::TUnpacker {
  ZSTD_DStream* Stream = ZSTD_createDStream();
  ~TUnpacker() { ZSTD_freeDStream(Stream); }
};

namespace {

bool IsPacked(const std::string& Bytes) {
  // The zstd frame's magic number as it lies in the file; a plain log begins with its header's "{"
  // and is never taken for packed text.
  return Bytes.size() >= 4 && uint8_t(Bytes[0]) == 0x28 && uint8_t(Bytes[1]) == 0xB5 && uint8_t(Bytes[2]) == 0x2F &&
         uint8_t(Bytes[3]) == 0xFD;
}

std::string Amount(size_t Bytes) { return std::to_string(Bytes >> 20) + " MB"; }

}  // namespace

TReplayLines::TReplayLines(std::string FileBytes) : Bytes(std::move(FileBytes)) {
  if (IsPacked(Bytes)) Unpacker = std::make_unique<TUnpacker>();
}

TReplayLines::~TReplayLines() = default;

// Unpacks the next piece into Pending; false when nothing is left.
bool TReplayLines::Fill() {
  if (!Unpacker) {
    // Plain text is handed on in 64 KiB pieces and counted into Unpacked, so the MaxLogBytes limit
    // holds for it too.
    if (Read == Bytes.size()) return false;
    const size_t Piece = std::min<size_t>(Bytes.size() - Read, 1 << 16);
    Pending.append(Bytes, Read, Piece);
    Read += Piece;
    Unpacked += Piece;
    return true;
  }
  // With every packed byte consumed, a frame the decoder has not reported finished means the file
  // was cut short.
  if (Read == Bytes.size()) {
    if (!Done) throw std::runtime_error("line " + std::to_string(LineNo + 1) + ": the file is damaged: its packed text ends early.");
    return false;
  }
  char Out[1 << 16];
  ZSTD_inBuffer In{Bytes.data(), Bytes.size(), Read};
  ZSTD_outBuffer O{Out, sizeof Out, 0};
  const size_t Status = ZSTD_decompressStream(Unpacker->Stream, &O, &In);
  if (ZSTD_isError(Status))
    throw std::runtime_error("line " + std::to_string(LineNo + 1) + ": the file is damaged: " + ZSTD_getErrorName(Status) + ".");
  Done = Status == 0;
  Read = In.pos;
  Pending.append(Out, O.pos);
  Unpacked += O.pos;
  return true;
}

bool TReplayLines::Next(std::string& Line) {
  for (;;) {
    const size_t End = Pending.find('\n', PendingAt);
    if (End != std::string::npos) {
      Line.assign(Pending, PendingAt, End - PendingAt);
      PendingAt = End + 1;
      ++LineNo;
      return true;
    }
    // What is handed out is let go, so that only one line is ever held.
    Pending.erase(0, PendingAt);
    PendingAt = 0;
    // Pending now holds only an unfinished line, so these checks refuse a line past MaxLogLine, or
    // a log past MaxLogBytes, before more is unpacked.
    if (Pending.size() > MaxLogLine)
      throw std::runtime_error("line " + std::to_string(LineNo + 1) + ": longer than " + Amount(MaxLogLine) + ".");
    if (Unpacked > MaxLogBytes)
      throw std::runtime_error("line " + std::to_string(LineNo + 1) + ": the log holds more than " + Amount(MaxLogBytes) + ".");
    if (!Fill()) {
      // Text left without a final line feed is the last line, so a log ending in a line feed
      // yields no empty line. The swap leaves Line's old text in Pending, hence the clear.
      if (Pending.empty()) return false;
      Line.swap(Pending);
      Pending.clear();
      ++LineNo;
      return true;
    }
  }
}

namespace {

[[noreturn]] void Wrong(const std::string& Why) { throw std::runtime_error(Why); }

int64_t Whole(const TJson& V, const char* What) {
  if (!V.IsInt() || V.Int() < INT32_MIN || V.Int() > INT32_MAX) Wrong(std::string(What) + " is not a whole number of 32 bits.");
  return V.Int();
}

std::string HashIn(const TJson& V) {
  if (!V.IsString() || V.Text().size() != 16 || V.Text().find_first_not_of("0123456789ABCDEF") != std::string::npos)
    Wrong("the print is not 16 hexadecimal digits.");
  return V.Text();
}

const TJson& ChangesIn(const TJson& V) {
  if (!V.IsArray()) Wrong("the changes are not a list.");
  return V;
}

}  // namespace

TRecord ReadRecord(std::string_view Line) {
  TRecord R;
  R.Value = ParseJson(Line);
  TJson& V = R.Value;
  if (V.IsObject()) {
    R.Type = TRecord::Header;
    if (!V.Find("replay") || !V.Find("replay")->IsInt()) Wrong("the header names no log format.");
    return R;
  }
  if (!V.IsArray() || V.Size() == 0 || !V.At(0).IsString()) Wrong("not a record: a list that begins with its kind.");
  const std::string Kind = V.At(0).Text();
  const size_t Size = V.Size();
  if (Kind == "start") {
    // Doc takes the document out first because it lies inside R.Value; moving it straight in would
    // overwrite the container it is taken from.
    if (Size != 2 || !V.At(1).IsObject()) Wrong("the start holds no document.");
    R.Type = TRecord::Start;
    TJson Doc = std::move(V.At(1));
    R.Value = std::move(Doc);
    return R;
  }
  if (Kind == "month" || Kind == "saved" || Kind == "end") {
    const bool Dated = Kind == "month";
    // "month" is [kind, month, year, print] and the others [kind, print], each with optional
    // changes: 4 or 5 parts for a month, 2 or 3 otherwise. Without changes, Value becomes an empty
    // list.
    const size_t HashAt = Dated ? 3 : 1;
    if (Size != HashAt + 1 && Size != HashAt + 2) Wrong("a " + Kind + " record has " + std::to_string(Size) + " parts.");
    R.Type = Dated ? TRecord::MonthEnd : Kind == "saved" ? TRecord::Saved : TRecord::End;
    if (Dated) {
      R.Month = Whole(V.At(1), "the month");
      R.Year = Whole(V.At(2), "the year");
    }
    R.Hash = HashIn(V.At(HashAt));
    R.Whole = Size == HashAt + 2;
    TJson Changes = R.Whole ? TJson(ChangesIn(V.At(HashAt + 1))) : TJson::Array();
    R.Value = std::move(Changes);
    return R;
  }
  for (int K = 0; K < DecisionKinds; ++K) {
    const TDecisionForm& Form = DecisionForms[K];
    if (Kind != Form.Name) continue;
    // A form with two numbers and a word needs 1 + 2 + 1 = 4 parts.
    const size_t Parts = 1 + size_t(Form.Numbers) + (Form.Word ? 1 : 0);
    if (Size != Parts) Wrong("a " + Kind + " record has " + std::to_string(Size) + " parts, not " + std::to_string(Parts) + ".");
    R.Decided.Kind = TDecisionKind(K);
    for (int I = 0; I < Form.Numbers; ++I) R.Decided.Numbers[I] = Whole(V.At(size_t(I) + 1), "an argument");
    if (Form.Word) {
      const TJson& W = V.At(Parts - 1);
      if (!W.IsString() || W.Text().size() > 64) Wrong("the last argument is not a short word.");
      R.Word = W.Text();
    }
    return R;
  }
  Wrong("no record is called \"" + Kind.substr(0, 40) + "\".");
}

namespace {

[[noreturn]] void AtLine(size_t N, const std::string& Why) {
  throw std::runtime_error("line " + std::to_string(N) + ": " + Why);
}

}  // namespace

TReplayText ReadReplayText(std::string Bytes) {
  TReplayLines Lines(std::move(Bytes));
  TReplayText Out;
  std::string Line;
  bool Ended = false;
  while (Lines.Next(Line)) {
    const size_t N = Lines.Number();
    TRecord R;
    try {
      R = ReadRecord(Line);
    } catch (const std::runtime_error& E) {
      AtLine(N, E.what());
    }
    if (Ended) AtLine(N, "a record after the end.");
    if ((N == 1) != (R.Type == TRecord::Header)) AtLine(N, N == 1 ? "the log has no header." : "a second header.");
    if ((N == 2) != (R.Type == TRecord::Start)) AtLine(N, N == 2 ? "the log does not start with a document." : "a second start.");
    if (R.Type == TRecord::Header) {
      Out.Origin = {TGame::S(&R.Value, "world"), TGame::S(&R.Value, "rules")};
    } else if (R.Type == TRecord::Start) {
      Out.Start = WriteJson(R.Value);
    } else if (R.Type == TRecord::End) {
      Ended = true;
      Out.EndHash = R.Hash;
      Out.EndChanges = WriteJson(R.Value);
    } else {
      // Decisions, month-ends and saves are kept verbatim, each with its line feed.
      Out.Records += Line;
      Out.Records += '\n';
    }
  }
  if (!Ended) AtLine(Lines.Number() + 1, "the log ends before its end record.");
  return Out;
}

void WriteReplayFile(const std::string& FileName, const std::string& Text) { CommitFile(FileName, PackReplay(Text)); }

namespace {

// NAME.json.tmp and NAME.json.bak are versions of NAME.json.
std::string Unversioned(const std::string& SaveFile) {
  for (const char* Side : {".tmp", ".bak"}) {
    const std::string S = Side;
    // Only one suffix is cut: "s.json.bak" gives "s.json".
    if (SaveFile.size() > S.size() && SaveFile.compare(SaveFile.size() - S.size(), S.size(), S) == 0)
      return SaveFile.substr(0, SaveFile.size() - S.size());
  }
  return SaveFile;
}

}  // namespace

void TGame::ContinueOrders(const std::string& SaveFile) {
  // For "s.json.tmp" the candidates are "s.json.tmp.replay", "s.replay", "s.replay.tmp" and
  // "s.replay.bak", tried in that order.
  const std::string Own = ReplayFileOf(SaveFile), Base = ReplayFileOf(Unversioned(SaveFile));
  // A log is taken up only where it ends with this very document: the save
  // and its log were written together, and one killed between them leaves
  // the matching log under its temporary or backup name.
  for (const std::string& Candidate : {Own, Base, Base + ".tmp", Base + ".bak"}) {
    if (!FileExists(Candidate)) continue;
    try {
      // An unreadable or malformed candidate is passed over through the swallowed error; the first
      // for which Continue returns true is kept.
      if (Orders.Continue(ReadTextFile(Candidate), *Data)) return;
    } catch (const std::runtime_error&) {
    }
  }
  // When no candidate is taken up, the log starts afresh with an empty origin.
  Orders.Restart(TReplayOrigin());
}

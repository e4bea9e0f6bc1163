// Replaying an order log.
#include "kv_replay.h"

#include "kv_files.h"
#include "kv_replay_diff.h"

#include <stdexcept>

namespace {

[[noreturn]] void Refuse(size_t Line, const std::string& Why) {
  throw std::runtime_error("line " + std::to_string(Line) + ": " + Why);
}

std::string Date(int64_t Month, int64_t Year) { return std::to_string(Month) + "/" + std::to_string(Year); }

// A month-end record carries the date the document reached: the month after the one that ended.
std::string MonthThatEnded(int64_t Month, int64_t Year) {
  // The record holds the date the document reached, so January of a year means December of the
  // year before: a record dated 1/1500 reports "12/1499".
  return Month == 1 ? Date(12, Year - 1) : Date(Month - 1, Year);
}

// Only trailing newlines are dropped; other whitespace stays part of the text.
std::string Trimmed(std::string Line) {
  while (!Line.empty() && Line.back() == '\n') Line.pop_back();
  return Line;
}

}  // namespace

// An empty world file leaves the origin default, so ForeignReplay in Rewind checks the header
// against that. Rewind runs here, which means a log without a sound header and start document
// throws from the constructor.
TReplay::TReplay(const std::string& FileName, const std::string& WorldFile, bool HashesOnly)
    : Bytes(ReadTextFile(FileName)), Reader(WorldFile.empty() ? TReplayOrigin() : OriginOf(WorldFile)), Lean(HashesOnly) {
  Rewind();
}

// A value of zero or more in Recorded is the cached count, so the file is scanned once; a line
// counts if it begins with the eight characters of a month-end record.
int64_t TReplay::MonthsRecorded() {
  if (Recorded >= 0) return Recorded;
  // Counted by the lines' kind alone: the record's form is checked as it is taken.
  TReplayLines Count(Bytes);
  std::string Text;
  int64_t Months = 0;
  while (Count.Next(Text)) Months += Text.compare(0, 8, "[\"month\"") == 0;
  return Recorded = Months;
}

void TReplay::Rewind() {
  // A fresh reader starts at the first line, and every flag and count goes back to its state
  // before any decision.
  Lines = std::make_unique<TReplayLines>(Bytes);
  Ahead.reset();
  Ended = MonthDue = AtMonthEnd = Diverged = false;
  LastLine = WholeLine = 0;
  LastText.clear();
  Counts = {};
  TRecord Header, Start;
  size_t Line = 0;
  if (!NextRecord(Header, Line) || Header.Type != TRecord::Header) Refuse(1, "the log has no header.");
  const std::string Foreign = ForeignReplay(Header.Value, Reader);
  if (!Foreign.empty()) throw std::runtime_error("This replay cannot be played: " + Foreign + ".");
  Origin = {TGame::S(&Header.Value, "world"), TGame::S(&Header.Value, "rules")};
  if (!NextRecord(Start, Line) || Start.Type != TRecord::Start) Refuse(2, "the log does not start with a document.");
  Game.Data = std::make_unique<TJson>(std::move(Start.Value));
  const std::string Invalid = Game.Validate();
  if (!Invalid.empty()) Refuse(2, "the starting document is not a campaign: " + Invalid);
  Game.ClearLog();
  Game.Noted = 0;  // the chronicle starts again with the campaign
  Game.Story = TBattleStory();
  // Restarting the orders from the log's own origin makes the records the campaign writes from
  // here comparable with the log's.
  Game.Orders.Restart(Origin);
  if (Lean) Game.Orders.HashesOnly();
  Last = TDecided();
  // First is the month count of the start document, which SeekMonths counts from.
  First = Now();
}

void TReplay::KeepSnapshots(int64_t Every) {
  // Snapshots copy the whole document, log and story, and are allowed only in the hashes-only
  // mode.
  if (!Lean) throw std::logic_error("Snapshots are kept only by a replay that checks hashes alone.");
  SnapshotEvery = Every;
}

// Months counted from year 0; a month's end leaves the next month's date in the document.
int64_t TReplay::Now() const { return Game.Campaign().Year() * 12 + Game.Campaign().Month() - 1; }

// Taken only at month ends, by Step. A decision already read ahead is left out of LinesRead, so a
// restore reads it again as the next record.
void TReplay::Snap() {
  TSnapshot S;
  S.When = Now();
  S.LinesRead = Ahead ? AheadLine - 1 : Lines->Number();
  S.LastLine = LastLine;
  S.WholeLine = WholeLine;
  S.LastText = LastText;
  S.WholeWhen = WholeWhen;
  S.Ended = Ended;
  S.Last = Last;
  S.Counts = Counts;
  S.Data = *Game.Data;
  S.Log = Game.Log;
  S.Attributions = Game.Attributions;
  S.Noted = Game.Noted;
  S.Story = Game.Story;
  S.Figures = Game.Figures;
  Snapshots.push_back(std::move(S));
}

void TReplay::Restore(const TSnapshot& S) {
  Lines = std::make_unique<TReplayLines>(Bytes);
  std::string Skipped;
  // The reader is moved past the lines the snapshot had read; the body is empty because Next does
  // the skipping.
  while (Lines->Number() < S.LinesRead && Lines->Next(Skipped)) {
  }
  Ahead.reset();
  Ended = S.Ended;
  MonthDue = Diverged = false;
  // Every snapshot was taken at a month end, so the restored campaign is at one too.
  AtMonthEnd = true;
  LastLine = S.LastLine;
  WholeLine = S.WholeLine;
  LastText = S.LastText;
  WholeWhen = S.WholeWhen;
  Last = S.Last;
  Counts = S.Counts;
  *Game.Data = S.Data;
  Game.Log = S.Log;
  Game.Attributions = S.Attributions;
  Game.Noted = S.Noted;
  Game.Story = S.Story;
  Game.Figures = S.Figures;
  Game.MonthEnding = false;
}

// A decision held back by Step or Upcoming is given out before any new line is read. A parse error
// becomes a refusal that carries its line.
bool TReplay::NextRecord(TRecord& R, size_t& Line) {
  if (Ahead) {
    R = std::move(*Ahead);
    Ahead.reset();
    Line = AheadLine;
    return true;
  }
  std::string Text;
  if (!Lines->Next(Text)) return false;
  Line = Lines->Number();
  try {
    R = ReadRecord(Text);
  } catch (const std::runtime_error& E) {
    Refuse(Line, E.what());
  }
  return true;
}

// Records that are not decisions are checked on the way to the next decision. After taking it, the
// month-end and saves that follow are checked too, and the next decision is held in Ahead. Returns
// false only when the end record comes before another decision.
bool TReplay::Step() {
  TRecord R;
  size_t Line = 0;
  while (!Ended) {
    if (!NextRecord(R, Line)) Refuse(Lines->Number() + 1, "the log ends before its end record.");
    if (R.Type == TRecord::Header || R.Type == TRecord::Start) Refuse(Line, "a second header or start.");
    if (R.Type != TRecord::Decision) {
      Check(R, Line);
      continue;
    }
    // A month-end the campaign produced but the log did not record shows up as a decision arriving
    // instead.
    if (MonthDue && !Diverged)
      Mismatch(Line, "the campaign's month " + MonthThatEnded(Due.Month, Due.Year) + " ended here, but the log's goes on");
    const int64_t Months = Counts.Months;
    Take(R, Line);
    // The month-end this decision closed comes with it.
    TRecord Next;
    size_t NextLine = 0;
    while (NextRecord(Next, NextLine)) {
      if (Next.Type == TRecord::Decision) {
        Ahead = std::make_unique<TRecord>(std::move(Next));
        AheadLine = NextLine;
        break;
      }
      Check(Next, NextLine);
      if (Ended) break;
    }
    // For example, with SnapshotEvery 12, a snapshot is taken each time the months counted reach a
    // multiple of 12. It is not taken again when replaying after a restore, when the last one is
    // already at or past now.
    AtMonthEnd = Counts.Months != Months;
    if (AtMonthEnd && SnapshotEvery > 0 && Counts.Months % SnapshotEvery == 0 &&
        (Snapshots.empty() || Snapshots.back().When < Now()))
      Snap();
    return true;
  }
  return false;
}

// Steps until at least one more month-end has been checked; false if the log ends first.
bool TReplay::StepMonth() {
  const int64_t Months = Counts.Months;
  while (Counts.Months == Months)
    if (!Step()) return false;
  return true;
}

// The target is the count the document shows once the given month has ended: Seek(3, 1500) stops
// where the document reads 4/1500, since 1500*12+4-1 equals 1500*12+3.
bool TReplay::Seek(int64_t Month, int64_t Year) { return SeekTo(Year * 12 + Month); }

bool TReplay::SeekMonths(int64_t MonthsEnded) {
  // Zero or fewer months puts the campaign back at its start document.
  if (MonthsEnded > 0) return SeekTo(First + MonthsEnded);
  Rewind();
  return true;
}

bool TReplay::SeekTo(int64_t Target) {
  // The latest snapshot not past the target, when it lies ahead of the campaign or the campaign is past the target.
  const TSnapshot* From = nullptr;
  for (const TSnapshot& S : Snapshots)
    if (S.When <= Target) From = &S;
  // Being at the target month but between month ends also counts as behind, since only a month end
  // is a valid stop.
  const bool Behind = Now() > Target || (Now() == Target && !AtMonthEnd);
  // A snapshot is used when going back, or when it lies further ahead than the campaign, which
  // saves replaying those months.
  if (From && (Behind || From->When > Now()))
    Restore(*From);
  else if (Behind)
    Rewind();
  while (Now() < Target)
    if (!Step()) return false;
  // False when the log ended first or stepping passed the target without stopping on its month
  // end.
  return Now() == Target && AtMonthEnd;
}

const TDecided* TReplay::Upcoming() {
  TRecord R;
  size_t Line = 0;
  // What comes before the next decision is checked now, as Step would check it first.
  while (!Ahead && !Ended && NextRecord(R, Line)) {
    if (R.Type == TRecord::Decision) {
      Ahead = std::make_unique<TRecord>(std::move(R));
      AheadLine = Line;
    } else {
      Check(R, Line);
    }
  }
  // The pointer lives in Ahead and is valid only until the next Step or NextRecord takes that
  // record.
  return Ahead ? &Ahead->Decided : nullptr;
}

void TReplay::Take(const TRecord& R, size_t Line) {
  TGame& G = Game;
  TDecided D = R.Decided;
  D.Word = R.Word;
  // The record text the campaign writes for this decision is what follows this length; in
  // hashes-only mode the records are drained after each decision, so this is usually zero.
  const size_t Before = G.Orders.Records().size();
  const bool Fighting = G.InBattle();
  const TTaken Taken = TakeDecision(G, D);
  LastLine = Line;
  LastText = Trimmed(DecisionLine(D));
  Last = D;
  // The word belongs to the log's record; Last keeps only the decision.
  Last.Word = {};  // the record's word does not outlive it
  if (!Taken.Taken)
    Refuse(Line, "in " + Date(G.Campaign().Month(), G.Campaign().Year()) + " the campaign refuses " +
                     LastText + (Taken.Said.empty() ? ": it cannot be taken now." : ": " + Taken.Said));
  const std::string& Records = G.Orders.Records();
  const std::string Made = Records.size() < Before ? std::string() : Records.substr(Before);
  const size_t Cut = Made.find('\n');
  ++Counts.Decisions;
  // A battle counts only when this decision started one.
  if (!Fighting && G.InBattle()) ++Counts.Battles;
  // The first new line is the decision's own record; anything after it is the month-end record
  // this decision produced, which the log must match next.
  if (Cut + 1 < Made.size()) {
    Due = ReadRecord(Trimmed(Made.substr(Cut + 1)));
    MonthDue = true;
  }
  if (Lean) G.Orders.Drain();
}

void TReplay::Check(const TRecord& R, size_t Line) {
  // Whole documents mark where Mismatch can compare field by field; WholeWhen says which kind of
  // point it was.
  if (R.Whole) {
    WholeLine = Line;
    WholeWhen = R.Type == TRecord::MonthEnd ? "the end of " + MonthThatEnded(R.Month, R.Year)
                : R.Type == TRecord::End    ? "the log's end"
                                            : "the loaded save";
  }
  if (R.Type == TRecord::End) Ended = true;
  // Once diverged, no further mismatch is raised: only the whole-document points and the end are
  // tracked.
  if (Diverged) {
    MonthDue = false;
    return;
  }
  if (R.Type == TRecord::MonthEnd) {
    if (!MonthDue) Mismatch(Line, "the log's month " + MonthThatEnded(R.Month, R.Year) + " ended here, but the campaign's goes on");
    MonthDue = false;
    // Date and hash must both agree with the month-end the campaign produced.
    if (Due.Month != R.Month || Due.Year != R.Year || Due.Hash != R.Hash)
      Mismatch(Line, "the document at the end of month " + MonthThatEnded(R.Month, R.Year) + " differs from the log's");
    ++Counts.Months;
    return;
  }
  if (MonthDue) Mismatch(Line, "the campaign's month " + MonthThatEnded(Due.Month, Due.Year) + " ended here, but the log's goes on");
  // A save or the end carries a hash of the document at that point, compared with the campaign as
  // it now stands.
  if (DocumentPrint(*Game.Data) != R.Hash)
    Mismatch(Line, std::string("the document ") + (R.Type == TRecord::End ? "at the log's end" : "where a save was loaded") +
                       " differs from the log's");
}

// Always throws. If this line carries a whole document, the differing field is named at once.
// Otherwise the campaign is stepped past this line to the next whole document and compared there;
// a refusal on the way is reported with the first message.
void TReplay::Mismatch(size_t Line, const std::string& What) {
  const std::string Message =
      "line " + std::to_string(Line) + ": " + What + " (the last decision: line " + std::to_string(LastLine) + " " + LastText + ")";
  if (WholeLine == Line) throw std::runtime_error(Message + "; " + FirstDifferingField(Line));
  // The log holds whole documents only now and then: the campaign plays on
  // to the next one, where the field that differs can be named.
  Diverged = true;
  try {
    while (WholeLine <= Line && Step()) {
    }
  } catch (const std::runtime_error& E) {
    throw std::runtime_error(Message + "; played on, the campaign soon refuses the log: " + E.what());
  }
  // The log ended with no whole document after the mismatch, so no field can be named.
  if (WholeLine <= Line) throw std::runtime_error(Message);
  throw std::runtime_error(Message + "; at " + WholeWhen + ", " + FirstDifferingField(WholeLine));
}

std::string TReplay::FirstDifferingField(size_t Line) const {
  TFieldDifference D;
  try {
    D = FirstDifference(RecordedDocument(Line), *Game.Data);
  } catch (const std::runtime_error& E) {
    return std::string("the log's own document cannot be rebuilt: ") + E.what();
  }
  if (D.Same) return "no field differs";
  return "the first differing field " + D.Path + ": expected " + D.Expected + ", found " + D.Found;
}

// The start document is rebuilt, and each month-end, save and end record up to Line is applied as
// changes in order. The result is the document the log held at that line.
TJson TReplay::RecordedDocument(size_t Line) const {
  TReplayLines Read(Bytes);
  std::string Text;
  TJson Doc;
  while (Read.Next(Text) && Read.Number() <= Line) {
    TRecord R = ReadRecord(Text);
    if (R.Type == TRecord::Start)
      Doc = std::move(R.Value);
    else if (R.Type == TRecord::MonthEnd || R.Type == TRecord::Saved || R.Type == TRecord::End)
      ApplyChanges(Doc, R.Value);
  }
  return Doc;
}

void ExportReplay(const TGame& G, const std::string& FileName, const std::string& WorldFile) {
  if (!G.Data) throw std::runtime_error("No campaign.");
  std::string Text = G.Orders.FileText(*G.Data);
  // A campaign whose orders carry no world origin gets its header's first line replaced by one
  // built from the world file.
  if (G.Orders.Origin().World.empty()) Text.replace(0, Text.find('\n') + 1, ReplayHeader(OriginOf(WorldFile)));
  // Written once to be shared: packed as tightly as zstd packs.
  CommitFile(FileName, PackReplay(Text, MostPacked));
}

// The lines are read and written back one per line, each ending in a newline, then packed as
// tightly as ExportReplay packs.
void ShareReplayFile(const std::string& From, const std::string& To) {
  TReplayLines Read(ReadTextFile(From));
  std::string Text, Line;
  while (Read.Next(Line)) Text += Line + "\n";
  CommitFile(To, PackReplay(Text, MostPacked));
}

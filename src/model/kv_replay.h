// Replaying an order log: the campaign played again from the log's starting
// document, decision by decision, each month-end's hash checked against the
// log's. A watcher steps it (Step, StepMonth), seeks (Seek) and reads the
// campaign as it stands (Game); a checker runs it to its end.
//
//   TReplay R("campaigns/7/continue.replay", World);
//   while (R.StepMonth()) Draw(R.Game);   // R.Game is the campaign at each month's end
#pragma once

#include "kv_model.h"
#include "kv_replay_file.h"

#include <memory>
#include <deque>
#include <string>
#include <vector>

struct TReplayStats {
  int64_t Months = 0, Decisions = 0, Battles = 0;
};

class TReplay {
 public:
  // Opens the log in FileName. WorldFile, when given, is the reader's world
  // book: a log recorded with another, or with other rules, or by a newer
  // version, is refused. HashesOnly replays faster for a check, but the
  // campaign it leaves keeps no log of its own to save with.
  // Raises std::runtime_error saying why the log cannot be replayed.
  explicit TReplay(const std::string& FileName, const std::string& WorldFile = "", bool HashesOnly = false);

  TGame Game;  // the campaign as replayed so far

  // Takes the next decision and checks the month-end it closed; false at
  // the log's end. A decision the game refuses, or a month-end whose document
  // differs from the log's, raises std::runtime_error naming the line, the
  // month, the last decision and the first field that differs.
  bool Step();
  // Steps to the end of the next month; false at the log's end.
  bool StepMonth();
  // To the end of month Month of Year (from the start when that lies behind);
  // false when the log never reaches it.
  bool Seek(int64_t Month, int64_t Year);
  // To the end of the MonthsEnded-th month the log holds (0: the start); false when it holds fewer.
  bool SeekMonths(int64_t MonthsEnded);
  // Back to the starting document.
  void Rewind();
  // Keeps the campaign at every Every-th month-end it passes, so that a seek
  // runs forward from the nearest one kept rather than from the start. Only a
  // replay that checks hashes alone may keep them: a snapshot leaves the
  // campaign's own log behind.
  void KeepSnapshots(int64_t Every);
  // The month-ends the log records, counted without replaying it (the first
  // time asked, so that a check meets a bad line where the replay reaches it).
  // Raises as the log's lines do.
  int64_t MonthsRecorded();
  // The decision the next Step takes, before it is taken (a watcher shows an
  // order's preview as it was given); nullptr at the log's end.
  const TDecided* Upcoming();
  // The last decision taken, as the campaign was given it.
  const TDecided& LastDecided() const { return Last; }

  bool AtEnd() const { return Ended; }
  // The line of the last decision taken, and the line itself.
  size_t DecisionLineNumber() const { return LastLine; }
  const std::string& LastDecision() const { return LastText; }
  const TReplayStats& Stats() const { return Counts; }

  // The document at the month-end (or other record with changes) on line
  // Line, as the log wrote it: rebuilt from its changes, not replayed.
  TJson RecordedDocument(size_t Line) const;

 private:
  std::string Bytes;
  TReplayOrigin Reader, Origin;
  bool Lean;
  std::unique_ptr<TReplayLines> Lines;
  std::unique_ptr<TRecord> Ahead;  // a line read but not yet taken
  size_t AheadLine = 0, LastLine = 0;
  std::string LastText;
  bool Ended = false, MonthDue = false, AtMonthEnd = false;
  // Past a mismatch, replaying on to the next whole document the log holds, to name the field.
  bool Diverged = false;
  size_t WholeLine = 0;  // the last line read that carries a whole document
  std::string WholeWhen;
  TRecord Due;  // the month-end the campaign closed, waiting for the log's
  TReplayStats Counts;
  TDecided Last{};
  int64_t Recorded = -1, First = 0;  // month-ends in the log, -1 until counted; the month the log starts in, from year 0

  // The replay as it stood at a month-end: the campaign and where the log was read to.
  struct TSnapshot {
    int64_t When = 0;
    size_t LinesRead = 0, LastLine = 0, WholeLine = 0;
    std::string LastText, WholeWhen;
    bool Ended = false;
    TDecided Last{};
    TReplayStats Counts;
    TJson Data;
    std::deque<std::string> Log;
    std::deque<TAttribution> Attributions;
    uint64_t Noted = 0;
    TBattleStory Story;
    std::deque<TEventFigures> Figures;
  };
  std::vector<TSnapshot> Snapshots;  // by month, earliest first
  int64_t SnapshotEvery = 0;

  int64_t Now() const;
  bool SeekTo(int64_t Target);
  void Snap();
  void Restore(const TSnapshot& S);

  bool NextRecord(TRecord& R, size_t& Line);
  void Take(const TRecord& R, size_t Line);
  void Check(const TRecord& R, size_t Line);
  [[noreturn]] void Mismatch(size_t Line, const std::string& What);
  std::string FirstDifferingField(size_t Line) const;
};

// Writes the campaign's log as one file to share: the starting document and
// every decision, with the world book at WorldFile named when the log did not
// know its origin. Raises saying why it cannot be written.
void ExportReplay(const TGame& G, const std::string& FileName, const std::string& WorldFile);
// Writes the log in the file From as one file to share, packed as tightly as
// zstd packs; the log itself is left as it was. Raises saying why it cannot.
void ShareReplayFile(const std::string& From, const std::string& To);

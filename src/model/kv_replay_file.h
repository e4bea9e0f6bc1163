// The order log's file: packed with zstd, read back one line at a time in
// bounded memory, each line checked for its form before anything acts on it,
// and its header compared with the reader's world book, rules and version.
#pragma once

#include "kv_json.h"
#include "kv_replay_log.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The most a log may hold unpacked, and the longest line (the starting document's).
constexpr size_t MaxLogBytes = size_t(32) << 20;
constexpr size_t MaxLogLine = size_t(16) << 20;
// The log format this build writes; a higher one comes from a newer version.
constexpr int64_t ReplayFormat = 1;

// Where a save's log lives: NAME.json gets NAME.replay.
std::string ReplayFileOf(const std::string& SaveFile);

// The world book at WorldFile and its rules file, as a log's header names them.
TReplayOrigin OriginOf(const std::string& WorldFile);
std::string ReplayHeader(const TReplayOrigin& Origin);
// Why a log with this header may not be replayed by a reader whose world book
// has the origin Reader (an empty hash is not compared), or "".
std::string ForeignReplay(const TJson& Header, const TReplayOrigin& Reader);

// Packs the text with zstd; the reader takes packed and plain text alike.
// Saves write their log often and pack it quickly; a shared log is packed once, tightly.
constexpr int QuicklyPacked = 1, MostPacked = 19;
std::string PackReplay(const std::string& Text, int Level = QuicklyPacked);

// The lines of a log file's bytes, unpacked as they are read. Each raises
// std::runtime_error "line N: ..." for a line that is too long, a log that
// is too large unpacked, or packing that is broken or cut short.
class TReplayLines {
 public:
  explicit TReplayLines(std::string Bytes);
  ~TReplayLines();
  TReplayLines(const TReplayLines&) = delete;
  TReplayLines& operator=(const TReplayLines&) = delete;
  // The next line without its line feed; false after the last.
  bool Next(std::string& Line);
  size_t Number() const { return LineNo; }

 private:
  struct TUnpacker;
  std::string Bytes;
  std::unique_ptr<TUnpacker> Unpacker;
  size_t Read = 0, Unpacked = 0, LineNo = 0;
  std::string Pending;  // unpacked text not yet handed out
  size_t PendingAt = 0;
  bool Done = false;
  bool Fill();
};

// One line of a log, its form checked.
struct TRecord {
  enum TType { Header, Start, Decision, MonthEnd, Saved, End } Type = Decision;
  TJson Value;       // the header, the starting document, or the changes
  TDecided Decided{};  // without its Word, which would not follow the record as it moves: see Word
  std::string Word, Hash;
  bool Whole = false;  // it carries the changes that rebuild the document
  int64_t Month = 0, Year = 0;
};
// Raises std::runtime_error saying what is wrong with the line.
TRecord ReadRecord(std::string_view Line);

// A whole log read for taking it up again: the header, the starting
// document's text, the lines between, and the last document's hash and changes.
struct TReplayText {
  TReplayOrigin Origin;
  std::string Start, Records, EndHash, EndChanges;
};
// Raises std::runtime_error "line N: ..." at the first line out of place.
TReplayText ReadReplayText(std::string Bytes);

// Puts the log's text, packed, in place of FileName as saves are written.
void WriteReplayFile(const std::string& FileName, const std::string& Text);

// Save files: the envelope with its checksum, written through a temporary
// file and a backup so that a failure never leaves a torn or lost save.
#include "kv_files.h"
#include "kv_model.h"
#include "kv_replay_file.h"

#include <cerrno>
#include <stdexcept>

void (*SaveStepHook)(TSaveStep) = nullptr;

namespace {

void Step(TSaveStep S) {
  if (SaveStepHook) SaveStepHook(S);
}

std::runtime_error SaveError(const std::string& FileName, const std::string& Cause) {
  return std::runtime_error("Unable to save " + FileName + ": " + Cause + ".");
}

// The new text stays in the .tmp file; the old save stays where it was.
std::runtime_error BackupError(const std::string& FileName, const std::string& Cause) {
  return SaveError(FileName, "its previous version cannot be kept as " + FileName + ".bak (" + Cause + ")");
}

}  // namespace

// At every instant FileName is either the old file or the new one: the old
// one gets its second name .bak while it still stands, and one rename puts
// the new one over it.
void CommitFile(const std::string& FileName, const std::string& Text) {
  const std::string Folder = FolderOf(FileName), Temp = FileName + ".tmp", Backup = FileName + ".bak";
  // The message names what is in the way: here the temporary name, not the save.
  if (IsFolder(Temp)) throw SaveError(FileName, "a folder stands in the place of " + Temp + ", where the new version is written first");
  // Renaming over a device would put a plain file in its place (for root, even /dev/null).
  if (IsSpecial(FileName)) throw SaveError(FileName, "it is a device or another special file, not a file to save in");
  // Only a complete text that has reached the disk may replace the old save.
  const std::string Cause = WriteFileDurably(Temp, Text);
  if (!Cause.empty()) {
    RemoveFile(Temp);
    throw SaveError(FileName, Cause);
  }
  SyncFolder(Folder);
  Step(TSaveStep::Written);
  if (FileExists(FileName)) {
    if (FileExists(Backup) && !RemoveFile(Backup)) throw BackupError(FileName, FileErrorCause(errno));
    Step(TSaveStep::BackupRemoved);
    const std::string Linked = LinkFile(FileName, Backup);
    if (!Linked.empty()) throw BackupError(FileName, Linked);
    Step(TSaveStep::BackedUp);
  }
  if (!RenameFile(Temp, FileName)) throw SaveError(FileName, FileErrorCause(errno));
  Step(TSaveStep::Renamed);
  SyncFolder(Folder);
}

namespace {

// A save's text: the envelope around the document's own text, which is the
// same text the checksum covers, and the chronicle.
std::string SaveForm(const std::string& State, const std::string& Chronicle) {
  std::string Text = "{ \"schema\" : 1, \"checksum\" : ";
  WriteJsonString(HashText(State), Text);
  Text += ", \"timestamp\" : ";
  WriteJsonString(LocalTimestamp(), Text);
  Text += ", \"state\" : ";
  Text += State;
  Text += ", \"chronicle\" : ";
  Text += Chronicle;
  Text += " }\n";
  return Text;
}

// Whatever is written must load again, so a save too large for the loader is
// not written at all and the old one stays.
std::string TooLarge(size_t Bytes) {
  return "the campaign would take " + std::to_string((Bytes + (1 << 20) - 1) >> 20) + " MB, more than the " +
         FileLimit() + " a save may hold";
}

}  // namespace

std::string OversizeSave(size_t StateBytes, const TJson* Chronicle) {
  // The envelope's own bytes do not depend on what it holds.
  const size_t Bytes = SaveForm("", "").size() + StateBytes + (Chronicle ? MeasureJson(*Chronicle).Bytes : 2);
  return Bytes > MaxFileBytes ? TooLarge(Bytes) : "";
}

std::string TGame::StateHash() const { return Data ? HashJson(*Data) : HashText(""); }

void TGame::Save(const std::string& FileName, TLogOrder Order) const {
  std::string Invalid = Validate();
  if (!Invalid.empty()) throw std::runtime_error("Cannot save invalid campaign: " + Invalid);
  if (IsFolder(FileName)) throw SaveError(FileName, "a folder stands in its place");
  const std::string Folder = FolderOf(FileName);
  if (!MakeFolders(Folder)) throw std::runtime_error("Unable to create the save folder " + Folder);

  std::string Chronicle;
  WriteChronicle(Chronicle);
  const std::string Text = SaveForm(WriteJson(*Data), Chronicle);
  if (Text.size() > MaxFileBytes) throw SaveError(FileName, TooLarge(Text.size()));
  const std::string LogFile = ReplayFileOf(FileName);
  if (Order == TLogOrder::First) WriteReplayFile(LogFile, Orders.FileText(*Data));
  CommitFile(FileName, Text);
  if (Order == TLogOrder::After) WriteReplayFile(LogFile, Orders.FileText(*Data));
}

void TGame::Load(const std::string& FileName) {
  TJson Envelope = ParseJson(ReadTextFile(FileName));
  const TJson* Schema = Envelope.IsObject() ? Envelope.Find("schema") : nullptr;
  if (!Schema || !Schema->IsInt() || Schema->Int() != 1) throw std::runtime_error("Unsupported save schema.");
  TJson* State = Envelope.Find("state");
  if (!State || !State->IsObject()) throw std::runtime_error("The save file holds no campaign state.");

  auto Copy = std::make_unique<TJson>(std::move(*State));
  const TJsonMeasure Text = MeasureJson(*Copy);
  if (Text.Hash != S(&Envelope, "checksum"))
    throw std::runtime_error("Save checksum failed. Your current campaign is unchanged.");

  // A file written in another form may load and yet not save again in ours.
  const std::string Oversize = OversizeSave(Text.Bytes, Envelope.Find("chronicle"));
  if (!Oversize.empty()) throw std::runtime_error("This save could not be saved again: " + Oversize + ".");

  std::swap(Data, Copy);
  std::string Invalid = Validate();
  if (!Invalid.empty()) {
    std::swap(Data, Copy);
    throw std::runtime_error("Invalid save: " + Invalid);
  }
  RestoreChronicle(Envelope.Find("chronicle"));
  // A battle in the save is followed afresh; what was followed before belongs to another moment.
  const uint64_t Followed = Story.Serial;
  Story = TBattleStory();
  Story.Serial = Followed;
  Note("Campaign restored. The next companion and random outcome are preserved.");
  ContinueOrders(FileName);
}

std::string TGame::LoadOrRecover(const std::string& FileName) {
  auto Sentence = [](const std::string& Reason) {
    return !Reason.empty() && Reason.back() == '.' ? Reason : Reason + ".";
  };
  std::string Failure;
  try {
    Load(FileName);
    return "";
  } catch (const std::runtime_error& E) {
    Failure = E.what();
  }
  // An unfinished save is newer than the backup, and complete when it loads.
  std::string Others;
  for (const char* Side : {".tmp", ".bak"}) {
    const std::string Candidate = FileName + Side;
    if (!NameExists(Candidate)) continue;
    try {
      Load(Candidate);
    } catch (const std::runtime_error& E) {
      Others += " " + FolderlessName(Candidate) + " cannot be loaded either: " + Sentence(E.what());
      continue;
    }
    std::string Reason = Failure;
    if (!Reason.empty() && Reason.back() == '.') Reason.pop_back();
    return FolderlessName(FileName) + (NameExists(FileName) ? " cannot be loaded: " + Reason + "." : " is missing.") +
           " Loaded " + FolderlessName(Candidate) +
           (Side[1] == 't' ? " instead, the save that was being written." : " instead, its backup.");
  }
  // Nothing loads: the file's own reason first, then each other candidate's.
  throw std::runtime_error(Others.empty() ? Failure : Sentence(Failure) + Others);
}

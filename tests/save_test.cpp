/*
 * Tests how a campaign is written to a save file and read back, and how its document is checked
 * before either step. The Saves fixture starts each test from a fresh fixture campaign in a folder
 * named after the test. Its helpers take the state hash before a load that should be refused, so
 * any change a refused load makes to the running campaign shows. The save tests cover the
 * envelope's layout, the .bak and .tmp files a save leaves, the size limit, special files in the
 * save's place, and a save killed at each step in a forked child. The Validate tests break one
 * member of the fixture document at a time and expect the message for the first broken invariant.
 */
#include "fixture.h"
#include "kv_files.h"
#include "kv_model.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Saves : public ::testing::Test {
 protected:
  TGame G;
  // Folder is named after the running test, so tests do not share files. File is the slot inside
  // it that most tests save to and load from.
  std::string Folder, File;
  void SetUp() override {
    NewFixtureCampaign(G);
    Folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    File = Folder + "/slot.json";
  }

  // Binary mode writes the text byte for byte, so the NUL bytes and exact sizes the cases build
  // reach the file unchanged.
  static void Write(const std::string& Name, const std::string& Text) { std::ofstream(Name, std::ios::binary) << Text; }
  static std::string Read(const std::string& Name) { return ReadTextFile(Name); }

  // Loads Name into a running campaign and expects the error Message with the campaign untouched.
  void ExpectLoadRefused(const std::string& Name, const std::string& Message) {
    // The hash and a new last chronicle entry are taken first. A refused load that changed the
    // state, or wrote its own chronicle line, fails one of the two checks below.
    std::string Before = G.StateHash();
    G.Note("before");
    try {
      G.Load(Name);
      // This line runs only when Load returned. A refusal must be a runtime_error; any other
      // exception type escapes and fails the test.
      ADD_FAILURE() << "loaded " << Name;
    } catch (const std::runtime_error& E) {
      EXPECT_EQ(std::string(E.what()), Message);
    }
    EXPECT_EQ(G.StateHash(), Before);
    EXPECT_EQ(G.Log.back(), "before");
  }

  // Writes Source into the fixture's slot and returns the file's text, so a test can cut or alter
  // the bytes a real save produces.
  std::string SaveText(TGame& Source) {
    Source.Save(File);
    return Read(File);
  }
};

// Returns the message of a runtime_error thrown by the save, or an empty string if the save
// succeeded. Tests compare the whole message.
std::string SaveError(const TGame& G, const std::string& File) {
  try {
    G.Save(File);
  } catch (const std::runtime_error& E) {
    return E.what();
  }
  return "";
}

}  // namespace

TEST_F(Saves, SaveThenLoadContinuesExactly) {
  G.Save(File);
  TGame Loaded;
  Loaded.Load(File);
  // Comparing the JSON text of both documents checks that the whole state came back, member for
  // member.
  EXPECT_EQ(WriteJson(*Loaded.Data), WriteJson(*G.Data));
  // After the load, the fresh game's chronicle holds only the restoring sentence.
  ASSERT_EQ(Loaded.Log.size(), 1u);
  EXPECT_EQ(Loaded.Log[0], "Campaign restored. The next companion and random outcome are preserved.");
  // Five draws that match between the two games show the random state was saved too, so the loaded
  // campaign goes on with the same outcomes.
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Loaded.Rand(1000), G.Rand(1000));
}

TEST_F(Saves, EnvelopeHasItsMembersInOrder) {
  std::string Text = SaveText(G);
  // The members must come in the order schema, checksum, timestamp, state, chronicle, and the
  // checksum must equal the live state's hash.
  const std::string Head = "{ \"schema\" : 1, \"checksum\" : \"" + G.StateHash() + "\", \"timestamp\" : \"";
  ASSERT_EQ(Text.substr(0, Head.size()), Head);
  // The timestamp takes exactly 19 characters, from the four-digit year to the seconds. The state
  // must follow right after them.
  std::string Stamp = Text.substr(Head.size(), 19);
  EXPECT_TRUE(std::regex_match(Stamp, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << Stamp;
  const std::string State = "\", \"state\" : " + WriteJson(*G.Data) + ", \"chronicle\" : [";
  EXPECT_EQ(Text.substr(Head.size() + 19, State.size()), State);
  // The chronicle array closes the envelope, followed by one closing brace and one newline.
  EXPECT_EQ(Text.substr(Text.size() - 4), "] }\n");
}

TEST_F(Saves, KeepsThePreviousSaveAsBackup) {
  G.Save(File);
  std::string First = Read(File);
  // The first save into an empty slot has nothing to move aside.
  EXPECT_FALSE(FileExists(File + ".bak"));
  // A random draw changes the state, so each save writes different text.
  G.Rand(10);
  G.Save(File);
  std::string Second = Read(File);
  // Each save keeps the file it replaces as .bak, so the backup holds the save made just before
  // the current one.
  EXPECT_EQ(Read(File + ".bak"), First);
  G.Rand(10);
  G.Save(File);
  EXPECT_EQ(Read(File + ".bak"), Second);
  // The temporary file a save writes first is gone once the save completes.
  EXPECT_FALSE(FileExists(File + ".tmp"));
}

TEST_F(Saves, CreatesMissingFolders) {
  // Three missing levels of folders are created before the file is written.
  G.Save(Folder + "/a/b/c/save.json");
  EXPECT_TRUE(FileExists(Folder + "/a/b/c/save.json"));
}

TEST_F(Saves, AnAlteredStateFailsTheChecksumButTheTimestampDoesNot) {
  std::string Text = SaveText(G);
  // Adding 9 skips the member name and its spacing, landing on the first digit of the first gold
  // value. That digit changes, 9 to 8 and any other digit up by one. The text stays valid JSON,
  // but the state no longer matches its checksum.
  size_t Gold = Text.find("\"gold\" : ") + 9;
  std::string Altered = Text;
  Altered[Gold] = Altered[Gold] == '9' ? '8' : char(Altered[Gold] + 1);
  Write(File, Altered);
  ExpectLoadRefused(File, "Save checksum failed. Your current campaign is unchanged.");

  // Adding 15 skips the timestamp's name and its opening quote. Replacing the 19 characters that
  // follow still loads, so the timestamp is outside the checksum.
  size_t Stamp = Text.find("\"timestamp\" : \"") + 15;
  Write(File, Text.substr(0, Stamp) + "1999-01-01 00:00:00" + Text.substr(Stamp + 19));
  TGame Other;
  EXPECT_NO_THROW(Other.Load(File));
}

TEST_F(Saves, RefusesOtherEnvelopes) {
  // Each case carries the real state and its true hash where it needs them, so only the envelope
  // is at fault. The faults are a schema other than the number 1 or a text that is not an object,
  // a missing or non-object state, and a missing or non-text checksum.
  std::string State = WriteJson(*G.Data), Hash = G.StateHash();
  struct {
    std::string Text, Message;
  } Cases[] = {
      {R"({"schema":2,"checksum":")" + Hash + R"(","state":)" + State + "}", "Unsupported save schema."},
      {R"({"schema":"1","checksum":")" + Hash + R"(","state":)" + State + "}", "Unsupported save schema."},
      {R"({"checksum":")" + Hash + R"(","state":)" + State + "}", "Unsupported save schema."},
      {"[1, 2]", "Unsupported save schema."},
      {"17", "Unsupported save schema."},
      {R"({"schema":1,"checksum":")" + Hash + "\"}", "The save file holds no campaign state."},
      {R"({"schema":1,"checksum":")" + Hash + R"(","state":[]})", "The save file holds no campaign state."},
      {R"({"schema":1,"state":)" + State + "}", "Save checksum failed. Your current campaign is unchanged."},
      {R"({"schema":1,"checksum":7,"state":)" + State + "}", "Save checksum failed. Your current campaign is unchanged."},
  };
  // Every case overwrites the same slot, and the helper checks that the campaign survives each
  // refusal.
  for (const auto& C : Cases) {
    Write(File, C.Text);
    ExpectLoadRefused(File, C.Message);
  }
}

TEST_F(Saves, BadFilesLeaveTheCampaignUnchanged) {
  std::string Good = SaveText(G);
  // The leading 0 plus 524288 more make 524289 numbers, one past the 524288-value limit. The whole
  // text is only about a megabyte.
  std::string Crowded = "[0";  // small on disk, but more values than any file of ours holds
  for (int I = 0; I < 524288; ++I) Crowded += ",0";
  Crowded += "]";
  // The cases cover a missing file, an empty text, bad syntax, a duplicate member, nesting past
  // 200 levels, a number past 64 bits or with a fraction, NUL bytes and too many values. In
  // nul-tail, the good save's last byte becomes NUL, so the reported offset is Good.size() - 1.
  struct {
    std::string Name, Text, Message;  // an empty Text writes no file
  } Cases[] = {
      {"missing.json", "", "File not found: "},
      {"empty.json", "-", "Malformed JSON: the text is empty."},
      {"malformed.json", "{\"schema\" 1}", "Malformed JSON at line 1, column 11: "},
      {"truncated.json", Good.substr(0, Good.size() / 2), "Malformed JSON at line 1, column "},
      {"repeated.json", R"({"schema":1,"schema":1})", "Duplicate member \"schema\"."},
      {"bomb.json", std::string(1000000, '['), "JSON text nests deeper than 200 levels."},
      {"huge.json", R"({"schema":1,"n":18446744073709551616})", "Number 18446744073709551616 does not fit in 64 bits."},
      {"fraction.json", R"({"schema":1.0})", "Number 1.0 is not a whole number."},
      {"nul-tail.json", Good.substr(0, Good.size() - 1) + std::string(1, '\0') + "garbage",
       "The file is damaged: a NUL byte at offset " + std::to_string(Good.size() - 1) + "."},
      {"zeros.json", std::string(4096, '\0'), "The file is damaged: a NUL byte at offset 0."},
      {"crowded.json", Crowded, "JSON text holds more than 524288 values."},
  };
  for (const auto& C : Cases) {
    std::string Name = Folder + "/" + C.Name;
    // The "-" marker stands for a file written empty, because an empty Text means no file at all.
    if (!C.Text.empty()) Write(Name, C.Text == "-" ? "" : C.Text);
    std::string Before = G.StateHash();
    try {
      G.Load(Name);
      ADD_FAILURE() << C.Name;
    } catch (const std::runtime_error& E) {
      // rfind at position 0 checks only that the message starts with the expected text, since
      // several messages go on with a path, a column or the parser's detail.
      EXPECT_EQ(std::string(E.what()).rfind(C.Message, 0), 0u) << C.Name << ": " << E.what();
    }
    EXPECT_EQ(G.StateHash(), Before);
  }
  // A folder named like a save is refused by its kind, and the message names its path.
  fs::create_directory(Folder + "/folder.json");
  ExpectLoadRefused(Folder + "/folder.json", "Not a file but a folder: " + Folder + "/folder.json");
  // Sparse, so that no disk is used: refused by its size before a byte is read.
  Write(Folder + "/vast.json", Good);
  // 16 << 20 is 16,777,216 bytes, so one byte more is the smallest size over the limit.
  fs::resize_file(Folder + "/vast.json", (uintmax_t(16) << 20) + 1);
  ExpectLoadRefused(Folder + "/vast.json", Folder + "/vast.json is larger than 16 MB: it is not a Kestmarch file.");
  // /dev/null is a character device. It is refused by its kind, even though reading it would give
  // an empty text.
  ExpectLoadRefused("/dev/null", "Not a regular file but a device: /dev/null");
  // A pipe is refused without waiting for a writer; a loop of links is named as one.
  ASSERT_EQ(mkfifo((Folder + "/pipe.json").c_str(), 0600), 0);
  ExpectLoadRefused(Folder + "/pipe.json", "Not a regular file but a pipe: " + Folder + "/pipe.json");
  // The link points at its own name, so resolving it never reaches a file.
  fs::create_symlink("loop.json", Folder + "/loop.json");
  ExpectLoadRefused(Folder + "/loop.json", "A loop of links, not a file: " + Folder + "/loop.json");
}

TEST_F(Saves, AnInvalidSavedDocumentIsRefusedAfterItsChecksum) {
  TGame Broken;
  NewFixtureCampaign(Broken);
  // Month 13 is out of range. The envelope's checksum is computed over this very state text, so
  // only the validation that follows the checksum can refuse the file.
  TGame::Put(Broken.Data.get(), "month", 13);
  std::string State = WriteJson(*Broken.Data);
  Write(File, R"({ "schema" : 1, "checksum" : ")" + HashText(State) + R"(", "state" : )" + State + " }\n");
  ExpectLoadRefused(File, "Invalid save: Invalid date.");
}

TEST_F(Saves, AnInvalidCampaignIsNotWritten) {
  // Month 0 breaks the date rule. The save validates first and writes neither the slot nor the
  // temporary file.
  TGame::Put(G.Data.get(), "month", 0);
  EXPECT_EQ(SaveError(G, File), "Cannot save invalid campaign: Invalid date.");
  EXPECT_FALSE(FileExists(File));
  EXPECT_FALSE(FileExists(File + ".tmp"));
}

TEST_F(Saves, AnUnwritableFolderIsReported) {
  // A plain file where a folder is needed makes creating the folder fail. The message names the
  // folder the save would go in.
  Write(Folder + "/plain", "a file, not a folder");
  EXPECT_EQ(SaveError(G, Folder + "/plain/sub/save.json"), "Unable to create the save folder " + Folder + "/plain/sub");
}

TEST_F(Saves, AFullDiskLeavesTheOldSaveInPlace) {
  G.Save(File);
  std::string Old = Read(File);
  G.Rand(10);
  // A file size limit makes the write fail part-way, as a full disk would.
  auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Saved;
  getrlimit(RLIMIT_FSIZE, &Saved);
  rlimit Small = Saved;
  // A limit of 4096 bytes is below this save's size, so the write stops part-way, as the expected
  // message shows.
  Small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &Small);
  std::string Error = SaveError(G, File);
  setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(Error, "Unable to save " + File + ": the file is larger than the disk or the system allows.");
  EXPECT_EQ(Read(File), Old);
  EXPECT_FALSE(FileExists(File + ".tmp"));
  // No .bak appears, so the old save was never moved aside before the write failed.
  EXPECT_FALSE(FileExists(File + ".bak"));
}

TEST_F(Saves, AnOldSaveThatCannotBeMovedAsideStays) {
  G.Save(File);
  std::string Old = Read(File);
  // A backup name taken by a folder that is not empty cannot be replaced.
  fs::create_directories(File + ".bak/inner");
  EXPECT_EQ(SaveError(G, File), "Unable to save " + File + ": its previous version cannot be kept as " + File +
                                    ".bak (Directory not empty).");
  EXPECT_EQ(Read(File), Old);
  // The new version stays behind in .tmp, while the old save keeps its name.
  EXPECT_TRUE(FileExists(File + ".tmp"));
}

// What the game writes, it loads: a save up to the loader's limit is written
// and loads again; one byte more and it is not written, the old one staying.
TEST_F(Saves, ASaveFitsTheLoadersLimitOrIsNotWritten) {
  TGame::Put(G.Data.get(), "notes", "");  // a member no rule reads carries the bulk
  // Bare is the save's size with empty notes. Adding MaxFileBytes - Bare characters x, which need
  // no escaping, makes the file exactly MaxFileBytes long.
  const size_t Bare = SaveText(G).size();
  TGame::Put(G.Data.get(), "notes", std::string(MaxFileBytes - Bare, 'x'));
  G.Save(File);
  EXPECT_EQ(fs::file_size(File), MaxFileBytes);
  TGame Again;
  Again.Load(File);
  EXPECT_EQ(Again.StateHash(), G.StateHash());

  const std::string Old = Read(File);
  // One character more puts the save one byte over the limit, and the message reports that size as
  // 17 MB.
  TGame::Put(G.Data.get(), "notes", std::string(MaxFileBytes - Bare + 1, 'x'));
  EXPECT_EQ(SaveError(G, File),
            "Unable to save " + File + ": the campaign would take 17 MB, more than the 16 MB a save may hold.");
  EXPECT_TRUE(Read(File) == Old);
  // A refused save leaves no temporary file behind.
  EXPECT_FALSE(FileExists(File + ".tmp"));
}

// A file in a tighter form than the game's may fit the limit and yet not be
// saved again; it is refused as it loads rather than at every save after.
TEST_F(Saves, AFileThatWouldNotSaveAgainIsRefusedAsItLoads) {
  // A long text takes most of the room; 100,000 small records, 8 bytes each
  // here and 13 as the game writes them, take it over the limit.
  std::string Compact, Spaced;
  for (int I = 0; I < 100000; ++I) {
    Compact += ",{\"a\":0}";
    Spaced += ", { \"a\" : 0 }";
  }
  const std::string State = WriteJson(*G.Data);
  // Compact records take 8 bytes each, and spaced records take 13, as the game writes them. The
  // long text leaves room for the state, the compact records and 100,000 bytes for the envelope. A
  // re-save adds 5 bytes per record, 500,000 in all, which takes it past the limit.
  const std::string Text(MaxFileBytes - State.size() - Compact.size() - 100000, 'x');
  // Head is the state without its closing " }", plus an opened notes array that holds the long
  // text. The records and the closing brackets follow.
  const std::string Head = State.substr(0, State.size() - 2) + ", \"notes\" : [\"" + Text + "\"";  // before " }"
  // The checksum is taken over the spaced form. Since the expected refusal is about size and not
  // the checksum, the loader must hash the state in the form the game writes.
  const std::string Checksum = HashText(Head + Spaced + "] }");
  // The tail "] }}" closes the notes array, the state and the envelope.
  Write(File, R"({"schema":1,"checksum":")" + Checksum + R"(","state":)" + Head + Compact + "] }}");
  // The file itself is under the limit, so only the re-save size can refuse it.
  ASSERT_LT(fs::file_size(File), MaxFileBytes);
  ExpectLoadRefused(File, "This save could not be saved again: the campaign would take 17 MB, more than the 16 MB a "
                          "save may hold.");
}

// Saved over a device, the save would put a plain file in its place (for root, even /dev/null's).
TEST_F(Saves, ADeviceOrPipeInThePlaceOfTheSaveIsRefusedAndKept) {
  ASSERT_EQ(mkfifo(File.c_str(), 0644), 0);
  EXPECT_EQ(SaveError(G, File), "Unable to save " + File + ": it is a device or another special file, not a file to save in.");
  // The pipe is still in place, and no backup was made of it.
  EXPECT_TRUE(fs::is_fifo(File));
  EXPECT_FALSE(FileExists(File + ".bak"));
}

TEST_F(Saves, AFolderInThePlaceOfTheSaveIsRefusedAndKept) {
  // The inner file keeps the folder non-empty. The save refuses before touching it.
  fs::create_directories(File + "/inner");
  EXPECT_EQ(SaveError(G, File), "Unable to save " + File + ": a folder stands in its place.");
  EXPECT_TRUE(fs::is_directory(File + "/inner"));
  EXPECT_FALSE(FileExists(File + ".bak"));
  EXPECT_FALSE(FileExists(File + ".tmp"));
  // A folder where the new version is written first is named, and kept, even empty.
  fs::remove_all(File);
  fs::create_directories(File + ".tmp");
  // The folder at .tmp is named in the message and left as it is, and no slot file is created.
  EXPECT_EQ(SaveError(G, File), "Unable to save " + File + ": a folder stands in the place of " + File +
                                    ".tmp, where the new version is written first.");
  EXPECT_TRUE(fs::is_directory(File + ".tmp"));
  EXPECT_FALSE(FileExists(File));
}

namespace {

// StopAt is set before each fork, so the child inherits the step at which Crash ends it.
TSaveStep StopAt;

void Crash(TSaveStep S) {
  // _exit(0) ends the child at once, skipping destructors and stdio flushing. Status 0 tells the
  // parent the chosen step was reached.
  if (S == StopAt) _exit(0);
}

}  // namespace

// A save killed at each of its steps, in a child process, over an older save:
// what is left loads, and it is the old campaign or the new one.
TEST_F(Saves, AKillAtAnyStepLeavesALoadableSave) {
  G.Save(File);
  const std::string Old = G.StateHash();
  G.Rand(10);
  const std::string New = G.StateHash();
  // Each row is a step the save reports to its hook. The flags say what must be left when the save
  // stops there: whether the new campaign holds the slot, and whether .bak and .tmp exist.
  const struct {
    TSaveStep Step;
    bool NewInPlace, Backup, Temp;
  } Cases[] = {
      {TSaveStep::Written, false, true, true},
      {TSaveStep::BackupRemoved, false, false, true},
      {TSaveStep::BackedUp, false, true, true},
      {TSaveStep::Renamed, true, true, false},
  };
  // Each case starts from the same files: the older save in both the slot and .bak, and no .tmp.
  const std::string First = Read(File);
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Step));
    Write(File, First);
    Write(File + ".bak", First);
    RemoveFile(File + ".tmp");
    StopAt = C.Step;
    // Flushing stdio before the fork keeps buffered output from being written twice, once by each
    // process.
    fflush(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
      // Only the child installs the hook, so saves in the parent run without it.
      SaveStepHook = Crash;
      G.Save(File);
      // Exit status 1 marks a save that finished without reaching StopAt, which the parent's check
      // refuses.
      _exit(1);
    }
    int Status = -1;
    waitpid(Child, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    EXPECT_EQ(FileExists(File + ".bak"), C.Backup);
    EXPECT_EQ(FileExists(File + ".tmp"), C.Temp);
    TGame Loaded;
    // An empty answer means the slot loaded itself, with no fallback sentence.
    EXPECT_EQ(Loaded.LoadOrRecover(File), "");
    EXPECT_EQ(Loaded.StateHash(), C.NewInPlace ? New : Old);
  }
}

// The save file lost or damaged: the unfinished save when it is complete, else the backup, and a sentence saying so.
TEST_F(Saves, LoadFallsBackToTheUnfinishedSaveThenTheBackup) {
  G.Save(File);
  const std::string Older = Read(File), OlderHash = G.StateHash();
  G.Rand(10);
  G.Save(File + ".tmp");  // a complete save under the temporary name, as a crash between two renames left it
  const std::string Newer = Read(File + ".tmp"), NewerHash = G.StateHash();
  RemoveFile(File + ".tmp.bak");
  Write(File + ".bak", Older);
  RemoveFile(File);

  TGame Loaded;
  // With the slot missing, the complete .tmp is loaded ahead of the backup.
  EXPECT_EQ(Loaded.LoadOrRecover(File), "slot.json is missing. Loaded slot.json.tmp instead, the save that was being written.");
  EXPECT_EQ(Loaded.StateHash(), NewerHash);

  // Now the slot is all zeros and .tmp is cut in half. Both fail, so the backup's older campaign
  // loads and the slot's own error is quoted.
  Write(File, std::string(Newer.size(), '\0'));  // a disk that lost the file fills it with zeros
  Write(File + ".tmp", Newer.substr(0, Newer.size() / 2));
  EXPECT_EQ(Loaded.LoadOrRecover(File),
            "slot.json cannot be loaded: The file is damaged: a NUL byte at offset 0. Loaded slot.json.bak instead, its backup.");
  EXPECT_EQ(Loaded.StateHash(), OlderHash);

  // Nothing loads: the file's own error, then each other candidate's, and the campaign stays.
  Write(File + ".bak", "{}");
  G.Note("before");
  const std::string Before = G.StateHash();
  try {
    G.LoadOrRecover(File);
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& E) {
    // The .tmp error's column is left open, since the regex allows any text up to its end.
    EXPECT_TRUE(std::regex_match(std::string(E.what()),
                                 std::regex("The file is damaged: a NUL byte at offset 0\\. slot\\.json\\.tmp cannot be "
                                            "loaded either: Malformed JSON at [^\\n]*\\. slot\\.json\\.bak cannot be "
                                            "loaded either: Unsupported save schema\\.")))
        << E.what();
  }
  EXPECT_EQ(G.StateHash(), Before);
  EXPECT_EQ(G.Log.back(), "before");
}

// ---- Validate ------------------------------------------------------------

namespace {

// One broken invariant: a JSON pointer into the fixture document and the JSON to set there, and
// the message Validate must give first.
struct TBreak {
  const char* Pointer;
  const char* Json;  // nullptr removes the member
  const char* Message;
};

}  // namespace

// An empty message from Validate means the document keeps every rule it checks.
TEST(Validate, TheFixtureIsValid) {
  TGame G;
  NewFixtureCampaign(G);
  EXPECT_EQ(G.Validate(), "");
}

TEST(Validate, ReportsTheFirstBrokenInvariant) {
  // Pointers index from 0, while messages count provinces and characters from 1, so /provinces/9
  // is Province 10. Castles of -1 fails the capacity check before the bounds check, as the
  // existing note says.
  const TBreak Cases[] = {
      {"/provinces/48", nullptr, "Incorrect world dimensions."},
      {"/characters/254", nullptr, "Incorrect world dimensions."},
      {"/characters", "{}", "Incorrect world dimensions."},
      {"/characters/99/province", "0", "Invalid character location."},
      {"/characters/99/province", "50", "Invalid character location."},
      {"/provinces/6/id", "8", "Province IDs are inconsistent."},
      {"/provinces/6", "3", "Province IDs are inconsistent."},
      {"/provinces/3/gold", "10000", "gold outside bounds."},
      {"/provinces/3/food", "-1", "food outside bounds."},
      {"/provinces/3/metal", "1000", "metal outside bounds."},
      {"/provinces/3/fur", "1000", "fur outside bounds."},
      {"/provinces/3/skill", "101", "skill outside bounds."},
      {"/provinces/3/arms", "101", "arms outside bounds."},
      {"/provinces/3/support", "101", "support outside bounds."},
      {"/provinces/3/flood", "101", "flood outside bounds."},
      {"/provinces/3/land", "101", "land outside bounds."},
      {"/provinces/3/wealth", "101", "wealth outside bounds."},
      {"/provinces/3/rate", "101", "rate outside bounds."},
      {"/provinces/3/owner", "256", "Invalid owner."},
      {"/provinces/3/owner", "-1", "Invalid owner."},
      {"/provinces/0/castles", "0", "Province 1 exceeds character capacity."},
      {"/provinces/1/governor", "30", "Province 2 has no valid local governor."},
      {"/characters/1/captured", "true", "Province 2 has no valid local governor."},
      {"/characters/40/soldiers", "101", "Invalid soldiers."},
      {"/characters/40/body", "101", "Invalid Body."},
      {"/characters/40/body", "-1", "Invalid Body."},
      {"/beastNotices", "{}", "Invalid beast notifications."},
      {"/beastNotices", "[3]", "Invalid beast notification."},
      {"/beastNotices", R"([{"province":50,"beast":1}])", "Invalid beast notification location/species."},
      {"/beastNotices", R"([{"province":5,"beast":5}])", "Invalid beast notification location/species."},
      {"/beastNotices", R"([{"province":5,"beast":2,"foodBefore":100,"foodLoss":30,"foodAfter":60}])",
       "Invalid beast notification food loss."},
      {"/beastNotices", R"([{"province":5,"beast":2,"foodBefore":10000,"foodLoss":0,"foodAfter":10000}])",
       "Invalid beast notification food loss."},
      {"/month", "0", "Invalid date."},
      {"/month", "13", "Invalid date."},
      {"/month", nullptr, "Invalid date."},
      {"/factions", nullptr, "The campaign has no factions list."},  // the lists are found before anything in them
      {"/factions", "{}", "The campaign has no factions list."},
      {"/treaties", "{}", "The campaign has no treaties list."},
      {"/exileParties", nullptr, "The campaign has no exileParties list."},
      {"/queue", "1", "The campaign has no queue list."},
      {"/treaties", "[7]", "Invalid record in treaties."},
      {"/exileParties", "[[]]", "Invalid record in exileParties."},
      {"/factions/254", nullptr, "Faction records are incomplete."},
      {"/factions/100/id", "7", "Faction IDs are inconsistent."},
      {"/queueIndex", "4", "Invalid queue position."},
      {"/queueIndex", "-1", "Invalid queue position."},
      {"/queue", "[1, 0]", "Invalid queue entry."},
      {"/queue", "[50]", "Invalid queue entry."},
      {"/queue", "[-256]", "Invalid queue entry."},
      {"/queue", R"(["1"])", "Invalid queue entry."},
      {"/queueOwners", "[]", "Invalid queue owners."},
      {"/provinces/9/neighbors", "[]", "Province 10 has no neighbors."},
      {"/provinces/9/neighbors", nullptr, "Province 10 has no neighbors."},
      {"/provinces/9/neighbors", "[11, 0]", "Province 10 has an invalid neighbor."},
      {"/provinces/9/castles", "8", "castles outside bounds."},
      {"/provinces/9/castles", "-1", "Province 10 exceeds character capacity."},  // capacity comes first
      {"/provinces/9/castles", "-9223372036854775808", "Province 10 exceeds character capacity."},
      {"/provinces/9/castles", "9223372036854775807", "castles outside bounds."},
      {"/characters/200/xp", nullptr, "Character 201 has no experience record."},
      {"/characters/200/xp", "0", "Character 201 has no experience record."},
      {"/queue", "[-9223372036854775808]", "Invalid queue entry."},
      {"/characters/99/superior", "256", "Character 100 has an invalid superior."},
      {"/characters/99/captor", "-1", "Character 100 has an invalid captor."},
      {"/characters/99/age", "9223372036854775807", "Character 100 has an invalid age."},
      {"/characters/99/loyalty", "101", "Character 100 has an invalid loyalty."},
      {"/characters/99/xp/wisdom", "100", "Character 100 has invalid experience."},
      {"/factions/4/leader", "0", "Faction 5 has an invalid leader."},
      {"/factions/4/home", "50", "Faction 5 has an invalid home."},
      {"/factions/4/popularity", "1000", "Faction 5 has an invalid popularity."},
      {"/treaties", R"([{"a":1,"b":256,"years":3}])", "Invalid treaty."},
      {"/treaties", R"([{"a":-1,"b":2,"years":3}])", "Invalid treaty."},
      {"/exileParties", R"([{"leader":256,"province":1,"food":0,"gold":0}])", "Invalid exile party."},
      {"/exileParties", R"([{"leader":3,"province":0,"food":0,"gold":0}])", "Invalid exile party."},
      {"/exileParties", R"([{"leader":3,"province":50,"food":0,"gold":0}])", "Invalid exile party."},
      {"/exileParties", R"([{"leader":3,"province":5,"food":-1,"gold":0}])", "Invalid exile party."},
      {"/queueOwners/25", "256", "Invalid queue owners."},
      {"/queueOwners/25", "\"11\"", "Invalid queue owners."},
      {"/provinces/9/beast", "5", "Province 10 has an invalid beast or epidemic."},
      {"/provinces/9/epidemic", "-1", "Province 10 has an invalid beast or epidemic."},
      // A value of another kind is refused, not read as 0 or as no.
      {"/provinces/3/gold", "\"172\"", "gold outside bounds."},
      {"/characters/40/soldiers", "\"7\"", "Invalid soldiers."},
      {"/queueIndex", "\"0\"", "Invalid queue position."},
      {"/ended", "1", "The campaign's ended is neither true nor false."},
      {"/characters/9/alive", "1", "Character 10 has an invalid flag."},
      {"/factions/2/writ", "\"yes\"", "Faction 3 has an invalid flag."},
      {"/provinces/4/snow", "null", "Province 5 has an invalid flag."},
      // What a later step would break on.
      {"/queue", "[-1]", "Queue entry 0 is the exile turn of a settled fellowship."},
      {"/queue", "[1, 2, 1]", "Queue entry 2 is a second turn in the month."},
      {"/queue", "[1, 2, -3, 25, -3]", "Queue entry 4 is a second turn in the month."},
      {"/provinces/9/neighbors", "[11, 10]", "Province 10 has an invalid neighbor."},
      {"/rng", "0", "The campaign has no random state."},
      {"/rng", "\"5\"", "The campaign has no random state."},
      {"/difficulty", "6", "Invalid difficulty."},
      {"/humanCount", "8", "Invalid number of players."},
      {"/humanCount", "-1", "Invalid number of players."},
      {"/rules", "7", "The rules are not a record."},
      {"/rules", R"({"lightBody":"x"})", "Rule lightBody is not a whole number within 0..999."},
      {"/rules", R"({"taxSupport":4611686018427387904})", "Rule taxSupport is not a whole number within 0..100."},
      {"/rules", R"({"invasionYear":10000})", "Rule invasionYear is not a whole number within 1..9999."},
      // The year never passes the invasion, so it cannot overflow.
      {"/year", "9223372036854775807", "Invalid year."},
      {"/year", "0", "Invalid year."},
      {"/rules", R"({"invasionYear":100})", "Invalid year."},
  };
  for (const TBreak& C : Cases) {
    TGame G;
    // A fresh fixture for each case means only one member is broken, so the message shows which
    // check fires on it.
    NewFixtureCampaign(G);
    if (C.Json) SetAt(G, C.Pointer, ParseJson(C.Json));
    else RemoveAt(G, C.Pointer);
    EXPECT_EQ(G.Validate(), C.Message) << C.Pointer << " = " << (C.Json ? C.Json : "(removed)");
  }
}

// The fixture's open field with one unit a side: what a battle may hold.
TEST(Validate, ABattleHoldsUnitsEachOnceAtMostTenActiveASideAndOneToACell) {
  // Every case starts from the open field, with character 1 deployed on side 0 at 10,5 and
  // character 2 on side 1 at 9,5, and then breaks or adds one thing.
  const struct {
    std::function<void(TGame&)> Break;
    const char* Message;
  } Cases[] = {
      {[](TGame&) {}, ""},
      {[](TGame& G) { TGame::Clear(TGame::List(G.Battle(), "units")); }, "The battle has no units."},
      {[](TGame& G) { Deploy(G, 2, 0, 3, 3); }, "Character 2 fights twice."},
      {[](TGame& G) { Deploy(G, 60, 1, 9, 5); }, "Two battle units share a cell."},
      {[](TGame& G) {  // a captured unit leaves its cell to the living
         // Once the second listed unit is inactive, its cell may take character 60.
         TGame::Put(G.UnitObj(1), "active", false);
         Deploy(G, 60, 1, 9, 5);
       },
       ""},
      {[](TGame& G) {
         // Nine more on side 0 make ten active with character 1, which is still allowed.
         for (int I = 0; I < 9; ++I) Deploy(G, 60 + I, 0, I, 0);
       },
       ""},
      {[](TGame& G) {
         // Ten more make eleven active on side 0, one past the limit.
         for (int I = 0; I < 10; ++I) Deploy(G, 60 + I, 0, I, 0);
       },
       "Too many battle units."},
      {[](TGame& G) { TGame::Put(G.Battle(), "food1", -1); }, "Invalid battle record."},
      {[](TGame& G) {  // the captured stay listed while the reserve takes their places
         for (int I = 0; I < 10; ++I) Deploy(G, 60 + I, 0, I, 0);
         // With the first unit inactive, ten stay active on side 0, so eleven listed units pass.
         TGame::Put(G.UnitObj(0), "active", false);
       },
       ""},
  };
  for (const auto& C : Cases) {
    TGame G;
    NewFixtureCampaign(G);
    OpenField(G);
    Deploy(G, 1, 0, 10, 5);
    Deploy(G, 2, 1, 9, 5);
    C.Break(G);
    EXPECT_EQ(G.Validate(), C.Message);
  }
}

TEST(Validate, CapacityCountsCaptivesButNotFreeResidentsOrExiles) {
  TGame G;
  NewFixtureCampaign(G);
  // One castle sets province 1's capacity. Four followers and an exile live there, and the exile
  // does not count.
  TGame::Put(G.P(1), "castles", 1);
  for (int Cid : {30, 31, 32, 33}) Place(G, Cid, 1, 1, "follower");
  Place(G, 34, 1, 1, "exile");
  Place(G, 35, 1, 2, "follower");  // a stranger does not occupy the province
  EXPECT_EQ(G.Validate(), "");
  // A captive counts against the capacity even as a stranger, and this one tips province 1 over.
  TGame::Put(G.C(35), "captured", true);
  EXPECT_EQ(G.Validate(), "Province 1 exceeds character capacity.");
  // The overflow flag lets this character stay over capacity.
  TGame::Put(G.C(35), "overflow", true);
  EXPECT_EQ(G.Validate(), "");
}

TEST(Validate, ATownVisitNeedsItsAttempts) {
  TGame G;
  NewFixtureCampaign(G);
  // A town visit is valid while the fixture still holds townAttempts.
  TGame::Put(G.Data.get(), "town", true);
  EXPECT_EQ(G.Validate(), "");
  RemoveAt(G, "/townAttempts");
  EXPECT_EQ(G.Validate(), "Invalid town visit.");
  TGame::Put(G.Data.get(), "town", false);
  // Outside a town visit, beastNotices and queueOwners may be absent.
  RemoveAt(G, "/beastNotices");
  RemoveAt(G, "/queueOwners");
  EXPECT_EQ(G.Validate(), "");
}

// The governor of the attackers' home marched as the second unit and falls in
// a melee: the battle goes on, and the campaign must save and load as it stands.
TEST_F(Saves, ACapturedMarchingGovernorSavesMidBattle) {
  // Character 60 becomes governor of province 2, and he is deployed later as the attackers' second
  // unit, next to character 2.
  Place(G, 60, 2, 2, "follower");
  TGame::Put(G.P(2), "governor", 60);
  OpenField(G);
  Deploy(G, 1, 0, 10, 5);
  Deploy(G, 2, 1, 4, 5);
  Deploy(G, 60, 1, 9, 5);
  // Body 1 and no soldiers, against 90 soldiers on the other side, set the melee up so that he is
  // captured.
  TGame::Put(G.C(60), "body", 1);
  TGame::Put(G.C(60), "soldiers", 0);
  TGame::Put(G.C(1), "soldiers", 90);
  EXPECT_EQ(G.BattleAction(0, 2, 0, 0, "melee"), "");
  ASSERT_TRUE(G.InBattle());
  ASSERT_TRUE(TGame::B(G.C(60), "captured"));
  // A captured governor is still valid while the battle runs.
  EXPECT_EQ(G.Validate(), "");
  G.Save(File);
  TGame Loaded;
  Loaded.Load(File);
  EXPECT_EQ(WriteJson(*Loaded.Data), WriteJson(*G.Data));

  // Only the running battle vouches for him: outside it, or for another province, he is no governor.
  TGame::Put(G.P(3), "owner", 2);
  TGame::Put(G.P(3), "governor", 60);
  EXPECT_EQ(G.Validate(), "Province 3 has no valid local governor.");
  TGame::Put(G.P(3), "owner", 0);
  // With the battle removed, province 2's captured governor is refused too.
  RemoveAt(G, "/battle");
  EXPECT_EQ(G.Validate(), "Province 2 has no valid local governor.");
}

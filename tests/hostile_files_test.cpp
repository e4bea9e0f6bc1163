// Hostile files in the places the game reads: each is refused with a message
// (or, for artwork and music, read only as far as the game needs), in bounded
// memory, and nothing blocks. Each case runs in a child process of its own
// with its address space capped at 300 MB; under the address sanitizer, which
// reserves far more address space than it uses, the child's peak resident
// memory is held to the same budget instead.
#include "fixture.h"
#include "kv_art.h"
#include "kv_files.h"
#include "kv_replay.h"
#include "kv_ui_audio.h"
#include "kv_ui_state.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr long HostileBudget = 300L << 20;

// The file at Path made of Count copies of Piece between Head and Tail, written as it goes.
void WriteRepeated(const std::string& Path, const std::string& Head, const std::string& Piece, size_t Count,
                   const std::string& Tail) {
  FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F) return;  // the reader then finds nothing, and the case fails on what it says
  std::fwrite(Head.data(), 1, Head.size(), F);
  for (size_t I = 0; I < Count; ++I) std::fwrite(Piece.data(), 1, Piece.size(), F);
  std::fwrite(Tail.data(), 1, Tail.size(), F);
  std::fclose(F);
}

std::string BigEndian(uint32_t V) {
  return {char(V >> 24), char(V >> 16 & 0xFF), char(V >> 8 & 0xFF), char(V & 0xFF)};
}

std::string PngChunk(const std::string& Type, const std::string& Body) {
  uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(Type.data()), uInt(Type.size()));
  Crc = crc32(Crc, reinterpret_cast<const Bytef*>(Body.data()), uInt(Body.size()));
  return BigEndian(uint32_t(Body.size())) + Type + Body + BigEndian(uint32_t(Crc));
}

// A zlib stream of Zeros zero bytes, made without holding them: after a full
// flush, each further megabyte of zeros compresses to the same block, so the
// block is repeated rather than recomputed.
std::string DeflatedZeros(uint64_t Zeros) {
  constexpr uint64_t Mega = 1 << 20;
  const std::string Megabyte(Mega, '\0');
  z_stream Z{};
  deflateInit(&Z, Z_BEST_COMPRESSION);
  auto Deflate = [&Z](const std::string& In, int Flush) {
    std::string Out(deflateBound(&Z, In.size()) + 64, '\0');
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
    Z.avail_in = uInt(In.size());
    Z.next_out = reinterpret_cast<Bytef*>(Out.data());
    Z.avail_out = uInt(Out.size());
    deflate(&Z, Flush);
    Out.resize(Out.size() - Z.avail_out);
    return Out;
  };
  std::string Stream = Deflate(Megabyte, Z_FULL_FLUSH);  // with the zlib header
  const std::string Block = Deflate(Megabyte, Z_FULL_FLUSH);
  Stream += Block;
  for (uint64_t Done = 2 * Mega; Done + Mega <= Zeros; Done += Mega) Stream += Block;
  Stream += Deflate(std::string(Zeros % Mega, '\0'), Z_FINISH);
  deflateEnd(&Z);
  // The trailer deflate wrote sums only what it saw; that of the whole run of zeros is this.
  Stream.resize(Stream.size() - 4);
  return Stream + BigEndian(uint32_t(Zeros % 65521) << 16 | 1);
}

// An RGBA PNG of W x H whose pixel data is the given number of zero bytes.
std::string PngOfZeros(uint32_t W, uint32_t H, uint64_t Zeros) {
  const std::string Header = BigEndian(W) + BigEndian(H) + std::string{8, 6, 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", Header) + PngChunk("IDAT", DeflatedZeros(Zeros)) +
         PngChunk("IEND", "");
}

void WriteText(const std::string& Path, const std::string& Text) { WriteRepeated(Path, Text, "", 0, ""); }

// How one reader takes the file at a path: its message, or what it read.
std::string LoadSave(const std::string& Path) {
  TGame Game;
  Game.Load(Path);
  return "loaded";
}
std::string StartCampaign(const std::string& Path) {
  TGame Game;
  Game.NewGame(Path, 1, 0, 3, {}, 1);
  return "started";
}
std::string ReadSettingsIn(const std::string& Path) {
  SaveDir = FolderOf(Path) + "/";
  ReadSettings();
  return Screens.MessageText;
}
std::string LoadArtwork(const std::string& Path) {
  const std::unique_ptr<TArt> Art = LoadArtPNG(Path);
  return Art ? std::to_string(Art->W) + " x " + std::to_string(Art->H) : "missing";
}
std::string PlayTrack(const std::string& Path) {
  TAudio A;
  A.MusicDevice = 1;  // a device the reader takes for open; nothing is queued to it
  SetMusic(A, 0, FolderOf(Path) + "/");
  return std::to_string(A.MusicData.size()) + " bytes of music";
}

// A campaign's order log: its header and starting document, then Records
// (Count times), packed as the game packs it unless Plain.
void WriteHostileLog(const std::string& Path, const std::string& Records, size_t Count, bool Plain = false) {
  TGame Game;
  Game.NewGame(std::string(KV_ASSETS) + "/data/world.json", 1, 0, 3, {}, 1);
  const std::string Log = Game.Orders.FileText(*Game.Data);
  const size_t Start = Log.find('\n', Log.find('\n') + 1) + 1;
  std::string Text = Log.substr(0, Start);
  if (Plain) return WriteRepeated(Path, Text, Records, Count, "");
  // Packed piece by piece: ten million records are never held at once.
  ZSTD_CCtx* Packer = ZSTD_createCCtx();
  FILE* F = std::fopen(Path.c_str(), "wb");
  std::string Out(ZSTD_CStreamOutSize(), '\0');
  auto Pack = [&](const std::string& In, ZSTD_EndDirective Mode) {
    ZSTD_inBuffer Input{In.data(), In.size(), 0};
    for (bool Finished = false; !Finished;) {
      ZSTD_outBuffer Output{Out.data(), Out.size(), 0};
      const size_t Left = ZSTD_compressStream2(Packer, &Output, &Input, Mode);
      std::fwrite(Out.data(), 1, Output.pos, F);
      Finished = Mode == ZSTD_e_end ? Left == 0 : Input.pos == Input.size;
    }
  };
  Pack(Text, ZSTD_e_continue);
  std::string Batch;
  for (size_t I = 0; I < Count; ++I) {
    Batch += Records;
    if (Batch.size() >= (1 << 20)) {
      Pack(Batch, ZSTD_e_continue);
      Batch.clear();
    }
  }
  Pack(Batch, ZSTD_e_end);
  std::fclose(F);
  ZSTD_freeCCtx(Packer);
}

std::string ReplayLog(const std::string& Path) {
  TReplay R(Path);
  while (R.Step()) {
  }
  return "replayed";
}

struct THostile {
  const char* What;
  const char* Name;  // the file's name, where its reader looks for it
  std::function<void(const std::string& Path)> Make;
  std::function<std::string(const std::string& Path)> Read;
  const char* Says;  // a part of what the reader says
};

struct TChildOutcome {
  bool Finished = false;
  std::string Said;
  long PeakBytes = 0;
};

TChildOutcome InChild(const std::function<std::string()>& Run) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return {};
  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
#ifndef __SANITIZE_ADDRESS__
    const rlimit Cap{rlim_t(HostileBudget), rlim_t(HostileBudget)};
    setrlimit(RLIMIT_AS, &Cap);
#endif
    alarm(60);  // a reader that blocks is ended here rather than hanging the run
    std::string Said;
    try {
      Said = Run();
    } catch (const std::exception& E) {
      Said = E.what();
    }
    for (size_t At = 0; At < Said.size();) {
      const ssize_t Put = write(Pipe[1], Said.data() + At, Said.size() - At);
      if (Put <= 0) break;
      At += size_t(Put);
    }
    _exit(0);
  }
  close(Pipe[1]);
  TChildOutcome Out;
  char Buf[4096];
  for (ssize_t Got; (Got = read(Pipe[0], Buf, sizeof Buf)) > 0;) Out.Said.append(Buf, size_t(Got));
  close(Pipe[0]);
  int Status = 0;
  rusage Usage{};
  wait4(Child, &Status, 0, &Usage);
  Out.Finished = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  Out.PeakBytes = Usage.ru_maxrss * 1024;
  return Out;
}

const std::string JsonPadding = std::string(64, ' ');

const THostile HostileFiles[] = {
    {"a save of five million empty objects", "save.json",
     [](const std::string& P) { WriteRepeated(P, "{\"checksum\":\"0\",\"state\":[", "{},", 5000000, "{}]}"); },
     LoadSave, "more than 524288 values"},
    {"a save of five million empty strings", "save.json",
     [](const std::string& P) { WriteRepeated(P, "[", "\"\",", 5000000, "\"\"]"); }, LoadSave,
     "more than 524288 values"},
    {"a save nested a million deep", "save.json", [](const std::string& P) { WriteRepeated(P, "", "[", 1000000, ""); },
     LoadSave, "nests deeper than"},
    {"a save one byte over the limit", "save.json",
     [](const std::string& P) { WriteRepeated(P, "", " ", MaxFileBytes + 1, ""); }, LoadSave,
     "is larger than 16 MB: it is not a Kestmarch file."},
    {"a pipe in a save's place", "save.json", [](const std::string& P) { mkfifo(P.c_str(), 0600); }, LoadSave,
     "Not a regular file"},
    {"the endless device in a save's place", "save.json",
     [](const std::string& P) { symlink("/dev/zero", P.c_str()); }, LoadSave, "a device"},
    {"a loop of links in a save's place", "save.json",
     [](const std::string& P) { symlink(P.c_str(), P.c_str()); }, LoadSave, "loop"},
    {"a world book of five million empty objects", "world.json",
     [](const std::string& P) { WriteRepeated(P, "{\"scenarios\":[", "{},", 5000000, "{}]}"); }, StartCampaign,
     "more than 524288 values"},
    {"a world book whose rules file nearly fills the limit", "world.json",
     [](const std::string& P) {
       WriteFixtureWorld(FolderOf(P));
       WriteRepeated(FolderOf(P) + "/rules.json", "{\"notes\":\"", "x", MaxFileBytes - 65536, "\"}");
     },
     StartCampaign, "cannot be saved"},
    {"a settings file of 15 MB", "settings.json",
     [](const std::string& P) { WriteRepeated(P, "{\"music\":true", JsonPadding, (15 << 20) / 64, "}"); },
     ReadSettingsIn, "settings.json"},
    {"a pipe in the settings file's place", "settings.json", [](const std::string& P) { mkfifo(P.c_str(), 0600); },
     ReadSettingsIn, "Not a regular file"},
    {"an 8192 x 8192 image of 261 KB", "sheet.png",
     [](const std::string& P) { WriteText(P, PngOfZeros(8192, 8192, 8192 * (1 + 8192 * 4ull))); }, LoadArtwork,
     "too large"},
    {"a 1 x 1 image followed by 8 GB of compressed zeros", "sheet.png",
     [](const std::string& P) { WriteText(P, PngOfZeros(1, 1, 8ull << 30)); }, LoadArtwork,
     "larger than a 1 x 1 image can be"},
    {"a 1 x 1 image followed by 256 MB of compressed zeros", "sheet.png",
     [](const std::string& P) { WriteText(P, PngOfZeros(1, 1, 256 << 20)); }, LoadArtwork, "1 x 1"},
    {"a pipe in an image's place", "sheet.png", [](const std::string& P) { mkfifo(P.c_str(), 0600); }, LoadArtwork,
     "not a file"},
    {"an order log cut short in its packing", "cut.replay",
     [](const std::string& P) {
       WriteHostileLog(P, "", 0);
       const std::string Packed = ReadTextFile(P);
       WriteText(P, Packed.substr(0, Packed.size() - 20));
     },
     ReplayLog, "line 2: the file is damaged: its packed text ends early."},
    {"an order log cut short in a record", "cut.replay",
     [](const std::string& P) { WriteHostileLog(P, "[\"order\", 3, 1", 1, true); }, ReplayLog, "line 3: "},
    {"an order log with a word where a number goes", "types.replay",
     [](const std::string& P) { WriteHostileLog(P, "[\"riot\", \"two\", 1]\n", 1); }, ReplayLog,
     "line 3: an argument is not a whole number"},
    {"an order log with a month of text", "types.replay",
     [](const std::string& P) { WriteHostileLog(P, "[\"month\", \"May\", 316, \"0123456789ABCDEF\"]\n", 1); },
     ReplayLog, "line 3: the month is not a whole number"},
    {"an order log with an order the campaign refuses", "refused.replay",
     [](const std::string& P) { WriteHostileLog(P, "[\"order\", 0, 99999, 0, 0, 0]\n", 1); }, ReplayLog,
     "line 3: in "},
    {"an order log of ten million records", "long.replay",
     [](const std::string& P) { WriteHostileLog(P, "[\"beast-seen\"]\n", 10000000); }, ReplayLog,
     "line 3: in "},
    {"an order log whose third line is 100 MB", "wide.replay",
     [](const std::string& P) { WriteHostileLog(P, std::string(1 << 20, ' '), 100); }, ReplayLog,
     "line 3: longer than 16 MB"},
    {"the endless device in a music track's place", "01-river-lanterns.wav",
     [](const std::string& P) { symlink("/dev/zero", P.c_str()); }, PlayTrack, "0 bytes of music"},
    {"a pipe in a music track's place", "01-river-lanterns.wav",
     [](const std::string& P) { mkfifo(P.c_str(), 0600); }, PlayTrack, "0 bytes of music"},
};

TEST(HostileFiles, AreRefusedInBoundedMemoryWithoutBlocking) {
  for (const THostile& Case : HostileFiles) {
    SCOPED_TRACE(Case.What);
    const std::string Path = FreshFolder("Hostile") + "/" + Case.Name;
    // Made in a child of its own, so that the making leaves nothing behind in the reader's memory.
    InChild([&] {
      Case.Make(Path);
      return "";
    });
    const TChildOutcome Out = InChild([&] { return Case.Read(Path); });
    ASSERT_TRUE(Out.Finished) << "the reader crashed, ran out of memory or blocked";
    EXPECT_NE(Out.Said.find(Case.Says), std::string::npos) << Out.Said;
    EXPECT_LE(Out.PeakBytes, HostileBudget);
  }
}

}  // namespace

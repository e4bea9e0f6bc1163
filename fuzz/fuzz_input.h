// What the fuzz targets share: the input put where a loader reads files, and
// the campaigns of the save and campaign targets: a small fixture changed as
// the input says.
#pragma once

#include "kv_json.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

// A folder of this process's own under the temporary folder, with a trailing "/".
inline const std::string& ScratchFolder() {
  static const std::string Folder = [] {
    const char* Tmp = std::getenv("TMPDIR");
    std::string F = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/kestmarch-fuzz-" + std::to_string(getpid()) + "/";
    mkdir(F.c_str(), 0700);
    return F;
  }();
  return Folder;
}

// Writes the bytes as ScratchFolder() + Name and returns that path.
inline std::string ScratchFile(const std::string& Name, const uint8_t* Data, size_t Size) {
  const std::string Path = ScratchFolder() + Name;
  FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F || std::fwrite(Data, 1, Size, F) != Size || std::fclose(F) != 0) {
    std::perror(Path.c_str());
    std::abort();
  }
  return Path;
}

// The campaigns the save and campaign targets start from: small saves of the
// fixture (fuzz/fixtures), read once. Their members that read the same when
// absent are left out and most free residents are dead, so that a run loads
// and checks a document of a few thousand values rather than tens of thousands.
inline const std::vector<TJson>& Fixtures() {
  static const std::vector<TJson> Saves = [] {
    std::vector<TJson> Read;
    for (const char* Name : {"observed.json", "battle.json"}) {
      const std::string Path = std::string(KV_FUZZ_FIXTURES) + Name;
      FILE* F = std::fopen(Path.c_str(), "rb");
      std::string Text;
      for (int C; F && (C = std::fgetc(F)) != EOF;) Text += char(C);
      if (!F || std::fclose(F) != 0) {
        std::perror(Path.c_str());
        std::abort();
      }
      Read.push_back(ParseJson(Text));
    }
    return Read;
  }();
  return Saves;
}

namespace fuzzsave {

inline void Collect(TJson& V, std::vector<TJson*>& Nodes) {
  Nodes.push_back(&V);
  for (size_t I = 0; I < V.Size(); ++I) Collect(V.At(I), Nodes);
}

inline uint32_t Word(const uint8_t* Data) { return uint32_t(Data[0]) | uint32_t(Data[1]) << 8 | uint32_t(Data[2]) << 16 | uint32_t(Data[3]) << 24; }

}  // namespace fuzzsave

// A campaign from the input: its first byte chooses a fixture, and every seven
// bytes after it change one value of that fixture's campaign (two bytes choose
// the value in document order, one the change, four its argument): a number
// set, moved or taken to a limit, a flag turned, a value of another place
// copied, an element of a list or a member of a record removed or repeated.
// The input is a list of changes rather than a document, so that the fuzzer
// explores campaigns rather than syntax and no run spends its time parsing
// what it mutates. At most a few changes remove or repeat: each moves the
// values after it, which are then listed again. Returns the whole save, its
// checksum not yet matching.
inline TJson ChangedSave(const uint8_t* Data, size_t Size) {
  const std::vector<TJson>& Bases = Fixtures();
  TJson Save = Bases[Size ? Data[0] % Bases.size() : 0];
  TJson& State = *Save.Find("state");
  std::vector<TJson*> Nodes;
  fuzzsave::Collect(State, Nodes);
  int Reshaped = 0;
  for (size_t At = 1; At + 7 <= Size; At += 7) {
    TJson& V = *Nodes[(size_t(Data[At]) | size_t(Data[At + 1]) << 8) % Nodes.size()];
    const uint8_t Change = Data[At + 2];
    const int32_t Argument = int32_t(fuzzsave::Word(Data + At + 3));
    const uint32_t Which = uint32_t(Argument);
    if (V.Kind() == JArray || V.Kind() == JObject) {
      if (V.Size() == 0 || ++Reshaped > 4) continue;
      const size_t I = Which % V.Size();
      if (V.IsArray() && Change % 2) {
        TJson Copy = V.At(I);
        V.Push(std::move(Copy));
      } else {
        V.Erase(I);
      }
      // The values in document order have moved.
      Nodes.clear();
      fuzzsave::Collect(State, Nodes);
      continue;
    }
    static const int64_t Limits[] = {0, -1, 1, 7, 49, 255, 256, 300, 65536, INT32_MAX, INT64_MAX, INT64_MIN};
    const uint64_t U = uint64_t(V.IsInt() ? V.Int() : 0);
    switch (Change % 6) {
      case 0: V = TJson(int64_t(Argument)); break;
      case 1: V = TJson(int64_t(U + uint64_t(int64_t(int8_t(Argument))))); break;  // a step either way
      case 2: V = TJson(Limits[Which % (sizeof Limits / sizeof Limits[0])]); break;
      case 3: V = TJson(int64_t(0 - U)); break;
      case 4: V = V.Kind() == JTrue || V.Kind() == JFalse ? TJson(V.Kind() == JFalse) : TJson(true); break;
      default: {
        // Only scalars are copied: a container could hold V itself.
        const TJson& Other = *Nodes[Which % Nodes.size()];
        if (Other.Kind() != JArray && Other.Kind() != JObject) V = Other;
      }
    }
  }
  return Save;
}

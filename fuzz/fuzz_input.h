// What the fuzz targets share: the input put where a loader reads files, a
// save whose checksum is made to match its mutated campaign, and the changes
// that mutate a save as a document.
#pragma once

#include "kv_json.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Almost every mutation of a save breaks its checksum, and the load would stop
// there; so when the input is an envelope with a campaign state, the checksum
// is rewritten to match and the mutated campaign reaches the validation. Other
// inputs are written as they are.
inline std::string SealedSave(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  try {
    TJson Envelope = ParseJson(Text);
    const TJson* State = Envelope.IsObject() ? Envelope.Find("state") : nullptr;
    if (!State || !State->IsObject()) return Text;
    Envelope.Put("checksum", TJson(HashText(WriteJson(*State))));
    return WriteJson(Envelope);
  } catch (const std::runtime_error&) {
    return Text;
  }
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* Data, size_t Size, size_t MaxSize);

namespace fuzzsave {

inline void Collect(TJson& V, std::vector<TJson*>& Nodes) {
  Nodes.push_back(&V);
  for (size_t I = 0; I < V.Size(); ++I) Collect(V.At(I), Nodes);
}

// A value a file could hold in place of V: near it, at a limit, or another
// value of the document.
inline TJson Changed(const TJson& V, std::minstd_rand& R, const std::vector<TJson*>& Nodes) {
  const uint64_t U = uint64_t(V.Int());
  switch (R() % 8) {
    case 0: return TJson(int64_t(U + 1));
    case 1: return TJson(int64_t(U - 1));
    case 2: return TJson(int64_t(0 - U));
    case 3: {
      static const int64_t Limits[] = {0, -1, 1, 7, 49, 255, 256, 300, 65536, INT32_MAX, INT64_MAX, INT64_MIN};
      return TJson(Limits[R() % (sizeof Limits / sizeof Limits[0])]);
    }
    case 4: return TJson(int64_t(R() % 300));
    case 5: return TJson(int64_t(U * 2));
    default: {
      // Only scalars are borrowed: a copy of a container could be the document itself.
      const TJson& Other = *Nodes[R() % Nodes.size()];
      if (Other.Kind() == JArray || Other.Kind() == JObject) return V.IsInt() ? TJson(V.Int()) : TJson(true);
      return Other;
    }
  }
}

}  // namespace fuzzsave

// Byte-level changes to a save almost always break its JSON; this changes one
// to three values of the document instead (a number, a flag, a string, an
// element of a list or a member of a record) and writes the document back, so
// that the fuzzer explores campaigns rather than syntax errors. An input that
// does not parse gets the byte-level changes.
inline size_t MutateSave(uint8_t* Data, size_t Size, size_t MaxSize, unsigned Seed) {
  std::minstd_rand R(Seed);
  try {
    TJson Doc = ParseJson(std::string_view(reinterpret_cast<const char*>(Data), Size));
    for (int Change = 0, Count = 1 + int(R() % 3); Change < Count; ++Change) {
      std::vector<TJson*> Nodes;
      fuzzsave::Collect(Doc, Nodes);
      TJson& V = *Nodes[R() % Nodes.size()];
      if (V.Kind() == JArray || V.Kind() == JObject) {
        if (V.Size() == 0) continue;
        const size_t I = R() % V.Size();
        if (V.IsArray() && R() % 2) {
          TJson Copy = V.At(I);
          V.Push(std::move(Copy));
        } else {
          V.Erase(I);
        }
      } else if (V.Kind() == JTrue || V.Kind() == JFalse) {
        V = TJson(V.Kind() == JFalse);
      } else {
        V = fuzzsave::Changed(V, R, Nodes);
      }
    }
    const std::string Text = WriteJson(Doc);
    if (Text.size() <= MaxSize) {
      std::memcpy(Data, Text.data(), Text.size());
      return Text.size();
    }
  } catch (const std::exception&) {
  }
  return LLVMFuzzerMutate(Data, Size, MaxSize);
}

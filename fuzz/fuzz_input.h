// What the fuzz targets share: the input put where a loader reads files, and
// a save whose checksum is made to match its mutated campaign.
#pragma once

#include "kv_json.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

// A folder of this process's own under the temporary folder, with a trailing "/".
inline const std::string& ScratchFolder() {
  static const std::string Folder = [] {
    const char* Tmp = std::getenv("TMPDIR");
    std::string F = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/kestmarch-fuzz-" + std::to_string(getpid()) + "/";
    std::system(("mkdir -p '" + F + "'").c_str());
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

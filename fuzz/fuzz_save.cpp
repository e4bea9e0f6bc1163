// Loading a save: any file loads or is refused with a std::runtime_error, and
// a refused load leaves the campaign as it was.
#include "fuzz_input.h"
#include "kv_model.h"

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* Data, size_t Size, size_t MaxSize, unsigned Seed) {
  return MutateSave(Data, Size, MaxSize, Seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Sealed = SealedSave(Data, Size);
  const std::string File =
      ScratchFile("save.json", reinterpret_cast<const uint8_t*>(Sealed.data()), Sealed.size());
  TGame G;
  try {
    G.Load(File);
  } catch (const std::runtime_error&) {
    if (G.Data) std::abort();
    return 0;
  }
  if (!G.Data || !G.Validate().empty()) std::abort();
  G.StateHash();
  return 0;
}

// An order log: any file is replayed or refused with a std::runtime_error,
// never a crash, in bounded time and memory. Its seeds
// are short logs in their plain form, so that the fuzzer changes records
// rather than packed bytes.
#include "fuzz_input.h"
#include "kv_replay.h"

#include <stdexcept>

namespace {
// A run stays short: a few months of decisions are enough to reach every kind of record.
constexpr int MostSteps = 5000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string File = ScratchFile("log.replay", Data, Size);
  try {
    TReplay R(File, "", true);
    for (int Step = 0; Step < MostSteps && R.Step(); ++Step) continue;
  } catch (const std::runtime_error&) {
  }
  return 0;
}

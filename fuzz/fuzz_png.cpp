// The artwork loader: any file gives a picture within the size limits, or a
// std::runtime_error.
#include "fuzz_input.h"
#include "kv_art.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string File = ScratchFile("art.png", Data, Size);
  try {
    std::unique_ptr<TArt> Art = LoadArtPNG(File);
    if (!Art || Art->W < 1 || Art->H < 1 || Art->W > 16384 || Art->H > 16384 ||
        Art->Pixels.size() != size_t(Art->W) * size_t(Art->H))
      std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}

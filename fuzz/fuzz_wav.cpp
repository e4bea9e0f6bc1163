// The music reader: any track file gives whole samples, possibly none, and
// plays through a crossfade from the previous track without reading astray.
#include "fuzz_input.h"
#include "kv_ui_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ScratchFile("01-river-lanterns.wav", Data, Size);
  TAudio A;
  A.MusicDevice = 1;  // a device the reader takes for open; nothing is queued to it
  A.MusicData = {1, 0, 2, 0};
  A.MusicTrack = 1;
  SetMusic(A, 0, ScratchFolder());
  if (A.MusicData.size() % 2 != 0) std::abort();
  if (A.MusicData.empty()) return 0;
  TAudioSettings S;
  std::array<int16_t, MusicBlockSamples> Out;
  for (int I = 0; I < 3; ++I) MusicBlock(A, S, Out);
  return 0;
}

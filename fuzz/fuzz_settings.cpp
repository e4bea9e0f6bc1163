// The settings file: any content leaves settings the interface can use, the
// defaults with a message when the file is damaged.
#include "fuzz_input.h"
#include "kv_ui_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ResetInterfaceState();
  SaveDir = ScratchFolder();
  ScratchFile("settings.json", Data, Size);
  ReadSettings();
  if (Settings.EffectsVolume < 0 || Settings.EffectsVolume > 100 || Settings.MusicVolume < 0 ||
      Settings.MusicVolume > 100)
    std::abort();
  return 0;
}

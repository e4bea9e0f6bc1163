// Loading a save: any file loads or is refused with a std::runtime_error, and
// a refused load leaves the campaign as it was. The file is a fixture's save
// changed as the input says (see ChangedSave).
#include "fuzz_input.h"
#include "kv_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TJson Save = ChangedSave(Data, Size);
  // The envelope as the fixture has it, with the checksum made to match the
  // changed campaign, or the load would stop there. The campaign's text is
  // written once and hashed as written.
  const std::string State = WriteJson(*Save.Find("state"));
  std::string Text = "{";
  for (size_t I = 0; I < Save.Size(); ++I) {
    const std::string& Key = Save.KeyAt(I);
    Text += (I ? ", \"" : " \"") + Key + "\" : ";
    if (Key == "checksum") {
      WriteJsonString(HashText(State), Text);
    } else if (Key == "state") {
      Text += State;
    } else {
      WriteJson(Save.At(I), Text);
    }
  }
  Text += " }\n";
  const std::string File = ScratchFile("save.json", reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
  TGame G;
  try {
    G.Load(File);
  } catch (const std::runtime_error&) {
    if (G.Data) std::abort();
    return 0;
  }
  if (!G.Data) std::abort();  // Load has validated what it took
  return 0;
}

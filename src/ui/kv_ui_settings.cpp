// The settings file: read whole or not at all, like a save, and written with
// the members the game knows and nothing else.
#include "kv_files.h"
#include "kv_sdl.h"
#include "kv_ui_state.h"

#include <stdexcept>

namespace {

const char* const SettingsFile = "settings.json";

// Far above the settings file the game writes (under 1 KB): a larger file is
// not ours, and its junk is never taken in nor written back.
constexpr size_t MaxSettingsBytes = size_t(64) << 10;

// The settings that are true or false, in the order the file is written.
struct TFlagMember {
  const char* Name;
  bool* Value;
};
const TFlagMember FlagMembers[] = {{"muted", &Settings.MutedMusic},
                                   {"fastAI", &Settings.FastAI},
                                   {"sharpPixels", &Settings.SharpPixels},
                                   {"fullscreen", &Settings.Fullscreen},
                                   {"fellowshipMarks", &Settings.FellowshipMarks},
                                   {"firstSteps", &Settings.FirstSteps}};

// The settings member of binding I: "key0", "key1", ...
std::string BindingMember(int32_t I) { return "key" + std::to_string(I); }

const TJson* Member(const TJson& Read, const std::string& Name) { return Read.Find(TKey(std::string_view(Name))); }

int64_t Number(const TJson& Read, const std::string& Name, int64_t Current) {
  const TJson* V = Member(Read, Name);
  if (!V) return Current;
  if (!V->IsInt()) throw std::runtime_error("its member " + Name + " is not a number");
  return V->Int();
}

bool Flag(const TJson& Read, const std::string& Name, bool Current) {
  const TJson* V = Member(Read, Name);
  if (!V) return Current;
  if (V->Kind() != JTrue && V->Kind() != JFalse)
    throw std::runtime_error("its member " + Name + " is not true or false");
  return V->Kind() == JTrue;
}

// Whether a keyboard can send the key code: a key SDL names by its scancode,
// or a character (the control keys Backspace, Tab, Return, Escape and Delete
// among them).
bool RealKey(int64_t Code) {
  if (Code & SDLK_SCANCODE_MASK) {
    const int64_t Scancode = Code & ~int64_t(SDLK_SCANCODE_MASK);
    return Code <= INT32_MAX && Scancode > 0 && Scancode < SDL_NUM_SCANCODES &&
           *SDL_GetScancodeName(SDL_Scancode(Scancode)) != '\0';
  }
  const bool Character = Code >= ' ' && Code < 0x110000 && !(Code >= 0xd800 && Code < 0xe000);
  return Character || Code == '\b' || Code == '\t' || Code == '\r' || Code == 27;
}

int32_t BindingKey(const TJson& Read, int32_t I) {
  const std::string Name = BindingMember(I);
  const int64_t Code = Number(Read, Name, Settings.Bindings[I]);
  if (!RealKey(Code)) throw std::runtime_error("its member " + Name + " is no key (" + std::to_string(Code) + ")");
  return int32_t(Code);
}

// Sets the actions whose keys clash where both act back to their defaults, as
// the key screen refuses a key already bound; their names, or "".
std::string SettleClashes() {
  std::string Names;
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (int32_t I = 0; I < BindingCount; ++I) {
      const int32_t Clash = BindingClash(Settings.Bindings[I], I);
      if (Clash < 0) continue;
      // A default that meets a chosen key stays: the chosen one gives way.
      for (const int32_t J : {I, Clash}) {
        if (Settings.Bindings[J] == BindingTable[J].Standard) continue;
        Settings.Bindings[J] = BindingTable[J].Standard;
        Names += std::string(Names.empty() ? "" : ", ") + BindingTable[J].Name;
        Changed = true;
      }
    }
  }
  return Names;
}

}  // namespace

void ReadSettings() {
  const std::string File = SaveDir + SettingsFile;
  if (!NameExists(File)) return;
  // Read into copies and applied only once every member has been read.
  bool Reduced = Settings.ReducedMotion, Flags[std::size(FlagMembers)];
  int32_t Effects = Settings.EffectsVolume, Music = Settings.MusicVolume, Keys[BindingCount];
  try {
    const TJson Read = ParseJson(ReadTextFile(File, MaxSettingsBytes));
    if (!Read.IsObject()) throw std::runtime_error("it holds no object of settings");
    Reduced = Flag(Read, "reducedMotion", Reduced);
    for (int32_t I = 0; I < BindingCount; ++I) Keys[I] = BindingKey(Read, I);
    Effects = int32_t(Bound(Number(Read, "effectsVolume", Effects), 0, 100));
    Music = int32_t(Bound(Number(Read, "musicVolume", Music), 0, 100));
    for (size_t I = 0; I < std::size(FlagMembers); ++I)
      Flags[I] = Flag(Read, FlagMembers[I].Name, *FlagMembers[I].Value);
  } catch (const std::exception& Failure) {
    std::string Cause = Failure.what();
    if (!Cause.empty() && Cause.back() == '.') Cause.pop_back();
    Screens.MessageText = "Settings could not be read from " + File + " (" + Cause + "). Using defaults.";
    return;
  }
  Settings.ReducedMotion = Reduced;
  std::copy(std::begin(Keys), std::end(Keys), Settings.Bindings.begin());
  // A file from before Back was fixed may have moved it.
  Settings.Bindings[BackBinding] = BindingTable[BackBinding].Standard;
  Settings.EffectsVolume = Effects;
  Settings.MusicVolume = Music;
  for (size_t I = 0; I < std::size(FlagMembers); ++I) *FlagMembers[I].Value = Flags[I];
  const std::string Clashing = SettleClashes();
  if (!Clashing.empty())
    Screens.MessageText = "Keys in " + File + " that clash were refused; the defaults stand for " + Clashing + ".";
}

void SaveSettings() {
  // A fresh object: members the game does not know are not kept.
  TJson Kept = TJson::Object();
  Kept.Put("reducedMotion", TJson(Settings.ReducedMotion));
  for (int32_t I = 0; I < BindingCount; ++I)
    Kept.Put(TKey(std::string_view(BindingMember(I))), TJson(int64_t(Settings.Bindings[I])));
  Kept.Put("effectsVolume", TJson(int64_t(Settings.EffectsVolume)));
  Kept.Put("musicVolume", TJson(int64_t(Settings.MusicVolume)));
  for (const TFlagMember& M : FlagMembers) Kept.Put(TKey(std::string_view(M.Name)), TJson(*M.Value));
  const std::string File = SaveDir + SettingsFile;
  const std::string Cause = WriteFileDurably(File, WriteJson(Kept) + "\n");
  if (!Cause.empty()) throw std::runtime_error("Unable to write the settings file " + File + ": " + Cause + ".");
}

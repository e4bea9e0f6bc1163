// The catalogue of saves: found by their names, described by loading them.
#include "kv_saves.h"

#include "kv_files.h"
#include "kv_model.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>

#include <algorithm>
#include <filesystem>

namespace {

// A save's kind by its file name, or "" for a file that is no save of the game.
std::string KindOf(const std::string& Name, bool InCampaign) {
  if (!InCampaign)
    for (int32_t N = 1; N <= SlotCount; ++N)
      if (Name == SlotFile(N)) return "Slot " + std::to_string(N);
  if (Name == QuickSaveFile) return "Quicksave";
  if (Name == ContinuousSaveFile) return "Continuous save";
  if (Name == BattleAutosaveFile) return "Battle autosave";
  for (int32_t N = 1; N <= AutosaveCount; ++N)
    if (Name == AutosaveFile(N)) return "Autosave " + std::to_string(N);
  return "";
}

// The file's clock time; a name whose link leads nowhere or in a loop has the link's own.
int64_t Modified(const std::string& File) {
  struct stat Status;
  if (stat(File.c_str(), &Status) == 0) return int64_t(Status.st_mtime);
  // A folder's name ends in "/", which would follow the link again.
  const std::string Link = !File.empty() && File.back() == '/' ? File.substr(0, File.size() - 1) : File;
  return lstat(Link.c_str(), &Status) == 0 ? int64_t(Status.st_mtime) : 0;
}

// Whatever bears a save's name is loaded as the game would load it, so a
// folder, a pipe or a loop of links there lists with the reason it does not load.
TSaveEntry Describe(const std::string& File, const std::string& Kind) {
  TSaveEntry E;
  E.File = File;
  E.Kind = Kind;
  E.Modified = Modified(File);
  TGame Save;
  try {
    Save.Load(File);
  } catch (const std::exception& Failure) {
    E.Damage = Failure.what();
    return E;
  }
  TCampaign Doc = Save.Campaign();
  E.Campaign = Doc.Campaign();
  E.Scenario = Doc.Scenario();
  E.Month = Doc.Month();
  E.Year = Doc.Year();
  for (size_t F = 1; F <= TGame::Len(Doc.Factions()); ++F)
    if (Save.F(int64_t(F)).Human()) E.Leaders.push_back(Save.C(int64_t(F)).Name());
  return E;
}

// A folder whose entries cannot be read, listed so that its saves are not silently missing.
TSaveEntry Unreadable(const std::string& Folder, const std::error_code& Error) {
  TSaveEntry E;
  E.File = Folder;
  E.Kind = "Campaign folder";
  E.Modified = Modified(Folder);
  const int Cause = Error.value();
  E.Damage = Cause == ELOOP     ? "A loop of links, not a folder: " + Folder
             : Cause == ENOTDIR ? "Not a folder: " + Folder
             : Cause == ENOENT  ? "A link to nothing: " + Folder
                                : "Unable to read the folder " + Folder + ": " + FileErrorCause(Cause);
  return E;
}

// The names directly in Folder, in the same order everywhere (the folder's own
// order is the disk's); false when the folder cannot be read.
bool Names(const std::string& Folder, std::vector<std::string>& Found, std::error_code& Error) {
  std::filesystem::directory_iterator Entries(Folder, Error);
  if (Error) return false;
  for (const auto& Entry : Entries) Found.push_back(Entry.path().filename().string());
  std::sort(Found.begin(), Found.end());
  return true;
}

// The saves directly in Folder.
void Collect(const std::string& Folder, bool InCampaign, std::vector<TSaveEntry>& Saves) {
  std::error_code Error;
  std::vector<std::string> Found;
  if (!Names(Folder, Found, Error)) {
    // A missing per-user folder only means no saves yet.
    if (InCampaign || Error.value() != ENOENT) Saves.push_back(Unreadable(Folder, Error));
    return;
  }
  for (const std::string& Name : Found) {
    const std::string Kind = KindOf(Name, InCampaign);
    if (!Kind.empty()) Saves.push_back(Describe(Folder + Name, Kind));
  }
}

}  // namespace

std::string SlotFile(int32_t N) { return "slot" + std::to_string(N) + ".json"; }
std::string AutosaveFile(int32_t N) { return "auto" + std::to_string(N) + ".json"; }

std::string CampaignFolder(const std::string& Folder, const std::string& Id) { return Folder + "campaigns/" + Id + "/"; }

std::vector<TSaveEntry> ListSaves(const std::string& Folder) {
  std::vector<TSaveEntry> Saves;
  // The shared slots, and the saves of before campaigns had folders of their own.
  Collect(Folder, false, Saves);
  std::error_code Error;
  std::vector<std::string> Campaigns;
  // Every name in "campaigns" is a campaign's folder: one that is not lists as damaged.
  if (!Names(Folder + "campaigns", Campaigns, Error) && Error.value() != ENOENT)
    Saves.push_back(Unreadable(Folder + "campaigns", Error));
  for (const std::string& Id : Campaigns) Collect(CampaignFolder(Folder, Id), true, Saves);
  std::stable_sort(Saves.begin(), Saves.end(),
                   [](const TSaveEntry& A, const TSaveEntry& B) { return A.Modified > B.Modified; });
  return Saves;
}

void StampCampaign(TGame& G, const std::string& Folder, int64_t Scenario) {
  TCampaign Doc = G.Campaign();
  if (!Doc || !Doc.Campaign().empty()) return;
  // "2026-12-13 06:15:09" and the seed: "20261213-061509-730127".
  std::string Id;
  for (char C : LocalTimestamp()) Id += C == ' ' ? "-" : std::isdigit(static_cast<unsigned char>(C)) ? std::string(1, C) : "";
  Id += "-" + std::to_string(Doc.Seed());
  // Two campaigns begun in the same second with the same seed still keep apart.
  const std::string Base = Id;
  for (int32_t N = 2; IsFolder(CampaignFolder(Folder, Id)); ++N) Id = Base + "-" + std::to_string(N);
  G.NameCampaign(Id, Scenario);
}

void TGame::NameCampaign(const std::string& Id, int64_t Scenario) {
  if (!Data || Id.empty()) return;
  const TDecision Named(*this, {DNamed, {Scenario}, Id});
  Campaign().SetCampaign(Id);
  if (Scenario > 0) Campaign().SetScenario(Scenario);
}

std::string OneLine(const std::string& Text) {
  static const char Hex[] = "0123456789abcdef";
  std::string Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    // The controls of UTF-8's second block (U+0080..U+009F) move terminals too.
    const bool WideControl = C == 0xc2 && I + 1 < Text.size() && (static_cast<unsigned char>(Text[I + 1]) & 0xe0) == 0x80;
    if (C == '\\') Out += "\\\\";
    else if (C == '\n') Out += "\\n";
    else if (C == '\t') Out += "\\t";
    else if (C == '\r') Out += "\\r";
    else if (C < 0x20 || C == 0x7f) Out += std::string("\\x") + Hex[C >> 4] + Hex[C & 15];
    else if (WideControl) {
      const unsigned char Code = static_cast<unsigned char>(Text[++I]);
      Out += std::string("\\u00") + Hex[Code >> 4] + Hex[Code & 15];
    } else Out += char(C);
  }
  return Out;
}

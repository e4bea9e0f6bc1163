// The catalogue of saves: found by their names, described by loading them.
#include "kv_saves.h"

#include "kv_files.h"
#include "kv_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

// A save's kind by its file name, or "" for a file that is no save of the game.
std::string KindOf(const std::string& Name, bool InCampaign) {
  if (!InCampaign && Name.size() > 9 && Name.rfind("slot", 0) == 0 && Name.substr(Name.size() - 5) == ".json") {
    const std::string Number = Name.substr(4, Name.size() - 9);
    if (Number == "10" || (Number.size() == 1 && Number[0] >= '1' && Number[0] <= '9')) return "Slot " + Number;
  }
  if (Name == "quick.json") return "Quicksave";
  if (Name == "continue.json") return "Continuous save";
  if (Name == "battle-auto.json") return "Battle autosave";
  if (Name.size() == 10 && Name.rfind("auto", 0) == 0 && Name[4] >= '1' && Name[4] <= '3' && Name.substr(5) == ".json")
    return std::string("Autosave ") + Name[4];
  return "";
}

TSaveEntry Describe(const std::string& File, const std::string& Kind) {
  TSaveEntry E;
  E.File = File;
  E.Kind = Kind;
  struct stat Status;
  if (stat(File.c_str(), &Status) == 0) E.Modified = int64_t(Status.st_mtime);
  TGame Save;
  try {
    Save.Load(File);
  } catch (const std::exception& Failure) {
    E.Damage = Failure.what();
    return E;
  }
  const TJson* Doc = Save.Data.get();
  E.Campaign = TGame::S(Doc, "campaign");
  E.Scenario = TGame::N(Doc, "scenario");
  E.Month = TGame::N(Doc, "month");
  E.Year = TGame::N(Doc, "year");
  for (size_t F = 1; F <= TGame::Len(TGame::List(Doc, "factions")); ++F)
    if (TGame::B(Save.F(int64_t(F)), "human")) E.Leaders.push_back(TGame::S(Save.C(int64_t(F)), "name"));
  return E;
}

// The saves directly in Folder; a folder that cannot be read holds none.
void Collect(const std::string& Folder, bool InCampaign, std::vector<TSaveEntry>& Saves) {
  std::error_code Error;
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
    if (Entry.is_regular_file(Error)) Names.push_back(Entry.path().filename().string());
  // The folder's own order is the disk's; the names' order is the same everywhere.
  std::sort(Names.begin(), Names.end());
  for (const std::string& Name : Names) {
    const std::string Kind = KindOf(Name, InCampaign);
    if (!Kind.empty()) Saves.push_back(Describe(Folder + Name, Kind));
  }
}

}  // namespace

std::string CampaignFolder(const std::string& Folder, const std::string& Id) { return Folder + "campaigns/" + Id + "/"; }

std::vector<TSaveEntry> ListSaves(const std::string& Folder) {
  std::vector<TSaveEntry> Saves;
  // The shared slots, and the saves of before campaigns had folders of their own.
  Collect(Folder, false, Saves);
  std::error_code Error;
  std::vector<std::string> Campaigns;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder + "campaigns", Error))
    if (Entry.is_directory(Error)) Campaigns.push_back(Entry.path().filename().string());
  std::sort(Campaigns.begin(), Campaigns.end());
  for (const std::string& Id : Campaigns) Collect(CampaignFolder(Folder, Id), true, Saves);
  std::stable_sort(Saves.begin(), Saves.end(),
                   [](const TSaveEntry& A, const TSaveEntry& B) { return A.Modified > B.Modified; });
  return Saves;
}

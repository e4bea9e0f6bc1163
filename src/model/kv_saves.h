// The saves of every campaign in the per-user folder: the ten shared slots
// beside the folder "campaigns", which holds one folder per campaign with its
// quicksave, its continuous save, its three month autosaves and its battle
// autosave. What each save holds is read by loading it, so a damaged one is
// listed with the reason it cannot be loaded; so is anything else that bears a
// save's name (a folder, a pipe, a device, a loop of links) and a campaign
// folder that cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGame;

// The saves' file names, which the catalogue recognises and the game writes.
constexpr int32_t SlotCount = 10, AutosaveCount = 3;
std::string SlotFile(int32_t N);      // "slot3.json", shared by every campaign (1..SlotCount)
std::string AutosaveFile(int32_t N);  // "auto2.json", a campaign's month autosaves in turn (1..AutosaveCount)
inline const char* const QuickSaveFile = "quick.json";
inline const char* const ContinuousSaveFile = "continue.json";  // written after every month and battle
inline const char* const BattleAutosaveFile = "battle-auto.json";

struct TSaveEntry {
  std::string File;            // the save's path
  std::string Kind;            // "Slot 3", "Quicksave", "Continuous save", "Autosave 2", "Battle autosave", "Campaign folder"
  std::string Campaign;        // the campaign's identity; empty for a save made before campaigns had one
  int64_t Scenario = 0;        // 1..4, or 0 when the save does not say
  int64_t Month = 0, Year = 0;
  std::vector<std::string> Leaders;  // the people's leaders; none in an observed campaign
  int64_t Modified = 0;        // the file's clock time, seconds since 1970
  std::string Damage;          // why it cannot be loaded; empty when it can
};

// The folder of campaign Id's own saves inside the per-user folder Folder (both with a trailing "/").
std::string CampaignFolder(const std::string& Folder, const std::string& Id);

// Every save in Folder and in its campaigns' folders, newest first.
std::vector<TSaveEntry> ListSaves(const std::string& Folder);

// Gives a campaign begun without one its identity, from the clock and its seed,
// unique among the campaign folders in Folder, and its scenario (0: leaves it
// unsaid). A campaign that has an identity keeps it.
void StampCampaign(TGame& G, const std::string& Folder, int64_t Scenario);

// Text with its control characters written as escapes ("\\n", "\\x1b") and
// its backslashes doubled, so that a name prints as one line and moves no terminal.
std::string OneLine(const std::string& Text);

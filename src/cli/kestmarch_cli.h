// Shared by the subcommands of kestmarch-cli.
#pragma once

#include "kv_model.h"

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

// Bad arguments: the usage line is printed and the program exits with 2.
struct TUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// kestmarch-cli render: pictures painted by the game's own code, written as PNG.
int Render(const std::vector<std::string>& Args);
// kestmarch-cli colours: each owner the map can tell apart, 0 for land nobody
// holds, with its territory and chip colours.
int Colours(const std::vector<std::string>& Args);
// What render screen sets up before the frame: the dialog of an order (a
// name or number, "" for none) and which of its pickers, the town page, and
// the province and character the screen is about (0: as the game would choose).
struct TScreenOptions {
  std::string Order, Picker = "actor";
  int32_t TownPage = 0, Province = 0, Character = 0;
  int32_t BattleSteps = 0;  // computer steps of the battle in the save before the frame, so its log has lines
};
// render screen SAVE SCREEN: one frame of an interface screen for the campaign in SAVE.
void RenderScreen(const std::string& Save, const std::string& Which, const TScreenOptions& Options,
                  const std::string& Png);
// The program's start as far as the interface needs it, without a window: the
// campaign in SAVE loaded, a software renderer on a W x H surface (see
// OpenOffscreen). Raises when the save does not load.
struct SDL_Surface;
SDL_Surface* OpenInterface(const std::string& Save, int32_t W, int32_t H);
void CloseInterface(SDL_Surface* Surface);
// "SCDialog": the enumerator name of an interface screen.
const char* ScreenName(int32_t S);
// kestmarch-cli ui SAVE [inputs]: the interface driven headless, its last frame printed as JSON.
int Ui(const std::vector<std::string>& Args);
// render portrait SAVE CID: the portrait as the interface composes it.
void RenderPortrait(const std::string& Save, int32_t Cid, const std::string& Png);

// Arguments shared by the subcommands.
// An order kind given by its enumerator name ("ORest") or its number.
TOrder OrderKind(const std::string& Text);
bool ParseInteger(const std::string& Text, int64_t& V);
int64_t Integer(const std::string& Text);
const std::string& OptionValue(const std::vector<std::string>& Args, size_t& I);
std::string Lines(const std::deque<std::string>& Log);

// The options of a new campaign: --world, --scenario, --leaders, --difficulty, --seed.
struct TNewOptions {
  std::string World;
  int64_t Scenario = 1, Difficulty = 2, Seed = 730127;
  std::vector<int64_t> Leaders;
};
TNewOptions DefaultNewOptions();
// Takes the option at Args[I], with its value, when it is one of them.
bool NewOption(const std::vector<std::string>& Args, size_t& I, TNewOptions& Options);
void StartCampaign(TGame& G, const TNewOptions& Options);

// kestmarch-cli observe: the computer plays as the game's main loop lets it, without waiting.
int Observe(const std::vector<std::string>& Args);

// kestmarch-cli saves [FOLDER]: every save in the per-user folder or FOLDER, newest first.
int Saves(const std::vector<std::string>& Args);

// kestmarch-cli replay LOG: an order log played again, checked, cut at a month or counted.
int Replay(const std::vector<std::string>& Args);

// kestmarch-cli online: a seat of an online campaign, through a referee.
int Online(const std::vector<std::string>& Args);

// kestmarch-cli tournament: many observed campaigns, and a table of how they ended.
int Tournament(const std::vector<std::string>& Args);

// What the setup screen says of each scenario and each difficulty, so that a
// newcomer can choose without having played: one table, read by the screen.
#include "kv_ui_state.h"

namespace {

// Per scenario: the situation and who is strong, then whom it suits.
const char* const ScenarioNotes[4][2] = {
    {"Ten fellowships start landless on the road; Wren Calloway leads.",
     "Suits a first campaign: almost twelve years before the invasion."},
    {"Each holds one province; the Chancellor's court holds four.",
     "A second campaign: a home at once, but under seven years left."},
    {"Two provinces each, rivals on every border; Wren Calloway leads.",
     "For those who know the orders: more to govern, under six years."},
    {"Three provinces each, war on every side; the court holds four.",
     "The hardest start: much to hold and barely five years to the end."},
};

// What each difficulty does to the rivals and to the sworn companions.
const char* const DifficultyNotes[5] = {
    "Rivals play by the book; you may swear up to nine companions.",
    "Rivals play by the book; up to eight sworn companions.",
    "Rivals plan for the Writ and gather their armies; seven sworn.",
    "Rivals plan for the Writ and march at good odds; six sworn.",
    "Rivals plan for the Writ and strike at narrow odds; five sworn."};

}  // namespace

std::string ScenarioNote(int64_t Scenario, int32_t Line) {
  return ScenarioNotes[Bound(Scenario, 1, 4) - 1][Line == 0 ? 0 : 1];
}

std::string DifficultyNote(int64_t Difficulty) { return DifficultyNotes[Bound(Difficulty, 1, 5) - 1]; }

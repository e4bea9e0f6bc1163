// A loaded campaign played on: valid after the load means valid after every
// step the game can take from there. The campaign is a fixture changed as the
// input says (see ChangedSave). The computer takes a few steps as on the main
// loop's ticks (a battle under way advancing as they do), then the rest of the
// month's turns pass and the month ends; the state is checked after each.
#include "fuzz_input.h"
#include "kv_model.h"

namespace {

// Few steps, each checked: a run stays short, so the fuzzer tries many campaigns.
constexpr int Steps = 3;

void Check(const TGame& G, const char* Step, int Number) {
  const std::string Problem = G.Validate();
  if (Problem.empty()) return;
  std::fprintf(stderr, "invalid after %s %d: %s\n", Step, Number, Problem.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Taken as a load takes a document: only when it is valid. The file and its
  // parse are the save target's; here every run goes to playing.
  TJson Save = ChangedSave(Data, Size);
  TGame G;
  G.Data = std::make_unique<TJson>(std::move(*Save.Find("state")));
  if (!G.Validate().empty()) return 0;
  for (int Step = 1; Step <= Steps; ++Step) {
    const bool Battle = G.InBattle();
    if (!G.ComputerStep(1)) break;
    Check(G, Battle ? "battle step" : "computer step", Step);
  }
  if (G.InBattle() || G.Finished()) return 0;
  // Whoever has not acted this month rests, as a player who ends the turn.
  const int64_t Month = TGame::N(G.Data.get(), "month");
  for (int Turn = 1; Turn <= 1000 && !G.Finished() && TGame::N(G.Data.get(), "month") == Month; ++Turn)
    G.FinishOrder();
  Check(G, "month-end", 1);
  return 0;
}

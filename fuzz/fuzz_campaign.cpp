// A loaded campaign played on: the computer takes a few dozen steps as on the
// main loop's ticks, and the states it reaches stay valid, so saving them would
// succeed. A load that is refused ends the run.
#include "fuzz_input.h"
#include "kv_model.h"

namespace {

constexpr int Steps = 40;
// A validation costs several steps' time: checking every fourth state and the
// last keeps the runs many while a broken invariant still shows.
constexpr int ValidateEvery = 4;

void Invalid(const std::string& Problem, int Step) {
  std::fprintf(stderr, "invalid after step %d: %s\n", Step, Problem.c_str());
  std::abort();
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* Data, size_t Size, size_t MaxSize, unsigned Seed) {
  return MutateSave(Data, Size, MaxSize, Seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Sealed = SealedSave(Data, Size);
  const std::string File =
      ScratchFile("campaign.json", reinterpret_cast<const uint8_t*>(Sealed.data()), Sealed.size());
  TGame G;
  try {
    G.Load(File);
  } catch (const std::runtime_error&) {
    return 0;
  }
  for (int Step = 1; Step <= Steps && !G.Finished(); ++Step) {
    if (G.InBattle()) {
      TJson* Bt = G.Battle();
      const bool Humans = G.Human(TGame::N(Bt, "attacker")) || G.Human(TGame::N(Bt, "defender"));
      if (G.BattleHuman() || (Humans && (TGame::B(Bt, "defensePrompt") || TGame::B(Bt, "deploy")))) break;
      if (!Humans) {
        // Two computer fellowships: nobody answers the prompts.
        TGame::Put(Bt, "deploy", false);
        TGame::Put(Bt, "defensePrompt", false);
      }
      G.BattleAI();
    } else {
      if (G.AwaitsPlayer()) break;
      G.AdvanceAI(1);
    }
    if (Step % ValidateEvery != 0 && Step != Steps && !G.Finished()) continue;
    const std::string Problem = G.Validate();
    if (!Problem.empty()) Invalid(Problem, Step);
  }
  return 0;
}

// kestmarch-cli replay: an order log played again from its starting document,
// every month-end's hash checked; the campaign as it stood at a month's end
// written as a save; and what the log holds.
#include "kestmarch_cli.h"

#include "kv_replay.h"

#include <iostream>

namespace {

struct TReplayOptions {
  std::string Log, Out, World = DefaultNewOptions().World;
  bool Verify = false, Stats = false, To = false;
  int64_t Month = 0, Year = 0;
};

TReplayOptions ReplayOptions(const std::vector<std::string>& Args) {
  TReplayOptions O;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--verify") {
      O.Verify = true;
    } else if (A == "--stats") {
      O.Stats = true;
    } else if (A == "-o") {
      O.Out = OptionValue(Args, I);
    } else if (A == "--world") {
      O.World = OptionValue(Args, I);
    } else if (A == "--to") {
      const std::string When = OptionValue(Args, I);
      const size_t Slash = When.find('/');
      if (Slash == std::string::npos || !ParseInteger(When.substr(0, Slash), O.Month) ||
          !ParseInteger(When.substr(Slash + 1), O.Year) || O.Month < 1 || O.Month > 12)
        throw TUsageError("--to takes MONTH/YEAR, such as 4/316: " + When);
      O.To = true;
    } else if (!A.empty() && A[0] != '-' && O.Log.empty()) {
      O.Log = A;
    } else {
      throw TUsageError("unknown option: " + A);
    }
  }
  if (O.Log.empty()) throw TUsageError("replay needs a log file");
  if (O.To == O.Out.empty()) throw TUsageError("--to MONTH/YEAR and -o SAVE go together");
  return O;
}

void PrintStats(const TReplay& R) {
  const TReplayStats& S = R.Stats();
  const std::string Result = R.Game.Campaign().Result();
  std::cout << "months " << S.Months << ", decisions " << S.Decisions << ", battles " << S.Battles
            << ", winner: " << (R.Game.Finished() ? Result : "none yet") << "\n";
}

}  // namespace

int Replay(const std::vector<std::string>& Args) {
  const TReplayOptions O = ReplayOptions(Args);
  // Only a campaign saved with --to needs the log the replay keeps of itself.
  TReplay R(O.Log, O.World, !O.To);
  try {
    if (O.To) {
      if (!R.Seek(O.Month, O.Year))
        throw std::runtime_error("the log never reaches the end of " + std::to_string(O.Month) + "/" + std::to_string(O.Year) + ".");
      R.Game.Save(O.Out);
    } else {
      while (R.Step()) {
      }
    }
  } catch (const std::runtime_error& E) {
    if (!O.Verify) throw;
    std::cout << "mismatch: " << E.what() << "\n";
    return 1;
  }
  if (O.Verify)
    std::cout << "ok: " << R.Stats().Months << " month-ends match, the document " << R.Game.StateHash() << "\n";
  if (O.Stats) PrintStats(R);
  return 0;
}

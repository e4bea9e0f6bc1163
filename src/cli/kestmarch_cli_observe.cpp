// kestmarch-cli observe: the computer acts exactly as on the main loop's
// computer-player ticks, without waiting, until the months asked for have
// passed, the campaign ends, a player must act, or nothing moves any more.
#include "kestmarch_cli.h"

#include <iostream>

namespace {

struct TObserveOptions {
  std::string Save, Out;
  bool Fresh = false, Validate = false, ValidateSteps = false, Quiet = false, Attributed = false;
  int64_t Months = 12;
  TNewOptions New = DefaultNewOptions();
};

TObserveOptions ObserveOptions(const std::vector<std::string>& Args) {
  TObserveOptions O;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--new")
      O.Fresh = true;
    else if (A == "--months")
      O.Months = Integer(OptionValue(Args, I));
    else if (A == "-o")
      O.Out = OptionValue(Args, I);
    else if (A == "--validate")
      O.Validate = true;
    else if (A == "--validate-steps")
      O.Validate = O.ValidateSteps = true;
    else if (A == "--quiet")
      O.Quiet = true;
    else if (A == "--attributed")
      O.Attributed = true;
    else if (NewOption(Args, I, O.New))
      continue;
    else if (!A.empty() && A[0] != '-' && O.Save.empty())
      O.Save = A;
    else
      throw TUsageError("unknown option: " + A);
  }
  if (O.Fresh == !O.Save.empty()) throw TUsageError("observe needs a save file or --new");
  return O;
}

// Where the campaign stands: a turn is closed whenever this changes.
struct TPlace {
  int64_t Year, Month, Index;
  bool operator==(const TPlace& O) const { return Year == O.Year && Month == O.Month && Index == O.Index; }
};

TPlace PlaceOf(const TGame& G) {
  TCampaign Doc = G.Campaign();
  return {Doc.Year(), Doc.Month(), Doc.QueueIndex()};
}

// Steps at one queue entry after which an unchanged document means a stall.
// The longest battle, thirty days of ten units a side taken two steps a tick,
// stays at one entry for a few hundred steps.
constexpr int64_t StallSteps = 2000;

}  // namespace

int Observe(const std::vector<std::string>& Args) {
  const TObserveOptions O = ObserveOptions(Args);
  TGame G;
  if (O.Fresh)
    StartCampaign(G, O.New);
  else
    G.Load(O.Save);

  uint64_t Shown = G.Noted - std::min<uint64_t>(G.Noted, G.Log.size());
  auto ShowLog = [&] {
    const uint64_t Fresh = std::min<uint64_t>(G.Noted - Shown, G.Log.size());
    if (!O.Quiet)
      for (size_t I = G.Log.size() - size_t(Fresh); I < G.Log.size(); ++I)
        // The observer leads no fellowship: every "your" is named.
        std::cout << (O.Attributed ? G.AttributedFor(I, 0) : G.Log[I]) << "\n";
    Shown = G.Noted;
  };
  ShowLog();

  int64_t Months = 0, Turns = 0, Battles = 0;
  uint64_t Followed = G.Story.Serial;
  // Steps taken at the current entry; the document's hash, Anchor, is taken
  // halfway through StallSteps and compared at its end, so that the many
  // short stays at one entry (a battle's days) are never hashed.
  int64_t Streak = 0;
  std::string Anchor;
  std::string Stop;
  int Code = 0;
  TPlace Here = PlaceOf(G);
  int64_t Steps = 0;
  while (Months < O.Months && !G.Finished()) {
    const bool Fighting = G.InBattle();
    // One step a tick, rather than the game's eight at full speed, plays the
    // same orders and lets every turn and month-end be seen.
    if (!G.ComputerStep(1)) {
      Stop = Fighting ? "a player must act in the battle for " + G.P(G.Battle().Destination()).Name()
                      : "a player must act at queue entry " + std::to_string(Here.Index) + ": " +
                            std::to_string(G.Current());
      break;
    }
    ++Steps;
    const std::string Problem = O.ValidateSteps ? G.Validate() : std::string();
    if (G.Story.Serial != Followed) {
      Followed = G.Story.Serial;
      // A battle loaded with the save was begun before this run.
      Battles += !Fighting;
    }
    ShowLog();
    if (!Problem.empty()) {
      Stop = "invalid after step " + std::to_string(Steps) + " in month " + std::to_string(Months + 1) + ": " + Problem;
      Code = 3;
      break;
    }
    const TPlace Now = PlaceOf(G);
    if (Now == Here) {
      if (++Streak == StallSteps / 2) {
        Anchor = G.StateHash();
      } else if (Streak == StallSteps) {
        if (G.StateHash() == Anchor) {
          Stop = "stalled at queue entry " + std::to_string(Now.Index) + ": " + std::to_string(G.Current());
          Code = 4;
          break;
        }
        Streak = 0;
      }
      continue;
    }
    Streak = 0;
    ++Turns;
    if (Now.Month != Here.Month || Now.Year != Here.Year) {
      ++Months;
      if (O.Validate) {
        const std::string Broken = G.Validate();
        if (!Broken.empty()) {
          Stop = "invalid after month " + std::to_string(Months) + ": " + Broken;
          Code = 3;
          break;
        }
      }
    }
    Here = Now;
  }
  if (!Stop.empty()) std::cout << Stop << "\n";
  if (Code == 0 && !O.Out.empty()) G.Save(O.Out);
  std::cout << "months " << Months << ", turns " << Turns << ", battles " << Battles << ", ended "
            << (G.Finished() ? "true" : "false") << ", result: " << G.Campaign().Result() << "\n";
  return Code;
}

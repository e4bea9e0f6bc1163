// kestmarch-cli tournament: many observed campaigns played headless, and a
// table of how they ended and how each computer style fared. Every campaign is
// deterministic, so the table is the same whichever worker played which
// campaign; --jobs N shares them among N processes.
#include "kestmarch_cli.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

namespace {

// Fellowships 1 to Leaders fill the per-fellowship arrays. Fellowship 11 is tracked only through
// its home province, for counting court wars.
constexpr int64_t Leaders = 10, Chancellor = 11;
// Indexed by the 0 or 1 that G.Strategist gives, as stored in TPlayed::Style.
const char* const Styles[2] = {"standard", "strategist"};

// Both ends are inclusive: {1, 4} means 1, 2, 3 and 4.
struct TRange {
  int64_t First = 1, Last = 1;
};

struct TTournament {
  std::string World = DefaultNewOptions().World;
  TRange Scenarios{1, 4}, Seeds{1, 1};
  int64_t Difficulty = 2, Jobs = 1, Months = 0;  // Months 0: every campaign to its end
  std::map<int64_t, std::string> Styles;         // --style overrides, by fellowship
  bool Each = false;
};

// "3" or "1-4".
TRange RangeOf(const std::string& Text) {
  // The search starts at position 1 so that a leading minus is not taken for the range's dash.
  // "-3" gives -3 to -3, which the seed check then refuses, and "1-4" gives 1 to 4.
  const size_t Dash = Text.find('-', 1);
  TRange R;
  R.First = Integer(Text.substr(0, Dash));
  R.Last = Dash == std::string::npos ? R.First : Integer(Text.substr(Dash + 1));
  if (R.First > R.Last) throw TUsageError("an empty range: " + Text);
  return R;
}

TTournament TournamentOptions(const std::vector<std::string>& Args) {
  TTournament T;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--scenarios") {
      T.Scenarios = RangeOf(OptionValue(Args, I));
      if (T.Scenarios.First < 1 || T.Scenarios.Last > 4) throw TUsageError("scenarios are 1..4");
    } else if (A == "--seeds") {
      T.Seeds = RangeOf(OptionValue(Args, I));
      if (T.Seeds.First < 0 || T.Seeds.Last > int64_t(UINT32_MAX)) throw TUsageError("seeds are 0..4294967295");
    } else if (A == "--difficulty") {
      T.Difficulty = Integer(OptionValue(Args, I));
    } else if (A == "--jobs") {
      T.Jobs = Integer(OptionValue(Args, I));
      // Caps the number of forked worker processes.
      if (T.Jobs < 1 || T.Jobs > 64) throw TUsageError("jobs are 1..64");
    } else if (A == "--months") {
      T.Months = Integer(OptionValue(Args, I));
    } else if (A == "--world") {
      T.World = OptionValue(Args, I);
    } else if (A == "--each") {
      T.Each = true;
    } else if (A == "--style") {
      const std::string& V = OptionValue(Args, I);
      // "3=strategist" gives fellowship 3 and "strategist". A bare "3" leaves Style empty, so it
      // is refused. A second --style for the same fellowship replaces the first.
      const size_t Eq = V.find('=');
      const int64_t Fid = Integer(V.substr(0, Eq));
      const std::string Style = Eq == std::string::npos ? "" : V.substr(Eq + 1);
      if (Fid < 1 || Fid > Leaders || (Style != Styles[0] && Style != Styles[1]))
        throw TUsageError("--style takes FID=standard or FID=strategist, FID 1..10: " + V);
      T.Styles[Fid] = Style;
    } else {
      throw TUsageError("unknown option: " + A);
    }
  }
  return T;
}

// One campaign, as a worker reports it.
struct TPlayed {
  int64_t Scenario = 0, Seed = 0, Months = 0, Battles = 0, Writs = 0, CourtWars = 0, Winner = 0;
  bool Ended = false, Invaded = false;
  // Index 0 of each array is unused. Style holds 0 or 1 for a fellowship in the campaign and -1
  // otherwise, and Provinces counts what each fellowship holds at the end.
  std::array<int64_t, Leaders + 1> Style{}, Provinces{};  // per fellowship; Style -1: not in this campaign

  // One line of 29 space-separated numbers, with booleans written as 0 or 1. Read parses them in
  // exactly this order, so any field added must be added to both.
  std::string Line() const {
    std::ostringstream Out;
    Out << Scenario << " " << Seed << " " << Months << " " << Battles << " " << Writs << " " << CourtWars << " "
        << Winner << " " << Ended << " " << Invaded;
    for (int64_t F = 1; F <= Leaders; ++F) Out << " " << Style[size_t(F)] << " " << Provinces[size_t(F)];
    return Out.str();
  }
  static TPlayed Read(const std::string& Text) {
    std::istringstream In(Text);
    TPlayed C;
    In >> C.Scenario >> C.Seed >> C.Months >> C.Battles >> C.Writs >> C.CourtWars >> C.Winner >> C.Ended >> C.Invaded;
    for (int64_t F = 1; F <= Leaders; ++F) In >> C.Style[size_t(F)] >> C.Provinces[size_t(F)];
    // Catches a short or non-numeric line. Extra text after the last number is not checked.
    if (!In) throw std::runtime_error("a worker's report is damaged: " + Text);
    return C;
  }
  // Won, or held the most provinces (shared, at least one) when nobody won.
  bool Top(int64_t Fid) const {
    if (Winner != 0) return Winner == Fid;
    // Skips index 0. With provinces 3, 5 and 5, both fellowships holding 5 are top; when every
    // count is zero, no fellowship is.
    const int64_t Most = *std::max_element(Provinces.begin() + 1, Provinces.end());
    return Most > 0 && Provinces[size_t(Fid)] == Most;
  }
};

// The campaign played as the observed game plays it, one computer step at a time.
TPlayed Play(const TTournament& T, int64_t Scenario, int64_t Seed) {
  TGame G;
  // Zero leaders and an empty list, so every fellowship is played by the computer.
  G.NewGame(T.World, Scenario, 0, T.Difficulty, {}, uint32_t(Seed));
  // Applied after NewGame, so an override replaces the style that NewGame set up.
  for (const auto& [Fid, Style] : T.Styles) G.F(Fid).SetStyle(Style);
  TPlayed C;
  C.Scenario = Scenario;
  C.Seed = Seed;
  for (int64_t F = 1; F <= Leaders; ++F)
    C.Style[size_t(F)] = G.F(F).Active() ? int64_t(G.Strategist(F)) : -1;

  // Doc is taken once before the loop. Each later Month(), Result() and Winner() is read through
  // it.
  const TCampaign Doc = G.Campaign();
  // Noted counts every line ever noted, while Log keeps only some of them. Seen marks how far the
  // count had reached, so each step scans only the lines added since.
  int64_t Month = Doc.Month(), Seen = int64_t(G.Noted);
  uint64_t Followed = G.Story.Serial;
  // Far more steps than any campaign takes: a campaign that never ends stops instead of hanging.
  for (int64_t Steps = 0; !G.Finished() && Steps < 5000000; ++Steps) {
    // The step's result is ignored here. A step that makes no progress still counts toward the
    // cap.
    G.ComputerStep(1);
    // A change in the story's serial marks a new battle.
    if (G.Story.Serial != Followed) {
      Followed = G.Story.Serial;
      ++C.Battles;
      const int64_t Court = G.F(Chancellor).Home();
      // A court war is a battle at fellowship 11's home province that fellowship 11 did not start.
      // It is counted only when that fellowship has a home.
      if (Court > 0 && G.Story.Destination == Court && G.Story.Attacker != Chancellor) ++C.CourtWars;
    }
    // With Seen 100, Noted 105 and only 3 lines kept, Fresh is 3 and only the kept lines are
    // scanned.
    const int64_t Fresh = std::min<int64_t>(int64_t(G.Noted) - Seen, int64_t(G.Log.size()));
    for (size_t I = G.Log.size() - size_t(Fresh); I < G.Log.size(); ++I)
      if (G.Log[I].rfind("The sovereign grants ", 0) == 0) ++C.Writs;
    Seen = int64_t(G.Noted);
    if (Doc.Month() != Month) {
      Month = Doc.Month();
      // C.Months is at least 1 after the increment, so Months 0 never matches and the campaign
      // runs to its end or to the cap.
      if (++C.Months == T.Months) break;
    }
  }
  C.Ended = G.Finished();
  // Only an ended campaign whose result text names the northern invasion counts as invaded.
  C.Invaded = C.Ended && Doc.Result().find("northern invasion") != std::string::npos;
  C.Winner = Doc.Winner();
  // Provinces 1 to 49 are counted. Owners outside 1 to Leaders, such as 0 or fellowship 11, are
  // left out.
  for (int64_t P = 1; P <= 49; ++P) {
    const int64_t Owner = G.P(P).Owner();
    if (Owner >= 1 && Owner <= Leaders) ++C.Provinces[size_t(Owner)];
  }
  return C;
}

// Scenario-major order: scenarios 1-2 with seeds 1-3 give (1,1), (1,2), (1,3), (2,1) and so on.
// PlayAll sorts its reports back into this order.
std::vector<std::pair<int64_t, int64_t>> Schedule(const TTournament& T) {
  std::vector<std::pair<int64_t, int64_t>> Out;
  for (int64_t S = T.Scenarios.First; S <= T.Scenarios.Last; ++S)
    for (int64_t Seed = T.Seeds.First; Seed <= T.Seeds.Last; ++Seed) Out.push_back({S, Seed});
  return Out;
}

// Plays every campaign of the schedule, in N processes when asked; the
// reports come back in the schedule's order whoever played them.
std::vector<TPlayed> PlayAll(const TTournament& T) {
  const auto Plan = Schedule(T);
  std::vector<TPlayed> Done;
  // With one job, everything runs in this process with no fork.
  if (T.Jobs == 1) {
    for (const auto& [S, Seed] : Plan) Done.push_back(Play(T, S, Seed));
    return Done;
  }
  // Flushed before forking, so that text still buffered is not written again by each child.
  std::cout.flush();
  std::vector<std::pair<pid_t, FILE*>> Workers;
  for (int64_t W = 0; W < T.Jobs; ++W) {
    int Ends[2];
    if (pipe(Ends) != 0) throw std::runtime_error("cannot open a pipe to a worker");
    const pid_t Pid = fork();
    if (Pid < 0) throw std::runtime_error("cannot start a worker process");
    // Worker W plays plan entries W, W + Jobs, and so on. With 3 jobs and 8 campaigns, worker 0
    // plays 0, 3 and 6, worker 1 plays 1, 4 and 7, and worker 2 plays 2 and 5.
    if (Pid == 0) {
      close(Ends[0]);
      FILE* Out = fdopen(Ends[1], "w");
      int Code = 0;
      try {
        for (size_t I = size_t(W); I < Plan.size(); I += size_t(T.Jobs))
          std::fprintf(Out, "%s\n", Play(T, Plan[I].first, Plan[I].second).Line().c_str());
      } catch (const std::exception& E) {
        std::fprintf(stderr, "error: %s\n", E.what());
        Code = 1;
      }
      // The stream is closed before _exit, because _exit flushes no stdio buffers. _exit also
      // skips the exit handlers that the parent's state would otherwise run twice.
      std::fclose(Out);
      _exit(Code);
    }
    // The parent closes its copy of the write end, so fgets sees end-of-file once the child closes
    // its own.
    close(Ends[1]);
    Workers.push_back({Pid, fdopen(Ends[0], "r")});
  }
  bool Failed = false;
  // Workers are drained one after another. A later worker whose pipe fills waits in its write
  // until the parent reaches it.
  for (auto& [Pid, In] : Workers) {
    char Buf[1024];
    while (std::fgets(Buf, sizeof Buf, In)) Done.push_back(TPlayed::Read(Buf));
    std::fclose(In);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    Failed = Failed || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0;
  }
  // The count check also catches a worker that stopped partway without a failing status.
  if (Failed || Done.size() != Plan.size()) throw std::runtime_error("a worker did not finish its campaigns");
  // Each scenario and seed pair appears once, so sorting by the pair restores the schedule's order
  // whichever worker played each campaign.
  std::sort(Done.begin(), Done.end(), [](const TPlayed& A, const TPlayed& B) {
    return std::make_pair(A.Scenario, A.Seed) < std::make_pair(B.Scenario, B.Seed);
  });
  return Done;
}

// A share with its Wilson 95% interval, in percent: "42.0% (30.1-54.9)".
std::string Share(int64_t Hits, int64_t Of) {
  // Hits 5 of 10 gives Mid 0.5 and Half about 0.263, printed as "50.0% (23.7-76.3)". The bounds
  // are clamped to 0 to 100 percent, and no trials give "-".
  if (Of == 0) return "-";
  const double Z = 1.96, N = double(Of), P = double(Hits) / N;
  const double Mid = (P + Z * Z / (2 * N)) / (1 + Z * Z / N);
  const double Half = Z * std::sqrt(P * (1 - P) / N + Z * Z / (4 * N * N)) / (1 + Z * Z / N);
  std::ostringstream Out;
  Out << std::fixed << std::setprecision(1) << 100 * P << "% (" << 100 * std::max(0.0, Mid - Half) << "-"
      << 100 * std::min(1.0, Mid + Half) << ")";
  return Out.str();
}

// A mean with its normal 95% interval: "2.41 (1.90-2.92)".
std::string Mean(const std::vector<int64_t>& V) {
  if (V.empty()) return "-";
  double Sum = 0, Squares = 0;
  for (int64_t X : V) Sum += double(X);
  const double M = Sum / double(V.size());
  for (int64_t X : V) Squares += (double(X) - M) * (double(X) - M);
  // Uses the sample variance (dividing by n - 1) over n. {1, 3} gives mean 2 and Half 1.96,
  // printed as "2.00 (0.04-3.96)". A single value gets a zero half-width, and the lower bound is
  // not clamped.
  const double Half = V.size() > 1 ? 1.96 * std::sqrt(Squares / double(V.size() - 1) / double(V.size())) : 0;
  std::ostringstream Out;
  Out << std::fixed << std::setprecision(2) << M << " (" << M - Half << "-" << M + Half << ")";
  return Out.str();
}

std::string Fixed1(double V) {
  std::ostringstream Out;
  Out << std::fixed << std::setprecision(1) << V;
  return Out.str();
}

void ScenarioRow(const std::string& Name, const std::vector<const TPlayed*>& Rows) {
  int64_t Invaded = 0, Defeated = 0, Writs = 0, CourtWars = 0, Battles = 0, Months = 0;
  std::map<int64_t, int64_t> By;
  std::array<int64_t, 2> WinnerStyle{};
  for (const TPlayed* C : Rows) {
    Invaded += C->Invaded;
    if (C->Winner > 0) {
      ++Defeated;
      ++By[C->Winner];
      // A winner's style is tallied only for a winner in 1 to Leaders that took part, so that the
      // style is 0 or 1.
      if (C->Winner <= Leaders && C->Style[size_t(C->Winner)] >= 0) ++WinnerStyle[size_t(C->Style[size_t(C->Winner)])];
    }
    Writs += C->Writs;
    CourtWars += C->CourtWars;
    Battles += C->Battles;
    Months += C->Months;
  }
  const int64_t Count = int64_t(Rows.size());
  std::string Whom;
  // Fellowships come in ascending order from the map, as in "3x2,5x1".
  for (const auto& [Fid, N] : By) Whom += (Whom.empty() ? "" : ",") + std::to_string(Fid) + "x" + std::to_string(N);
  std::cout << std::left << std::setw(9) << Name << std::right << std::setw(10) << Count << std::setw(9) << Invaded
            << std::setw(9) << Defeated << std::setw(10) << Count - Invaded - Defeated << std::setw(7) << Writs
            << std::setw(11) << CourtWars << std::setw(9) << Fixed1(double(Battles) / double(std::max<int64_t>(1, Count)))
            << std::setw(8) << Fixed1(double(Months) / double(std::max<int64_t>(1, Count))) << "  "
            << Share(Defeated, Count) << "  by " << (Whom.empty() ? "-" : Whom) << "; winners' style standard "
            << WinnerStyle[0] << ", strategist " << WinnerStyle[1] << "\n";
}

void Table(const TTournament& T, const std::vector<TPlayed>& Done) {
  std::cout << "tournament: scenarios " << T.Scenarios.First << "-" << T.Scenarios.Last << ", seeds " << T.Seeds.First
            << "-" << T.Seeds.Last << ", difficulty " << T.Difficulty << "\n";
  if (T.Each)
    for (const TPlayed& C : Done)
      std::cout << "campaign " << C.Scenario << "/" << C.Seed << ": months " << C.Months << ", battles " << C.Battles
                << ", writs " << C.Writs << ", court wars " << C.CourtWars << ", "
                << (C.Winner ? "won by " + std::to_string(C.Winner) : C.Invaded ? "invasion" : "unfinished") << "\n";
  std::cout << "scenario campaigns invasion defeated unfinished writs court-wars  battles  months  defeated share "
               "(95% CI) and by whom\n";
  std::vector<const TPlayed*> All;
  for (int64_t S = T.Scenarios.First; S <= T.Scenarios.Last; ++S) {
    std::vector<const TPlayed*> Rows;
    for (const TPlayed& C : Done)
      if (C.Scenario == S) Rows.push_back(&C);
    ScenarioRow(std::to_string(S), Rows);
    // Each scenario's rows are gathered again into All for the closing "all" row.
    All.insert(All.end(), Rows.begin(), Rows.end());
  }
  ScenarioRow("all", All);

  std::cout << "\nstyle       fellowships  wins  win rate (95% CI)     top  top rate (95% CI)     mean provinces (95% CI)\n";
  // Every fellowship that took part in every campaign is one entry for its style. Tops counts
  // shared first places, so it can exceed Wins.
  for (int64_t S = 0; S < 2; ++S) {
    int64_t Entries = 0, Wins = 0, Tops = 0;
    std::vector<int64_t> Held;
    for (const TPlayed& C : Done)
      for (int64_t F = 1; F <= Leaders; ++F) {
        if (C.Style[size_t(F)] != S) continue;
        ++Entries;
        Wins += C.Winner == F;
        Tops += C.Top(F);
        Held.push_back(C.Provinces[size_t(F)]);
      }
    std::cout << std::left << std::setw(12) << Styles[S] << std::right << std::setw(11) << Entries << std::setw(6)
              << Wins << "  " << std::left << std::setw(22) << Share(Wins, Entries) << std::right << std::setw(4)
              << Tops << "  " << std::left << std::setw(22) << Share(Tops, Entries) << Mean(Held) << std::right
              << "\n";
  }

  std::cout << "\nfellowship style       campaigns  wins  top  mean provinces\n";
  for (int64_t F = 1; F <= Leaders; ++F) {
    std::array<int64_t, 2> Entries{}, Wins{}, Tops{};
    std::array<std::vector<int64_t>, 2> Held;
    for (const TPlayed& C : Done) {
      const int64_t S = C.Style[size_t(F)];
      if (S < 0) continue;
      ++Entries[size_t(S)];
      Wins[size_t(S)] += C.Winner == F;
      Tops[size_t(S)] += C.Top(F);
      Held[size_t(S)].push_back(C.Provinces[size_t(F)]);
    }
    // A style that fellowship F never played leaves no line.
    for (int64_t S = 0; S < 2; ++S)
      if (Entries[size_t(S)] > 0)
        std::cout << std::setw(10) << F << " " << std::left << std::setw(11) << Styles[S] << std::right << std::setw(10)
                  << Entries[size_t(S)] << std::setw(6) << Wins[size_t(S)] << std::setw(5) << Tops[size_t(S)] << "  "
                  << Mean(Held[size_t(S)]) << "\n";
  }
}

}  // namespace

// Parse, play and print; every failure leaves as an exception, so 0 is the only value returned.
int Tournament(const std::vector<std::string>& Args) {
  const TTournament T = TournamentOptions(Args);
  Table(T, PlayAll(T));
  return 0;
}

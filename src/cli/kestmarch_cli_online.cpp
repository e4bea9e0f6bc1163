// kestmarch-cli online: a seat of an online campaign without a window, for
// tests, scripts and people at a terminal. Every form names the referee
// first; a seat's forms take its code.
//   online host SERVER [--scenario N] [--leaders L1,L2] [--difficulty D] [--seed S] [--turn-limit HOURS]
//   online join SERVER CODE        online status SERVER CODE
//   online order SERVER CODE "DECISION" [--version V]
//   online wait SERVER CODE [--since V] [--timeout SECONDS]
//   online spectate SERVER CODE [-o SAVE]
// A DECISION is the order log's decision in words: "order ORest 12 0 0 0",
// "captive 40 2 hold", "riot 7 pay", "beast-seen", "battle 3 -1 4 5 melee",
// "place 3 4 5", "fight", "deployed", "resolve-battle".
#include "kestmarch_cli.h"

#include "kv_online_client.h"

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

TDecisionKind DecisionKind(const std::string& Name) {
  for (int K = 0; K < DecisionKinds; ++K)
    if (Name == DecisionForms[K].Name && PersonsDecision(TDecisionKind(K))) return TDecisionKind(K);
  throw TUsageError("not a person's decision: " + Name);
}

// The decision in words, as the log would write it; Word keeps its word.
TDecided Decision(const std::string& Text, std::string& Word) {
  std::istringstream In(Text);
  std::vector<std::string> W;
  for (std::string Each; In >> Each;) W.push_back(Each);
  if (W.empty()) throw TUsageError("a decision needs its kind");
  TDecided D;
  D.Kind = DecisionKind(W[0]);
  const TDecisionForm& Form = DecisionForms[D.Kind];
  if (W.size() != size_t(1 + Form.Numbers + (Form.Word ? 1 : 0))) throw TUsageError("wrong number of words: " + Text);
  for (int I = 0; I < Form.Numbers; ++I) {
    const std::string& N = W[size_t(1 + I)];
    if (D.Kind == DOrder && I == 0) D.Numbers[0] = OrderKind(N);
    else if (D.Kind == DRiot && I == 1 && (N == "pay" || N == "refuse")) D.Numbers[1] = N == "pay";
    else D.Numbers[I] = Integer(N);
  }
  if (Form.Word) Word = W.back();
  D.Word = Word;
  return D;
}

std::string StatusLine(const TOnlineStatus& S) {
  std::string Line = "campaign " + S.Campaign + ", version " + std::to_string(S.Version) + " of " + S.Changed + ", " + std::to_string(S.Month) +
                     "/" + std::to_string(S.Year) + ", ";
  if (S.Awaited == "ended") return Line + "ended";
  if (S.Awaited == "computer") return Line + "the computer plays";
  Line += "waiting for " + S.AwaitedLeader + " (fellowship " + std::to_string(S.AwaitedFid) + "): " + S.Awaited;
  if (S.AwaitedId) Line += " " + std::to_string(S.AwaitedId);
  return Line + (S.Yours() ? ", your turn" : "");
}

int Host(TOnlineClient& Client, const std::vector<std::string>& Args) {
  TNewOptions New = DefaultNewOptions();
  TOnlineSetup Setup;
  for (size_t I = 2; I < Args.size(); ++I) {
    if (Args[I] == "--turn-limit")
      Setup.TurnLimit = Integer(OptionValue(Args, I)) * 3600;
    else if (!NewOption(Args, I, New) || Args[I] == "--world")
      throw TUsageError("unknown option: " + Args[I]);
  }
  Setup.Scenario = New.Scenario;
  Setup.Difficulty = New.Difficulty;
  Setup.Seed = New.Seed;
  Setup.Leaders = New.Leaders;
  Client.Health();
  const TCreatedCampaign Made = Client.Host(Setup);
  std::cout << "campaign " << Made.Id << "\n";
  for (const auto& [Fid, Code] : Made.Seats) std::cout << "seat " << Fid << " " << Code << "\n";
  std::cout << "spectator " << Made.Spectator << "\n";
  return 0;
}

// Waits for the seat's turn or the campaign's end, printing the chronicle as
// it comes; a referee out of reach is tried again every second.
int Wait(TOnlineClient& Client, const std::string& Code, const std::vector<std::string>& Args) {
  int64_t Since = -1, Timeout = 0;
  for (size_t I = 3; I < Args.size(); ++I) {
    if (Args[I] == "--since") Since = Integer(OptionValue(Args, I));
    else if (Args[I] == "--timeout") Timeout = Integer(OptionValue(Args, I));
    else throw TUsageError("unknown option: " + Args[I]);
  }
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(Timeout > 0 ? Timeout : 1000000000);
  while (std::chrono::steady_clock::now() < Until) {
    TOnlineStatus S;
    try {
      S = Since < 0 ? Client.Status(Code) : Client.Wait(Code, Since);
    } catch (const TOnlineError& E) {
      if (!E.Lost()) throw;
      std::cerr << E.what() << " Trying again.\n";
      std::this_thread::sleep_for(std::chrono::seconds(1));
      continue;
    }
    for (const std::string& L : S.Lines) std::cout << L << "\n";
    Since = S.Version;
    if (S.Yours() || S.Awaited == "ended") {
      std::cout << StatusLine(S) << std::endl;
      return 0;
    }
  }
  std::cout << "still waiting" << std::endl;
  return 3;
}

// Sends the decision; an answer lost on the way is asked for again with the
// same version, and the referee answers a decision it took before as taken.
int Order(TOnlineClient& Client, const std::string& Code, const std::vector<std::string>& Args) {
  if (Args.size() < 4) throw TUsageError("online order needs SERVER CODE DECISION");
  std::string Word;
  const TDecided D = Decision(Args[3], Word);
  int64_t Version = -1;
  for (size_t I = 4; I < Args.size(); ++I) {
    if (Args[I] == "--version") Version = Integer(OptionValue(Args, I));
    else throw TUsageError("unknown option: " + Args[I]);
  }
  for (int Tries = 0;; ++Tries) {
    try {
      if (Version < 0) Version = Client.Status(Code).Version;
      const TDecisionAnswer A = Client.Decide(Code, Version, D);
      std::cout << "version " << A.Version << (A.Repeated ? " (taken before)" : "") << ": " << A.Outcome << std::endl;
      return 0;
    } catch (const TOnlineError& E) {
      if (!E.Lost() || Tries >= 30) throw;
      std::cerr << E.what() << " Trying again.\n";
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
}

int Spectate(TOnlineClient& Client, const std::string& Code, const std::vector<std::string>& Args) {
  std::string Out;
  for (size_t I = 3; I < Args.size(); ++I) {
    if (Args[I] == "-o") Out = OptionValue(Args, I);
    else throw TUsageError("unknown option: " + Args[I]);
  }
  TSeatState S = Client.State(Code);
  for (const std::string& L : S.Chronicle) std::cout << L << "\n";
  std::cout << "version " << S.Version << ", hash " << S.Hash << " checked\n";
  if (!Out.empty()) {
    // The referee keeps the generator to itself: the copy draws from a state of its own.
    TGame G;
    G.Data = std::make_unique<TJson>(std::move(S.Document));
    G.Data->Set("rng", TJson(int64_t(1)));
    G.Data->Set("seed", TJson(int64_t(0)));
    G.Save(Out);
  }
  return 0;
}

}  // namespace

int Online(const std::vector<std::string>& Args) {
  if (Args.size() < 2) throw TUsageError("online needs host, join, status, order, wait or spectate, and the referee's address");
  const std::string& Sub = Args[0];
  TOnlineClient Client(Args[1]);
  try {
    if (Sub == "host") return Host(Client, Args);
    if (Args.size() < 3) throw TUsageError("online " + Sub + " needs SERVER CODE");
    const std::string& Code = Args[2];
    if (Sub == "join") {
      Client.Health();
      const TOnlineStatus S = Client.Status(Code);
      std::cout << (S.Seat ? "seat of fellowship " + std::to_string(S.Seat) : std::string("spectator")) << "\n"
                << StatusLine(S) << "\n";
      return 0;
    }
    if (Sub == "status") {
      std::cout << StatusLine(Client.Status(Code)) << "\n";
      return 0;
    }
    if (Sub == "order") return Order(Client, Code, Args);
    if (Sub == "wait") return Wait(Client, Code, Args);
    if (Sub == "spectate") return Spectate(Client, Code, Args);
  } catch (const TOnlineError& E) {
    std::cerr << "error: " << E.what() << "\n";
    return E.Lost() ? 4 : 1;
  }
  throw TUsageError("unknown online form: " + Sub);
}

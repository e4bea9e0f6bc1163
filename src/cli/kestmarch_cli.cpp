// kestmarch-cli: the headless companion. Loads and verifies saves and calls
// model operations one by one, printing one plain line per result.
#include "kestmarch_cli.h"
#include "kv_files.h"
#include "kv_model.h"
#include "kv_replay.h"
#include "kv_saves.h"
#include "kv_ui_state.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The enumerator names of the orders, for KIND arguments.
const char* const OrderEnumerators[OrderCount] = {
    "ORest", "OTravel", "OSettle", "ORecruit", "OCultivate", "OFlood", "OBuild", "OHunt", "OSolicit", "OTrain",
    "OHire", "OGive", "OReward", "OFeast", "OOath", "ODismiss", "OShip", "OWeapons", "OMove", "OConvoy",
    "OTreaty", "OInvite", "OTown", "OBuyFood", "OSellFood", "OBuyFur", "OSellFur", "OBuyArms", "OBuyShip",
    "OBeasts", "OWar", "OScout", "ORedistribute", "OAssignShip", "OGovernor", "OPolicy", "OAbandon", "ORetire",
    "ODivination", "ORumors",
};

}  // namespace

// Order kinds can be given two ways, tried in this order: the enumerator name from
// OrderEnumerators, then a plain number in [0, OrderCount). For example, "ORecruit" and "3" both
// give the fourth kind. Any other text, negative numbers and numbers from OrderCount up throw
// TUsageError, so the program exits with 2.
TOrder OrderKind(const std::string& Text) {
  for (int K = 0; K < OrderCount; ++K)
    if (Text == OrderEnumerators[K]) return TOrder(K);
  int64_t K;
  if (!ParseInteger(Text, K) || K < 0 || K >= OrderCount) throw TUsageError("not an order kind: " + Text);
  return TOrder(K);
}

namespace {

// Printed alone by --help, and printed before the message of every TUsageError that main catches.
const char* const Usage =
    "usage: kestmarch-cli new -o SAVE [--world PATH] [--scenario N] [--leaders L1,L2,...] [--difficulty D] "
    "[--seed S] | verify [--strict] SAVE | call SAVE [--strict] [-o OUT] OPERATION... | render WHAT -o PNG [options] | "
    "observe (SAVE | --new [new options]) [--months M] [-o OUT] [--validate | --validate-steps] [--quiet] [--attributed] | saves [FOLDER] | "
    "tournament [--scenarios A-B] [--seeds A-B] [--difficulty D] [--jobs N] [--style FID=standard|strategist ...] "
    "[--months M] [--each] [--world PATH] | ui SAVE [--home FOLDER] [--size WxH] [--keys K1,K2,...] [--click X,Y] [--hover X,Y] "
    "[-o PNG] | colours | replay LOG [--verify] [--to MONTH/YEAR -o SAVE] [--stats] [--world PATH] | "
    "online (host SERVER [new options] [--turn-limit HOURS] | join SERVER CODE | status SERVER CODE | "
    "order SERVER CODE DECISION [--version V] | wait SERVER CODE [--since V] [--timeout S] | spectate SERVER CODE [-o SAVE]) | "
    "--help | --version";

// Printed only by --help, after Usage and a blank line.
const char* const Help =
    "The headless companion of Kestmarch: starts campaigns, checks saves, calls model operations,\n"
    "paints the game's pictures and lets the computer play, with no window and no sound.\n"
    "\n"
    "  new        start a campaign and save it\n"
    "  verify     load a save as the game does and print its checksum\n"
    "  call       perform model operations on a save, one line of output each;\n"
    "             \"call SAVE advice\" says what the computer would order now, and why\n"
    "  render     paint a picture (hero, portrait, atlas, field, figures, screen) as a PNG\n"
    "  observe    let the computer play a campaign, printing the chronicle\n"
    "             (--attributed: when, who and where, with \"your\" named)\n"
    "  saves      list every save of every campaign, newest first\n"
    "  tournament play many observed campaigns and tabulate how they ended and how each computer style fared\n"
    "  ui         run the interface on a save with keys, clicks and hovers; print the last frame as JSON\n"
    "  colours    each owner the map tells apart (0: nobody) with its territory and chip colours\n"
    "  replay     play an order log (SAVE.replay, or one exported with \"call SAVE 'export FILE'\") again:\n"
    "             --verify checks every month-end, --to writes a month's end as a save, --stats counts\n"
    "  online     play a seat of a campaign that a referee (kestmarch-server) keeps: host, join, status,\n"
    "             order, wait, spectate\n"
    "\n"
    "The world book defaults to the one installed with the program. See kestmarch-cli(6).\n";

// Words separated by spaces; the last of at most Max words keeps the rest of the text.
std::vector<std::string> Words(const std::string& Text, size_t Max = SIZE_MAX) {
  // Leading spaces and runs of spaces between words are skipped. Once Max-1 words are taken, the
  // next word runs to the end of the text, spaces and all. For example, Words("set /name Old
  // Town", 3) gives "set", "/name", "Old Town". An empty or all-space text gives no words.
  std::vector<std::string> Out;
  size_t At = Text.find_first_not_of(' ');
  while (At != std::string::npos) {
    // With the default Max of SIZE_MAX this limit is never reached, so every word ends at the next
    // space.
    size_t End = Out.size() + 1 == Max ? std::string::npos : Text.find(' ', At);
    Out.push_back(Text.substr(At, End == std::string::npos ? End : End - At));
    At = End == std::string::npos ? End : Text.find_first_not_of(' ', End);
  }
  return Out;
}

// The reference tokens of a JSON Pointer ("/provinces/2/gold"), unescaped.
std::vector<std::string> PointerTokens(const std::string& Pointer) {
  // An empty pointer names the whole document and gives no tokens. Otherwise the text after the
  // leading '/' is split at each '/', so "/a/" gives "a" and "". In each token "~1" becomes "/"
  // and "~0" becomes "~". The loop steps past each replacement, so "~01" gives "~1" rather than
  // "/".
  if (Pointer.empty()) return {};
  if (Pointer[0] != '/') throw TUsageError("a pointer starts with '/': " + Pointer);
  std::vector<std::string> Tokens;
  size_t Start = 1;
  for (;;) {
    size_t End = Pointer.find('/', Start);
    std::string T = Pointer.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    for (size_t I = 0; (I = T.find('~', I)) != std::string::npos; ++I)
      T.replace(I, 2, I + 1 < T.size() && T[I + 1] == '1' ? "/" : "~");
    Tokens.push_back(T);
    if (End == std::string::npos) return Tokens;
    Start = End + 1;
  }
}

// The node a token names inside V, or nullptr.
TJson* Step(TJson* V, const std::string& Token) {
  // Objects are entered by key, and arrays by a non-negative index below their size. A scalar, a
  // missing member, a bad index or a null V gives nullptr, which lets Resolve stop at the first
  // miss.
  if (!V) return nullptr;
  if (V->IsObject()) return V->Find(TKey(Token));
  int64_t Index;
  if (V->IsArray() && ParseInteger(Token, Index) && Index >= 0 && size_t(Index) < V->Size())
    return &V->At(size_t(Index));
  return nullptr;
}

// Only the first Count tokens are followed. Passing one less than the total lets Set reach the
// parent of the member it writes.
TJson* Resolve(TJson* Root, const std::vector<std::string>& Tokens, size_t Count) {
  TJson* V = Root;
  for (size_t I = 0; I < Count && V; ++I) V = Step(V, Tokens[I]);
  return V;
}

// With no campaign loaded this throws a plain runtime_error, which main reports with exit code 1,
// not as a usage error.
TJson& Document(TGame& G) {
  if (!G.Data) throw std::runtime_error("No campaign.");
  return *G.Data;
}

// A pointer that names nothing prints "null" rather than failing.
std::string Get(TGame& G, const std::string& Pointer) {
  auto Tokens = PointerTokens(Pointer);
  TJson* V = Resolve(&Document(G), Tokens, Tokens.size());
  return V ? WriteJson(*V) : "null";
}

// The value's type comes from its text: anything ParseInteger accepts becomes a number, "true" and
// "false" become booleans, and everything else becomes a string. For example, "set /month 7"
// stores 7, but "7a" is stored as text. In an object the last token goes to TGame::Put as the key.
std::string Set(TGame& G, const std::string& Pointer, const std::string& Text) {
  auto Tokens = PointerTokens(Pointer);
  // An empty pointer would mean replacing the whole document, so it is refused.
  if (Tokens.empty()) throw TUsageError("set needs a member, not the whole document");
  TJson* Parent = Resolve(&Document(G), Tokens, Tokens.size() - 1);
  const std::string& Key = Tokens.back();
  int64_t Number;
  bool IsNumber = ParseInteger(Text, Number);
  if (Parent && Parent->IsObject()) {
    if (IsNumber) TGame::Put(Parent, TKey(Key), Number);
    else if (Text == "true" || Text == "false") TGame::Put(Parent, TKey(Key), Text == "true");
    else TGame::Put(Parent, TKey(Key), Text);
    return "ok";
  }
  // An array element is changed in place, keeping its position.
  if (TJson* Element = Step(Parent, Key); Element && Parent->IsArray()) {
    *Element = IsNumber ? TJson(Number) : Text == "true" || Text == "false" ? TJson(Text == "true") : TJson(Text);
    return "ok";
  }
  // This is also reached when the parent is missing or is a scalar.
  throw std::runtime_error("No such member: " + Pointer);
}

// KIND ACTOR TARGET AMOUNT EXTRA, from the words after the operation's name.
TCommand CommandOf(const std::vector<std::string>& A) {
  // A[0] is the operation's name and A[1] the kind. A[2] to A[5] become actor, target, amount and
  // extra, and each must fit in 32 bits or a usage error is thrown. Call has already checked that
  // exactly five words follow the name.
  auto Field = [&](size_t I) {
    int64_t V = Integer(A[I]);
    if (V < INT32_MIN || V > INT32_MAX) throw TUsageError("out of range: " + A[I]);
    return int32_t(V);
  };
  return Command(OrderKind(A[1]), Field(2), Field(3), Field(4), Field(5));
}

int64_t ProvinceId(const std::string& Text) {
  // Province numbers from 1 to 49 inclusive are accepted; anything else is a usage error.
  int64_t Id = Integer(Text);
  if (Id < 1 || Id > 49) throw TUsageError("not a province: " + Text);
  return Id;
}

bool PayChoice(const std::string& Text) {
  if (Text != "pay" && Text != "refuse") throw TUsageError("a riot is answered with pay or refuse: " + Text);
  return Text == "pay";
}

int64_t FellowshipId(const TGame& G, const std::string& Text) {
  // The number is accepted only when G.F reports that fellowship for it.
  const int64_t Id = Integer(Text);
  if (!G.F(Id)) throw TUsageError("not a fellowship: " + Text);
  return Id;
}

// Every line of the log, oldest first.
std::vector<size_t> All(const TGame& G) {
  // The indices 0 to size-1 select the whole log for AttributedLines.
  std::vector<size_t> Lines(G.Log.size());
  for (size_t I = 0; I < Lines.size(); ++I) Lines[I] = I;
  return Lines;
}

std::string AttributedLines(const TGame& G, const std::vector<size_t>& Lines) {
  // Lines are joined with newlines and no newline is added after the last, because Call ends each
  // result with one. An empty list gives "".
  std::string Out;
  for (size_t I = 0; I < Lines.size(); ++I) Out += (I ? "\n" : "") + G.Attributed(Lines[I]);
  return Out;
}

// Runs one upkeep routine and answers "ok".
template <void (TGame::*Routine)()>
std::string Upkeep(TGame& G, const std::vector<std::string>&) {
  (G.*Routine)();
  // One instance is made per member-function pointer, so every table row that needs only a routine
  // call shares this body. The operation's words are ignored.
  return "ok";
}

// For testers: opens a battle directly, without the War order's checks, but
// never over a battle already running or with provinces or factions that do not exist.
std::string BeginBattle(TGame& G, const std::vector<std::string>& A) {
  // The checks run in a fixed order. Bad province numbers and an unknown faction are usage errors,
  // found before the running-battle check, which is a plain runtime error.
  const int64_t Origin = ProvinceId(A[1]), Dest = ProvinceId(A[2]), Fid = Integer(A[3]);
  if (!G.F(Fid)) throw TUsageError("not a faction: " + A[3]);
  if (G.InBattle()) throw std::runtime_error("A battle is already in progress.");
  G.BeginBattle(Origin, Dest, Fid);
  return "ok";
}

// Who a War from the province would send, one a line, then who stays at home:
// the fellowship whose turn it is there, else the province's owner.
std::string Marchers(TGame& G, const std::vector<std::string>& A) {
  const int64_t Origin = ProvinceId(A[1]);
  // The faction whose turn it is counts only when its current province is the origin; any other
  // origin is taken as its owner's.
  const int64_t Fid = G.Province() == Origin ? G.Faction() : G.P(Origin).Owner();
  auto Line = [&](int64_t Cid) {
    TCharacter Ch = G.C(Cid);
    return std::to_string(Cid) + " " + Ch.Name() + ": " + std::to_string(Ch.Soldiers()) +
           " soldiers, Body " + std::to_string(Ch.Body());
  };
  std::string Out;
  for (const int64_t Cid : G.Marchers(Origin, Fid)) Out += "marches " + Line(Cid) + "\n";
  const std::vector<int64_t> Home = G.StayBehind(Origin, Fid);
  for (const int64_t Cid : Home) Out += "stays " + Line(Cid) + "\n";
  const std::string Warning = G.MarchWarning(Origin, Fid);
  // The last line is either "at home: N", where N is the number of those who stay, or the march
  // warning in its place.
  return Out + (Warning.empty() ? "at home: " + std::to_string(Home.size()) : Warning);
}

// The planning style's order for the current turn as the order operations
// take it (KIND ACTOR TARGET AMOUNT EXTRA) and its name, then its preview and
// why; "none" when no order is due.
std::string Advice(TGame& G, const std::vector<std::string>&) {
  // The first five numbers use the kind's number, which OrderKind accepts. So "3 1 2 0 0" can be
  // passed straight back as "execute 3 1 2 0 0".
  const TAdvice A = G.Advice();
  if (!A.Given) return "none";
  const TCommand& C = A.Order;
  return std::to_string(int(C.Kind)) + " " + std::to_string(C.Actor) + " " + std::to_string(C.Target) + " " +
         std::to_string(C.Amount) + " " + std::to_string(C.Extra) + " " + OrderNames[C.Kind] + "\n" + A.Preview +
         "\n" + A.Why;
}

using TOperation = std::function<std::string(TGame&, const std::vector<std::string>&)>;

// Arguments counts the words after the operation's name. Call requires exactly Arguments+1 words.
struct TOperationRow {
  size_t Arguments;
  TOperation Run;
};

const std::map<std::string, TOperationRow>& Operations() {
  // Built once, on the first call, and looked up by the first word of each operation.
  static const std::map<std::string, TOperationRow> Table = {
      {"get", {1, [](TGame& G, const auto& A) { return Get(G, A[1]); }}},
      {"set", {2, [](TGame& G, const auto& A) { return Set(G, A[1], A[2]); }}},
      {"rand", {1, [](TGame& G, const auto& A) { return std::to_string(G.Rand(Integer(A[1]))); }}},
      {"validate", {0, [](TGame& G, const auto&) { std::string E = G.Validate(); return E.empty() ? "ok" : E; }}},
      {"hash", {0, [](TGame& G, const auto&) { return G.StateHash(); }}},
      {"log", {0, [](TGame& G, const auto&) { return AttributedLines(G, All(G)); }}},
      {"since", {1, [](TGame& G, const auto& A) { return AttributedLines(G, G.SinceLastTurn(FellowshipId(G, A[1]))); }}},
      {"advance-ai", {1, [](TGame& G, const auto& A) { G.AdvanceAI(Integer(A[1])); return std::string("ok"); }}},
      {"check", {5, [](TGame& G, const auto& A) { return G.Check(CommandOf(A)); }}},
      {"describe", {5, [](TGame& G, const auto& A) { return G.Describe(CommandOf(A)); }}},
      {"chance", {5, [](TGame& G, const auto& A) { return std::to_string(G.Chance(CommandOf(A))); }}},
      {"execute", {5, [](TGame& G, const auto& A) { return G.Execute(CommandOf(A)); }}},
      {"warn", {5, [](TGame& G, const auto& A) { return G.EmptyWarning(CommandOf(A)); }}},
      {"finish", {0, Upkeep<&TGame::FinishOrder>}},
      {"month-end", {0, Upkeep<&TGame::MonthEnd>}},
      {"make-queue", {0, Upkeep<&TGame::MakeQueue>}},
      {"normalize", {0, Upkeep<&TGame::NormalizeFactions>}},
      {"check-end", {0, Upkeep<&TGame::CheckEnd>}},
      {"appoint", {1, [](TGame& G, const auto& A) { G.Appoint(ProvinceId(A[1])); return std::string("ok"); }}},
      {"riot", {2, [](TGame& G, const auto& A) { return G.ResolveRiot(Integer(A[1]), PayChoice(A[2])); }}},
      {"begin-battle", {3, BeginBattle}},
      {"marchers", {1, Marchers}},
      {"advice", {0, Advice}},
      {"export", {1, [](TGame& G, const auto& A) { ExportReplay(G, A[1], DefaultNewOptions().World); return std::string("ok"); }}},
      {"battle-action",
       {5, [](TGame& G, const auto& A) {
          // Four integers are followed by the fifth word, passed on as text.
          return G.BattleAction(Integer(A[1]), Integer(A[2]), Integer(A[3]), Integer(A[4]), A[5]);
        }}},
      {"battle-ai", {0, Upkeep<&TGame::BattleAI>}},
      {"battle-day", {0, Upkeep<&TGame::BattleDay>}},
      {"resolve-battle", {0, Upkeep<&TGame::ResolveBattle>}},
      {"prisoner", {3, [](TGame& G, const auto& A) { return G.PrisonerAction(Integer(A[1]), Integer(A[2]), A[3]); }}},
  };
  return Table;
}

// SAVE loaded as the game loads it: a damaged or missing save gives way to its
// unfinished save or its backup, and standard error says which file was used.
// Strict loads SAVE alone.
void LoadSave(TGame& G, const std::string& File, bool Strict) {
  // A strict load lets Load's exception propagate unchanged. A non-strict load prints the recovery
  // message, when there is one, on standard error as a single line, so standard output stays one
  // line per result.
  if (Strict) {
    G.Load(File);
    return;
  }
  const std::string Recovered = G.LoadOrRecover(File);
  if (!Recovered.empty()) std::cerr << OneLine(Recovered) << "\n";
}

int Verify(std::vector<std::string> Args) {
  // --strict may stand before or after the file. Only its first occurrence is removed, so a
  // repeated --strict leaves two arguments and fails as a usage error.
  const auto Strict = std::find(Args.begin(), Args.end(), "--strict");
  const bool IsStrict = Strict != Args.end();
  if (IsStrict) Args.erase(Strict);
  if (Args.size() != 1) throw TUsageError("verify takes one save file and --strict");
  TGame G;
  try {
    LoadSave(G, Args[0], IsStrict);
  } catch (const std::exception& E) {
    // A failed load is reported on standard output with exit code 1 here, not through main, so the
    // answer is still one line.
    std::cout << E.what() << "\n";
    return 1;
  }
  std::cout << "ok " << G.StateHash() << "\n";
  return 0;
}

int New(const std::vector<std::string>& Args) {
  std::string Out;
  TNewOptions Options = DefaultNewOptions();
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "-o")
      Out = OptionValue(Args, I);
    else if (!NewOption(Args, I, Options))
      throw TUsageError("unknown option: " + Args[I]);
  }
  if (Out.empty()) throw TUsageError("new needs -o SAVE");
  TGame G;
  StartCampaign(G, Options);
  // Recorded as the game records a campaign it begins, so the Load screen names its scenario.
  StampCampaign(G, UserFolder(), Options.Scenario);
  G.Save(Out);
  std::cout << Lines(G.Log) << "\n";
  return 0;
}

// Args[0] is the save. Options and operations may be mixed after it, each operation being one
// argument that holds its words, such as 'execute ORest 1 0 0 0'. Every operation is checked
// before the save loads, so a bad one exits with 2 before anything is printed or changed.
int Call(const std::vector<std::string>& Args) {
  if (Args.empty()) throw TUsageError("call needs a save file");
  std::string Out;
  bool Strict = false;
  std::vector<std::vector<std::string>> Ops;
  for (size_t I = 1; I < Args.size(); ++I) {
    if (Args[I] == "--strict") {
      Strict = true;
      continue;
    }
    if (Args[I] == "-o") {
      if (++I == Args.size()) throw TUsageError("-o needs a file name");
      Out = Args[I];
      continue;
    }
    auto W = Words(Args[I]);
    // An empty or all-space argument has no first word and is reported as an unknown operation.
    auto Row = W.empty() ? Operations().end() : Operations().find(W[0]);
    if (Row == Operations().end()) throw TUsageError("unknown operation: " + Args[I]);
    // The value of "set" is the rest of the text, spaces and all.
    if (W[0] == "set") W = Words(Args[I], 3);
    if (W.size() != Row->second.Arguments + 1) throw TUsageError("wrong number of words: " + Args[I]);
    Ops.push_back(W);
  }
  TGame G;
  LoadSave(G, Args[0], Strict);
  // These change the document outside the game's decisions: its log starts
  // again from what they leave, so that it always replays.
  static const std::set<std::string> ByHand = {"set", "rand", "finish", "month-end", "make-queue", "normalize",
                                               "check-end", "appoint", "begin-battle"};
  for (const auto& Op : Ops) {
    // Each result is flushed as it is printed, so earlier results stay visible if a later
    // operation throws. That exception goes to main with exit code 1 and -o is never written.
    std::cout << Operations().at(Op[0]).Run(G, Op) << "\n" << std::flush;
    if (ByHand.count(Op[0])) G.Orders.Restart(G.Orders.Origin());
  }
  // Reached only when every operation succeeded, so a failed call never writes OUT.
  if (!Out.empty()) G.Save(Out);
  return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  // Argv[0] is skipped, so Args[0] is the subcommand.
  std::vector<std::string> Args(Argv + 1, Argv + Argc);
  try {
    if (Args.empty()) throw TUsageError("no subcommand");
    // --help and --version count only when they stand alone; "--help x" is taken as an unknown
    // subcommand.
    if (Args.size() == 1 && Args[0] == "--help") {
      std::cout << Usage << "\n\n" << Help;
      return 0;
    }
    if (Args.size() == 1 && Args[0] == "--version") {
      std::cout << "kestmarch-cli " << KV_VERSION << "\n";
      return 0;
    }
    std::string Sub = Args[0];
    Args.erase(Args.begin());
    // Each subcommand returns its own exit code, and its arguments exclude the subcommand's name.
    if (Sub == "new") return New(Args);
    if (Sub == "verify") return Verify(Args);
    if (Sub == "call") return Call(Args);
    if (Sub == "render") return Render(Args);
    if (Sub == "observe") return Observe(Args);
    if (Sub == "saves") return Saves(Args);
    if (Sub == "tournament") return Tournament(Args);
    if (Sub == "replay") return Replay(Args);
    if (Sub == "online") return Online(Args);
    if (Sub == "ui") return Ui(Args);
    if (Sub == "colours") return Colours(Args);
    throw TUsageError("unknown subcommand: " + Sub);
  } catch (const TUsageError& E) {
    std::cerr << Usage << "\n" << E.what() << "\n";
    return 2;
  } catch (const std::exception& E) {
    std::cerr << "error: " << E.what() << "\n";
    return 1;
  }
}

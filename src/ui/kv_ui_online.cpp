// Playing a seat of an online campaign. The referee keeps the campaign; the
// interface plays on a copy of it, so previews, checks and advice run here,
// but every decision goes to the referee and the copy is then taken up anew.
// A follower thread waits for news from the referee and hands it to the main
// loop through a mailbox: only the main loop ever touches G.
#include "kv_files.h"
#include "kv_online_client.h"
#include "kv_ui_state.h"

#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// A decision that did not reach the referee is sent again this often (ms).
constexpr uint32_t RetryEvery = 3000;

// What the follower hands the main loop, under its lock.
struct TMailbox {
  std::mutex Lock;
  bool Stop = false;
  bool Fresh = false;  // a status came that the main loop has not taken yet
  TOnlineStatus Status;
  std::string Lost;  // why the referee cannot be reached; "" while it answers
};

// The decision being sent, its word kept here: TDecided only views it.
struct THeld {
  TDecided D;
  std::string Word;
};

struct TOnline {
  TOnlineEntry Entry;
  TOnlineClient Client, FollowerClient;
  std::shared_ptr<TMailbox> Mail = std::make_shared<TMailbox>();
  std::thread Follower;
  TOnlineStatus Status;
  int64_t Version = -1;
  std::vector<std::string> Lines;  // the chronicle as the referee last sent it
  std::optional<THeld> Held;
  bool Lost = false;          // the last request of the main loop found no referee
  bool FollowerLost = false;  // nor did the follower's last wait
  bool Stale = false;  // the referee holds a newer campaign than the copy
  uint32_t LastTry = 0;
  explicit TOnline(const TOnlineEntry& E) : Entry(E), Client(E.Server), FollowerClient(E.Server) {}
};
std::unique_ptr<TOnline> Online;

// Sleeps Tenths tenths of a second, or less when the follower is stopped; false then.
bool Nap(TMailbox& Mail, int32_t Tenths) {
  for (int32_t I = 0; I < Tenths; ++I) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> Hold(Mail.Lock);
    if (Mail.Stop) return false;
  }
  return true;
}

// Waits on the referee for each new version and posts what it says; a
// referee out of reach is asked again every few seconds.
void Follow(TOnline* O, std::shared_ptr<TMailbox> Mail, std::string Code, int64_t Since) {
  for (;;) {
    {
      std::lock_guard<std::mutex> Hold(Mail->Lock);
      if (Mail->Stop) return;
    }
    bool News = true, Lost = false;
    try {
      TOnlineStatus S = O->FollowerClient.Wait(Code, Since);
      News = S.Version != Since;
      Since = S.Version;
      std::lock_guard<std::mutex> Hold(Mail->Lock);
      Mail->Status = std::move(S);
      Mail->Fresh = true;
      Mail->Lost.clear();
    } catch (const std::exception& E) {
      std::lock_guard<std::mutex> Hold(Mail->Lock);
      Mail->Lost = E.what();
      Lost = true;
    }
    // A wait answered without news (a referee that is stopping answers at once) is not asked again straight away.
    if ((Lost || !News) && !Nap(*Mail, Lost ? 30 : 10)) return;
  }
}

// The chronicle's line "[7/318 Corran Vale · Fennick Hollow] text" as the
// log keeps it: the sentence, with its month, fellowship and province.
std::string ReadLine(const std::string& Line, TAttribution& A) {
  const std::string Dot = " \xC2\xB7 ";
  const size_t Space = Line.find(' '), Middle = Line.find(Dot), Close = Line.find("] ");
  if (Line.empty() || Line[0] != '[' || Space == std::string::npos || Middle == std::string::npos ||
      Close == std::string::npos || !(Space < Middle && Middle < Close))
    return Line;
  std::istringstream When(Line.substr(1, Space - 1));
  char Slash = 0;
  When >> A.Month >> Slash >> A.Year;
  const std::string Who = Line.substr(Space + 1, Middle - Space - 1);
  const std::string Where = Line.substr(Middle + Dot.size(), Close - Middle - Dot.size());
  for (size_t F = 1; F <= TGame::Len(G.Campaign().Factions()); ++F)
    if (G.C(int64_t(F)).Name() == Who) A.Fellowship = int64_t(F);
  for (int64_t P = 1; P <= 49; ++P)
    if (G.P(P).Name() == Where) A.Province = P;
  return Line.substr(Close + 2);
}

// Takes up the campaign the referee sent: the document with a generator of
// its own (the referee keeps the true one), and the chronicle, counting as
// noted the lines that came after the last one the copy held.
void Adopt(TSeatState S) {
  size_t Fresh = S.Chronicle.size();
  if (!Online->Lines.empty())
    for (size_t I = S.Chronicle.size(); I-- > 0;)
      if (S.Chronicle[I] == Online->Lines.back()) {
        Fresh = S.Chronicle.size() - 1 - I;
        break;
      }
  G.Data = std::make_unique<TJson>(std::move(S.Document));
  G.Data->Set("rng", TJson(int64_t(1)));
  G.Data->Set("seed", TJson(int64_t(0)));
  G.ClearLog();
  for (const std::string& Line : S.Chronicle) {
    TAttribution A;
    G.Log.push_back(ReadLine(Line, A));
    G.Attributions.push_back(A);
  }
  G.Noted += Fresh;
  Online->Lines = std::move(S.Chronicle);
  Online->Version = S.Version;
  Online->Stale = false;
}

std::string Unreachable() {
  return "The referee at " + Online->Entry.Server + " cannot be reached. Trying again\xE2\x80\xA6";
}

// The campaign as the referee holds it now; a referee out of reach leaves the copy stale.
void Refetch() {
  try {
    Adopt(Online->Client.State(Online->Entry.Code));
    Online->Status = Online->Client.Status(Online->Entry.Code);
    // The campaign may have moved on between the two answers: the copy is then taken up again.
    Online->Stale = Online->Status.Version != Online->Version;
    Online->Lost = false;
  } catch (const TOnlineError& E) {
    Online->Stale = true;
    Online->Lost = E.Lost();
    if (!E.Lost()) Screens.MessageText = E.what();
  }
}

TTaken SendHeld() {
  TDecided D = Online->Held->D;
  D.Word = Online->Held->Word;
  Online->LastTry = SDL_GetTicks();
  TDecisionAnswer Answer;
  try {
    Answer = Online->Client.Decide(Online->Entry.Code, Online->Version, D);
  } catch (const TOnlineError& E) {
    if (E.Lost()) {
      Online->Lost = true;
      return {false, Unreachable()};
    }
    Online->Held.reset();
    if (E.Status != 409) return {false, E.what()};
    Refetch();
    return {false, "The campaign moved on before your decision reached the referee; here it is as it stands now."};
  }
  Online->Held.reset();
  Online->Lost = false;
  Refetch();
  return {true, Answer.Outcome};
}

// What the screens do once a decision the referee could not be reached for is taken after all.
void Finish(uint64_t NotedBefore, const TTaken& T) {
  if (!T.Taken) {
    Screens.MessageText = Dialog.Error = T.Said;
    return;
  }
  KeepOutcome(NotedBefore, T.Said, OnlineFellowship());
  Screens.MessageText.clear();
  if (Screens.Screen == SCDialog || Screens.Screen == SCCaptive || Screens.Screen == SCRiot ||
      Screens.Screen == SCBeastEvent)
    Screens.Screen = SCGame;
  Focus = 0;
  Seat.SelectedProvince = int32_t(G.Province());
}

std::vector<TOnlineEntry> ReadEntries(const std::string& Text) {
  std::vector<TOnlineEntry> Out;
  const TJson Doc = ParseJson(Text);
  const TJson* Seats = TGame::List(&Doc, "seats");
  for (size_t I = 0; I < TGame::Len(Seats); ++I) {
    const TJson* S = TGame::Item(Seats, I);
    TOnlineEntry E{TGame::S(S, "server"), TGame::S(S, "code"), TGame::S(S, "campaign"), TGame::N(S, "fellowship")};
    if (!E.Server.empty() && !E.Code.empty()) Out.push_back(E);
  }
  return Out;
}

std::string OnlineListFile() { return SaveDir + "online.json"; }

}  // namespace

std::vector<TOnlineEntry> OnlineEntries() {
  try {
    return FileExists(OnlineListFile()) ? ReadEntries(ReadTextFile(OnlineListFile())) : std::vector<TOnlineEntry>{};
  } catch (const std::exception&) {
    return {};
  }
}

void KeepOnlineEntry(const TOnlineEntry& E) {
  std::vector<TOnlineEntry> All = OnlineEntries();
  const auto Same = std::find_if(All.begin(), All.end(), [&](const TOnlineEntry& O) { return O.Code == E.Code; });
  if (Same != All.end()) *Same = E;
  else All.push_back(E);
  TJson Seats = TJson::Array();
  for (const TOnlineEntry& Each : All) {
    TJson S = TJson::Object();
    S.Add("server", TJson(Each.Server));
    S.Add("code", TJson(Each.Code));
    S.Add("campaign", TJson(Each.Campaign));
    S.Add("fellowship", TJson(Each.Fellowship));
    Seats.Push(std::move(S));
  }
  TJson Doc = TJson::Object();
  Doc.Add("seats", std::move(Seats));
  CommitFile(OnlineListFile(), WriteJson(Doc));
}

TTaken Decide(const TDecided& D) {
  if (!Online) return TakeDecision(G, D);
  // One decision at a time: the one held is sent first.
  if (Online->Held) return {false, Unreachable()};
  Online->Held = THeld{D, std::string(D.Word)};
  return SendHeld();
}

bool DecisionHeld() { return Online && Online->Held; }
bool OnlineSeat() { return bool(Online); }
bool OnlineYours() { return Online && !Online->Stale && Online->Status.Yours(); }
int64_t OnlineFellowship() { return Online ? Online->Status.Seat : 0; }
std::string OnlineCampaign() { return Online ? Online->Status.Campaign : ""; }

std::string OnlineWaiting() {
  if (!Online) return "";
  if (Online->Lost || Online->FollowerLost) return Unreachable();
  const TOnlineStatus& S = Online->Status;
  if (S.Awaited == "ended") return "The campaign has ended.";
  if (S.Awaited == "computer") return "The referee plays the computer's turns (online).";
  return "Waiting for " + S.AwaitedLeader + " (online)";
}

void OpenOnlineSeat(const TOnlineEntry& E) {
  LeaveOnline();
  auto Next = std::make_unique<TOnline>(E);
  TSeatState S = Next->Client.State(E.Code);
  Next->Status = Next->Client.Status(E.Code);
  Next->Entry.Fellowship = Next->Status.Seat;
  Next->Entry.Campaign = Next->Status.Campaign;
  Online = std::move(Next);
  // The copy has no history of its own: no order log, no battle story.
  G.Orders = TOrderLog();
  const uint64_t Followed = G.Story.Serial;
  G.Story = TBattleStory();
  G.Story.Serial = Followed;
  G.Noted = 0;
  Adopt(std::move(S));
  Online->Stale = Online->Status.Version != Online->Version;
  ForgetTurns();
  Seat.SelectedProvince = int32_t(G.Province());
  Screens.Screen = SCGame;
  Screens.MessageText = OnlineYours() ? "Your turn." : OnlineWaiting();
  Online->Follower = std::thread(Follow, Online.get(), Online->Mail, E.Code, Online->Version);
}

bool OnlineTick() {
  if (!Online) return false;
  bool Answers = false, Changed = false;
  {
    std::lock_guard<std::mutex> Hold(Online->Mail->Lock);
    if (Online->Mail->Fresh) {
      Online->Mail->Fresh = false;
      Answers = true;
      Online->Status = Online->Mail->Status;
      if (Online->Status.Version != Online->Version) Online->Stale = true;
    }
    const bool Lost = !Online->Mail->Lost.empty();
    Changed = Lost != Online->FollowerLost;
    Online->FollowerLost = Lost;
  }
  const bool Due = Answers || SDL_GetTicks() - Online->LastTry >= RetryEvery;
  if (Online->Held && Due) {
    const uint64_t Before = G.Noted;
    const TTaken T = SendHeld();
    if (!Online->Held) Finish(Before, T);
    return true;
  }
  if (Online->Stale && Due) {
    const int64_t Current = G.Data ? G.Current() : 0;
    Online->LastTry = SDL_GetTicks();
    Refetch();
    if (G.Current() != Current) Seat.SelectedProvince = int32_t(G.Province());
    FollowChronicle();
    if (!Online->Stale && !G.Log.empty()) Screens.MessageText = OnlineYours() ? "Your turn." : Seat.Elsewhere;
    return true;
  }
  return Changed || Answers;
}

void LeaveOnline() {
  if (!Online) return;
  {
    std::lock_guard<std::mutex> Hold(Online->Mail->Lock);
    Online->Mail->Stop = true;
  }
  Online->FollowerClient.Stop();
  if (Online->Follower.joinable()) Online->Follower.join();
  Online.reset();
  // What the seat last said belongs to it, not to the menus.
  Screens.MessageText.clear();
}

// Playing online through the interface against a real referee on loopback:
// joining with a code, waiting on another seat's turn, giving an order on
// one's own, and a referee lost while an order is given.
#include "fixture.h"
#include "referee_process.h"
#include "ui_fixture.h"

#include "kv_files.h"
#include "kv_online_client.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace {

class UiOnline : public ::testing::Test {
 protected:
  std::string Data, Id;
  std::unique_ptr<TRefereeProcess> Referee;

  // Two persons' fellowships and the computer's, laid at a referee of the test's own.
  void SetUp() override {
    const std::string Name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    FreshInterface("ui-online-" + Name);
    Data = FreshFolder("ui-online-referee-" + Name);
    TGame Laid;
    NewFixtureCampaign(Laid);
    SetAt(Laid, "/factions/1/human", TJson(true));
    Shape(Laid);
    Id = LayCampaign(Data, Laid, {1, 2});
    Referee = std::make_unique<TRefereeProcess>(Data);
  }
  // What a fixture of its own adds to the campaign before it is laid.
  virtual void Shape(TGame&) {}
  void TearDown() override {
    LeaveOnline();
    G.Data.reset();
  }

  TOnlineEntry Entry(int64_t Fid) const { return {Referee->Url(), LaidCode(Id, Fid), Id, Fid}; }
  TOnlineStatus Status() const { return TOnlineClient(Referee->Url()).Status(LaidCode(Id, 1)); }

  // The main loop's online share, run until Done or a bound of some seconds.
  static bool TickUntil(const std::function<bool()>& Done) {
    for (int32_t I = 0; I < 600 && !Done(); ++I) {
      OnlineTick();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return Done();
  }

  // A frame drawn: whether any text on it holds Part.
  static bool FrameShows(const std::string& Part) {
    std::vector<TDrawnText> Texts;
    DrawnTexts = &Texts;
    DrawFrame();
    DrawnTexts = nullptr;
    for (const TDrawnText& T : Texts)
      if (T.S.find(Part) != std::string::npos || T.Whole.find(Part) != std::string::npos) return true;
    return false;
  }

  // The rest order of the seat whose turn it is, given from the dialog.
  static void GiveRestOrder() {
    OpenDialog(ORest);
    Activate(BTConfirmOrder);
  }
};

TEST_F(UiOnline, JoiningWithACodeListsTheSeatOnlyWhenTheRefereeKnowsTheCode) {
  struct TCase {
    std::string Code;
    bool Listed;
  } Cases[] = {{LaidCode(Id, 2), true}, {Id + "-0123456789abcdef0123456789abcdef", false}};
  for (const TCase& C : Cases) {
    Activate(BTPlayOnline);
    Activate(BTJoinOnline);
    ASSERT_EQ(Screens.Screen, SCOnlineForm);
    OnlineForm.Address = Referee->Url();
    // The code as the host's copy left it: pasted whole.
    ASSERT_EQ(SDL_SetClipboardText(C.Code.c_str()), 0) << SDL_GetError();
    Key('v', KMOD_LCTRL);
    EXPECT_EQ(OnlineForm.Code, C.Code);
    Key(13, 0);
    const std::vector<TOnlineEntry> Kept = OnlineEntries();
    EXPECT_EQ(Screens.Screen, C.Listed ? SCOnline : SCOnlineForm) << C.Code;
    EXPECT_EQ(Kept.size(), 1u) << C.Code;  // the second, refused code adds nothing
    if (C.Listed) {
      ASSERT_EQ(Kept.size(), 1u);
      EXPECT_EQ(Kept[0].Campaign, Id);
      EXPECT_EQ(Kept[0].Fellowship, 2);
      DrawFrame();
      ASSERT_TRUE(FindButton(BTFirstOnlineRow));
      EXPECT_NE(FindButton(BTFirstOnlineRow)->Caption.find(Id + " \xC2\xB7 " + LeaderName(2) + "'s seat"), std::string::npos);
    } else {
      EXPECT_FALSE(Screens.MessageText.empty());
    }
  }
  // A row whose referee is gone says so instead of its campaign's state.
  Referee->Stop();
  OpenOnlineList();
  DrawFrame();
  ASSERT_TRUE(FindButton(BTFirstOnlineRow));
  EXPECT_NE(FindButton(BTFirstOnlineRow)->Caption.find("cannot be reached"), std::string::npos);
}

TEST_F(UiOnline, HostingGivesEverySeatACodeOnTheListAndTheSpectatorOne) {
  Activate(BTPlayOnline);
  Activate(BTHostOnline);
  OnlineForm.Address = Referee->Url();
  Activate(BTOnlineNext);
  ASSERT_EQ(Screens.Screen, SCSetup) << Screens.MessageText;
  Draft.Players = 2;
  Activate(BTBegin);
  ASSERT_EQ(Screens.Screen, SCOnlineCodes) << Screens.MessageText;
  const std::vector<TOnlineEntry> Kept = OnlineEntries();
  ASSERT_EQ(Kept.size(), 2u);
  ASSERT_EQ(OnlineForm.Codes.size(), 3u);
  for (size_t I = 0; I < Kept.size(); ++I) {
    EXPECT_EQ(Kept[I].Fellowship, Draft.Leaders[I]);
    EXPECT_EQ(OnlineForm.Codes[I], LeaderName(Draft.Leaders[I]) + ": " + Kept[I].Code);
    EXPECT_EQ(TOnlineClient(Referee->Url()).Status(Kept[I].Code).Seat, Kept[I].Fellowship);
  }
  EXPECT_EQ(OnlineForm.Codes[2].rfind("Spectator: " + Kept[0].Campaign + "-", 0), 0u);
  Activate(BTCopyCodes);
  char* Copied = SDL_GetClipboardText();
  EXPECT_EQ(std::string(Copied), OnlineForm.Codes[0] + "\n" + OnlineForm.Codes[1] + "\n" + OnlineForm.Codes[2] + "\n");
  SDL_free(Copied);
  // Back on the list, the host's own seat opens.
  Activate(BTBack);
  ASSERT_EQ(Screens.Screen, SCOnline);
  DrawFrame();
  ClickButton(BTFirstOnlineRow);
  EXPECT_TRUE(OnlineSeat());
  EXPECT_EQ(OnlineFellowship(), Draft.Leaders[0]);
}

// The seat not on turn waits, saving nothing, while the other person plays
// through a client of their own; once its turn comes, its order reaches the referee.
TEST_F(UiOnline, AnotherSeatsTurnIsWaitedForAndOnYourTurnTheOrderAdvancesTheReferee) {
  const int64_t Other = Status().AwaitedFid, Mine = Other == 1 ? 2 : 1;
  OpenOnlineSeat(Entry(Mine));
  ASSERT_FALSE(OnlineYours());
  EXPECT_TRUE(ComputerActing());
  EXPECT_TRUE(FrameShows("Waiting for " + Status().AwaitedLeader + " (online)"));
  Key(SDLK_F5, 0);
  EXPECT_EQ(Screens.MessageText, "The referee keeps this campaign: nothing is saved or loaded on this machine.");
  EXPECT_TRUE(std::filesystem::is_empty(SaveDir));

  TOnlineClient OtherSeat(Referee->Url());
  for (int32_t Round = 0; Round < 20 && !OnlineYours(); ++Round) {
    const TOnlineStatus S = OtherSeat.Status(LaidCode(Id, Other));
    if (S.Yours()) OtherSeat.Decide(LaidCode(Id, Other), S.Version, TDecided(DOrder, {ORest, S.AwaitedId, 0, 0, 0}));
    // The follower brings the news; the copy is taken up anew.
    ASSERT_TRUE(TickUntil([&] { return Status().Version == S.Version || OnlineYours() || Status().AwaitedFid == Mine; }));
    TickUntil([] { return OnlineYours(); });
  }
  ASSERT_TRUE(OnlineYours());
  EXPECT_FALSE(Seat.Elsewhere.empty());  // the other person's deed, as the chronicle noted it
  const int64_t Before = Status().Version;
  GiveRestOrder();
  EXPECT_EQ(Screens.Screen, SCGame) << Dialog.Error;
  EXPECT_GT(Status().Version, Before);
  EXPECT_FALSE(Seat.Outcome.empty());
}

TEST_F(UiOnline, ALostRefereeKeepsTheDialogAndTheOrderIsSentOnceItIsBack) {
  const int64_t Mine = Status().AwaitedFid;
  OpenOnlineSeat(Entry(Mine));
  ASSERT_TRUE(OnlineYours());
  const int64_t Before = Status().Version;
  const int Port = Referee->Port();
  Referee->Kill();
  OpenDialog(ORest);
  const TCommand Given = Dialog.Pending;
  Activate(BTConfirmOrder);
  EXPECT_EQ(Screens.Screen, SCDialog);
  EXPECT_TRUE(DecisionHeld());
  EXPECT_EQ(Dialog.Error, "The referee at " + Referee->Url() + " cannot be reached. Trying again\xE2\x80\xA6");
  EXPECT_EQ(Dialog.Pending.Actor, Given.Actor);
  EXPECT_TRUE(FrameShows("cannot be reached"));

  Referee = std::make_unique<TRefereeProcess>(Data, Port);
  ASSERT_TRUE(TickUntil([] { return !DecisionHeld(); }));
  EXPECT_EQ(Screens.Screen, SCGame) << Screens.MessageText;
  EXPECT_EQ(Status().Version, Before + 1) << "taken once";
  EXPECT_FALSE(Seat.Outcome.empty());
}

// The campaign moved on behind the copy (the same seat played from elsewhere):
// the order is refused as late, the copy is taken up anew and the seat is told.
TEST_F(UiOnline, AnOrderForAVersionPastIsRefusedAndTheCopyTakenUpAgain) {
  const int64_t Mine = Status().AwaitedFid;
  OpenOnlineSeat(Entry(Mine));
  const TOnlineStatus S = Status();
  OpenDialog(ORest);
  // Another amount than the dialog's: not the same decision sent again, which the referee would answer as taken.
  const int32_t Amount = std::stoi(Dialog.Quantity) == 0 ? 1 : 0;
  const TCommand& C = Dialog.Pending;
  TOnlineClient(Referee->Url())
      .Decide(LaidCode(Id, Mine), S.Version, TDecided(DOrder, {ORest, C.Actor, C.Target, Amount, C.Extra}));
  Activate(BTConfirmOrder);
  EXPECT_NE(Screens.MessageText.find("The campaign moved on"), std::string::npos) << Screens.MessageText;
  EXPECT_FALSE(DecisionHeld());
  EXPECT_EQ(Status().Version, S.Version + 1);
}

// Fellowship 1's home riots and holds a captive of fellowship 2, who marches on it.
class UiOnlineContested : public UiOnline {
  void Shape(TGame& Laid) override {
    SetAt(Laid, "/provinces/0/riot", TJson(true));
    Imprison(Laid, 30, 1, 2, 1);
    Laid.BeginBattle(2, 1, 2);
  }
};

// Every kind of decision a seat sends goes through the referee, each from
// the screen that asks for it, and each moves the campaign on.
TEST_F(UiOnlineContested, RiotsCaptivesAndBattlesAreDecidedAtTheRefereeFromTheirOwnScreens) {

  // What each screen may press, first to last, until the referee takes one.
  const std::map<std::string, std::vector<int32_t>> Presses = {
      {"riot", {BTPayRiot, BTRefuseRiot}},
      {"captive", {BTHoldCaptive, BTReleaseCaptive}},
      {"battle", {BTFight, BTDeployed, BTResolve}},
      {"beast", {BTBeastUnderstood}},
  };
  std::set<std::string> Met;
  for (int32_t Step = 0; Step < 12 && Met.size() < 3; ++Step) {
    const TOnlineStatus S = Status();
    if (S.Awaited == "order" || S.Awaited == "ended") break;
    OpenOnlineSeat(Entry(S.AwaitedFid));
    ASSERT_TRUE(OnlineYours());
    AutoSwitch();
    const TScreen Asking = S.Awaited == "riot" ? SCRiot : S.Awaited == "captive" ? SCCaptive
                           : S.Awaited == "beast" ? SCBeastEvent : SCGame;
    EXPECT_EQ(Screens.Screen, Asking) << S.Awaited;
    for (const int32_t Press : Presses.at(S.Awaited)) {
      DrawFrame();
      if (FindButton(Press)) Activate(Press);
      if (Status().Version > S.Version) break;
    }
    EXPECT_GT(Status().Version, S.Version) << S.Awaited << ": " << Screens.MessageText;
    Met.insert(S.Awaited);
  }
  EXPECT_EQ(Met, (std::set<std::string>{"battle", "captive", "riot"}));
}

}  // namespace

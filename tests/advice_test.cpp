// Advice: the planning style's order for the current turn, on small
// documents. It names exactly the order the computer gives in the same
// place, and asking leaves the campaign as it was, generator and log too.
#include "cli_run.h"
#include "fixture.h"
#include "kv_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The document after the computer's own plan for the current turn.
std::string AfterPlan(const TGame& G) {
  TGame Copy;
  Copy.Data = std::make_unique<TJson>(*G.Data);
  Copy.PlanOrder();
  return WriteJson(*Copy.Data);
}

// The document after the advised order is given.
std::string AfterAdvice(const TGame& G, const TAdvice& A) {
  TGame Copy;
  Copy.Data = std::make_unique<TJson>(*G.Data);
  Copy.Execute(A.Order);
  return WriteJson(*Copy.Data);
}

// Faction 2 at difficulty 4 in April, at peace with faction 1, its leader
// alone at home in province 2 with nobody free to recruit, and it is its turn.
void AdviceFixture(TGame& G) {
  NewStrategistCampaign(G);
  FirstTurnAlone(G, 2, 2);
}

void Companion(TGame& G, int Cid, int64_t Soldiers) {
  Place(G, Cid, 2, 2, "follower");
  TGame::Put(G.C(Cid), "soldiers", Soldiers);
  TGame::Put(G.C(Cid), "body", 90);
}

struct TAdviceCase {
  const char* Name;
  std::function<void(TGame&)> Situation;
  TOrder Expected;
  const char* Why;  // a part of the reason given
};

}  // namespace

TEST(Advice, NamesTheOrderTheComputerGivesAndChangesNothing) {
  const TAdviceCase Cases[] = {
      {"a surplus is given to the people",
       [](TGame& Game) {
         TGame::Put(Game.P(2), "food", 600);
         TGame::Put(Game.P(2), "gold", 500);
       },
       OGive, "Popularity 40 of "},
      {"a hungry province hunts", [](TGame& Game) { TGame::Put(Game.P(2), "food", 5); }, OHunt,
       "Food 5 is below two months of rations"},
      {"a spare companion claims free land",
       [](TGame& Game) {
         Companion(Game, 60, 0);
         TGame::Put(Game.P(2), "food", 100);
       },
       OMove, "beside us is unclaimed"},
      {"low support is cultivated",
       [](TGame& Game) {
         TGame::Put(Game.P(2), "food", 15);
         TGame::Put(Game.P(2), "gold", 45);
         TGame::Put(Game.P(2), "support", 50);
       },
       OCultivate, "Support 50 is below 60"},
      {"a strong army marches on a weak rival",
       [](TGame& Game) {
         SetAt(Game, "/treaties", ParseJson("[]"));
         Companion(Game, 60, 100);
         Companion(Game, 61, 100);
         TGame::Put(Game.P(2), "food", 500);
         TGame::Put(Game.P(2), "gold", 500);
       },
       OWar, "Our army outweighs the defence of "},
  };
  for (const TAdviceCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TGame Game;
    AdviceFixture(Game);
    Case.Situation(Game);
    const std::string Before = WriteJson(*Game.Data);
    const size_t Lines = Game.Log.size();
    const uint64_t Noted = Game.Noted;
    const TAdvice A = Game.Advice();
    EXPECT_EQ(WriteJson(*Game.Data), Before);
    EXPECT_EQ(Game.Log.size(), Lines);
    EXPECT_EQ(Game.Noted, Noted);
    ASSERT_TRUE(A.Given);
    EXPECT_EQ(A.Order.Kind, Case.Expected);
    EXPECT_NE(A.Why.find(Case.Why), std::string::npos) << A.Why;
    EXPECT_EQ(A.Preview, Game.Describe(A.Order));
    EXPECT_EQ(AfterAdvice(Game, A), AfterPlan(Game));
  }
}

TEST(Advice, SpeaksForAPersonsTurnAndTheRoad) {
  // The human fellowship's own province: the advice is what the planner would do there.
  TGame Game;
  AdviceFixture(Game);
  SetAt(Game, "/queue", ParseJson("[1,25]"));
  SetAt(Game, "/queueOwners", ParseJson(R"({"1":1,"25":11})"));
  TGame::Put(Game.P(1), "food", 5);
  const TAdvice Home = Game.Advice();
  ASSERT_TRUE(Home.Given);
  EXPECT_EQ(Home.Order.Kind, OHunt);
  EXPECT_EQ(Home.Order.Actor, 1);

  // A fellowship on the road settles or travels as every computer does.
  TGame Road;
  Road.NewGame(WriteFixtureWorld(FreshFolder("advice-road")), 1, 1, 4, {1}, 730127);
  ASSERT_TRUE(Road.IsExile());
  const std::string Before = WriteJson(*Road.Data);
  const TAdvice Exile = Road.Advice();
  EXPECT_EQ(WriteJson(*Road.Data), Before);
  ASSERT_TRUE(Exile.Given);
  EXPECT_TRUE(Exile.Order.Kind == OSettle || Exile.Order.Kind == OTravel) << Exile.Order.Kind;
  EXPECT_EQ(AfterAdvice(Road, Exile), AfterPlan(Road));
}

TEST(Advice, NoneWhileABattleIsFought) {
  TGame Game;
  AdviceFixture(Game);
  OpenField(Game);
  EXPECT_FALSE(Game.Advice().Given);
}

// kestmarch-cli prints the order as the order operations take it, its
// preview and why, and the save it read is left as it was.
TEST(AdviceCli, PrintsTheOrderPreviewAndReason) {
  TGame Game;
  AdviceFixture(Game);
  TGame::Put(Game.P(2), "food", 5);
  const std::string Save = FreshFolder("advice-cli") + "/turn.json";
  Game.Save(Save);
  const TCliRun Run = Cli({"call", Save, "advice", "hash"});
  ASSERT_EQ(Run.Code, 0);
  const TAdvice A = Game.Advice();
  EXPECT_EQ(Run.Out, "7 2 0 0 0 Hunt\n" + A.Preview + "\n" + A.Why + "\n" + Game.StateHash() + "\n");
}

// Observed, every "your" of the chronicle names the fellowship it belongs to.
TEST(AdviceCli, ObservedLinesNameTheFellowship) {
  TGame Game;
  NewFixtureCampaign(Game);
  TGame::Put(Game.Data.get(), "queueIndex", 1);  // the computer's turn comes first
  // Faction 2 is well off at home, so its governor asks a free resident to join.
  TGame::Put(Game.P(2), "support", 80);
  TGame::Put(Game.P(2), "food", 900);
  TGame::Put(Game.P(2), "gold", 900);
  const std::string Save = FreshFolder("advice-observe") + "/start.json";
  Game.Save(Save);
  const TCliRun Run = Cli({"observe", Save, "--months", "1", "--attributed"});
  ASSERT_EQ(Run.Code, 0);
  const bool Joined = Run.Out.find(" joins Character 2's fellowship.\n") != std::string::npos;
  EXPECT_TRUE(Joined || Run.Out.find(" declines Character 2's invitation.\n") != std::string::npos) << Run.Out;
  EXPECT_EQ(Run.Out.find("your "), std::string::npos) << Run.Out;
  // Plainly observed, the sentence is the model's own.
  EXPECT_NE(Cli({"observe", Save, "--months", "1"}).Out.find(Joined ? " joins your fellowship.\n" : " declines your invitation.\n"),
            std::string::npos);
}

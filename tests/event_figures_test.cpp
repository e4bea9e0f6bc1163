// The figures an event or an order changed, beside its sentence: exactly the
// fields that changed and nothing when nothing did; and a sentence that says
// "your" named for a reader of another fellowship.
#include "fixture.h"
#include "kv_model.h"

#include <gtest/gtest.h>

namespace {

// A generator state whose first draw of a hundred is Roll.
int64_t SeedForFirstRoll(int64_t Roll) {
  for (int64_t Seed = 1;; ++Seed) {
    TGame R;
    R.Data = std::make_unique<TJson>(TJson::Object());
    TGame::Put(R.Data.get(), "rng", Seed);
    if (R.Rand(100) == Roll) return Seed;
  }
}

// The events recorded about province Pid under the name Event.
std::vector<const TEventFigures*> EventsAt(const TGame& G, const std::string& Event, int64_t Pid) {
  std::vector<const TEventFigures*> Out;
  for (const TEventFigures& E : G.Figures)
    if (E.Event == Event && E.Province == Pid) Out.push_back(&E);
  return Out;
}

// The log line holding Sentence, counted from the oldest.
size_t LineOf(const TGame& G, const std::string& Sentence) {
  for (size_t I = 0; I < G.Log.size(); ++I)
    if (G.Log[I] == Sentence) return I;
  ADD_FAILURE() << "not logged: " << Sentence;
  return 0;
}

// Province 1 of the fixture in July with a typhoon's roll, no beasts and a high price.
void TyphoonMonth(TGame& G) {
  NewFixtureCampaign(G);
  SetAt(G, "/rules", ParseJson(R"({"beastChancePercent":0})"));
  TGame::Put(G.Data.get(), "month", 7);
  TGame::Put(G.P(1), "rate", 95);
  TGame::Put(G.C(1), "soldiers", 40);
  TGame::Put(G.Data.get(), "rng", SeedForFirstRoll(9));
}

}  // namespace

TEST(EventFigures, ATyphoonReportsWhatItTookBesideItsSentence) {
  // Province 1: flood 21, land 26, wealth 16, food 229 less the soldiers' 4.
  TGame Game;
  TyphoonMonth(Game);
  Game.MonthEnd();
  const size_t Line = LineOf(Game, "Typhoon strikes Province 1.");
  EXPECT_EQ(Game.WithFigures(Line),
            "Typhoon strikes Province 1: Flood control 21\u219216, Land 26\u219216, Wealth 16\u21928, Price "
            "95\u2192100, Food 225\u2192203");
  ASSERT_EQ(EventsAt(Game, "Typhoon", 1).size(), 1u);
  EXPECT_EQ(Game.FiguresOf(Line), EventsAt(Game, "Typhoon", 1)[0]);
  EXPECT_EQ(Game.Log[Line], "Typhoon strikes Province 1.");

  // A typhoon that finds nothing left to take reports nothing.
  TGame Bare;
  TyphoonMonth(Bare);
  for (const char* Which : {"flood", "land", "wealth", "food"}) TGame::Put(Bare.P(1), TKey(Which), 0);
  TGame::Put(Bare.P(1), "rate", 100);
  Bare.MonthEnd();
  const size_t BareLine = LineOf(Bare, "Typhoon strikes Province 1.");
  EXPECT_EQ(Bare.FiguresOf(BareLine), nullptr);
  EXPECT_EQ(Bare.WithFigures(BareLine), "Typhoon strikes Province 1.");
  EXPECT_TRUE(EventsAt(Bare, "Typhoon", 1).empty());
}

TEST(EventFigures, AnEpidemicReportsTheProvinceAndEachResidentItStruck) {
  // Province 8 is unclaimed; its residents are 8, 57, 106, 155, 204 and 253.
  TGame Game;
  NewFixtureCampaign(Game);
  TGame::Put(Game.Data.get(), "month", 5);
  TGame::Put(Game.Data.get(), "rng", SeedForFirstRoll(50));
  TGame::Put(Game.P(8), "epidemic", 2);
  TGame::Put(Game.C(57), "soldiers", 40);
  for (const int Cid : {8, 106, 155, 204, 253}) TGame::Put(Game.C(Cid), "soldiers", 0);
  const int64_t Wealth = N(Game.P(8), "wealth"), Support = N(Game.P(8), "support");
  std::vector<int64_t> Body;
  for (const int Cid : {8, 57, 106, 155, 204, 253}) Body.push_back(N(Game.C(Cid), "body"));
  Game.MonthEnd();
  const std::vector<const TEventFigures*> Found = EventsAt(Game, "Epidemic", 8);
  ASSERT_EQ(Found.size(), 1u);
  const TEventFigures& E = *Found[0];
  EXPECT_EQ(E.Line, 0u);  // an outbreak among free people notes no sentence
  std::vector<std::string> Seen;
  for (const TFigureChange& C : E.Changes)
    Seen.push_back((C.Character ? "c" : "p") + std::to_string(C.Id) + " " + C.Field + " " + std::to_string(C.Before) +
                   " " + std::to_string(C.After));
  const std::vector<std::string> Expected = {
      "p8 support " + std::to_string(Support) + " " + std::to_string(Support - 5),
      "p8 wealth " + std::to_string(Wealth) + " " + std::to_string(Wealth - 5),
      "p8 epidemic 2 1",
      "c8 body " + std::to_string(Body[0]) + " " + std::to_string(Body[0] - 10),
      "c57 body " + std::to_string(Body[1]) + " " + std::to_string(Body[1] - 10),
      "c57 soldiers 40 38",
      "c106 body " + std::to_string(Body[2]) + " " + std::to_string(Body[2] - 10),
      "c155 body " + std::to_string(Body[3]) + " " + std::to_string(Body[3] - 10),
      "c204 body " + std::to_string(Body[4]) + " " + std::to_string(Body[4] - 10),
      "c253 body " + std::to_string(Body[5]) + " " + std::to_string(Body[5] - 10),
  };
  EXPECT_EQ(Seen, Expected);
  EXPECT_EQ(Game.Described(E).rfind("Epidemic in Province 8: Support ", 0), 0u) << Game.Described(E);
}

TEST(EventFigures, ARiotAndAMoveReportTheirFiguresAndTheSentencesStayExact) {
  TGame Game;
  NewFixtureCampaign(Game);
  TGame::Put(Game.P(1), "riot", true);
  TGame::Put(Game.P(1), "gold", 100);
  TGame::Put(Game.P(1), "food", 200);
  TGame::Put(Game.P(1), "support", 50);
  TGame::Put(Game.C(1), "body", 60);
  const std::string Hash = Game.StateHash();
  const std::string Riot = Game.ResolveRiot(1, false);
  EXPECT_EQ(Riot, "Riot in Province 1: Support -10, Gold/Food -20%, governor Body -15.");
  EXPECT_EQ(Game.WithFigures(Game.Log.size() - 1),
            "Riot in Province 1: Support -10, Gold/Food -20%, governor Body -15 (Gold 100\u219280, Food "
            "200\u2192160, Support 50\u219240; Character 1 Body 60\u219245).");
  // Asked again there is no riot: nothing changes and nothing is recorded.
  const size_t Events = Game.Figures.size();
  Game.ResolveRiot(1, false);
  EXPECT_EQ(Game.Figures.size(), Events);
  EXPECT_NE(Game.StateHash(), Hash);

  // Faction 1 sends a companion from its home to claim the unclaimed province 8.
  Place(Game, 60, 1, 1, "follower");
  TGame::Put(Game.C(60), "body", 90);
  const TCommand Move = Command(OMove, 60, 8, 0, 0);
  ASSERT_EQ(Game.Check(Move), "");
  Game.Execute(Move);
  const size_t Line = Game.Log.size() - 1;
  ASSERT_EQ(Game.Log[Line], "Move people completed.");
  const std::string Shown = Game.WithFigures(Line);
  // The province it claimed names its new owner and governor.
  EXPECT_EQ(Shown,
            "Move people completed: Character 60 to Province 8; Character 60 Body 90\u219280; Province 8 Owner "
            "none\u2192Character 1, Governor none\u2192Character 60, Training 24\u219221, Arms 40\u219235");
}

TEST(NamedForReader, YourBecomesTheActingFellowshipsLeaderForOthers) {
  TGame Game;
  NewFixtureCampaign(Game);
  {
    const TActing Two(Game, 2, 2, 0);
    Game.Note("Character 60 joins your fellowship.");
    Game.Note("Your fellowship settles Province 2.");
    Game.Note("Character 61 declines your invitation.");
  }
  const std::pair<int64_t, std::vector<std::string>> Readers[] = {
      {2, {"Character 60 joins your fellowship.", "Your fellowship settles Province 2.",
           "Character 61 declines your invitation."}},
      {1, {"Character 60 joins Character 2's fellowship.", "Character 2's fellowship settles Province 2.",
           "Character 61 declines Character 2's invitation."}},
      {0, {"Character 60 joins Character 2's fellowship.", "Character 2's fellowship settles Province 2.",
           "Character 61 declines Character 2's invitation."}},
  };
  const size_t First = Game.Log.size() - 3;
  for (const auto& [Reader, Lines] : Readers)
    for (size_t K = 0; K < 3; ++K) {
      SCOPED_TRACE(Reader);
      EXPECT_EQ(Game.NamedFor(First + K, Reader), Lines[K]);
      EXPECT_EQ(Game.AttributedFor(First + K, Reader), Game.Attributed(First + K).substr(0, Game.Attributed(First + K).find("] ") + 2) + Lines[K]);
    }
  // The exact sentence is what the log keeps.
  EXPECT_EQ(Game.Log[First], "Character 60 joins your fellowship.");
}

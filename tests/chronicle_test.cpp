// The chronicle: who wrote each line, where and when; what a fellowship missed
// since its last turn; and the attributed lines carried by a save.
#include "fixture.h"
#include "kv_files.h"
#include "kv_model.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each test starts from a freshly built campaign in G. The helpers read G.Attributions by the same
// index as G.Log, so they rely on the two staying the same length.
class Attribution : public ::testing::Test {
 protected:
  TGame G;
  void SetUp() override { NewFixtureCampaign(G); }

  // Reads back(), so it needs at least one attribution to exist.
  const TAttribution& Last() const { return G.Attributions.back(); }
  // The attribution of the newest line that reads Line.
  const TAttribution& Of(const std::string& Line) const {
    // Walks from the end so the newest copy of a repeated line wins. The form I-- > 0 stops after
    // index 0 without the unsigned counter wrapping below zero.
    for (size_t I = G.Log.size(); I-- > 0;)
      if (G.Log[I] == Line) return G.Attributions[I];
    // A missing line marks the test failed but lets it go on. The newest attribution is returned
    // so the caller still gets a valid reference.
    ADD_FAILURE() << "not logged: " << Line;
    return G.Attributions.back();
  }
};

// Holds the five fields the tests pin down, in the order used by brace lists such as {1, 1, 0,
// false, true}. Month and year are checked on their own where they matter.
struct TExpected {
  int64_t Fellowship, Province, About;
  bool Computer, Order;
};

void ExpectAttribution(const TAttribution& A, const TExpected& E) {
  // Adds the actual fellowship, province and about values to any failure, since rows of bare
  // numbers are hard to tell apart.
  SCOPED_TRACE("fellowship " + std::to_string(A.Fellowship) + ", province " + std::to_string(A.Province) + ", about " +
               std::to_string(A.About));
  EXPECT_EQ(A.Fellowship, E.Fellowship);
  EXPECT_EQ(A.Province, E.Province);
  EXPECT_EQ(A.About, E.About);
  EXPECT_EQ(A.Computer, E.Computer);
  EXPECT_EQ(A.Order, E.Order);
}

}  // namespace

TEST_F(Attribution, OrdersAreTheirActorsAndTheMonthEndIsNobodys) {
  // Every index used below depends on each log line having exactly one attribution.
  ASSERT_EQ(G.Log.size(), G.Attributions.size());
  const int64_t Month = TGame::N(G.Data.get(), "month"), Year = TGame::N(G.Data.get(), "year");

  // A person's order in province 1, then the computer's in province 2.
  G.Execute(Command(ORest, 1, 0, 0, 0));
  // Fellowship 1 acting in province 1, about nobody (0), by a person, as an order.
  ExpectAttribution(Last(), {1, 1, 0, false, true});
  EXPECT_EQ(Last().Month, Month);
  EXPECT_EQ(Last().Year, Year);
  G.AdvanceAI(1);
  // After one computer turn the newest line belongs to fellowship 2 in province 2, marked computer
  // and order.
  ExpectAttribution(Last(), {2, 2, 0, true, true});

  // The Chancellor's order ends the month: its lines belong to the month-end,
  // and a person's province ledger is about that person's fellowship.
  G.AdvanceAI(1);
  // The month-end header belongs to no fellowship or province and is not an order.
  ExpectAttribution(Of("--- Month-end ledger ---"), {0, 0, 0, false, false});
  // The wages line sits just before the last line. It has fellowship 0 but province 1 and about 1.
  const TAttribution& Wages = G.Attributions[G.Log.size() - 2];
  EXPECT_NE(G.Log[G.Log.size() - 2].find("wages"), std::string::npos);
  ExpectAttribution(Wages, {0, 1, 1, false, false});
  EXPECT_EQ(Wages.Month, Month);
  // The month wraps, so 12 becomes 1 and 3 becomes 4. The last line is already dated in the new
  // month, while the wages line keeps the old one.
  EXPECT_EQ(Last().Month, Month % 12 + 1);
  EXPECT_EQ(Last().Fellowship, 0);
  ASSERT_EQ(G.Log.size(), G.Attributions.size());
}

TEST_F(Attribution, BattlesCaptivesAndTreatiesNameWhomTheyBefall) {
  // Faction 2 marches from 2 on faction 1's province 1.
  OpenField(G);
  // The returned id is kept so the defender can be hit below.
  const int64_t Defender = Deploy(G, 1, 0, 3, 3);
  Deploy(G, 2, 1, 10, 3);
  G.BattleDay();
  ExpectAttribution(Last(), {2, 1, 0, true, false});  // the computer's war
  // After this hit the newest line is the capture of C(1)'s name. It stays fellowship 2's line but
  // is about fellowship 1.
  G.Hit(Defender, 1000, 1000);
  EXPECT_EQ(G.Log.back(), TGame::S(G.C(1), "name") + " is captured!");
  ExpectAttribution(Last(), {2, 1, 1, true, false});
  G.BattleEnd(1);
  ExpectAttribution(Of(TGame::S(G.P(1), "name") + " falls to " + TGame::S(G.C(2), "name") + "."), {2, 1, 1, true, false});

  // The computer captor decided at once about the leader it took.
  ExpectAttribution(Of(TGame::S(G.C(1), "name") + " is released."), {2, 1, 1, true, false});
}

TEST_F(Attribution, ACaptiveDecisionAndATreatyAreAboutTheOtherFellowship) {
  Imprison(G, 60, 1, 2, 1);
  G.PrisonerAction(60, 1, "hold");
  // Holding a captive is attributed to fellowship 1, about fellowship 2, and is not an order.
  ExpectAttribution(Last(), {1, 1, 2, false, false});

  TGame::Put(G.P(1), "gold", 999);
  TGame::Put(G.C(1), "body", 100);
  // The gold and body values are set first. The treaty's line is an order by fellowship 1 about
  // fellowship 2.
  G.Execute(Command(OTreaty, 1, 2, 0, 0));
  ExpectAttribution(Last(), {1, 1, 2, false, true});
}

TEST_F(Attribution, SinceLastTurnHoldsWhatBefellTheFellowshipAfterItsOwnOrder) {
  // This note comes before fellowship 1's order, so it must not count as missed.
  G.Note("Before the order.", 1);
  G.Execute(Command(ORest, 1, 0, 0, 0));
  // Right after its own order, nothing is pending for fellowship 1.
  EXPECT_TRUE(G.SinceLastTurn(1).empty());
  G.AdvanceAI(2);  // faction 2, then the Chancellor and the month-end
  const std::vector<size_t> Since = G.SinceLastTurn(1);
  ASSERT_FALSE(Since.empty());
  for (size_t I : Since) {
    EXPECT_EQ(G.Attributions[I].About, 1) << G.Log[I];
    EXPECT_NE(G.Log[I], "Before the order.");
  }
  // The first missed line is the wages line.
  EXPECT_NE(G.Log[Since.front()].find("wages"), std::string::npos);
  // Nothing befell faction 2, which is not a person's.
  for (size_t I : G.SinceLastTurn(2)) ADD_FAILURE() << G.Attributed(I);
}

TEST(AwaitsPlayer, OnlyAPersonsOwnTurnWaits) {
  TGame G;
  NewFixtureCampaign(G);
  EXPECT_TRUE(G.AwaitsPlayer());  // province 1, governed by leader 1, a person's
  // Taken after the queue was drawn: the computer closes it.
  TGame::Put(G.P(1), "owner", 2);
  EXPECT_FALSE(G.AwaitsPlayer());
  TGame::Put(G.P(1), "owner", 1);
  // A follower governs on his own.
  Place(G, 50, 1, 1, "follower");
  TGame::Put(G.P(1), "governor", 50);
  EXPECT_FALSE(G.AwaitsPlayer());
  TGame::Put(G.C(50), "role", "sworn companion");
  // The same follower, given this role, makes the turn wait again.
  EXPECT_TRUE(G.AwaitsPlayer());
  G.FinishOrder();
  EXPECT_FALSE(G.AwaitsPlayer());  // faction 2's turn
}

// ---- Saved chronicles ------------------------------------------------------------

namespace {

class SavedChronicle : public ::testing::Test {
 protected:
  TGame G;
  std::string File;
  void SetUp() override {
    NewFixtureCampaign(G);
    // Each test saves into its own folder named after the test.
    File = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/slot.json";
    G.Execute(Command(ORest, 1, 0, 0, 0));
    G.AdvanceAI(2);
    // The save holds a person's order, a computer turn and a month-end.
    G.Save(File);
  }

  // The save file with its chronicle replaced by Chronicle (JSON text), or removed when empty.
  void Rewrite(const std::string& Chronicle) {
    std::string Text = ReadTextFile(File);
    // Finds the chronicle by its exact written form. Everything after it is replaced with " }\n",
    // so the chronicle must be the last member of the object.
    const size_t At = Text.find(", \"chronicle\" : ");
    ASSERT_NE(At, std::string::npos);
    Text = Text.substr(0, At) + (Chronicle.empty() ? "" : ", \"chronicle\" : " + Chronicle) + " }\n";
    // Binary mode writes the text without newline translation.
    std::ofstream(File, std::ios::binary) << Text;
  }

  // Builds one valid entry. Text is inserted without escaping, so callers pass plain characters.
  static std::string Line(const std::string& Text) {
    return R"({ "month" : 3, "year" : 315, "fellowship" : 1, "province" : 1, "about" : 0, "computer" : false, )"
           R"("order" : true, "text" : ")" + Text + "\" }";
  }
};

}  // namespace

TEST_F(SavedChronicle, ComesBackWithItsAttributions) {
  TGame Loaded;
  Loaded.Load(File);
  // Loading appends one restore line, hence one more than saved.
  ASSERT_EQ(Loaded.Log.size(), G.Log.size() + 1);
  for (size_t I = 0; I < G.Log.size(); ++I) {
    EXPECT_EQ(Loaded.Log[I], G.Log[I]);
    EXPECT_EQ(Loaded.Attributed(I), G.Attributed(I));
    EXPECT_EQ(Loaded.Attributions[I].Order, G.Attributions[I].Order);
    EXPECT_EQ(Loaded.Attributions[I].Computer, G.Attributions[I].Computer);
  }
  EXPECT_EQ(Loaded.Log.back(), "Campaign restored. The next companion and random outcome are preserved.");
  EXPECT_EQ(Loaded.SinceLastTurn(1), G.SinceLastTurn(1));
  // The loaded data must write out to the same JSON text.
  EXPECT_EQ(WriteJson(*Loaded.Data), WriteJson(*G.Data));
}

TEST_F(SavedChronicle, AnOldSaveStartsWithTheRestoreLine) {
  // Removing the key gives a save with no chronicle. The log then holds only the restore line.
  Rewrite("");
  TGame Loaded;
  Loaded.Load(File);
  ASSERT_EQ(Loaded.Log.size(), 1u);
  EXPECT_EQ(Loaded.Log[0], "Campaign restored. The next companion and random outcome are preserved.");
}

TEST_F(SavedChronicle, DamageIsLeftOutWithAMessageAndTheCampaignLoads) {
  // A line of 1 << 20, which is 1,048,576 characters.
  const std::string Long(1 << 20, 'x');
  std::string Many = "[";
  // A thousand valid entries, of which the loader keeps the 200 newest.
  for (int I = 0; I < 1000; ++I) Many += (I ? ", " : "") + Line("Line " + std::to_string(I));
  Many += "]";
  struct TRow {
    std::string Chronicle, Message;
  };
  const TRow Rows[] = {
      {"\"oops\"", "The saved chronicle is damaged (it is not a list) and was left out."},
      {"[" + Line(Long) + "]", "The saved chronicle is damaged (a line is longer than any sentence) and was left out."},
      {"[" + Line("fine") + ", 7]", "The saved chronicle is damaged (a line is not an object) and was left out."},
      {R"([{ "month" : "May", "year" : 315, "fellowship" : 1, "province" : 1, "about" : 0, "computer" : false, )"
       R"("order" : true, "text" : "x" }])",
       "The saved chronicle is damaged (a line's month is not a small whole number) and was left out."},
      {R"([{ "month" : 3, "year" : 315, "fellowship" : 1, "province" : 1, "about" : 0, "computer" : 0, )"
       R"("order" : true, "text" : "x" }])",
       "The saved chronicle is damaged (a line's computer is not true or false) and was left out."},
      {Many, "The saved chronicle was too long; its 200 newest lines were kept."},
  };
  // No damaged chronicle may change the game state behind this hash.
  const std::string Hash = G.StateHash();
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Message);
    Rewrite(Row.Chronicle);
    TGame Loaded;
    Loaded.Load(File);
    EXPECT_EQ(Loaded.StateHash(), Hash);
    ASSERT_GE(Loaded.Log.size(), 2u);
    // The damage message is second to last, just before the restore line.
    EXPECT_EQ(Loaded.Log[Loaded.Log.size() - 2], Row.Message);
    EXPECT_LE(Loaded.Log.size(), 200u);
    EXPECT_EQ(Loaded.Log.size(), Loaded.Attributions.size());
    // Writes a good save back, so the next row's Rewrite again finds the chronicle key it needs.
    G.Save(File);
  }
}

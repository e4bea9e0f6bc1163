// kestmarch-cli ui: the interface driven headless by keys and clicks, its
// last frame printed as JSON; and the warning an order's dialog shows, as
// `call warn` prints it.
#include "cli_run.h"
#include "fixture.h"
#include "kv_art.h"
#include "kv_files.h"
#include "kv_ui_glossary.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class CliUi : public ::testing::Test {
 protected:
  std::string Folder, Save;
  // Faction 1's leader alone at home in province 1.
  void SetUp() override {
    Folder = FreshFolder(std::string("cli-ui-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Save = Folder + "/start.json";
    TGame G;
    NewFixtureCampaign(G);
    G.Save(Save);
  }
  // The member of the frame's list whose Key is Value.
  static const TJson* Member(const TJson& Shown, const TKey& List, const TKey& Key, const std::string& Value) {
    const TJson* L = TGame::List(&Shown, List);
    for (size_t I = 0; I < TGame::Len(L); ++I)
      if (TGame::S(TGame::Item(L, I), Key) == Value) return TGame::Item(L, I);
    return nullptr;
  }
};

TEST_F(CliUi, KeysOpenTheMoveDialogWhichWarnsAsTheModelDoes) {
  // 1: the Move group, then its first entry, Move people.
  TCliRun R = Cli({"ui", Save, "--keys", "1,1", "-o", Folder + "/move.png"});
  ASSERT_EQ(R.Code, 0);
  const TJson Got = ParseJson(R.Out);
  EXPECT_EQ(TGame::S(&Got, "screen"), "SCDialog");

  const std::string Warning = Cli({"call", Save, "warn OMove 1 8 0 0"}).Out;
  ASSERT_EQ(Warning.rfind("Nobody stays in Province 1: it will be lost at month-end, with its ", 0), 0u) << Warning;
  // The rows the dialog wraps it into, in the warning's colour, read together.
  std::string Rows;
  const TJson* Texts = TGame::List(&Got, "texts");
  for (size_t I = 0; I < TGame::Len(Texts); ++I)
    if (TGame::S(TGame::Item(Texts, I), "colour") == "F08C78" && TGame::N(TGame::Item(Texts, I), "x") == 420)
      Rows += (Rows.empty() ? "" : " ") + TGame::S(TGame::Item(Texts, I), "text");
  EXPECT_EQ(Rows + "\n", Warning);

  const TJson* Confirm = Member(Got, "buttons", "name", "BTConfirmOrder");
  ASSERT_NE(Confirm, nullptr);
  EXPECT_EQ(TGame::N(Confirm, "id"), 64);
  EXPECT_EQ(TGame::S(Confirm, "caption"), "Confirm order");
  EXPECT_TRUE(TGame::B(Confirm, "enabled"));
  EXPECT_EQ(std::vector<int64_t>({TGame::N(Confirm, "x"), TGame::N(Confirm, "y"), TGame::N(Confirm, "w"),
                                  TGame::N(Confirm, "h")}),
            std::vector<int64_t>({420, 666, 370, 48}));
  const std::unique_ptr<TArt> Picture = LoadArtPNG(Folder + "/move.png");
  ASSERT_NE(Picture, nullptr);
  EXPECT_EQ(std::make_pair(Picture->W, Picture->H), std::make_pair(1280, 800));

  // Somebody left at home: no warning, in the model or the dialog.
  TGame G;
  G.Load(Save);
  Place(G, 60, 1, 1, "follower");
  G.Save(Folder + "/kept.json");
  EXPECT_EQ(Cli({"call", Folder + "/kept.json", "warn OMove 1 8 0 0", "warn OMove 60 8 0 0"}).Out, "\n\n");
  EXPECT_EQ(Cli({"ui", Folder + "/kept.json", "--keys", "1,1"}).Out.find("Nobody stays"), std::string::npos);
}

TEST_F(CliUi, AClickOnAScaledWindowHitsTheButtonItShows) {
  // Cancel stands at 812..1200 x 666..714 of the picture: half that on a window half the size.
  for (const auto& [Size, Point] : {std::pair<std::string, std::string>{"1280x800", "1006,690"}, {"640x400", "503,345"},
                                    {"1280x1000", "1006,790"}}) {
    SCOPED_TRACE(Size);
    const TCliRun R = Cli({"ui", Save, "--size", Size, "--keys", "1,1", "--hover", Point, "--click", Point});
    ASSERT_EQ(R.Code, 0);
    const TJson Got = ParseJson(R.Out);
    EXPECT_EQ(TGame::S(&Got, "screen"), "SCGame");
  }
}

TEST_F(CliUi, AHoverReportsTheTipItShowsAndAKeyTakesItAway) {
  const auto Line = [&](const std::string& Operation) {
    std::string Out = Cli({"call", Save, Operation}).Out;
    return Out.substr(0, Out.find('\n'));
  };
  const std::string Land = GlossaryLine("Land");
  const struct {
    std::vector<std::string> Inputs;
    std::string Tip;
  } Rows[] = {
      // The Land figure of the province panel, on the picture and on a window half its size.
      {{"--hover", "50,210"}, Land},
      {{"--size", "640x400", "--hover", "25,105"}, Land},
      // The camp's orders: Feast with the model's preview, Settle dimmed with the model's refusal.
      {{"--keys", "8", "--hover", "900,225"}, "Feast: " + Line("describe OFeast 1 1 10 0")},
      {{"--keys", "8", "--hover", "900,320"},
       "Settle: " + Line("describe OSettle 1 1 10 0") + "\nNot now: " + Line("check OSettle 1 1 10 0")},
      {{"--hover", "50,210", "--keys", "z"}, ""},
      {{"--hover", "50,210", "--click", "50,210"}, ""},
  };
  ASSERT_FALSE(Line("check OSettle 1 1 10 0").empty());
  for (const auto& Row : Rows) {
    std::vector<std::string> Args = {"ui", Save};
    Args.insert(Args.end(), Row.Inputs.begin(), Row.Inputs.end());
    const TCliRun R = Cli(Args);
    ASSERT_EQ(R.Code, 0);
    const TJson Got = ParseJson(R.Out);
    EXPECT_EQ(TGame::S(&Got, "tooltip"), Row.Tip) << Row.Inputs.back();
  }
}

TEST_F(CliUi, BadArgumentsEndWithAClearMessage) {
  std::ofstream(Folder + "/damaged.json") << "{\"not\": \"a campaign\"";
  const struct {
    std::vector<std::string> Args;
    int Code;
    std::string Says;
  } Rows[] = {
      {{"ui"}, 2, "ui needs a save file"},
      {{"ui", Save, "--keys", "Return,Sideways"}, 2, "unknown key name: Sideways"},
      {{"ui", Save, "--keys"}, 2, "--keys needs a value"},
      {{"ui", Save, "--click", "1280,10"}, 2, "1280,10 is off the window of 1280x800"},
      {{"ui", Save, "--size", "640x400", "--hover", "700,10"}, 2, "700,10 is off the window of 640x400"},
      {{"ui", Save, "--click", "-1,10"}, 2, "-1,10 is off the window"},
      {{"ui", Save, "--click", "12"}, 2, "a point is X,Y: 12"},
      {{"ui", Save, "--size", "wide"}, 2, "--size WxH: wide"},
      {{"ui", Save, "--size", "100x100"}, 2, "--size between 320x200 and 4096x4096"},
      {{"ui", Save, "--sideways"}, 2, "unknown option: --sideways"},
      {{"ui", Save, Save}, 2, "unknown option: " + Save},
      {{"ui", Folder + "/missing.json"}, 1, "error: "},
      {{"ui", Folder + "/damaged.json"}, 1, "error: "},
  };
  const std::string Err = Folder + "/err.txt";
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Args.back());
    const TCliRun R = Cli(Row.Args, Err);
    EXPECT_EQ(R.Code, Row.Code);
    EXPECT_EQ(R.Out, "");
    EXPECT_NE(ReadTextFile(Err).find(Row.Says), std::string::npos) << ReadTextFile(Err);
  }
}

}  // namespace

// kestmarch-cli render: the pictures it writes are the game's own, read back
// through the game's PNG loader, and bad arguments are refused.
#include "cli_run.h"
#include "fixture.h"
#include "kv_art.h"
#include "kv_assets.h"
#include "kv_atlas.h"
#include "kv_files.h"

#include <gtest/gtest.h>


namespace {

class RenderTest : public ::testing::Test {
 protected:
  std::string Folder;
  void SetUp() override {
    Folder = FreshFolder(std::string("render-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // The picture the command wrote; a failed read fails the test.
  std::unique_ptr<TArt> Written(const std::string& Name) {
    auto A = LoadArtPNG(Folder + "/" + Name);
    EXPECT_TRUE(A) << Name << " was not written";
    return A;
  }
};

}  // namespace

TEST_F(RenderTest, HeroIsTheProceduralPortrait) {
  ASSERT_EQ(Cli({"render", "hero", "3", "-o", Folder + "/hero.png"}).Code, 0);
  auto Png = Written("hero.png");
  ASSERT_TRUE(Png);
  TArt Expected(184, 256);
  Hero(Expected, 3, false, ASky);
  EXPECT_EQ(Png->W, 184);
  EXPECT_EQ(Png->H, 256);
  EXPECT_TRUE(Png->Pixels == Expected.Pixels);

  // The options reach the painter: a woman in a red robe on a smaller canvas.
  ASSERT_EQ(Cli({"render", "hero", "17", "--woman", "--robe", "A82828", "--size", "92x128", "-o",
                 Folder + "/small.png"}).Code,
            0);
  auto Small = Written("small.png");
  ASSERT_TRUE(Small);
  TArt Woman(92, 128);
  Hero(Woman, 17, true, ARed);
  EXPECT_EQ(Small->W, 92);
  EXPECT_EQ(Small->H, 128);
  EXPECT_TRUE(Small->Pixels == Woman.Pixels);
}

TEST_F(RenderTest, AtlasShowsTheCampaignsOwnersAndSelection) {
  TGame Game;
  NewFixtureCampaign(Game);
  Place(Game, 60, 9, 2, "follower");
  Own(Game, 9, 2, 60);
  const std::string Save = Folder + "/campaign.json";
  Game.Save(Save);
  ASSERT_EQ(Cli({"render", "atlas", Save, "--selected", "9", "-o", Folder + "/atlas.png"}).Code, 0);
  ASSERT_EQ(Cli({"render", "atlas", "-o", Folder + "/empty.png"}).Code, 0);

  // The program paints with the artwork sheets installed beside it.
  OpenArtwork(std::string(KV_ASSETS) + "/art");
  TAtlas Owned, Unclaimed;
  Owned.Update(Game, 9);
  Unclaimed.Update(TGame(), 0);
  CloseArtwork();
  const std::pair<const char*, const TAtlas*> Pictures[] = {{"atlas.png", &Owned}, {"empty.png", &Unclaimed}};
  for (const auto& [Name, Picture] : Pictures) {
    SCOPED_TRACE(Name);
    auto Png = Written(Name);
    ASSERT_TRUE(Png);
    EXPECT_EQ(Png->W, 2 * AtlasW);
    EXPECT_EQ(Png->H, 2 * AtlasH);
    EXPECT_TRUE(Png->Pixels == Picture->Art.Pixels);
  }
}

TEST_F(RenderTest, FiguresSheet) {
  ASSERT_EQ(Cli({"render", "figures", "-o", Folder + "/figures.png"}).Code, 0);
  auto Png = Written("figures.png");
  ASSERT_TRUE(Png);
  EXPECT_EQ(Png->W, 320);
  EXPECT_EQ(Png->H, 120);
  // The fifteen banner colours stand in a row of swatches.
  for (int I = 0; I < 15; ++I) EXPECT_EQ(Png->Get(8 + 20 * I + 8, 85), BannerColor(I)) << I;
}

TEST_F(RenderTest, BadArgumentsAreRefused) {
  const std::string Png = Folder + "/bad.png", Err = Folder + "/err.txt";
  for (const std::vector<std::string>& Args : std::vector<std::vector<std::string>>{
           {"render"},
           {"render", "-o", Png},
           {"render", "statue", "-o", Png},
           {"render", "hero", "3"},
           {"render", "hero", "-o", Png},
           {"render", "hero", "three", "-o", Png},
           {"render", "hero", "3", "4", "-o", Png},
           {"render", "hero", "3", "--size", "0x10", "-o", Png},
           {"render", "hero", "3", "--size", "184", "-o", Png},
           {"render", "hero", "3", "--robe", "blue", "-o", Png},
           {"render", "hero", "3", "-o"},
           {"render", "atlas", Png, Png, "-o", Png},
           {"render", "atlas", "--selected", "x", "-o", Png},
           {"render", "figures", "extra", "-o", Png}}) {
    std::string Line;
    for (const auto& A : Args) Line += A + " ";
    EXPECT_EQ(Cli(Args, Err).Code, 2) << Line;
    EXPECT_EQ(ReadTextFile(Err).rfind("usage: kestmarch-cli", 0), 0u) << Line;
    EXPECT_FALSE(FileExists(Png)) << Line;
  }
  // A save that cannot be read is an error, not a usage mistake.
  EXPECT_EQ(Cli({"render", "atlas", Folder + "/none.json", "-o", Png}, Err).Code, 1);
  EXPECT_EQ(ReadTextFile(Err).rfind("error: ", 0), 0u);
  EXPECT_FALSE(FileExists(Png));
}

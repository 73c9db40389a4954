// The screens through the real program: it opens on the loading screen,
// which gives way to the home menu; the play, pause and home buttons lead
// where they say, and the script's clock line brings the Christmas theme.
#include <gtest/gtest.h>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

TEST(ScreensFlow, TheAppOpensOnTheLoadingScreenThenTheHomeMenuAndTheButtonsLeadThrough) {
  TempDir dir;
  const std::string d = dir.Path().string();
  WriteAll(dir / "s.txt",
           "entry useInfo {\"guideStep\":4,\"bestRecord\":4321}\n"
           "at 0.5 dump " +
               d +
               "/loading.json\n"
               "at 5.0 dump " +
               d +
               "/menu.json\n"
               "at 5.1 tap PlayButton\n"
               "at 6.0 dump " +
               d +
               "/game.json\n"
               "at 6.1 key back\n"
               "at 6.5 dump " +
               d +
               "/pause.json\n"
               "at 6.6 tap ResumeButton\n"
               "at 7.0 tap PauseButton\n"
               "at 7.5 tap HomeButton\n"
               "at 8.0 key back\n"
               "at 8.1 dump " +
               d + "/home.json\n");
  auto r = RunGame("--headless --seed 8 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  using L = std::vector<std::string>;
  const auto loading = ReadJson(dir / "loading.json");
  EXPECT_EQ(loading["visible"].get<L>(), (L{"BkgPanel", "TopPanel", "LoadingScreen"}));
  const auto menu = ReadJson(dir / "menu.json");
  EXPECT_EQ(menu["visible"].get<L>(), (L{"BkgPanel", "MenuPanel", "TopPanel"}));
  EXPECT_TRUE(menu["board"].is_null()) << "no board before the game screen";
  const auto game = ReadJson(dir / "game.json");
  EXPECT_EQ(game["visible"].get<L>(), (L{"BkgPanel", "GamePanel", "TopPanel"}));
  EXPECT_EQ(game["board"]["status"], "RUN");
  EXPECT_EQ(game["score"]["best"], 4321);
  const auto pause = ReadJson(dir / "pause.json");
  EXPECT_EQ(pause["visible"].get<L>(), (L{"BkgPanel", "GamePanel", "TopPanel", "PausePanel"}));
  EXPECT_EQ(pause["board"]["status"], "STOP");
  const auto home = ReadJson(dir / "home.json");
  // The kept board's highest block has three digits: the home page's digit
  // panel opens over the menu.
  EXPECT_EQ(home["visible"].get<L>(), (L{"BkgPanel", "MenuPanel", "TopPanel", "DigitPanel"}))
      << "the back key does nothing here";
  EXPECT_EQ(home["record"]["lastGames"].size(), 35u) << "the game left for home is kept";
  EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;
}

TEST(ScreensFlow, OnTwentyFourthDecemberTheMenuPutsOnTheChristmasTheme) {
  TempDir dir;
  WriteAll(dir / "s.txt", "clock 2026-12-24 18:00:00 UTC+01:00\nat 5 dump " + dir.Path().string() + "/xmas.json\n");
  auto r = RunGame("--headless --seed 8 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto dump = ReadJson(dir / "xmas.json");
  EXPECT_EQ(dump["record"]["nowTheme"], 3);
  EXPECT_FALSE(dump["record"]["forceChristmas"].get<bool>());
}

}  // namespace

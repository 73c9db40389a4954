// The statistics screen through the real program: a history of 500 made-up
// games, the screen over the home menu, its export into the data folder,
// and the same history again from the same script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;
using nlohmann::json;

namespace {

TEST(Stats, AHistoryOf500GamesOnTheScreenAndExported) {
  TempDir dir;
  auto run = [&](const std::string& data, const std::string& dump) {
    const std::string s =
        "clock 2026-03-17 18:30:00 UTC+01:00\ngames 500\nloading skip\n"
        "at 0.5 tap StatsButton\nat 1.5 tap StatsExportButton\nat 1.6 dump " +
        dir / dump + "\n";
    WriteAll(dir / "stats.txt", s);
    return RunGame("--headless --seed 5 --data-dir " + dir / data + " --script " + dir / "stats.txt", dir);
  };
  auto r = run("a", "a.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;
  const json a = ReadJson(dir / "a.json");
  EXPECT_EQ(a["visible"], json({"BkgPanel", "MenuPanel", "TopPanel", "StatsPanel"}));
  const json& stats = a["stats"];
  EXPECT_EQ(stats["games"], 500);
  EXPECT_EQ(stats["kept"], 500);
  EXPECT_GT(stats["bestScore"].get<int64_t>(), stats["average"].get<int64_t>());
  EXPECT_EQ(stats["last"]["id"], 500);
  EXPECT_EQ(stats["last"]["date"].get<std::string>().substr(0, 10), "2026-03-17");
  const json& texts = a["texts"];
  EXPECT_NE(std::find(texts.begin(), texts.end(), "500"), texts.end()) << texts;
  EXPECT_NE(std::find(texts.begin(), texts.end(), "history.csv saved in the game's folder"), texts.end()) << texts;

  // One row a game under the heading, the last one the dump's last game.
  const std::string csv = ReadAll(dir / "a/history.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 501);
  const size_t lastRow = csv.rfind('\n', csv.size() - 2) + 1;
  EXPECT_EQ(csv.substr(lastRow, csv.find(',', lastRow) - lastRow), "500");

  // The same script on a fresh folder makes the same history.
  r = run("b", "b.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson(dir / "b.json")["stats"], stats);
  EXPECT_EQ(ReadAll(dir / "b/history.csv"), csv);
}

}  // namespace

// One whole game through the real program: from the home menu into a kept
// game with one move left, the move, the end-of-game wave, the result screen
// with the best score and the rating, back home, and a fresh game at 0; the
// finished game in the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Rules.h"
#include "tests/e2e/E2eUtil.h"

using namespace e2e;
using nlohmann::json;

namespace {

// Column by column. The two 1,024s at the bottom of column 0 are the only
// equal neighbours; their merge (a 2,048 at the bottom) and any tile the
// refill drops on top leave no move.
const char* kBoard =
    "[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]";

rules::LevelGrid Grid(const json& board) {
  rules::LevelGrid grid;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) grid.levels[static_cast<size_t>(x * 7 + y)] = board["levels"][x][y].get<int>();
  return grid;
}

TEST(GameLoop, AGameFromTheHomeMenuToItsResultAndANewGameAtZero) {
  TempDir dir;
  const std::string d = dir.Path().string();
  std::string s = "loading skip\npref int IsGuide1 0\npref int CurrentScore 1200\n";
  s += std::string("entry useInfo {\"guideStep\":4,\"bestRecord\":1000,\"lastGames\":") + kBoard + "}\n";
  s += "at 0.2 dump " + d + "/menu.json\n";
  s += "at 0.5 tap PlayButton\n";
  s += "at 1.0 dump " + d + "/game.json\n";
  s += "at 1.5 down cell 0 0\nat 1.6 move cell 0 1\nat 1.7 up cell 0 1\n";
  s += "at 3.2 dump " + d + "/wave.json\n";
  s += "at 4.6 dump " + d + "/result.json\n";
  s += "at 6.0 dump " + d + "/rating.json\n";
  s += "at 6.2 tap LaterButton\n";
  s += "at 6.8 tap CloseButton\n";
  s += "at 7.2 dump " + d + "/home.json\n";
  s += "at 7.5 tap PlayButton\n";
  s += "at 8.2 dump " + d + "/fresh.json\n";
  WriteAll(dir / "loop.txt", s);
  auto r = RunGame("--headless --seed 3 --data-dir " + dir / "data" + " --script " + dir / "loop.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;

  const json menu = ReadJson(dir / "menu.json");
  EXPECT_EQ(menu["visible"], json({"BkgPanel", "MenuPanel", "TopPanel"}));

  const json game = ReadJson(dir / "game.json");
  EXPECT_EQ(game["visible"], json({"BkgPanel", "GamePanel", "TopPanel"}));
  EXPECT_EQ(game["board"]["levels"][0], json({9, 9, 14, 15, 2, 11, 14}));
  EXPECT_EQ(game["score"]["target"], 1200);

  // The merge scored; no move is left and the wave runs over the board.
  const json wave = ReadJson(dir / "wave.json");
  EXPECT_EQ(wave["visible"], json({"BkgPanel", "GamePanel", "TopPanel"}));
  EXPECT_EQ(wave["board"]["levels"][0][0], 10);
  EXPECT_FALSE(rules::HasEqualNeighbours(Grid(wave["board"])));
  const int64_t finalScore = wave["score"]["target"].get<int64_t>();
  EXPECT_GT(finalScore, 1200);
  EXPECT_EQ(wave["score"]["now"], finalScore);

  // The result screen: a new best kept, the finished game forgotten.
  const json result = ReadJson(dir / "result.json");
  EXPECT_EQ(result["visible"], json({"BkgPanel", "TopPanel", "PassPanel"}));
  EXPECT_EQ(result["score"]["target"], finalScore);
  EXPECT_EQ(result["score"]["best"], finalScore);
  EXPECT_EQ(result["record"]["bestRecord"], finalScore);
  EXPECT_TRUE(result["record"]["lastGames"].empty());
  EXPECT_EQ(result["board"]["status"], "STOP");
  EXPECT_EQ(result["board"]["levels"], wave["board"]["levels"]) << "the finished board stays behind the result";
  // The history has the game, as it was played: one merge of two tiles,
  // a game without a leaderboard service to verify it.
  const json& stats = result["stats"];
  EXPECT_EQ(stats["games"], 1);
  EXPECT_EQ(stats["bestScore"], finalScore);
  EXPECT_EQ(stats["last"]["score"], finalScore);
  EXPECT_EQ(stats["last"]["moves"], 1);
  EXPECT_EQ(stats["last"]["longestChain"], 2);
  EXPECT_GE(stats["last"]["highestTile"].get<int64_t>(), 2048);
  EXPECT_EQ(stats["last"]["verified"], "unverified");
  EXPECT_EQ(stats["last"]["ends"], 1);

  // Counted up, an unrated player is asked for a rating.
  const json rating = ReadJson(dir / "rating.json");
  EXPECT_EQ(rating["visible"], json({"BkgPanel", "TopPanel", "PassPanel", "RatePanel"}));

  const json home = ReadJson(dir / "home.json");
  // Home with a highest block of three digits or more: the home page's
  // digit panel.
  EXPECT_EQ(home["visible"], json({"BkgPanel", "MenuPanel", "TopPanel", "DigitPanel"}));
  EXPECT_FALSE(home["prefs"].contains("rated"));

  // A fresh game at 0 on a full board; the best stays.
  const json fresh = ReadJson(dir / "fresh.json");
  EXPECT_EQ(fresh["visible"], json({"BkgPanel", "GamePanel", "TopPanel"}));
  EXPECT_EQ(fresh["score"]["now"], 0);
  EXPECT_EQ(fresh["score"]["target"], 0);
  EXPECT_EQ(fresh["score"]["best"], finalScore);
  EXPECT_EQ(fresh["prefs"]["CurrentScore"], 0);
  EXPECT_EQ(fresh["board"]["status"], "RUN");
  for (const auto& column : fresh["board"]["levels"])
    for (const auto& level : column) EXPECT_GE(level.get<int>(), 0);
  EXPECT_NE(fresh["board"]["levels"], wave["board"]["levels"]);
  // The new game is not in the history before its end.
  EXPECT_EQ(fresh["stats"]["games"], 1);
  EXPECT_EQ(fresh["stats"]["last"], stats["last"]);
}

}  // namespace

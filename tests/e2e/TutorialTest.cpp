// A new install is taught by the tutorial before it plays; closing the app
// during a step starts that step again; crowns and the player level in a
// real game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

// The cells of each tutorial board's chain, in the hand's order.
const std::vector<std::vector<std::pair<int, int>>> kChains = {
    {{2, 4}, {2, 3}},
    {{1, 3}, {2, 3}, {3, 3}},
    {{0, 3}, {1, 3}, {2, 3}, {3, 3}},
    {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}},
};

// Draws the chain of `step` from `at` seconds on, a tenth of a second a tile.
std::string Play(int step, double at) {
  // The step indexes kChains unchecked, so it must be 0 to 3. Play(0, 1.0) gives a down at 1.0 on
  // cell 2 4, a move at 1.1 to cell 2 3 and an up at 1.2 on cell 2 3.
  const auto& chain = kChains[static_cast<size_t>(step)];
  std::string s;
  for (size_t i = 0; i < chain.size(); ++i) {
    const char* what = i == 0 ? "down" : "move";
    s += "at " + std::to_string(at + 0.1 * static_cast<double>(i)) + " " + what + " cell " +
         std::to_string(chain[i].first) + " " + std::to_string(chain[i].second) + "\n";
  }
  // The finger lifts where it already is, a tenth of a second after the last move, so the stroke
  // ends on the chain's last tile.
  const auto& last = chain.back();
  return s + "at " + std::to_string(at + 0.1 * static_cast<double>(chain.size())) + " up cell " +
         std::to_string(last.first) + " " + std::to_string(last.second) + "\n";
}

// An empty cell holds -1 and the lowest tile is 0, so the test is >= 0; each comparison adds 0 or
// 1.
int Tiles(const nlohmann::json& board) {
  int n = 0;
  for (const auto& column : board["levels"])
    for (const auto& v : column) n += v.get<int>() >= 0;
  return n;
}

TEST(Tutorial, ANewInstallIsTaughtOnFourBoardsAndThenPlays) {
  TempDir dir;
  std::string script = "loading skip\nat 0 tap PlayButton\nat 0.5 dump " + dir / "start.json\n";
  // The strokes start at 1, 3, 5 and 7 s. The longest, five tiles from 7.0, lifts at 7.5, well
  // before the dump at 10.
  for (int step = 0; step < 4; ++step) script += Play(step, 1.0 + 2.0 * step);
  // 2.8 s falls between the first stroke's end at 1.2 and the second's start at 3.0, so this dump
  // shows the second board untouched.
  script += "at 2.8 dump " + dir / "second.json\nat 10 dump " + dir / "end.json\n";
  WriteAll(dir / "s.txt", script);
  auto r = RunGame("--headless --seed 5 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  auto start = ReadJson(dir / "start.json")["board"];
  EXPECT_TRUE(start["isGuide"]);
  EXPECT_EQ(start["guideStep"], 0);
  EXPECT_EQ(Tiles(start), 2);
  // Column 2 has its two tiles in rows 3 and 4, the cells that kChains[0] joins.
  EXPECT_EQ(start["levels"][2], (nlohmann::json{-1, -1, -1, 0, 0, -1, -1}));
  EXPECT_EQ(ReadJson(dir / "start.json")["score"]["now"], 0);

  auto second = ReadJson(dir / "second.json")["board"];
  EXPECT_TRUE(second["isGuide"]);
  EXPECT_EQ(second["guideStep"], 1);
  EXPECT_EQ(Tiles(second), 3);

  auto end = ReadJson(dir / "end.json");
  EXPECT_FALSE(end["board"]["isGuide"]);
  EXPECT_EQ(end["board"]["guideStep"], 4);
  // Five columns of seven cells, none empty.
  EXPECT_EQ(Tiles(end["board"]), 35) << "the first full board";
  EXPECT_EQ(end["visible"], (nlohmann::json{"BkgPanel", "GamePanel", "TopPanel"}))
      << "the first board's higher blocks are dealt, not a new digit of the player's";
  EXPECT_EQ(end["prefs"]["IsGuide1"], 0);
  // The entry is kept as a string that itself holds JSON, so it is parsed a second time.
  EXPECT_EQ(nlohmann::json::parse(end["entries"]["useInfo"].get<std::string>())["guideStep"], 4);
}

TEST(Tutorial, ClosingTheAppDuringStepTwoStartsStepTwoAgain) {
  TempDir dir;
  // The second stroke lifts at 3.3 s and the run ends after 330 frames, 5.5 s at 60 a second, with
  // the step-2 board dealt but not played.
  WriteAll(dir / "first.txt", "loading skip\nat 0 tap PlayButton\n" + Play(0, 1.0) + Play(1, 3.0));
  auto r1 = RunGame("--headless --seed 5 --frames 330 --data-dir " + dir / "data" + " --script " + dir / "first.txt" +
                        " --dump-state " + dir / "first.json",
                    dir);
  ASSERT_EQ(r1.exitCode, 0) << r1.output;
  auto first = ReadJson(dir / "first.json")["board"];
  ASSERT_EQ(first["guideStep"], 2);
  ASSERT_EQ(Tiles(first), 4) << "closed on the step-2 board";

  WriteAll(dir / "second.txt", "loading skip\nat 0 tap PlayButton\nat 0.5 dump " + dir / "second.json\n");
  // The data folder is the same but the seed is not, so an equal board must come from what the
  // first run kept, not from dealing alike.
  auto r2 = RunGame("--headless --seed 6 --data-dir " + dir / "data" + " --script " + dir / "second.txt", dir);
  ASSERT_EQ(r2.exitCode, 0) << r2.output;
  auto second = ReadJson(dir / "second.json")["board"];
  EXPECT_TRUE(second["isGuide"]);
  EXPECT_EQ(second["guideStep"], 2);
  EXPECT_EQ(second["levels"], first["levels"]);
}

TEST(Tutorial, ASecond2048BesideTheFirstCrownsBothAndItsMilestoneRaisesTheLevel) {
  TempDir dir;
  // Small tiles with moves among them; a 2048 at (2, 3) and two 1024s at
  // (0, 3) and (1, 3).
  std::vector<int> levels;
  // Cells go column by column, (x, y) at x * 7 + y. Side neighbours differ because x + y changes
  // by one, while diagonal ones such as (0, 1) and (1, 0) match and leave moves.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) levels.push_back(1 + (x + y) % 3);
  levels[2 * 7 + 3] = 10;
  // The stroke from (0, 3) to (1, 3) merges these into a level 10 at (1, 3), right beside the one
  // at (2, 3).
  levels[0 * 7 + 3] = levels[1 * 7 + 3] = 9;
  std::string board = nlohmann::json(levels).dump();
  // IsGuide1 at 0 and guideStep at 4 are what a finished tutorial leaves, so play opens on the
  // kept board.
  WriteAll(dir / "s.txt", "pref int IsGuide1 0\nentry useInfo {\"guideStep\":4,\"lastGames\":" + board +
                              "}\nloading skip\nat 0 tap PlayButton\nat 0.8 dump " + dir / "before.json\n" +
                              "at 1.0 down cell 0 3\nat 1.1 move cell 1 3\nat 1.2 up cell 1 3\n" +
                              "at 1.5 dump " + dir / "merged.json\nat 3.2 dump " + dir / "after.json\n");
  auto r = RunGame("--headless --seed 5 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson(dir / "before.json")["board"]["crowns"], (nlohmann::json{{2, 3}}));
  auto merged = ReadJson(dir / "merged.json");
  // The new crown sits where the stroke ended. The comparison is by order too, with the lower
  // column first.
  EXPECT_EQ(merged["board"]["crowns"], (nlohmann::json{{1, 3}, {2, 3}}));
  EXPECT_EQ(merged["prefs"]["PlayerLevel"], 2) << "the level rises with the move that reached the milestone";
  EXPECT_EQ(merged["prefs"]["Milestone_1024"], 1) << "the lowest milestone missing first";
  auto after = ReadJson(dir / "after.json");
  // Two seconds later nothing more has been granted: one move gives one level, even with 2048s on
  // the board.
  EXPECT_EQ(after["prefs"]["PlayerLevel"], 2);
  EXPECT_FALSE(after["prefs"].contains("Milestone_2048"));
}

}  // namespace

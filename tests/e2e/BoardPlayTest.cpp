// A scripted chain played through the real program, checked in its dumps.
#include <gtest/gtest.h>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

// Column 0 holds the chain; the rest of the board has no equal neighbours of
// the chain's levels nearby.
const char* kBoard =
    "[2,2,2,2,2,2,7, 3,4,5,6,7,8,9, 5,6,7,8,9,10,11, 7,8,9,10,11,12,13, 9,10,11,12,13,14,15]";

std::string Script(const std::string& dir, int chainLength) {
  std::string s = std::string("pref int IsGuide1 0\npref int Coins 10\nentry useInfo {\"guideStep\":4,\"lastGames\":") +
                  kBoard + "}\nloading skip\nat 0 tap PlayButton\n";
  s += "at 1.0 down cell 0 0\n";
  for (int y = 1; y < chainLength; ++y) s += "at " + std::to_string(1.0 + 0.05 * y) + " move cell 0 " + std::to_string(y) + "\n";
  s += "at 1.5 dump " + dir + "/held.json\n";
  s += "at 1.6 up cell 0 " + std::to_string(chainLength - 1) + "\n";
  return s;
}

TEST(BoardPlay, ScriptedChainsMergeIntoTheirHead) {
  struct Case {
    int length;
    int headLevel;   // level of the merged tile, which falls to row 0
    int coins;       // balance after the release
    int target;      // target score after the release
  };
  // Two 8s: sum 8 -> 16. Six 8s: sum 40 -> 64, great: +1 coin, score 40/15/2.
  for (const Case c : {Case{2, 3, 10, 0}, Case{6, 5, 11, 1}}) {
    TempDir dir;
    WriteAll(dir / "s.txt", Script(dir.Path().string(), c.length));
    auto r = RunGame("--headless --seed 5 --frames 240 --data-dir " + dir / "data" + " --script " + dir / "s.txt" +
                         " --dump-state " + dir / "end.json",
                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto held = ReadJson(dir / "held.json");
    ASSERT_EQ(held["board"]["chain"].size(), static_cast<size_t>(c.length)) << held["board"].dump();
    for (int y = 0; y < c.length; ++y) EXPECT_EQ(held["board"]["chain"][y], nlohmann::json::array({0, y}));
    EXPECT_EQ(held["board"]["undo"], false);  // a restored board has nothing to undo
    auto end = ReadJson(dir / "end.json");
    EXPECT_TRUE(end["board"]["chain"].empty());
    EXPECT_EQ(end["board"]["undo"], true);
    EXPECT_EQ(end["board"]["levels"][0][0], c.headLevel) << c.length;
    EXPECT_EQ(end["board"]["levels"][1], held["board"]["levels"][1]) << "other columns stay";
    EXPECT_EQ(end["prefs"]["Coins"], c.coins);
    EXPECT_EQ(end["score"]["target"], c.target);
    EXPECT_EQ(end["score"]["now"], c.target);
    EXPECT_EQ(end["prefs"].value("CurrentScore", 0), c.target);
    // Closing keeps the running game in the record.
    EXPECT_EQ(end["record"]["lastGames"].size(), 35u);
    EXPECT_EQ(end["record"]["lastGames"][0], c.headLevel);
  }
}

TEST(BoardPlay, TouchesOffTheBoardOrDuringTheLockChangeNothing) {
  TempDir dir;
  std::string s = std::string("pref int IsGuide1 0\nentry useInfo {\"guideStep\":4,\"lastGames\":") + kBoard +
                  "}\nloading skip\nat 0 tap PlayButton\n";
  // The restored board locks input for 0.5 s: this chain is dropped.
  s += "at 0.1 down cell 0 0\nat 0.15 move cell 0 1\nat 0.2 up cell 0 1\n";
  // Outside the window and off the board.
  s += "at 1.0 down -500 -500\nat 1.1 move 5000 9000\nat 1.2 up 5000 9000\n";
  s += "at 1.3 down 540 60\nat 1.4 up 540 60\n";
  WriteAll(dir / "s.txt", s);
  auto r = RunGame("--headless --frames 120 --data-dir " + dir / "data2" + " --script " + dir / "s.txt" +
                  " --dump-state " + dir / "end.json",
              dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto end = ReadJson(dir / "end.json");
  const auto want = nlohmann::json::parse(kBoard);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) EXPECT_EQ(end["board"]["levels"][x][y], want[x * 7 + y]) << x << "," << y;
  EXPECT_EQ(end["score"]["target"], 0);
}

}  // namespace

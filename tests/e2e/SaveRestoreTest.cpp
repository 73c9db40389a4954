// A game in progress survives going to the background and closing: a second
// run of the program on the same data folder shows the same board and score.
#include <gtest/gtest.h>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

const char* kBoard =
    "[2,2,2,2,2,2,7, 3,4,5,6,7,8,9, 5,6,7,8,9,10,11, 7,8,9,10,11,12,13, 9,10,11,12,13,14,15]";

// Opened on the home menu (no loading screen), the play button shows the
// kept game.
std::string KeptGame() {
  return std::string("pref int IsGuide1 0\nentry useInfo {\"guideStep\":4,\"lastGames\":") + kBoard +
         "}\nloading skip\nat 0 tap PlayButton\n";
}

// Six 8s merged: the score gains something to keep.
std::string Chain() {
  std::string s = "at 1.0 down cell 0 0\n";
  for (int y = 1; y < 6; ++y) s += "at " + std::to_string(1.0 + 0.05 * y) + " move cell 0 " + std::to_string(y) + "\n";
  return s + "at 1.4 up cell 0 5\n";
}

TEST(SaveRestore, ClosingAndStartingAgainGivesTheSameBoardAndScore) {
  TempDir dir;
  WriteAll(dir / "first.txt", KeptGame() + Chain());
  auto r1 = RunGame("--headless --seed 11 --frames 200 --data-dir " + dir / "data" + " --script " + dir / "first.txt" +
                        " --dump-state " + dir / "first.json",
                    dir);
  ASSERT_EQ(r1.exitCode, 0) << r1.output;
  WriteAll(dir / "second.txt", "loading skip\nat 0 tap PlayButton\n");
  auto r2 = RunGame("--headless --seed 12 --frames 60 --data-dir " + dir / "data" + " --script " + dir / "second.txt" +
                        " --dump-state " + dir / "second.json",
                    dir);
  ASSERT_EQ(r2.exitCode, 0) << r2.output;
  auto first = ReadJson(dir / "first.json"), second = ReadJson(dir / "second.json");
  EXPECT_EQ(second["board"]["levels"], first["board"]["levels"]);
  EXPECT_EQ(second["score"]["now"], first["score"]["now"]);
  EXPECT_GT(second["score"]["now"].get<int>(), 0);
  // An information line: in the log file, not on the terminal.
  const std::string log = ReadAll(dir / "data/cindral.log");
  EXPECT_NE(log.find("Loading saved game state"), std::string::npos) << log;
}

TEST(SaveRestore, GoingToTheBackgroundSnapshotsTheGameIntoTheRecord) {
  TempDir dir;
  // After the merge the app goes to the background; the dump taken while it
  // is away shows the record the pause handlers stored.
  WriteAll(dir / "s.txt", KeptGame() + Chain() + "at 2.5 background\nat 3 dump " + dir / "mid.json\n");
  auto r = RunGame("--headless --seed 3 --frames 200 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto mid = ReadJson(dir / "mid.json");
  auto record = nlohmann::json::parse(mid["entries"]["useInfo"].get<std::string>());
  std::vector<int> levels;
  for (auto& column : mid["board"]["levels"])
    for (auto& v : column) levels.push_back(v.get<int>());
  EXPECT_EQ(record["lastGames"].get<std::vector<int>>(), levels);
}

TEST(SaveRestore, AScoreBeyond32BitsComesBackExactly) {
  TempDir dir;
  // Six tiles of 2^41: the five that go into the head score 5 * 2^41 / 15 / 2
  // = 366,503,875,925, which 32 bits would cut to 1,431,655,765.
  const std::string board =
      "[40,40,40,40,40,40,7, 3,4,5,6,7,8,9, 5,6,7,8,9,10,11, 7,8,9,10,11,12,13, 9,10,11,12,13,14,15]";
  WriteAll(dir / "first.txt",
           "pref int IsGuide1 0\npref int CurrentScore 0\nentry useInfo {\"guideStep\":4,\"lastGames\":" + board +
               "}\nloading skip\nat 0 tap PlayButton\n" + Chain());
  auto r1 = RunGame("--headless --seed 11 --frames 200 --data-dir " + dir / "data" + " --script " + dir / "first.txt" +
                        " --dump-state " + dir / "first.json",
                    dir);
  ASSERT_EQ(r1.exitCode, 0) << r1.output;
  const int64_t score = ReadJson(dir / "first.json")["score"]["target"].get<int64_t>();
  ASSERT_EQ(score, 366503875925);
  // The 32-bit key stops at its limit instead of wrapping round.
  EXPECT_EQ(ReadJson(dir / "first.json")["prefs"]["CurrentScore"], 2147483647);
  WriteAll(dir / "second.txt", "loading skip\nat 0 tap PlayButton\n");
  auto r2 = RunGame("--headless --seed 12 --frames 60 --data-dir " + dir / "data" + " --script " + dir / "second.txt" +
                        " --dump-state " + dir / "second.json",
                    dir);
  ASSERT_EQ(r2.exitCode, 0) << r2.output;
  EXPECT_EQ(ReadJson(dir / "second.json")["score"]["target"].get<int64_t>(), score);
  EXPECT_EQ(ReadJson(dir / "second.json")["score"]["now"].get<int64_t>(), score);
}

TEST(SaveRestore, DamagedStoredBoardTextIsLoggedAndKept) {
  TempDir dir;
  WriteAll(dir / "s.txt", KeptGame() + "pref string LastGamesData {not json\n");
  auto r = RunGame("--headless --frames 30 --data-dir " + dir / "data" + " --script " + dir / "s.txt" +
                       " --dump-state " + dir / "out.json",
                   dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("stored board text"), std::string::npos) << r.output;
  auto out = ReadJson(dir / "out.json");
  EXPECT_EQ(out["prefs"]["LastGamesData"], "{not json");
}

}  // namespace

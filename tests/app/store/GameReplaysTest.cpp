// The finished games' replays in the data folder: the last twenty and the
// best one, each file whole, the record listing exactly what is there.
#include "app/store/GameReplays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/EngineTestUtil.h"

namespace {

namespace fs = std::filesystem;

class GameReplaysTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return platform.Dir().Path() / GameReplays::kFolder; }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    if (!fs::exists(Folder())) return out;
    for (const auto& e : fs::directory_iterator(Folder())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string Text(uint64_t game) const { return "replay of game " + std::to_string(game); }
  bool Finish(uint64_t game, bool best) {
    return GameReplays::KeepFinished(platform, record, GameReplays::NameOf(game), Text(game), best);
  }

  enginetest::FakePlatform platform;
  GameUser record;
};

TEST_F(GameReplaysTest, TheLastTwentyAndTheBestAreKept) {
  EXPECT_FALSE(GameReplays::Best(platform, record)) << "no best before a finished game";
  // Game 3 is the best; 25 games finish.
  for (uint64_t game = 1; game <= 25; ++game) ASSERT_TRUE(Finish(game, game == 3));
  ASSERT_EQ(record.replays.size(), GameReplays::kKept);
  EXPECT_EQ(record.replays.front(), GameReplays::NameOf(6)) << "oldest first";
  EXPECT_EQ(record.replays.back(), GameReplays::NameOf(25));
  EXPECT_EQ(record.bestReplay, GameReplays::NameOf(3));
  // On disk: the listed games and best.replay, nothing else; the best game
  // fell off the list and lives on as best.replay.
  std::vector<std::string> expected(record.replays.begin(), record.replays.end());
  expected.push_back(GameReplays::kBestFile);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
  EXPECT_EQ(GameReplays::Best(platform, record), Text(3));

  // A game finished again (after a revive) keeps one place, the newest;
  // a new best replaces the old.
  ASSERT_TRUE(Finish(10, true));
  EXPECT_EQ(record.replays.size(), GameReplays::kKept);
  EXPECT_EQ(record.replays.back(), GameReplays::NameOf(10));
  EXPECT_EQ(std::count(record.replays.begin(), record.replays.end(), GameReplays::NameOf(10)), 1);
  EXPECT_EQ(GameReplays::Best(platform, record), Text(10));
  EXPECT_EQ(Files().size(), GameReplays::kKept + 1);
}

TEST_F(GameReplaysTest, WhatCannotBeKeptLeavesTheRecordAsItWas) {
  ASSERT_TRUE(Finish(1, true));
  const GameUser before = record;
  struct Case {
    const char* what;
    std::string name;
    std::string text;
  } cases[] = {
      {"a name with a folder in it", "../outside.replay", "x"},
      {"the best file's own name", GameReplays::kBestFile, "x"},
      {"a name that is no replay's", "notes.txt", "x"},
      {"an empty replay", GameReplays::NameOf(2), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(GameReplays::KeepFinished(platform, record, c.name, c.text, true));
    EXPECT_EQ(record.replays, before.replays);
    EXPECT_EQ(record.bestReplay, before.bestReplay);
  }
  EXPECT_FALSE(fs::exists(platform.Dir().Path() / "outside.replay"));
  EXPECT_EQ(GameReplays::Best(platform, record), Text(1));

  // A folder that cannot be made: nothing is listed that is not there.
  fs::remove_all(Folder());
  std::ofstream(Folder()) << "a file where the folder goes";
  GameUser fresh;
  EXPECT_FALSE(GameReplays::KeepFinished(platform, fresh, GameReplays::NameOf(5), Text(5), true));
  EXPECT_TRUE(fresh.replays.empty());
  EXPECT_TRUE(fresh.bestReplay.empty());
  EXPECT_FALSE(GameReplays::Best(platform, fresh));
}

}  // namespace

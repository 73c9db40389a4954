// The log: sinks that join late still get the lines written before them, and
// the log file keeps this run and the one before, within its cap.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Log;
using engine::LogFile;
using engine::LogLevel;
using enginetest::FakePlatform;
using enginetest::ReadAll;

namespace {

class GameLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ClearSinks();
    Log::ClearRecent();
  }
  void TearDown() override {
    Log::ClearSinks();
    Log::ClearRecent();
  }
};

TEST_F(GameLogTest, ASinkMayAskForTheLinesWrittenBeforeIt) {
  Log::Warning("before anyone listened");
  std::vector<std::string> late, fresh;
  Log::AddSink([&late](LogLevel, const std::string& line) { late.push_back(line); }, true);
  Log::AddSink([&fresh](LogLevel, const std::string& line) { fresh.push_back(line); });
  Log::Info("after");
  EXPECT_EQ(late, (std::vector<std::string>{"before anyone listened", "after"}));
  EXPECT_EQ(fresh, (std::vector<std::string>{"after"}));
}

TEST_F(GameLogTest, TheFileKeepsThisRunAndTheOneBefore) {
  FakePlatform platform;
  const std::string path = platform.Dir() / "cindral.log";
  for (const char* run : {"first", "second", "third"}) {
    LogFile file(&platform, path);
    file.Write(LogLevel::Info, std::string(run) + " run");
    file.Write(LogLevel::Error, "failed");
  }
  EXPECT_EQ(ReadAll(path), "info: third run\nerror: failed\n");
  EXPECT_EQ(ReadAll(path + ".1"), "info: second run\nerror: failed\n");
  EXPECT_FALSE(platform.FileExists(path + ".2"));
}

TEST_F(GameLogTest, ALongRunStartsOverAtTheCap) {
  FakePlatform platform;
  const std::string path = platform.Dir() / "cindral.log";
  const std::string line(40, 'x');  // 48 bytes a line with "info: ", the digit and the newline
  LogFile file(&platform, path, 100);
  for (int i = 0; i < 5; ++i) file.Write(LogLevel::Info, line + std::to_string(i));
  // Two lines fit under the cap; the fifth opened the third file.
  EXPECT_EQ(ReadAll(path), "info: " + line + "4\n");
  EXPECT_EQ(ReadAll(path + ".1"), "info: " + line + "2\ninfo: " + line + "3\n");
}

}  // namespace

// What the program says and keeps: the terminal shows warnings and errors
// (everything with --verbose), the log file keeps every line of this run and
// of the one before, and a machine without a sound card hears about it once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Terminal, ShowsWarningsAndErrorsUnlessVerboseAndTheFileKeepsEverything) {
  TempDir dir;
  const std::string run = "--headless --frames 30 --data-dir " + dir / "data";
  // A warning of our own: a damaged store is set aside.
  fs::create_directories(dir / "data");
  WriteAll(dir / "data/prefs.json", "{damaged");
  auto quiet = RunGame(run, dir);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(Count(quiet.output, "[info]"), 0u) << quiet.output;
  EXPECT_NE(quiet.output.find("[warn] The preference store"), std::string::npos) << quiet.output;
  const std::string log = ReadAll(dir / "data/cindral.log");
  EXPECT_NE(log.find("info: Cindral starting on the headless backend"), std::string::npos) << log;
  EXPECT_NE(log.find("warning: The preference store"), std::string::npos) << log;

  auto verbose = RunGame(run + " --verbose", dir);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("[info] Cindral starting on the headless backend"), std::string::npos)
      << verbose.output;
}

TEST(Terminal, TheLogFileKeepsThisRunAndTheOneBefore) {
  TempDir dir;
  const std::string run = "--headless --frames 5 --data-dir " + dir / "data";
  for (int i = 0; i < 3; ++i) ASSERT_EQ(RunGame(run, dir).exitCode, 0);
  const std::string starting = "Cindral starting";
  EXPECT_EQ(Count(ReadAll(dir / "data/cindral.log"), starting), 1u);
  EXPECT_EQ(Count(ReadAll(dir / "data/cindral.log.1"), starting), 1u);
  EXPECT_FALSE(fs::exists(dir / "data/cindral.log.2"));
}

TEST(Terminal, WithoutASoundCardTheDriversAreTriedQuietly) {
  TempDir dir;
  // The desktop backend on SDL's dummy display with the machine's own sound
  // drivers. What those libraries leak is theirs, not ours.
  const std::string cmd = "env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \"" +
                          std::string(CINDRAL_BINARY) + "\" " +
                          ArgsFor("--frames 5 --size 360x640 --data-dir " + dir / "data", Player::Quiet) + " >\"" +
                          dir / "out.txt" + "\" 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(dir / "out.txt");
  const std::string out = ReadAll(dir / "out.txt");
  if (ReadAll(dir / "data/cindral.log").find("info: sound through the") != std::string::npos)
    GTEST_SKIP() << "this machine has a sound device";
  int soundLines = 0;
  for (const std::string& line : Lines(out)) {
    // Only our own lines: none of the sound libraries' noise.
    EXPECT_TRUE(line.rfind("[warn] ", 0) == 0 || line.rfind("[error] ", 0) == 0) << line;
    if (line.find("sound") != std::string::npos) {
      ++soundLines;
      EXPECT_EQ(line, "[warn] no sound device, playing silently");
    }
  }
  EXPECT_EQ(soundLines, 1) << out;
}

// With the settings as they ship (no leaderboard service, no analytics
// address) a new player's start and a whole game are quiet: what is not
// there is said once in the log, never warned about.
TEST(Terminal, AFreshStartAndAGameWithDefaultSettingsWarnOfNothing) {
  // Column 0 starts with two 1,024s, the only equal neighbours: their
  // merge ends the game.
  const std::string board =
      "[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]";
  struct Run {
    const char* name;
    std::string script;
  } runs[] = {
      {"a new player's first start",
       "at 0.5 tap ConsentAcceptButton\nat 5.5 tap LeaderboardButton\nat 6 tap LeaderboardWelcomeOkButton\n"
       "at 9 tap LeaderboardCloseButton\nat 10 tap ProfileButton\nat 11 tap ProfileCloseButton\n"
       "at 12 tap SettingsButton\nat 13 tap SettingsBackButton\nat 14 tap PlayButton\n"},
      {"a game to its end",
       "pref int IsGuide1 0\nentry useInfo {\"guideStep\":4,\"bestRecord\":1000,\"lastGames\":" + board +
           "}\nloading skip\nat 0.6 tap ConsentAcceptButton\nat 1 tap PlayButton\n"
           "at 2 down cell 0 0\nat 2.1 move cell 0 1\nat 2.2 up cell 0 1\n"
           // The revive offer (a video is ready), the milestone's level-up
           // that waited for it, the rate-us dialog over the result once the
           // level-up has gone, its leaderboard, home.
           "at 11 tap DeclineButton\nat 12 tap LevelUpCollectButton\nat 16.5 tap LaterButton\n"
           "at 17.5 tap RankButton\nat 18 tap LeaderboardWelcomeOkButton\nat 21 key back\nat 22 tap CloseButton\n"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    TempDir dir;
    WriteAll(dir / "play.txt", run.script);
    auto r = RunGame("--headless --seed 4 --frames 1500 --data-dir " + dir / "data" + " --script " + dir / "play.txt",
                     dir, 0, Player::AsIs);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "") << "the terminal shows warnings and errors only";
    const std::string log = ReadAll(dir / "data/cindral.log");
    EXPECT_EQ(Count(log, "Leaderboard: no service address is set"), 1u) << log;
    EXPECT_EQ(Count(log, "warning: "), 0u) << log;
    EXPECT_EQ(Count(log, "error: "), 0u) << log;
  }
}

}  // namespace

// The program as a player and CI start it: headless runs, the store across
// restarts, scripts and dumps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

// Each test starts the real program with a chosen command line and judges it by its exit code, its
// output and the files it leaves. Runs that should work exit with 0 and are checked through their
// JSON dump, while bad arguments or scripts must exit with 2. Tests of restarts pass the same data
// folder to two runs; the others keep their data folders apart, so no store carries over.
TEST(Startup, HeadlessRunDumpsStampedStore) {
  TempDir dir;
  auto r = RunGame("--headless --frames 120 --data-dir " + dir / "data" + " --dump-state " + dir / "out.json", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dump = ReadJson(dir / "out.json");
  ASSERT_TRUE(dump.is_object()) << ReadAll(dir / "out.json");
  EXPECT_EQ(dump["entries"]["version"], "1.0");
  EXPECT_EQ(dump["frame"], 120);
  // Headless time advances by a fixed step per frame: 120 frames at 1/60 s make 2.0 s.
  EXPECT_DOUBLE_EQ(dump["realtime"].get<double>(), 2.0);
  EXPECT_EQ(dump["record"]["guideStep"], 0);
  EXPECT_EQ(dump["record"]["version"], 2);
  // Every key of the store is listed, the entries' own keys included.
  EXPECT_TRUE(dump["prefs"].contains("key_version"));
  EXPECT_TRUE(dump["prefs"].contains("key_version_s"));
}

TEST(Startup, StoreSurvivesRestartAndSetupLinesApply) {
  TempDir dir;
  WriteAll(dir / "first.txt",
           "pref int Coins 7\npref float Cooldown_Pack 2.5\npref string Nickname Ada Lovelace\n"
           "entry useInfo {\"guideStep\":4,\"bestRecord\":321}\nloading skip\nat 0 tap PlayButton\n");
  auto r1 = RunGame("--headless --frames 5 --data-dir " + dir / "data" + " --script " + dir / "first.txt", dir);
  ASSERT_EQ(r1.exitCode, 0) << r1.output;
  // A second process reads what the first one saved.
  auto r2 = RunGame("--headless --frames 5 --data-dir " + dir / "data" + " --dump-state " + dir / "second.json", dir);
  ASSERT_EQ(r2.exitCode, 0) << r2.output;
  auto dump = ReadJson(dir / "second.json");
  EXPECT_EQ(dump["prefs"]["Coins"], 7);
  EXPECT_FLOAT_EQ(dump["prefs"]["Cooldown_Pack"].get<float>(), 2.5f);
  EXPECT_EQ(dump["prefs"]["Nickname"], "Ada Lovelace");
  EXPECT_EQ(dump["record"]["guideStep"], 4);
  EXPECT_EQ(dump["record"]["bestRecord"], 321);
  // The board saved its grid into the record on close; the fields stay.
  auto stored = nlohmann::json::parse(dump["entries"]["useInfo"].get<std::string>());
  EXPECT_EQ(stored["bestRecord"], 321);
  EXPECT_EQ(stored["lastGames"].size(), 35u);
}

// The dumps are compared as raw text, so even a change in key order or number format would fail.
TEST(Startup, SameSeedAndScriptGiveIdenticalDumps) {
  TempDir dir;
  WriteAll(dir / "s.txt", "pref int Coins 3\nat 0.5 down 540 960\nat 0.6 up 540 960\nat 1 background\n"
                          "at 1.5 foreground\nat 1 dump " + dir / "mid.json" + "\n");
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    // A data folder for each run, since a store left by the first would change how the second
    // starts.
    const std::string data = dir / ("data" + std::to_string(i));
    const std::string out = dir / ("out" + std::to_string(i) + ".json");
    auto r = RunGame("--headless --seed 42 --frames 400 --data-dir " + data + " --script " + dir / "s.txt" +
                         " --dump-state " + out, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    dumps[i] = ReadAll(out);
  }
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_TRUE(ReadJson(dir / "mid.json").is_object());
}

TEST(Startup, BadScriptStopsBeforeStartUp) {
  TempDir dir;
  WriteAll(dir / "bad.txt", "# fine\npref int Coins 1\nat 1 jump\n");
  // As it is: the data folder must stay as the run found it.
  auto r =
      RunGame("--headless --frames 5 --data-dir " + dir / "data" + " --script " + dir / "bad.txt", dir, 0, Player::AsIs);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "data")) << "the game must not have started";
}

TEST(Startup, AScriptThatIsNotAReadableFileStopsBeforeStartUp) {
  TempDir dir;
  fs::create_directories(dir / "folder");
  // Over the 4 MiB a script may hold, though every line is good.
  std::string big;
  while (big.size() <= (4u << 20)) big += "at 1 key back\n";
  WriteAll(dir / "big.txt", big);
  // A named pipe that nothing writes to: opening it to read would wait for
  // ever.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {{dir / "folder", "is a folder"},
               {dir / "big.txt", "over 4 MiB"},
               {"/dev/zero", "over 4 MiB"},
               {dir / "pipe", "is a pipe that nothing writes to"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A run that read /dev/zero to its end would never stop.
    auto r = RunGame("--headless --frames 5 --data-dir " + dir / "data" + " --script " + c.path, dir, 10, Player::AsIs);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.path), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "data")) << "the game must not have started";
  }
}

TEST(Startup, BadArgumentsExitWithUsage) {
  TempDir dir;
  for (const char* args : {"--frames 0", "--frames", "--seed x", "--bogus", "--script /nonexistent/file",
                           "--size 540x960junk", "--size 540x", "--size x960", "--size +540x960", "--size 540 x960"}) {
    auto r = RunGame(std::string("--headless ") + args, dir);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
  }
}

// An output is written beside its target and renamed over it: a device, a
// named pipe or a folder in its place must stay as it is.
TEST(Startup, AnOutputWhoseTargetIsNotAFileIsRefused) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_directories(dir / "folder");
  for (const char* option : {"--dump-state", "--screenshot"})
    for (const std::string& target : {dir / "pipe", dir / "folder"}) {
      SCOPED_TRACE(std::string(option) + " " + target);
      const fs::file_type before = fs::status(target).type();
      auto r = RunGame("--headless --frames 5 --data-dir " + dir / "data" + " " + option + " " + target, dir, 30);
      EXPECT_EQ(r.exitCode, 1) << r.output;
      EXPECT_NE(r.output.find(target + ": it is not a regular file"), std::string::npos) << r.output;
      EXPECT_EQ(fs::status(target).type(), before);
      EXPECT_FALSE(fs::exists(dir / "data/prefs.json")) << "refused before the run";
    }
  // The script's own dumps and pictures are refused as they come; the run
  // goes on to its end.
  WriteAll(dir / "outputs.txt", "at 0.5 dump " + dir / "pipe" + "\nat 0.5 screenshot " + dir / "pipe" + "\n");
  auto r = RunGame("--headless --frames 60 --data-dir " + dir / "data" + " --script " + dir / "outputs.txt", dir, 30);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("could not write the state dump " + dir / "pipe"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("could not write the screenshot " + dir / "pipe"), std::string::npos) << r.output;
  EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);
}

// A named pipe in the data folder, where the game reads or adds to a file,
// must not hold the start: reading it would wait for a writer, adding to it
// for a reader. The store is set aside as any damaged one; the log and the
// settings are left out.
TEST(Startup, NamedPipesInTheDataFolderDoNotHoldTheStart) {
  for (const char* name : {"prefs.json", "settings.json", "consent.json", "cindral.log"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    fs::create_directories(dir / "data");
    ASSERT_EQ(mkfifo((dir / "data/" + name).c_str(), 0644), 0);
    // As it is: the quiet player's consent answer would take the pipe's place.
    auto r = RunGame("--headless --frames 30 --data-dir " + dir / "data" + " --dump-state " + dir / "out.json", dir,
                     30, Player::AsIs);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(ReadJson(dir / "out.json").is_object());
    if (std::string(name) == "prefs.json") {
      EXPECT_NE(r.output.find("set aside"), std::string::npos) << r.output;
      EXPECT_TRUE(fs::is_regular_file(dir / "data/prefs.json")) << "the new store is a file";
    }
  }
}

TEST(Startup, DamagedStoreIsSetAsideAndGameStartsEmpty) {
  TempDir dir;
  fs::create_directories(dir / "data");
  // The text breaks off after the key Coins, so it is not valid JSON.
  WriteAll(dir / "data/prefs.json", "{\"format\":1,\"ints\":{\"Coins\":");
  auto r = RunGame("--headless --frames 3 --data-dir " + dir / "data" + " --dump-state " + dir / "out.json", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("set aside"), std::string::npos) << r.output;
  // The name is matched by its beginning only, because what follows the last dash is not fixed
  // here; rfind with position 0 tests just the start.
  bool asideFound = false;
  for (auto& e : fs::directory_iterator(dir.Path() / "data"))
    asideFound |= e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
  EXPECT_TRUE(asideFound);
  auto dump = ReadJson(dir / "out.json");
  EXPECT_FALSE(dump["prefs"].contains("Coins"));
  // The new store is stamped with the version as on a first start.
  EXPECT_EQ(dump["entries"]["version"], "1.0");
}

}  // namespace

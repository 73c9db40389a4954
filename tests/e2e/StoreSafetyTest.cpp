// The player's save survives what players and machines do to it: an edited
// settings or store file, a kill in the middle of play, leftovers of killed
// saves, text that is not UTF-8 in a dump.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/PreferenceStore.h"
#include "tests/e2e/E2eUtil.h"

// Runs the real game on a new temporary folder per test and judges it by the files it leaves and
// the state it dumps. Where a test needs an earlier save, a first run plays the seeding script;
// the test then alters files or kills the game, and a later run on the same data folder must cope
// with the result. The runs share nothing but that folder, so a run has to be over before its
// files are edited or compared. The kill test cannot wait for its game to end by itself, so it
// starts it in the background and polls the store file.
extern char** environ;

using namespace e2e;

namespace {

// Five columns of seven, listed column by column, so cell 0 y is entry y. A level n stands for the
// block 2^(n+1): 10 is 2,048. The 7 at the end of column 0 stops the run of equal blocks after
// six.
const char* kBoard = "[10,10,10,10,10,10,7, 3,4,5,6,7,8,9, 5,6,7,8,9,10,11, 7,8,9,10,11,12,13, 9,10,11,12,13,14,15]";

// For a new folder only: the pref and entry lines set the store, so playing this again would undo
// what an earlier run saved. The 10 coins and the best record of 321 are the marks that later
// checks look for. The tap on PlayButton opens the game on this board.
std::string KeptGame() {
  return std::string(
             "pref int IsGuide1 0\npref int Coins 10\nentry useInfo {\"guideStep\":4,\"bestRecord\":321,"
             "\"lastGames\":") +
         kBoard + "}\nloading skip\nat 0 tap PlayButton\n";
}

// Opened on the home menu (no loading screen): a later run plays through this.
constexpr const char* kPlay = "loading skip\nat 0 tap PlayButton\n";

// Six 2048s in column 0: one merge, a Great (one coin) and a score of 341.
std::string Chain(double at) {
  // With at = 1.0 the finger goes down at 1.0, moves at 1.05 to 1.25 through rows 1 to 5, and
  // lifts at 1.4, after the last move.
  std::string s = "at " + std::to_string(at) + " down cell 0 0\n";
  for (int y = 1; y < 6; ++y) s += "at " + std::to_string(at + 0.05 * y) + " move cell 0 " + std::to_string(y) + "\n";
  return s + "at " + std::to_string(at + 0.4) + " up cell 0 5\n";
}

TEST(StoreSafety, ASaltInTheSettingsFileNoLongerCostsTheSave) {
  TempDir dir;
  WriteAll(dir / "s.txt", KeptGame());
  ASSERT_EQ(RunGame("--headless --frames 30 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir).exitCode,
            0);
  // One character of the old setting changed, a game played, then put back.
  WriteAll(dir / "data/settings.json", "{\"store.salt\":\"Cindral#Hex5x7!Px\"}");
  auto edited =
      RunGame("--headless --frames 30 --data-dir " + dir / "data" + " --dump-state " + dir / "edited.json", dir);
  ASSERT_EQ(edited.exitCode, 0) << edited.output;
  EXPECT_NE(edited.output.find("store.salt"), std::string::npos) << "the unknown setting is reported\n"
                                                                 << edited.output;
  // A refused entry would read as -1, as the test of the edited entry shows, so 321 means the
  // record was accepted with the changed file in place.
  EXPECT_EQ(ReadJson(dir / "edited.json")["record"]["bestRecord"], 321) << "the salt is not read from the folder";
  WriteAll(dir / "data/settings.json", "{}");
  ASSERT_EQ(
      RunGame("--headless --frames 30 --data-dir " + dir / "data" + " --dump-state " + dir / "back.json", dir).exitCode,
      0);
  // This third run also shows that the one in between did not replace the record with an empty
  // one.
  const auto back = ReadJson(dir / "back.json");
  EXPECT_EQ(back["record"]["bestRecord"], 321);
  EXPECT_EQ(back["record"]["guideStep"], 4);
  EXPECT_EQ(back["record"]["lastGames"].size(), 35u);
}

TEST(StoreSafety, AnEditedEntryIsKeptAsideBeforeTheGameSavesOverIt) {
  TempDir dir;
  WriteAll(dir / "s.txt", KeptGame());
  ASSERT_EQ(RunGame("--headless --frames 30 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir).exitCode,
            0);
  std::string store = ReadAll(dir / "data/prefs.json");
  // The record is JSON text held as a string inside the store's own JSON, so its quotes appear in
  // the file with a backslash before them.
  const size_t at = store.find("\\\"bestRecord\\\":321");
  ASSERT_NE(at, std::string::npos) << store;
  store.replace(at, 17, "\\\"bestRecord\\\":999");  // one hand edit
  WriteAll(dir / "data/prefs.json", store);
  WriteAll(dir / "play.txt", kPlay);
  auto r = RunGame("--headless --frames 30 --data-dir " + dir / "data" + " --script " + dir / "play.txt" +
                       " --dump-state " + dir / "out.json",
                   dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson(dir / "out.json")["record"]["bestRecord"], -1) << "an edited entry reads as missing";
  // Parsing without exceptions gives a discarded value for bad text, so the next check fails with
  // the file's content instead of a throw.
  const auto aside = nlohmann::json::parse(ReadAll(dir / "data/prefs.json.set-aside"), nullptr, false);
  ASSERT_TRUE(aside.is_object()) << ReadAll(dir / "data/prefs.json.set-aside");
  EXPECT_EQ(aside["type"], "useInfo");
  EXPECT_NE(aside["value"].get<std::string>().find("\"bestRecord\":999"), std::string::npos);
  EXPECT_NE(r.output.find("prefs.json.set-aside"), std::string::npos) << r.output;
}

TEST(StoreSafety, ADumpOfTextThatIsNotUtf8NeitherCrashesNorSkipsTheSave) {
  TempDir dir;
  // The literal is split after the bad byte because c and d are hex digits and would be read as
  // part of the escape.
  WriteAll(dir / "s.txt",
           "pref string Nickname ab\xff"
           "cd\npref int Coins 4\nat 0.5 dump " +
               dir / "mid.json\n");
  auto r = RunGame("--headless --frames 60 --data-dir " + dir / "data" + " --script " + dir / "s.txt" +
                       " --dump-state " + dir / "end.json",
                   dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* name : {"mid.json", "end.json"}) {
    const auto dump = ReadJson(dir / name);
    ASSERT_TRUE(dump.is_object()) << name;
    // The byte ff can never occur in UTF-8; the dump shows U+FFFD, the bytes ef bf bd, in its
    // place.
    EXPECT_EQ(dump["prefs"]["Nickname"],
              "ab\xef\xbf\xbd"
              "cd")
        << name;
  }
  const auto saved = engine::PreferenceStore::Parse(ReadAll(dir / "data/prefs.json"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(std::get<int>(saved->at("Coins")), 4);
}

TEST(StoreSafety, LeftoversOfKilledSavesAreRemovedAtStart) {
  TempDir dir;
  fs::create_directories(dir / "data");
  const pid_t gone = fork();  // a process that has ended: nobody writes its file
  ASSERT_GE(gone, 0);
  // _exit skips the exit handlers and buffered output that the child copied from the test process.
  if (gone == 0) _exit(0);
  // Until it is reaped, an ended child still holds its process number as a zombie.
  waitpid(gone, nullptr, 0);
  const std::string stale = dir / ("data/prefs.json.tmp-" + std::to_string(gone));
  // The test's own process number, which stays in use for the whole run.
  const std::string live = dir / ("data/prefs.json.tmp-" + std::to_string(getpid()));
  WriteAll(stale, std::string(100000, 'x'));
  WriteAll(live, "being written");
  auto r = RunGame("--headless --frames 3 --data-dir " + dir / "data", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live)) << "a running process's file stays";
  EXPECT_TRUE(fs::exists(dir / "data/prefs.json"));
}

TEST(StoreSafety, AStoreNestedFarTooDeepIsSetAsideAndTheGameStarts) {
  TempDir dir;
  fs::create_directories(dir / "data");
  // The brackets balance, so the text is valid JSON and only its depth of 100,000 can be the
  // reason to refuse it.
  WriteAll(dir / "data/prefs.json", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"b\":1}");
  auto r = RunGame("--headless --frames 3 --data-dir " + dir / "data" + " --dump-state " + dir / "out.json", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  bool aside = false;
  for (auto& e : fs::directory_iterator(dir.Path() / "data"))
    aside |= e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
  EXPECT_TRUE(aside);
  EXPECT_EQ(ReadJson(dir / "out.json")["entries"]["version"], "1.0");
}

// Starts the game in the background; the caller kills it.
pid_t StartGame(const std::string& args, const TempDir& dir) {
  // exec puts the game in the shell's place, so the returned number is the game's own; otherwise
  // the kill would end the shell and leave the game running.
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy exec \"" + std::string(CINDRAL_BINARY) + "\" " +
                          ArgsFor(args, Player::Quiet) + " >\"" + (dir / "bg-output.txt") + "\" 2>&1";
  const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  return pid;
}

TEST(StoreSafety, AKillAfterAMergeRestartsOnThatMergesBoardScoreAndCoins) {
  TempDir dir;
  // The merge, then a run that only ends when it is killed.
  WriteAll(dir / "s.txt", KeptGame() + Chain(1.0) + "at 100000 dump " + dir / "never.json\n");
  const pid_t pid = StartGame("--headless --seed 4 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_GT(pid, 0);
  // Waits for the store that holds the merge's coin, then kills the game
  // without any warning, as a phone does.
  std::optional<std::map<std::string, engine::PreferenceStore::Value>> stored;
  // Up to 6,000 tries 10 ms apart, so at least a minute before giving up. The merge's one coin
  // turns the 10 into 11.
  for (int i = 0; i < 6000; ++i) {
    stored = engine::PreferenceStore::Parse(ReadAll(dir / "data/prefs.json"));
    auto coins = stored ? stored->find("Coins") : decltype(stored->end()){};
    if (stored && coins != stored->end() && std::get<int>(coins->second) == 11) break;
    // Cleared after each miss, so that after the loop a value means the coin was seen.
    stored.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Killed and reaped before the checks, since a failed ASSERT returns at once and would leave the
  // game running.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(stored) << "the merge was never saved\n" << ReadAll(dir / "bg-output.txt");
  // A game that had ended by itself would report an exit status here, not a signal.
  ASSERT_TRUE(WIFSIGNALED(status)) << ReadAll(dir / "bg-output.txt");

  // The file after the kill holds the board of the merge with its score.
  const auto file = *engine::PreferenceStore::Parse(ReadAll(dir / "data/prefs.json"));
  const auto record = nlohmann::json::parse(std::get<std::string>(file.at("key_useInfo")));
  const auto kept = record["lastGames"].get<std::vector<int>>();
  ASSERT_EQ(kept.size(), 35u);
  EXPECT_NE(kept, nlohmann::json::parse(kBoard).get<std::vector<int>>()) << "the board from before the merge";
  EXPECT_EQ(std::get<int>(file.at("CurrentScore")), 341);
  EXPECT_EQ(record["lastRecord"], 341);

  // The next start shows exactly that moment: the same chain cannot be
  // merged a second time.
  WriteAll(dir / "play.txt", kPlay);
  // The seed differs from the killed run's, so an equal board cannot come from repeating the same
  // random numbers.
  auto r = RunGame("--headless --seed 5 --frames 40 --data-dir " + dir / "data" + " --script " + dir / "play.txt" +
                       " --dump-state " + dir / "next.json",
                   dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto next = ReadJson(dir / "next.json");
  // Flattened column by column, the order in which the record keeps its 35 levels.
  std::vector<int> shown;
  for (auto& column : next["board"]["levels"])
    for (auto& v : column) shown.push_back(v.get<int>());
  EXPECT_EQ(shown, kept);
  EXPECT_EQ(next["score"]["target"], 341);
  EXPECT_EQ(next["prefs"]["Coins"], 11);
}

}  // namespace

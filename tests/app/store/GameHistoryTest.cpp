// The history of finished games: its totals and chart points, its bound,
// its file with damaged lines, the service's verdicts, the export, and the
// end of a game written with a failure or a kill at each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/store/GameHistory.h"
#include "app/store/GameUser.h"
#include "app/store/Storage.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/WallClock.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Prefs;
using engine::WallClock;
namespace fs = std::filesystem;

namespace {

// A machine whose writes can be refused, path by path.
class Disk : public enginetest::FakePlatform {
 public:
  std::function<bool(const std::string& path)> refuse;
  bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) override {
    if (refuse && refuse(path)) {
      if (error) *error = "injected failure";
      return false;
    }
    return FakePlatform::WriteFileAtomic(path, data, error);
  }
  // Every file of the folder, by name.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& f : fs::directory_iterator(Dir().Path()))
      if (f.is_regular_file()) out[f.path().filename().string()] = enginetest::ReadAll(f.path().string());
    return out;
  }
  std::string Path(const std::string& name) const { return Dir() / name; }
};

class GameHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(std::make_unique<Disk>()); }
  void TearDown() override {
    Prefs().beforeWrite = nullptr;
    GameHistory::Get().Clear();
    Prefs().Reset();
    GameUser::SetInstance(GameUser{});
    WallClock::Clear();
  }
  // A start of the game on `disk`'s folder: the store, the record, the
  // history; the store's writes carry the tally and retry the history, as
  // the game screen has them do.
  void Start(std::unique_ptr<Disk> next) {
    Prefs().beforeWrite = nullptr;
    disk = std::move(next);
    Prefs().Open(disk.get(), disk->Path("prefs.json"));
    Storage::ResetSalt();
    Storage::Init(Storage::BuiltInSalt());
    GameUser::SetInstance(GameUser{});
    GameUser::ReadFromLocal();
    GameHistory::Get().Load();
    Prefs().beforeWrite = [] {
      GameHistory::Get().SnapshotTally();
      GameHistory::Get().Flush();
    };
  }
  // Starts again on a copy of `files`: what a kill left on the disk.
  void StartOn(const std::map<std::string, std::string>& files) {
    auto next = std::make_unique<Disk>();
    for (const auto& [name, text] : files) enginetest::WriteAll(next->Path(name), text);
    Start(std::move(next));
  }
  static void At(int month, int day, int hour = 12) { WallClock::SetLocal({2026, month, day, hour, 0, 0}); }
  // A game from its start to its end, as the game screen records it.
  static const GameEntry& Play(int64_t score, int64_t tile = 64, int chain = 3, int64_t seconds = 60) {
    GameHistory& h = GameHistory::Get();
    h.StartGame();
    h.Tally().moves = 10;
    h.Tally().longestChain = chain;
    h.Tally().highestTile = tile;
    return h.Finish(score, static_cast<double>(seconds), 4);
  }
  std::unique_ptr<Disk> disk;
};

// ------------------------------------------------------ totals and charts

TEST_F(GameHistoryTest, ATableOfFinishedGamesGivesTheTotalsAndTheChartPoints) {
  struct Game {
    int month, day;
    int64_t score, tile;
    int chain;
    int64_t seconds;
  };
  // Ten days in March, two games on the 28th; the first is 40 days before
  // the last day, outside the activity strip.
  const Game games[] = {
      {2, 4, 500, 64, 3, 100},    {3, 1, 900, 128, 5, 200},   {3, 1, 1500, 128, 4, 300},  {3, 5, 1500, 256, 7, 400},
      {3, 9, 200, 32, 2, 50},     {3, 14, 3000, 512, 6, 600}, {3, 15, 700, 128, 3, 90},   {3, 20, 2200, 256, 8, 250},
      {3, 28, 1000, 256, 4, 120}, {3, 28, 50, 16, 2, 30},     {3, 31, 1234, 512, 5, 240}, {4, 15, 3000, 1024, 9, 700},
  };
  for (const Game& g : games) {
    At(g.month, g.day);
    Play(g.score, g.tile, g.chain, g.seconds);
  }
  GameHistory& h = GameHistory::Get();
  const HistoryTotals t = h.Totals();
  EXPECT_EQ(t.games, 12);
  EXPECT_EQ(t.seconds, 3080);
  EXPECT_EQ(t.bestScore, 3000);
  EXPECT_EQ(t.highestTile, 1024);
  EXPECT_EQ(t.longestChain, 9);
  EXPECT_EQ(t.moves, 120);

  // The line: oldest first; of the two 3000s the later is the best marked.
  const ScoreLine all = h.LastScores(50);
  EXPECT_EQ(all.scores, (std::vector<int64_t>{500, 900, 1500, 1500, 200, 3000, 700, 2200, 1000, 50, 1234, 3000}));
  EXPECT_EQ(all.best, 11);
  const ScoreLine last3 = h.LastScores(3);
  EXPECT_EQ(last3.scores, (std::vector<int64_t>{50, 1234, 3000}));
  EXPECT_EQ(last3.best, 2);
  const ScoreLine before = GameHistory{}.LastScores(50);
  EXPECT_TRUE(before.scores.empty());
  EXPECT_EQ(before.best, -1);

  // The last ten: 1500 + 1500 + 200 + 3000 + 700 + 2200 + 1000 + 50 + 1234
  // + 3000 = 14384, a mean of 1438.4; the last three 4284 / 3 = 1428.
  EXPECT_EQ(h.AverageOfLast(10), 1438);
  EXPECT_EQ(h.AverageOfLast(3), 1428);
  EXPECT_EQ(h.AverageOfLast(100), 1315);  // 15784 / 12
  EXPECT_EQ(GameHistory{}.AverageOfLast(10), std::nullopt);

  // The bars: games by their highest tile, the five highest tiles reached.
  EXPECT_EQ(h.TileBars(5), (std::vector<TileBar>{{64, 1}, {128, 3}, {256, 3}, {512, 2}, {1024, 1}}));
  EXPECT_EQ(h.TileBars(20).front(), (TileBar{16, 1}));

  // The strip: the 30 days up to 15 April, oldest first.
  const std::vector<int64_t> days = h.Activity({2026, 4, 15}, 30);
  ASSERT_EQ(days.size(), 30u);
  std::vector<int64_t> expected(30, 0);
  expected[29] = 1;  // 15 April
  expected[14] = 1;  // 31 March
  expected[11] = 2;  // 28 March
  expected[3] = 1;   // 20 March
  EXPECT_EQ(days, expected);
}

TEST_F(GameHistoryTest, TheLast500AreKeptOneByOneAndTheTotalsCountEveryGame) {
  At(1, 1);
  for (int i = 1; i <= 510; ++i) Play(i, i <= 10 ? 8 : 64, i == 3 ? 12 : 4);
  GameHistory& h = GameHistory::Get();
  ASSERT_EQ(h.Entries().size(), GameHistory::kKept);
  EXPECT_EQ(h.Entries().front().id, 11);
  EXPECT_EQ(h.Earlier().games, 10);
  const HistoryTotals t = h.Totals();
  EXPECT_EQ(t.games, 510);
  EXPECT_EQ(t.longestChain, 12);  // a game no longer kept
  EXPECT_EQ(t.tiles.at(8), 10);
  EXPECT_EQ(t.bestScore, 510);
  EXPECT_EQ(h.Activity({2026, 1, 1}, 30).back(), 510);

  // The file gives back the same history, and the numbers go on.
  const HistoryTotals before = h.Totals();
  Start(std::move(disk));
  EXPECT_EQ(h.Totals(), before);
  EXPECT_EQ(h.Entries().size(), GameHistory::kKept);
  EXPECT_EQ(Play(7).id, 511);
}

TEST_F(GameHistoryTest, AGameThatGoesOnAndEndsAgainIsOneGame) {
  At(3, 1);
  GameHistory& h = GameHistory::Get();
  h.StartGame();
  h.Tally().moves = 20;
  h.Tally().highestTile = 128;
  h.Finish(1000, 100, 64);
  // A revive, then a rescue: the same game goes on and ends twice more.
  ++h.Tally().revives;
  h.Tally().moves += 5;
  h.Tally().hints = 2;
  At(3, 2);
  h.Finish(1400, 150, 512);
  ++h.Tally().rescues;
  const GameEntry& e = h.Finish(1600, 180, 256);
  ASSERT_EQ(h.Entries().size(), 1u);
  EXPECT_EQ(e.score, 1600);
  EXPECT_EQ(e.seconds, 180);
  EXPECT_EQ(e.highestTile, 256);  // the higher of the merges and the last board
  EXPECT_EQ(e.moves, 25);
  EXPECT_EQ(e.revives, 1);
  EXPECT_EQ(e.rescues, 1);
  EXPECT_EQ(e.hints, 2);
  EXPECT_EQ(e.ends, 3);
  EXPECT_EQ(e.Day(), "2026-03-02");
  EXPECT_EQ(h.Totals().games, 1);
  EXPECT_EQ(h.Totals().days.size(), 1u);
  // The next deal is another game.
  EXPECT_EQ(Play(10).id, e.id + 1);
}

TEST_F(GameHistoryTest, TheRunningGamesCountersComeBackWithTheStore) {
  GameHistory& h = GameHistory::Get();
  h.StartGame();
  h.Tally() = {h.Tally().id, 7, 4, 256, 1, 2, 3, 1, 1};
  const GameTally kept = h.Tally();
  ASSERT_TRUE(Prefs().Save());
  Start(std::move(disk));
  EXPECT_EQ(h.Tally(), kept);
  EXPECT_EQ(h.Finish(300, 30, 8).moves, 7);
}

// ----------------------------------------------------------------- verdicts

TEST_F(GameHistoryTest, TheServicesAnswerToTheGamesOwnUploadIsItsVerdict) {
  GameHistory& h = GameHistory::Get();
  At(5, 1);
  const int64_t id = Play(100).id;
  EXPECT_EQ(h.Last()->verified, Verdict::Pending);
  const uint64_t generation = h.Generation();
  // An answer to the upload of an earlier end of the game is not this end's.
  h.SetVerdict(id, 0, generation, Verdict::Verified);
  EXPECT_EQ(h.Last()->verified, Verdict::Pending);
  h.SetVerdict(id, 1, generation, Verdict::Refused);
  EXPECT_EQ(h.Last()->verified, Verdict::Refused);
  // The first answer stands.
  h.SetVerdict(id, 1, generation, Verdict::Verified);
  EXPECT_EQ(h.Last()->verified, Verdict::Refused);
  // The verdict is in the file and in the store's copy.
  Start(std::move(disk));
  EXPECT_EQ(h.Last()->verified, Verdict::Refused);

  // An answer that comes after a reset is not the new player's game's.
  const uint64_t old = h.Generation();
  h.Clear();
  const int64_t fresh = Play(5).id;
  h.SetVerdict(fresh, 1, old, Verdict::Verified);
  EXPECT_EQ(h.Last()->verified, Verdict::Pending);
  h.SetVerdict(fresh, 1, h.Generation(), Verdict::Verified);
  EXPECT_EQ(h.Last()->verified, Verdict::Verified);

  // A game closed before its answer came stays without one.
  Play(6);
  ASSERT_TRUE(Prefs().Save());
  Start(std::move(disk));
  EXPECT_EQ(h.Last()->verified, Verdict::Unverified);
  EXPECT_EQ(h.Entries().front().verified, Verdict::Verified);
}

// ------------------------------------------------------------------ the file

TEST_F(GameHistoryTest, ADamagedLineCostsOnlyItsGameAndTheFileIsSetAside) {
  At(6, 1);
  for (int64_t s : {100, 200, 300, 400}) Play(s);
  ASSERT_TRUE(Prefs().Save());
  const std::string path = disk->Path(GameHistory::kFileName);
  const std::string good = enginetest::ReadAll(path);
  struct Case {
    const char* name;
    std::function<std::string(std::string)> damage;
    std::vector<int64_t> scoresLeft;
    bool earlierLost;
  };
  auto line = [](const std::string& text, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return std::pair{at, text.find('\n', at) - at};
  };
  const Case cases[] = {
      {"a score edited by hand",
       [&](std::string t) {
         auto [at, n] = line(t, 2);
         t.replace(t.find("\"score\":200", at), 11, "\"score\":9999");
         return t;
       },
       {100, 300, 400},
       false},
      {"a line cut short",
       [&](std::string t) {
         auto [at, n] = line(t, 3);
         return t.substr(0, at + n / 2);
       },
       {100, 200, 400},
       false},
      // The store's copy of the last game puts it back.
      {"the last line cut short",
       [&](std::string t) {
         auto [at, n] = line(t, 4);
         return t.substr(0, at + n / 2);
       },
       {100, 200, 300, 400},
       false},
      {"the totals' line lost its digest",
       [&](std::string t) {
         t[3] = t[3] == 'a' ? 'b' : 'a';
         return t;
       },
       {100, 200, 300, 400},
       true},
      {"a line of something else", [&](std::string t) { return t + "not a game\n"; }, {100, 200, 300, 400}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enginetest::WriteAll(path, c.damage(good));
    const std::string damaged = enginetest::ReadAll(path);
    enginetest::LogCapture log;
    Start(std::move(disk));
    GameHistory& h = GameHistory::Get();
    std::vector<int64_t> scores;
    for (const GameEntry& e : h.Entries()) scores.push_back(e.score);
    EXPECT_EQ(scores, c.scoresLeft);
    EXPECT_EQ(h.Totals().games, static_cast<int64_t>(c.scoresLeft.size()));
    // One clear line, and the damaged text kept aside as it was.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
    const std::string& said = log.lines.back().second;
    EXPECT_NE(said.find("damaged line"), std::string::npos) << said;
    EXPECT_NE(said.find("rebuilt"), std::string::npos) << said;
    EXPECT_EQ(said.find("older games were lost") != std::string::npos, c.earlierLost) << said;
    int asides = 0;
    for (const auto& [name, text] : disk->Files())
      if (name.rfind(std::string(GameHistory::kFileName) + ".damaged-", 0) == 0) {
        ++asides;
        EXPECT_EQ(text, damaged);
      }
    EXPECT_EQ(asides, 1);
    // The file written again reads clean.
    enginetest::LogCapture again;
    Start(std::move(disk));
    EXPECT_EQ(again.Count(engine::LogLevel::Warning), 0);
    // For the next case: the good file, no copy aside.
    for (const auto& [name, text] : disk->Files())
      if (name.rfind(std::string(GameHistory::kFileName) + ".damaged-", 0) == 0) fs::remove(disk->Path(name));
    enginetest::WriteAll(path, good);
  }
}

TEST_F(GameHistoryTest, TheTotalsOfGamesNoLongerKeptAreLostOnlyWithTheirLine) {
  At(7, 1);
  for (int i = 0; i < 503; ++i) Play(i == 0 ? 9000 : 10);
  const std::string path = disk->Path(GameHistory::kFileName);
  std::string text = enginetest::ReadAll(path);
  // The last game's line damaged: the three games beyond the kept still count.
  const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  text[lastLine + 40] = text[lastLine + 40] == '1' ? '2' : '1';
  enginetest::WriteAll(path, text);
  // The store's copy of the last game makes it whole again: with it gone,
  // the damaged line is lost.
  Prefs().DeleteKey(Storage::ValueKey(GameHistory::TypeLastGame));
  ASSERT_TRUE(Prefs().Save());
  Start(std::move(disk));
  const HistoryTotals t = GameHistory::Get().Totals();
  EXPECT_EQ(t.games, 502);
  EXPECT_EQ(t.bestScore, 9000);
}

// ------------------------------------------------------- writes that fail

// The end of a game as the game screen writes it: the best and the history's
// entry in the store, the history's file, then the store's file. A failure
// of each write, and a kill after each step, loses no finished game: either
// the finished game is in the history at the next start, or the game was
// not over on the disk yet and comes back on its board, and when it ends
// again it is the same game.
TEST_F(GameHistoryTest, AFailureOrAKillAtEachStepOfTheEndLosesNoFinishedGame) {
  const std::vector<int> board(35, 1);
  struct Case {
    const char* name;
    bool failHistory, failStore;
    int killAfterWrite;  // the disk as it was after this many writes of the end (-1: after the end)
    bool thenSaved;      // the next save of the store went through before the kill
  };
  const Case cases[] = {
      {"nothing fails", false, false, -1, false},
      {"killed before the end was written", false, false, 0, false},
      {"killed after the history's file, before the store's", false, false, 1, false},
      {"killed after both", false, false, 2, false},
      {"the history's file cannot be written", true, false, -1, false},
      {"the history's file cannot be written, then a save", true, false, -1, true},
      {"the store's file cannot be written", false, true, -1, false},
      {"neither file can be written", true, true, -1, false},
      {"neither file can be written, then a save", true, true, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(std::make_unique<Disk>());
    GameHistory& h = GameHistory::Get();
    At(8, 1);
    Play(50);  // an earlier game, already written
    // The game being played, kept with its board and counters.
    h.StartGame();
    const int64_t id = h.Tally().id;
    h.Tally().moves = 33;
    GameUser::Instance().lastGames = board;
    GameUser::Instance().lastRecord = 777;
    GameUser::Save();
    ASSERT_TRUE(Prefs().Save());

    std::vector<std::map<std::string, std::string>> disks{disk->Files()};
    disk->onWrite = [&](const std::string&) { disks.push_back(disk->Files()); };
    disk->refuse = [&](const std::string& path) {
      return (c.failHistory && path == disk->Path(GameHistory::kFileName)) ||
             (c.failStore && path == disk->Path("prefs.json"));
    };
    // The end.
    At(8, 2);
    GameUser::Instance().FinishGame(777);
    h.Finish(777, 95, 64);
    GameUser::Save();
    Prefs().Save();
    if (c.thenSaved) {
      disk->refuse = nullptr;
      Prefs().SetInt("Coins", 5);
      ASSERT_TRUE(Prefs().Save());
    }
    disk->onWrite = nullptr;
    const auto left = c.killAfterWrite >= 0 ? disks.at(static_cast<size_t>(c.killAfterWrite)) : disk->Files();
    StartOn(left);

    auto finished = [&] {
      for (const GameEntry& e : h.Entries())
        if (e.id == id) return true;
      return false;
    };
    if (GameUser::Instance().lastGames == board) {
      // Not over in the record on the disk: the game comes back with its
      // board, its score and its counters, and ends again.
      ASSERT_EQ(h.Tally().id, id);
      GameUser::Instance().FinishGame(777);
      h.Finish(777, 95, 64);
      GameUser::Save();
      ASSERT_TRUE(Prefs().Save());
      StartOn(disk->Files());
    }
    ASSERT_TRUE(finished());
    EXPECT_EQ(h.Entries().size(), 2u);
    EXPECT_EQ(h.Totals().games, 2);
    EXPECT_EQ(h.Last()->score, 777);
    EXPECT_EQ(h.Last()->moves, 33);
    EXPECT_EQ(GameUser::Instance().bestRecord, 777);
    // And a start after that one finds the same.
    StartOn(disk->Files());
    EXPECT_EQ(h.Totals().games, 2);
  }
}

TEST_F(GameHistoryTest, AFailedWriteIsSaidOnceAndTriedAgainAtTheNextSave) {
  disk->refuse = [](const std::string& path) { return path.find(GameHistory::kFileName) != std::string::npos; };
  enginetest::LogCapture log;
  Play(10);
  Play(20);
  EXPECT_TRUE(GameHistory::Get().Behind());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  disk->refuse = nullptr;
  ASSERT_TRUE(Prefs().Save());
  EXPECT_FALSE(GameHistory::Get().Behind());
  EXPECT_EQ(GameHistory::ParseFile(enginetest::ReadAll(disk->Path(GameHistory::kFileName))).entries.size(), 2u);
}

// ------------------------------------------------------- reset and export

TEST_F(GameHistoryTest, ClearForgetsEveryGameAndTheFile) {
  Play(10);
  ASSERT_TRUE(fs::exists(disk->Path(GameHistory::kFileName)));
  GameHistory::Get().Clear();
  EXPECT_FALSE(fs::exists(disk->Path(GameHistory::kFileName)));
  EXPECT_EQ(GameHistory::Get().Totals(), HistoryTotals{});
  EXPECT_EQ(Play(10).id, 1);
}

TEST_F(GameHistoryTest, TheExportHasARowForEachKeptGame) {
  WallClock::SetLocal({2026, 3, 10, 9, 0, 5}, 3600);
  GameHistory& h = GameHistory::Get();
  h.StartGame();
  h.Tally() = {h.Tally().id, 12, 5, 256, 1, 2, 0, 1, 1};
  h.Finish(4321, 312.7, 128);
  h.SetVerdict(1, 1, h.Generation(), Verdict::Verified);
  EXPECT_EQ(h.ToCsv(),
            "game,date,score,highest_tile,moves,longest_chain,seconds_played,hints,hammers,undos,rescues,revives,"
            "verified\n"
            "1,2026-03-10T09:00:05+01:00,4321,256,12,5,312,1,2,0,1,1,verified\n");
}

// A field a spreadsheet would split or join is quoted (a date read from a
// file edited by hand can hold anything after its first 19 characters).
TEST_F(GameHistoryTest, TheExportQuotesWhatASpreadsheetWouldMisread) {
  const struct {
    const char* date;
    const char* field;
  } cases[] = {
      {"2026-03-10T09:00:05+01:00", "2026-03-10T09:00:05+01:00"},
      {"2026-03-10T09:00:05,6,7", "\"2026-03-10T09:00:05,6,7\""},
      {"2026-03-10T09:00:05 \"x\"", "\"2026-03-10T09:00:05 \"\"x\"\"\""},
      {"2026-03-10T09:00:05\n2,=1+1", "\"2026-03-10T09:00:05\n2,=1+1\""},
      {"2026-03-10T09:00:05\r", "\"2026-03-10T09:00:05\r\""},
  };
  for (const auto& c : cases) {
    GameHistory::Get().Clear();
    GameEntry e;
    e.date = c.date;
    e.score = 10;
    e.verified = Verdict::Refused;
    GameHistory::Get().AddFinished({e});
    const std::string csv = GameHistory::Get().ToCsv();
    EXPECT_EQ(csv.substr(csv.find('\n') + 1), "1," + std::string(c.field) + ",10,0,0,0,0,0,0,0,0,0,refused\n")
        << c.date;
    // The line read back is the same game's.
    Start(std::move(disk));
    ASSERT_EQ(GameHistory::Get().Entries().size(), 1u);
    EXPECT_EQ(GameHistory::Get().Entries().front().date, c.date);
  }
}

}  // namespace

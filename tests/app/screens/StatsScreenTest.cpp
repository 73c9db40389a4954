// The statistics screen in the whole scene: opened from the home menu and
// closed by its button or the back key, its numbers and charts from the
// history (none, one game, many), a game played counted as it was played,
// the screen read from the right in Arabic, the export and the settings'
// reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/screens/StatsPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/GameHistory.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Charts.h"
#include "app/ui/FocusNavigator.h"
#include "board/BoardFocus.h"
#include "economy/Balance.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "language/LocalePackage.h"
#include "tests/app/screens/ResultScreensUtil.h"

namespace screentest {
namespace {

using engine::Prefs;
namespace fs = std::filesystem;

// A finished game on `day` of March 2026 (the fixture's today is the 10th).
GameEntry Finished(int day, int64_t score, int64_t tile, int chain = 4, int64_t seconds = 120) {
  GameEntry e;
  e.date = "2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T11:00:00+00:00";
  e.score = score;
  e.highestTile = tile;
  e.longestChain = chain;
  e.seconds = seconds;
  e.moves = 10;
  e.verified = Verdict::Verified;
  return e;
}

// Games kept in the history on the disk before the start.
std::function<void()> WithGames(std::vector<GameEntry> games) {
  return [games] {
    PastTutorial();
    ForgetHistory();
    GameHistory::Get().Load();
    GameHistory::Get().AddFinished(games);
  };
}

class StatsScreen : public ResultScreensTest {
 public:
  using ScreenTest::BackKey;
  using ScreenTest::Tap;

 protected:
  StatsPanel& Panel() { return Must(UIManager::selfInstance->statsPanel, "the statistics screen"); }
  void Open() {
    ASSERT_TRUE(Tap("StatsButton"));
    Frames(60);  // scaled in, the charts grown
    ASSERT_TRUE(Shown("StatsPanel"));
  }
  std::string Value(const char* tile) { return TextOf(std::string(tile) + "/Value"); }
  std::vector<std::string> Values() {
    std::vector<std::string> out;
    for (const char* t : {"StatsGames", "StatsTime", "StatsBest", "StatsAverage", "StatsHighest", "StatsChain",
                          "StatsEarned", "StatsSpent", "StatsStreak"})
      out.push_back(Value(t));
    return out;
  }
  void Key(const std::string& name, bool shift = false) { PressKey(name, shift); }
  std::string Focused() {
    engine::SceneObject* o = Must(ui::FocusNavigator::Current(), "the focus").FocusedObject();
    return o ? o->Name() : "(none)";
  }
};

TEST_F(StatsScreen, TheHomeMenusButtonOpensItAndItsCloseButtonOrTheBackKeyClosesIt) {
  struct Case {
    const char* how;
    std::function<void(StatsScreen&)> close;
  };
  const Case cases[] = {
      {"its close button", [](StatsScreen& t) { ASSERT_TRUE(t.Tap("StatsCloseButton")); }},
      {"the back key", [](StatsScreen& t) { t.BackKey(); }},
  };
  Start([] { PastTutorial(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open();
    // Over the home menu, which it covers.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel", "StatsPanel"}));
    c.close(*this);
    ASSERT_TRUE(FramesUntil([this] { return !Shown("StatsPanel"); }, 60));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  }
  // The keys reach the screen's two controls, the close button first, and
  // nothing of the menu under it.
  Open();
  std::vector<std::string> stops;
  for (const auto& s : Must(ui::FocusNavigator::Current(), "the focus").ReachableStops())
    stops.push_back(s.object->Name());
  EXPECT_EQ(stops, (std::vector<std::string>{"StatsCloseButton", "StatsExportButton"}));
  Key("tab");
  Key("tab");
  EXPECT_EQ(Focused(), "StatsExportButton");
  Key("tab", true);
  EXPECT_EQ(Focused(), "StatsCloseButton");
  Key("enter");
  EXPECT_TRUE(FramesUntil([this] { return !Shown("StatsPanel"); }, 60));
}

// What the screen shows for no game, one game and a dozen: the numbers, the
// line's points with the best marked, the bars under their tiles and the
// strip of days.
TEST_F(StatsScreen, TheNumbersAndTheChartsShowTheHistory) {
  struct Case {
    const char* name;
    std::vector<GameEntry> games;
    std::vector<std::string> values;
    std::vector<int64_t> line;
    std::string bestMark;  // "" for no mark
    std::vector<std::string> barTiles, barGames;
    std::vector<int64_t> lastDays;  // the strip's last five days, the 6th to the 10th
  };
  std::vector<GameEntry> dozen;
  for (int i = 0; i < 12; ++i)
    dozen.push_back(Finished(1 + i % 10, 100 * (i + 1) + (i == 4 ? 5000 : 0), i % 3 == 0 ? 256 : 128, 3 + i, 60));
  const Case cases[] = {
      {"no game",
       {},
       {"0", "0 min", "\u2013", "\u2013", "\u2013", "\u2013", "0", "0", "0"},
       {},
       "",
       {},
       {},
       {0, 0, 0, 0, 0}},
      {"one game",
       {Finished(10, 4321, 512, 7, 95)},
       {"1", "1 min", "4,321", "4,321", "512", "7", "0", "0", "0"},
       {4321},
       "4,321",
       {"512"},
       {"1"},
       {0, 0, 0, 0, 1}},
      // The fifth game is the best (5500); the last ten average (300 + 400 +
      // 5500 + 600 + ... + 1200) / 10 = 1250; twelve minutes in all.
      {"a dozen games",
       dozen,
       {"12", "12 min", "5,500", "1,250", "256", "14", "0", "0", "0"},
       {100, 200, 300, 400, 5500, 600, 700, 800, 900, 1000, 1100, 1200},
       "5,500",
       {"128", "256"},
       {"8", "4"},
       {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(WithGames(c.games));
    Open();
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(Panel().line->values, c.line);
    EXPECT_EQ(ObjShown("StatsLineEmpty"), c.line.empty());
    EXPECT_EQ(ObjShown("StatsBestMark"), !c.bestMark.empty());
    if (!c.bestMark.empty()) {
      EXPECT_EQ(TextOf("StatsBestMark"), c.bestMark);
      // Over the best point.
      const auto best = static_cast<size_t>(Panel().line->best);
      ASSERT_LT(best, c.line.size());
      EXPECT_EQ(c.line[best], *std::max_element(c.line.begin(), c.line.end()));
      const Box line = WorldBox("StatsLine"), mark = WorldBox("StatsBestMark");
      const ui::ChartPoint p = ui::LinePoints(c.line, false)[best];
      const float x = line.left + p.u * (line.right - line.left), y = line.bottom + p.v * (line.top - line.bottom);
      EXPECT_LE(mark.left, x);
      EXPECT_GE(mark.right, x);
      EXPECT_GT(mark.bottom, y);
    }
    std::vector<std::string> tiles, games;
    for (size_t i = 1; i <= StatsPanel::kBars; ++i) {
      const std::string n = std::to_string(i);
      if (!ObjShown("StatsBarTile" + n)) continue;
      tiles.push_back(TextOf("StatsBarTile" + n));
      games.push_back(TextOf("StatsBarGames" + n));
    }
    EXPECT_EQ(tiles, c.barTiles);
    EXPECT_EQ(games, c.barGames);
    EXPECT_EQ(ObjShown("StatsBarsEmpty"), c.barTiles.empty());
    const std::vector<int64_t>& days = Panel().strip->counts;
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(std::vector<int64_t>(days.end() - 5, days.end()), c.lastDays);
    EXPECT_EQ(TextOf("StatsDaysFirst"), "Feb 9");
    EXPECT_EQ(TextOf("StatsDaysLast"), "Mar 10");
    TearDown();
  }
}

// The charts grow in as the screen opens, the best's score coming with its
// point; with less motion they stand whole from the first frame.
TEST_F(StatsScreen, TheChartsGrowInUnlessThePlayerWantsLessMotion) {
  for (const bool less : {false, true}) {
    SCOPED_TRACE(less ? "less motion" : "motion");
    Start([less] {
      WithGames({Finished(8, 100, 64), Finished(9, 300, 128), Finished(10, 900, 256)})();
      Prefs().SetInt(PrefKeys::ReduceMotion, less ? 1 : 0);
    });
    ASSERT_TRUE(Tap("StatsButton"));
    Frames(1);
    const ui::LineChart& line = *Panel().line;
    const engine::TextVisual& mark = *Comp<engine::TextVisual>("StatsBestMark");
    ASSERT_EQ(line.best, 2) << "the last game is the best";
    EXPECT_EQ(line.progress == 1.f, less);
    EXPECT_EQ(Panel().bars->progress, line.progress);
    EXPECT_EQ(Panel().strip->progress, line.progress);
    EXPECT_EQ(mark.color.a > 0, less) << "the best's score waits for the line to reach its point";
    ASSERT_TRUE(FramesUntil([&] { return line.progress == 1.f; }, 120));
    EXPECT_EQ(mark.color.a, 1.f);
    TearDown();
  }
}

// The diamonds earned and spent and the best run of daily claims come from
// the game's own counts.
TEST_F(StatsScreen, TheDiamondsAndTheDailyRunAreThoseOfThePlayer) {
  Start([] {
    PastTutorial();
    Prefs().SetInt(PrefKeys::Coins, 0);
  });
  Balance::AddCoins(1200);
  Balance::AddCoins(-500);
  Balance::AddCoins(80);
  Open();
  EXPECT_EQ(Value("StatsEarned"), "1,280");
  EXPECT_EQ(Value("StatsSpent"), "500");
  ASSERT_TRUE(Tap("StatsCloseButton"));
  Frames(30);
  // Today's claim starts a run of one.
  ASSERT_TRUE(Tap("DailyButton"));
  Frames(30);
  ASSERT_TRUE(Tap("ClaimButton"));
  Frames(30);
  ASSERT_TRUE(Tap("DailyCloseButton"));
  Frames(30);
  Open();
  EXPECT_EQ(Value("StatsStreak"), "1");
}

// The game screen counts what the player does: a chain of six merged, a
// hint, then the end; the revive and the rescue go on with the same entry.
TEST_F(StatsScreen, APlayedGameIsCountedAsItWasPlayed) {
  // Column 0 holds six 8s under a 256; elsewhere no two equal tiles touch.
  const std::vector<int> board = {2, 2,  2,  2, 2, 2, 7,  3,  4,  5,  6, 7,  8,  9,  5,  6,  7, 8,
                                  9, 10, 11, 7, 8, 9, 10, 11, 12, 13, 9, 10, 11, 12, 13, 14, 15};
  StartGame([board] { KeepGame(board, 100, 10); });
  Frames(40);
  BoardFocus& focus = Must(Game::main->Object()->GetComponent<BoardFocus>(), "the board's focus");
  Key("left");
  focus.column = 0;
  focus.row = 0;
  Key("enter");
  for (int i = 0; i < 5; ++i) Key("up");
  Key("enter");
  Frames(60);
  ASSERT_TRUE(Tap("HintButton"));
  Frames(10);
  EndGameNow();
  if (Shown("RevivePanel")) {
    ASSERT_TRUE(Tap("DeclineButton"));
  }
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  const std::vector<GameEntry> games(GameHistory::Get().Entries().begin(), GameHistory::Get().Entries().end());
  ASSERT_EQ(games.size(), 1u);
  const GameEntry& e = games.back();
  EXPECT_EQ(e.moves, 1);
  EXPECT_EQ(e.longestChain, 6);
  EXPECT_EQ(e.hints, 1);
  EXPECT_EQ(e.score, GamePanel::Current()->targetScore);
  EXPECT_GT(e.score, 100);
  EXPECT_EQ(e.ends, 1);
  EXPECT_EQ(e.verified, Verdict::Unverified) << "no leaderboard service in the test";
  EXPECT_EQ(e.Day(), "2026-03-10");
}

// In Arabic the numbers and the charts read from the right: the first tile
// at the right, the oldest score and day at the right end.
TEST_F(StatsScreen, RightToLeftReadsTheScreenFromTheRight) {
  const std::vector<GameEntry> games = {Finished(8, 300, 64), Finished(9, 900, 128), Finished(10, 600, 256)};
  for (const char* code : {"en", "ar"}) {
    SCOPED_TRACE(code);
    const bool rtl = std::string(code) == "ar";
    Start([games, code] {
      WithGames(games)();
      Prefs().SetString(PrefKeys::SelectedLocale, code);
    });
    language::LocalePackage::Get().FinishInitialization();
    Open();
    const Box first = WorldBox("StatsGames"), third = WorldBox("StatsBest");
    EXPECT_EQ(first.left > third.left, rtl) << "the games played come first in reading order";
    EXPECT_EQ(Panel().line->mirrored, rtl);
    EXPECT_EQ(Panel().bars->mirrored, rtl);
    EXPECT_EQ(Panel().strip->mirrored, rtl);
    const std::vector<ui::ChartPoint> points = ui::LinePoints(Panel().line->values, rtl);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points.front().u > points.back().u, rtl);
    // The bars' tiles from the lowest, from the reading side.
    EXPECT_EQ(WorldBox("StatsBarTile1").left > WorldBox("StatsBarTile3").left, rtl);
    // Today's date at the strip's end where today's cell is.
    EXPECT_EQ(WorldBox("StatsDaysLast").left < WorldBox("StatsDaysFirst").left, rtl);
    const std::vector<ui::StripCell> cells = ui::StripCells(Panel().strip->counts, rtl);
    EXPECT_EQ(cells.back().left < cells.front().left, rtl);
    TearDown();
  }
}

// The export writes the kept games into the data folder; a write that fails
// is said on the screen.
TEST_F(StatsScreen, TheExportWritesTheHistoryIntoTheDataFolder) {
  Start(WithGames({Finished(9, 500, 64), Finished(10, 700, 128)}));
  Open();
  EXPECT_FALSE(ObjShown("StatsExportNote"));
  ASSERT_TRUE(Tap("StatsExportButton"));
  const std::string path = platform.Dir() / GameHistory::kExportName;
  ASSERT_TRUE(fs::exists(path));
  const std::string csv = GameHistory::Get().ToCsv();
  EXPECT_EQ(enginetest::ReadAll(path), csv);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << "a heading and a row a game";
  EXPECT_EQ(Panel().ExportedTo(), path);
  EXPECT_EQ(TextOf("StatsExportNote"), "history.csv saved in the game's folder");
  // A folder in the file's place: the write fails.
  fs::remove(path);
  fs::create_directory(path);
  ASSERT_TRUE(Tap("StatsExportButton"));
  EXPECT_EQ(TextOf("StatsExportNote"), "The history could not be exported.");
  // Opened again, the screen starts without the note.
  ASSERT_TRUE(Tap("StatsCloseButton"));
  Frames(30);
  Open();
  EXPECT_FALSE(ObjShown("StatsExportNote"));
}

// The settings' reset forgets the history: its file goes, the screen shows
// no game and no later save brings one back.
TEST_F(StatsScreen, TheSettingsResetForgetsEveryGame) {
  Start(WithGames({Finished(9, 500, 64), Finished(10, 700, 128)}));
  const std::string path = GameHistory::Get().Path();
  ASSERT_TRUE(fs::exists(path));
  ASSERT_TRUE(Tap("SettingsButton"));
  Frames(30);
  ASSERT_TRUE(Tap("ResetButton"));
  ASSERT_TRUE(Tap("ResetConfirmButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("MenuPanel") && !Shown("SettingPanel"); }, 60));
  EXPECT_FALSE(fs::exists(path));
  Prefs().Save();
  EXPECT_FALSE(fs::exists(path));
  Frames(30);
  Open();
  EXPECT_EQ(Value("StatsGames"), "0");
  EXPECT_TRUE(ObjShown("StatsLineEmpty"));
  // And a start after it finds none either.
  runtime->Close();
  Start();
  EXPECT_EQ(GameHistory::Get().Totals().games, 0);
}

}  // namespace
}  // namespace screentest

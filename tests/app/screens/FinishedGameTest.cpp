// A finished game in the whole scene: the board the player lost stays,
// stopped, behind the revive offer and the result screen; the revive, the
// rescue and the continue go on with that board, its score and its clock;
// the history keeps it as one game; and a close at any moment after the end
// keeps the best score and never brings the finished game back.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/screens/PassPanel.h"
#include "app/store/GameHistory.h"
#include "app/store/PrefKeys.h"
#include "board/Rules.h"
#include "engine/PreferenceStore.h"
#include "platform/Platform.h"
#include "tests/app/screens/ResultScreensUtil.h"

using engine::Prefs;

namespace screentest {
namespace {

// Threes, fours and fives with no equal neighbours, as a player leaves a
// board: a revive has pairs to bring together.
std::vector<int> ThreesFoursAndFives() {
  std::vector<int> levels;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) levels.push_back(3 + (y + (x % 2 == 1 ? 2 : 0)) % 3);
  return levels;
}

// Levels 10 to 44, each once: every tile is known by its level, and the
// refill's new tiles (levels 6 to 8 beside them) are told apart.
std::vector<int> EachLevelOnce() {
  std::vector<int> levels;
  for (int i = 0; i < 35; ++i) levels.push_back(10 + i);
  return levels;
}

class FinishedGame : public ResultScreensTest {
 protected:
  GamePanel* Panel() { return Root()->gamePanel; }
  // A kept game on the `lost` board, 400 points and 30 s in, against a best
  // of 100; rated, so no rating comes after the count.
  void PlayTheLostBoard(const std::vector<int>& lost, bool videoReady) {
    videos.ready = videoReady;
    Base::rewardedVideos = &videos;
    StartGame([lost] {
      ForgetHistory();
      KeepGame(lost, 400, 30.f);
      GameUser record = *GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
      record.bestRecord = 100;
      Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
      Prefs().SetInt(PrefKeys::Rated, 4);
    });
    ASSERT_FALSE(rules::HasEqualNeighbours(Game::main->Grid()));
  }
  // The best score as written in the store.
  static int64_t StoredBest() {
    auto stored = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    return stored ? stored->bestRecord : -2;
  }
  FakeVideos videos;
};

TEST_F(FinishedGame, TheReviveTheRescueAndTheContinueGoOnWithTheLostBoard) {
  enum class Way { Revive, Rescue, Continue };
  struct Case {
    const char* what;
    Way way;
  } cases[] = {{"revive", Way::Revive}, {"rescue", Way::Rescue}, {"continue", Way::Continue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> lost = c.way == Way::Revive ? ThreesFoursAndFives() : EachLevelOnce();
    PlayTheLostBoard(lost, c.way == Way::Revive);
    ASSERT_TRUE(FramesUntil([this] { return Shown("RevivePanel") || Shown("PassPanel"); }));
    ASSERT_EQ(Shown("RevivePanel"), c.way == Way::Revive);
    // The lost board stays, stopped, behind the offer and the result; the
    // best is already kept.
    Game* board = Game::main;
    EXPECT_EQ(board->Levels(), lost);
    EXPECT_EQ(board->status, PLAYSTATUS::STOP);
    EXPECT_EQ(StoredBest(), 400);
    const float clock = Panel()->costTim;
    const int rescues = Prefs().GetInt(PrefKeys::RescueCount, 0);
    EXPECT_GE(clock, 30.f);

    if (c.way == Way::Revive) {
      ASSERT_TRUE(Tap("ReviveButton"));
      videos.complete();
      Frames(2);
    } else {
      Seconds(2);  // the count-up
      ASSERT_TRUE(Shown("PassPanel"));
      ASSERT_TRUE(Tap(c.way == Way::Rescue ? "RescueButton" : "ContinueButton"));
      Frames(1);
    }
    EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "GamePanel", "TopPanel"}));
    EXPECT_EQ(board->status, PLAYSTATUS::RUN);
    EXPECT_FALSE(Panel()->isEnd);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, 0), rescues + (c.way == Way::Rescue ? 1 : 0));

    const std::vector<int> now = board->Levels();
    if (c.way == Way::Revive) {
      // The same tiles, re-ordered so equal ones touch.
      std::vector<int> sorted = now, before = lost;
      std::sort(sorted.begin(), sorted.end());
      std::sort(before.begin(), before.end());
      EXPECT_EQ(sorted, before);
      EXPECT_TRUE(rules::HasEqualNeighbours(board->Grid()));
    } else {
      // All but eight of the lost tiles stay, each in its column and in its
      // order from the bottom, and new tiles fill the tops of the columns.
      int kept = 0;
      for (size_t x = 0; x < 5; ++x) {
        std::vector<int> column(now.begin() + static_cast<long>(x * 7), now.begin() + static_cast<long>(x * 7 + 7));
        const auto top = std::find_if(column.begin(), column.end(), [](int level) { return level < 10; });
        EXPECT_TRUE(std::all_of(top, column.end(), [](int level) { return level >= 0 && level < 10; }))
            << "column " << x;
        const std::vector<int> stayed(column.begin(), top);
        EXPECT_TRUE(std::includes(lost.begin() + static_cast<long>(x * 7), lost.begin() + static_cast<long>(x * 7 + 7),
                                  stayed.begin(), stayed.end()))
            << "column " << x;
        kept += static_cast<int>(stayed.size());
      }
      EXPECT_EQ(kept, 35 - PassPanel::kRescueTiles);
    }

    // The score and the clock go on from where the game ended.
    Frames(60);
    EXPECT_EQ(Panel()->targetScore, 400);
    EXPECT_EQ(Panel()->nowScore, 400);
    EXPECT_GT(Panel()->costTim, clock);
    EXPECT_LT(Panel()->costTim, clock + 1.5f);
    // A trip to the background keeps the game going on.
    platform::InputEvent away;
    away.kind = platform::InputEvent::Kind::Background;
    platform.InjectEvent(away);
    Frames(1);
    EXPECT_EQ(GameUser::Instance().lastGames, board->Levels());
    EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 400);
    // Its next end is the same game's: counted up, it is one finished game.
    EndGameNow();
    ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") && !Root()->passPanel->isEnd; }, 900));
    EXPECT_EQ(Root()->passPanel->cacheGameAdRet, 1);
    // In the history it is one game that ended twice, with its revive or
    // its rescue (a continue counts as one).
    const std::deque<GameEntry>& games = GameHistory::Get().Entries();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games.back().ends, 2);
    EXPECT_EQ(games.back().score, 400);
    EXPECT_EQ(games.back().revives, c.way == Way::Revive ? 1 : 0);
    EXPECT_EQ(games.back().rescues, c.way == Way::Revive ? 0 : 1);
    EXPECT_GE(games.back().seconds, 30);
    EXPECT_EQ(GameHistory::Get().Totals().games, 1);
    TearDown();
  }
}

TEST_F(FinishedGame, AClosedAppAfterTheEndKeepsTheBestAndNextStartsAFreshGame) {
  struct Case {
    const char* when;
    bool videoReady;
    std::function<bool()> reached;
  } cases[] = {
      {"in the wait before the result", false, [] { return Game::main->status == PLAYSTATUS::STOP; }},
      {"during the revive offer", true, [this] { return Shown("RevivePanel"); }},
      {"during the count-up", false, [this] { return Shown("PassPanel"); }},
      {"on the result screen", false, [this] { return Shown("PassPanel") && !Root()->passPanel->isEnd; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    PlayTheLostBoard(EachLevelOnce(), c.videoReady);
    ASSERT_TRUE(FramesUntil(c.reached, 900));
    runtime->Close();

    Start();
    EXPECT_EQ(GameUser::Instance().bestRecord, 400);
    ASSERT_TRUE(Tap("PlayButton"));
    Frames(20);
    ASSERT_TRUE(Shown("GamePanel"));
    // A fresh deal at 0, running; the finished board does not come back.
    Game* board = Game::main;
    EXPECT_EQ(board->status, PLAYSTATUS::RUN);
    std::vector<int> counts(8, 0);
    for (int level : board->Levels())
      if (level >= 0 && level < 8) ++counts[static_cast<size_t>(level)];
    EXPECT_EQ(counts, (std::vector<int>{0, 7, 4, 9, 4, 4, 7, 0}));
    EXPECT_EQ(Panel()->targetScore, 0);
    EXPECT_LT(Panel()->costTim, 1.f);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 0);
    EXPECT_TRUE(GameUser::Instance().isNewGame) << "a new game may be revived";
    TearDown();
  }
}

}  // namespace
}  // namespace screentest

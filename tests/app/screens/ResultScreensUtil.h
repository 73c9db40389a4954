// What the tests of the result, revive and rate screens share: the whole
// scene (ScreenTest) with a game that ends as soon as it is played.
#pragma once

#include <cstdint>
#include <string>

#include "app/audio/AudioSystem.h"
#include "app/screens/GamePanel.h"
#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/Storage.h"
#include "board/Game.h"
#include "engine/Visuals.h"
#include "tests/app/screens/ScreenFixture.h"

namespace screentest {

class ResultScreensTest : public ScreenTest {
 protected:
  UIManager* Root() const { return UIManager::selfInstance; }
  // A kept game without a move, with `score` and the best score `best`.
  static void KeepStuckGame(int score, int64_t best) {
    KeepGame(StuckBoard(), score, 5.f);
    GameUser record = *GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    record.bestRecord = best;
    Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
  }
  // From the home menu into that game; it ends, and the screen after it shows.
  void PlayToTheEnd(int score, int64_t best) {
    StartGame([score, best] { KeepStuckGame(score, best); });
    ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") || Shown("RevivePanel"); }));
  }
  // The game being played runs out of moves: the end-of-game wave, then the
  // screen after it.
  void EndGameNow() {
    Game* board = Game::main;
    const std::vector<int> stuck = StuckBoard();
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) board->SetCell(x, y, stuck[static_cast<size_t>(x * 7 + y)]);
    board->CheckEnd(false);
    ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") || Shown("RevivePanel"); }));
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // An effect carrier of `clip` plays now.
  static bool Playing(const std::string& clip) {
    for (engine::SceneObject* carrier : AudioSystem::sfxs)
      if (carrier->Name() == clip) return true;
    return false;
  }
};

}  // namespace screentest

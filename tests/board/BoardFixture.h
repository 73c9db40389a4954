// A board in a scene without a platform: nothing is drawn or heard, tiles
// and links come from the real templates, and the game screen and the scene
// root are wired the way the scene builder wires them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/GamePanel.h"
#include "app/shell/UIManager.h"
#include "board/BoardEffects.h"
#include "board/Dot.h"
#include "board/Game.h"
#include "board/Line.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

namespace boardtest {

struct Cell {
  int x = 0, y = 0;
};

// Two points within `tol` layout units of each other.
inline ::testing::AssertionResult Near(engine::Vec2 a, engine::Vec2 b, float tol = 0.01f) {
  if ((a - b).Magnitude() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not within " << tol << " of (" << b.x
                                       << ", " << b.y << ")";
}

// Collects every log line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // Lines containing `needle`.
  int Count(const std::string& needle) const;
  bool Has(engine::LogLevel level, const std::string& line) const;

 private:
  int id_ = -1;
  std::vector<std::pair<engine::LogLevel, std::string>> lines_;
};

class BoardTest : public ::testing::Test {
 protected:
  // The player's tutorial steps done when the board starts; from 4 on the
  // tutorial is over and the board starts with its refills ("IsGuide1" 0).
  // A fixture for the tutorial sets it lower before SetUp.
  int startGuideStep = 4;

  void SetUp() override;
  void TearDown() override;

  // Runs frames of `dt` scaled seconds.
  void Frames(int n, float dt = 1.f / 60.f);

  // Empties the board (tiles go back to the pool) and the chain.
  void Empty();
  // Puts a resting tile of `level` on a cell (replacing what was there).
  Dot* Put(int level, int x, int y);
  Dot* Put(int level, Cell c) { return Put(level, c.x, c.y); }
  // Replaces the board by rows of levels, the top row (y = 6) first; "." is
  // an empty cell.
  void SetBoard(std::initializer_list<const char*> rowsTopDown);
  // Fills every cell with level(x, y).
  template <class F>
  void FillEvery(F level) {
    Empty();
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) Put(level(x, y), x, y);
  }

  engine::Vec2 Centre(Cell c) const { return game->CellCenter(c.x, c.y); }
  // Begins on the first cell, moves over the others (cell centres) and,
  // when `release`, lets go on the last.
  void Drag(const std::vector<Cell>& path, bool release = true);
  // The tiles of the chain, first to head.
  std::vector<Dot*> ChainTiles() const;

  // Names of the sound effects started since `mark` (a SoundMark()).
  static size_t SoundMark();
  static std::vector<std::string> SoundsSince(size_t mark);

  // Window pixels of a point in the board's layout units.
  engine::Vec2 ScreenOf(engine::Vec2 boardPoint) const;
  // Every tile object ever made for this board (in the pool or not).
  std::vector<Dot*> AllTiles() const;
  // Cells without a tile.
  int EmptyCells() const;
  // Tiles on the board by level (index = level, for levels 0..40).
  std::vector<int> LevelCounts() const;

  std::unique_ptr<engine::Scene> scene_;
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* boardObj = nullptr;
  engine::SceneObject* dotsObj = nullptr;
  engine::SceneObject* linesObj = nullptr;
  engine::SceneObject* greatWord = nullptr;
  engine::SceneObject* awesomeWord = nullptr;
  engine::SceneObject* amazingWord = nullptr;
  engine::SceneObject* ohWowWord = nullptr;
  engine::TextVisual* floatingText = nullptr;
  engine::TextVisual* coinsLabel = nullptr;
  // The crowns' announcement and the milestone celebration, as the game
  // screen's layout wires them.
  engine::ImageVisual* crownPopup = nullptr;
  engine::SceneObject* doubleUp = nullptr;
  engine::SceneObject* confetti = nullptr;
  engine::SceneObject* levelUp = nullptr;
  engine::TextVisual* levelLabel = nullptr;
  // The tutorial hand and its caption on the game screen.
  engine::SceneObject* hand = nullptr;
  engine::SceneObject* guideText = nullptr;
  Game* game = nullptr;
  BoardEffects* effects = nullptr;
  GamePanel* panel = nullptr;
  UIManager* ui = nullptr;
};

}  // namespace boardtest

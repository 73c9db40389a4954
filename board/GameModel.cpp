// The board controller over the game's model: a new game's start and its
// owner, a kept game played again from its replay (or restored from its
// levels), the tiles following what the model reports it did, and the
// replay each move goes into.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"

using engine::Prefs;

std::optional<model::GameStart> Game::nextGameStart;

std::string Game::ReplayText() const {
  const model::Replay* replay = RunningReplay();
  return replay ? replay->ToText() : std::string();
}

int Game::ReachedMilestones() const {
  int n = 0;
  while (n < rules::kMilestoneCount && unlockedMilestones.count(rules::MilestoneValue(n))) ++n;
  return n;
}

void Game::StartGame(model::Opening opening) {
  model::GameStart start;
  if (nextGameStart) {
    start = std::move(*nextGameStart);
    nextGameStart.reset();
  } else {
    // The level as every other part reads it (a new player's is 1; the
    // spawn treats 0 and 1 alike).
    start.playerLevel = Prefs().GetInt(PrefKeys::PlayerLevel, 1);
    start.milestones = ReachedMilestones();
    start.opening = opening;
    GameOwner owner = listener ? listener->NewGameOwner() : GameOwner{};
    if (!owner.playerId.empty() && owner.gameNumber > 0) {
      start.player = std::move(owner.playerId);
      start.game = owner.gameNumber;
      start.seed = model::PlayerGameSeed(start.player, start.game);
    } else {
      start.seed = engine::Entropy::Next64();
    }
  }
  // The level and milestones the game starts with are the player's from
  // now on (a replay played again brings its own).
  if (Prefs().GetInt(PrefKeys::PlayerLevel, 1) != start.playerLevel)
    Prefs().SetInt(PrefKeys::PlayerLevel, start.playerLevel);
  ClearTipStatus();
  ClearAllDots();
  model_ = model::BoardModel::NewGame(start, &changes_);
  replay_ = model::Replay{start, {}, {}};
  recorded_ = true;
  lastMoveTime_ = GetScene().Clock().realTime;
  MirrorUndo();
  if (start.opening == model::Opening::Mix) {
    engine::Log::Info("First Fill=true+not laoding previous state");
    ShowWholeBoard(changes_);
    holdTouchTim += 0.5f;
    UpdateHighestBlock();
    UpdateCrownStatus();
    ResetAllDotScales();
  } else {
    ShowRefill(changes_);
  }
}

void Game::RestoreKeptGame() {
  GameUser& record = GameUser::Instance();
  engine::Log::Info("Loading saved game state... (firstFill = true)");
  ClearTipStatus();
  ClearAllDots();
  const int64_t score = listener ? listener->GameScore() : 0;
  std::optional<model::BoardModel> played;
  if (!record.lastReplay.empty()) {
    model::ReplayError error;
    const std::optional<model::Replay> replay = model::ParseReplay(record.lastReplay, &error);
    if (!replay) {
      engine::Log::Warning("The kept game's replay does not read (" + error.ToString() + "); it plays on unrecorded.");
    } else {
      model::Verification v = model::VerifyReplay(*replay);
      if (!v.Legal())
        engine::Log::Warning("The kept game's replay has an illegal move " + std::to_string(v.failedMove) +
                             "; it plays on unrecorded.");
      else if (v.board.Grid().levels != record.lastGames || v.board.Score() != score)
        engine::Log::Warning("The kept game's replay does not end on the kept board; it plays on unrecorded.");
      else {
        played = std::move(v.board);
        replay_ = *replay;
      }
    }
  }
  if (played) {
    model_ = std::move(played);
    recorded_ = true;
    changes_.Clear();
    changes_.kind = model::Changes::Kind::Restore;
    for (int i = 0; i < model::kCells; ++i)
      if (const int level = model_->Grid().levels[static_cast<size_t>(i)]; level >= 0)
        changes_.drops.push_back({{i / model::kRows, i % model::kRows}, -1, 1, level, 0});
  } else {
    // A kept game from before replays (or one whose replay does not fit):
    // its levels as they are, the holes filled as a kept board's are, on a
    // seed of its own.
    model::GameStart start(engine::Entropy::Next64(), Prefs().GetInt(PrefKeys::PlayerLevel, 1), ReachedMilestones());
    model_ = model::BoardModel::Restore(record.lastGames, score, start, &changes_);
    replay_ = model::Replay{};
    recorded_ = false;
  }
  lastMoveTime_ = GetScene().Clock().realTime;
  MirrorUndo();
  ShowWholeBoard(changes_);
  holdTouchTim += 0.5f;
  UpdateHighestBlock();
  UpdateCrownStatus();
  ResetAllDotScales();
}

void Game::ShowWholeBoard(const model::Changes& ch) {
  for (const model::Drop& d : ch.drops) {
    const int x = d.to.x, y = d.to.y;
    if (!InBoard(x, y)) continue;
    if (Dot* old = dots[x][y]) {
      dots[x][y] = nullptr;
      old->Clear(false);
    }
    dots[x][y] = NewDot(d.level, x, y, SpawnPos(x, cellSizeY + 1));
  }
}

void Game::ShowRefill(const model::Changes& ch) {
  engine::Log::Info("Normal Fill Logic");
  if (image1) image1->SetActive(false);
  // Tiles of a column start falling one after another, a tenth of a second
  // apart; the input lock waits for the longest column.
  for (const model::Drop& d : ch.drops) {
    const int x = d.to.x, y = d.to.y;
    if (!InBoard(x, y)) continue;
    Dot* tile = nullptr;
    if (d.fromRow >= 0) {
      tile = dots[x][d.fromRow];
      dots[x][d.fromRow] = nullptr;
      if (!tile) {
        engine::Log::Error("The board's tiles lost their model: no tile falls from (" + std::to_string(x) + ", " +
                           std::to_string(d.fromRow) + ").");
        continue;
      }
      tile->mPos.y = static_cast<float>(y);
    } else {
      engine::Vec2 start = SpawnPos(x, cellSizeY + d.spawnIndex);
      // A tile of the column still on its way down from the last refill
      // keeps its place: the new one starts above it.
      if (const Dot* below = y > 0 ? dots[x][y - 1] : nullptr)
        start.y = std::max(start.y, below->Position().y + cellHeight);
      tile = NewDot(d.level, x, y, start);
      if (!tile) continue;
    }
    dots[x][y] = tile;
    tile->UpdatePos(static_cast<float>(d.order) * 0.1f, nullptr, false);
    tile->restsOnTileBelow = true;
  }
  holdTouchTim += 0.1f * static_cast<float>(ch.longestColumn) + 0.12f;
  UpdateHighestBlock();
  UpdateCrownStatus();
  ResetAllDotScales();
}

void Game::Record(model::MoveKind kind, std::span<const model::Cell> cells) {
  const double now = GetScene().Clock().realTime;
  uint32_t millis;
  if (nextMoveMillis) {
    millis = *nextMoveMillis;
    nextMoveMillis.reset();
  } else {
    const double ms = std::max(0.0, (now - lastMoveTime_) * 1000.0);
    millis = ms >= static_cast<double>(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                            : static_cast<uint32_t>(ms);
  }
  lastMoveTime_ = now;
  if (recorded_) replay_.Add(kind, cells, millis);
}

void Game::StopRecording(const char* why) {
  if (!recorded_) return;
  recorded_ = false;
  replay_ = model::Replay{};
  engine::Log::Info(std::string("The board changed outside the game's moves (") + why +
                    "): the game plays on unrecorded.");
}

model::BoardModel& Game::ModelOfView() {
  if (!model_) {
    model::GameStart start(engine::Entropy::Next64(), Prefs().GetInt(PrefKeys::PlayerLevel, 1), ReachedMilestones());
    model_ = model::BoardModel::FromLevels(Levels(), listener ? listener->GameScore() : 0, start);
    recorded_ = false;
  }
  return *model_;
}

Dot* Game::SetCell(int x, int y, int level) {
  if (dots.empty() || !InBoard(x, y)) return nullptr;
  if (Dot* old = dots[x][y]) {
    dots[x][y] = nullptr;
    old->Clear(false);
  }
  Dot* d = level >= 0 ? NewDot(level, x, y, CellCenter(x, y)) : nullptr;
  dots[x][y] = d;
  if (!isGuide) {
    ModelOfView().Edit({x, y}, level);
    StopRecording("a cell was set");
    MirrorUndo();
  }
  return d;
}

bool Game::ViewFollowsModel() const {
  if (!model_) return true;
  return Levels() == model_->Grid().levels;
}

void Game::MirrorUndo() {
  undoDotTarget.reset();
  undoDotList.reset();
  undoScore = 0;
  const model::BoardModel::UndoSnapshot* undo = model_ ? model_->UndoOf() : nullptr;
  if (!undo) return;
  const auto simple = [](const rules::CellLevel& c) {
    return SimpleDot{c.level, {static_cast<float>(c.cell.x), static_cast<float>(c.cell.y)}};
  };
  if (undo->merged) undoDotTarget = simple(*undo->merged);
  undoDotList = std::vector<SimpleDot>{};
  for (const rules::CellLevel& r : undo->removed) undoDotList->push_back(simple(r));
  undoScore = undo->points;
}

void Game::ReachMilestone(int64_t milestone, int playerLevel) {
  engine::Log::Info("🎉 Milestone Reached: " + std::to_string(milestone));
  unlockedMilestones.insert(milestone);
  lastMilestoneUnlocked = milestone;
  Prefs().SetInt(PrefKeys::Milestone(milestone), 1);
  Prefs().SetInt(PrefKeys::PlayerLevel, playerLevel);
  Prefs().Save();
  ActivateConfettiAndObject();
}

// The pure model of one game: the 35 cells' levels, the game's own random
// stream, the score, the player's level with the milestones reached, the
// undo snapshot, and every operation that changes them: the deal, a merged
// chain, a hammer blow, the undo, the revive, the rescue and the continue.
// No scene, sound, store or clock, and no floating point: a game's seed and
// its moves give the same board and score in every build, so a recorded game
// can be checked by playing it again (Replay.h).
//
// Each operation refuses an illegal move (and changes nothing), or applies
// it and, when asked, reports what happened to the tiles (`Changes`): which
// tiles slid into the merged one, which fell and from where, which entered
// from above with which level, which were removed or lifted, so a view can
// animate the board from the report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/model/BoardRules.h"
#include "board/model/RandomStream.h"

namespace model {

using rules::Cell;
using rules::CellLevel;

inline constexpr int kColumns = rules::kColumns;
inline constexpr int kRows = rules::kRows;
inline constexpr int kCells = kColumns * kRows;
// How many tiles the rescue and the continue clear.
inline constexpr int kRescueTiles = 8;

// The first board of a game: the refill of an empty board (35 new tiles,
// column by column, as any refill draws them: how every game starts but the
// first), or the fresh deal's fixed mix of levels 1 to 6 in a random order
// (the first board after the tutorial, and the board's reset control).
enum class Opening : uint8_t { Refill, Mix };

// How a game starts: its seed, the player's level at the start (the level
// the refill widens new tiles by), how many milestones the player had
// reached before (the lowest ones, 1024 up; see rules::MilestoneValue), its
// first board, and whose game it is: the player's id at the leaderboard
// service and the game's number among that player's games, from which the
// seed of a bound game is derived (PlayerGameSeed). A game started before
// the player had an id there has none (an empty id, number 0) and a seed
// of its own.
struct GameStart {
  GameStart(uint64_t seedOf = 0, int level = 0, int reached = 0, Opening first = Opening::Refill,
            std::string playerId = {}, uint64_t number = 0)
      : seed(seedOf), playerLevel(level), milestones(reached), opening(first), player(std::move(playerId)),
        game(number) {}
  uint64_t seed = 0;
  int playerLevel = 0;
  int milestones = 0;
  Opening opening = Opening::Refill;
  std::string player;
  uint64_t game = 0;
  bool operator==(const GameStart&) const = default;
};

// The seed of game number `game` of the player `player`: every game of a
// player has a seed of its own that anyone can work out again, so a replay
// shows whose game it is and which one.
uint64_t PlayerGameSeed(std::string_view player, uint64_t game);
// Whether `start` names a player and a game number (1 up) and its seed is
// that game's.
bool BoundToPlayer(const GameStart& start);

// The moves a game is made of.
enum class MoveKind : uint8_t { Chain, Hammer, Undo, Revive, Rescue, Continue };
inline constexpr int kMoveKinds = 6;

// Why a move was refused.
enum class Verdict : uint8_t {
  Ok,
  ChainTooShort,    // a chain needs two tiles at least
  OffBoard,         // a cell outside the 5 x 7 board
  EmptyCell,        // a cell without a tile
  CellTwice,        // a chain passes a cell twice
  NotNeighbours,    // two cells following each other in a chain do not touch
  LinkRule,         // a tile's level may not follow the one before it
  NothingToUndo,    // no merge or hammer blow to undo
  MovesLeft,        // the revive, rescue and continue need a finished board
  GameOver,         // no tile has an equal neighbour: only the revive, rescue or continue go on
};
// A short English reason, for logs and the service's answers.
const char* Describe(Verdict verdict);

// A tile of a refill: one that falls to `to` from `fromRow` of its column,
// or, with fromRow -1, a new tile of `level` that enters from `spawnIndex`
// rows above the top row (1 for the first new tile of its column). `order`
// is its place among the column's tiles that move (0 first): the view lets
// them go one after another.
struct Drop {
  Cell to;
  int fromRow = -1;
  int spawnIndex = 0;
  int level = 0;
  int order = 0;
  bool operator==(const Drop&) const = default;
};

// What one operation did, for a view to follow. Only the parts of its kind
// are filled; the vectors keep their memory between uses of one report.
struct Changes {
  // A game's first board (Deal) and a kept board's restore (Restore) are no
  // moves: their tiles are in `drops`, each entering from above (the refill
  // of an empty board one after another in each column; the fixed mix and a
  // kept board's tiles all at once, from one row above the board).
  enum class Kind : uint8_t { Deal, Restore, Move };
  Kind kind = Kind::Move;
  MoveKind move = MoveKind::Chain;

  // A chain: its other tiles, in chain order, slide into the head at
  // `head`, which goes from `headLevelBefore` to `headLevel`. `sum` is the
  // other tiles' value; `praise` and `coins` follow the chain's length.
  std::vector<CellLevel> slid;
  Cell head;
  int headLevelBefore = 0;
  int headLevel = 0;
  int64_t sum = 0;
  rules::Praise praise = rules::Praise::None;
  int coins = 0;

  // What the move is worth to the game screen (the merge's points, or the
  // undo's negative ones), and the score before and after it.
  int64_t points = 0;
  int64_t scoreBefore = 0;
  int64_t score = 0;

  // Tiles taken off at once: the hammer's tile, the rescue's eight.
  std::vector<CellLevel> removed;
  // The refill that follows a chain, a hammer blow, a rescue or a continue
  // (and the deal): in order, column by column from the bottom.
  std::vector<Drop> drops;
  // The most tiles that moved in one column of the refill.
  int longestColumn = 0;

  // The undo's steps (rules::UndoSteps), on the board as it was before.
  // After a chain (`undoOfChain`) the tiles come back out of the merged
  // tile's old cell, `head`, which takes back `headLevel`; after a hammer
  // blow the tile comes back where it was.
  std::vector<rules::UndoStep> undo;
  bool undoOfChain = false;
  // The revive's moves, one a tile.
  std::vector<rules::Move> moves;

  // The milestone this move reached (0 for none) and the player's level
  // after it: a milestone raises it by one on the move that reached it.
  int64_t milestone = 0;
  int playerLevel = 0;

  void Clear();
};

// How many moves of each kind a game has made.
struct MoveCounts {
  int64_t of[kMoveKinds] = {};
  int64_t operator[](MoveKind k) const { return of[static_cast<int>(k)]; }
  int64_t Total() const;
  bool operator==(const MoveCounts&) const = default;
};

class BoardModel {
 public:
  // A new game on `start.seed`, its first board dealt as `start.opening` says.
  static BoardModel NewGame(const GameStart& start, Changes* dealt = nullptr);
  // A game kept without its moves (a save from before replays): its levels
  // column by column (-1 for a hole) and its score; the holes are filled as
  // a kept board's are (rules::DynamicMinSpawnLevel). A list of other than
  // kCells levels is no board: the board is the refill of an empty one, as
  // the game's start without a kept board makes it.
  static BoardModel Restore(const std::vector<int>& levels, int64_t score, const GameStart& start,
                            Changes* filled = nullptr);

  // ---- the moves; each returns Ok and changes the game, or refuses and
  // changes nothing.
  // A chain drawn through `cells`, merged into its last cell, then the refill.
  Verdict Chain(std::span<const Cell> cells, Changes* changes = nullptr);
  // The hammer removes the tile at `cell`, then the refill.
  Verdict Hammer(Cell cell, Changes* changes = nullptr);
  // Takes back the last chain or hammer blow (not its refill's draws).
  Verdict Undo(Changes* changes = nullptr);
  // On a finished board: the tiles sorted along the snake, highest first.
  Verdict Revive(Changes* changes = nullptr);
  // On a finished board: eight random tiles cleared, then the refill. The
  // rescue and the continue do the same; they differ in what they cost.
  Verdict Rescue(Changes* changes = nullptr);
  Verdict Continue(Changes* changes = nullptr);
  // Whichever of the above `kind` names (`cells` for a chain, the first of
  // them for a hammer).
  Verdict Play(MoveKind kind, std::span<const Cell> cells, Changes* changes = nullptr);

  // Whether a move would be allowed, without making it.
  Verdict CheckChain(std::span<const Cell> cells) const;

  // A fresh deal of the fixed mix on this game (the score and the level
  // carry on, the undo goes): the board's reset control.
  void Deal(Changes* dealt = nullptr);

  // ---- outside the rules: no move of a game, and no replay can hold
  // them (a test's board, a scene control's).
  // Puts `level` on `cell` (-1 empties it); the undo goes.
  void Edit(Cell cell, int level);
  // The columns fall and new tiles fill the holes, as after a move.
  void FillHoles(Changes* changes = nullptr);

  // What an undo takes back: the merged tile's level and cell before the
  // merge (none after a hammer blow), the tiles that left the board, and the
  // points to give back.
  struct UndoSnapshot {
    std::optional<CellLevel> merged;
    std::vector<CellLevel> removed;
    int64_t points = 0;
    bool operator==(const UndoSnapshot&) const = default;
  };
  // The snapshot the next undo takes back; nullptr when there is nothing
  // to undo.
  const UndoSnapshot* UndoOf() const { return hasUndo_ ? &undo_ : nullptr; }

  // ---- the state
  const rules::LevelGrid& Grid() const { return grid_; }
  int LevelAt(Cell c) const { return grid_.At(c.x, c.y); }
  // The score: the game screen's target score, which its label counts up to.
  int64_t Score() const { return score_; }
  int PlayerLevel() const { return playerLevel_; }
  int Milestones() const { return milestones_; }
  const GameStart& Start() const { return start_; }
  // No tile has an equal neighbour: the game is over unless it is revived,
  // rescued or continued.
  bool Over() const { return !rules::HasEqualNeighbours(grid_); }
  bool CanUndo() const { return hasUndo_; }
  int HighestLevel() const { return rules::HighestLevel(grid_); }
  int64_t HighestValue() const { return rules::HighestValue(grid_); }
  const MoveCounts& Counts() const { return counts_; }
  const RandomStream& Stream() const { return stream_; }

  // The same game state (the memory kept for the next refill aside).
  bool operator==(const BoardModel& other) const;

 private:
  BoardModel() = default;
  void DropUndo();

  int NewTileLevel(int highestLevel);
  // Empties the board and refills it.
  void FillEmpty(Changes* changes, Changes::Kind kind);
  void Refill(Changes* changes);
  // The same when the highest level on the board is known.
  void Refill(Changes* changes, int highest);
  void AddScore(int64_t points, Changes* changes);
  Verdict ClearRandom(MoveKind kind, Changes* changes);
  Changes* Begin(Changes* changes, MoveKind kind) const;

  rules::LevelGrid grid_;
  RandomStream stream_;
  GameStart start_;
  int64_t score_ = 0;
  int playerLevel_ = 0;
  int milestones_ = 0;
  UndoSnapshot undo_;
  bool hasUndo_ = false;
  MoveCounts counts_;
  // The steps of the refill being made (kept for their memory).
  std::vector<rules::Fall> falls_;
};

}  // namespace model

/*
 * Plays the game on a grid of plain levels, with no tiles or drawing. A move is checked first and
 * refused with a verdict; an accepted one alters the grid, lets the refill close the holes where
 * it leaves any, and is counted by its kind. What happened is written into an optional Changes
 * record for the caller. Random draws come from one stream seeded by the game's start, so the same
 * start and the same calls in the same order give the same board. One undo snapshot is shared by
 * the moves: a chain or hammer blow replaces it, and an undo uses it up.
 */
#include "board/model/BoardModel.h"

#include <algorithm>
#include <limits>

namespace model {

namespace {

using rules::LevelGrid;

bool InBoard(Cell c) { return c.x >= 0 && c.x < kColumns && c.y >= 0 && c.y < kRows; }
// Cells are numbered column by column, so i / kRows and i % kRows lead back to column and row. The
// level lists and the bits in CheckChain use this numbering too.
int IndexOf(Cell c) { return c.x * kRows + c.y; }

}  // namespace

const char* Describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok:
      return "legal";
    case Verdict::ChainTooShort:
      return "a chain needs two tiles at least";
    case Verdict::OffBoard:
      return "a cell is off the board";
    case Verdict::EmptyCell:
      return "a cell holds no tile";
    case Verdict::CellTwice:
      return "the chain passes a cell twice";
    case Verdict::NotNeighbours:
      return "two cells of the chain do not touch";
    case Verdict::LinkRule:
      return "a tile's level may not follow the one before it";
    case Verdict::NothingToUndo:
      return "there is nothing to undo";
    case Verdict::MovesLeft:
      return "the board still has a move";
    case Verdict::GameOver:
      return "the board has no move left";
  }
  // With no default case above, a compiler can warn about a verdict added without its text; a
  // value outside the cases ends here.
  return "unknown";
}

// Runs at the start of each filling, so a record can be used again for the next move. A new field
// has to be reset here, or it carries over from the move before.
void Changes::Clear() {
  kind = Kind::Move;
  move = MoveKind::Chain;
  slid.clear();
  head = {};
  headLevelBefore = headLevel = 0;
  sum = 0;
  praise = rules::Praise::None;
  coins = 0;
  points = scoreBefore = score = 0;
  removed.clear();
  drops.clear();
  longestColumn = 0;
  undo.clear();
  undoOfChain = false;
  moves.clear();
  milestone = 0;
  playerLevel = 0;
}

// The stream counts as part of the state: two boards that look alike but would draw different
// tiles next are not equal. The list of falls is left out, as it only carries Gravity's result
// into the refill.
bool BoardModel::operator==(const BoardModel& o) const {
  return grid_ == o.grid_ && stream_ == o.stream_ && start_ == o.start_ && score_ == o.score_ &&
         playerLevel_ == o.playerLevel_ && milestones_ == o.milestones_ && hasUndo_ == o.hasUndo_ &&
         undo_ == o.undo_ && counts_ == o.counts_;
}

// The contents are emptied along with the flag, because the moves append to the removed list and
// the comparison above looks at the whole snapshot.
void BoardModel::DropUndo() {
  hasUndo_ = false;
  undo_.merged.reset();
  undo_.removed.clear();
  undo_.points = 0;
}

uint64_t PlayerGameSeed(std::string_view player, uint64_t game) {
  // FNV-1a over the id's bytes, then both numbers mixed (SplitMix64).
  uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : player) {
    // The cast makes a byte above 127 count the same whether the platform's char is signed or not,
    // so an id keeps its seed everywhere.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  // The hash is mixed before the game number joins it. With a bare xor, hashes 8 and 10 in games 3
  // and 1 would both give 11 and share a seed.
  return MixSeed(MixSeed(h) ^ game);
}

bool BoundToPlayer(const GameStart& start) {
  return !start.player.empty() && start.game > 0 && start.seed == PlayerGameSeed(start.player, start.game);
}

int64_t MoveCounts::Total() const {
  int64_t total = 0;
  for (int64_t n : of) total += n;
  return total;
}

// ------------------------------------------------------------- starting ---

BoardModel BoardModel::NewGame(const GameStart& start, Changes* dealt) {
  BoardModel m;
  m.start_ = start;
  m.stream_ = RandomStream(start.seed);
  m.playerLevel_ = start.playerLevel;
  // Counts the milestones already reached and doubles as the index of the next one; the top value,
  // kMilestoneCount, means that none is left.
  m.milestones_ = std::clamp(start.milestones, 0, rules::kMilestoneCount);
  if (start.opening == Opening::Mix) {
    m.Deal(dealt);
  } else {
    m.FillEmpty(dealt, Changes::Kind::Deal);
  }
  return m;
}

void BoardModel::FillEmpty(Changes* changes, Changes::Kind kind) {
  if (changes) {
    changes->Clear();
    // The caller names the kind because Restore also comes here when the saved list does not fit,
    // and still has to report a restore.
    changes->kind = kind;
    changes->score = changes->scoreBefore = score_;
    changes->playerLevel = playerLevel_;
  }
  std::fill(grid_.levels.begin(), grid_.levels.end(), LevelGrid::kEmpty);
  Refill(changes);
}

BoardModel BoardModel::Restore(const std::vector<int>& levels, int64_t score, const GameStart& start,
                               Changes* filled) {
  BoardModel m;
  m.start_ = start;
  m.stream_ = RandomStream(start.seed);
  m.playerLevel_ = start.playerLevel;
  m.milestones_ = std::clamp(start.milestones, 0, rules::kMilestoneCount);
  m.score_ = score;
  // A list of another length cannot be matched to cells, so none of it is used and the board is
  // filled anew; the given score stays.
  if (levels.size() != static_cast<size_t>(kCells)) {
    m.FillEmpty(filled, Changes::Kind::Restore);
    return m;
  }
  if (filled) {
    filled->Clear();
    filled->kind = Changes::Kind::Restore;
  }
  for (int i = 0; i < kCells; ++i) {
    const int level = levels[static_cast<size_t>(i)];
    if (level < 0) continue;
    m.grid_.levels[static_cast<size_t>(i)] = level;
    // A source row of -1 marks a tile that comes from above the board instead of sliding down from
    // a row, as in Refill.
    if (filled) filled->drops.push_back({{i / kRows, i % kRows}, -1, 1, level, 0});
  }
  // Each hole takes a tile near the highest level on the board at that
  // moment, holes filled before it included.
  for (int i = 0; i < kCells; ++i) {
    int& cell = m.grid_.levels[static_cast<size_t>(i)];
    if (cell != LevelGrid::kEmpty) continue;
    const int minLevel = rules::DynamicMinSpawnLevel(rules::HighestLevel(m.grid_));
    cell = rules::WeightedLevel(minLevel, 2, m.stream_.Percent(),
                                [&m](int lo, int hi) { return lo + static_cast<int>(m.stream_.Below(static_cast<uint32_t>(hi - lo))); });
    if (filled) filled->drops.push_back({{i / kRows, i % kRows}, -1, 1, cell, 0});
  }
  if (filled) {
    filled->score = filled->scoreBefore = m.score_;
    filled->playerLevel = m.playerLevel_;
  }
  return m;
}

void BoardModel::Deal(Changes* dealt) {
  if (dealt) {
    dealt->Clear();
    dealt->kind = Changes::Kind::Deal;
    dealt->score = dealt->scoreBefore = score_;
    dealt->playerLevel = playerLevel_;
  }
  // The new board replaces the grid and ends the undo; score, player level, milestones and move
  // counts carry on.
  DropUndo();
  // The cells in a random order (Fisher-Yates), then the fixed mix of
  // levels 1 to 6 along it.
  int order[kCells];
  for (int i = 0; i < kCells; ++i) order[i] = i;
  // The bound i + 1 lets an entry stay where it is, which an even shuffle needs: at i = 1 the
  // partner is 0 or 1.
  for (int i = kCells - 1; i > 0; --i) std::swap(order[i], order[stream_.Below(static_cast<uint32_t>(i + 1))]);
  const std::array<int, 6> counts = rules::FreshDealCounts(kCells);
  std::fill(grid_.levels.begin(), grid_.levels.end(), LevelGrid::kEmpty);
  // Runs on across the levels. The check against kCells keeps it inside the order if the counts
  // add up to more than the board holds.
  int next = 0;
  for (int level = 1; level <= 6; ++level)
    for (int k = 0; k < counts[static_cast<size_t>(level - 1)] && next < kCells; ++k, ++next) {
      const int i = order[next];
      grid_.levels[static_cast<size_t>(i)] = level;
      if (dealt) dealt->drops.push_back({{i / kRows, i % kRows}, -1, 1, level, 0});
    }
}

void BoardModel::Edit(Cell cell, int level) {
  if (!InBoard(cell)) return;
  DropUndo();
  // Any negative level is stored as kEmpty, since the other methods find holes by comparing with
  // that one value. The hole stays until a refill.
  grid_.At(cell.x, cell.y) = level < 0 ? LevelGrid::kEmpty : level;
}

void BoardModel::FillHoles(Changes* changes) {
  if (changes) {
    changes->Clear();
    changes->score = changes->scoreBefore = score_;
    changes->playerLevel = playerLevel_;
  }
  Refill(changes);
}

// ------------------------------------------------------------- the moves ---

Changes* BoardModel::Begin(Changes* changes, MoveKind kind) const {
  // Called once a move has passed its checks and before the grid changes, so a refused move leaves
  // the caller's record as it was. A null record is passed on, and each later use tests for it.
  if (!changes) return nullptr;
  changes->Clear();
  changes->move = kind;
  changes->scoreBefore = changes->score = score_;
  changes->playerLevel = playerLevel_;
  return changes;
}

Verdict BoardModel::CheckChain(std::span<const Cell> cells) const {
  if (cells.size() < 2) return Verdict::ChainTooShort;
  uint64_t seen = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell c = cells[i];
    // This has to come first: reading the level and shifting the bit below both need a cell on the
    // board.
    if (!InBoard(c)) return Verdict::OffBoard;
    const int level = LevelAt(c);
    if (level == LevelGrid::kEmpty) return Verdict::EmptyCell;
    // One bit for each cell, so the board may have 64 cells at most; a shift by 64 or more is
    // undefined.
    const uint64_t bit = uint64_t{1} << IndexOf(c);
    if (seen & bit) return Verdict::CellTwice;
    seen |= bit;
    if (i == 0) continue;
    const Cell prev = cells[i - 1];
    if (!rules::AreNeighbours(kColumns, kRows, prev.x, prev.y, c.x, c.y)) return Verdict::NotNeighbours;
    // Here i is the length of the chain up to the previous tile: 1 when the second tile is
    // checked, 2 for the third. The touch code counts the same way when it sets the allowed
    // levels.
    if (!rules::LinkLevelsFor(LevelAt(prev), i).Allows(level)) return Verdict::LinkRule;
  }
  return Verdict::Ok;
}

Verdict BoardModel::Chain(std::span<const Cell> cells, Changes* changes) {
  if (const Verdict v = CheckChain(cells); v != Verdict::Ok) return v;
  changes = Begin(changes, MoveKind::Chain);
  const Cell head = cells.back();
  const int headBefore = LevelAt(head);
  // Empties the removed list before the loop appends to it; otherwise an undo would also bring
  // back tiles of an earlier move.
  DropUndo();
  hasUndo_ = true;
  undo_.merged = CellLevel{head, headBefore};
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    // A reference into the grid: the old level has to be saved and valued before the last line of
    // the loop empties the cell.
    int& level = grid_.At(cells[i].x, cells[i].y);
    undo_.removed.push_back({cells[i], level});
    sum = rules::SaturatingAdd(sum, rules::ValueOfLevel(level));
    level = LevelGrid::kEmpty;
  }
  // The praise looks at the board with the other tiles gone and the head
  // still at its old level.
  const int highest = rules::HighestLevel(grid_);
  const rules::Praise praise = rules::PraiseFor(cells.size(), rules::HighestValue(grid_));
  const int merged = rules::MergedLevel(sum);
  grid_.At(head.x, head.y) = merged;
  const int64_t points = rules::MergePoints(sum);
  if (changes) {
    changes->slid = undo_.removed;
    changes->head = head;
    changes->headLevelBefore = headBefore;
    changes->headLevel = merged;
    changes->sum = sum;
    changes->praise = praise;
    changes->coins = rules::CoinsFor(praise);
    changes->points = points;
  }
  AddScore(points, changes);
  // Kept negated so that Undo can hand it to AddScore like any other points: a merge worth 40 is
  // stored as -40.
  undo_.points = -points;
  // The highest level was taken before the merged tile was placed, so that tile is brought in
  // here; otherwise the range of the new tiles would ignore it.
  Refill(changes, std::max(highest, merged));
  // The lowest milestone not reached yet, when the merged tile reaches it.
  if (milestones_ < rules::kMilestoneCount && rules::ValueOfLevel(merged) >= rules::MilestoneValue(milestones_)) {
    if (changes) changes->milestone = rules::MilestoneValue(milestones_);
    // A merge takes one milestone at most, even when its tile also reaches the next; that one
    // waits for a later merge that reaches it. The refill has already run, so the raised player
    // level first counts for the next new tiles.
    ++milestones_;
    if (playerLevel_ < std::numeric_limits<int>::max()) ++playerLevel_;
    if (changes) changes->playerLevel = playerLevel_;
  }
  ++counts_.of[static_cast<int>(MoveKind::Chain)];
  return Verdict::Ok;
}

Verdict BoardModel::Hammer(Cell cell, Changes* changes) {
  if (!InBoard(cell)) return Verdict::OffBoard;
  if (LevelAt(cell) == LevelGrid::kEmpty) return Verdict::EmptyCell;
  // The board takes no touch once it has no move: the game ends.
  if (Over()) return Verdict::GameOver;
  changes = Begin(changes, MoveKind::Hammer);
  int& level = grid_.At(cell.x, cell.y);
  DropUndo();
  hasUndo_ = true;
  // The merged tile stays unset and the points stay 0, which is how Undo tells a hammer blow from
  // a chain.
  undo_.removed.push_back({cell, level});
  if (changes) changes->removed.push_back({cell, level});
  level = LevelGrid::kEmpty;
  Refill(changes);
  ++counts_.of[static_cast<int>(MoveKind::Hammer)];
  return Verdict::Ok;
}

Verdict BoardModel::Undo(Changes* changes) {
  // The undo may follow the move that left no move: the board takes it
  // until the end of the game is found.
  if (!hasUndo_) return Verdict::NothingToUndo;
  // The grid and the score go back, but milestones, player level and the random stream do not. The
  // same chain played again can therefore bring other new tiles.
  changes = Begin(changes, MoveKind::Undo);
  const std::vector<rules::UndoStep> steps = rules::UndoSteps(grid_, undo_.merged, undo_.removed);
  for (const rules::UndoStep& step : steps) rules::ApplyUndoStep(grid_, step);
  if (changes) {
    changes->undo = steps;
    changes->undoOfChain = undo_.merged.has_value();
    if (undo_.merged) {
      changes->head = undo_.merged->cell;
      changes->headLevel = undo_.merged->level;
    }
    changes->points = undo_.points;
  }
  AddScore(undo_.points, changes);
  // Has to follow the reads of the snapshot above. It also means that a second undo in a row is
  // refused.
  DropUndo();
  ++counts_.of[static_cast<int>(MoveKind::Undo)];
  return Verdict::Ok;
}

Verdict BoardModel::Revive(Changes* changes) {
  if (!Over()) return Verdict::MovesLeft;
  changes = Begin(changes, MoveKind::Revive);
  DropUndo();
  const std::vector<rules::Move> moves = rules::ReviveMoves(grid_);
  // The tiles are placed in a second grid because a target may be the source of a move still to
  // come: with two tiles trading places, writing in place would lose one.
  rules::LevelGrid sorted(kColumns, kRows);
  for (const rules::Move& m : moves) sorted.At(m.to.x, m.to.y) = grid_.At(m.from.x, m.from.y);
  grid_ = std::move(sorted);
  if (changes) changes->moves = moves;
  ++counts_.of[static_cast<int>(MoveKind::Revive)];
  return Verdict::Ok;
}

// Rescue and Continue do the same to the board; they differ in the kind written to the record and
// in the count that goes up.
Verdict BoardModel::Rescue(Changes* changes) { return ClearRandom(MoveKind::Rescue, changes); }
Verdict BoardModel::Continue(Changes* changes) { return ClearRandom(MoveKind::Continue, changes); }

Verdict BoardModel::ClearRandom(MoveKind kind, Changes* changes) {
  if (!Over()) return Verdict::MovesLeft;
  changes = Begin(changes, kind);
  // The picks draw from the game's own stream, so they repeat with the game and shift the draws of
  // the tiles that follow.
  const std::vector<Cell> cells = rules::PickTiles(
      grid_, kRescueTiles, [this](int count) { return static_cast<int>(stream_.Below(static_cast<uint32_t>(count))); });
  // The undo snapshot no longer fits the board.
  if (!cells.empty()) DropUndo();
  for (const Cell c : cells) {
    int& level = grid_.At(c.x, c.y);
    if (changes) changes->removed.push_back({c, level});
    level = LevelGrid::kEmpty;
  }
  Refill(changes);
  ++counts_.of[static_cast<int>(kind)];
  return Verdict::Ok;
}

// A chain takes the whole list and a hammer blow its first cell; the other kinds ignore the cells.
Verdict BoardModel::Play(MoveKind kind, std::span<const Cell> cells, Changes* changes) {
  switch (kind) {
    case MoveKind::Chain:
      return Chain(cells, changes);
    case MoveKind::Hammer:
      return cells.empty() ? Verdict::OffBoard : Hammer(cells.front(), changes);
    case MoveKind::Undo:
      return Undo(changes);
    case MoveKind::Revive:
      return Revive(changes);
    case MoveKind::Rescue:
      return Rescue(changes);
    case MoveKind::Continue:
      return Continue(changes);
  }
  return Verdict::OffBoard;
}

// ------------------------------------------------------------ the refill ---

int BoardModel::NewTileLevel(int highestLevel) {
  const rules::SpawnRange range = rules::RefillRange(highestLevel, playerLevel_);
  // The percent is drawn before the draw inside the range. Swapping or adding draws would change
  // the later tiles of a game with the same seed.
  const int percent = stream_.Percent();
  return rules::WeightedLevel(range.minLevel, range.maxLevel, percent, [this](int lo, int hi) {
    // The upper end is left out: from 2 to 5 gives 2, 3 or 4. An empty span gives its lower end
    // without a draw and keeps zero or a negative width away from the cast.
    return hi > lo ? lo + static_cast<int>(stream_.Below(static_cast<uint32_t>(hi - lo))) : lo;
  });
}

// Takes the highest level from the grid as it stands, so the caller has to empty its cells first.
void BoardModel::Refill(Changes* changes) { Refill(changes, rules::HighestLevel(grid_)); }

void BoardModel::Refill(Changes* changes, int highest) {
  // A new tile's range follows the highest level on the board when it is
  // made: tiles made earlier in the same refill count.
  int column = -1, order = 0, longest = 0;
  rules::Gravity(grid_, falls_);
  for (const rules::Fall& fall : falls_) {
    // Relies on Gravity listing the falls of a column together. Three falls in one column get the
    // orders 0, 1 and 2 and make the longest column 3.
    if (fall.x != column) {
      column = fall.x;
      order = 0;
    }
    int level;
    if (fall.fromRow >= 0) {
      level = grid_.At(fall.x, fall.fromRow);
      grid_.At(fall.x, fall.fromRow) = LevelGrid::kEmpty;
    } else {
      level = NewTileLevel(highest);
      highest = std::max(highest, level);
    }
    grid_.At(fall.x, fall.toRow) = level;
    if (changes) changes->drops.push_back({{fall.x, fall.toRow}, fall.fromRow, fall.spawnIndex, level, order});
    ++order;
    longest = std::max(longest, order);
  }
  if (changes) changes->longestColumn = longest;
}

void BoardModel::AddScore(int64_t points, Changes* changes) {
  // The sum stops at the limit of its type instead of overflowing. The record's scoreBefore keeps
  // the value from the start of the move, so a caller can show both.
  score_ = rules::SaturatingAdd(score_, rules::ScoreOfPoints(points));
  if (changes) changes->score = score_;
}

}  // namespace model

#include "sim/Policy.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>

namespace sim {

namespace {

using model::Cell;
using model::kCells;
using model::kRows;

// Each cell's neighbours, by cell number, in increasing order (so a walk
// that takes them in turn meets the chains in cell order), then slots of
// kCells, a cell that is not on the board.
struct Neighbours {
  std::array<std::array<int8_t, 6>, kCells> of{};
  std::array<int8_t, kCells> count{};
  Neighbours() {
    for (int i = 0; i < kCells; ++i) {
      const int x = i / kRows, y = i % kRows;
      int n = 0;
      for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (rules::Neighbour(model::kColumns, kRows, x, y, k, nx, ny)) of[i][n++] = static_cast<int8_t>(nx * kRows + ny);
      }
      std::sort(of[i].begin(), of[i].begin() + n);
      count[i] = static_cast<int8_t>(n);
      for (int k = n; k < 6; ++k) of[i][k] = static_cast<int8_t>(kCells);
    }
  }
};
const Neighbours& Table() {
  static const Neighbours table;
  return table;
}

Cell CellOf(int i) { return {i / kRows, i % kRows}; }

int64_t Gain(int64_t sum) { return rules::ScoreOfPoints(rules::MergePoints(sum)); }



// The legal chains of two to kMaxChain tiles of one board. A walk takes
// the start cells in the order given and each cell's neighbours in cell
// order, so with the start cells in order it meets the chains in cell order
// (a chain before its own extensions). The `search` it is given hears each
// chain with the value of all its tiles but the last (`Visit`, which may end
// the walk), and says of a value whether chains adding up to it may matter
// (`Worth`): the walk then leaves out the chains that cannot add up to more
// than it wants.
class Chains {
 public:
  explicit Chains(const model::BoardModel& board) {
    const auto& levels = board.Grid().levels;
    for (int i = 0; i < kCells; ++i) {
      level_[i] = levels[static_cast<size_t>(i)];
      value_[i] = rules::ValueOfLevel(level_[i]);
    }
    // The neighbours a chain may go on to from each cell (of its level or
    // the one above, in cell order), then up to six slots of kCells, a
    // cell of no tile and no value. A chain starts on a tile with an equal
    // neighbour.
    const Neighbours& table = Table();
    level_[kCells] = rules::LevelGrid::kEmpty - 1;
    value_[kCells] = 0;
    std::memset(onto_, kCells, sizeof onto_);
    for (int c = 0; c < kCells; ++c) {
      const int level = level_[c];
      const bool tile = level != rules::LevelGrid::kEmpty && level < std::numeric_limits<int>::max();
      const int up = tile ? level + 1 : level;
      // The neighbours' levels first, then the lists: no store comes
      // between the loads.
      const int8_t* n = table.of[c].data();
      int around[6];
      for (int j = 0; j < 6; ++j) around[j] = level_[n[j]];
      int onto = 0, same = 0;
      for (int j = 0; j < 6; ++j) {
        onto_[c][onto] = same_[c][same] = n[j];
        same += tile & (around[j] == level);
        onto += tile & ((around[j] == level) | (around[j] == up));
      }
      // The last slot written may hold a neighbour it may not go on to.
      if (onto < 6) onto_[c][onto] = static_cast<int8_t>(kCells);
      next_[c] = static_cast<int8_t>(onto);
      equal_[c] = static_cast<int8_t>(same);
      starts_[startCount_] = static_cast<int8_t>(c);
      startCount_ += same > 0;
    }
    // ahead_[k][c]: the most the values of up to k tiles after cell c can
    // add up to along any walk under the link rule (cells may repeat, and
    // the second tile may be a level up: more than any chain can), for the
    // k up to kMaxChain - 2 that a chain has between its first and its
    // last. A board of tiles beyond 2^53 (only a damaged save holds one) is
    // not bounded: no sum of eight of its tiles could then overflow.
    bounded_ = true;
    // The cells a chain can leave, by how many ways: one, two, or more
    // (their six slots, padded), so each group's loop has no branches.
    int8_t one[kCells], two[kCells], more[kCells];
    int ones = 0, twos = 0, mores = 0;
    for (int c = 0; c < kCells; ++c) {
      bounded_ = bounded_ && level_[c] < 52;
      const int n = next_[c];
      one[ones] = two[twos] = more[mores] = static_cast<int8_t>(c);
      ones += n == 1;
      twos += n == 2;
      mores += n > 2;
    }
    std::memset(ahead_, 0, sizeof ahead_);
    if (!bounded_) return;
    for (int k = 1; k < kMaxChain - 1; ++k) {
      const int64_t* before = ahead_[k - 1];
      int64_t* now = ahead_[k];
      const auto way = [&](int8_t n) { return value_[n] + before[n]; };
      for (int i = 0; i < ones; ++i) now[one[i]] = way(onto_[one[i]][0]);
      for (int i = 0; i < twos; ++i) now[two[i]] = std::max(way(onto_[two[i]][0]), way(onto_[two[i]][1]));
      for (int i = 0; i < mores; ++i) {
        // A tree of maxima, not one after another.
        const int8_t* o = onto_[more[i]];
        now[more[i]] = std::max(std::max(way(o[0]), way(o[1])), std::max(std::max(way(o[2]), way(o[3])), std::max(way(o[4]), way(o[5]))));
      }
    }
  }

  // The most any chain starting on `cell` adds up to.
  int64_t MostFrom(int cell) const {
    return bounded_ ? value_[cell] + ahead_[kMaxChain - 2][cell] : std::numeric_limits<int64_t>::max();
  }

  // The cells a chain can start on, in cell order.
  std::span<const int8_t> Starts() const { return {starts_, static_cast<size_t>(startCount_)}; }

  // Every chain from the start cells `starts`.
  template <class Search>
  void Walk(std::span<const int8_t> starts, Search& search) {
    for (const int start : starts) {
      if (!search.Worth(MostFrom(start))) continue;
      path_[0] = static_cast<int8_t>(start);
      if (!Extend(1, uint64_t{1} << start, 0, search)) return;
    }
  }

  void Copy(int length, Chain& out) const {
    out.size = length;
    for (int i = 0; i < length; ++i) out.cells[i] = CellOf(path_[i]);
  }

 private:
  // The chain holds `length` tiles, their cells in `used`; `sum` is the
  // value of all but the last. False when the search is over.
  template <class Search>
  bool Extend(int length, uint64_t used, int64_t sum, Search& search) {
    const int last = path_[length - 1];
    // Each chain one tile longer adds up to this.
    const int64_t withLast = rules::SaturatingAdd(sum, value_[last]);
    const bool visit = search.Worth(withLast);
    const bool longer = length + 1 < kMaxChain;
    // The second tile has the first one's level; later ones may go up.
    const int8_t* onto = length == 1 ? same_[last] : onto_[last];
    const int count = length == 1 ? equal_[last] : next_[last];
    for (int k = 0; k < count; ++k) {
      const int next = onto[k];
      if ((used >> next) & 1u) continue;
      path_[length] = static_cast<int8_t>(next);
      if (visit && !search.Visit(*this, length + 1, withLast)) return false;
      // The chains beyond add the tiles between `next` and their own last.
      if (longer && (!bounded_ || search.Worth(withLast + value_[next] + ahead_[kMaxChain - 2 - length][next])) &&
          !Extend(length + 1, used | (uint64_t{1} << next), withLast, search))
        return false;
    }
    return true;
  }

  int level_[kCells + 1];
  int64_t value_[kCells + 1];
  int8_t onto_[kCells][6];
  int8_t next_[kCells];
  int8_t same_[kCells][6];  // the neighbours of the same level
  int8_t equal_[kCells];
  int8_t starts_[kCells];
  int startCount_ = 0;
  int64_t ahead_[kMaxChain - 1][kCells + 1];

  bool bounded_ = false;
  int8_t path_[kMaxChain];
};

// Every chain, counted; or the one numbered `pick`, copied.
struct Counting {
  uint64_t count = 0;
  uint64_t pick = UINT64_MAX;
  Chain* out = nullptr;
  bool Worth(int64_t) const { return true; }
  bool Visit(const Chains& chains, int length, int64_t) {
    if (count++ != pick || !out) return true;
    chains.Copy(length, *out);
    return false;
  }
};

// The chain that adds most to the score, the first in cell order of those
// that add as much: a chain replaces the best only when it adds more, and
// chains that cannot are left out.
struct Best {
  int64_t gain = -1;
  int64_t need = 0;  // the least sum that adds more than the best
  Chain* out = nullptr;
  bool Worth(int64_t sum) const { return sum >= need; }
  bool Visit(const Chains& chains, int length, int64_t sum) {
    if (sum < need) return true;
    gain = Gain(sum);
    need = rules::LeastSumScoring(gain + 1);
    chains.Copy(length, *out);
    return true;
  }
};

}  // namespace

bool GreedyChain(const model::BoardModel& board, Chain& out) {
  Chains chains(board);
  const std::span<const int8_t> starts = chains.Starts();
  if (starts.empty()) return false;
  // A first guess from the start cell that promises most, so the walk in
  // cell order leaves out from the beginning what adds less than it.
  int8_t top = starts[0];
  for (const int8_t start : starts)
    if (chains.MostFrom(start) > chains.MostFrom(top)) top = start;
  Chain guess;
  Best first{-1, 0, &guess};
  chains.Walk({&top, 1}, first);
  Best best{first.gain - 1, rules::LeastSumScoring(first.gain), &out};
  chains.Walk(starts, best);
  return true;
}

uint64_t CountChains(const model::BoardModel& board) {
  Chains chains(board);
  Counting counting;
  chains.Walk(chains.Starts(), counting);
  return counting.count;
}

bool RandomChain(const model::BoardModel& board, model::RandomStream& draws, Chain& out) {
  Chains chains(board);
  Counting counting;
  chains.Walk(chains.Starts(), counting);
  if (counting.count == 0) return false;
  // At most 35 x 6 x 5^6 chains of eight tiles or fewer: well within 32 bits.
  Counting picking;
  picking.pick = draws.Below(static_cast<uint32_t>(std::min<uint64_t>(counting.count, UINT32_MAX)));
  picking.out = &out;
  chains.Walk(chains.Starts(), picking);
  return true;
}

int EqualPairs(const model::BoardModel& board) {
  const auto& levels = board.Grid().levels;
  const Neighbours& table = Table();
  int pairs = 0;
  for (int i = 0; i < kCells; ++i) {
    const int level = levels[static_cast<size_t>(i)];
    if (level == rules::LevelGrid::kEmpty) continue;
    for (int k = 0; k < table.count[i]; ++k) {
      const int j = table.of[i][k];
      if (j > i && levels[static_cast<size_t>(j)] == level) ++pairs;
    }
  }
  return pairs;
}

}  // namespace sim

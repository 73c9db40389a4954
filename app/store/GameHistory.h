// The player's history: every finished game with what it reached, the last
// 500 of them one by one and the totals of all of them.
//
// The history lives in `history.json` beside the store (in the browser the
// same folder is the page's storage). Each line of it is one JSON object
// behind its salted digest, the store's checksum: the first line holds the
// totals of the games no longer kept one by one, each other line one game.
// A line that fails its check costs only that line: the file is set aside
// with one log line and the totals are rebuilt from what reads.
//
// A game's end is recorded with its result: the finished game's entry goes
// into the store as the checksummed entry "lastGame" in the same write that
// keeps the best score, and the file is written atomically beside it. At
// the next start the entry the store holds joins the file when the file
// missed it, so a failure or a kill at any step of the two writes loses no
// finished game. Each game carries a number: a game that goes on (a revive,
// a rescue, a continue) and ends again updates its own entry, and a game
// whose end was written to only one of the two files and is played to its
// end once more is still one game.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/WallClock.h"

// What the leaderboard service said of the upload of a game.
enum class Verdict {
  Pending,     // sent, no answer yet
  Verified,    // the service took the game
  Refused,     // the service answered that it refuses the game
  Unverified,  // no service, or no answer that says either
};
const char* VerdictName(Verdict v);
std::optional<Verdict> VerdictFromName(const std::string& name);

// The counters of the game being played, kept in the store with its board
// (the checksummed entry "gameTally"), so a game resumed after a restart
// goes on counting.
struct GameTally {
  int64_t id = 0;                         // the game's number; 0 before the first game
  int64_t moves = 0;                      // chains merged
  int longestChain = 0;                   // tiles of the longest of them
  int64_t highestTile = 0;                // the highest tile a merge made
  int hints = 0, hammers = 0, undos = 0;  // power-ups used
  int rescues = 0;                        // rescues and continues (each clears tiles and plays on)
  int revives = 0;
  bool operator==(const GameTally&) const = default;
};

// One finished game.
struct GameEntry {
  int64_t id = 0;
  std::string date;  // when it (last) ended: local ISO 8601, "2026-03-10T09:00:05+01:00"
  int64_t score = 0;
  int64_t highestTile = 0;  // the highest tile of the game, merged or on its last board
  int64_t moves = 0;
  int longestChain = 0;
  int64_t seconds = 0;  // time played, whole seconds
  int hints = 0, hammers = 0, undos = 0;
  int rescues = 0, revives = 0;
  Verdict verified = Verdict::Pending;
  int ends = 1;     // how often the game ended (it ends again after a revive or a rescue)
  int64_t rev = 1;  // raised by each change: of two copies of an entry the newer wins
  bool operator==(const GameEntry&) const = default;

  // The local calendar date of `date`, "YYYY-MM-DD".
  std::string Day() const { return date.substr(0, 10); }
  int PowerUps() const { return hints + hammers + undos; }
};

// Sums over finished games.
struct HistoryTotals {
  int64_t games = 0;
  int64_t seconds = 0;
  int64_t bestScore = 0;  // 0 before any game
  int64_t highestTile = 0;
  int longestChain = 0;
  int64_t moves = 0;
  int64_t powerUps = 0;
  std::map<int64_t, int64_t> tiles;     // highest tile -> games whose highest it was
  std::map<std::string, int64_t> days;  // "YYYY-MM-DD" -> games finished that day
  void Add(const GameEntry& e);
  void Add(const HistoryTotals& t);
  bool operator==(const HistoryTotals&) const = default;
};

// The points the screen's charts draw.
struct ScoreLine {
  std::vector<int64_t> scores;  // oldest first
  int best = -1;                // index of the highest (the latest of equals), -1 when empty
};
struct TileBar {
  int64_t tile = 0;
  int64_t games = 0;
  bool operator==(const TileBar&) const = default;
};

class GameHistory {
 public:
  static constexpr size_t kKept = 500;
  static constexpr const char* kFileName = "history.json";
  static constexpr const char* kExportName = "history.csv";
  // Checksummed entries of the store.
  static constexpr const char* TypeLastGame = "lastGame";
  static constexpr const char* TypeTally = "gameTally";

  static GameHistory& Get();

  // Reads the file beside the store and the store's two entries. A store
  // without a file (tests) keeps the history in memory only.
  void Load();
  // Forgets everything, the file included (the full reset; the store's
  // entries go with the store).
  void Clear();

  // ---- the game being played
  GameTally& Tally() { return tally_; }
  const GameTally& Tally() const { return tally_; }
  // A new game: a fresh tally with the next number.
  void StartGame();
  // The game's tally as the store should hold it; written when it changed
  // since (the store's hook calls it before every write, with the board).
  void SnapshotTally();

  // The game being played has ended now with `score` after `seconds` of
  // play, `tileOnBoard` the highest tile on its last board: its entry is
  // recorded (a new one, or its own updated when it ended before), its
  // verdict pending. The entry goes into the store (not flushed: the
  // caller saves the store with the result) and the file is written.
  const GameEntry& Finish(int64_t score, double seconds, int64_t tileOnBoard);
  // The service's answer to the upload of game `id` made at its end number
  // `ends`; an answer to an older upload (the game ended again since) or
  // one from before a reset changes nothing.
  void SetVerdict(int64_t id, int ends, uint64_t generation, Verdict v);
  // Adds games finished before now, each as given but with the next
  // number (the automation's made-up histories), and writes the file.
  void AddFinished(const std::vector<GameEntry>& games);
  uint64_t Generation() const { return generation_; }

  // Writes the file atomically when it is behind; false (logged, and tried
  // again at the next write) when it could not be written.
  bool Flush();
  bool Behind() const { return behind_; }

  // ---- what there is to see
  const std::deque<GameEntry>& Entries() const { return entries_; }
  // The totals of the games no longer kept one by one.
  const HistoryTotals& Earlier() const { return earlier_; }
  HistoryTotals Totals() const;
  const GameEntry* Last() const { return entries_.empty() ? nullptr : &entries_.back(); }
  ScoreLine LastScores(size_t n) const;
  // The mean score of the last `n` games (fewer when there are fewer),
  // rounded to the nearest whole point; nullopt without a game.
  std::optional<int64_t> AverageOfLast(size_t n) const;
  // Games by their highest tile, lowest tile first: the `n` highest tiles
  // reached.
  std::vector<TileBar> TileBars(size_t n) const;
  // Games finished on each of the `days` local days up to `today`, oldest
  // first.
  std::vector<int64_t> Activity(const engine::CivilTime& today, int days) const;

  // The kept games as a spreadsheet's text, one row each, oldest first; a
  // field with a comma, a quote or a line break is quoted.
  std::string ToCsv() const;

  // ---- the file's text (tests and the fuzzer)
  std::string FileText() const;
  struct Parsed {
    std::deque<GameEntry> entries;  // by number
    HistoryTotals earlier;
    int64_t lastId = 0;
    int damaged = 0;      // lines that failed their check or did not read
    int lines = 0;        // lines with text
    bool header = false;  // the first line read
  };
  static Parsed ParseFile(const std::string& text);
  static std::string EntryJson(const GameEntry& e);
  static std::optional<GameEntry> EntryFromJson(const std::string& text);
  static std::string TallyJson(const GameTally& t);
  static std::optional<GameTally> TallyFromJson(const std::string& text);

  // The file's path, empty without one.
  std::string Path() const;

 private:
  // Drops every game and total held, as a fresh start; answers still on
  // their way for the games dropped are not taken (the generation moves on).
  void Forget();
  void Put(GameEntry e);
  void Trim();
  void Journal(const GameEntry& e);
  int64_t NextId() const;

  std::deque<GameEntry> entries_;
  HistoryTotals earlier_;
  int64_t lastId_ = 0;
  GameTally tally_;
  std::optional<GameTally> tallyWritten_;
  // Each kept game's line of the file as last made, with its revision.
  mutable std::map<int64_t, std::pair<int64_t, std::string>> lines_;
  bool behind_ = false;
  bool failing_ = false;  // the last write failed (logged once until one succeeds)
  uint64_t generation_ = 1;
};

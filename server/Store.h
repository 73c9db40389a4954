// Where the service keeps players, entries and rate-limit buckets. Two
// backends: SQLite in one file (one process), PostgreSQL (any number of
// service processes sharing one database). Everything lives in the
// database, so a restart loses nothing.
//
// Every call may throw StoreError when the database fails; the service
// answers 503 then.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace leaderboard {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Row {
  int64_t rank = 0;  // 1 for the best
  std::string name;
  int64_t score = 0;
  // The score came with a replay the service played again (a private
  // service's --unverified-scores takes scores without one).
  bool verified = false;
};

struct Player {
  std::string id;
  bool banned = false;  // refused from the ban on (cindral-leaderboard admin ban)
};

// One of a player's entries, for the operator.
struct PlayerEntry {
  std::string board;
  Row row;
};

// What an upload's score rests on.
struct UploadClaim {
  // A replay made the score (checked before the store is asked).
  bool verified = false;
  // The replay's game number (1 up); 0 for a score without a replay.
  int64_t game = 0;
};

struct UploadResult {
  enum class Status {
    Stored,
    RateLimited,  // a bucket was empty
    OlderGame,    // the replay's game is older than the last one taken
  };
  Status status = Status::Stored;
  int64_t rank = 0;
  int64_t best = 0;        // the entry's score after the upload: the best one sent
  bool verified = false;   // whether that score came with a replay
  int64_t lastGame = 0;    // the newest game taken for the entry
};

// A token bucket: holds at most `capacity` tokens and gains `perSecond`
// tokens a second; each upload takes one.
struct RateRule {
  std::string key;  // "player:<id>" or "address:<ip>"
  double capacity = 1;
  double perSecond = 1;
};

class Store {
 public:
  virtual ~Store() = default;

  // In one transaction: takes one token from every bucket of `limits` and
  // stores the player; false (nothing stored, no token taken) when a
  // bucket is empty.
  virtual bool CreatePlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs,
                            const std::vector<RateRule>& limits) = 0;
  // The player whose token hashes to `tokenHash`.
  virtual std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) = 0;
  // In one transaction: takes one token from every bucket of `limits` and
  // keeps the better of the stored and the new score, under the new name;
  // an entry that improves moves behind the entries that reached the same
  // score before it. The entry's flag follows its score: a better score
  // brings its own, an equal one that came with a replay makes it
  // verified. Each entry keeps the newest game number taken for it: a
  // replay of an older game than that is refused (OlderGame), one of the
  // same or a newer game is taken. When a bucket is empty or the game is
  // older, nothing changes at all.
  virtual UploadResult Upload(const std::string& board, const std::string& playerId, const std::string& name,
                              int64_t score, const UploadClaim& claim, int64_t nowMs,
                              const std::vector<RateRule>& limits) = 0;
  // The best `limit` entries, highest first, ties by the earliest upload.
  virtual std::vector<Row> Top(const std::string& board, int limit) = 0;
  // The player's own entry with its rank.
  virtual std::optional<Row> RowOf(const std::string& board, const std::string& playerId) = 0;
  // Every entry of the player, with its rank, on every board.
  virtual std::vector<PlayerEntry> EntriesOf(const std::string& playerId) = 0;
  // Takes the player's entry off the board; false when it had none.
  virtual bool RemoveEntry(const std::string& board, const std::string& playerId) = 0;
  // Takes every unverified entry off the board (scores taken on trust);
  // how many there were.
  virtual int64_t RemoveUnverified(const std::string& board) = 0;
  // Bans (or lets back) a player; false when there is no such player.
  virtual bool SetBanned(const std::string& playerId, bool banned) = 0;
  // Removes up to `limit` rate-limit buckets last changed before
  // `beforeMs`; the number removed. A bucket left alone long enough to be
  // full again is the same as no bucket, so this changes no limit.
  virtual int64_t PruneRateBuckets(int64_t beforeMs, int limit) = 0;
  virtual int64_t RateBucketCount() = 0;
  // The database takes a write now; when not, why.
  virtual bool Healthy(std::string* why) = 0;
  // A consistent copy of everything into a new file at `path`, while the
  // service runs (SQLite; PostgreSQL has pg_dump).
  virtual bool Backup(const std::string& path, std::string* error) = 0;
  // "sqlite" or "postgresql".
  virtual const char* Kind() const = 0;
};

// Opens (and creates) the SQLite database at `path`.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error);
// Connects to PostgreSQL with a libpq connection string or postgresql:// URL
// and creates the tables when missing; `connections` is the pool's size.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections, std::string* error);

}  // namespace leaderboard

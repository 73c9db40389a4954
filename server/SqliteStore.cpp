// SQLite: one file in the data folder, in write-ahead-log mode so readers
// never wait for the writer. Every write goes through one writer thread
// with a connection of its own, which commits whatever the request threads
// have handed it in one transaction (each write in a savepoint of its own,
// so one that fails leaves the others): under load a commit carries many
// writes instead of one. A request has its answer only after the commit.
// synchronous=NORMAL keeps every committed write across a crash of the
// process (only a power cut may lose the last ones).
//
// Ranks come from an order-statistics tree of each board's entries, read
// from the database at the start and moved by the writer after each commit:
// counting the entries above a score in SQL takes time in proportion to the
// rank. It is the database's contents in another shape, so a restart loses
// nothing; it needs the database to have one process, which a lock beside
// the file makes sure of (several processes share PostgreSQL instead).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "server/Pool.h"
#include "server/Store.h"

namespace leaderboard {
namespace {

constexpr int kConnections = 16;

const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  created_ms INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS entries(
  board TEXT NOT NULL,
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  updated_ms INTEGER NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  game INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(board, player_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS rate_buckets(
  key TEXT PRIMARY KEY,
  tokens REAL NOT NULL,
  updated_ms INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS rate_buckets_by_age ON rate_buckets(updated_ms);
CREATE TABLE IF NOT EXISTS counters(
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
) WITHOUT ROWID;
INSERT OR IGNORE INTO counters(name, value) VALUES('upload', 0);
INSERT OR IGNORE INTO counters(name, value) VALUES('health', 0);
)";

// After the columns that databases from before them gain.
const char* kIndexes = R"(
-- The board in rank order with the names and flags, so the top rows come
-- from the index alone.
DROP INDEX IF EXISTS entries_by_rank;
DROP INDEX IF EXISTS entries_ranked;
CREATE INDEX IF NOT EXISTS entries_ranked_flagged ON entries(board, score DESC, seq, name, verified);
CREATE INDEX IF NOT EXISTS entries_of_player ON entries(player_id);
)";

// Whether `table` has the column `column`.
bool HasColumn(sqlite3* db, const char* table, const char* column);

// The log's pages past which the writer empties it. Passive checkpoints
// (on a thread of their own) copy the log into the database as it fills,
// but the log starts again from its beginning only at a moment when no
// reader uses it, which readers that never stop coming never give: it
// grows without end. Past this size the writer, between two commits,
// holds new reads back (the few in progress end first), copies what is
// left and cuts the log to nothing: a pause of a few milliseconds.
constexpr int kWalLimitPages = 4096;  // 16 MiB

// One prepared statement, reset after each use.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, const std::string& s) {
    Check(sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    Check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Statement& Bind(int i, double v) {
    Check(sqlite3_bind_double(stmt_, i, v));
    return *this;
  }
  // Steps once: true while there is a row.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets its statement however the use ends.
class Use {
 public:
  explicit Use(Statement& s) : s_(s) {}
  ~Use() { s_.Reset(); }
  Statement* operator->() { return &s_; }

 private:
  Statement& s_;
};

class Connection {
 public:
  explicit Connection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    // Pages through a shared mapping rather than a read each; checkpoints
    // on a thread of their own (Writer), not in the commit that fills the
    // log, whose flush to the disk would hold every upload waiting on it.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA mmap_size=268435456; "
         "PRAGMA wal_autocheckpoint=0;");
  }
  ~Connection() {
    for (auto* s : {&createPlayer, &playerByToken, &takeToken, &nextSeq, &upsert, &top, &rowOf, &allKeys, &begin,
                    &commit, &rollback, &ping, &savepoint, &release, &rollbackTo, &entriesOf, &removeEntry,
                    &removeUnverified, &setBanned, &prune, &bucketCount, &healthWrite})
      s->reset();
    sqlite3_close(db_);
  }
  void Prepare() {
    createPlayer = std::make_unique<Statement>(db_, "INSERT INTO players(id, token_hash, created_ms) VALUES(?1, ?2, ?3)");
    playerByToken = std::make_unique<Statement>(db_, "SELECT id, banned FROM players WHERE token_hash = ?1");
    entriesOf =
        std::make_unique<Statement>(db_, "SELECT board, name, score, seq, verified FROM entries WHERE player_id = ?1");
    removeEntry = std::make_unique<Statement>(
        db_, "DELETE FROM entries WHERE board = ?1 AND player_id = ?2 RETURNING score, seq");
    removeUnverified = std::make_unique<Statement>(
        db_, "DELETE FROM entries WHERE board = ?1 AND verified = 0 RETURNING score, seq");
    setBanned = std::make_unique<Statement>(db_, "UPDATE players SET banned = ?2 WHERE id = ?1 RETURNING id");
    prune = std::make_unique<Statement>(db_, R"(
      DELETE FROM rate_buckets WHERE key IN
        (SELECT key FROM rate_buckets WHERE updated_ms < ?1 ORDER BY updated_ms LIMIT ?2))");
    bucketCount = std::make_unique<Statement>(db_, "SELECT count(*) FROM rate_buckets");
    healthWrite = std::make_unique<Statement>(db_, "UPDATE counters SET value = value + 1 WHERE name = 'health'");
    takeToken = std::make_unique<Statement>(db_, R"(
      INSERT INTO rate_buckets(key, tokens, updated_ms) VALUES(?1, ?2 - 1, ?4)
      ON CONFLICT(key) DO UPDATE SET
        tokens = min(?2, tokens + max(0, ?4 - updated_ms) * ?3) - 1,
        updated_ms = max(updated_ms, ?4)
      WHERE min(?2, tokens + max(0, ?4 - updated_ms) * ?3) >= 1
      RETURNING tokens)");
    nextSeq = std::make_unique<Statement>(db_, "UPDATE counters SET value = value + 1 WHERE name = 'upload' RETURNING value");
    upsert = std::make_unique<Statement>(db_, R"(
      INSERT INTO entries(board, player_id, name, score, seq, updated_ms, verified, game)
      VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)
      ON CONFLICT(board, player_id) DO UPDATE SET
        name = excluded.name,
        seq = CASE WHEN excluded.score > entries.score THEN excluded.seq ELSE entries.seq END,
        verified = CASE WHEN excluded.score > entries.score THEN excluded.verified
                        WHEN excluded.score = entries.score THEN max(entries.verified, excluded.verified)
                        ELSE entries.verified END,
        score = max(entries.score, excluded.score),
        updated_ms = excluded.updated_ms,
        game = max(entries.game, excluded.game)
      RETURNING score, seq, verified, game)");
    top = std::make_unique<Statement>(
        db_, "SELECT name, score, verified FROM entries WHERE board = ?1 ORDER BY score DESC, seq ASC LIMIT ?2");
    rowOf = std::make_unique<Statement>(
        db_, "SELECT name, score, seq, verified, game FROM entries WHERE board = ?1 AND player_id = ?2");
    allKeys = std::make_unique<Statement>(db_, "SELECT board, score, seq FROM entries");
    begin = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
    commit = std::make_unique<Statement>(db_, "COMMIT");
    rollback = std::make_unique<Statement>(db_, "ROLLBACK");
    ping = std::make_unique<Statement>(db_, "SELECT 1");
    savepoint = std::make_unique<Statement>(db_, "SAVEPOINT one_write");
    release = std::make_unique<Statement>(db_, "RELEASE one_write");
    rollbackTo = std::make_unique<Statement>(db_, "ROLLBACK TO one_write");
  }
  // Calls `frames` after each commit with the number of pages in the log.
  void OnCommit(std::function<void(int frames)> frames) {
    onCommit_ = std::move(frames);
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int n) {
          static_cast<Connection*>(self)->onCommit_(n);
          return SQLITE_OK;
        },
        this);
  }
  // Copies the log's pages into the database as far as no reader needs
  // them, waiting for nobody.
  void Checkpoint(int mode = SQLITE_CHECKPOINT_PASSIVE) {
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) != SQLITE_OK &&
        sqlite3_errcode(db_) != SQLITE_BUSY)
      throw StoreError(std::string("SQLite: checkpoint: ") + sqlite3_errmsg(db_));
  }
  int Changes() const { return sqlite3_changes(db_); }
  sqlite3* Handle() const { return db_; }
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : "unknown error";
      sqlite3_free(err);
      throw StoreError("SQLite: " + why);
    }
  }
  void Run(Statement& s) {
    Use u(s);
    u->Step();
  }

  std::unique_ptr<Statement> createPlayer, playerByToken, takeToken, nextSeq, upsert, top, rowOf, allKeys, begin,
      commit, rollback, ping, savepoint, release, rollbackTo, entriesOf, removeEntry, removeUnverified, setBanned, prune,
      bucketCount, healthWrite;

 private:
  sqlite3* db_ = nullptr;
  std::function<void(int)> onCommit_;
};

// Reads pass unless the writer is emptying the log; then new ones wait
// until it is done, and it waits for the ones in progress. (A plain
// shared mutex may let a stream of readers keep the writer out.)
class ReadGate {
 public:
  void lock_shared() {
    std::unique_lock<std::mutex> l(m_);
    open_.wait(l, [this] { return !closing_; });
    ++reading_;
  }
  void unlock_shared() {
    std::lock_guard<std::mutex> l(m_);
    if (--reading_ == 0) drained_.notify_all();
  }
  void lock() {
    std::unique_lock<std::mutex> l(m_);
    closing_ = true;
    drained_.wait(l, [this] { return reading_ == 0; });
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> l(m_);
      closing_ = false;
    }
    open_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable open_, drained_;
  int reading_ = 0;
  bool closing_ = false;
};

// The one writer: request threads hand it writes and wait for their
// commit. A write returns false to have its own changes undone (a rate
// limit that refuses) and throws StoreError when it fails.
class Writer {
 public:
  using Write = std::function<bool(Connection&)>;

  // A checkpoint starts once the log holds this many pages (4 MiB).
  static constexpr int kCheckpointPages = 1000;

  Writer(const std::string& path, ReadGate& readers)
      : c_(std::make_unique<Connection>(path)), checkpointer_(std::make_unique<Connection>(path)), readers_(readers) {
    c_->Prepare();
    c_->OnCommit([this](int pages) {
      if (pages >= kWalLimitPages) truncateDue_ = true;
      if (pages < kCheckpointPages) return;
      {
        std::lock_guard<std::mutex> lock(checkpointMutex_);
        checkpointDue_ = true;
      }
      checkpointWake_.notify_one();
    });
    thread_ = std::thread([this] { Loop(); });
    checkpointThread_ = std::thread([this] { Checkpoints(); });
  }
  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    {
      std::lock_guard<std::mutex> lock(checkpointMutex_);
      checkpointsStopping_ = true;
    }
    checkpointWake_.notify_one();
    checkpointThread_.join();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Runs `write` in the next commit; its answer once that commit is done.
  // `committed` runs on the writer's thread once the commit has succeeded
  // (when `write` kept its changes), in the order of the writes, before
  // any of them has its answer.
  bool Run(Write write, std::function<void()> committed = {}) {
    Job job;
    job.write = std::move(write);
    job.committed = std::move(committed);
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(&job);
    wake_.notify_all();
    done_.wait(lock, [&job] { return job.finished; });
    if (job.error) std::rethrow_exception(job.error);
    return job.kept;
  }

 private:
  struct Job {
    Write write;
    std::function<void()> committed;
    bool kept = false;
    bool finished = false;
    std::exception_ptr error;
  };

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, with nothing left
      std::deque<Job*> batch;
      batch.swap(queue_);
      lock.unlock();
      Commit(batch);
      lock.lock();
      for (Job* j : batch) j->finished = true;
      done_.notify_all();
      if (truncateDue_) {
        truncateDue_ = false;
        lock.unlock();
        Truncate();
        lock.lock();
      }
    }
  }

  void Commit(std::deque<Job*>& batch) {
    Connection& c = *c_;
    try {
      c.Run(*c.begin);
    } catch (const StoreError&) {
      for (Job* j : batch) j->error = std::current_exception();
      return;
    }
    for (Job* j : batch) {
      try {
        c.Run(*c.savepoint);
        j->kept = j->write(c);
        if (!j->kept) c.Run(*c.rollbackTo);
        c.Run(*c.release);
      } catch (...) {
        j->error = std::current_exception();
        try {
          c.Run(*c.rollbackTo);
          c.Run(*c.release);
        } catch (const StoreError&) {
        }
      }
    }
    try {
      c.Run(*c.commit);
    } catch (const StoreError&) {
      for (Job* j : batch) j->error = std::current_exception();
      try {
        c.Run(*c.rollback);
      } catch (const StoreError&) {
      }
      return;
    }
    for (Job* j : batch)
      if (!j->error && j->kept && j->committed) j->committed();
  }

  void Checkpoints() {
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    while (true) {
      checkpointWake_.wait(lock, [this] { return checkpointsStopping_ || checkpointDue_; });
      if (checkpointsStopping_) return;
      checkpointDue_ = false;
      lock.unlock();
      {
        std::lock_guard<std::mutex> running(checkpointRunning_);
        try {
          checkpointer_->Checkpoint();
        } catch (const StoreError&) {
          // The next full log tries again; the data is safe in the log.
        }
      }
      lock.lock();
    }
  }

  std::unique_ptr<Connection> c_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::thread thread_;

  // On the writer's thread, between commits: with new reads held back, the
  // log is copied into the database and emptied. Something else reading
  // (a backup's connection) makes it give up at once; it tries again at
  // the next commit past the limit. A copy in progress on the checkpoint
  // thread is let finish first: it would make the cut give up, and under
  // load it is nearly always running, so the log would grow on.
  void Truncate() {
    std::unique_lock<ReadGate> hold(readers_);
    std::lock_guard<std::mutex> running(checkpointRunning_);
    sqlite3_busy_timeout(c_->Handle(), 0);
    try {
      c_->Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    } catch (const StoreError&) {
    }
    sqlite3_busy_timeout(c_->Handle(), 5000);
  }

  bool truncateDue_ = false;  // the writer's thread only
  std::unique_ptr<Connection> checkpointer_;
  ReadGate& readers_;
  std::mutex checkpointMutex_;
  std::mutex checkpointRunning_;  // held while either thread copies the log
  std::condition_variable checkpointWake_;
  bool checkpointDue_ = false, checkpointsStopping_ = false;
  std::thread checkpointThread_;
};

// Each board's entries in rank order, as (-score, upload number): the rank
// of an entry is the number of keys before its own, plus one.
class Ranks {
 public:
  using Key = std::pair<int64_t, int64_t>;
  static Key KeyOf(int64_t score, int64_t seq) { return {-score, seq}; }

  int64_t RankOf(const std::string& board, const Key& key) const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    auto it = boards_.find(board);
    return 1 + (it == boards_.end() ? 0 : static_cast<int64_t>(it->second.order_of_key(key)));
  }
  // An entry's key changed (or the entry is new: no `from`).
  void Move(const std::string& board, const std::optional<Key>& from, const Key& to) {
    std::unique_lock<std::shared_mutex> lock(mutex_);
    Tree& t = boards_[board];
    if (from) t.erase(*from);
    t.insert(to);
  }
  void Erase(const std::string& board, const Key& key) {
    std::unique_lock<std::shared_mutex> lock(mutex_);
    auto it = boards_.find(board);
    if (it != boards_.end()) it->second.erase(key);
  }

 private:
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, Tree> boards_;
};

// An exclusive lock on "<database>.lock" for the life of the store; the
// system drops it when the process ends, however it ends.
class ProcessLock {
 public:
  explicit ProcessLock(const std::string& database) {
    const std::string path = database + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw StoreError("cannot open " + path + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      ::close(fd_);
      if (why == EWOULDBLOCK)
        throw StoreError(database + " is in use by another leaderboard service; SQLite serves one process (several "
                         "share a PostgreSQL database, --database)");
      throw StoreError("cannot lock " + path + ": " + std::strerror(why));
    }
  }
  ~ProcessLock() { ::close(fd_); }
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

 private:
  int fd_ = -1;
};

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) : path_(path), lock_(path) {
    {
      Connection first(path);
      first.Exec(kSchema);
      // Databases from before bans.
      if (!HasColumn(first.Handle(), "players", "banned")) first.Exec("ALTER TABLE players ADD COLUMN banned INTEGER NOT NULL DEFAULT 0");
      // Databases from before replays: their scores were taken on trust.
      if (!HasColumn(first.Handle(), "entries", "verified"))
        first.Exec("ALTER TABLE entries ADD COLUMN verified INTEGER NOT NULL DEFAULT 0");
      if (!HasColumn(first.Handle(), "entries", "game"))
        first.Exec("ALTER TABLE entries ADD COLUMN game INTEGER NOT NULL DEFAULT 0");
      first.Exec(kIndexes);
    }
    for (int i = 0; i < kConnections; ++i) {
      auto c = std::make_unique<Connection>(path);
      c->Prepare();
      pool_.Add(std::move(c));
    }
    {
      std::shared_lock<ReadGate> reading(readers_);
    auto c = pool_.Take();
      Use u(*c->allKeys);
      while (u->Step()) ranks_.Move(u->Text(0), std::nullopt, Ranks::KeyOf(u->Int(1), u->Int(2)));
    }
    // The writer starts after the load: nothing moves the entries before.
    writer_ = std::make_unique<Writer>(path, readers_);
  }

  bool CreatePlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs,
                    const std::vector<RateRule>& limits) override {
    return writer_->Run([&](Connection& c) {
      if (!TakeTokens(c, limits, nowMs)) return false;
      Use u(*c.createPlayer);
      u->Bind(1, id).Bind(2, tokenHash).Bind(3, nowMs);
      u->Step();
      return true;
    });
  }

  std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) override {
    std::shared_lock<ReadGate> reading(readers_);
    auto c = pool_.Take();
    Use u(*c->playerByToken);
    u->Bind(1, tokenHash);
    if (!u->Step()) return std::nullopt;
    return Player{u->Text(0), u->Int(1) != 0};
  }

  UploadResult Upload(const std::string& board, const std::string& playerId, const std::string& name, int64_t score,
                      const UploadClaim& claim, int64_t nowMs, const std::vector<RateRule>& limits) override {
    std::optional<Ranks::Key> before;
    Ranks::Key after;
    UploadResult result;
    const bool stored = writer_->Run(
        [&](Connection& c) {
          {
            Use u(*c.rowOf);
            u->Bind(1, board).Bind(2, playerId);
            if (u->Step()) {
              before = Ranks::KeyOf(u->Int(1), u->Int(2));
              result.best = u->Int(1);
              result.verified = u->Int(3) != 0;
              result.lastGame = u->Int(4);
            }
          }
          if (claim.game > 0 && claim.game < result.lastGame) {
            result.status = UploadResult::Status::OlderGame;
            return false;
          }
          if (!TakeTokens(c, limits, nowMs)) {
            result.status = UploadResult::Status::RateLimited;
            return false;
          }
          int64_t next = 0;
          {
            Use u(*c.nextSeq);
            if (!u->Step()) throw StoreError("SQLite: the upload counter is missing");
            next = u->Int(0);
          }
          Use u(*c.upsert);
          u->Bind(1, board).Bind(2, playerId).Bind(3, name).Bind(4, score).Bind(5, next).Bind(6, nowMs);
          u->Bind(7, int64_t{claim.verified ? 1 : 0}).Bind(8, claim.game);
          if (!u->Step()) throw StoreError("SQLite: the upload stored nothing");
          result.best = u->Int(0);
          after = Ranks::KeyOf(result.best, u->Int(1));
          result.verified = u->Int(2) != 0;
          result.lastGame = u->Int(3);
          return true;
        },
        [&] {
          if (before != after) ranks_.Move(board, before, after);
        });
    if (stored) result.rank = ranks_.RankOf(board, after);
    return result;
  }

  std::vector<Row> Top(const std::string& board, int limit) override {
    std::shared_lock<ReadGate> reading(readers_);
    auto c = pool_.Take();
    Use u(*c->top);
    u->Bind(1, board).Bind(2, static_cast<int64_t>(limit));
    std::vector<Row> rows;
    while (u->Step()) rows.push_back({static_cast<int64_t>(rows.size()) + 1, u->Text(0), u->Int(1), u->Int(2) != 0});
    return rows;
  }

  std::optional<Row> RowOf(const std::string& board, const std::string& playerId) override {
    std::shared_lock<ReadGate> reading(readers_);
    auto c = pool_.Take();
    Row row;
    int64_t seq = 0;
    {
      Use u(*c->rowOf);
      u->Bind(1, board).Bind(2, playerId);
      if (!u->Step()) return std::nullopt;
      row.name = u->Text(0);
      row.score = u->Int(1);
      seq = u->Int(2);
      row.verified = u->Int(3) != 0;
    }
    row.rank = ranks_.RankOf(board, Ranks::KeyOf(row.score, seq));
    return row;
  }

  std::vector<PlayerEntry> EntriesOf(const std::string& playerId) override {
    std::shared_lock<ReadGate> reading(readers_);
    auto c = pool_.Take();
    Use u(*c->entriesOf);
    u->Bind(1, playerId);
    std::vector<PlayerEntry> out;
    while (u->Step()) {
      PlayerEntry e{u->Text(0), Row{0, u->Text(1), u->Int(2), u->Int(4) != 0}};
      e.row.rank = ranks_.RankOf(e.board, Ranks::KeyOf(e.row.score, u->Int(3)));
      out.push_back(std::move(e));
    }
    return out;
  }

  bool RemoveEntry(const std::string& board, const std::string& playerId) override {
    std::optional<Ranks::Key> removed;
    writer_->Run(
        [&](Connection& c) {
          Use u(*c.removeEntry);
          u->Bind(1, board).Bind(2, playerId);
          if (u->Step()) removed = Ranks::KeyOf(u->Int(0), u->Int(1));
          return true;
        },
        [&] {
          if (removed) ranks_.Erase(board, *removed);
        });
    return removed.has_value();
  }

  int64_t RemoveUnverified(const std::string& board) override {
    std::vector<Ranks::Key> removed;
    writer_->Run(
        [&](Connection& c) {
          removed.clear();
          Use u(*c.removeUnverified);
          u->Bind(1, board);
          while (u->Step()) removed.push_back(Ranks::KeyOf(u->Int(0), u->Int(1)));
          return true;
        },
        [&] {
          for (const Ranks::Key& k : removed) ranks_.Erase(board, k);
        });
    return static_cast<int64_t>(removed.size());
  }

  bool SetBanned(const std::string& playerId, bool banned) override {
    bool found = false;
    writer_->Run([&](Connection& c) {
      Use u(*c.setBanned);
      u->Bind(1, playerId).Bind(2, int64_t{banned ? 1 : 0});
      found = u->Step();
      return true;
    });
    return found;
  }

  int64_t PruneRateBuckets(int64_t beforeMs, int limit) override {
    int64_t removed = 0;
    writer_->Run([&](Connection& c) {
      Use u(*c.prune);
      u->Bind(1, beforeMs).Bind(2, static_cast<int64_t>(limit));
      u->Step();
      removed = c.Changes();
      return true;
    });
    return removed;
  }

  int64_t RateBucketCount() override {
    std::shared_lock<ReadGate> reading(readers_);
    auto c = pool_.Take();
    Use u(*c->bucketCount);
    return u->Step() ? u->Int(0) : 0;
  }

  bool Healthy(std::string* why) override {
    // A write, not a read: a full disk leaves reads working.
    try {
      writer_->Run([](Connection& c) {
        c.Run(*c.healthWrite);
        return true;
      });
      return true;
    } catch (const StoreError& e) {
      if (why) *why = e.what();
      return false;
    }
  }

  bool Backup(const std::string& path, std::string* error) override {
    // SQLite's online backup, from a connection of its own: one read
    // transaction, so the copy is the database at one moment, while the
    // service goes on writing. It is written beside its place and moved
    // there once whole.
    const std::string partial = path + ".partial";
    std::remove(partial.c_str());
    sqlite3 *from = nullptr, *to = nullptr;
    bool ok = sqlite3_open_v2(path_.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(partial.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_busy_timeout(from, 5000);
      sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
      ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
      if (sqlite3_backup_finish(b) != SQLITE_OK) ok = false;
    }
    if (!ok && error) *error = std::string("SQLite backup: ") + (to ? sqlite3_errmsg(to) : "cannot open");
    sqlite3_close(from);
    if (sqlite3_close(to) != SQLITE_OK) ok = false;
    if (ok && std::rename(partial.c_str(), path.c_str()) != 0) {
      ok = false;
      if (error) *error = "cannot move the backup to " + path + ": " + std::strerror(errno);
    }
    if (!ok) std::remove(partial.c_str());
    return ok;
  }

  const char* Kind() const override { return "sqlite"; }

 private:
  // Takes one token from each bucket; false at the first that is empty
  // (the caller undoes what the others gave).
  static bool TakeTokens(Connection& c, const std::vector<RateRule>& limits, int64_t nowMs) {
    for (const RateRule& r : limits) {
      Use u(*c.takeToken);
      u->Bind(1, r.key).Bind(2, r.capacity).Bind(3, r.perSecond / 1000.0).Bind(4, nowMs);
      if (!u->Step()) return false;
    }
    return true;
  }

  std::string path_;
  ProcessLock lock_;
  Pool<Connection> pool_;  // the readers
  Ranks ranks_;
  // Passed by each read, closed by the writer while it empties the log.
  ReadGate readers_;
  std::unique_ptr<Writer> writer_;
};

bool HasColumn(sqlite3* db, const char* table, const char* column) {
  Statement columns(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
  columns.Bind(1, std::string(table)).Bind(2, std::string(column));
  return columns.Step();
}

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error) {
  try {
    return std::make_unique<SqliteStore>(path);
  } catch (const StoreError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace leaderboard

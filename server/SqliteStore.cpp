// SQLite: one file in the data folder, in write-ahead-log mode so readers
// never wait for the writer. Writes go one at a time through a lock of
// this process (rather than SQLite's busy wait, whose sleeps would show as
// slow requests); synchronous=NORMAL keeps every committed write across a
// crash of the process (only a power cut may lose the last ones).
#include <sqlite3.h>

#include <mutex>
#include <string>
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
  PRIMARY KEY(board, player_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS entries_by_rank ON entries(board, score DESC, seq);
CREATE TABLE IF NOT EXISTS rate_buckets(
  key TEXT PRIMARY KEY,
  tokens REAL NOT NULL,
  updated_ms INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS counters(
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
) WITHOUT ROWID;
INSERT OR IGNORE INTO counters(name, value) VALUES('upload', 0);
)";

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
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  }
  ~Connection() {
    for (auto* s : {&createPlayer, &playerByToken, &takeToken, &nextSeq, &upsert, &rankOf, &top, &rowOf, &begin,
                    &commit, &rollback, &ping})
      s->reset();
    sqlite3_close(db_);
  }
  void Prepare() {
    createPlayer = std::make_unique<Statement>(db_, "INSERT INTO players(id, token_hash, created_ms) VALUES(?1, ?2, ?3)");
    playerByToken = std::make_unique<Statement>(db_, "SELECT id FROM players WHERE token_hash = ?1");
    takeToken = std::make_unique<Statement>(db_, R"(
      INSERT INTO rate_buckets(key, tokens, updated_ms) VALUES(?1, ?2 - 1, ?4)
      ON CONFLICT(key) DO UPDATE SET
        tokens = min(?2, tokens + max(0, ?4 - updated_ms) * ?3) - 1,
        updated_ms = max(updated_ms, ?4)
      WHERE min(?2, tokens + max(0, ?4 - updated_ms) * ?3) >= 1
      RETURNING tokens)");
    nextSeq = std::make_unique<Statement>(db_, "UPDATE counters SET value = value + 1 WHERE name = 'upload' RETURNING value");
    upsert = std::make_unique<Statement>(db_, R"(
      INSERT INTO entries(board, player_id, name, score, seq, updated_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)
      ON CONFLICT(board, player_id) DO UPDATE SET
        name = excluded.name,
        seq = CASE WHEN excluded.score > entries.score THEN excluded.seq ELSE entries.seq END,
        score = max(entries.score, excluded.score),
        updated_ms = excluded.updated_ms
      RETURNING score, seq)");
    rankOf = std::make_unique<Statement>(db_, R"(
      SELECT (SELECT count(*) FROM entries WHERE board = ?1 AND score > ?2)
           + (SELECT count(*) FROM entries WHERE board = ?1 AND score = ?2 AND seq < ?3) + 1)");
    top = std::make_unique<Statement>(
        db_, "SELECT name, score FROM entries WHERE board = ?1 ORDER BY score DESC, seq ASC LIMIT ?2");
    rowOf = std::make_unique<Statement>(db_, "SELECT name, score, seq FROM entries WHERE board = ?1 AND player_id = ?2");
    begin = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
    commit = std::make_unique<Statement>(db_, "COMMIT");
    rollback = std::make_unique<Statement>(db_, "ROLLBACK");
    ping = std::make_unique<Statement>(db_, "SELECT 1");
  }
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

  std::unique_ptr<Statement> createPlayer, playerByToken, takeToken, nextSeq, upsert, rankOf, top, rowOf, begin,
      commit, rollback, ping;

 private:
  sqlite3* db_ = nullptr;
};

// Rolls back a write transaction that did not reach its commit.
class Transaction {
 public:
  explicit Transaction(Connection& c) : c_(c) { c_.Run(*c_.begin); }
  ~Transaction() {
    if (!done_) {
      try {
        c_.Run(*c_.rollback);
      } catch (const StoreError&) {
      }
    }
  }
  void Commit() {
    c_.Run(*c_.commit);
    done_ = true;
  }
  void Rollback() {
    c_.Run(*c_.rollback);
    done_ = true;
  }

 private:
  Connection& c_;
  bool done_ = false;
};

int64_t RankIn(Connection& c, const std::string& board, int64_t score, int64_t seq) {
  Use u(*c.rankOf);
  u->Bind(1, board).Bind(2, score).Bind(3, seq);
  u->Step();
  return u->Int(0);
}

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    {
      Connection first(path);
      first.Exec(kSchema);
    }
    for (int i = 0; i < kConnections; ++i) {
      auto c = std::make_unique<Connection>(path);
      c->Prepare();
      pool_.Add(std::move(c));
    }
  }

  void CreatePlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) override {
    auto c = pool_.Take();
    std::lock_guard<std::mutex> lock(write_);
    Use u(*c->createPlayer);
    u->Bind(1, id).Bind(2, tokenHash).Bind(3, nowMs);
    u->Step();
  }

  std::optional<std::string> PlayerByTokenHash(const std::string& tokenHash) override {
    auto c = pool_.Take();
    Use u(*c->playerByToken);
    u->Bind(1, tokenHash);
    if (!u->Step()) return std::nullopt;
    return u->Text(0);
  }

  bool TakeTokens(const std::vector<RateRule>& rules, int64_t nowMs) override {
    auto c = pool_.Take();
    std::lock_guard<std::mutex> lock(write_);
    Transaction t(*c);
    for (const RateRule& r : rules) {
      Use u(*c->takeToken);
      u->Bind(1, r.key).Bind(2, r.capacity).Bind(3, r.perSecond / 1000.0).Bind(4, nowMs);
      if (!u->Step()) {
        t.Rollback();
        return false;
      }
    }
    t.Commit();
    return true;
  }

  UploadResult Upload(const std::string& board, const std::string& playerId, const std::string& name, int64_t score,
                      int64_t nowMs) override {
    auto c = pool_.Take();
    int64_t best = 0, seq = 0;
    {
      std::lock_guard<std::mutex> lock(write_);
      Transaction t(*c);
      int64_t next = 0;
      {
        Use u(*c->nextSeq);
        if (!u->Step()) throw StoreError("SQLite: the upload counter is missing");
        next = u->Int(0);
      }
      {
        Use u(*c->upsert);
        u->Bind(1, board).Bind(2, playerId).Bind(3, name).Bind(4, score).Bind(5, next).Bind(6, nowMs);
        if (!u->Step()) throw StoreError("SQLite: the upload stored nothing");
        best = u->Int(0);
        seq = u->Int(1);
      }
      t.Commit();
    }
    return {RankIn(*c, board, best, seq), best};
  }

  std::vector<Row> Top(const std::string& board, int limit) override {
    auto c = pool_.Take();
    Use u(*c->top);
    u->Bind(1, board).Bind(2, static_cast<int64_t>(limit));
    std::vector<Row> rows;
    while (u->Step()) rows.push_back({static_cast<int64_t>(rows.size()) + 1, u->Text(0), u->Int(1)});
    return rows;
  }

  std::optional<Row> RowOf(const std::string& board, const std::string& playerId) override {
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
    }
    row.rank = RankIn(*c, board, row.score, seq);
    return row;
  }

  bool Healthy() override {
    try {
      auto c = pool_.Take();
      Use u(*c->ping);
      return u->Step();
    } catch (const StoreError&) {
      return false;
    }
  }

  const char* Kind() const override { return "sqlite"; }

 private:
  Pool<Connection> pool_;
  std::mutex write_;
};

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

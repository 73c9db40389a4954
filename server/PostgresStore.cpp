// PostgreSQL: the database several service processes share behind a load
// balancer. Each statement that changes a row is one atomic upsert, so two
// processes uploading for the same player, or taking from the same rate
// bucket, never lose each other's change.
#include <libpq-fe.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/Pool.h"
#include "server/Store.h"

namespace leaderboard {
namespace {

const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  created_ms BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS entries(
  board TEXT NOT NULL,
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  score BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY(board, player_id)
);
-- The board in rank order with the names, so the top rows can come from
-- the index alone.
DROP INDEX IF EXISTS entries_by_rank;
CREATE INDEX IF NOT EXISTS entries_ranked ON entries(board, score DESC, seq) INCLUDE (name);
CREATE TABLE IF NOT EXISTS rate_buckets(
  key TEXT PRIMARY KEY,
  tokens DOUBLE PRECISION NOT NULL,
  updated_ms BIGINT NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS upload_seq;
)";

// Any number below 2^63; one lock for the schema, so that processes starting
// together do not create the same table twice.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(7301294461)";
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(7301294461)";

const std::pair<const char*, const char*> kStatements[] = {
    {"create_player", "INSERT INTO players(id, token_hash, created_ms) VALUES($1, $2, $3::bigint)"},
    {"player_by_token", "SELECT id FROM players WHERE token_hash = $1"},
    {"take_token", R"(
      INSERT INTO rate_buckets AS b(key, tokens, updated_ms) VALUES($1, $2::float8 - 1, $4::bigint)
      ON CONFLICT(key) DO UPDATE SET
        tokens = LEAST($2::float8, b.tokens + GREATEST(0, $4::bigint - b.updated_ms) * $3::float8) - 1,
        updated_ms = GREATEST(b.updated_ms, $4::bigint)
      WHERE LEAST($2::float8, b.tokens + GREATEST(0, $4::bigint - b.updated_ms) * $3::float8) >= 1
      RETURNING tokens)"},
    {"upsert", R"(
      INSERT INTO entries AS e(board, player_id, name, score, seq, updated_ms)
      VALUES($1, $2, $3, $4::bigint, nextval('upload_seq'), $5::bigint)
      ON CONFLICT(board, player_id) DO UPDATE SET
        name = EXCLUDED.name,
        seq = CASE WHEN EXCLUDED.score > e.score THEN EXCLUDED.seq ELSE e.seq END,
        score = GREATEST(e.score, EXCLUDED.score),
        updated_ms = EXCLUDED.updated_ms
      RETURNING score, seq)"},
    {"rank_of", R"(
      SELECT (SELECT count(*) FROM entries WHERE board = $1 AND score > $2::bigint)
           + (SELECT count(*) FROM entries WHERE board = $1 AND score = $2::bigint AND seq < $3::bigint) + 1)"},
    {"top", "SELECT name, score FROM entries WHERE board = $1 ORDER BY score DESC, seq ASC LIMIT $2::bigint"},
    {"row_of", "SELECT name, score, seq FROM entries WHERE board = $1 AND player_id = $2"},
};

std::string Text(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// One query's result; cleared however its use ends.
class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }

 private:
  PGresult* r_;
};

class Connection {
 public:
  explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw StoreError("cannot connect to PostgreSQL: " + why);
    }
    // Notices (a table that already exists) are not worth a line each.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Prepare() {
    for (const auto& [name, sql] : kStatements) {
      PGresult* r = PQprepare(conn_, name, sql, 0, nullptr);
      Result held(r);
      if (PQresultStatus(r) != PGRES_COMMAND_OK) throw StoreError(Failure("cannot prepare ", name));
    }
  }

  void Exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    Result held(r);
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) Fail("", sql);
  }

  Result Run(const char* name, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    PGresult* r = PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
      PQclear(r);
      Fail("", name);
    }
    return Result(r);
  }

 private:
  std::string Failure(const std::string& what, const std::string& name) const {
    std::string why = PQerrorMessage(conn_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return "PostgreSQL: " + what + name + ": " + why;
  }
  // Throws; a connection that broke is opened again first, so the next
  // request on it works once the server is back.
  [[noreturn]] void Fail(const std::string& what, const std::string& name) {
    const std::string message = Failure(what, name);
    if (PQstatus(conn_) == CONNECTION_BAD) {
      PQreset(conn_);
      if (PQstatus(conn_) == CONNECTION_OK) {
        try {
          Prepare();
        } catch (const StoreError&) {
        }
      }
    } else if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
      PGresult* r = PQexec(conn_, "ROLLBACK");
      PQclear(r);
    }
    throw StoreError(message);
  }

  PGconn* conn_;
};

class PostgresStore final : public Store {
 public:
  PostgresStore(const std::string& url, int connections) {
    {
      Connection first(url);
      first.Exec(kSchemaLock);
      try {
        first.Exec(kSchema);
      } catch (...) {
        first.Exec(kSchemaUnlock);
        throw;
      }
      first.Exec(kSchemaUnlock);
    }
    for (int i = 0; i < connections; ++i) {
      auto c = std::make_unique<Connection>(url);
      c->Prepare();
      pool_.Add(std::move(c));
    }
  }

  void CreatePlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) override {
    auto c = pool_.Take();
    c->Run("create_player", {id, tokenHash, std::to_string(nowMs)});
  }

  std::optional<std::string> PlayerByTokenHash(const std::string& tokenHash) override {
    auto c = pool_.Take();
    Result r = c->Run("player_by_token", {tokenHash});
    if (r.Rows() == 0) return std::nullopt;
    return r.Text(0, 0);
  }

  std::optional<UploadResult> Upload(const std::string& board, const std::string& playerId, const std::string& name,
                                     int64_t score, int64_t nowMs, const std::vector<RateRule>& limits) override {
    auto c = pool_.Take();
    c->Exec("BEGIN");
    for (const RateRule& rule : limits) {
      Result r = c->Run("take_token", {rule.key, Text(rule.capacity), Text(rule.perSecond / 1000.0),
                                       std::to_string(nowMs)});
      if (r.Rows() == 0) {
        c->Exec("ROLLBACK");
        return std::nullopt;
      }
    }
    Result r = c->Run("upsert", {board, playerId, name, std::to_string(score), std::to_string(nowMs)});
    if (r.Rows() != 1) {
      c->Exec("ROLLBACK");
      throw StoreError("PostgreSQL: the upload stored nothing");
    }
    c->Exec("COMMIT");
    const int64_t best = r.Int(0, 0), seq = r.Int(0, 1);
    Result rank = c->Run("rank_of", {board, std::to_string(best), std::to_string(seq)});
    return UploadResult{rank.Int(0, 0), best};
  }

  std::vector<Row> Top(const std::string& board, int limit) override {
    auto c = pool_.Take();
    Result r = c->Run("top", {board, std::to_string(limit)});
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) rows.push_back({i + 1, r.Text(i, 0), r.Int(i, 1)});
    return rows;
  }

  std::optional<Row> RowOf(const std::string& board, const std::string& playerId) override {
    auto c = pool_.Take();
    Result r = c->Run("row_of", {board, playerId});
    if (r.Rows() == 0) return std::nullopt;
    Row row{0, r.Text(0, 0), r.Int(0, 1)};
    Result rank = c->Run("rank_of", {board, std::to_string(row.score), r.Text(0, 2)});
    row.rank = rank.Int(0, 0);
    return row;
  }

  bool Healthy() override {
    try {
      auto c = pool_.Take();
      c->Exec("SELECT 1");
      return true;
    } catch (const StoreError&) {
      return false;
    }
  }

  const char* Kind() const override { return "postgresql"; }

 private:
  Pool<Connection> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections, std::string* error) {
  try {
    return std::make_unique<PostgresStore>(url, connections);
  } catch (const StoreError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace leaderboard

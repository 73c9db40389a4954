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

// The whole text goes to the server in one PQexec, so it runs as one transaction, and it can run
// at each start because it creates or replaces what is there. A bucket traced: score 5000 is
// halved once to 2500 with e = 1, giving fine bucket 2048 + 2500 = 4548. lb_bucket_top(4548) finds
// e = 1 again and returns (2501 << 1) - 1 = 5001, so the bucket holds 5000 and 5001. Its coarse
// bucket is 4548 >> 6 = 71, which covers fine buckets 4544 to 4607. Changing lb_bucket makes the
// stored counts meaningless until they are built again.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  created_ms BIGINT NOT NULL
);
ALTER TABLE players ADD COLUMN IF NOT EXISTS banned BOOLEAN NOT NULL DEFAULT false;
CREATE TABLE IF NOT EXISTS entries(
  board TEXT NOT NULL,
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  score BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY(board, player_id)
);
-- Whether the score came with a replay the service played again (scores
-- from before replays were taken on trust), and the newest game taken.
ALTER TABLE entries ADD COLUMN IF NOT EXISTS verified BOOLEAN NOT NULL DEFAULT false;
ALTER TABLE entries ADD COLUMN IF NOT EXISTS game BIGINT NOT NULL DEFAULT 0;
-- The board in rank order with the names and flags, so the top rows can
-- come from the index alone.
DROP INDEX IF EXISTS entries_by_rank;
DROP INDEX IF EXISTS entries_ranked;
CREATE INDEX IF NOT EXISTS entries_ranked_flagged ON entries(board, score DESC, seq) INCLUDE (name, verified);
CREATE INDEX IF NOT EXISTS entries_of_player ON entries(player_id);
CREATE TABLE IF NOT EXISTS rate_buckets(
  key TEXT PRIMARY KEY,
  tokens DOUBLE PRECISION NOT NULL,
  updated_ms BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS rate_buckets_by_age ON rate_buckets(updated_ms);
CREATE SEQUENCE IF NOT EXISTS upload_seq;
CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);

-- Ranks. Each board's entries are counted in score buckets that the upload
-- keeps in its own transaction: a fine bucket is one score below 4096 and
-- then a 2048th of each power of two (about 0.05 % of the score), a coarse
-- bucket 64 fine ones. An entry's rank is one plus the coarse counts
-- above its own, the fine counts above it within its coarse bucket, and
-- the entries above it within its fine bucket (a short range of the
-- ranked index): a few hundred rows read, however long the board.
CREATE TABLE IF NOT EXISTS rank_buckets(
  board TEXT NOT NULL,
  level SMALLINT NOT NULL,  -- 0 fine, 1 coarse
  bucket INTEGER NOT NULL,
  n BIGINT NOT NULL,
  PRIMARY KEY(board, level, bucket)
);

CREATE OR REPLACE FUNCTION lb_bucket(s BIGINT) RETURNS INTEGER LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE e INTEGER := 0; v BIGINT := s;
BEGIN
  WHILE v >= 4096 LOOP v := v >> 1; e := e + 1; END LOOP;
  RETURN e * 2048 + v;
END $$;

-- The highest score of a fine bucket.
CREATE OR REPLACE FUNCTION lb_bucket_top(b INTEGER) RETURNS BIGINT LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE e INTEGER;
BEGIN
  IF b < 4096 THEN RETURN b; END IF;
  e := b / 2048 - 1;
  RETURN ((b - e * 2048 + 1)::BIGINT << e) - 1;
END $$;

CREATE OR REPLACE FUNCTION lb_rank(p_board TEXT, p_score BIGINT, p_seq BIGINT) RETURNS BIGINT
LANGUAGE plpgsql STABLE AS $$
DECLARE b INTEGER := lb_bucket(p_score); c INTEGER := lb_bucket(p_score) >> 6; r BIGINT;
BEGIN
  SELECT 1
    + COALESCE((SELECT sum(n) FROM rank_buckets WHERE board = p_board AND level = 1 AND bucket > c), 0)
    + COALESCE((SELECT sum(n) FROM rank_buckets
                WHERE board = p_board AND level = 0 AND bucket > b AND bucket < (c + 1) << 6), 0)
    + (SELECT count(*) FROM entries WHERE board = p_board AND score > p_score AND score <= lb_bucket_top(b))
    + (SELECT count(*) FROM entries WHERE board = p_board AND score = p_score AND seq < p_seq)
  INTO r;
  RETURN r;
END $$;

CREATE OR REPLACE FUNCTION lb_add(p_board TEXT, p_level INTEGER, p_bucket INTEGER, p_n BIGINT) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO rank_buckets AS r(board, level, bucket, n) VALUES(p_board, p_level, p_bucket, p_n)
  ON CONFLICT(board, level, bucket) DO UPDATE SET n = r.n + EXCLUDED.n
$$;

-- An entry moved from one score to another (NULL: none). The counts are
-- changed in one order for every transaction (fine before coarse, lower
-- buckets first), so that two uploads never wait for each other in turn.
CREATE OR REPLACE FUNCTION lb_move(p_board TEXT, p_from BIGINT, p_to BIGINT) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE f INTEGER := lb_bucket(p_from); t INTEGER := lb_bucket(p_to); a INTEGER; b INTEGER;
BEGIN
  FOR lvl IN 0..1 LOOP
    IF lvl = 1 THEN f := f >> 6; t := t >> 6; END IF;
    IF f IS NOT DISTINCT FROM t THEN RETURN; END IF;
    IF f IS NULL OR t IS NULL THEN
      PERFORM lb_add(p_board, lvl, COALESCE(f, t), CASE WHEN f IS NULL THEN 1 ELSE -1 END);
    ELSE
      a := LEAST(f, t);
      b := GREATEST(f, t);
      PERFORM lb_add(p_board, lvl, a, CASE WHEN a = f THEN -1 ELSE 1 END);
      PERFORM lb_add(p_board, lvl, b, CASE WHEN b = f THEN -1 ELSE 1 END);
    END IF;
  END LOOP;
END $$;

-- Takes one token from each bucket; raises when one is empty, so that the
-- caller's block undoes the others.
CREATE OR REPLACE FUNCTION lb_take(p_keys TEXT[], p_caps FLOAT8[], p_rates FLOAT8[], p_now BIGINT) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE i INTEGER;
BEGIN
  FOR i IN 1..COALESCE(array_length(p_keys, 1), 0) LOOP
    INSERT INTO rate_buckets AS b(key, tokens, updated_ms) VALUES(p_keys[i], p_caps[i] - 1, p_now)
    ON CONFLICT(key) DO UPDATE SET
      tokens = LEAST(p_caps[i], b.tokens + GREATEST(0, p_now - b.updated_ms) * p_rates[i]) - 1,
      updated_ms = GREATEST(b.updated_ms, p_now)
    WHERE LEAST(p_caps[i], b.tokens + GREATEST(0, p_now - b.updated_ms) * p_rates[i]) >= 1;
    IF NOT FOUND THEN RAISE EXCEPTION 'rate limited' USING ERRCODE = 'LB429'; END IF;
  END LOOP;
END $$;

CREATE OR REPLACE FUNCTION lb_register(p_id TEXT, p_hash TEXT, p_now BIGINT,
                                       p_keys TEXT[], p_caps FLOAT8[], p_rates FLOAT8[]) RETURNS BOOLEAN
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM lb_take(p_keys, p_caps, p_rates, p_now);
  INSERT INTO players(id, token_hash, created_ms) VALUES(p_id, p_hash, p_now);
  RETURN true;
EXCEPTION WHEN SQLSTATE 'LB429' THEN RETURN false;
END $$;

-- The whole upload in one call: the tokens, the entry, its buckets and
-- its rank after. `outcome` is 0 when it is stored, 1 when a rate bucket
-- is empty, 2 when the replay's game is older than the entry's newest;
-- then nothing changes.
DROP FUNCTION IF EXISTS lb_upload(TEXT, TEXT, TEXT, BIGINT, BIGINT, TEXT[], FLOAT8[], FLOAT8[]);
CREATE OR REPLACE FUNCTION lb_upload(p_board TEXT, p_player TEXT, p_name TEXT, p_score BIGINT, p_verified BOOLEAN,
                                     p_game BIGINT, p_now BIGINT, p_keys TEXT[], p_caps FLOAT8[], p_rates FLOAT8[],
                                     OUT outcome SMALLINT, OUT best BIGINT, OUT rank BIGINT, OUT flag BOOLEAN,
                                     OUT last_game BIGINT)
LANGUAGE plpgsql AS $$
DECLARE old BIGINT; s BIGINT; old_flag BOOLEAN; old_game BIGINT;
BEGIN
  outcome := 0;
  BEGIN
    PERFORM lb_take(p_keys, p_caps, p_rates, p_now);
    LOOP
      SELECT score, seq, verified, game INTO old, s, old_flag, old_game
      FROM entries WHERE board = p_board AND player_id = p_player FOR UPDATE;
      IF FOUND THEN
        IF p_game > 0 AND p_game < old_game THEN RAISE EXCEPTION 'older game' USING ERRCODE = 'LB409'; END IF;
        IF p_score > old THEN
          s := nextval('upload_seq');
          flag := p_verified;
        ELSIF p_score = old THEN
          flag := old_flag OR p_verified;
        ELSE
          flag := old_flag;
        END IF;
        best := GREATEST(old, p_score);
        last_game := GREATEST(old_game, p_game);
        UPDATE entries SET name = p_name, score = best, seq = s, updated_ms = p_now, verified = flag, game = last_game
        WHERE board = p_board AND player_id = p_player;
        EXIT;
      END IF;
      s := nextval('upload_seq');
      best := p_score;
      flag := p_verified;
      last_game := p_game;
      INSERT INTO entries(board, player_id, name, score, seq, updated_ms, verified, game)
      VALUES(p_board, p_player, p_name, p_score, s, p_now, p_verified, p_game) ON CONFLICT DO NOTHING;
      EXIT WHEN FOUND;
      -- Another process stored the entry first: take it as the old one.
    END LOOP;
  EXCEPTION
    WHEN SQLSTATE 'LB429' THEN
      outcome := 1;
      RETURN;
    WHEN SQLSTATE 'LB409' THEN
      outcome := 2;
      best := old;
      flag := old_flag;
      last_game := old_game;
      RETURN;
  END;
  IF old IS NULL OR best <> old THEN PERFORM lb_move(p_board, old, best); END IF;
  rank := lb_rank(p_board, best, s);
END $$;

CREATE OR REPLACE FUNCTION lb_remove_unverified(p_board TEXT) RETURNS BIGINT LANGUAGE plpgsql AS $$
DECLARE r RECORD; n BIGINT := 0;
BEGIN
  FOR r IN DELETE FROM entries WHERE board = p_board AND NOT verified RETURNING score LOOP
    PERFORM lb_move(p_board, r.score, NULL);
    n := n + 1;
  END LOOP;
  RETURN n;
END $$;

CREATE OR REPLACE FUNCTION lb_remove(p_board TEXT, p_player TEXT) RETURNS BOOLEAN LANGUAGE plpgsql AS $$
DECLARE old BIGINT;
BEGIN
  DELETE FROM entries WHERE board = p_board AND player_id = p_player RETURNING score INTO old;
  IF NOT FOUND THEN RETURN false; END IF;
  PERFORM lb_move(p_board, old, NULL);
  RETURN true;
END $$;
)";

// Counts for the entries stored before the buckets existed.
const char* kBuildBuckets = R"(
BEGIN;
DELETE FROM rank_buckets;
INSERT INTO rank_buckets(board, level, bucket, n)
  SELECT board, 0, lb_bucket(score), count(*) FROM entries GROUP BY board, lb_bucket(score);
INSERT INTO rank_buckets(board, level, bucket, n)
  SELECT board, 1, bucket >> 6, sum(n) FROM rank_buckets WHERE level = 0 GROUP BY board, bucket >> 6;
INSERT INTO meta(name, value) VALUES('rank_buckets', '1');
COMMIT;
)";

// Any number below 2^63; one lock for the schema, so that processes starting
// together do not create the same table twice.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(7301294461)";
// The lock belongs to the session, not to a transaction, so neither COMMIT nor ROLLBACK releases
// it. The number has to be the one in kSchemaLock.
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(7301294461)";

// Prepared under these names on each pooled connection and run by name. The parameters arrive as
// text, so the casts fix their types. The $ numbers follow the order in which the PostgresStore
// methods fill their vectors, and the column order is what those methods index, so a change here
// needs the same change there. "prune" passes over rows that an upload has locked instead of
// waiting for them.
const std::pair<const char*, const char*> kStatements[] = {
    {"register", "SELECT lb_register($1, $2, $3::bigint, $4::text[], $5::float8[], $6::float8[])"},
    {"player_by_token", "SELECT id, banned FROM players WHERE token_hash = $1"},
    {"upload",
     "SELECT outcome, best, rank, flag, last_game FROM lb_upload($1, $2, $3, $4::bigint, $5::boolean, $6::bigint, "
     "$7::bigint, $8::text[], $9::float8[], $10::float8[])"},
    {"top",
     "SELECT name, score, verified FROM entries WHERE board = $1 ORDER BY score DESC, seq ASC LIMIT $2::bigint"},
    {"row_of",
     "SELECT name, score, lb_rank(board, score, seq), verified FROM entries WHERE board = $1 AND player_id = $2"},
    {"entries_of",
     "SELECT board, name, score, lb_rank(board, score, seq), verified FROM entries WHERE player_id = $1"},
    {"remove", "SELECT lb_remove($1, $2)"},
    {"remove_unverified", "SELECT lb_remove_unverified($1)"},
    {"set_banned", "UPDATE players SET banned = $2::boolean WHERE id = $1 RETURNING id"},
    {"prune", R"(
      DELETE FROM rate_buckets WHERE key IN
        (SELECT key FROM rate_buckets WHERE updated_ms < $1::bigint LIMIT $2::bigint FOR UPDATE SKIP LOCKED))"},
    {"bucket_count", "SELECT count(*) FROM rate_buckets"},
};

// A list as a PostgreSQL array literal: {"a","b"}.
std::string ArrayOf(const std::vector<std::string>& items) {
  // An empty list gives {}, whose array_length is NULL in PostgreSQL; lb_take turns that into 0
  // and takes no token.
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out.push_back(',');
    out.push_back('"');
    for (char c : items[i]) {
      // Inside quotes only the quote and the backslash have a meaning, so a"b becomes "a\"b".
      // Commas, braces and spaces in a key need nothing more.
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
    // The quotes also keep an empty item, or one that reads NULL, an ordinary string. Numbers may
    // be quoted too, as the float8[] cast reads them all the same.
    out.push_back('"');
  }
  return out + "}";
}

// 17 significant digits bring a double back to exactly the same value when the server reads it.
// The longest such text has about 24 characters, so the buffer holds it.
std::string Text(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// One query's result; cleared however its use ends.
class Result {
 public:
  // Takes over the PGresult; the caller must not clear it afterwards.
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  // The source is left with null, which PQclear ignores, so the result is freed once.
  Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  // A NULL column reads as an empty string here, the same as an empty text.
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  // The column must hold a number: for a NULL the text is empty and std::stoll throws
  // std::invalid_argument, which is not a StoreError.
  int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
  // PQcmdTuples gives the row count as text, and an empty text for commands that have none, which
  // counts as 0.
  int64_t Affected() const {
    const char* n = PQcmdTuples(r_);
    return n && *n ? std::stoll(n) : 0;
  }

 private:
  PGresult* r_;
};

// One libpq session, for one thread at a time; the pool's lease sees to that. A failed query or
// statement leaves as a StoreError through Fail, which first tries to bring the session back to a
// usable state.
class Connection {
 public:
  // Blocks until the connection stands or has failed.
  explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      // The message lives inside the connection object, so it is copied before PQfinish frees it.
      // PQconnectdb returns null only when it cannot allocate that object.
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      // The destructor does not run when a constructor throws, so the failed connection is
      // released here.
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

  // Prepared statements belong to the session: this has to run once on a new connection and again
  // after a reset. The tables and functions must exist by then, since the server resolves them
  // while preparing.
  void Prepare() {
    for (const auto& [name, sql] : kStatements) {
      PGresult* r = PQprepare(conn_, name, sql, 0, nullptr);
      // Frees the result on the throwing path as well.
      Result held(r);
      // Throws by itself instead of through Fail, because Fail calls Prepare after a reset and the
      // two would call each other in turn.
      if (PQresultStatus(r) != PGRES_COMMAND_OK) throw StoreError(Failure("cannot prepare ", name));
    }
  }

  void Exec(const char* sql) { Query(sql); }
  // Accepts several statements in one text. The server stops at the first that fails, and the
  // result returned is that of the last one run.
  Result Query(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    const ExecStatusType s = PQresultStatus(r);
    // COMMAND_OK is a statement without rows, TUPLES_OK one that can return rows, even when it
    // found none. A null result reads as a fatal error, so it is covered too.
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
      // Fail does not return, so the result is cleared before it.
      PQclear(r);
      Fail("", sql);
    }
    return Result(r);
  }

  // Runs one of kStatements as its own transaction. The strings in `params` are passed by pointer
  // and must live until the call returns; there is no way to pass a NULL.
  Result Run(const char* name, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    // Null lengths and formats mean that the parameters are zero-terminated text; the last 0 asks
    // for the results as text, which Result's readers expect.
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
    // libpq ends its messages with a line break, which is trimmed so that the text fits on one
    // line.
    std::string why = PQerrorMessage(conn_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    // Query passes its whole SQL as the name, which for the schema is hundreds of lines; 60
    // characters are enough to recognise it.
    return "PostgreSQL: " + what + name.substr(0, 60) + ": " + why;
  }
  // Throws; a connection that broke is opened again first, so the next
  // request on it works once the server is back.
  [[noreturn]] void Fail(const std::string& what, const std::string& name) {
    // Taken before anything else, since the reset or the ROLLBACK below replaces the connection's
    // error message.
    const std::string message = Failure(what, name);
    if (PQstatus(conn_) == CONNECTION_BAD) {
      // Connects again with the same settings. The failed statement is not run again: it may have
      // been committed before the connection broke, and a second run could take tokens twice.
      PQreset(conn_);
      if (PQstatus(conn_) == CONNECTION_OK) {
        try {
          // The new session knows none of the statements. An error here is dropped in favour of
          // the first one, which says what went wrong for the caller.
          Prepare();
        } catch (const StoreError&) {
        }
      }
    } else if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
      // Reached when a statement fails after an explicit BEGIN, as in kBuildBuckets. Until the
      // rollback the server would refuse whatever else is sent on this session. A single failed
      // statement ends its own transaction and does not come here.
      PGresult* r = PQexec(conn_, "ROLLBACK");
      PQclear(r);
    }
    throw StoreError(message);
  }

  // Owned, and not null once the constructor has finished.
  PGconn* conn_;
};

// Each operation leases a connection, runs one statement on it and reads the result, so an
// operation is one transaction and the rules on ranks and tokens are kept in the SQL functions.
// The lease is declared before the Result, so the result is cleared before the connection goes
// back. When all connections are out, a call waits in Take.
class PostgresStore final : public Store {
 public:
  // Brings the schema up to date on a connection of its own, then fills the pool. `connections`
  // must be at least 1, or the first Take would wait without end.
  PostgresStore(const std::string& url, int connections) {
    {
      Connection first(url);
      // Held over both the schema and the check for the counts, so a second process waits here and
      // then finds the work done.
      first.Exec(kSchemaLock);
      try {
        first.Exec(kSchema);
        // kBuildBuckets writes the meta row in the same transaction as the counts, so the row is
        // there exactly when they are complete, and a build that broke off is started anew at the
        // next start.
        if (first.Query("SELECT 1 FROM meta WHERE name = 'rank_buckets'").Rows() == 0) first.Exec(kBuildBuckets);
      } catch (...) {
        // Does no harm when no transaction is open: the server answers with a warning, not an
        // error.
        first.Exec("ROLLBACK");
        first.Exec(kSchemaUnlock);
        throw;
      }
      first.Exec(kSchemaUnlock);
    }
    for (int i = 0; i < connections; ++i) {
      auto c = std::make_unique<Connection>(url);
      // Before the pool gets it, so that a leased connection already knows the statements.
      c->Prepare();
      pool_.Add(std::move(c));
    }
  }

  // False means that a rate bucket was empty; then neither the player nor any token taken is kept.
  // An id or token hash that exists already breaks a unique constraint and comes out as a
  // StoreError, with the tokens given back as well.
  bool CreatePlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs,
                    const std::vector<RateRule>& limits) override {
    auto c = pool_.Take();
    std::vector<std::string> p = {id, tokenHash, std::to_string(nowMs)};
    AddRules(p, limits);
    Result r = c->Run("register", p);
    // "t" is PostgreSQL's text for true.
    return r.Rows() == 1 && r.Text(0, 0) == "t";
  }

  std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) override {
    auto c = pool_.Take();
    Result r = c->Run("player_by_token", {tokenHash});
    // At most one row can match, as token_hash is unique. A banned player is found too, with the
    // flag set, and the caller has to look at it.
    if (r.Rows() == 0) return std::nullopt;
    return Player{r.Text(0, 0), r.Text(0, 1) == "t"};
  }

  // All of the upload happens inside lb_upload, so the tokens, the entry and its counts change
  // together or not at all. With 900 stored and 700 sent, the name and time are updated, but
  // `best` stays 900, the rank is that of 900 and the old verified flag remains.
  UploadResult Upload(const std::string& board, const std::string& playerId, const std::string& name, int64_t score,
                      const UploadClaim& claim, int64_t nowMs, const std::vector<RateRule>& limits) override {
    auto c = pool_.Take();
    // In the order of $1 to $7 in "upload"; AddRules appends $8 to $10.
    std::vector<std::string> p = {board,
                                  playerId,
                                  name,
                                  std::to_string(score),
                                  claim.verified ? "true" : "false",
                                  std::to_string(claim.game),
                                  std::to_string(nowMs)};
    AddRules(p, limits);
    Result r = c->Run("upload", p);
    if (r.Rows() != 1) throw StoreError("PostgreSQL: the upload stored nothing");
    UploadResult out;
    const int64_t outcome = r.Int(0, 0);
    // Returns before the other columns are read: lb_upload leaves the rank NULL here, and Int
    // would throw on it.
    if (outcome == 1) {
      out.status = UploadResult::Status::RateLimited;
      return out;
    }
    // An older game has no rank in the answer either, so it is read for a stored upload alone. The
    // best score, flag and newest game below are then those of the entry as it stands.
    if (outcome == 2) out.status = UploadResult::Status::OlderGame;
    else out.rank = r.Int(0, 2);
    out.best = r.Int(0, 1);
    out.verified = r.Text(0, 3) == "t";
    out.lastGame = r.Int(0, 4);
    return out;
  }

  std::vector<Row> Top(const std::string& board, int limit) override {
    auto c = pool_.Take();
    Result r = c->Run("top", {board, std::to_string(limit)});
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(r.Rows()));
    // The rank is the position: the query sorts by score and then by seq, the same order lb_rank
    // counts in. Two entries of 500 with seq 3 and 8 get ranks 1 and 2, not a shared one.
    for (int i = 0; i < r.Rows(); ++i) rows.push_back({i + 1, r.Text(i, 0), r.Int(i, 1), r.Text(i, 2) == "t"});
    return rows;
  }

  std::optional<Row> RowOf(const std::string& board, const std::string& playerId) override {
    auto c = pool_.Take();
    Result r = c->Run("row_of", {board, playerId});
    if (r.Rows() == 0) return std::nullopt;
    // The query's columns are name, score, rank, flag, while Row starts with the rank, hence the
    // indexes out of order.
    return Row{r.Int(0, 2), r.Text(0, 0), r.Int(0, 1), r.Text(0, 3) == "t"};
  }

  // One entry for each board the player is on, in no set order; empty for an unknown player.
  std::vector<PlayerEntry> EntriesOf(const std::string& playerId) override {
    auto c = pool_.Take();
    Result r = c->Run("entries_of", {playerId});
    std::vector<PlayerEntry> out;
    for (int i = 0; i < r.Rows(); ++i)
      out.push_back({r.Text(i, 0), Row{r.Int(i, 3), r.Text(i, 1), r.Int(i, 2), r.Text(i, 4) == "t"}});
    return out;
  }

  bool RemoveEntry(const std::string& board, const std::string& playerId) override {
    auto c = pool_.Take();
    // A function called in SELECT returns one row even when nothing was removed, so the row count
    // needs no check.
    return c->Run("remove", {board, playerId}).Text(0, 0) == "t";
  }

  // Returns how many entries went. Each takes its count out of the rank buckets in the same
  // transaction, so the ranks of the others stay right.
  int64_t RemoveUnverified(const std::string& board) override {
    auto c = pool_.Take();
    return c->Run("remove_unverified", {board}).Int(0, 0);
  }

  bool SetBanned(const std::string& playerId, bool banned) override {
    auto c = pool_.Take();
    // RETURNING gives a row whenever the player exists, even if the flag had this value before;
    // false means an unknown id.
    return c->Run("set_banned", {playerId, banned ? "true" : "false"}).Rows() == 1;
  }

  // Removes at most `limit` buckets and returns how many. A bucket that is gone starts full at its
  // next use, so `beforeMs` must lie far enough back for it to have refilled: with a capacity of
  // 10 and 0.5 tokens a second, 20 seconds.
  int64_t PruneRateBuckets(int64_t beforeMs, int limit) override {
    auto c = pool_.Take();
    return c->Run("prune", {std::to_string(beforeMs), std::to_string(limit)}).Affected();
  }

  // An exact count, which PostgreSQL gets by scanning, so it costs more as the buckets grow.
  int64_t RateBucketCount() override {
    auto c = pool_.Take();
    return c->Run("bucket_count", {}).Int(0, 0);
  }

  // Waits for a free connection like any request. When the check finds a broken connection, Fail
  // tries to open it again, so a later check can succeed. `why` may be null.
  bool Healthy(std::string* why) override {
    // A transaction that writes its commit to the log: a full disk fails it.
    try {
      auto c = pool_.Take();
      c->Exec("SELECT txid_current()");
      return true;
    } catch (const StoreError& e) {
      if (why) *why = e.what();
      return false;
    }
  }

  bool Backup(const std::string&, std::string* error) override {
    if (error) *error = "a PostgreSQL database is backed up with pg_dump (docs/leaderboard.md)";
    return false;
  }

  const char* Kind() const override { return "postgresql"; }

 private:
  // Appends three lists in which the same index is the same rule, as lb_take walks them together.
  // Call it after the other parameters, since both statements expect the lists last.
  static void AddRules(std::vector<std::string>& p, const std::vector<RateRule>& limits) {
    std::vector<std::string> keys, caps, rates;
    for (const RateRule& r : limits) {
      keys.push_back(r.key);
      caps.push_back(Text(r.capacity));
      // The SQL counts elapsed time in milliseconds: 0.5 a second is sent as 0.0005, and 2000 ms
      // then add one token.
      rates.push_back(Text(r.perSecond / 1000.0));
    }
    p.push_back(ArrayOf(keys));
    p.push_back(ArrayOf(caps));
    p.push_back(ArrayOf(rates));
  }

  Pool<Connection> pool_;
};

}  // namespace

// Returns null with the reason in `error`, which may itself be null, when the database cannot be
// reached or set up. Exceptions other than StoreError pass through.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections, std::string* error) {
  try {
    return std::make_unique<PostgresStore>(url, connections);
  } catch (const StoreError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace leaderboard

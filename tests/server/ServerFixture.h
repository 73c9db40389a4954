// What the service's tests share: a storage of each kind (SQLite in a fresh
// folder; PostgreSQL in a fresh schema of the server CINDRAL_TEST_POSTGRES_URL
// names), the service running in this process on a free port with a clock
// the test sets, and a small HTTP client.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/tools/PlayedGame.h"
#include "server/Service.h"
#include "server/Store.h"

namespace servertest {

using nlohmann::json;

// A folder removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Where a test's data lives, for both kinds; opening it twice (a restart)
// finds what the first one stored.
class Storage {
 public:
  explicit Storage(const std::string& kind);
  ~Storage();
  // False when this kind cannot run here (no PostgreSQL server named).
  bool Available() const { return available_; }
  std::unique_ptr<leaderboard::Store> Open() const;
  // The command-line arguments that give a process this storage.
  std::vector<std::string> ProcessArgs() const;
  bool IsPostgres() const { return postgres_; }
  // PostgreSQL: the test's schema, and the URL of another database on the
  // same server with that schema first in the search path.
  const std::string& Schema() const { return schema_; }
  std::string UrlOfDatabase(const std::string& database) const;

 private:
  bool postgres_;
  bool available_ = true;
  TempDir dir_;
  std::string url_, schema_;
};

// The service on 127.0.0.1 and a free port, answering on its own thread.
class RunningService {
 public:
  RunningService(leaderboard::Store& store, leaderboard::ServiceOptions options);
  ~RunningService();
  int Port() const { return port_; }

 private:
  leaderboard::LeaderboardServer server_;
  int port_;
  std::thread thread_;
};

struct Reply {
  int status = 0;
  json body;
  std::string Error() const { return body.is_object() && body.contains("error") ? body["error"].dump() : body.dump(); }
};

class Client {
 public:
  explicit Client(int port) : http_("127.0.0.1", port) {}
  Reply Get(const std::string& path);
  Reply Post(const std::string& path);
  Reply Put(const std::string& path, const std::string& body, const std::string& token);

 private:
  httplib::Client http_;
};

inline const std::string kBoard = std::string(64, 'a');
inline const std::string kOtherBoard = std::string(63, 'a') + "b";

// Runs SQL on the server CINDRAL_TEST_POSTGRES_URL names (outside any test schema).
void PostgresExec(const std::string& sql);

// CI asks for the PostgreSQL cases to run (CINDRAL_REQUIRE_POSTGRES=1):
// then a missing server fails them instead of skipping them.
bool PostgresRequired();

// Skips the test, or fails it when CI requires PostgreSQL.
#define SKIP_WITHOUT_STORAGE(storage)                                                                   \
  if (!(storage).Available()) {                                                                        \
    if (::servertest::PostgresRequired()) FAIL() << "CINDRAL_REQUIRE_POSTGRES=1 without CINDRAL_TEST_POSTGRES_URL"; \
    GTEST_SKIP() << "no PostgreSQL server (CINDRAL_TEST_POSTGRES_URL is not set)";                     \
  }

// A bound game of a player, played by the first legal chain in cell order.
using Game = leaderboard::PlayedGame;
inline Game Play(const std::string& playerId, uint64_t number, size_t moves) {
  return leaderboard::PlayFirstChains(playerId, number, moves);
}
using leaderboard::LegalPairs;
// An upload's body: the name, the score and the game's replay.
std::string GameBody(const std::string& name, const Game& game);

// Test names of the two kinds, for the parameterised suites.
std::string KindName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace servertest

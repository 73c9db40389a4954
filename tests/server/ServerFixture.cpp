/*
 * Sets up and tears down what a server test runs on. A Storage picks an SQLite file in its
 * temporary folder or a new PostgreSQL schema, and opens stores on it. RunningService serves such
 * a store on a thread, and Client turns its HTTP answers into Reply values. The store is held by
 * reference, so it must outlive the service, and the Storage must outlive both because its
 * destructor deletes the data.
 */
#include "tests/server/ServerFixture.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <random>

namespace servertest {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "cindral-lb-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in tmpl, so path_ can be set only afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {

std::string PostgresUrl() {
  const char* url = std::getenv("CINDRAL_TEST_POSTGRES_URL");
  return url ? url : "";
}

void AdminExec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string why = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("PostgreSQL: " + why);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(c, sql.c_str());
  // Of several statements in one string, PQexec returns the last result. A final SELECT would
  // count as failure here, since it returns rows.
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // Copied before PQfinish, which frees the connection that owns the message.
  std::string why = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("PostgreSQL: " + why);
}

}  // namespace

Storage::Storage(const std::string& kind) : postgres_(kind == "Postgres") {
  if (!postgres_) {
    url_ = dir_.Path() + "/leaderboard.db";
    return;
  }
  const std::string base = PostgresUrl();
  if (base.empty()) {
    available_ = false;
    return;
  }
  // A schema of the test's own: the tests run in parallel on one server.
  std::random_device rd;
  schema_ = "lbtest_" + std::to_string(rd()) + "_" + std::to_string(rd());
  AdminExec(base, "CREATE SCHEMA " + schema_);
  // %3D is an encoded equals sign inside the options value: a base ending in /db gains
  // ?options=-csearch_path%3Dlbtest_1_2, and one that already has a query gains it after &.
  url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
}

Storage::~Storage() {
  if (postgres_ && !schema_.empty()) {
    try {
      AdminExec(PostgresUrl(), "DROP SCHEMA " + schema_ + " CASCADE");
    } catch (const std::exception&) {
    }
  }
}

void PostgresExec(const std::string& sql) { AdminExec(PostgresUrl(), sql); }

std::string Storage::UrlOfDatabase(const std::string& database) const {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(PostgresUrl().c_str(), &error);
  if (!options) {
    std::string why = error ? error : "cannot read";
    PQfreemem(error);
    throw std::runtime_error("CINDRAL_TEST_POSTGRES_URL: " + why);
  }
  // Host, port and user follow as query parameters. The base URL's dbname and options are skipped
  // below, as they would override the two set here.
  std::string url = "postgresql:///" + database + "?options=-csearch_path%3D" + schema_;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (o->val && *o->val && std::string(o->keyword) != "dbname" && std::string(o->keyword) != "options")
      url += std::string("&") + o->keyword + "=" + o->val;
  PQconninfoFree(options);
  return url;
}

std::unique_ptr<leaderboard::Store> Storage::Open() const {
  std::string error;
  auto store = postgres_ ? leaderboard::OpenPostgresStore(url_, 4, &error) : leaderboard::OpenSqliteStore(url_, &error);
  if (!store) throw std::runtime_error(error);
  return store;
}

std::vector<std::string> Storage::ProcessArgs() const {
  if (postgres_) return {"--database", url_};
  return {"--data-dir", dir_.Path()};
}

// port_ is initialised from server_, so server_ must stay declared first. Port 0 lets the system
// choose.
RunningService::RunningService(leaderboard::Store& store, leaderboard::ServiceOptions options)
    : server_(store, std::move(options)), port_(server_.Bind("127.0.0.1", 0)) {
  if (port_ <= 0) throw std::runtime_error("cannot bind");
  // The socket listens from Bind on: requests wait in its queue until Run
  // takes them, so nothing needs to wait for the thread.
  thread_ = std::thread([this] { server_.Run(); });
}

RunningService::~RunningService() {
  // Run holds the thread until Stop, so joining first would hang.
  server_.Stop();
  thread_.join();
}

namespace {
Reply Read(const httplib::Result& r) {
  Reply out;
  // No answer at all leaves status 0.
  if (!r) return out;
  out.status = r->status;
  // A body that is not JSON becomes a discarded value instead of an exception.
  out.body = json::parse(r->body, nullptr, false);
  return out;
}
}  // namespace

Reply Client::Get(const std::string& path) { return Read(http_.Get(path.c_str())); }

Reply Client::Post(const std::string& path) { return Read(http_.Post(path.c_str(), "", "application/json")); }

Reply Client::Put(const std::string& path, const std::string& body, const std::string& token) {
  httplib::Headers headers;
  // The token is sent as given, so callers include the Bearer prefix.
  if (!token.empty()) headers.emplace("Authorization", token);
  return Read(http_.Put(path.c_str(), headers, body, "application/json"));
}

bool PostgresRequired() {
  const char* r = std::getenv("CINDRAL_REQUIRE_POSTGRES");
  return r && std::string(r) == "1";
}

std::string GameBody(const std::string& name, const Game& game) {
  return json{{"name", name}, {"score", game.score}, {"replay", game.Text()}}.dump();
}

std::string KindName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace servertest

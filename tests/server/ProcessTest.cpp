// The program itself: one command starts it, it logs one line per request
// without the token, stops cleanly on SIGTERM, and a new start on the same
// storage has everything the old one stored; the port is its own, its log
// never holds an answer, a full disk is answered and logged, the
// operator's commands and backups work while it serves.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/ServerFixture.h"
#include "tests/server/ServiceProcess.h"

namespace servertest {
namespace {

using Process = ServiceProcess;

// Runs the built service as a child process and judges it from outside, by its answers, exit
// codes, log lines and files. A test starts the process on storage of its own, waits for the port
// it reports, talks to it over HTTP or through the admin command, and ends it with a signal. The
// log is examined after that end, when the last lines are out. Restart tests begin a second
// process on the same storage or on a copy, and compare what it serves with what the first one
// took. The parameter of this fixture is the kind of storage; the plain tests choose theirs
// themselves.
class ProcessTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ProcessTest, ServesStopsCleanlyOnSigtermAndKeepsEverythingForTheNextStart) {
  Storage storage(GetParam());
  SKIP_WITHOUT_STORAGE(storage);
  std::string id, token;
  Game game;
  {
    // The inner scope ends this process before the next one opens the same storage.
    Process server(storage.ProcessArgs());
    const int port = server.WaitForPort();
    ASSERT_GT(port, 0);
    Client client(port);
    ASSERT_EQ(client.Get("/healthz").status, 200);
    Reply r = client.Post("/v1/players");
    ASSERT_EQ(r.status, 201);
    id = r.body["playerId"];
    token = r.body["token"];
    game = Play(id, 1, 25);
    r = client.Put("/v1/boards/" + kBoard + "/entries/" + id, GameBody("Kept", game), "Bearer " + token);
    ASSERT_EQ(r.status, 200) << r.Error();
    // An empty authorization must be refused as such, with 401, even though the body holds no
    // entry either.
    EXPECT_EQ(client.Put("/v1/boards/" + kBoard + "/entries/" + id, "{}", "").status, 401);
    r = client.Put("/v1/boards/" + kBoard + "/entries/" + id, R"({"name":"Kept","score":4242})", "Bearer " + token);
    EXPECT_EQ(r.status, 400) << "a bare score, to a service that ranks only games: " << r.Error();
    EXPECT_EQ(server.Terminate(), 0) << "a clean stop";
    int requests = 0;
    for (const std::string& l : server.lines) {
      EXPECT_EQ(l.find(token), std::string::npos) << "the token is never logged: " << l;
      if (l.find(" /healthz ") != std::string::npos || l.find(" /v1/") != std::string::npos) ++requests;
    }
    // The five are the health check, the new player and three uploads. The two refused uploads
    // count as well, so a refusal has its line too.
    EXPECT_EQ(requests, 5) << "one line a request";
    EXPECT_EQ(server.lines.back(), "stopped");
  }
  Process again(storage.ProcessArgs());
  const int port = again.WaitForPort();
  ASSERT_GT(port, 0);
  Client client(port);
  Reply r = client.Get("/v1/boards/" + kBoard + "/entries");
  ASSERT_EQ(r.status, 200);
  // The whole body is compared, so a second row or an extra field would fail. The score is that of
  // the game, and the refused 4242 has left no trace.
  EXPECT_EQ(r.body,
            (json{{"entries", {{{"rank", 1}, {"name", "Kept"}, {"score", game.score}, {"verified", true}}}}}));
  r = client.Put("/v1/boards/" + kBoard + "/entries/" + id, GameBody("Kept", Play(id, 2, 30)), "Bearer " + token);
  EXPECT_EQ(r.status, 200) << "the player's token survives the restart: " << r.Error();
  // By now the second game has been taken. Sending the first one again must succeed without
  // replacing it, which the "unchanged" field reports.
  r = client.Put("/v1/boards/" + kBoard + "/entries/" + id, GameBody("Kept", game), "Bearer " + token);
  EXPECT_EQ(r.status, 200) << "the older game sent again changes nothing: " << r.Error();
  // The default of false covers an answer without the field, so its absence fails the test.
  EXPECT_TRUE(r.body.value("unchanged", false)) << "and the newest game taken is kept: " << r.body.dump();
  EXPECT_EQ(again.Terminate(), 0);
}

TEST(ProcessArguments, BadArgumentsStopBeforeAnythingStarts) {
  // Each entry is pasted into a shell command, which splits it into words. The last two are an
  // admin call without a command and one with an unknown command.
  for (const char* bad : {"--port 70000", "--database mysql://x", "--player-limit 5", "--register-limit 0/1",
                          "--log-rotate 5X", "--clients-per-address -1", "--bogus", "admin", "admin bogus"}) {
    const std::string command = std::string(LEADERBOARD_BINARY) + " " + bad + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The code must be exactly 2, which tells a refused argument from a failed start, such as a
    // port in use, which exits with 1. The exit status means something only after a normal exit,
    // hence the first check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << bad;
  }
}

// The output of a command and its exit code.
std::pair<int, std::string> Command(const std::string& command) {
  std::string out;
  // Error output is merged into the same pipe, so a failing command's message appears in the
  // test's own message.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return {-1, ""};
  char buf[4096];
  // The pipe is read to its end before waiting for the exit. A command with much output would
  // otherwise block on a full pipe while the test waits for it.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  // A command ended by a signal has no exit code and is reported as -1, like one that could not be
  // started.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Admin(const std::vector<std::string>& storage, const std::string& command) {
  std::string c = std::string(LEADERBOARD_BINARY) + " admin";
  // The quotes keep characters such as & and ? in a database URL from the shell. An argument that
  // itself holds a single quote would break out of them.
  for (const std::string& a : storage) c += " '" + a + "'";
  // The command stays unquoted, so that "ban" and its player reach the program as two arguments.
  return c + " " + command;
}

// One number of the service's /metrics.
int64_t Metric(int port, const std::string& name) {
  httplib::Client http("127.0.0.1", port);
  auto r = http.Get("/metrics");
  if (!r) return -1;
  // The line break before and the space after make the match a whole name at the start of a line,
  // so neither a longer name nor a comment line is taken for it.
  const size_t at = r->body.find("\n" + name + " ");
  // The offset skips the name, the line break and the space: in "\nabc 3" the match is at 0 and
  // the number at 3 + 2 = 5. A missing metric gives -1, as does a failed request, so a caller
  // cannot tell them apart.
  return at == std::string::npos ? -1 : std::stoll(r->body.substr(at + name.size() + 2));
}

// Gives a connected socket that the caller must close, or -1 with nothing left open.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(ProcessPort, ASecondServiceOnAPortInUseExitsWithoutServing) {
  TempDir a, b;
  Process first({"--data-dir", a.Path()});
  const int port = first.WaitForPort();
  ASSERT_GT(port, 0);
  first.DrainOutput();
  // The second service has a data directory of its own, so the port is the only thing the two
  // compete for.
  Process second({"--data-dir", b.Path(), "--port", std::to_string(port)});
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_EQ(Client(port).Get("/healthz").status, 200) << "the first one keeps its port";
}

// A client that sends its request head a line at a time never ends: the
// stop closes it with the idle ones and ends once nothing is in progress.
TEST(ProcessStop, SigtermEndsTheServiceWhileASlowClientTrickles) {
  TempDir d;
  // A head may take an hour here, so the head's deadline cannot be what closes the slow client
  // during the test.
  Process server({"--data-dir", d.Path(), "--head-timeout", "3600"});
  const int port = server.WaitForPort();
  ASSERT_GT(port, 0);
  const int idle = Connect(port), slow = Connect(port);
  ASSERT_GE(idle, 0);
  ASSERT_GE(slow, 0);
  // These 23 bytes are the request line alone. No blank line ever follows, so the head stays
  // unfinished.
  ASSERT_GT(::send(slow, "GET /healthz HTTP/1.1\r\n", 23, MSG_NOSIGNAL), 0);
  // Both are the service's once it counts them (and this one asking).
  for (int i = 0; i < 3000 && Metric(port, "cindral_open_connections") < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Written by the trickling thread and read by the test's own.
  std::atomic<bool> closedByService{false};
  std::thread trickle([&] {
    // The guard ends the thread if the service never closes the socket. The flag then stays false
    // and the test fails instead of hanging.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; std::chrono::steady_clock::now() < guard; ++i) {
      const std::string line = "X-Slow-" + std::to_string(i) + ": 1\r\n";
      pollfd p{slow, POLLIN, 0};
      // A closed connection shows either as a failed send or as a readable socket, since its end
      // counts as something to read. The wait of up to 100 ms also sets the pace of the lines.
      if (::send(slow, line.data(), line.size(), MSG_NOSIGNAL) < 0 || ::poll(&p, 1, 100) > 0) {
        closedByService = true;
        return;
      }
    }
  });
  EXPECT_EQ(server.Terminate(), 0);
  // The thread must be done before the sockets are closed below, or it would go on using a
  // descriptor that is no longer its own.
  trickle.join();
  EXPECT_TRUE(closedByService) << "the service ended only once the client gave up";
  ::close(idle);
  ::close(slow);
}

// Nobody reads the service's output after its first line: the log drops
// lines and counts them, and every request is answered all the same.
TEST(ProcessLog, AReaderThatStopsReadingHoldsNoAnswer) {
  TempDir d;
  // A short queue makes the loss come early: once the unread pipe is full, 64 waiting lines are
  // all the log may hold.
  Process server({"--data-dir", d.Path(), "--log-queue-lines", "64"});
  const int port = server.WaitForPort();
  ASSERT_GT(port, 0);
  httplib::Client http("127.0.0.1", port);
  http.set_read_timeout(30, 0);
  int answered = 0;
  // The number has to be large enough to fill first the pipe and then the queue. With fewer
  // requests no line would be dropped and the check of the counter below would fail.
  for (int i = 0; i < 2000; ++i) {
    auto r = http.Get("/healthz");
    if (!r || r->status != 200) break;
    ++answered;
  }
  EXPECT_EQ(answered, 2000);
  // Asked while the output is still unread, so the count must be kept as lines are dropped and not
  // only at the end.
  EXPECT_GT(Metric(port, "cindral_log_lines_dropped_total"), 0);
  EXPECT_EQ(server.Terminate(), 0);
  bool counted = false;
  for (const std::string& l : server.lines) counted |= l.find("log lines the log could not keep up with") != std::string::npos;
  EXPECT_TRUE(counted) << "the log ends with the count of lines it dropped";
}

TEST(ProcessLog, ALogFileIsRotatedBySize) {
  TempDir d;
  const std::string log = d.Path() + "/service.log";
  // The limit is 2 KB a file, and two old files are kept beside the current one.
  Process server({"--data-dir", d.Path(), "--log-file", log, "--log-rotate", "2K", "--log-keep", "2"});
  const int port = server.WaitForPort();
  ASSERT_GT(port, 0) << "the first line is on standard output too";
  Client client(port);
  // The requests must write more than three files can hold. Only then does the missing fourth file
  // show that old ones are deleted.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(client.Get("/healthz").status, 200);
  EXPECT_EQ(server.Terminate(), 0);
  namespace fs = std::filesystem;
  for (const std::string& f : {log, log + ".1", log + ".2"}) {
    ASSERT_TRUE(fs::exists(f)) << f;
    // The 200 bytes over the 2048 leave room for a line that crosses the limit.
    EXPECT_LT(fs::file_size(f), 2048u + 200u) << f;
  }
  EXPECT_FALSE(fs::exists(log + ".3")) << "two old files are kept";
  std::ifstream in(log);
  std::string last, line;
  while (std::getline(in, line)) last = line;
  EXPECT_EQ(last, "stopped");
}

// The database's file may not grow (a full disk): writes are answered
// with 503, /healthz says so, the log says why; once it may grow again the
// service goes on without a restart.
TEST(ProcessStorage, AFullDiskIsAnsweredLoggedAndOutlived) {
  TempDir d;
  // Bare scores are accepted with this option, so the test can upload without playing a game.
  Process server({"--data-dir", d.Path(), "--unverified-scores"});
  const int port = server.WaitForPort();
  ASSERT_GT(port, 0);
  Client client(port);
  Reply r = client.Post("/v1/players");
  ASSERT_EQ(r.status, 201);
  const std::string path = "/v1/boards/" + kBoard + "/entries/" + r.body["playerId"].get<std::string>();
  const std::string bearer = "Bearer " + r.body["token"].get<std::string>();
  // This first upload goes through before the limit is set, and it makes sure that SQLite's
  // write-ahead log exists to be measured.
  ASSERT_EQ(client.Put(path, R"({"name":"Disk","score":1})", bearer).status, 200);
  struct stat wal{};
  ASSERT_EQ(::stat((d.Path() + "/leaderboard.db-wal").c_str(), &wal), 0);
  // The soft limit is the log's present size, so it cannot grow by a byte. The hard limit stays
  // open, because an unprivileged process may raise the soft limit again only up to the hard one.
  rlimit full{static_cast<rlim_t>(wal.st_size), RLIM_INFINITY};
  // The limit is put on the running service from outside. Linux also sends SIGXFSZ for a write
  // beyond it, which ends a process by default, so the answers below show that the service
  // outlives the signal too.
  ASSERT_EQ(prlimit(server.Pid(), RLIMIT_FSIZE, &full, nullptr), 0);
  EXPECT_EQ(client.Put(path, R"({"name":"Disk","score":2})", bearer).status, 503);
  EXPECT_EQ(client.Get("/healthz").status, 503) << "the health check writes";
  // At least two, for the upload and the health check that were just answered with 503.
  EXPECT_GE(Metric(port, "cindral_unavailable_total"), 2);
  const rlimit room{RLIM_INFINITY, RLIM_INFINITY};
  ASSERT_EQ(prlimit(server.Pid(), RLIMIT_FSIZE, &room, nullptr), 0);
  EXPECT_EQ(client.Get("/healthz").status, 200);
  // The same process takes the write, and the score of 3 in the answer shows that it was stored.
  EXPECT_EQ(client.Put(path, R"({"name":"Disk","score":3})", bearer).body["score"], 3);
  EXPECT_EQ(server.Terminate(), 0);
  int why = 0;
  for (const std::string& l : server.lines)
    why += l.find("storage error (") != std::string::npos && l.find("SQLite") != std::string::npos ? 1 : 0;
  EXPECT_GE(why, 2) << "each failure is logged with SQLite's reason";
}

// While the service runs on its SQLite file, `admin` reaches it through
// its control socket: lists, bans, and takes a backup that a new service
// starts from.
TEST(ProcessBackup, AnSQLiteBackupTakenWhileServingHasEverything) {
  TempDir d, restored;
  const std::vector<std::string> storage = {"--data-dir", d.Path()};
  std::vector<std::string> serving = storage;
  serving.push_back("--unverified-scores");
  Process server(serving);
  const int port = server.WaitForPort();
  ASSERT_GT(port, 0);
  // This test does not look at the log, so the output is read away and cannot fill its pipe.
  server.DrainOutput();
  Client client(port);
  Reply a = client.Post("/v1/players"), b = client.Post("/v1/players");
  const std::string aId = a.body["playerId"], bId = b.body["playerId"];
  const std::string aBearer = "Bearer " + a.body["token"].get<std::string>();
  const std::string bBearer = "Bearer " + b.body["token"].get<std::string>();
  ASSERT_EQ(client.Put("/v1/boards/" + kBoard + "/entries/" + aId, R"({"name":"Kept","score":4242})", aBearer).status,
            200);
  ASSERT_EQ(client.Put("/v1/boards/" + kBoard + "/entries/" + bId, R"({"name":"Cheat","score":9999})", bBearer).status,
            200);
  auto [code, out] = Command(Admin(storage, "entries " + aId));
  EXPECT_EQ(code, 0) << out;
  // The other player's 9999 stands above 4242, hence rank 2.
  EXPECT_NE(out.find(kBoard + " rank 2 score 4242 name Kept"), std::string::npos) << out;
  std::tie(code, out) = Command(Admin(storage, "ban " + bId));
  EXPECT_EQ(code, 0) << out;
  // The ban was made by another process, and the running service must honour it at the next upload
  // without a restart.
  EXPECT_EQ(client.Put("/v1/boards/" + kBoard + "/entries/" + bId, R"({"name":"Cheat","score":1})", bBearer).status, 403);
  // The copy gets the file name the service uses in its data directory, so the directory can be
  // served as it is.
  std::tie(code, out) = Command(Admin(storage, "backup " + restored.Path() + "/leaderboard.db"));
  EXPECT_EQ(code, 0) << out;
  std::tie(code, out) = Command(Admin(storage, "bogus"));
  EXPECT_EQ(code, 2) << out;
  EXPECT_EQ(server.Terminate(), 0);

  Process again({"--data-dir", restored.Path(), "--unverified-scores"});
  const int second = again.WaitForPort();
  ASSERT_GT(second, 0);
  again.DrainOutput();
  Client restart(second);
  // Only one row is left, and it has moved from rank 2 to rank 1: the banned player's row is off
  // the board in the copy.
  EXPECT_EQ(restart.Get("/v1/boards/" + kBoard + "/entries").body,
            (json{{"entries", {{{"rank", 1}, {"name", "Kept"}, {"score", 4242}, {"verified", false}}}}}));
  // The token was issued by the first service, so the copy must hold what is needed to recognise
  // it.
  Reply r = restart.Put("/v1/boards/" + kBoard + "/entries/" + aId, R"({"name":"Kept","score":5000})", aBearer);
  EXPECT_EQ(r.body, (json{{"rank", 1}, {"score", 5000}, {"verified", false}})) << "the token survives in the copy";
  EXPECT_EQ(restart.Put("/v1/boards/" + kBoard + "/entries/" + bId, "{}", bBearer).status, 403) << "the ban too";
}

// pg_dump of a running service's database, restored into a fresh database
// with pg_restore: the board, its ranks and the tokens come back.
TEST(ProcessBackup, APostgresDumpRestoresIntoAFreshDatabase) {
  Storage storage("Postgres");
  SKIP_WITHOUT_STORAGE(storage);
  std::vector<std::string> serving = storage.ProcessArgs();
  serving.push_back("--unverified-scores");
  Process server(serving);
  const int port = server.WaitForPort();
  ASSERT_GT(port, 0);
  server.DrainOutput();
  Client client(port);
  std::vector<std::pair<std::string, std::string>> players;
  for (int i = 0; i < 3; ++i) {
    Reply r = client.Post("/v1/players");
    players.emplace_back(r.body["playerId"], "Bearer " + r.body["token"].get<std::string>());
    // The scores are 100, 200 and 300 for P0, P1 and P2, so the board runs in the reverse order of
    // their creation.
    ASSERT_EQ(client.Put("/v1/boards/" + kBoard + "/entries/" + players.back().first,
                         json{{"name", "P" + std::to_string(i)}, {"score", 100 * (i + 1)}}.dump(), players.back().second)
                  .status,
              200);
  }
  TempDir dump;
  const char* base = std::getenv("CINDRAL_TEST_POSTGRES_URL");
  // The dump is confined to this test's schema and leaves out whatever else the database holds. It
  // is taken while the service is still running.
  auto [code, out] = Command("pg_dump --format=custom --schema=" + storage.Schema() + " --file=" + dump.Path() +
                             "/board.dump '" + base + "'");
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(server.Terminate(), 0);

  std::random_device rd;
  // The random number keeps runs that share a database server from choosing the same name.
  const std::string db = "lbrestore_" + std::to_string(rd());
  PostgresExec("CREATE DATABASE " + db);
  const std::string url = storage.UrlOfDatabase(db);
  // Without owners the restored tables belong to the connecting user, so the roles of the old
  // database need not exist.
  std::tie(code, out) = Command("pg_restore --no-owner --dbname='" + url + "' " + dump.Path() + "/board.dump");
  EXPECT_EQ(code, 0) << out;
  {
    Process again({"--database", url, "--unverified-scores"});
    const int second = again.WaitForPort();
    ASSERT_GT(second, 0);
    again.DrainOutput();
    Client restart(second);
    // The limit of 2 leaves out P0, whose 100 is the lowest score.
    EXPECT_EQ(restart.Get("/v1/boards/" + kBoard + "/entries?limit=2").body,
              (json{{"entries",
                     {{{"rank", 1}, {"name", "P2"}, {"score", 300}, {"verified", false}},
                      {{"rank", 2}, {"name", "P1"}, {"score", 200}, {"verified", false}}}}}));
    Reply r = restart.Put("/v1/boards/" + kBoard + "/entries/" + players[0].first, R"({"name":"P0","score":250})",
                          players[0].second);
    // P0 rises from 100 to 250, between P2's 300 and P1's 200, which makes it second.
    EXPECT_EQ(r.body, (json{{"rank", 2}, {"score", 250}, {"verified", false}})) << r.Error();
    std::tie(code, out) = Command(Admin({"--database", url}, "entries " + players[1].first));
    EXPECT_EQ(code, 0) << out;
    // P1 has not uploaded again. Its rank went from 2 to 3 because P0 passed it.
    EXPECT_NE(out.find("rank 3 score 200"), std::string::npos) << out;
    EXPECT_EQ(again.Terminate(), 0);
  }
  // Postgres refuses to drop a database that has connections, so the service above had to end
  // first, with its scope.
  PostgresExec("DROP DATABASE " + db);
}

// Only the parameterised test runs once for each kind of storage, and the last argument gives each
// run its name.
INSTANTIATE_TEST_SUITE_P(, ProcessTest, ::testing::Values("SQLite", "Postgres"), KindName);

}  // namespace
}  // namespace servertest

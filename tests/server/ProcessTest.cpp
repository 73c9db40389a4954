// The program itself: one command starts it, it logs one line per request
// without the token, stops cleanly on SIGTERM, and a new start on the same
// storage has everything the old one stored.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/server/ServerFixture.h"
#include "tests/server/ServiceProcess.h"

namespace servertest {
namespace {

using Process = ServiceProcess;

class ProcessTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ProcessTest, ServesStopsCleanlyOnSigtermAndKeepsEverythingForTheNextStart) {
  Storage storage(GetParam());
  SKIP_WITHOUT_STORAGE(storage);
  std::string id, token;
  {
    Process server(storage.ProcessArgs());
    const int port = server.WaitForPort();
    ASSERT_GT(port, 0);
    Client client(port);
    ASSERT_EQ(client.Get("/healthz").status, 200);
    Reply r = client.Post("/v1/players");
    ASSERT_EQ(r.status, 201);
    id = r.body["playerId"];
    token = r.body["token"];
    r = client.Put("/v1/boards/" + kBoard + "/entries/" + id, R"({"name":"Kept","score":4242})", "Bearer " + token);
    ASSERT_EQ(r.status, 200) << r.Error();
    EXPECT_EQ(client.Put("/v1/boards/" + kBoard + "/entries/" + id, "{}", "").status, 401);
    EXPECT_EQ(server.Terminate(), 0) << "a clean stop";
    int requests = 0;
    for (const std::string& l : server.lines) {
      EXPECT_EQ(l.find(token), std::string::npos) << "the token is never logged: " << l;
      if (l.find(" /healthz ") != std::string::npos || l.find(" /v1/") != std::string::npos) ++requests;
    }
    EXPECT_EQ(requests, 4) << "one line a request";
    EXPECT_EQ(server.lines.back(), "stopped");
  }
  Process again(storage.ProcessArgs());
  const int port = again.WaitForPort();
  ASSERT_GT(port, 0);
  Client client(port);
  Reply r = client.Get("/v1/boards/" + kBoard + "/entries");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body, (json{{"entries", {{{"rank", 1}, {"name", "Kept"}, {"score", 4242}}}}}));
  r = client.Put("/v1/boards/" + kBoard + "/entries/" + id, R"({"name":"Kept","score":5000})", "Bearer " + token);
  EXPECT_EQ(r.status, 200) << "the player's token survives the restart: " << r.Error();
  EXPECT_EQ(again.Terminate(), 0);
}

TEST(ProcessArguments, BadArgumentsStopBeforeAnythingStarts) {
  for (const char* bad : {"--port 70000", "--database mysql://x", "--player-limit 5", "--bogus"}) {
    const std::string command = std::string(LEADERBOARD_BINARY) + " " + bad + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << bad;
  }
}

INSTANTIATE_TEST_SUITE_P(, ProcessTest, ::testing::Values("SQLite", "Postgres"), KindName);

}  // namespace
}  // namespace servertest

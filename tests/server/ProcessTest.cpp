// The program itself: one command starts it, it logs one line per request
// without the token, stops cleanly on SIGTERM, and a new start on the same
// storage has everything the old one stored.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/server/ServerFixture.h"

extern char** environ;

namespace servertest {
namespace {

// The program with its stdout on a pipe the test reads line by line.
class Process {
 public:
  explicit Process(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all = {LEADERBOARD_BINARY, "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, LEADERBOARD_BINARY, &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start " LEADERBOARD_BINARY);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~Process() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
  }
  // The next line of its output; empty at its end.
  std::string Line() {
    std::string line;
    for (int c; (c = fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    if (!line.empty()) lines.push_back(line);
    return line;
  }
  // Waits for the line that says where it listens; the port, or -1.
  int WaitForPort() {
    for (std::string l = Line(); !l.empty(); l = Line()) {
      const size_t at = l.find("listening on http://127.0.0.1:");
      if (at != std::string::npos) return std::stoi(l.substr(at + 30));
    }
    return -1;
  }
  // Sends SIGTERM, reads the rest of the output, returns the exit status.
  int Terminate() {
    kill(pid_, SIGTERM);
    while (!Line().empty()) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::vector<std::string> lines;

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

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

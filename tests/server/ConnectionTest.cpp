// The service's connections on the open internet: idle and slow sockets
// cost no worker, a request's head has one deadline however slowly it
// trickles, bodies are limited as they are read whatever their framing,
// one address may hold only so many connections, the port is its alone,
// and a stop waits for the answers in progress and for nothing else. The
// tests wait on events (an answer, a socket's end); a guard of 30 s only
// ends a test whose event never comes.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

constexpr int kGuardMs = 30'000;

// A TCP connection to the service from a given loopback address.
class Socket {
 public:
  Socket(int port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Socket() { ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Connected() const { return connected_; }
  bool Send(const std::string& s) { return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
  // Whether the service has closed it (or sent something), without waiting.
  bool Readable(int waitMs = 0) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, waitMs) > 0;
  }
  // Everything until the service closes it, or the guard.
  std::string ReadAll() {
    std::string out;
    char buf[4096];
    while (Readable(kGuardMs)) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // Whether the service closed it: the next read finds its end.
  bool ClosedByService(int waitMs) {
    if (!Readable(waitMs)) return false;
    char c;
    return ::recv(fd_, &c, 1, MSG_PEEK) <= 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class ConnectionTest : public ::testing::Test {
 protected:
  void Start(leaderboard::HttpServerOptions http = {}) {
    store_ = storage_.Open();
    leaderboard::ServiceOptions options;
    options.http = http;
    options.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    };
    service_ = std::make_unique<RunningService>(*store_, options);
  }
  int Port() const { return service_->Port(); }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }
  std::mutex logMutex_;
  std::vector<std::string> log_;
  Storage storage_{"SQLite"};
  std::unique_ptr<leaderboard::Store> store_;
  std::unique_ptr<RunningService> service_;
};

TEST_F(ConnectionTest, IdleConnectionsCostNoWorker) {
  leaderboard::HttpServerOptions http;
  http.workers = 2;
  Start(http);
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<Socket>(Port()));
    ASSERT_TRUE(idle.back()->Connected());
  }
  httplib::Client client("127.0.0.1", Port());
  client.set_read_timeout(kGuardMs / 1000, 0);
  auto r = client.Get("/healthz");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  int closed = 0;
  for (auto& s : idle) closed += s->ClosedByService(0) ? 1 : 0;
  EXPECT_EQ(closed, 0) << "the answer came while every idle connection was still open";
}

TEST_F(ConnectionTest, AHeadThatTricklesIsClosedAtItsDeadline) {
  leaderboard::HttpServerOptions http;
  http.headTimeout = std::chrono::milliseconds(300);
  Start(http);
  Socket slow(Port());
  ASSERT_TRUE(slow.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n"));
  // A header line every 50 ms keeps any deadline of inactivity from
  // coming; only one for the whole head closes the connection.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  bool closed = false;
  for (int i = 0; !closed && std::chrono::steady_clock::now() < guard; ++i) {
    closed = !slow.Send("X-Slow-" + std::to_string(i) + ": 1\r\n") || slow.ClosedByService(50);
  }
  EXPECT_TRUE(closed) << "the connection outlived its head's deadline";
  httplib::Client client("127.0.0.1", Port());
  auto r = client.Get("/healthz");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(ConnectionTest, OneAddressHoldsOnlyItsShareOfConnections) {
  leaderboard::HttpServerOptions http;
  http.connectionsPerAddress = 8;
  Start(http);
  std::vector<std::unique_ptr<Socket>> held;
  for (int i = 0; i < 8; ++i) held.push_back(std::make_unique<Socket>(Port(), "127.0.0.2"));
  // Each is answered: all eight are the service's.
  for (auto& s : held) ASSERT_TRUE(s->Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
  for (auto& s : held) EXPECT_TRUE(s->Readable(kGuardMs));
  Socket ninth(Port(), "127.0.0.2");
  EXPECT_TRUE(ninth.ClosedByService(kGuardMs)) << "the ninth from one address is closed at once";
  httplib::Client other("127.0.0.1", Port());
  auto r = other.Get("/healthz");
  ASSERT_TRUE(r) << "another address is served";
  EXPECT_EQ(r->status, 200);
}

TEST_F(ConnectionTest, BodiesAreLimitedAsTheyAreReadWhateverTheirFraming) {
  Start();
  const std::string head = "PUT /v1/boards/" + kBoard + "/entries/00000000-0000-4000-8000-000000000000 HTTP/1.1\r\n"
                           "Host: x\r\nContent-Type: application/json\r\n";
  {
    // A chunked body without end: the service answers once it passes the
    // limit, long before the 10 MB that would follow.
    Socket s(Port());
    ASSERT_TRUE(s.Send(head + "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "400\r\n" + std::string(1024, 'x') + "\r\n";
    int sent = 0;
    while (sent < 10'000 && !s.Readable(0) && s.Send(chunk)) ++sent;
    const std::string answer = s.ReadAll();
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
    EXPECT_LT(sent, 10'000);
  }
  {
    // A length over the limit is refused before a byte of the body.
    Socket s(Port());
    ASSERT_TRUE(s.Send(head + "Content-Length: 300000000\r\n\r\n"));
    const std::string answer = s.ReadAll();
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("larger than 262144 bytes"), std::string::npos);
  }
  {
    // A small chunked upload is read like any other (and refused here for
    // its missing token, after its body).
    Socket s(Port());
    const std::string body = R"({"name":"Chunk","score":5})";
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    ASSERT_TRUE(s.Send(head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + size + "\r\n" + body +
                       "\r\n0\r\n\r\n"));
    const std::string answer = s.ReadAll();
    EXPECT_EQ(answer.rfind("HTTP/1.1 401", 0), 0u) << answer.substr(0, 200);
  }
  // Each refusal has its line with the client's address.
  int refused = 0;
  for (const std::string& l : Log())
    if (l.find(" 127.0.0.1 PUT /v1/boards/") != std::string::npos && l.find(" 413 ") != std::string::npos) ++refused;
  EXPECT_EQ(refused, 2);
}

// A second service on the port would share its clients (and split them
// between two databases): it is refused the port.
TEST_F(ConnectionTest, ThePortIsOneServicesAlone) {
  Start();
  leaderboard::LeaderboardServer second(*store_, leaderboard::ServiceOptions{});
  EXPECT_EQ(second.Bind("127.0.0.1", Port()), -1);
  httplib::Client client("127.0.0.1", Port());
  auto r = client.Get("/healthz");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

// A storage whose board read waits until the test lets it go.
class HeldStore : public leaderboard::Store {
 public:
  explicit HeldStore(leaderboard::Store& inner) : inner_(inner) {}
  void WaitUntilEntered() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return entered_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_);
    released_ = true;
    cv_.notify_all();
  }
  std::vector<leaderboard::Row> Top(const std::string& board, int limit) override {
    std::unique_lock<std::mutex> lock(m_);
    entered_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return released_; });
    lock.unlock();
    return inner_.Top(board, limit);
  }
  bool CreatePlayer(const std::string& id, const std::string& h, int64_t now,
                    const std::vector<leaderboard::RateRule>& l) override {
    return inner_.CreatePlayer(id, h, now, l);
  }
  std::optional<leaderboard::Player> PlayerByTokenHash(const std::string& h) override {
    return inner_.PlayerByTokenHash(h);
  }
  leaderboard::UploadResult Upload(const std::string& b, const std::string& p, const std::string& n, int64_t s,
                                   const leaderboard::UploadClaim& claim, int64_t now,
                                   const std::vector<leaderboard::RateRule>& l) override {
    return inner_.Upload(b, p, n, s, claim, now, l);
  }
  std::optional<leaderboard::Row> RowOf(const std::string& b, const std::string& p) override {
    return inner_.RowOf(b, p);
  }
  std::vector<leaderboard::PlayerEntry> EntriesOf(const std::string& p) override { return inner_.EntriesOf(p); }
  bool RemoveEntry(const std::string& b, const std::string& p) override { return inner_.RemoveEntry(b, p); }
  int64_t RemoveUnverified(const std::string& b) override { return inner_.RemoveUnverified(b); }
  bool SetBanned(const std::string& p, bool b) override { return inner_.SetBanned(p, b); }
  int64_t PruneRateBuckets(int64_t before, int limit) override { return inner_.PruneRateBuckets(before, limit); }
  int64_t RateBucketCount() override { return inner_.RateBucketCount(); }
  bool Healthy(std::string* why) override { return inner_.Healthy(why); }
  bool Backup(const std::string& path, std::string* e) override { return inner_.Backup(path, e); }
  const char* Kind() const override { return inner_.Kind(); }

 private:
  leaderboard::Store& inner_;
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false, released_ = false;
};

TEST_F(ConnectionTest, AStopAnswersTheRequestInProgressAndClosesTheIdle) {
  auto inner = storage_.Open();
  HeldStore held(*inner);
  leaderboard::LeaderboardServer server(held, leaderboard::ServiceOptions{});
  const int port = server.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread run([&] { server.Run(); });
  Socket idle(port);
  Socket busy(port);
  ASSERT_TRUE(busy.Send("GET /v1/boards/" + kBoard + "/entries HTTP/1.1\r\nHost: x\r\n\r\n"));
  held.WaitUntilEntered();
  server.Stop();
  EXPECT_TRUE(idle.ClosedByService(kGuardMs)) << "a connection without a request is closed at the stop";
  EXPECT_FALSE(busy.Readable(0));
  // Another connection is refused now.
  Socket late(port);
  EXPECT_TRUE(!late.Connected() || late.ClosedByService(kGuardMs));
  held.Release();
  const std::string answer = busy.ReadAll();
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  run.join();
}

}  // namespace
}  // namespace servertest

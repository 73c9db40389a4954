// The real leaderboard service in the test's process, on SQLite in a fresh
// folder and a port of this machine that stays its own: Down() closes it
// (connections are refused), Up() opens it again on the same port with
// everything it stored. While it is down a bound socket that never listens
// holds the port, so a service of another test running at the same time
// cannot be given it and answer in this one's place.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "server/Service.h"
#include "server/Store.h"
#include "tests/engine/EngineTestUtil.h"

namespace onlinetest {

class LocalService {
 public:
  explicit LocalService(bool up = true) {
    std::string error;
    store_ = leaderboard::OpenSqliteStore(dir_ / "leaderboard.db", &error);
    if (!store_) throw std::runtime_error(error);
    Start(0);
    if (!up) Down();
  }
  ~LocalService() {
    Down();
    Release();
  }
  void Up() {
    if (server_) return;
    Release();
    Start(port_);
  }
  void Down() {
    if (!server_) return;
    server_->Stop();
    thread_.join();
    server_.reset();
    Hold();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  leaderboard::Store& Store() { return *store_; }

 private:
  void Start(int port) {
    // It takes scores without a replay too (marked unverified): the game's
    // tests of its screens and client send scores of boards set up for
    // them; a replay that comes is checked as anywhere.
    leaderboard::ServiceOptions options;
    options.unverifiedScores = true;
    server_ = std::make_unique<leaderboard::LeaderboardServer>(*store_, options);
    port_ = server_->Bind("127.0.0.1", port);
    if (port_ <= 0) throw std::runtime_error("cannot bind the leaderboard service");
    thread_ = std::thread([this] { server_->Run(); });
  }
  // Binds the port without listening: a connection is refused, another bind
  // of the port fails.
  void Hold() {
    hold_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (hold_ < 0) return;
    const int on = 1;
    ::setsockopt(hold_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // past the closed server's TIME_WAIT
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    if (::bind(hold_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Release();
  }
  void Release() {
    if (hold_ >= 0) ::close(hold_);
    hold_ = -1;
  }
  enginetest::TempDir dir_;
  int hold_ = -1;
  std::unique_ptr<leaderboard::Store> store_;
  std::unique_ptr<leaderboard::LeaderboardServer> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace onlinetest

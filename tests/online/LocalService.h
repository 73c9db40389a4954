// The real leaderboard service in the test's process, on SQLite in a fresh
// folder and a port of this machine that stays its own: Down() closes it
// (connections are refused), Up() opens it again on the same port with
// everything it stored.
#pragma once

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
  ~LocalService() { Down(); }
  void Up() {
    if (!server_) Start(port_);
  }
  void Down() {
    if (!server_) return;
    server_->Stop();
    thread_.join();
    server_.reset();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  leaderboard::Store& Store() { return *store_; }

 private:
  void Start(int port) {
    server_ = std::make_unique<leaderboard::LeaderboardServer>(*store_, leaderboard::ServiceOptions{});
    port_ = server_->Bind("127.0.0.1", port);
    if (port_ <= 0) throw std::runtime_error("cannot bind the leaderboard service");
    thread_ = std::thread([this] { server_->Run(); });
  }
  enginetest::TempDir dir_;
  std::unique_ptr<leaderboard::Store> store_;
  std::unique_ptr<leaderboard::LeaderboardServer> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace onlinetest

// The leaderboard's HTTP API (docs/leaderboard.md) over a Store: guests
// register, upload their best score per board, and read the boards.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/Store.h"

namespace httplib {
class Server;
}

namespace leaderboard {

// Uploads allowed per player and per client address: a burst of `burst`,
// then `perMinute` a minute. 0 a minute turns a limit off.
struct RateLimits {
  double playerBurst = 10, playerPerMinute = 10;
  double addressBurst = 120, addressPerMinute = 120;
};

struct ServiceOptions {
  RateLimits limits;
  // Behind a load balancer the client's address is the last one the
  // balancer put in X-Forwarded-For, not the socket's.
  bool trustForwardedFor = false;
  // Milliseconds of the clock the rate limits and upload order follow.
  std::function<int64_t()> nowMs;
  // One line per request goes here (never a token).
  std::function<void(const std::string& line)> log;
};

inline constexpr size_t kMaxBodyBytes = 4096;
inline constexpr int kDefaultLimit = 100;
inline constexpr int kMaxLimit = 1000;

// The service bound to a port, answering on a pool of threads.
class LeaderboardServer {
 public:
  LeaderboardServer(Store& store, ServiceOptions options);
  ~LeaderboardServer();
  LeaderboardServer(const LeaderboardServer&) = delete;
  LeaderboardServer& operator=(const LeaderboardServer&) = delete;

  // Binds to `address`; port 0 takes a free one. Returns the port, or -1.
  int Bind(const std::string& address, int port);
  // Answers requests until Stop; false when it could not listen.
  bool Run();
  // Ends Run once the requests being answered have their answers; a Run
  // that has not begun yet returns at once. Any thread may call it.
  void Stop();

 private:
  enum RunState { kIdle, kStarting, kDone };
  void Install();
  std::atomic<int> runState_{kIdle};
  std::atomic<bool> stopRequested_{false};
  class Http;
  std::unique_ptr<Http> http_;
  Store& store_;
  ServiceOptions options_;
};

// The wall clock in milliseconds since 1970.
int64_t SystemMs();

}  // namespace leaderboard

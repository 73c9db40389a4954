// The leaderboard's HTTP API (docs/leaderboard.md) over a Store: guests
// register, upload their best score per board, and read the boards; the
// operator's commands come through a control socket of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/Store.h"

namespace leaderboard {

// Requests allowed, each a burst of `...Burst`, then `...PerMinute` a
// minute (0 a minute turns that limit off): uploads per player and per
// client address, registrations per client address.
struct RateLimits {
  double playerBurst = 10, playerPerMinute = 10;
  double addressBurst = 120, addressPerMinute = 120;
  double registerBurst = 20, registerPerMinute = 10;
};

struct ServiceOptions {
  RateLimits limits;
  // Connections, deadlines, threads; trustForwardedFor there too: behind a
  // load balancer the client's address is the last one the balancer put
  // in X-Forwarded-For, not the socket's.
  HttpServerOptions http;
  // Milliseconds of the clock the rate limits and upload order follow.
  std::function<int64_t()> nowMs;
  // One line per request goes here (never a token), and each storage error.
  std::function<void(const std::string& line)> log;
  // Every this many registrations and uploads, buckets that have filled
  // up again are removed from the storage.
  int pruneEvery = 256;
  // A private service's choice: an upload without a replay is taken, its
  // score marked unverified. (A replay that comes is checked either way.)
  bool unverifiedScores = false;
};

inline constexpr size_t kMaxBodyBytes = 4096;
// An upload carries its game's replay: room for the longest game a player
// plays in an hour (docs/leaderboard.md has the estimate).
inline constexpr size_t kMaxUploadBytes = 256 * 1024;
inline constexpr int kDefaultLimit = 100;
inline constexpr int kMaxLimit = 1000;

// The service bound to a port.
class LeaderboardServer {
 public:
  LeaderboardServer(Store& store, ServiceOptions options);
  ~LeaderboardServer();
  LeaderboardServer(const LeaderboardServer&) = delete;
  LeaderboardServer& operator=(const LeaderboardServer&) = delete;

  // Binds to `address`; port 0 takes a free one. Returns the port, or -1.
  // It listens from here on: connections wait in the queue until Run.
  int Bind(const std::string& address, int port);
  // The operator's socket (cindral-leaderboard admin), beside the data.
  bool BindControl(const std::string& path, std::string* error);
  // Answers requests until Stop; false when it could not listen.
  bool Run();
  // Stops taking connections and ends Run once the requests being answered
  // have their answers; a Run that has not begun yet returns at once. Any
  // thread may call it.
  void Stop();

  Metrics& GetMetrics() { return metrics_; }

 private:
  HttpResponse Handle(const HttpRequest& req, const Route& route);
  HttpResponse Register(const HttpRequest& req);
  HttpResponse Upload(const HttpRequest& req, const std::string& board, const std::string& playerId);
  HttpResponse Read(const HttpRequest& req, const std::string& board);
  HttpResponse Admin(const HttpRequest& req);
  HttpResponse Unavailable(const char* operation, const StoreError& e);
  void AfterWrite();

  Store& store_;
  ServiceOptions options_;
  Metrics metrics_;
  std::atomic<int64_t> writes_{0};
  std::unique_ptr<HttpServer> http_;
};

// The wall clock in milliseconds since 1970.
int64_t SystemMs();

}  // namespace leaderboard

// The service's counters, shown at /metrics in Prometheus' text format:
// requests by route and status, their latency as a histogram, refusals for
// rate limits and an unavailable storage, storage errors, replays checked
// and refused, connections open and refused, log lines dropped. Counting is a few atomic additions and
// one short lock, from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace leaderboard {

class Metrics {
 public:
  void Request(const std::string& route, int status, double seconds);
  void StoreError(const std::string& operation);
  // An upload's replay played again, and how long that took; one refused,
  // by its reason (ReplayCheck, and "older-game").
  void ReplayChecked(double seconds);
  void ReplayRefused(const std::string& reason);

  std::atomic<int64_t> openConnections{0};
  std::atomic<int64_t> refusedAtCapacity{0};
  std::atomic<int64_t> refusedForAddress{0};
  std::atomic<int64_t> headTimeouts{0};
  std::atomic<int64_t> rateLimited{0};
  std::atomic<int64_t> unavailable{0};
  std::atomic<int64_t> logLinesDropped{0};
  std::atomic<int64_t> rateBucketsPruned{0};

  // Everything in the text format; `gauges` adds lines the caller measures
  // at the moment of asking.
  std::string Text(const std::string& gauges = "") const;

  // The latency buckets' upper bounds, in seconds.
  static constexpr std::array<double, 12> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.02,
                                                     0.05,   0.1,   0.25,   0.5,   1,    5};

 private:
  struct Latency {
    std::array<int64_t, kBounds.size() + 1> buckets{};
    double sum = 0;
    int64_t count = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, int64_t> requests_;
  std::map<std::string, Latency> latency_;
  std::map<std::string, int64_t> storeErrors_;
  std::map<std::string, int64_t> replaysRefused_;
  int64_t replaysChecked_ = 0;
  double replaySeconds_ = 0;
};

}  // namespace leaderboard

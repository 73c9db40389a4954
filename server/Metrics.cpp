/*
 * Gathers counts and timings from the request threads and renders them in the Prometheus text
 * format. The recording methods add to tables keyed by route, operation or reason under mutex_,
 * and Text reads those tables under the same lock. Single counters are appended afterwards,
 * outside it.
 */
#include "server/Metrics.h"

#include <cstdio>

namespace leaderboard {
namespace {

// Nine significant digits without trailing zeros: 0.25 stays "0.25", while 1234567890 becomes
// "1.23456789e+09".
std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Writes one metric without labels: its HELP and TYPE lines, then the value. `type` has to be
// "gauge" for a value that can also fall.
void Counter(std::string& out, const char* name, const char* help, int64_t value, const char* type = "counter") {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
         std::to_string(value) + "\n";
}

}  // namespace

void Metrics::Request(const std::string& route, int status, double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++requests_[{route, status}];
  Latency& l = latency_[route];
  // Finds the first bound not below the time. With bounds 0.1 and 0.5, a time of 0.5 stops at
  // index 1, as "le" includes the bound itself; 0.7 runs to index 2, so buckets needs one slot
  // more than kBounds.
  size_t i = 0;
  while (i < kBounds.size() && seconds > kBounds[i]) ++i;
  ++l.buckets[i];
  l.sum += seconds;
  ++l.count;
}

void Metrics::StoreError(const std::string& operation) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++storeErrors_[operation];
}

void Metrics::ReplayChecked(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++replaysChecked_;
  replaySeconds_ += seconds;
}

void Metrics::ReplayRefused(const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++replaysRefused_[reason];
}

// HELP and TYPE come once for each metric name, ahead of its samples, which is why they stand
// outside the loops.
std::string Metrics::Text(const std::string& gauges) const {
  std::string out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    out += "# HELP cindral_requests_total Requests answered, by route and status.\n"
           "# TYPE cindral_requests_total counter\n";
    for (const auto& [key, n] : requests_)
      out += "cindral_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
             std::to_string(n) + "\n";
    out += "# HELP cindral_request_duration_seconds Time from a request's first byte to its answer.\n"
           "# TYPE cindral_request_duration_seconds histogram\n";
    for (const auto& [route, l] : latency_) {
      // The slots hold separate counts, but the format wants each bucket to include the smaller
      // ones. Slots of 3, 2 and 1 over two bounds come out as 3, 5 and, for +Inf, 6.
      int64_t cumulative = 0;
      const std::string label = "route=\"" + route + "\"";
      for (size_t i = 0; i < kBounds.size(); ++i) {
        cumulative += l.buckets[i];
        out += "cindral_request_duration_seconds_bucket{" + label + ",le=\"" + Number(kBounds[i]) + "\"} " +
               std::to_string(cumulative) + "\n";
      }
      // Taken from count, which includes the times above the last bound that the loop does not
      // reach.
      out += "cindral_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(l.count) + "\n";
      out += "cindral_request_duration_seconds_sum{" + label + "} " + Number(l.sum) + "\n";
      out += "cindral_request_duration_seconds_count{" + label + "} " + std::to_string(l.count) + "\n";
    }
    out += "# HELP cindral_store_errors_total Storage calls that failed, by operation.\n"
           "# TYPE cindral_store_errors_total counter\n";
    for (const auto& [op, n] : storeErrors_)
      out += "cindral_store_errors_total{operation=\"" + op + "\"} " + std::to_string(n) + "\n";
    out += "# HELP cindral_replay_checks_total Uploads' replays played again.\n"
           "# TYPE cindral_replay_checks_total counter\n"
           "cindral_replay_checks_total " + std::to_string(replaysChecked_) + "\n"
           "# HELP cindral_replay_check_seconds_total Time spent reading and playing replays again.\n"
           "# TYPE cindral_replay_check_seconds_total counter\n"
           "cindral_replay_check_seconds_total " + Number(replaySeconds_) + "\n"
           "# HELP cindral_replays_refused_total Uploads refused for their replay, by reason.\n"
           "# TYPE cindral_replays_refused_total counter\n";
    for (const auto& [reason, n] : replaysRefused_)
      out += "cindral_replays_refused_total{reason=\"" + reason + "\"} " + std::to_string(n) + "\n";
  }
  // Read after the lock is released, so these values and the tables above may differ by requests
  // that finished in between.
  Counter(out, "cindral_rate_limited_total", "Requests refused with 429.", rateLimited);
  Counter(out, "cindral_unavailable_total", "Requests answered 503 (the storage failed).", unavailable);
  // A gauge because the server lowers it again when a connection ends.
  Counter(out, "cindral_open_connections", "Connections open now.", openConnections, "gauge");
  Counter(out, "cindral_connections_refused_total", "Connections closed on arrival: the service was full.",
          refusedAtCapacity);
  Counter(out, "cindral_address_connections_refused_total",
          "Connections closed on arrival: their address had its limit open.", refusedForAddress);
  Counter(out, "cindral_head_timeouts_total", "Connections closed because a request's head came too slowly.",
          headTimeouts);
  Counter(out, "cindral_log_lines_dropped_total", "Log lines dropped because the log could not keep up.",
          logLinesDropped);
  Counter(out, "cindral_rate_buckets_pruned_total", "Full rate-limit buckets removed from the storage.",
          rateBucketsPruned);
  // Appended unchanged: the caller supplies whole lines in this same format, each with its line
  // break.
  out += gauges;
  return out;
}

}  // namespace leaderboard

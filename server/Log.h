// The service's log: request threads hand their lines to a queue and go
// on; one thread of its own writes them (to standard output, or to a file
// that is rotated by size). A queue that is full — a log reader that
// stopped reading, a disk that stalls — drops the line and counts it:
// answering never waits for the log.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace leaderboard {

struct LogOptions {
  std::string file;                   // empty: standard output
  int64_t rotateBytes = 64ll << 20;   // a file past this size becomes FILE.1
  int keep = 5;                       // FILE.1 … FILE.keep are kept
  size_t queueLines = 16384;
};

class Log {
 public:
  explicit Log(LogOptions options);
  ~Log();  // writes what is queued, then ends its thread
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Opens the file (when one is named); false with the reason.
  bool Open(std::string* error);
  // Where lines dropped are counted (set before other threads log).
  void CountDropsIn(std::atomic<int64_t>* dropped) { dropped_ = dropped; }
  // Queues a line (without its line break); never blocks on the output.
  void Line(std::string line);
  // Waits until every line queued so far is written (for a clean stop).
  void Flush();

 private:
  void Loop();
  void Write(const std::string& line);
  void Rotate();

  LogOptions options_;
  std::atomic<int64_t>* dropped_ = nullptr;
  std::FILE* out_ = nullptr;
  int64_t size_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::deque<std::string> queue_;
  uint64_t queued_ = 0, done_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// The time now as 2026-12-01T09:30:00.123Z.
std::string UtcNow();

}  // namespace leaderboard

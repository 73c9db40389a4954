/*
 * Collects lines in a queue under a mutex, and one background thread takes the whole queue at once
 * and writes it with the lock released. queued_ and done_ count lines in and out, which tells
 * Flush when it may return. Lines written before Open go to standard output.
 */
#include "server/Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace leaderboard {

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The milliseconds within the current second: 1500 ms since the epoch leaves 500.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

Log::Log(LogOptions options) : options_(std::move(options)) {
  thread_ = std::thread([this] { Loop(); });
}

Log::~Log() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (out_ && out_ != stdout) std::fclose(out_);
}

bool Log::Open(std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (options_.file.empty()) {
    out_ = stdout;
    return true;
  }
  out_ = std::fopen(options_.file.c_str(), "ae");
  if (!out_) {
    if (error) *error = "cannot open the log " + options_.file + ": " + std::strerror(errno);
    return false;
  }
  struct stat st{};
  // The file is opened for appending, so what it already holds counts towards rotation.
  size_ = fstat(fileno(out_), &st) == 0 ? st.st_size : 0;
  return true;
}

void Log::Line(std::string line) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Lines of the batch being written are no longer in queue_, so up to queueLines more can wait
    // behind it.
    if (queue_.size() >= options_.queueLines) {
      if (dropped_) ++*dropped_;
      return;
    }
    queue_.push_back(std::move(line));
    ++queued_;
  }
  wake_.notify_one();
}

void Log::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // With 10 queued and 7 done it waits for 10; lines added meanwhile do not prolong the wait.
  const uint64_t target = queued_;
  written_.wait(lock, [&] { return done_ >= target || stopping_; });
}

void Log::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Ends only when the queue is empty too, so stopping loses no queued line.
    if (queue_.empty() && stopping_) return;
    std::deque<std::string> batch;
    batch.swap(queue_);
    lock.unlock();
    for (const std::string& l : batch) Write(l);
    if (out_) std::fflush(out_);
    lock.lock();
    done_ += batch.size();
    written_.notify_all();
  }
}

void Log::Write(const std::string& line) {
  if (!out_) out_ = stdout;
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  size_ += static_cast<int64_t>(line.size()) + 1;
  // Checked after the line is written: a line is not split, and the file may pass the limit by
  // part of one.
  if (out_ != stdout && options_.rotateBytes > 0 && size_ >= options_.rotateBytes) Rotate();
}

void Log::Rotate() {
  std::fclose(out_);
  const std::string& f = options_.file;
  if (options_.keep <= 0) {
    std::remove(f.c_str());
  } else {
    std::remove((f + "." + std::to_string(options_.keep)).c_str());
    // Runs from the oldest down, so no file is overwritten before it has moved: with keep = 5, .4
    // becomes .5 first and .1 becomes .2 last.
    for (int i = options_.keep - 1; i >= 1; --i)
      std::rename((f + "." + std::to_string(i)).c_str(), (f + "." + std::to_string(i + 1)).c_str());
    std::rename(f.c_str(), (f + ".1").c_str());
  }
  out_ = std::fopen(f.c_str(), "ae");
  size_ = 0;
  if (!out_) out_ = stdout;  // the folder went away: better the terminal than nothing
}

}  // namespace leaderboard

/*
 * Passes each line to the registered sinks and to a bounded history in memory; a separate class
 * appends lines to a size-capped file. The Log functions share one state object without a lock, so
 * calls must not overlap between threads.
 */
#include "engine/Log.h"

#include <utility>

#include "platform/Platform.h"

namespace engine {
namespace {
struct LogState {
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  std::vector<std::pair<LogLevel, std::string>> recent;
};
LogState& State() {
  // Built on first use, so logging already works while other static objects are being constructed.
  static LogState s;
  return s;
}
constexpr size_t kRecentMax = 2000;
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
  auto& s = State();
  // At 2000 lines the oldest 1000 go at once, so the costly erase at the front happens once per
  // 1000 lines rather than on each.
  if (s.recent.size() >= kRecentMax) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentMax / 2);
  s.recent.emplace_back(level, line);
  // A sink must not add or remove sinks from here, as that can invalidate the iteration.
  for (auto& [id, sink] : s.sinks) sink(level, line);
}

int Log::AddSink(Sink sink, bool withEarlier) {
  auto& s = State();
  if (withEarlier)
    for (const auto& [level, line] : s.recent) sink(level, line);
  s.sinks.emplace_back(s.nextId, std::move(sink));
  return s.nextId++;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it)
    if (it->first == id) {
      sinks.erase(it);
      return;
    }
}

void Log::ClearSinks() { State().sinks.clear(); }

LogFile::LogFile(platform::Platform* platform, std::string path, size_t capBytes)
    : platform_(platform), path_(std::move(path)), capBytes_(capBytes) {
  Rotate();
}

void LogFile::Rotate() {
  written_ = 0;
  if (!platform_->FileExists(path_)) return;
  const std::string previous = path_ + ".1";
  // rename replaces the older file; if it cannot, the old log is dropped
  // rather than grown.
  if (!platform_->RenameFile(path_, previous)) platform_->RemoveFile(path_);
}

void LogFile::Write(LogLevel level, const std::string& line) {
  // Indexed by the value of LogLevel, so the order must match the enum.
  static const char* kTags[] = {"info", "warning", "error"};
  const std::string text = std::string(kTags[static_cast<int>(level)]) + ": " + line + "\n";
  // With a cap of 100 and 90 bytes written, a 20-byte line rotates first. A line longer than the
  // cap still goes into a fresh file, because written_ is 0 there.
  if (written_ > 0 && written_ + text.size() > capBytes_) Rotate();
  if (platform_->AppendFile(path_, text)) written_ += text.size();
}
const std::vector<std::pair<LogLevel, std::string>>& Log::Recent() { return State().recent; }
void Log::ClearRecent() { State().recent.clear(); }

}  // namespace engine

#include "engine/Log.h"

#include <deque>
#include <utility>

namespace engine {
namespace {
struct LogState {
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  std::vector<std::pair<LogLevel, std::string>> recent;
};
LogState& State() {
  static LogState s;
  return s;
}
constexpr size_t kRecentMax = 2000;
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
  auto& s = State();
  if (s.recent.size() >= kRecentMax) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentMax / 2);
  s.recent.emplace_back(level, line);
  for (auto& [id, sink] : s.sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
  auto& s = State();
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
const std::vector<std::pair<LogLevel, std::string>>& Log::Recent() { return State().recent; }
void Log::ClearRecent() { State().recent.clear(); }

}  // namespace engine

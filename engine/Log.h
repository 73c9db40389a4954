// The game's log: information, warning and error lines, to the console and to
// a log file in the player's data folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(const std::string& line) { Write(LogLevel::Info, line); }
  static void Warning(const std::string& line) { Write(LogLevel::Warning, line); }
  static void Error(const std::string& line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, const std::string& line);

  // Sinks receive every line; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void ClearSinks();

  // Lines kept in memory (the most recent ones), for tests and the dump.
  static const std::vector<std::pair<LogLevel, std::string>>& Recent();
  static void ClearRecent();
};

}  // namespace engine

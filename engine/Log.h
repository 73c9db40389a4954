// The game's log: information, warning and error lines, to the console and to
// a log file in the player's data folder.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Platform;
}

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(const std::string& line) { Write(LogLevel::Info, line); }
  static void Warning(const std::string& line) { Write(LogLevel::Warning, line); }
  static void Error(const std::string& line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, const std::string& line);

  // Sinks receive every line; returns an id for RemoveSink. With
  // `withEarlier` the sink first receives the lines kept from before (those
  // written while no sink listened, such as the backend's start-up).
  static int AddSink(Sink sink, bool withEarlier = false);
  static void RemoveSink(int id);
  static void ClearSinks();

  // Lines kept in memory (the most recent ones), for tests and the dump.
  static const std::vector<std::pair<LogLevel, std::string>>& Recent();
  static void ClearRecent();
};

// The log file of the data folder. Opening it keeps the previous run's file
// as `<path>.1` (replacing the one before) and starts a new one; a run that
// writes more than `capBytes` starts over the same way, so the two files
// never hold much more than twice the cap.
class LogFile {
 public:
  static constexpr size_t kDefaultCapBytes = 4u << 20;
  LogFile(platform::Platform* platform, std::string path, size_t capBytes = kDefaultCapBytes);
  // Appends "level: line".
  void Write(LogLevel level, const std::string& line);

 private:
  void Rotate();
  platform::Platform* platform_;
  std::string path_;
  size_t capBytes_;
  size_t written_ = 0;
};

}  // namespace engine

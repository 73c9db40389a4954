/*
 * Implements the platform's file, logging, vibration and crash report calls on top of the posix
 * helpers, adding the choices that depend on the options. The data and asset folders are settled
 * once, at construction, and PrepareDataDir then creates the data folder. Messages go through
 * LogLine, which picks between the caller's log function and the console.
 */
#include "platform/common/PosixPlatform.h"

#include "platform/common/CrashHandler.h"
#include "platform/common/PosixFiles.h"
#include "platform/common/PosixSystem.h"

namespace platform {

// Only works out the paths. dataDir_ may end up empty, which PrepareDataDir reports.
PosixPlatform::PosixPlatform(const PlatformOptions& options)
    : options_(options),
      dataDir_(posix::ResolveDataDir(options.dataDir)),
      assetDir_(posix::ResolveAssetDir(options.assetDir)) {}

bool PosixPlatform::PrepareDataDir(std::string* error) {
  if (dataDir_.empty()) {
    if (error) *error = "no data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir)";
    return false;
  }
  std::string why;
  if (!posix::MakeDirectories(dataDir_, &why)) {
    if (error) *error = "cannot prepare the data folder: " + why;
    return false;
  }
  return true;
}

std::optional<std::string> PosixPlatform::ReadFile(const std::string& path) const {
  return posix::ReadWholeFile(path);
}

bool PosixPlatform::WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
  // With flushBehind_ set, the call returns once the new file is in place and a child process does
  // the flushing; otherwise it waits for the disk.
  if (flushBehind_) return posix::WriteFileFlushBehind(path, data, error);
  return posix::WriteFileAtomic(path, data, error);
}

// Ignores flushBehind_: a private file is always flushed before this returns.
bool PosixPlatform::WritePrivateFile(const std::string& path, const std::string& data, std::string* error) {
  return posix::WritePrivateFile(path, data, error);
}

bool PosixPlatform::AppendFile(const std::string& path, const std::string& data) {
  return posix::AppendToFile(path, data);
}

bool PosixPlatform::RenameFile(const std::string& from, const std::string& to) {
  return posix::RenamePath(from, to);
}

bool PosixPlatform::FileExists(const std::string& path) const {
  return posix::PathExists(path);
}

bool PosixPlatform::RemoveFile(const std::string& path) {
  return posix::RemovePath(path);
}

int PosixPlatform::RemoveStaleTemporaries(const std::string& path) {
  return posix::RemoveStaleTemporaries(path);
}

void PosixPlatform::WriteConsole(int level, const std::string& line) {
  // Levels below 1 reach the console only in verbose mode.
  if (level < 1 && !options_.verbose) return;
  posix::WriteConsoleLine(level, line);
}

void PosixPlatform::LogLine(int level, const std::string& line) {
  // A log function gets every level, since the verbose filter sits in WriteConsole.
  if (options_.log)
    options_.log(level, line);
  else
    WriteConsole(level, line);
}

HttpResponse PosixPlatform::HttpRequest(const std::string&, const std::string&, const std::string&,
                                        const std::vector<std::pair<std::string, std::string>>&) {
  HttpResponse r;
  r.error = "HTTP is not available in this build";
  return r;
}

// The address is checked before LaunchUrl sees it, and a refusal is logged at level 1, so it shows
// without verbose.
bool PosixPlatform::OpenUrl(const std::string& url) {
  if (!posix::IsOpenableUrl(url)) {
    LogLine(1, "not opening \"" + url + "\": only http, https and mailto addresses are opened");
    return false;
  }
  LogLine(0, "open URL: " + url);
  return LaunchUrl(url);
}

// Vibrate receives only the duration; the amplitude is just recorded and logged.
void PosixPlatform::VibrateAt(int64_t milliseconds, int amplitude) {
  Vibrate(static_cast<int>(milliseconds));
  const std::string line = "pulse " + std::to_string(milliseconds) + " ms at " + std::to_string(amplitude);
  vibrations_.push_back(line);
  LogLine(0, "vibration: " + line);
}

// Records the pattern without calling Vibrate. Timings 0, 100 and amplitudes 0, 255 give "pattern
// 0 100 at 0 255"; with no amplitudes the "at" part is left out.
void PosixPlatform::VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) {
  // Appended piece by piece: GCC 12's -Wrestrict misreads " " + to_string
  // inlined at -O3.
  std::string line = "pattern";
  for (int64_t t : timings) {
    line += ' ';
    line += std::to_string(t);
  }
  if (!amplitudes.empty()) {
    line += " at";
    for (int a : amplitudes) {
      line += ' ';
      line += std::to_string(a);
    }
  }
  vibrations_.push_back(line);
  LogLine(0, "vibration: " + line);
}

bool PosixPlatform::ArmCrashReport(const std::string& path, std::string* error) {
  return posix::ArmCrashHandler(path, error);
}

void PosixPlatform::EnableCrashReport(bool enabled) { posix::EnableCrashHandler(enabled); }

void PosixPlatform::SetCrashReportNote(const std::string& note) { posix::SetCrashNote(note); }

bool PosixPlatform::NetworkReachable() const {
  return posix::NetworkReachableFromEnv();
}

std::string PosixPlatform::SystemLanguage() const {
  return posix::SystemLanguageFromEnv();
}

}  // namespace platform

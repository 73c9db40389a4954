// What the desktop, headless and web backends share: files, the console,
// the locale, the network flag, the clipboard kept in memory and the quit
// request. Each backend adds its window (or none), drawing, sound, clock and
// HTTP.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

class PosixPlatform : public Platform {
 public:
  explicit PosixPlatform(const PlatformOptions& options);

  // ---- files
  std::string DataDir() const override { return dataDir_; }
  std::string AssetDir() const override { return assetDir_; }
  std::optional<std::string> ReadFile(const std::string& path) const override;
  bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) override;
  void SetFlushBehind(bool on) override { flushBehind_ = on; }
  bool WritePrivateFile(const std::string& path, const std::string& data, std::string* error) override;
  bool AppendFile(const std::string& path, const std::string& data) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool FileExists(const std::string& path) const override;
  bool RemoveFile(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
  int RemoveStaleTemporaries(const std::string& path) override;

  // ---- outside world
  void WriteConsole(int level, const std::string& line) override;
  HttpResponse HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                           const std::vector<std::pair<std::string, std::string>>& headers) override;
  // Logs the address; LaunchUrl decides whether another program opens it.
  bool OpenUrl(const std::string& url) override;
  void SetClipboard(const std::string& text) override { clipboard_ = text; }
  std::string Clipboard() const override { return clipboard_; }
  void Vibrate(int milliseconds) override { lastVibrationMs_ = milliseconds; }
  // The desktop has no vibrator: each pulse and pattern is logged at
  // information level and kept for PlayedVibrations.
  void VibrateAt(int64_t milliseconds, int amplitude) override;
  void VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) override;
  std::vector<std::string> PlayedVibrations() const override { return vibrations_; }
  bool ArmCrashReport(const std::string& path, std::string* error) override;
  void EnableCrashReport(bool enabled) override;
  void SetCrashReportNote(const std::string& note) override;
  bool NetworkReachable() const override;
  std::string SystemLanguage() const override;
  void RequestQuit() override { quitRequested_ = true; }
  bool QuitRequested() const override { return quitRequested_; }

  // The length of the last Vibrate call (0 before any).
  int LastVibrationMs() const { return lastVibrationMs_; }

 protected:
  // Creates the data folder; false with a reason when it cannot.
  bool PrepareDataDir(std::string* error);
  // The backend's own messages: to the game's log when the options name
  // one, else to the console.
  void LogLine(int level, const std::string& line);
  // Hands a checked address to the system; the headless backend only logs.
  virtual bool LaunchUrl(const std::string& /*url*/) { return true; }

  const PlatformOptions options_;

 private:
  std::string dataDir_;
  std::string assetDir_;
  std::string clipboard_;
  std::vector<std::string> vibrations_;
  int lastVibrationMs_ = 0;
  bool quitRequested_ = false;
  std::atomic<bool> flushBehind_{false};  // read by the store's writer thread
};

}  // namespace platform

// A machine for the fuzz targets: no window, no sound, files in memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace fuzz {

// Keeps files in a map and answers everything else with constants or does nothing, so a run
// depends on the fuzz input and not on the real machine. StoreFuzz puts its input into the map,
// opens a store from it, then clears the map and opens the saved text the same way.
class MemoryPlatform : public platform::Platform {
 public:
  // Contents by path, public so that a target can fill and clear it directly. Paths are compared
  // as plain text, and there are no directories to create first.
  std::map<std::string, std::string> files;

  const char* Name() const override { return "fuzz"; }
  void PollEvents(std::vector<platform::InputEvent>&) override {}
  void InjectEvent(const platform::InputEvent&) override {}
  double RealTimeSeconds() const override { return 0; }
  // Constant, so that the same input sees the same local time in each run.
  int64_t LocalClockTicks() const override { return 638000000000000000; }
  void FinishFrame() override {}
  void SetTargetFrameRate(int) override {}
  void SetMultiTouch(bool) override {}
  platform::ScreenMetrics Screen() const override { return {540, 960, 0}; }
  bool WantsDrawing() const override { return false; }
  void RegisterSprite(const std::string&, const std::string&) override {}
  void BeginDraw(const platform::RGBA&) override {}
  void DrawSprite(const platform::SpriteDraw&) override {}
  void DrawText(const platform::TextDraw&) override {}
  void DrawRect(const platform::RectDraw&) override {}
  void SetClip(float, float, float, float) override {}
  platform::TextMetrics MeasureText(const std::string&, float, bool) override { return {}; }
  // Reports failure without filling in the error string.
  bool SaveScreenshot(const std::string&, std::string*) override { return false; }
  bool AudioAvailable() const override { return false; }
  void RegisterClip(const platform::SoundClipData&) override {}
  platform::VoiceId PlayClip(const std::string&, float, bool) override { return 0; }
  void StopVoice(platform::VoiceId) override {}
  void PauseVoice(platform::VoiceId, bool) override {}
  void SetVoiceVolume(platform::VoiceId, float) override {}
  bool VoicePlaying(platform::VoiceId) const override { return false; }

  std::string DataDir() const override { return "/data"; }
  std::string AssetDir() const override { return "/assets"; }
  // An empty file gives an empty string, a missing one nullopt. The caller gets a copy, which
  // later writes do not change.
  std::optional<std::string> ReadFile(const std::string& path) const override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  // Replaces the whole content and reports success, so callers never meet a failed write here.
  bool WriteFileAtomic(const std::string& path, const std::string& data, std::string*) override {
    files[path] = data;
    return true;
  }
  bool AppendFile(const std::string& path, const std::string& data) override {
    // A missing file is created empty by the lookup and then appended to.
    files[path] += data;
    return true;
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    // Replaces a file already at the new path. Inserting into a std::map leaves iterators valid,
    // so `it` can still be erased afterwards.
    files[to] = std::move(it->second);
    files.erase(it);
    return true;
  }
  bool FileExists(const std::string& path) const override { return files.count(path) > 0; }
  // erase returns the number removed, so removing a missing file gives false.
  bool RemoveFile(const std::string& path) override { return files.erase(path) > 0; }

  void WriteConsole(int, const std::string&) override {}
  platform::HttpResponse HttpRequest(const std::string&, const std::string&, const std::string&,
                                     const std::vector<std::pair<std::string, std::string>>&) override {
    return {};
  }
  bool OpenUrl(const std::string&) override { return false; }
  // The text is dropped, and Clipboard stays empty afterwards.
  void SetClipboard(const std::string&) override {}
  std::string Clipboard() const override { return {}; }
  void Vibrate(int) override {}
  bool NetworkReachable() const override { return false; }
  std::string SystemLanguage() const override { return ""; }
  void RequestQuit() override {}
  // Stays false even after RequestQuit, so a loop waiting on it would not end.
  bool QuitRequested() const override { return false; }
};

}  // namespace fuzz

// Helpers shared by the engine tests: a temporary folder, an in-memory
// platform with a virtual clock and real files, a hook recorder and a log
// capture.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "platform/Platform.h"
#include "platform/common/HttpWorker.h"

namespace enginetest {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end.
class TempDir {
 public:
  // mkdtemp replaces the trailing Xs inside the string it is given, so the name sits in a mutable
  // std::string rather than a literal. The path is kept only when the folder was really made;
  // after a failure Path() stays empty.
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "cindral-engine-XXXXXX").string();
    if (::mkdtemp(templ.data())) path_ = templ;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor. The
    // check on the path skips the removal when no folder was created.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would hold the same path, and the first of the two to die would remove the folder under
  // the other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Reads bytes unchanged. A file that cannot be opened yields an empty string, just as an empty
// file does, so a test that cares about the difference must check existence separately.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier content. The stream is flushed and closed on return, so a following ReadAll
// sees the data.
inline void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// A platform for tests: no window, a clock that moves by `frameSeconds` at
// every FinishFrame (counted, not summed, as the headless one), files in a
// temporary folder, draw calls recorded.
class FakePlatform : public platform::Platform {
 public:
  double frameSeconds = 1.0 / 60.0;
  double now = 0;                           // added to the frames' time: a test moves it for a stall
  int64_t clockTicks = 638000000000000000;  // some day in 2022
  bool drawing = false;
  bool quit = false;
  platform::ScreenMetrics screen{540, 960, 0};
  std::vector<platform::InputEvent> queued;
  std::vector<platform::SpriteDraw> sprites;
  std::vector<platform::RectDraw> rects;
  std::vector<platform::TextDraw> texts;
  // Called with the path of every successful atomic write. With the store's
  // write-behind on, writes may come from its writer thread.
  std::function<void(const std::string&)> onWrite;
  int framesFinished = 0;
  bool threads = true;  // false: a machine like the browser's, with one thread

  const TempDir& Dir() const { return dir_; }
  bool RunsThreads() const override { return threads; }

  const char* Name() const override { return "fake"; }
  // Appends to `out` without clearing it, then empties the queue, so each queued event is handed
  // out by one poll.
  void PollEvents(std::vector<platform::InputEvent>& out) override {
    out.insert(out.end(), queued.begin(), queued.end());
    queued.clear();
  }
  void InjectEvent(const platform::InputEvent& e) override { queued.push_back(e); }
  // Multiplying the count avoids the rounding error of a running sum: 60 frames at 1/60 give one
  // second. Changing frameSeconds midway rescales the frames already finished too, so after those
  // 60 a switch to 1/30 makes the clock jump to two seconds; use `now` for a jump instead.
  double RealTimeSeconds() const override { return now + framesFinished * frameSeconds; }
  int64_t LocalClockTicks() const override { return clockTicks; }
  void FinishFrame() override { ++framesFinished; }
  void SetTargetFrameRate(int) override {}
  void SetMultiTouch(bool) override {}
  void SetDrawEveryFrame(bool on) override { drawing = on; }

  platform::ScreenMetrics Screen() const override { return screen; }
  bool WantsDrawing() const override { return drawing; }
  void RegisterSprite(const std::string&, const std::string&) override {}
  // The three lists hold what was drawn since the latest BeginDraw, so a test reads them after a
  // frame and before the next one starts.
  void BeginDraw(const platform::RGBA&) override {
    sprites.clear();
    rects.clear();
    texts.clear();
  }
  void DrawSprite(const platform::SpriteDraw& d) override { sprites.push_back(d); }
  void DrawText(const platform::TextDraw& d) override { texts.push_back(d); }
  void DrawRect(const platform::RectDraw& d) override { rects.push_back(d); }
  void SetClip(float, float, float, float) override {}
  // A fixed half of the pixel size per byte makes widths predictable without a font: "abcd" at 20
  // is 40 wide and 20 high. Bytes are counted, not characters, so a two-byte UTF-8 letter is twice
  // as wide as an ASCII one.
  platform::TextMetrics MeasureText(const std::string& utf8, float pixelSize, bool) override {
    return {static_cast<float>(utf8.size()) * pixelSize * 0.5f, pixelSize};
  }
  bool SaveScreenshot(const std::string&, std::string* error) override {
    if (error) *error = "no screen";
    return false;
  }

  bool AudioAvailable() const override { return false; }
  void RegisterClip(const platform::SoundClipData&) override {}
  platform::VoiceId PlayClip(const std::string&, float, bool) override { return 0; }
  void StopVoice(platform::VoiceId) override {}
  void PauseVoice(platform::VoiceId, bool) override {}
  void SetVoiceVolume(platform::VoiceId, float) override {}
  bool VoicePlaying(platform::VoiceId) const override { return false; }

  std::string DataDir() const override { return dir_.Path().string(); }
  std::string AssetDir() const override { return (dir_.Path() / "assets").string(); }
  std::optional<std::string> ReadFile(const std::string& path) const override {
    if (!fs::is_regular_file(path)) return std::nullopt;
    return ReadAll(path);
  }
  bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) override {
    const std::string tmp = path + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << data;
      if (!out.flush()) {
        if (error) *error = "cannot write " + tmp;
        return false;
      }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
      if (error) *error = ec.message();
      return false;
    }
    if (onWrite) onWrite(path);
    return true;
  }
  bool AppendFile(const std::string& path, const std::string& data) override {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << data;
    return static_cast<bool>(out.flush());
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
  }
  bool FileExists(const std::string& path) const override { return fs::exists(path); }
  bool MakeFolder(const std::string& path) override {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
  }
  bool RemoveFile(const std::string& path) override {
    std::error_code ec;
    return fs::remove(path, ec);
  }

  void WriteConsole(int, const std::string&) override {}
  platform::HttpResponse HttpRequest(const std::string&, const std::string&, const std::string&,
                                     const std::vector<std::pair<std::string, std::string>>&) override {
    return {0, "", "offline"};
  }
  // Off: no network (requests are answered by the engine). On: real
  // requests, each answer handed to the next frame, as the headless
  // backend does, so a test's frames follow the answers exactly.
  bool network = false;
  std::vector<platform::HttpCall> httpCalls;  // every request started
  uint64_t StartHttp(const platform::HttpCall& call) override {
    if (!network) return 0;
    httpCalls.push_back(call);
    if (!http_) http_ = std::make_unique<platform::posix::HttpWorker>();
    return http_->Start(call);
  }
  void TakeHttpAnswers(std::vector<platform::HttpAnswer>& out) override {
    if (http_) http_->Take(out, true);
  }
  bool OpenUrl(const std::string&) override { return false; }
  void SetClipboard(const std::string& text) override { clipboard_ = text; }
  std::string Clipboard() const override { return clipboard_; }
  void Vibrate(int) override {}
  bool NetworkReachable() const override { return false; }
  std::string SystemLanguage() const override { return "en"; }
  void RequestQuit() override { quit = true; }
  bool QuitRequested() const override { return quit; }

 private:
  TempDir dir_;
  std::string clipboard_;
  std::unique_ptr<platform::posix::HttpWorker> http_;
};

// A component that writes each of its hooks as "<tag>.<hook>" to a shared log.
class Recorder : public engine::Component {
 public:
  // The log is borrowed and must outlive the component, since OnDestroyed still writes to it.
  // Several recorders can share one log, which then shows the order of hooks across objects.
  Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void OnCreated() override { Add("created"); }
  void OnShown() override { Add("shown"); }
  void OnStarted() override { Add("started"); }
  // The hook is logged before the callback runs, so whatever the callback sets off appears after
  // this entry. OnDestroyed keeps the same order.
  void OnFrame() override {
    Add("frame");
    if (onFrame) onFrame();
  }
  void OnHidden() override { Add("hidden"); }
  void OnDestroyed() override {
    Add("destroyed");
    if (onDestroyed) onDestroyed();
  }
  void OnAppPaused(bool paused) override { Add(paused ? "paused" : "resumed"); }
  void OnAppFocus(bool focused) override { Add(focused ? "focus" : "blur"); }
  std::function<void()> onFrame, onDestroyed;

 private:
  void Add(const char* hook) { log_->push_back(tag_ + "." + hook); }
  std::vector<std::string>* log_;
  std::string tag_;
};

// A component with no hooks of its own, for routines and delayed calls.
class Host : public engine::Component {};

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The sink holds `this`, which is why the class cannot be copied and why the destructor must
    // remove the sink by its id before `lines` goes away.
    id_ = engine::Log::AddSink(
        [this](engine::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
  }
  ~LogCapture() { engine::Log::RemoveSink(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // Counts exactly this level; more severe lines are not included.
  int Count(engine::LogLevel level) const {
    int n = 0;
    for (auto& l : lines)
      if (l.first == level) ++n;
    return n;
  }
  std::vector<std::pair<engine::LogLevel, std::string>> lines;

 private:
  int id_ = 0;
};

}  // namespace enginetest

// The browser backend, built by Emscripten: a Canvas 2D for drawing (painted
// by a worker where the browser allows, WebDraw.js), Web Audio for sound, the
// page's pointer, touch and key events, the data folder in IndexedDB (IDBFS,
// flushed after every write), the browser's clipboard, vibration, addresses
// and language, and HTTP through fetch. The page's half of it is
// WebLibrary.js; nothing here blocks, since the game has the page's one thread.
//
// Drawing is gathered into one buffer a frame and handed to the page at
// FinishFrame in a single call; strings cross once, then go by number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/common/PosixPlatform.h"

namespace platform {

class WebPlatform final : public PosixPlatform {
 public:
  // Where the page mounts the data folder (IndexedDB) and the assets.
  static constexpr const char* kDataDir = "/data";
  static constexpr const char* kAssetDir = "/assets";

  explicit WebPlatform(const PlatformOptions& options);
  ~WebPlatform() override;
  bool Init(std::string* error);
  // The one backend of the page, for the functions the page calls.
  static WebPlatform* Instance();

  const char* Name() const override { return "web"; }

  // ---- frame
  void PollEvents(std::vector<InputEvent>& out) override;
  void InjectEvent(const InputEvent& e) override { injected_.push_back(e); }
  double RealTimeSeconds() const override;
  int64_t LocalClockTicks() const override;
  int64_t UtcClockTicks() const override;
  void FinishFrame() override;
  void SetFramePacing(const FramePacing& pacing) override { pacing_ = pacing; }
  void SetTargetFrameRate(int fps) override { targetFps_ = fps; }
  void SetMultiTouch(bool enabled) override;
  // A text field has the focus: the page focuses a hidden text box of its
  // own, so a phone shows its keyboard and typed text comes as Text events.
  void SetTextInput(bool on) override;
  bool RunsThreads() const override { return false; }
  // The page's prefers-reduced-motion, read at the start and kept up to
  // date by the page.
  bool PrefersReducedMotion() const override { return reducedMotion_; }
  void SetReducedMotionWish(bool on) { reducedMotion_ = on; }
  // The page mirrors the controls with accessible elements and reads the
  // announcements out in a polite live region.
  bool FollowsAccessibility() const override { return true; }
  void SetAccessibleControls(const std::vector<AccessibleControl>& controls, const std::string& language) override;
  void Announce(const std::string& text) override;

  // ---- drawing
  ScreenMetrics Screen() const override { return screen_; }
  bool WantsDrawing() const override { return !hidden_; }
  bool KeepsLastFrame() const override { return frameHeld_; }
  void RegisterSprite(const std::string& name, const std::string& svgText) override;
  void BeginDraw(const RGBA& clear) override;
  // The page keeps the last whole frame and the regions drawn over it since,
  // for its pictures of the screen: after kRegionsPerWholeFrame of them the
  // next frame is drawn whole again.
  bool DrawsRegions() const override { return frameHeld_ && regionsSinceWhole_ < kRegionsPerWholeFrame; }
  void BeginDrawRegion(const RGBA& clear, float x, float y, float w, float h) override;
  static constexpr int kRegionsPerWholeFrame = 32;
  void DrawSprite(const SpriteDraw& d) override;
  void DrawText(const TextDraw& d) override;
  void DrawRect(const RectDraw& d) override;
  void SetClip(float x, float y, float w, float h) override;
  TextMetrics MeasureText(const std::string& utf8, float pixelSize, bool bold) override;
  bool FontHasGlyph(const std::string& font, char32_t c) override;
  bool SaveScreenshot(const std::string& path, std::string* error) override;

  // ---- sound
  bool AudioAvailable() const override;
  void RegisterClip(const SoundClipData& clip) override;
  VoiceId PlayClip(const std::string& name, float volume, bool loop) override;
  void StopVoice(VoiceId id) override;
  void PauseVoice(VoiceId id, bool paused) override;
  void SetVoiceVolume(VoiceId id, float volume) override;
  bool VoicePlaying(VoiceId id) const override;
  std::vector<std::string> PlayedClips() const override { return played_; }

  // ---- files: the folder lives in memory and each change is flushed to
  // IndexedDB behind the frame; the page has no child processes to flush
  // behind an exit, and its writes leave no temporary files to clean up.
  bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) override;
  // The page downloads the file (and keeps a copy in the data folder).
  Exported ExportFile(const std::string& name, const std::string& text) override;
  void SetFlushBehind(bool) override {}
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool RemoveFile(const std::string& path) override;
  int RemoveStaleTemporaries(const std::string&) override { return 0; }

  // ---- outside world
  void WriteConsole(int level, const std::string& line) override;
  // The start-up's request (a synchronous XMLHttpRequest, before the
  // first frame).
  HttpResponse HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                           const std::vector<std::pair<std::string, std::string>>& headers) override;
  // The frames' requests: fetch, with an abort at the time limit; the page
  // keeps the answers until the next frame takes them.
  uint64_t StartHttp(const HttpCall& call) override;
  void TakeHttpAnswers(std::vector<HttpAnswer>& out) override;
  void SetClipboard(const std::string& text) override;
  void Vibrate(int milliseconds) override;
  // navigator.vibrate, which has no amplitudes and starts with a pulse.
  void VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) override;
  // navigator.share, where the browser has it.
  bool ShareText(const std::string& subject, const std::string& text) override;
  // screen.orientation.lock, which browsers grant to an installed app.
  void LockPortrait() override;
  bool NetworkReachable() const override;
  std::string SystemLanguage() const override;
  std::string FormatInteger(const std::string& locale, int64_t value) const override;
  std::string MonthAbbreviation(const std::string& locale, int month) const override;
  std::string ShortDate(const std::string& locale, int year, int month, int day) const override;
  std::string NativeLanguageName(const std::string& locale) const override;

  // ---- from the page
  // An event of the page (pointer in canvas pixels). Background and
  // foreground also decide whether frames are drawn.
  void QueueEvent(const InputEvent& e);
  void SetScreen(int pixelWidth, int pixelHeight, float dpi);
  // The canvas lost its picture (resized) or a sprite finished loading:
  // the next frame is drawn even if it equals the last.
  void FrameLost() { frameHeld_ = false; }
  // Something outside the game wants a frame soon (an automation line).
  void Wake() { wake_ = true; }
  // Whether a frame should run now: the game asked for frames at the
  // display's rate, its next timer is due, input or a wake came, or the
  // picture must be drawn again.
  bool FrameDue() const;
  // Milliseconds until the next frame is due: 0 for the next display frame,
  // -1 for none until an event comes (the page then asks again).
  double NextFrameDelayMs() const;
  // Calls `frame` whenever a frame is due, until StopFrames: the page runs
  // Tick at the display frame or the time NextFrameDelayMs asked for, or
  // when an event comes, and nothing in between, so the page's thread is
  // idle while nothing moves. Nothing here waits.
  void RunFrames(std::function<void()> frame);
  // From the page: runs the frame if one is due; returns NextFrameDelayMs.
  double Tick();
  void StopFrames();

 protected:
  bool LaunchUrl(const std::string& url) override;

 private:
  int TextId(const std::string& utf8);
  void FlushDrawing();
  void PushColor(const RGBA& c);
  void PushCorners(const Point (&corners)[4]);

  std::function<void()> frame_;
  bool framesRunning_ = false;
  uint64_t nextHttpId_ = 1;
  size_t httpInFlight_ = 0;  // started, not yet taken
  std::vector<InputEvent> queued_;    // from the page
  std::vector<InputEvent> injected_;  // from the game and automation
  FramePacing pacing_;
  bool reducedMotion_ = false;
  bool hidden_ = false;
  bool frameHeld_ = false;
  int regionsSinceWhole_ = 0;
  bool wake_ = true;
  int targetFps_ = 60;
  double startMs_ = 0;
  ScreenMetrics screen_;

  std::vector<float> commands_;  // this frame's drawing, not yet handed over
  bool drewThisFrame_ = false;
  std::unordered_map<std::string, int> spriteIds_;
  std::unordered_map<std::string, int> textIds_;
  struct MeasureKey {
    std::string text;
    int pixelSize;
    bool bold;
    bool operator==(const MeasureKey&) const = default;
  };
  struct MeasureKeyHash {
    size_t operator()(const MeasureKey& k) const {
      return std::hash<std::string>()(k.text) * 31u + static_cast<size_t>(k.pixelSize) * 2u + (k.bold ? 1u : 0u);
    }
  };
  std::unordered_map<MeasureKey, TextMetrics, MeasureKeyHash> measured_;

  std::unordered_map<std::string, int> clipIds_;
  std::vector<std::string> played_;
};

}  // namespace platform

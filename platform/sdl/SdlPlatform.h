// The desktop backend on SDL2: a resizable portrait window that keeps a
// readable minimum size and reopens where the player left it, mouse and touch
// input as neutral events, drawing through the shared canvas, sound through
// SDL_mixer (silent when no device opens), vsync plus a frame-rate cap while
// something moves and a wait for the next event while nothing does.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/NativePlatform.h"
#include "platform/sdl/WindowPlace.h"

namespace platform::sdl {

class Audio;
class Canvas;
class SdlLibraries;

class SdlPlatform final : public NativePlatform {
 public:
  explicit SdlPlatform(const PlatformOptions& options);
  ~SdlPlatform() override;
  bool Init(std::string* error);

  const char* Name() const override { return "sdl"; }

  void PollEvents(std::vector<InputEvent>& out) override;
  void InjectEvent(const InputEvent& e) override { injected_.push_back(e); }
  double RealTimeSeconds() const override;
  int64_t LocalClockTicks() const override;
  int64_t UtcClockTicks() const override;
  void FinishFrame() override;
  void SetFramePacing(const FramePacing& pacing) override { pacing_ = pacing; }
  void SetTargetFrameRate(int fps) override { targetFps_ = fps; }
  void SetMultiTouch(bool enabled) override { multiTouch_ = enabled; }
  void SetTextInput(bool on) override;

  ScreenMetrics Screen() const override;
  // Nothing is drawn while the window is minimised or hidden.
  bool WantsDrawing() const override { return !background_; }
  bool KeepsLastFrame() const override;
  void RegisterSprite(const std::string& name, const std::string& svgText) override;
  void BeginDraw(const RGBA& clear) override;
  bool DrawsRegions() const override { return KeepsLastFrame(); }
  void BeginDrawRegion(const RGBA& clear, float x, float y, float w, float h) override;
  void DrawSprite(const SpriteDraw& d) override;
  void DrawText(const TextDraw& d) override;
  void DrawRect(const RectDraw& d) override;
  void SetClip(float x, float y, float w, float h) override;
  TextMetrics MeasureText(const std::string& utf8, float pixelSize, bool bold) override;
  FittedText FitText(const TextDraw& d) override;
  bool FontHasGlyph(const std::string& font, char32_t c) override;
  std::string FormatInteger(const std::string& locale, int64_t value) const override;
  std::string MonthAbbreviation(const std::string& locale, int month) const override;
  std::string ShortDate(const std::string& locale, int year, int month, int day) const override;
  std::string NativeLanguageName(const std::string& locale) const override;
  bool SaveScreenshot(const std::string& path, std::string* error) override;

  bool AudioAvailable() const override;
  void RegisterClip(const SoundClipData& clip) override;
  VoiceId PlayClip(const std::string& name, float volume, bool loop) override;
  void StopVoice(VoiceId id) override;
  void PauseVoice(VoiceId id, bool paused) override;
  void SetVoiceVolume(VoiceId id, float volume) override;
  bool VoicePlaying(VoiceId id) const override;
  std::vector<std::string> PlayedClips() const override;

  void SetClipboard(const std::string& text) override;
  std::string Clipboard() const override;
  // The window stays taller than wide.
  void LockPortrait() override;

 protected:
  bool LaunchUrl(const std::string& url) override;

 private:
  void Translate(const SDL_Event& e, std::vector<InputEvent>& out);
  void GoBackground(std::vector<InputEvent>& out);
  void GoForeground(std::vector<InputEvent>& out);
  void UpdateDpi();
  // Blocks until an event arrives or the clock reaches `until`.
  void WaitForEvent(double until);
  // Where the window was when it was last neither minimised nor maximised.
  void NoteWindowPlace();
  void SaveWindowPlace();
  // The place window.json keeps, when the window is to reopen there; a
  // damaged file is logged and set aside.
  std::optional<WindowPlace> KeptWindowPlace();

  std::unique_ptr<SdlLibraries> libraries_;
  std::unique_ptr<SdlLibraries> padLibrary_;  // game controllers, when SDL has them
  struct Pad {
    SDL_GameController* pad = nullptr;
    std::string stick;  // where the left stick points now ("" nowhere)
  };
  std::map<SDL_JoystickID, Pad> pads_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<Audio> audio_;
  std::vector<InputEvent> injected_;
  Uint64 startCounter_ = 0, frameEndCounter_ = 0;
  double counterFrequency_ = 1;
  int targetFps_ = 60;
  bool vsync_ = false;
  bool multiTouch_ = true;
  SDL_FingerID firstFinger_ = 0;  // with multi-touch off: the finger that counts
  bool fingerDown_ = false;
  bool background_ = false;
  bool quitSent_ = false;
  float dpi_ = 0;
  FramePacing pacing_;
  bool repaint_ = false;  // the window lost its picture: show the last frame again
  WindowPlace place_;
};

// The smallest window, in window units: a 9:16 portrait in which the game's
// smallest labels stay readable.
constexpr int kMinWindowWidth = 360;
constexpr int kMinWindowHeight = 640;
// The file of the data folder that keeps the window's size and place.
constexpr const char* kWindowFile = "window.json";

}  // namespace platform::sdl

// The null backend: no window, no sound device, input only from
// InjectEvent, and a virtual clock that moves exactly 1/60 s per frame, so a
// run is as fast as the machine allows and repeats exactly. Frames are drawn
// offscreen (software renderer on a surface) when drawing is turned on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/common/NativePlatform.h"
#include "platform/headless/VirtualMixer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

namespace sdl {
class Canvas;
class SdlLibraries;
}  // namespace sdl

class HeadlessPlatform final : public NativePlatform {
 public:
  static constexpr int kFramesPerSecond = 60;

  explicit HeadlessPlatform(const PlatformOptions& options);
  ~HeadlessPlatform() override;
  bool Init(std::string* error);

  const char* Name() const override { return "headless"; }

  void PollEvents(std::vector<InputEvent>& out) override;
  void InjectEvent(const InputEvent& e) override { queued_.push_back(e); }
  double RealTimeSeconds() const override { return static_cast<double>(frames_) / kFramesPerSecond; }
  int64_t LocalClockTicks() const override;
  int64_t UtcClockTicks() const override;
  void FinishFrame() override;
  void SetTargetFrameRate(int) override {}  // the virtual clock runs at 60 fps
  void SetMultiTouch(bool) override {}

  ScreenMetrics Screen() const override;
  bool WantsDrawing() const override { return drawEveryFrame_; }
  void SetDrawEveryFrame(bool enabled) override { drawEveryFrame_ = enabled; }
  void RegisterSprite(const std::string& name, const std::string& svgText) override;
  void BeginDraw(const RGBA& clear) override;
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

  bool AudioAvailable() const override { return true; }  // simulated
  void RegisterClip(const SoundClipData& clip) override { mixer_.RegisterClip(clip); }
  VoiceId PlayClip(const std::string& name, float volume, bool loop) override;
  void StopVoice(VoiceId id) override { mixer_.Stop(id); }
  void PauseVoice(VoiceId id, bool paused) override { mixer_.Pause(id, paused, frames_); }
  void SetVoiceVolume(VoiceId id, float volume) override { mixer_.SetVolume(id, volume); }
  bool VoicePlaying(VoiceId id) const override { return mixer_.Playing(id, frames_); }
  std::vector<std::string> PlayedClips() const override { return mixer_.Played(); }

  int64_t FramesFinished() const { return frames_; }
  // The offscreen picture has the size it was given; the lock is logged.
  void LockPortrait() override { LogLine(0, "portrait lock: the offscreen picture keeps its size"); }

 private:
  int width_, height_;
  bool drawEveryFrame_;
  int64_t frames_ = 0;
  int64_t startTicks_ = 0;     // wall clock at start-up
  int64_t startUtcTicks_ = 0;  // the same moment in UTC
  std::vector<InputEvent> queued_;
  VirtualMixer mixer_{kFramesPerSecond};
  std::unique_ptr<sdl::SdlLibraries> libraries_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<sdl::Canvas> canvas_;
};

}  // namespace platform

/*
 * Runs the game without a window: pictures go to a software renderer on a memory surface, sound to
 * a mixer that only keeps time, and input comes from a queue that InjectEvent fills. The frame
 * counter drives it all: both wall clocks and the voices are worked out from it, and only
 * FinishFrame moves it on. Init has to succeed before anything is drawn, because it makes the
 * canvas that the drawing calls use; CreateHeadlessPlatform sees to this and hands out no object
 * when Init fails.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <SDL.h>

#include "platform/common/PosixSystem.h"
#include "platform/sdl/Culture.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlLibraries.h"

namespace platform {

namespace {
constexpr float kHeadlessDpi = 160;
}

// Width and height fall back separately when they are zero or less: 0 x 800 becomes 540 x 800.
HeadlessPlatform::HeadlessPlatform(const PlatformOptions& options)
    : NativePlatform(options),
      width_(options.windowWidth > 0 ? options.windowWidth : 540),
      height_(options.windowHeight > 0 ? options.windowHeight : 960),
      drawEveryFrame_(options.drawEveryFrame) {
  waitForHttp_ = true;
}

HeadlessPlatform::~HeadlessPlatform() {
  // Textures and fonts go before the renderer, the renderer before its
  // surface, and all of them before the libraries shut down.
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  libraries_.reset();
}

// After a failure, whatever was already made stays in the members and the destructor releases it.
bool HeadlessPlatform::Init(std::string* error) {
  if (!PrepareDataDir(error)) return false;
  // The wall clock of a seeded run starts at a fixed moment in the UTC zone,
  // so its dumps repeat on any machine; either way it then moves with the
  // virtual clock.
  if (options_.deterministicClock) {
    startTicks_ = startUtcTicks_ = posix::TicksFromCivil(2026, 1, 1, 0, 0, 0);
  } else {
    startUtcTicks_ = posix::UtcNowTicks();
    startTicks_ = posix::LocalNowTicks();
  }

  // No video subsystem: the software renderer draws on a plain surface.
  libraries_ = sdl::SdlLibraries::Acquire(0, error);
  if (!libraries_) return false;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  // Without a surface the renderer stays null, so the one test below covers both failures.
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!renderer_) {
    if (error) *error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
    return false;
  }
  canvas_ = std::make_unique<sdl::Canvas>(renderer_, false,
                                          [this](int level, const std::string& line) { LogLine(level, line); });
  return true;
}

// Appends to what `out` already holds and empties the queue, so an injected event is delivered
// once, in the order of injection.
void HeadlessPlatform::PollEvents(std::vector<InputEvent>& out) {
  out.insert(out.end(), queued_.begin(), queued_.end());
  queued_.clear();
}

int64_t HeadlessPlatform::LocalClockTicks() const {
  // Multiplied before it is divided, so rounding never adds up: one frame gives 10,000,000 / 60 =
  // 166,666 ticks, yet 60 frames give exactly 10,000,000.
  return startTicks_ + frames_ * posix::kTicksPerSecond / kFramesPerSecond;
}

// Uses the same frame offset as LocalClockTicks, so the gap between local time and UTC stays as it
// was at Init, even across a daylight saving change.
int64_t HeadlessPlatform::UtcClockTicks() const {
  return startUtcTicks_ + frames_ * posix::kTicksPerSecond / kFramesPerSecond;
}

void HeadlessPlatform::FinishFrame() {
  // Counted before Prune, which then judges the voices at the new time.
  ++frames_;
  mixer_.Prune(frames_);
  posix::ReapChildren();
}

ScreenMetrics HeadlessPlatform::Screen() const {
  return {width_, height_, kHeadlessDpi};
}

void HeadlessPlatform::RegisterSprite(const std::string& name, const std::string& svgText) {
  canvas_->RegisterSprite(name, svgText);
}

void HeadlessPlatform::BeginDraw(const RGBA& clear) {
  canvas_->BeginDraw(clear);
}
void HeadlessPlatform::DrawSprite(const SpriteDraw& d) {
  canvas_->DrawSprite(d);
}
void HeadlessPlatform::DrawText(const TextDraw& d) {
  canvas_->DrawText(d);
}
void HeadlessPlatform::DrawRect(const RectDraw& d) {
  canvas_->DrawRect(d);
}
void HeadlessPlatform::SetClip(float x, float y, float w, float h) {
  canvas_->SetClip(x, y, w, h);
}

TextMetrics HeadlessPlatform::MeasureText(const std::string& utf8, float pixelSize, bool bold) {
  return canvas_->MeasureText(utf8, pixelSize, bold);
}

// Until Init has made the canvas, the base class answers.
FittedText HeadlessPlatform::FitText(const TextDraw& d) { return canvas_ ? canvas_->FitText(d) : Platform::FitText(d); }

bool HeadlessPlatform::FontHasGlyph(const std::string& font, char32_t c) { return canvas_ && canvas_->FontHasGlyph(font, c); }

std::string HeadlessPlatform::FormatInteger(const std::string& locale, int64_t value) const {
  return culture::FormatInteger(locale, value);
}

std::string HeadlessPlatform::MonthAbbreviation(const std::string& locale, int month) const {
  return culture::MonthAbbreviation(locale, month);
}

std::string HeadlessPlatform::ShortDate(const std::string& locale, int year, int month, int day) const {
  return culture::ShortDate(locale, year, month, day);
}

std::string HeadlessPlatform::NativeLanguageName(const std::string& locale) const { return culture::NativeLanguageName(locale); }

bool HeadlessPlatform::SaveScreenshot(const std::string& path, std::string* error) {
  return canvas_->SaveScreenshot(path, error);
}

// The mixer has no clock of its own: starting, pausing and asking whether a voice plays must all
// pass this same counter.
VoiceId HeadlessPlatform::PlayClip(const std::string& name, float volume, bool loop) {
  return mixer_.Play(name, volume, loop, frames_);
}

std::unique_ptr<Platform> CreateHeadlessPlatform(const PlatformOptions& options, std::string* error) {
  auto p = std::make_unique<HeadlessPlatform>(options);
  if (!p->Init(error)) return nullptr;
  return p;
}

}  // namespace platform

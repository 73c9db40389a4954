/*
 * Runs the game's platform layer inside a browser page: C++ keeps the queues and the pacing, and
 * the cw_ functions do what only the page can. The page reports input and screen changes through
 * the exported cindral_web_ functions and calls the tick, which runs a frame when one is due and
 * answers how long to wait for the next. During a frame the draw calls append floats to one
 * buffer, handed to the page in a single call when the frame finishes or a screenshot is taken.
 * Sprites, texts and clips are defined beforehand and then named by number. File changes go
 * through the POSIX helpers and are followed by a storage flush when they succeed.
 */
#include "platform/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/common/PosixFiles.h"
#include "platform/common/PosixSystem.h"
#include "platform/common/RasterSizes.h"

// The page's half (WebLibrary.js). Strings go as UTF-8 pointers; strings
// coming back are allocated with malloc and freed here.
extern "C" {
void cw_init(int multiTouch);
void cw_frames_start();
void cw_frames_stop();
void cw_set_multi_touch(int on);
void cw_sprite_define(int id, const char* svg, int length);
int cw_draw(const float* commands, int count);
void cw_text_define(int id, const char* utf8);
void cw_text_forget_all();
void cw_measure_text(const char* utf8, int pixelSize, int bold, float* out);
int cw_screenshot(const char* path);
int cw_audio_available();
int cw_clip_define(const int16_t* samples, int count, int sampleRate);
double cw_play(int clip, float volume, int loop);
void cw_voice_stop(double voice);
void cw_voice_pause(double voice, int paused);
void cw_voice_volume(double voice, float volume);
int cw_voice_playing(double voice);
void cw_storage_flush();
void cw_console(int level, const char* line);
char* cw_http(const char* method, const char* url, const char* body, const char* headers);
void cw_http_start(double id, const char* method, const char* url, const char* body, const char* headers,
                   double timeoutMs);
int cw_http_answered();
char* cw_http_take();
void cw_text_input(int on);
int cw_open_url(const char* url);
void cw_clipboard_set(const char* text);
void cw_vibrate(int milliseconds);
void cw_vibrate_pattern(const int* timings, int count);
int cw_share(const char* title, const char* text);
int cw_lock_portrait();
int cw_online();
char* cw_language();
char* cw_format_integer(const char* locale, const char* digits);
char* cw_month_abbreviation(const char* locale, int month);
char* cw_short_date(const char* locale, int year, int month, int day);
int cw_download(const char* name, const char* text, int length);
char* cw_native_language_name(const char* locale);
int cw_reduced_motion();
void cw_access(const char* json);
void cw_announce(const char* text);
}

namespace platform {

namespace {

WebPlatform* gInstance = nullptr;

// Command codes of the drawing buffer; WebLibrary.js reads the same.
enum Command : int { kBegin = 1, kSprite = 2, kRect = 3, kText = 4, kClip = 5, kRegion = 6 };

// Checked only when a whole picture begins, so the table can pass this limit by the texts drawn
// since. The ids travel as floats, which hold whole numbers exactly up to 16777216.
constexpr size_t kTextIdLimit = 8192;
constexpr size_t kMeasureLimit = 4096;
constexpr int kMaxTextPixels = 1024;

// Runs before the base class is constructed, so the base already sees the browser's folders;
// whatever the caller set for these two is overwritten.
PlatformOptions WebOptions(PlatformOptions options) {
  options.dataDir = WebPlatform::kDataDir;
  options.assetDir = WebPlatform::kAssetDir;
  return options;
}

int TextPixels(float size) {
  const float r = std::round(size);
  // Written as a negation because comparisons with NaN are false: NaN ends here with 1, as do 0.4
  // and negative sizes.
  if (!(r >= 1)) return 1;
  return r >= kMaxTextPixels ? kMaxTextPixels : static_cast<int>(r);
}

// A size from the game's layout as a whole number of pixels; NaN and huge
// values never reach a cast.
int Pixels(double v) {
  if (!(v >= 0)) return 0;
  // Rounds up, so an edge of 12.1 pixels counts as 13 and is not drawn from too small a picture.
  // The cap of 16777216 still fits a float exactly.
  return v >= (1 << 24) ? (1 << 24) : static_cast<int>(std::ceil(v));
}

// Takes ownership: the text is copied and the page's buffer freed, so a pointer may be passed here
// once only. Null gives an empty string, and free accepts null.
std::string TakeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

// Headers as "Name: value" lines for the page; a header that would split
// into two never reaches a request.
std::string HeaderLines(const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string lines;
  for (const auto& [name, value] : headers) {
    // A colon is refused in the name only, because the first colon of a line ends the name. The
    // pair "A" and "b:c" gives "A: b:c", which still reads one way; an empty value is allowed.
    if (name.empty() || name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      continue;
    lines += name + ": " + value + "\n";
  }
  return lines;
}

}  // namespace

// The exported C functions have no object to call, so they find it through gInstance. The platform
// constructed last receives the page's calls.
WebPlatform::WebPlatform(const PlatformOptions& options) : PosixPlatform(WebOptions(options)) { gInstance = this; }

WebPlatform::~WebPlatform() {
  StopFrames();
  // Cleared only if it still points here: destroying an older platform must not cut a newer one
  // off from its events.
  if (gInstance == this) gInstance = nullptr;
}

WebPlatform* WebPlatform::Instance() { return gInstance; }

bool WebPlatform::Init(std::string* error) {
  // The page mounted and filled the data folder before the start.
  if (!PrepareDataDir(error)) return false;
  // Zero point of RealTimeSeconds. pacing_.wakeAt is compared with that clock, so it too counts
  // seconds from this moment.
  startMs_ = emscripten_get_now();
  cw_init(0);
  reducedMotion_ = cw_reduced_motion() != 0;
  return true;
}

void WebPlatform::SetAccessibleControls(const std::vector<AccessibleControl>& controls, const std::string& language) {
  nlohmann::json list = nlohmann::json::array();
  for (const AccessibleControl& c : controls)
    list.push_back({{"id", c.id},
                    {"name", c.name},
                    {"role", c.role},
                    {"enabled", c.enabled},
                    {"checked", c.checked},
                    {"focused", c.focused}});
  const nlohmann::json page = {{"language", language}, {"controls", std::move(list)}};
  // With the replace handler a name holding broken UTF-8 gets replacement characters; the default
  // handler would throw from dump. The JSON text is a temporary that lives only until this call
  // returns.
  cw_access(page.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

void WebPlatform::Announce(const std::string& text) { cw_announce(text.c_str()); }

// Background and foreground pass only when they change the state, so a page that reports "hidden"
// twice gives the game one event. Other kinds are queued even while hidden, and a queued event
// makes a frame due regardless of hidden_.
void WebPlatform::QueueEvent(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Background) {
    if (hidden_) return;
    hidden_ = true;
  } else if (e.kind == InputEvent::Kind::Foreground) {
    if (!hidden_) return;
    hidden_ = false;
    // The picture no longer counts as held, so the first frame after the return does not wait for
    // wakeAt.
    frameHeld_ = false;
  }
  queued_.push_back(e);
}

void WebPlatform::SetScreen(int pixelWidth, int pixelHeight, float dpi) {
  // A repeated report of the same screen must stop here: going on would drop the held picture and
  // queue a resize for nothing.
  if (pixelWidth == screen_.pixelWidth && pixelHeight == screen_.pixelHeight && dpi == screen_.dpi) return;
  // A stored width of 0 means that no size was known yet. That first size is only stored; later
  // changes also queue a Resized event.
  const bool first = screen_.pixelWidth == 0;
  screen_ = {pixelWidth, pixelHeight, dpi};
  frameHeld_ = false;
  if (!first) {
    InputEvent e;
    e.kind = InputEvent::Kind::Resized;
    queued_.push_back(e);
  }
}

void WebPlatform::PollEvents(std::vector<InputEvent>& out) {
  // Appends to what `out` already holds, injected events ahead of the page's own. Both queues must
  // be emptied here, since FrameDue counts anything left in them as a reason to run another frame
  // at once.
  out.insert(out.end(), injected_.begin(), injected_.end());
  injected_.clear();
  out.insert(out.end(), queued_.begin(), queued_.end());
  queued_.clear();
}

double WebPlatform::RealTimeSeconds() const { return (emscripten_get_now() - startMs_) / 1000.0; }

int64_t WebPlatform::LocalClockTicks() const { return posix::LocalNowTicks(); }

int64_t WebPlatform::UtcClockTicks() const { return posix::UtcNowTicks(); }

// Decides in order of urgency: a wake request, waiting events and HTTP answers come before the
// test for a hidden page, pacing after it. NextFrameDelayMs repeats these tests in the same order,
// and the two have to change together, or a tick would be asked for at a time when no frame is
// due.
bool WebPlatform::FrameDue() const {
  if (wake_ || !queued_.empty() || !injected_.empty()) return true;
  // An answer came: the frame that hands it over runs now, hidden or not.
  if (httpInFlight_ > 0 && cw_http_answered() > 0) return true;
  // From here on only drawing and time could ask for a frame, and a hidden page needs neither,
  // even with continuous pacing.
  if (hidden_) return false;
  // Without continuous pacing a held picture stays until wakeAt. With wakeAt at 12.5 and the clock
  // at 12.0 this is false, and NextFrameDelayMs answers 500.
  return pacing_.continuous || !frameHeld_ || RealTimeSeconds() >= pacing_.wakeAt;
}

void WebPlatform::RunFrames(std::function<void()> frame) {
  // Stored before the page is told to start, so that a tick finds a function to call.
  frame_ = std::move(frame);
  framesRunning_ = true;
  cw_frames_start();
}

void WebPlatform::StopFrames() {
  // The frame may be the one running now: it ends, and no other follows.
  framesRunning_ = false;
  cw_frames_stop();
}

// Milliseconds until the next frame: 0 for at once, -1 when no time can be given because the loop
// is stopped or the page is hidden with nothing waiting.
double WebPlatform::NextFrameDelayMs() const {
  if (!framesRunning_) return -1;
  if (wake_ || !queued_.empty() || !injected_.empty()) return 0;
  if (httpInFlight_ > 0 && cw_http_answered() > 0) return 0;
  if (hidden_) return -1;
  if (pacing_.continuous || !frameHeld_) return 0;
  // A wakeAt already in the past would give a negative number, which could be mistaken for the -1
  // above.
  return std::max(0.0, (pacing_.wakeAt - RealTimeSeconds()) * 1000.0);
}

double WebPlatform::Tick() {
  // framesRunning_ is tested first because frame_ is empty until RunFrames. The delay is worked
  // out after the frame, so it reflects the pacing the frame set, and becomes -1 if the frame
  // called StopFrames.
  if (framesRunning_ && FrameDue()) frame_();
  return NextFrameDelayMs();
}

// Flushing settles frameHeld_, on which the next delay depends. The wake request is spent here;
// left set, it would make every tick due at once.
void WebPlatform::FinishFrame() {
  FlushDrawing();
  wake_ = false;
}

void WebPlatform::SetMultiTouch(bool enabled) { cw_set_multi_touch(enabled ? 1 : 0); }

void WebPlatform::SetTextInput(bool on) { cw_text_input(on ? 1 : 0); }

// ------------------------------------------------------------- drawing ---

void WebPlatform::RegisterSprite(const std::string& name, const std::string& svgText) {
  // The number is worked out before the insertion, so the first sprite gets 1 and the fourth 4. A
  // name registered again keeps its number and only its drawing is replaced, so commands that use
  // the number stay valid.
  auto [it, fresh] = spriteIds_.try_emplace(name, static_cast<int>(spriteIds_.size()) + 1);
  (void)fresh;
  cw_sprite_define(it->second, svgText.data(), static_cast<int>(svgText.size()));
  // The held picture may show the old drawing or lack this sprite, so another frame is needed.
  frameHeld_ = false;
}

int WebPlatform::TextId(const std::string& utf8) {
  auto it = textIds_.find(utf8);
  if (it != textIds_.end()) return it->second;
  // Size plus one stays unique because entries are never removed singly: BeginDraw empties the
  // table as a whole and makes the page forget its texts in the same step.
  const int id = static_cast<int>(textIds_.size()) + 1;
  textIds_.emplace(utf8, id);
  cw_text_define(id, utf8.c_str());
  return id;
}

void WebPlatform::PushColor(const RGBA& c) {
  commands_.insert(commands_.end(), {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f),
                                     std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f)});
}

void WebPlatform::PushCorners(const Point (&corners)[4]) {
  for (const Point& p : corners) commands_.insert(commands_.end(), {p.x, p.y});
}

void WebPlatform::BeginDraw(const RGBA& clear) {
  // A frame drawn twice (a screenshot of a frame the loop did not draw)
  // starts over.
  commands_.clear();
  // Texts are numbered for the page; a long game makes many (scores), so
  // the numbering starts afresh now and then, between frames.
  if (textIds_.size() > kTextIdLimit) {
    textIds_.clear();
    cw_text_forget_all();
  }
  commands_.push_back(kBegin);
  PushColor(clear);
  drewThisFrame_ = true;
  regionsSinceWhole_ = 0;
}

void WebPlatform::BeginDrawRegion(const RGBA& clear, float x, float y, float w, float h) {
  // Callers may ask for a region without checking first: where regions are not drawn, the whole
  // picture is begun instead and the rectangle is ignored. The caller's draws then have to fill
  // the whole picture.
  if (!DrawsRegions()) {
    BeginDraw(clear);
    return;
  }
  commands_.clear();
  commands_.push_back(kRegion);
  PushColor(clear);
  commands_.insert(commands_.end(), {x, y, w, h});
  drewThisFrame_ = true;
  ++regionsSinceWhole_;
}

void WebPlatform::DrawSprite(const SpriteDraw& d) {
  auto it = spriteIds_.find(d.sprite);
  // A sprite that was never registered is skipped silently. The negated test also drops a NaN
  // alpha, not just zero and below.
  if (it == spriteIds_.end() || !(d.color.a > 0)) return;
  const auto dist = [](const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); };
  // Without an explicit size the edges are measured: corner 0 to 1 is the width, 1 to 2 the
  // height. Measuring along the edge keeps a rotated sprite at its true size: corners (0,0) and
  // (30,40) give 50, not 30.
  const int w = d.pixelWidth > 0 ? d.pixelWidth : Pixels(dist(d.corners[0], d.corners[1]));
  const int h = d.pixelHeight > 0 ? d.pixelHeight : Pixels(dist(d.corners[1], d.corners[2]));
  commands_.insert(commands_.end(), {static_cast<float>(kSprite), static_cast<float>(it->second),
                                     static_cast<float>(SpriteBucket(w)), static_cast<float>(SpriteBucket(h))});
  PushColor(d.color);
  PushCorners(d.corners);
}

void WebPlatform::DrawRect(const RectDraw& d) {
  if (!(d.color.a > 0)) return;
  commands_.push_back(kRect);
  PushColor(d.color);
  PushCorners(d.corners);
}

void WebPlatform::DrawText(const TextDraw& d) {
  if (d.utf8.empty() || !(d.color.a > 0)) return;
  // One bit for each choice, packed into a single float: bold and wrapped text gives 1 + 4 = 5.
  // Any font name other than the right-to-left one leaves 16 unset.
  const int flags = (d.bold ? 1 : 0) | (d.rightToLeft ? 2 : 0) | (d.wrap ? 4 : 0) | (d.shrinkToFit ? 8 : 0) |
                    (d.font == kRightToLeftFont ? 16 : 0);
  // At least 1 when wrapping, so that 0 is left to mean no wrapping. A box 200.4 wide gives 200;
  // one of 0.3 rounds to 0 and is raised to 1.
  const float wrapWidth = d.wrap ? static_cast<float>(std::max(1, Pixels(std::round(d.boxWidth)))) : 0.f;
  // TextId runs while this list is being built, so a new text is defined on the page before the
  // buffer that names it is handed over.
  commands_.insert(commands_.end(),
                   {static_cast<float>(kText), static_cast<float>(TextId(d.utf8)),
                    static_cast<float>(TextPixels(d.pixelSize)), static_cast<float>(flags),
                    static_cast<float>(static_cast<int>(d.align)), wrapWidth});
  PushColor(d.color);
  commands_.insert(commands_.end(), {d.center.x, d.center.y, d.boxWidth, d.boxHeight, d.rotationDeg});
}

void WebPlatform::SetClip(float x, float y, float w, float h) {
  // Queued among the draws and not applied at once, so its place in the buffer matters: it must be
  // set before the draws it is meant for.
  commands_.insert(commands_.end(), {static_cast<float>(kClip), x, y, w, h});
}

void WebPlatform::FlushDrawing() {
  // Makes a second flush harmless. After a screenshot has flushed the frame, FinishFrame comes
  // here again and must not send an empty buffer. A frame that drew nothing leaves frameHeld_ as
  // it was.
  if (!drewThisFrame_) return;
  drewThisFrame_ = false;
  // The page keeps the picture only once every sprite in it had loaded.
  frameHeld_ = cw_draw(commands_.data(), static_cast<int>(commands_.size())) != 0;
  commands_.clear();
}

TextMetrics WebPlatform::MeasureText(const std::string& utf8, float pixelSize, bool bold) {
  if (utf8.empty()) return {0, 0};
  // The key holds the rounded size, the same rounding DrawText uses, so 15.6 and 16.4 share the
  // entry for 16 and a text is measured at the size it is drawn.
  MeasureKey key{utf8, TextPixels(pixelSize), bold};
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  // The cache is emptied as a whole, without tracking which entries are old. It can reach 4097
  // entries; the next new text then clears it and starts again with one.
  if (measured_.size() > kMeasureLimit) measured_.clear();
  float out[2] = {0, 0};
  cw_measure_text(utf8.c_str(), key.pixelSize, bold ? 1 : 0, out);
  return measured_[key] = {out[0], out[1]};
}

// Answers from fixed tables without asking the page, so these ranges and the cut of the fonts have
// to change together. A range missing here makes the game treat characters as absent though the
// page could draw them.
bool WebPlatform::FontHasGlyph(const std::string& font, char32_t c) {
  // The page's fonts are cut to these ranges (scripts/build-web.sh).
  struct Range {
    // Both ends belong to the range. U+05D0, a Hebrew letter, lies between 0x591 and 0x5F4, so the
    // right-to-left font has it and the game's font does not.
    char32_t first, last;
  };
  static const Range kSans[] = {{0x20, 0x7E},     {0xA0, 0x24F},    {0x300, 0x36F},   {0x370, 0x3FF},
                                {0x400, 0x4FF},   {0x1E00, 0x1EFF}, {0x2000, 0x206F}, {0x20A0, 0x20BF},
                                {0x2100, 0x214F}, {0x2190, 0x22FF}, {0x25A0, 0x27BF}, {0xFFFD, 0xFFFD}};
  static const Range kRightToLeft[] = {{0x591, 0x5F4},   {0x600, 0x6FF},   {0x750, 0x77F},
                                       {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}};
  auto in = [c](const auto& ranges) {
    for (const Range& r : ranges)
      if (c >= r.first && c <= r.last) return true;
    return false;
  };
  if (font == kGameFont) return in(kSans);
  if (font == kRightToLeftFont) return in(kRightToLeft);
  return false;
}

bool WebPlatform::SaveScreenshot(const std::string& path, std::string* error) {
  // The frame may still be in the buffer (automation takes pictures before
  // the frame ends).
  FlushDrawing();
  if (cw_screenshot(path.c_str())) {
    // Kept like any other file of the data folder.
    cw_storage_flush();
    return true;
  }
  if (error) *error = "the canvas could not be written to " + path;
  return false;
}

// --------------------------------------------------------------- sound ---

bool WebPlatform::AudioAvailable() const { return cw_audio_available() != 0; }

void WebPlatform::RegisterClip(const SoundClipData& clip) {
  // The count is in 16-bit samples, not bytes.
  const int id = cw_clip_define(clip.samples.data(), static_cast<int>(clip.samples.size()), clip.sampleRate);
  // A clip the page refused is not entered: PlayClip then finds no such name and returns 0. An
  // earlier clip of the same name stays in use.
  if (id > 0) clipIds_[clip.name] = id;
}

VoiceId WebPlatform::PlayClip(const std::string& name, float volume, bool loop) {
  auto it = clipIds_.find(name);
  if (it == clipIds_.end()) return 0;
  const auto voice = static_cast<VoiceId>(cw_play(it->second, std::clamp(volume, 0.f, 1.f), loop ? 1 : 0));
  // Only sounds that really started are noted, not each request.
  if (voice > 0) played_.push_back(name);
  return voice;
}

// Voice ids cross to the page as doubles, which hold whole numbers exactly up to 2 to the power of
// 53.
void WebPlatform::StopVoice(VoiceId id) { cw_voice_stop(static_cast<double>(id)); }
void WebPlatform::PauseVoice(VoiceId id, bool paused) { cw_voice_pause(static_cast<double>(id), paused ? 1 : 0); }
void WebPlatform::SetVoiceVolume(VoiceId id, float volume) {
  cw_voice_volume(static_cast<double>(id), std::clamp(volume, 0.f, 1.f));
}
bool WebPlatform::VoicePlaying(VoiceId id) const { return cw_voice_playing(static_cast<double>(id)) != 0; }

// --------------------------------------------------------------- files ---

bool WebPlatform::WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
  if (!posix::WriteFileAtomic(path, data, error)) return false;
  // Asks the page to store the changed data folder. It follows the write because a flush begun
  // earlier could miss the new contents; RenameFile and RemoveFile keep the same order.
  cw_storage_flush();
  return true;
}

Platform::Exported WebPlatform::ExportFile(const std::string& name, const std::string& text) {
  // The base class fills in the record, but the download alone decides success: `ok` is
  // overwritten in both branches below.
  Exported out = Platform::ExportFile(name, text);
  if (!cw_download(name.c_str(), text.data(), static_cast<int>(text.size()))) {
    out.ok = false;
    out.error = "the browser did not start the download";
    return out;
  }
  out.ok = true;
  out.downloaded = true;
  return out;
}

bool WebPlatform::RenameFile(const std::string& from, const std::string& to) {
  const bool ok = posix::RenamePath(from, to);
  if (ok) cw_storage_flush();
  return ok;
}

bool WebPlatform::RemoveFile(const std::string& path) {
  const bool ok = posix::RemovePath(path);
  if (ok) cw_storage_flush();
  return ok;
}

// ------------------------------------------------------- outside world ---

void WebPlatform::WriteConsole(int level, const std::string& line) { cw_console(level, line.c_str()); }

HttpResponse WebPlatform::HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                                      const std::vector<std::pair<std::string, std::string>>& headers) {
  HttpResponse r;
  // The answer comes back from the call itself, unlike StartHttp. Parsing does not throw: a null
  // pointer becomes an empty string, which is not JSON and so ends in the error below.
  const auto answer = nlohmann::json::parse(
      TakeString(cw_http(method.c_str(), url.c_str(), body.c_str(), HeaderLines(headers).c_str())), nullptr, false);
  if (!answer.is_object()) {
    r.error = "the browser gave no answer";
    return r;
  }
  r.status = answer.value("status", 0);
  r.body = answer.value("body", std::string());
  r.error = answer.value("error", std::string());
  return r;
}

uint64_t WebPlatform::StartHttp(const HttpCall& call) {
  const uint64_t id = nextHttpId_++;
  // Between one millisecond and one hour: a timeout of 0 becomes 1 ms, one of 7200 seconds becomes
  // 3600000 ms.
  const double timeoutMs = std::clamp(call.timeoutSeconds, 0.001, 3600.0) * 1000.0;
  // The header lines are a temporary destroyed at the end of this statement, while the request
  // goes on, so the page has to copy its strings before it returns.
  cw_http_start(static_cast<double>(id), call.method.c_str(), call.url.c_str(), call.body.c_str(),
                HeaderLines(call.headers).c_str(), timeoutMs);
  // While this count is above zero, FrameDue and NextFrameDelayMs ask the page for answers; at
  // zero they save themselves the call.
  ++httpInFlight_;
  return id;
}

void WebPlatform::TakeHttpAnswers(std::vector<HttpAnswer>& out) {
  if (httpInFlight_ == 0) return;
  char* taken = cw_http_take();
  if (!taken) return;
  const auto list = nlohmann::json::parse(TakeString(taken), nullptr, false);
  if (!list.is_array()) {
    LogLine(2, "the page handed over HTTP answers that do not read");
    return;
  }
  for (const auto& a : list) {
    // Without a numeric id an answer cannot be matched to its call, so the entry is passed over
    // and the rest are still read.
    if (!a.is_object() || !a.value("id", nlohmann::json()).is_number()) continue;
    HttpAnswer answer;
    // The number StartHttp returned, by which the caller recognises its request. Answers are
    // handed on in the page's order, which need not be the order of the calls.
    answer.id = a["id"].get<uint64_t>();
    answer.response.status = a.value("status", 0);
    answer.response.body = a.value("body", std::string());
    answer.response.error = a.value("error", std::string());
    out.push_back(std::move(answer));
    // The test keeps the count from falling below zero if the page hands over more answers than
    // there were calls.
    if (httpInFlight_ > 0) --httpInFlight_;
  }
}

bool WebPlatform::LaunchUrl(const std::string& url) {
  if (cw_open_url(url.c_str())) return true;
  LogLine(1, "the browser did not open the address (a blocked pop-up?)");
  return false;
}

void WebPlatform::SetClipboard(const std::string& text) {
  PosixPlatform::SetClipboard(text);
  cw_clipboard_set(text.c_str());
}

void WebPlatform::Vibrate(int milliseconds) {
  PosixPlatform::Vibrate(milliseconds);
  cw_vibrate(std::max(0, milliseconds));
}

void WebPlatform::VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) {
  PosixPlatform::VibratePattern(timings, amplitudes);
  if (timings.empty()) return;
  // navigator.vibrate knows neither amplitudes nor a pause before the first
  // pulse: the leading pause is left out when it is zero and otherwise
  // played as a pulse of zero.
  auto ms = [](int64_t t) { return static_cast<int>(std::clamp<int64_t>(t, 0, 10000)); };
  std::vector<int> onOff;
  // The browser reads the list as pulse, pause, pulse, while `timings` begins with a pause. {0,
  // 100, 50, 200} becomes {100, 50, 200}; {300, 100} becomes {0, 300, 100}, so the 300 remains a
  // pause.
  if (timings.front() != 0) onOff.push_back(0);
  for (size_t i = 0; i < timings.size(); ++i)
    if (i > 0 || timings[i] != 0) onOff.push_back(ms(timings[i]));
  // Timings of just {0} leave the list empty, so the count can be 0 and the pointer must then not
  // be read.
  cw_vibrate_pattern(onOff.data(), static_cast<int>(onOff.size()));
}

bool WebPlatform::ShareText(const std::string& subject, const std::string& text) {
  if (cw_share(subject.c_str(), text.c_str())) return true;
  LogLine(0, "the browser has no share sheet");
  return false;
}

void WebPlatform::LockPortrait() {
  if (!cw_lock_portrait()) LogLine(0, "portrait lock: not on this platform (the page keeps its manifest's portrait)");
}

bool WebPlatform::NetworkReachable() const { return cw_online() != 0; }

std::string WebPlatform::FormatInteger(const std::string& locale, int64_t value) const {
  // As digits: a JavaScript number holds only 53 bits.
  return TakeString(cw_format_integer(locale.c_str(), std::to_string(value).c_str()));
}

std::string WebPlatform::MonthAbbreviation(const std::string& locale, int month) const {
  // Months count from 1, not from 0 as in JavaScript dates. Anything else gives an empty string
  // without asking the page.
  if (month < 1 || month > 12) return {};
  return TakeString(cw_month_abbreviation(locale.c_str(), month));
}

std::string WebPlatform::ShortDate(const std::string& locale, int year, int month, int day) const {
  if (!IsCalendarDate(year, month, day)) return {};
  return TakeString(cw_short_date(locale.c_str(), year, month, day));
}

std::string WebPlatform::NativeLanguageName(const std::string& locale) const {
  const std::string name = TakeString(cw_native_language_name(locale.c_str()));
  // When the page has no name for the language, the tag itself is returned, so a list of languages
  // has no blank entry unless the tag is empty.
  return name.empty() ? locale : name;
}

std::string WebPlatform::SystemLanguage() const {
  // The browser says "pt-BR"; the game's tables use "pt_BR".
  std::string tag = TakeString(cw_language());
  // Replaces every hyphen, not just the first: "zh-Hant-TW" becomes "zh_Hant_TW".
  std::replace(tag.begin(), tag.end(), '-', '_');
  return tag;
}

}  // namespace platform

// ------------------------------------------------- called by the page ---

extern "C" {

// Kind and phase arrive as the numeric values of the C++ enums, so reordering either enum changes
// what the page's numbers mean. Kinds outside the range are dropped, but a phase is pulled into it
// (7 becomes 3), and any source other than 1 counts as the mouse.
EMSCRIPTEN_KEEPALIVE void cindral_web_event(int kind, int source, int phase, double finger, float x, float y) {
  using Kind = platform::InputEvent::Kind;
  platform::WebPlatform* p = platform::WebPlatform::Instance();
  // Text comes through cindral_web_text, with its characters.
  if (!p || kind < 0 || kind > static_cast<int>(Kind::Key) || kind == static_cast<int>(Kind::Text)) return;
  platform::InputEvent e;
  e.kind = static_cast<platform::InputEvent::Kind>(kind);
  e.source = source == 1 ? platform::PointerSource::Touch : platform::PointerSource::Mouse;
  e.phase = static_cast<platform::PointerPhase>(std::clamp(phase, 0, 3));
  e.fingerId = static_cast<int64_t>(finger);
  e.x = x;
  e.y = y;
  p->QueueEvent(e);
}

// Characters typed into the page's text box (UTF-8).
EMSCRIPTEN_KEEPALIVE void cindral_web_text(const char* utf8) {
  platform::WebPlatform* p = platform::WebPlatform::Instance();
  // An empty string is dropped here, because even an event without characters would make a frame
  // due.
  if (!p || !utf8 || !*utf8) return;
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Text;
  e.text = utf8;
  p->QueueEvent(e);
}

EMSCRIPTEN_KEEPALIVE void cindral_web_screen(int pixelWidth, int pixelHeight, float dpi) {
  // The page may call while no platform exists; the size is then dropped, not kept for later.
  if (platform::WebPlatform* p = platform::WebPlatform::Instance()) p->SetScreen(pixelWidth, pixelHeight, dpi);
}

EMSCRIPTEN_KEEPALIVE void cindral_web_frame_lost() {
  if (platform::WebPlatform* p = platform::WebPlatform::Instance()) p->FrameLost();
}

// A press of a key the game uses (its code, as cindral_web_event's keys
// carry it, and its name as the scripts write it), with the modifiers held.
EMSCRIPTEN_KEEPALIVE void cindral_web_key(double code, const char* name, int shift, int ctrl) {
  platform::WebPlatform* p = platform::WebPlatform::Instance();
  if (!p || !name || !*name) return;
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Key;
  // Only presses arrive this way: the phase is fixed to Down, and no release is queued to match
  // it.
  e.phase = platform::PointerPhase::Down;
  e.fingerId = static_cast<int64_t>(code);
  e.text = name;
  e.shift = shift != 0;
  e.ctrl = ctrl != 0;
  p->QueueEvent(e);
}

// A game controller's button or direction (the Gamepad API's, by the pad
// names of the scripts).
EMSCRIPTEN_KEEPALIVE void cindral_web_pad(const char* name) {
  platform::WebPlatform* p = platform::WebPlatform::Instance();
  if (!p || !name || !*name) return;
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Pad;
  e.text = name;
  p->QueueEvent(e);
}

// Runs a frame if one is due; returns when the next is (NextFrameDelayMs).
EMSCRIPTEN_KEEPALIVE double cindral_web_tick() {
  platform::WebPlatform* p = platform::WebPlatform::Instance();
  // Without a platform the answer is the same -1 as for a stopped loop, so the page needs no
  // separate case.
  return p ? p->Tick() : -1;
}

}  // extern "C"

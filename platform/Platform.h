// The only door from the game to the machine. Backends (desktop SDL2, headless,
// later the web) implement this interface; nothing above platform/ includes
// SDL or any other system header for windows, input, sound or files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- events ---

enum class PointerSource { Mouse, Touch };
enum class PointerPhase { Down, Move, Up, Cancel };

// One neutral input event, queued by the backend before a frame.
// Pointer positions are in window pixels, origin top-left, y down.
struct InputEvent {
  enum class Kind {
    Pointer,      // mouse button / finger
    Back,         // the back key (Escape on the desktop)
    Background,   // the app goes to the background (window minimised/hidden)
    Foreground,   // the app returns from the background
    FocusLost,
    FocusGained,
    Quit,         // the player closes the window
    Resized,
    Text,         // characters typed (UTF-8 in `text`)
    Erase,        // the key that erases the character before the caret
    Submit,       // the key that ends the entry (Enter)
    Key,          // any key went down (phase Down) or up (Up); `fingerId` is its code; a key the game
                  // uses is named in `text` ("left", "space", "tab", "h"), with `shift` and `ctrl`
    Pad,          // a game controller's button or direction pressed, named in `text` ("up", "a", "lb")
  };
  Kind kind = Kind::Pointer;
  PointerSource source = PointerSource::Mouse;
  PointerPhase phase = PointerPhase::Move;
  int64_t fingerId = 0;  // touch: the platform's finger id; mouse: 0; Key: the key's code
  float x = 0, y = 0;    // window pixels
  std::string text;      // Text: what was typed; Key, Pad: the name
  bool shift = false, ctrl = false;  // Key: the modifiers held
};

// What a screen reader can follow, for a backend that offers one (the
// browser's page mirrors it with accessible elements): the controls the
// player can reach now, in reading order, each with its name in the
// player's language.
struct AccessibleControl {
  std::string id;     // the control's object name (pressed back by it)
  std::string name;   // what a reader says
  std::string role = "button";  // "button", "switch" (on or off: `checked`) or "board"
  bool enabled = true;
  bool checked = false;
  bool focused = false;
  bool operator==(const AccessibleControl&) const = default;
};

// ------------------------------------------------------------- drawing ---

struct RGBA {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const RGBA&) const = default;
};

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

enum class TextAlign { Left, Center, Right };

// The fonts a text can ask for. Each is its own faces followed by the
// fallback chain every font shares, so any glyph of the game's languages
// shows whichever font a text names.
inline constexpr const char* kGameFont = "sans";       // Latin, Greek, Cyrillic
inline constexpr const char* kRightToLeftFont = "rtl";  // Arabic and Hebrew

// A textured quad: corners in window pixels (top-left, top-right,
// bottom-right, bottom-left of the sprite), tinted by `color`.
struct SpriteDraw {
  std::string sprite;  // name registered with RegisterSprite
  Point corners[4];
  RGBA color;
  // Pixel size the sprite should be rasterised at to stay sharp.
  int pixelWidth = 0, pixelHeight = 0;
  bool operator==(const SpriteDraw&) const = default;
};

struct TextDraw {
  std::string utf8;
  std::string font = kGameFont;
  float pixelSize = 16;  // font size in window pixels
  bool bold = false;
  bool rightToLeft = false;
  bool wrap = false;
  // A text wider than its box (or, wrapped, taller) is drawn smaller until
  // it fits, so a longer translation never runs out of its label.
  bool shrinkToFit = true;
  TextAlign align = TextAlign::Center;
  RGBA color;
  // The text box: centre, size (pixels) and rotation (degrees, counter-clockwise).
  Point center;
  float boxWidth = 0, boxHeight = 0;
  float rotationDeg = 0;
  bool operator==(const TextDraw&) const = default;
};

struct RectDraw {
  Point corners[4];
  RGBA color;
  bool operator==(const RectDraw&) const = default;
};

// Size in pixels of a line of text, for layout decisions of the game.
struct TextMetrics {
  float width = 0, height = 0;
};

// A text as DrawText lays it out: its size in pixels and the pixel size it
// is drawn at (below the asked one when it shrank to fit its box).
struct FittedText {
  float width = 0, height = 0, pixelSize = 0;
};

// --------------------------------------------------------------- sound ---

// Mono 16-bit PCM at `sampleRate`.
struct SoundClipData {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  float LengthSeconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.f;
  }
};

using VoiceId = int64_t;

// ------------------------------------------------------------------ HTTP ---

struct HttpResponse {
  int status = 0;  // 0 when the request never reached a server
  std::string body;
  std::string error;
};

// One request for StartHttp.
struct HttpCall {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Without its whole answer by then the request ends with status 0 and the
  // error "timed out".
  double timeoutSeconds = 5;
};

// The answer of the request StartHttp numbered `id`.
struct HttpAnswer {
  uint64_t id = 0;
  HttpResponse response;
};

// --------------------------------------------------------------- frames ---

// What the game needs after a frame, so that a backend need not run or draw
// frames that would show nothing new. The headless backend ignores it and
// runs every frame.
struct FramePacing {
  // Something moves: the next frame follows at the display's rate. Ambient
  // motion alone (a breathing glow) is not continuous: its frames come at
  // wakeAt, a few a second.
  bool continuous = true;
  // Otherwise the next frame is due at this time (RealTimeSeconds), or as
  // soon as an event arrives. A backend that can block (the desktop) waits
  // for events until then; one that is called back every display frame
  // (a browser) runs no frame before it unless an event came.
  double wakeAt = 0;
};

// --------------------------------------------------------------- screen ---

struct ScreenMetrics {
  int pixelWidth = 0, pixelHeight = 0;  // drawable size in pixels
  float dpi = 0;                        // dots per inch; 0 when unknown
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Name of the backend, for the log ("sdl", "headless").
  virtual const char* Name() const = 0;

  // ---- frame
  // Collects the events that arrived since the last call.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // Queues an event as if the machine had sent it (scripted input, replays).
  virtual void InjectEvent(const InputEvent& e) = 0;
  // Seconds of real time since start-up. The headless backend advances it by
  // exactly 1/60 s per FinishFrame.
  virtual double RealTimeSeconds() const = 0;
  // Wall clock in 100-nanosecond ticks since 0001-01-01 (local time).
  virtual int64_t LocalClockTicks() const = 0;
  // The same moment in ticks since 0001-01-01 UTC. A backend without a time
  // zone (a test's fake machine) keeps its clock in UTC.
  virtual int64_t UtcClockTicks() const { return LocalClockTicks(); }
  // Ends the frame: presents what was drawn, waits for vsync on the desktop.
  virtual void FinishFrame() = 0;
  // Tells the backend, before FinishFrame, when the game needs its next
  // frame. The desktop waits for the next event up to then instead of
  // pacing to the display.
  virtual void SetFramePacing(const FramePacing& /*pacing*/) {}
  virtual void SetTargetFrameRate(int fps) = 0;
  // Whether the program may start threads of its own. The web build runs
  // on the page's one thread, so work meant for a thread (the store's
  // writer) is done on the frame loop instead.
  virtual bool RunsThreads() const { return true; }
  virtual void SetMultiTouch(bool enabled) = 0;
  // A text field has the focus (on = true) or lost it: a phone shows or
  // hides its keyboard. Typed text arrives as Text events either way.
  virtual void SetTextInput(bool /*on*/) {}
  // Whether the player asked the machine for less motion (a page's
  // prefers-reduced-motion).
  virtual bool PrefersReducedMotion() const { return false; }
  // The controls a screen reader follows, whenever they change (the web
  // page's accessible mirror), and a polite announcement of what happened.
  // Only a backend that follows them is sent them (FollowsAccessibility).
  virtual bool FollowsAccessibility() const { return false; }
  // `language` is the code of the player's language ("en", "ar"), whose
  // words the names are in.
  virtual void SetAccessibleControls(const std::vector<AccessibleControl>& /*controls*/,
                                     const std::string& /*language*/) {}
  virtual void Announce(const std::string& /*text*/) {}

  // ---- drawing (coordinates in window pixels)
  virtual ScreenMetrics Screen() const = 0;
  // Whether this frame's draw calls are executed (headless skips drawing
  // unless a screenshot is wanted; the desktop while it is minimised).
  virtual bool WantsDrawing() const = 0;
  // Whether the picture of the last frame drawn is still held and shown
  // when a frame draws nothing, so that a frame which would draw exactly the
  // same may be left out.
  virtual bool KeepsLastFrame() const { return false; }
  virtual void RegisterSprite(const std::string& name, const std::string& svgText) = 0;
  virtual void BeginDraw(const RGBA& clear) = 0;
  // Whether the backend can redraw a region of the frame it keeps
  // (KeepsLastFrame) instead of the whole picture.
  virtual bool DrawsRegions() const { return false; }
  // Starts a frame that redraws only the rectangle (pixels) of the kept
  // frame: the backend clears it and keeps what lies outside; the draw calls
  // that follow are the ones that reach it, their clips within it.
  virtual void BeginDrawRegion(const RGBA& clear, float /*x*/, float /*y*/, float /*w*/, float /*h*/) {
    BeginDraw(clear);
  }
  virtual void DrawSprite(const SpriteDraw& d) = 0;
  virtual void DrawText(const TextDraw& d) = 0;
  virtual void DrawRect(const RectDraw& d) = 0;
  // Clips further drawing to a rectangle in pixels; width <= 0 clears it.
  virtual void SetClip(float x, float y, float w, float h) = 0;
  virtual TextMetrics MeasureText(const std::string& utf8, float pixelSize, bool bold) = 0;
  // What DrawText makes of `d`, without drawing: its font, direction,
  // wrapping and shrinking to fit. The default measures its lines with
  // MeasureText and shrinks as DrawText does.
  virtual FittedText FitText(const TextDraw& d);
  // Whether the font named `font` holds a glyph for `c` in its own faces
  // (not through the fallback chain). False for a font it does not know.
  virtual bool FontHasGlyph(const std::string& /*font*/, char32_t /*c*/) { return false; }
  // Writes what was drawn in the last frame as a PNG. Returns false with a
  // reason on failure.
  virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
  // Headless: turns the execution of draw calls on or off at run time, for
  // screenshots asked for by automation. The desktop always draws.
  virtual void SetDrawEveryFrame(bool /*enabled*/) {}

  // ---- sound
  virtual bool AudioAvailable() const = 0;
  virtual void RegisterClip(const SoundClipData& clip) = 0;
  // Plays a registered clip once; returns 0 when nothing plays.
  virtual VoiceId PlayClip(const std::string& name, float volume, bool loop) = 0;
  virtual void StopVoice(VoiceId id) = 0;
  virtual void PauseVoice(VoiceId id, bool paused) = 0;
  virtual void SetVoiceVolume(VoiceId id, float volume) = 0;
  virtual bool VoicePlaying(VoiceId id) const = 0;
  // Names of the clips PlayClip started, oldest first (for end-to-end tests
  // that check which sounds played).
  virtual std::vector<std::string> PlayedClips() const { return {}; }

  // ---- files
  // Folder for the player's data (preferences, log, screenshots); created.
  virtual std::string DataDir() const = 0;
  // Folder holding the game's own read-only assets.
  virtual std::string AssetDir() const = 0;
  virtual std::optional<std::string> ReadFile(const std::string& path) const = 0;
  // Writes to a temporary file, flushes it to the disk and renames it over
  // `path`, so a crash leaves either the old or the new file, never a torn one.
  virtual bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) = 0;
  // While on, WriteFileAtomic returns as soon as the new file is in place and
  // its flush to the disk finishes behind, past the app's exit if need be: a
  // closing app does not wait for a busy disk.
  virtual void SetFlushBehind(bool /*on*/) {}
  // WriteFileAtomic for a secret (a token): only the owner may read the file.
  virtual bool WritePrivateFile(const std::string& path, const std::string& data, std::string* error) {
    return WriteFileAtomic(path, data, error);
  }
  virtual bool AppendFile(const std::string& path, const std::string& data) = 0;
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  virtual bool FileExists(const std::string& path) const = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Removes what interrupted atomic writes of `path` left behind (the
  // temporary files of processes that no longer run) and returns how many
  // files went. A backend whose writes leave nothing behind keeps this one.
  virtual int RemoveStaleTemporaries(const std::string& /*path*/) { return 0; }

  // ---- outside world
  // One line on the terminal; levels 0 information, 1 warning, 2 error.
  // Information is shown only when the options ask for verbose output.
  virtual void WriteConsole(int level, const std::string& line) = 0;
  // Waits for the answer; only for the start-up, before the first frame.
  virtual HttpResponse HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                                   const std::vector<std::pair<std::string, std::string>>& headers) = 0;
  // Starts a request and returns at once with its number (above 0); the
  // answer comes later through TakeHttpAnswers, exactly once, never inside
  // this call. 0: this backend has no network, and the caller answers the
  // request itself.
  virtual uint64_t StartHttp(const HttpCall& /*call*/) { return 0; }
  // Moves the answers that have arrived into `out`. The frame loop calls it
  // once a frame, on its own thread.
  virtual void TakeHttpAnswers(std::vector<HttpAnswer>& /*out*/) {}
  // Opens an address in the system's handler; false when it was refused or
  // nothing could open it.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Whether "market://" addresses open the app store's page here (a phone
  // with the store). Elsewhere a store page is opened by its web address.
  virtual bool OpensStoreLinks() const { return false; }
  virtual void SetClipboard(const std::string& text) = 0;
  virtual std::string Clipboard() const = 0;
  virtual void Vibrate(int milliseconds) = 0;
  // One vibration of `milliseconds` at `amplitude` (1 to 255). A vibrator
  // without amplitude control vibrates at its only strength.
  virtual void VibrateAt(int64_t milliseconds, int /*amplitude*/) { Vibrate(static_cast<int>(milliseconds)); }
  // A pattern played once: `timings` in milliseconds, alternately off and on
  // (the first is a pause), never empty; `amplitudes` (0 to 255) pair by pair
  // with the timings, or empty. A vibrator without amplitude control plays
  // the timings as an off/on pattern.
  virtual void VibratePattern(const std::vector<int64_t>& /*timings*/, const std::vector<int>& /*amplitudes*/) {}
  // What the vibrator was asked to play, oldest first, one line each
  // ("pulse 80 ms at 255", "pattern 0 45 40 at 20 30 40"), for end-to-end
  // tests; empty on a backend that does not keep them.
  virtual std::vector<std::string> PlayedVibrations() const { return {}; }
  // Hands the player a file of text named `name` (a plain name, no folder):
  // the desktop writes it into the data folder, the browser downloads it.
  struct Exported {
    bool ok = false;
    bool downloaded = false;  // the browser's download rather than a file of the data folder
    std::string path;         // where it was written (the data folder's file)
    std::string error;
  };
  virtual Exported ExportFile(const std::string& name, const std::string& text) {
    Exported out;
    out.path = DataDir() + "/" + name;
    out.ok = WriteFileAtomic(out.path, text, &out.error);
    return out;
  }
  // Opens the system's share sheet with a text; false where the machine has
  // none, and the caller finds another way.
  virtual bool ShareText(const std::string& /*subject*/, const std::string& /*text*/) { return false; }
  // Keeps the screen (on the desktop the window) in portrait.
  virtual void LockPortrait() {}
  // From now on a fatal signal (a crash) writes a report to `path` — the
  // signal, the note below and a backtrace — before the process ends as it
  // would have. `enabled` false stops the reports; arming again moves them.
  // False, with a reason, where the machine cannot.
  virtual bool ArmCrashReport(const std::string& /*path*/, std::string* error) {
    if (error) *error = "not on this platform";
    return false;
  }
  virtual void EnableCrashReport(bool /*enabled*/) {}
  // A few lines (the game's version, the player's id) the next report
  // carries after the signal; replaced at each call.
  virtual void SetCrashReportNote(const std::string& /*note*/) {}
  virtual bool NetworkReachable() const = 0;
  virtual std::string SystemLanguage() const = 0;

  // ---- culture: how the player's language writes numbers, dates and its
  // own name. `locale` is a code such as "de", "pt-BR" or "zh-Hant". The
  // defaults are the plain English forms, for machines without a culture
  // library (the tests' fakes); the backends answer from ICU or the browser.
  // Every digit of `value`, grouped as the locale groups them ("1.234").
  virtual std::string FormatInteger(const std::string& locale, int64_t value) const;
  // The abbreviated name of `month` (1 to 12) as the locale writes it in a
  // date ("janv.", "3月"); empty outside 1 to 12.
  virtual std::string MonthAbbreviation(const std::string& locale, int month) const;
  // A day of the year, its month abbreviated, as the locale writes it
  // ("Mar 17", "17 mars", "3月17日"); empty for a date that does not exist.
  virtual std::string ShortDate(const std::string& locale, int year, int month, int day) const;
  // The name of the locale's language in that language ("Deutsch",
  // "português (Brasil)"); the code itself when unknown.
  virtual std::string NativeLanguageName(const std::string& locale) const;
  // Asks the platform to end the app after this frame.
  virtual void RequestQuit() = 0;
  virtual bool QuitRequested() const = 0;
};

// Options common to every backend, from the command line.
struct PlatformOptions {
  std::string dataDir;   // empty: $XDG_DATA_HOME/cindral (or ~/.local/share/cindral)
  std::string assetDir;  // empty: the build's asset folder
  bool deterministicClock = false;  // headless with --seed: wall clock from a fixed epoch
  bool drawEveryFrame = false;      // headless: render every frame (for screenshots)
  int windowWidth = 540, windowHeight = 960;
  // Desktop: reopen at the size and place the player left the window (kept
  // in the data folder) rather than at windowWidth x windowHeight.
  bool rememberWindow = false;
  // The console shows information lines too, not only warnings and errors.
  bool verbose = false;
  // Where the backend's own messages go (levels as in WriteConsole), so they
  // reach the game's log; without it they go to the console.
  std::function<void(int level, const std::string& line)> log;
};

// The plain English forms of the culture calls, for a machine without a
// culture library.
inline std::string PlainInteger(int64_t value) {
  const bool negative = value < 0;
  // Through the unsigned value, so the smallest 64-bit number has its digits.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  int count = 0;
  do {
    if (count > 0 && count % 3 == 0) digits.insert(digits.begin(), ',');
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++count;
  } while (magnitude > 0);
  return negative ? "-" + digits : digits;
}

inline std::string PlainMonthAbbreviation(int month) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

inline std::string Platform::FormatInteger(const std::string& /*locale*/, int64_t value) const {
  return PlainInteger(value);
}

inline std::string Platform::MonthAbbreviation(const std::string& /*locale*/, int month) const {
  return PlainMonthAbbreviation(month);
}

// Whether `day` of `month` (1 to 12) exists in `year` of the Gregorian
// calendar.
inline bool IsCalendarDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

inline std::string Platform::ShortDate(const std::string& /*locale*/, int year, int month, int day) const {
  if (!IsCalendarDate(year, month, day)) return {};
  return PlainMonthAbbreviation(month) + " " + std::to_string(day);
}

inline std::string Platform::NativeLanguageName(const std::string& locale) const { return locale; }

inline FittedText Platform::FitText(const TextDraw& d) {
  float px = d.pixelSize;
  TextMetrics m = MeasureText(d.utf8, px, d.bold);
  // One line wider than its box is drawn at the size that makes it fit
  // (wrapped text is left at its size: its lines are not measured here).
  if (d.shrinkToFit && !d.wrap && d.boxWidth >= 1 && m.width > d.boxWidth) {
    px = px * d.boxWidth / m.width;
    m = MeasureText(d.utf8, px, d.bold);
  }
  return {m.width, m.height, px};
}

// Backends. Both exist in every desktop build so one binary serves both modes.
std::unique_ptr<Platform> CreateDesktopPlatform(const PlatformOptions& options, std::string* error);
std::unique_ptr<Platform> CreateHeadlessPlatform(const PlatformOptions& options, std::string* error);

}  // namespace platform

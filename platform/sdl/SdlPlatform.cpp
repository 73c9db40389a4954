#include "platform/sdl/SdlPlatform.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/common/PadStick.h"
#include "platform/common/PosixFiles.h"
#include "platform/common/PosixSystem.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/Culture.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlLibraries.h"

namespace platform::sdl {

namespace {

// The name of a key the game uses (arrows, Space, Enter, Tab, Escape and
// the letters), or none.
const char* KeyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_SPACE: return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_TAB: return "tab";
    case SDLK_ESCAPE: return "escape";
    default: break;
  }
  static const char* const kLetters[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  if (k >= SDLK_a && k <= SDLK_z) return kLetters[k - SDLK_a];
  return nullptr;
}

// A game controller's button by its pad name, or none.
const char* PadButtonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "a";
    case SDL_CONTROLLER_BUTTON_B: return "b";
    case SDL_CONTROLLER_BUTTON_X: return "x";
    case SDL_CONTROLLER_BUTTON_Y: return "y";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "lb";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rb";
    case SDL_CONTROLLER_BUTTON_START: return "start";
    case SDL_CONTROLLER_BUTTON_BACK: return "b";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
    default: return nullptr;
  }
}

InputEvent Named(InputEvent::Kind kind, const char* name) {
  InputEvent e;
  e.kind = kind;
  e.text = name;
  return e;
}

InputEvent Simple(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// A key down or up, by its place on the keyboard.
InputEvent KeyEvent(PointerPhase phase, SDL_Scancode code) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.phase = phase;
  e.fingerId = static_cast<int64_t>(code);
  return e;
}

InputEvent Pointer(PointerSource source, PointerPhase phase, int64_t finger, float x, float y) {
  InputEvent e;
  e.kind = InputEvent::Kind::Pointer;
  e.source = source;
  e.phase = phase;
  e.fingerId = finger;
  e.x = x;
  e.y = y;
  return e;
}

// A kept window place, if it still lies on one of the displays (a monitor
// may have gone since).
std::optional<SDL_Rect> OnADisplay(const WindowPlace& place) {
  SDL_Rect r{place.x, place.y, std::max(place.w, kMinWindowWidth), std::max(place.h, kMinWindowHeight)};
  // Enough of the window on a display to grab it again.
  constexpr int kGrip = 96;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect usable{}, overlap{};
    if (SDL_GetDisplayUsableBounds(d, &usable) != 0) continue;
    if (SDL_IntersectRect(&r, &usable, &overlap) && overlap.w >= kGrip && overlap.h >= kGrip) return r;
  }
  return std::nullopt;
}

}  // namespace

SdlPlatform::SdlPlatform(const PlatformOptions& options) : NativePlatform(options) {}

SdlPlatform::~SdlPlatform() {
  StopHttp();
  // Textures and fonts first, then the renderer and the window, then the
  // sound device, and SDL_ttf, SDL_image and SDL last (SdlLibraries).
  SaveWindowPlace();
  canvas_.reset();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.pad);
  pads_.clear();
  padLibrary_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  audio_.reset();
  libraries_.reset();
}

bool SdlPlatform::Init(std::string* error) {
  if (!PrepareDataDir(error)) return false;
  // A touch must not come back as a mouse click too, nor a click as a touch.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A phone's screen stays upright (read where SDL runs on one).
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  libraries_ = SdlLibraries::Acquire(SDL_INIT_VIDEO | SDL_INIT_EVENTS, error);
  if (!libraries_) return false;
  // Game controllers, where the machine has them; without, the keyboard,
  // the mouse and touch play as before.
  padLibrary_ = SdlLibraries::Acquire(SDL_INIT_GAMECONTROLLER, nullptr);
  if (!padLibrary_) WriteConsole(0, "no game controller support: " + std::string(SDL_GetError()));
  // An HTTP answer arriving on its thread wakes the wait for events, so the
  // frame that hands it over comes at once.
  const Uint32 wake = SDL_RegisterEvents(1);
  if (wake != static_cast<Uint32>(-1))
    httpAnswered_ = [wake] {
      SDL_Event e{};
      e.type = wake;
      SDL_PushEvent(&e);
    };

  // Where the player left the window, else portrait at the asked size in the
  // middle of the first display; never below the readable minimum, and shrunk
  // as a whole to fit a smaller desktop.
  int w = std::max(options_.windowWidth > 0 ? options_.windowWidth : 540, kMinWindowWidth);
  int h = std::max(options_.windowHeight > 0 ? options_.windowHeight : 960, kMinWindowHeight);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int display = 0;
  if (const std::optional<WindowPlace> kept = KeptWindowPlace())
    if (const std::optional<SDL_Rect> onDisplay = OnADisplay(*kept)) {
      const SDL_Rect& r = *onDisplay;
      x = r.x;
      y = r.y;
      w = r.w;
      h = r.h;
      if (kept->maximized) flags |= SDL_WINDOW_MAXIMIZED;
      const SDL_Point corner{r.x, r.y};
      for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) display = d;
      }
    }
  SDL_Rect usable{};
  const bool knowsDesktop = SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0;
  if (knowsDesktop && (w > usable.w || h > usable.h)) {
    const double scale = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
    w = std::max(1, static_cast<int>(w * scale));
    h = std::max(1, static_cast<int>(h * scale));
  }
  window_ = SDL_CreateWindow("Cindral", x, y, w, h, flags);
  if (!window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }

  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    LogLine(1, std::string("no accelerated renderer (") + SDL_GetError() + "): drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  // After the renderer, which may make the window anew for OpenGL and so
  // drop its size hints. A desktop smaller than the minimum still gets a
  // window that fits it.
  SDL_SetWindowMinimumSize(window_, knowsDesktop ? std::min(kMinWindowWidth, usable.w) : kMinWindowWidth,
                           knowsDesktop ? std::min(kMinWindowHeight, usable.h) : kMinWindowHeight);
  NoteWindowPlace();

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  const bool targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;

  auto log = [this](int level, const std::string& line) { LogLine(level, line); };
  canvas_ = std::make_unique<Canvas>(renderer_, targets, log);
  audio_ = std::make_unique<Audio>(log);

  counterFrequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  startCounter_ = frameEndCounter_ = SDL_GetPerformanceCounter();
  UpdateDpi();
  return true;
}

void SdlPlatform::UpdateDpi() {
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  dpi_ = display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 0;
}

void SdlPlatform::NoteWindowPlace() {
  if (!window_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN)) return;
  place_.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  // A maximised window keeps the size and place it will go back to.
  if (place_.maximized && place_.w > 0) return;
  SDL_GetWindowPosition(window_, &place_.x, &place_.y);
  SDL_GetWindowSize(window_, &place_.w, &place_.h);
  // A window manager puts the frame, not the inside, where a new window asks
  // to be: keep the frame's corner, or the window creeps by its title bar
  // every run.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
    place_.x -= left;
    place_.y -= top;
  }
}

void SdlPlatform::LockPortrait() {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (!window_) return;
  // A window the player has made wider than tall goes back to a portrait of
  // the same height; a maximised or full-screen one keeps its size, and the
  // game stays upright in its letterbox.
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= h) return;
  const int portraitWidth = std::max(kMinWindowWidth, h * 9 / 16);
  SDL_SetWindowSize(window_, portraitWidth, std::max(h, kMinWindowHeight));
  LogLine(0, "the window went back to portrait (" + std::to_string(portraitWidth) + " x " + std::to_string(h) + ")");
}

std::optional<WindowPlace> SdlPlatform::KeptWindowPlace() {
  if (!options_.rememberWindow) return std::nullopt;
  const std::string path = DataDir() + "/" + kWindowFile;
  if (!FileExists(path)) return std::nullopt;
  const std::optional<std::string> text = ReadFile(path);
  if (std::optional<WindowPlace> place = text ? ParseWindowPlace(*text) : std::nullopt) return place;
  // Damaged: set aside like a damaged store, so the next close writes a
  // good one and the player has the old one to look at.
  const std::string stem = path + ".damaged-" + std::to_string(LocalClockTicks());
  std::string aside = stem;
  for (int n = 2; FileExists(aside); ++n) aside = stem + "-" + std::to_string(n);
  if (RenameFile(path, aside))
    LogLine(1, "The window's place " + path + " could not be read; it was set aside as " + aside +
                   " and the window opens at its default place.");
  else
    LogLine(1, "The window's place " + path + " could not be read nor set aside; the window opens at its default place.");
  return std::nullopt;
}

void SdlPlatform::SaveWindowPlace() {
  if (!window_ || !options_.rememberWindow || place_.w <= 0) return;
  NoteWindowPlace();
  // Cheap to lose, so the close does not wait for the disk. The game's log
  // has closed by now: a failure goes to the console.
  std::string why;
  if (!posix::ReplaceFile(DataDir() + "/" + kWindowFile, WindowPlaceJson(place_), &why))
    WriteConsole(1, "could not keep the window's size and place: " + why);
}

void SdlPlatform::GoBackground(std::vector<InputEvent>& out) {
  if (background_) return;
  background_ = true;
  out.push_back(Simple(InputEvent::Kind::Background));
}

void SdlPlatform::GoForeground(std::vector<InputEvent>& out) {
  if (!background_) return;
  background_ = false;
  out.push_back(Simple(InputEvent::Kind::Foreground));
}

void SdlPlatform::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
  using Kind = InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      if (!quitSent_) out.push_back(Simple(Kind::Quit));
      quitSent_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      GoBackground(out);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      GoForeground(out);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          GoBackground(out);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          GoForeground(out);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.push_back(Simple(Kind::FocusLost));
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.push_back(Simple(Kind::FocusGained));
          break;
        case SDL_WINDOWEVENT_CLOSE:
          if (!quitSent_) out.push_back(Simple(Kind::Quit));
          quitSent_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateDpi();
          NoteWindowPlace();
          out.push_back(Simple(Kind::Resized));
          break;
        case SDL_WINDOWEVENT_MOVED:
          NoteWindowPlace();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          repaint_ = true;
          break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          UpdateDpi();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      canvas_->ForgetFrame();
      break;
    case SDL_KEYUP:
      out.push_back(KeyEvent(PointerPhase::Up, e.key.keysym.scancode));
      break;
    case SDL_KEYDOWN: {
      // Every key's press, by its place; a key the game uses by its name
      // too (with the modifiers), held arrows and Tab repeating.
      const char* name = KeyName(e.key.keysym.sym);
      const bool repeats = e.key.keysym.sym == SDLK_TAB || e.key.keysym.sym == SDLK_LEFT ||
                           e.key.keysym.sym == SDLK_RIGHT || e.key.keysym.sym == SDLK_UP ||
                           e.key.keysym.sym == SDLK_DOWN;
      if (!e.key.repeat || (name && repeats)) {
        InputEvent key = KeyEvent(PointerPhase::Down, e.key.keysym.scancode);
        if (name) {
          key.text = name;
          key.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
          key.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        }
        out.push_back(key);
      }
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        out.push_back(Simple(Kind::Back));
      else if (e.key.keysym.sym == SDLK_BACKSPACE)
        out.push_back(Simple(Kind::Erase));
      else if (!e.key.repeat && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
        out.push_back(Simple(Kind::Submit));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // A pad plugged in, at start or in the middle of a game, just works.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = {pad, ""};
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second.pad);
        pads_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const char* name = PadButtonName(e.cbutton.button)) out.push_back(Named(Kind::Pad, name));
      break;
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end() ||
          (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY))
        break;
      SDL_GameController* pad = it->second.pad;
      const float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.f;
      const float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.f;
      const std::string now = StickDirection(x, y, it->second.stick);
      if (now != it->second.stick && !now.empty()) out.push_back(Named(Kind::Pad, now.c_str()));
      it->second.stick = now;
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent typed = Simple(Kind::Text);
      typed.text = e.text.text;
      out.push_back(typed);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      const bool motion = e.type == SDL_MOUSEMOTION;
      const Uint32 which = motion ? e.motion.which : e.button.which;
      if (which == SDL_TOUCH_MOUSEID) break;
      if (!motion && e.button.button != SDL_BUTTON_LEFT) break;
      // Mouse positions come in window units; drawing is in pixels, which
      // differ on high-density screens.
      int ww = 0, wh = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      SDL_GetRendererOutputSize(renderer_, &dw, &dh);
      const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.f;
      const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.f;
      const float x = static_cast<float>(motion ? e.motion.x : e.button.x) * sx;
      const float y = static_cast<float>(motion ? e.motion.y : e.button.y) * sy;
      const PointerPhase phase = motion                          ? PointerPhase::Move
                                 : e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down
                                                                 : PointerPhase::Up;
      out.push_back(Pointer(PointerSource::Mouse, phase, 0, x, y));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const SDL_FingerID finger = e.tfinger.fingerId;
      if (!multiTouch_) {
        // Only the finger that went down first counts until it lifts.
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          firstFinger_ = finger;
        } else if (!fingerDown_ || finger != firstFinger_) {
          break;
        }
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
      }
      int dw = 0, dh = 0;
      SDL_GetRendererOutputSize(renderer_, &dw, &dh);
      const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
      out.push_back(Pointer(PointerSource::Touch, phase, static_cast<int64_t>(finger),
                            e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)));
      break;
    }
    default:
      break;
  }
}

void SdlPlatform::PollEvents(std::vector<InputEvent>& out) {
  out.insert(out.end(), injected_.begin(), injected_.end());
  injected_.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e, out);
}

double SdlPlatform::RealTimeSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) / counterFrequency_;
}

int64_t SdlPlatform::LocalClockTicks() const {
  return posix::LocalNowTicks();
}

int64_t SdlPlatform::UtcClockTicks() const {
  return posix::UtcNowTicks();
}

bool SdlPlatform::KeepsLastFrame() const {
  return canvas_ && canvas_->HoldsFrame();
}

void SdlPlatform::FinishFrame() {
  // A frame that drew nothing leaves the last picture on the screen; one the
  // window lost (uncovered, restored) is shown again from the frame texture.
  const bool drawn = canvas_->TakeFrameDrawn();
  const bool presented = drawn || repaint_;
  if (presented) canvas_->Present();
  repaint_ = false;
  const FramePacing pacing = pacing_;
  pacing_ = FramePacing{};  // a frame not told otherwise follows at the display's rate
  // A frame of ambient motion alone is drawn and still waits for its time.
  if (pacing.continuous) {
    if (targetFps_ > 0) {
      // Vsync paces most presented frames; the cap covers no vsync, screens
      // faster than the target and frames that present nothing.
      const double target = 1.0 / targetFps_;
      const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameEndCounter_) / counterFrequency_;
      const double early = target - elapsed;
      if (early > 0 && (!(vsync_ && presented) || early > 0.002)) SDL_Delay(static_cast<Uint32>(early * 1000.0));
    }
  } else {
    WaitForEvent(pacing.wakeAt);
  }
  frameEndCounter_ = SDL_GetPerformanceCounter();
  posix::ReapChildren();
}

void SdlPlatform::SetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlPlatform::WaitForEvent(double until) {
  // SDL_WaitEventTimeout with no event only looks: the event stays queued
  // for the next frame's PollEvents.
  while (injected_.empty()) {
    const double left = until - RealTimeSeconds();
    if (left <= 0) return;
    const int ms = static_cast<int>(std::ceil(std::min(left, 1.0) * 1000.0));
    if (SDL_WaitEventTimeout(nullptr, ms) == 1) return;
  }
}

ScreenMetrics SdlPlatform::Screen() const {
  ScreenMetrics m;
  SDL_GetRendererOutputSize(renderer_, &m.pixelWidth, &m.pixelHeight);
  m.dpi = dpi_;
  return m;
}

void SdlPlatform::RegisterSprite(const std::string& name, const std::string& svgText) {
  canvas_->RegisterSprite(name, svgText);
}
void SdlPlatform::BeginDraw(const RGBA& clear) {
  canvas_->BeginDraw(clear);
}
void SdlPlatform::BeginDrawRegion(const RGBA& clear, float x, float y, float w, float h) {
  canvas_->BeginDrawRegion(clear, x, y, w, h);
}
void SdlPlatform::DrawSprite(const SpriteDraw& d) {
  canvas_->DrawSprite(d);
}
void SdlPlatform::DrawText(const TextDraw& d) {
  canvas_->DrawText(d);
}
void SdlPlatform::DrawRect(const RectDraw& d) {
  canvas_->DrawRect(d);
}
void SdlPlatform::SetClip(float x, float y, float w, float h) {
  canvas_->SetClip(x, y, w, h);
}
TextMetrics SdlPlatform::MeasureText(const std::string& utf8, float pixelSize, bool bold) {
  return canvas_->MeasureText(utf8, pixelSize, bold);
}

FittedText SdlPlatform::FitText(const TextDraw& d) { return canvas_ ? canvas_->FitText(d) : Platform::FitText(d); }

bool SdlPlatform::FontHasGlyph(const std::string& font, char32_t c) { return canvas_ && canvas_->FontHasGlyph(font, c); }

std::string SdlPlatform::FormatInteger(const std::string& locale, int64_t value) const {
  return culture::FormatInteger(locale, value);
}

std::string SdlPlatform::MonthAbbreviation(const std::string& locale, int month) const {
  return culture::MonthAbbreviation(locale, month);
}

std::string SdlPlatform::ShortDate(const std::string& locale, int year, int month, int day) const {
  return culture::ShortDate(locale, year, month, day);
}

std::string SdlPlatform::NativeLanguageName(const std::string& locale) const { return culture::NativeLanguageName(locale); }
bool SdlPlatform::SaveScreenshot(const std::string& path, std::string* error) {
  return canvas_->SaveScreenshot(path, error);
}

bool SdlPlatform::AudioAvailable() const {
  return audio_->Available();
}
void SdlPlatform::RegisterClip(const SoundClipData& clip) {
  audio_->RegisterClip(clip);
}
VoiceId SdlPlatform::PlayClip(const std::string& name, float volume, bool loop) {
  return audio_->Play(name, volume, loop);
}
void SdlPlatform::StopVoice(VoiceId id) {
  audio_->Stop(id);
}
void SdlPlatform::PauseVoice(VoiceId id, bool paused) {
  audio_->Pause(id, paused);
}
void SdlPlatform::SetVoiceVolume(VoiceId id, float volume) {
  audio_->SetVolume(id, volume);
}
bool SdlPlatform::VoicePlaying(VoiceId id) const {
  return audio_->Playing(id);
}
std::vector<std::string> SdlPlatform::PlayedClips() const {
  return audio_->Played();
}

void SdlPlatform::SetClipboard(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
}

std::string SdlPlatform::Clipboard() const {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool SdlPlatform::LaunchUrl(const std::string& url) {
  std::string why;
  if (posix::SpawnDetached({"xdg-open", url}, &why)) return true;
  LogLine(1, "cannot open the address: " + why);
  return false;
}

}  // namespace platform::sdl

namespace platform {

std::unique_ptr<Platform> CreateDesktopPlatform(const PlatformOptions& options, std::string* error) {
  auto p = std::make_unique<sdl::SdlPlatform>(options);
  if (!p->Init(error)) return nullptr;
  return p;
}

}  // namespace platform

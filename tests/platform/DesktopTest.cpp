// The desktop backend under SDL's dummy video and audio drivers: start and
// stop, events from SDL turned into neutral events, drawing through the
// window's frame texture, waiting while nothing moves, the window's size and
// place, and sound on and off.
#include <functional>
#include <string>

#include "platform/common/PadStick.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/platform/PlatformTestUtil.h"

using namespace platform_test;
using platform::InputEvent;
using Kind = platform::InputEvent::Kind;

namespace {

// 360 x 640 fits the dummy driver's 1024 x 768 display.
std::unique_ptr<platform::Platform> MakeDesktop(const TempDir& dir, int width = 360, int height = 640,
                                                bool rememberWindow = false,
                                                std::function<void(int, const std::string&)> log = nullptr) {
  // The platform reads and writes its window file in this folder, so the TempDir must outlive the
  // platform made here. The tests declare the folder first for that reason: locals are destroyed
  // in reverse order.
  platform::PlatformOptions o;
  o.dataDir = dir.Path().string();
  o.windowWidth = width;
  o.windowHeight = height;
  o.rememberWindow = rememberWindow;
  o.log = std::move(log);
  std::string error;
  // A failed start comes back as null and its error text is dropped here; the macro below prints
  // SDL's own message instead.
  auto p = platform::CreateDesktopPlatform(o, &error);
  if (p) {
    // Drop what SDL says about the new window.
    std::vector<InputEvent> startup;
    // Left in the queue, such events would come ahead of the ones a test pushes and upset those
    // that compare the exact list.
    p->PollEvents(startup);
  }
  return p;
}

// A macro and not a function because GTEST_SKIP returns from the function it stands in. Inside a
// loop it therefore ends the whole test, not just the current case. It expands to two statements
// and declares the variable, so it needs a scope of its own and cannot be the unbraced body of an
// if or a for.
#define MAKE_DESKTOP_OR_SKIP(var, ...) \
  auto var = MakeDesktop(__VA_ARGS__); \
  if (!var) GTEST_SKIP() << "no desktop backend here: " << SDL_GetError()

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// The scancode is derived from the keycode, and the expected events further down derive it the
// same way, so the comparison holds on any keyboard layout SDL reports.
SDL_Event Key(SDL_Keycode sym, bool repeat = false, Uint32 type = SDL_KEYDOWN, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event PadButton(Uint8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}

// SDL keeps motion and button events in different members of one union, so the fields must be
// written through the member that fits the type. For a motion the button argument is ignored.
// SDL_TOUCH_MOUSEID as the last argument marks a mouse event that SDL made out of a touch.
SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
  }
  return e;
}

// SDL gives touch places as fractions of the window, not as pixels: 0.5, 0.25 in a window of 360 x
// 640 is the pixel 180, 160.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// For events whose type says everything, such as SDL_QUIT.
SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// The backend's window: the newest one SDL knows.
SDL_Window* TheWindow() {
  // SDL hands out window ids in rising order, so the last hit of an upward scan is the youngest
  // window. The result is null when no id below 1000 has a window.
  SDL_Window* newest = nullptr;
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) newest = w;
  return newest;
}

// Taken by value because SDL_PushEvent wants a pointer to a changeable event; SDL puts a copy in
// its queue. Its result is 1 when queued, 0 when a filter dropped the event and negative on an
// error. A failed assertion leaves only this helper, and the calling test runs on.
void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// For tests that care about what a poll does to the platform's state and not about the events: the
// platform learns of a minimise or a new size while it polls. The list is thrown away.
void Poll(platform::Platform& p) {
  std::vector<InputEvent> events;
  p.PollEvents(events);
}

TEST(Desktop, StartsDrawsAndStopsUnderTheDummyDriver) {
  TempDir dir;
  MAKE_DESKTOP_OR_SKIP(p, dir);
  EXPECT_STREQ(p->Name(), "sdl");
  EXPECT_TRUE(p->WantsDrawing());
  EXPECT_EQ(p->Screen().pixelWidth, 360);
  EXPECT_EQ(p->Screen().pixelHeight, 640);
  EXPECT_GE(p->Screen().dpi, 0);

  p->RegisterSprite("red", SolidSvg("#ff0000"));
  // At 1000 frames a second a frame's share is one millisecond, so pacing hardly slows the loop.
  p->SetTargetFrameRate(1000);
  const double before = p->RealTimeSeconds();
  for (int frame = 0; frame < 3; ++frame) {
    p->BeginDraw({0, 0, 1, 1});
    p->DrawSprite(Sprite("red", 100, 100, 80, {1, 1, 1, 1}));
    platform::TextDraw t;
    t.utf8 = "Cindral";
    t.center = {180, 320};
    t.boxWidth = 300;
    p->DrawText(t);
    p->FinishFrame();
  }
  EXPECT_GT(p->RealTimeSeconds(), before);
  // The window's buffers were swapped: the picture still comes from the
  // last frame.
  std::string error;
  const std::string path = dir / "desktop.png";
  ASSERT_TRUE(p->SaveScreenshot(path, &error)) << error;
  Image img(path);
  ASSERT_TRUE(img.Loaded());
  EXPECT_EQ(img.Width(), 360);
  // The sprite is 80 wide around 100, 100 and so covers 60 to 140 both ways; the first probe is
  // its middle. The second, at x 340, lies right of the sprite and of the text box, which spans 30
  // to 330, so it must show the clear colour.
  EXPECT_TRUE(Near(img.At(100, 100), 255, 0, 0)) << Describe(img.At(100, 100));
  EXPECT_TRUE(Near(img.At(340, 20), 0, 0, 255)) << Describe(img.At(340, 20));

  // The tick is not ASCII, so the round trip also shows that UTF-8 text survives the clipboard.
  p->SetClipboard("copied ✓");
  EXPECT_EQ(p->Clipboard(), "copied ✓");
  EXPECT_FALSE(p->QuitRequested());
  p->RequestQuit();
  EXPECT_TRUE(p->QuitRequested());
}

TEST(Desktop, AWindowTooBigForTheDesktopShrinksAndStaysPortrait) {
  TempDir dir;
  MAKE_DESKTOP_OR_SKIP(p, dir, 900, 1600);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  const platform::ScreenMetrics m = p->Screen();
  // On a desktop with room for the asked size that size must stand unchanged, and the checks on
  // shrinking do not apply.
  if (usable.w >= 900 && usable.h >= 1600) {
    EXPECT_EQ(m.pixelWidth, 900);
    EXPECT_EQ(m.pixelHeight, 1600);
    return;
  }
  EXPECT_LE(m.pixelWidth, usable.w);
  EXPECT_LE(m.pixelHeight, usable.h);
  // One side has to touch the edge of the usable area, or a window shrunk more than needed would
  // pass. With 1024 x 768 usable the height is the limit: 768 * 9 / 16 gives 432 x 768.
  EXPECT_TRUE(m.pixelWidth == usable.w || m.pixelHeight == usable.h) << "as large as fits";
  // The tolerance leaves room for rounding to whole pixels: 431 x 768 is off by only about 0.0013.
  EXPECT_NEAR(static_cast<double>(m.pixelWidth) / m.pixelHeight, 9.0 / 16.0, 0.005);
}

TEST(Desktop, SdlEventsBecomeNeutralEvents) {
  // What one neutral event should look like. A row fills in only what its kind uses, and the
  // comparison loop reads only those fields, so the defaults of the others do not matter.
  struct Expected {
    Kind kind;
    platform::PointerSource source = platform::PointerSource::Mouse;
    platform::PointerPhase phase = platform::PointerPhase::Move;
    int64_t finger = 0;
    float x = 0, y = 0;
    std::string name = {};  // a key's or a pad button's
    bool shift = false, ctrl = false;
  };
  using platform::PointerPhase;
  using platform::PointerSource;
  struct Case {
    const char* name;
    bool multiTouch;
    std::vector<SDL_Event> sdl;
    std::vector<Expected> expected;
  };
  // Every key's press (not its repeats) and release, by its place on the
  // keyboard; the back key besides.
  auto key = [](PointerPhase phase, SDL_Keycode sym) {
    // A key event reuses the pointer's fields: the phase tells press from release and the finger
    // id carries the scancode.
    return Expected{Kind::Key, PointerSource::Mouse, phase, static_cast<int64_t>(SDL_GetScancodeFromKey(sym))};
  };
  // A press of a key the game uses: by its place and by its name.
  auto named = [&key](SDL_Keycode sym, const char* name, bool shift = false, bool ctrl = false) {
    // Keys without a name, and releases, are expected through the plain helper above, which leaves
    // the name empty. A row built with it therefore also checks that no name is sent.
    Expected e = key(PointerPhase::Down, sym);
    e.name = name;
    e.shift = shift;
    e.ctrl = ctrl;
    return e;
  };
  // Each row is pushed whole and read with one poll, so the table also checks what is folded or
  // swallowed. MINIMIZED followed by HIDDEN gives a single Background, CLOSE followed by SDL_QUIT
  // a single Quit, and the guide button gives nothing. An empty list on the right means that no
  // event may come out.
  const Case cases[] = {
      // Escape is the back key and a key of its own; every key's press
      // and release come by its place, the keys the game uses by name too;
      // a held key counts once, but held arrows and Tab repeat.
      {"escape is back",
       true,
       {Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, true), Key(SDLK_a)},
       {named(SDLK_ESCAPE, "escape"), {Kind::Back}, named(SDLK_a, "a")}},
      {"android back", true, {Key(SDLK_AC_BACK)}, {key(PointerPhase::Down, SDLK_AC_BACK), {Kind::Back}}},
      {"a key held, repeated and let go",
       true,
       {Key(SDLK_SPACE), Key(SDLK_SPACE, true), Key(SDLK_SPACE, false, SDL_KEYUP)},
       {named(SDLK_SPACE, "space"), key(PointerPhase::Up, SDLK_SPACE)}},
      {"keys of the focus",
       true,
       {Key(SDLK_LEFT), Key(SDLK_LEFT, true), Key(SDLK_TAB, false, SDL_KEYDOWN, KMOD_LSHIFT),
        Key(SDLK_z, false, SDL_KEYDOWN, KMOD_RCTRL), Key(SDLK_F1)},
       {named(SDLK_LEFT, "left"), named(SDLK_LEFT, "left"), named(SDLK_TAB, "tab", true),
        named(SDLK_z, "z", false, true), key(PointerPhase::Down, SDLK_F1)}},
      {"enter ends an entry and presses",
       true,
       {Key(SDLK_RETURN), Key(SDLK_KP_ENTER, true)},
       {named(SDLK_RETURN, "enter"), {Kind::Submit}}},
      {"a game controller's buttons",
       true,
       {PadButton(SDL_CONTROLLER_BUTTON_A), PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
        PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), PadButton(SDL_CONTROLLER_BUTTON_GUIDE)},
       {{.kind = Kind::Pad, .name = "a"}, {.kind = Kind::Pad, .name = "left"}, {.kind = Kind::Pad, .name = "lb"}}},
      {"minimise and restore once each",
       true,
       {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_RESTORED),
        Window(SDL_WINDOWEVENT_SHOWN)},
       {{Kind::Background}, {Kind::Foreground}}},
      {"shown without a minimise", true, {Window(SDL_WINDOWEVENT_SHOWN)}, {}},
      {"focus",
       true,
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
       {{Kind::FocusLost}, {Kind::FocusGained}}},
      {"closing is one quit", true, {Window(SDL_WINDOWEVENT_CLOSE), Plain(SDL_QUIT)}, {{Kind::Quit}}},
      {"resize", true, {Window(SDL_WINDOWEVENT_SIZE_CHANGED)}, {{Kind::Resized}}},
      {"left mouse button",
       true,
       {Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), Mouse(SDL_MOUSEMOTION, 0, 15, 25),
        Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26)},
       {{Kind::Pointer, PointerSource::Mouse, PointerPhase::Down, 0, 10, 20},
        {Kind::Pointer, PointerSource::Mouse, PointerPhase::Move, 0, 15, 25},
        {Kind::Pointer, PointerSource::Mouse, PointerPhase::Up, 0, 16, 26}}},
      {"other buttons and mice made from touches",
       true,
       {Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20),
        Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, SDL_TOUCH_MOUSEID)},
       {}},
      {"fingers in pixels",
       true,
       {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f),
        Finger(SDL_FINGERUP, 7, 1, 1)},
       {{Kind::Pointer, PointerSource::Touch, PointerPhase::Down, 7, 180, 160},
        {Kind::Pointer, PointerSource::Touch, PointerPhase::Move, 7, 90, 320},
        {Kind::Pointer, PointerSource::Touch, PointerPhase::Up, 7, 360, 640}}},
      {"one finger only without multi-touch",
       false,
       {Finger(SDL_FINGERDOWN, 1, 0, 0), Finger(SDL_FINGERDOWN, 2, 0, 0), Finger(SDL_FINGERMOTION, 2, 0, 0),
        Finger(SDL_FINGERUP, 2, 0, 0), Finger(SDL_FINGERUP, 1, 0, 0), Finger(SDL_FINGERDOWN, 2, 0, 0)},
       {{Kind::Pointer, PointerSource::Touch, PointerPhase::Down, 1},
        {Kind::Pointer, PointerSource::Touch, PointerPhase::Up, 1},
        {Kind::Pointer, PointerSource::Touch, PointerPhase::Down, 2}}},
  };
  TempDir dir;
  // Each case gets a platform of its own, destroyed at the end of its round. A window left
  // minimised, a finger still down or a quit already reported would otherwise change what the next
  // case sees.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MAKE_DESKTOP_OR_SKIP(p, dir);
    p->SetMultiTouch(c.multiTouch);
    // An injected event comes first, as it was queued before the poll.
    InputEvent injected;
    injected.kind = Kind::Back;
    p->InjectEvent(injected);
    // The loop copies each event because the table is const and SDL_PushEvent takes a pointer to a
    // changeable one. The assertion stands directly in the test body, so a refused event ends the
    // test.
    for (SDL_Event e : c.sdl) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    std::vector<InputEvent> got;
    p->PollEvents(got);
    // The one extra is the injected event at index 0, which moves the expected events up by one.
    // This has to be an assertion that stops the test, as the loop below indexes the list without
    // checking its length.
    ASSERT_EQ(got.size(), c.expected.size() + 1);
    EXPECT_EQ(got[0].kind, Kind::Back);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const InputEvent& g = got[i + 1];
      const Expected& x = c.expected[i];
      SCOPED_TRACE("event " + std::to_string(i));
      EXPECT_EQ(g.kind, x.kind);
      // For keys the finger id is the scancode.
      if (x.kind == Kind::Key) {
        EXPECT_EQ(g.phase, x.phase);
        EXPECT_EQ(g.fingerId, x.finger);
      }
      // Shift and ctrl are compared for pad buttons too; their rows leave both false.
      if (x.kind == Kind::Key || x.kind == Kind::Pad) {
        EXPECT_EQ(g.text, x.name);
        EXPECT_EQ(g.shift, x.shift);
        EXPECT_EQ(g.ctrl, x.ctrl);
      }
      if (x.kind != Kind::Pointer) continue;
      EXPECT_EQ(g.source, x.source);
      EXPECT_EQ(g.phase, x.phase);
      EXPECT_EQ(g.fingerId, x.finger);
      // In the finger row 0.25, 0.5 has to arrive as 90, 320, which is 0.25 * 360 and 0.5 * 640.
      EXPECT_FLOAT_EQ(g.x, x.x);
      EXPECT_FLOAT_EQ(g.y, x.y);
    }
  }
}

TEST(PadStick, EightDirectionsWithRoomToSettle) {
  // A stick position, the direction held before it and the direction wanted now. As with SDL's
  // sticks, a negative y points up, and the empty string stands for no direction.
  struct Case {
    float x, y;
    const char* before;
    const char* now;
  } cases[] = {
      {0, -1, "", "up"},          {1, 0, "", "right"},        {0, 1, "", "down"},           {-1, 0, "", "left"},
      {0.7f, -0.7f, "", "upright"}, {-0.7f, 0.7f, "", "downleft"}, {-0.7f, -0.7f, "", "upleft"},
      {0.7f, 0.7f, "", "downright"},
      {0.9f, -0.2f, "", "right"},  // within a sector's half-width of the axis
      {0.45f, 0, "up", "up"},       // half-way back: it keeps what it had
      {0.45f, 0, "", ""},
      {0.2f, 0.1f, "left", ""},     // near the middle: nowhere
  };
  // The rows with 0.45 show why the earlier direction is an argument: from rest such a push is too
  // weak and gives nothing, while a held "up" stays, although the stick now points right. At 0.2,
  // 0.1 the length is about 0.22 and even a held direction is let go. The push 0.9, -0.2 is about
  // 12.5 degrees off the axis, inside the 22.5 degrees that eight equal sectors leave on each
  // side.
  for (const Case& c : cases)
    EXPECT_EQ(platform::StickDirection(c.x, c.y, c.before), c.now) << c.x << ", " << c.y << " after " << c.before;
}

TEST(Desktop, NothingIsDrawnWhileMinimisedAndAStillFrameIsKept) {
  TempDir dir;
  MAKE_DESKTOP_OR_SKIP(p, dir);
  EXPECT_FALSE(p->KeepsLastFrame()) << "nothing drawn yet";
  p->BeginDraw({0, 0, 1, 1});
  p->FinishFrame();
  EXPECT_TRUE(p->KeepsLastFrame());

  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  // The platform takes note of the minimise while polling, so the state may be checked only after
  // this.
  Poll(*p);
  EXPECT_FALSE(p->WantsDrawing());
  Push(Window(SDL_WINDOWEVENT_RESTORED));
  Poll(*p);
  EXPECT_TRUE(p->WantsDrawing());
  EXPECT_TRUE(p->KeepsLastFrame()) << "the frame texture still holds the picture";

  // Pictures the renderer lost, or one of another size, are drawn anew.
  Push(Plain(SDL_RENDER_TARGETS_RESET));
  Poll(*p);
  EXPECT_FALSE(p->KeepsLastFrame());
  // A fresh frame makes the picture valid again. Without it the check after the resize would pass
  // on the loss already caused by the reset.
  p->BeginDraw({0, 0, 1, 1});
  p->FinishFrame();
  ASSERT_TRUE(p->KeepsLastFrame());
  // The size is changed through SDL, behind the platform's back, as a user dragging the edge would
  // do it. The poll then brings the news.
  SDL_SetWindowSize(TheWindow(), 400, 700);
  Poll(*p);
  EXPECT_FALSE(p->KeepsLastFrame());
}

// A region redrawn into the kept frame changes only that region: inside it
// the new picture (cleared, then the calls that reach it, clipped to it
// whatever clip they ask for), outside it the last frame as it was.
TEST(Desktop, ARegionIsRedrawnIntoTheKeptFrameAndNothingOutsideIt) {
  TempDir dir;
  MAKE_DESKTOP_OR_SKIP(p, dir);
  // A region can only be drawn over a finished frame, so the answer has to be no before the first
  // one.
  ASSERT_TRUE(p->DrawsRegions() == false) << "nothing kept yet";
  p->RegisterSprite("red", SolidSvg("#ff0000"));
  p->RegisterSprite("green", SolidSvg("#00ff00"));
  p->BeginDraw({0, 0, 1, 1});
  p->DrawSprite(Sprite("red", 180, 320, 300, {1, 1, 1, 1}));  // 30..330 x 170..470
  p->FinishFrame();
  ASSERT_TRUE(p->DrawsRegions());

  // The region 100..160 x 300..360: a green square over it all, and a red
  // one asked to be clipped to a rectangle reaching outside the region.
  p->BeginDrawRegion({0, 0, 1, 1}, 100, 300, 60, 60);
  p->DrawSprite(Sprite("green", 180, 320, 300, {1, 1, 1, 1}));
  // This clip spans x 140 to 360 and meets the region, x 100 to 160, only in 140 to 160. The red
  // drawn next may show in that strip alone, and the green stays visible from 100 to 140.
  p->SetClip(140, 0, 220, 640);
  p->DrawSprite(Sprite("red", 180, 320, 300, {1, 1, 1, 1}));
  p->SetClip(0, 0, 0, 0);
  p->FinishFrame();
  std::string error;
  const std::string path = dir / "region.png";
  ASSERT_TRUE(p->SaveScreenshot(path, &error)) << error;
  Image img(path);
  ASSERT_TRUE(img.Loaded());
  struct Probe {
    int x, y;
    int r, g, b;
    const char* what;
  } probes[] = {
      {120, 330, 0, 255, 0, "in the region: the green drawn"},
      {150, 330, 255, 0, 0, "in the region and the clip: the red over it"},
      {200, 330, 255, 0, 0, "outside the region: the last frame"},
      {120, 400, 255, 0, 0, "below the region: the last frame"},
      {10, 330, 0, 0, 255, "outside both squares: the last frame's clear"},
  };
  // Both squares reach from 30 to 330 across and from 170 to 470 down. The probe at 120, 400 is
  // therefore inside the green square but below the region, which ends at 360: green there would
  // mean that the drawing had leaked out.
  for (const Probe& pr : probes)
    EXPECT_TRUE(Near(img.At(pr.x, pr.y), pr.r, pr.g, pr.b)) << pr.what << ": " << Describe(img.At(pr.x, pr.y));

  // A region off the window draws nothing.
  p->BeginDrawRegion({1, 1, 1, 1}, -200, -200, 50, 50);
  // The region ends at -150 both ways, wholly outside the window. Its clear colour is white and
  // the sprite is green, so either one getting through would change the red or the blue probed
  // below.
  p->DrawSprite(Sprite("green", 180, 320, 300, {1, 1, 1, 1}));
  p->FinishFrame();
  ASSERT_TRUE(p->SaveScreenshot(path, &error)) << error;
  Image again(path);
  EXPECT_TRUE(Near(again.At(200, 330), 255, 0, 0)) << Describe(again.At(200, 330));
  EXPECT_TRUE(Near(again.At(10, 330), 0, 0, 255)) << Describe(again.At(10, 330));
}

TEST(Desktop, AnIdleFrameEndsWhenAnEventComes) {
  struct Case {
    const char* name;
    std::function<void(platform::Platform&)> send;
    std::vector<Kind> expected;
  };
  const Case cases[] = {
      {"from the machine", [](platform::Platform&) { Push(Key(SDLK_ESCAPE)); }, {Kind::Key, Kind::Back}},
      {"injected",
       [](platform::Platform& p) {
         InputEvent e;
         e.kind = Kind::FocusLost;
         p.InjectEvent(e);
       },
       {Kind::FocusLost}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MAKE_DESKTOP_OR_SKIP(p, dir);
    p->BeginDraw({0, 0, 0, 1});
    p->FinishFrame();
    // Sent before the wait begins, so the event is already queued when the next FinishFrame is
    // called. The wait has to look at what is there and not only at what arrives later.
    c.send(*p);
    // Asked to wait an hour: the event ends the wait (a wait that missed it
    // would run into the test's time limit), and stays queued for the next
    // frame.
    p->SetFramePacing({false, p->RealTimeSeconds() + 3600});
    p->FinishFrame();
    std::vector<InputEvent> got;
    p->PollEvents(got);
    // Only the kinds and their order are compared. The escape key shows up as two events, the key
    // itself and then Back.
    std::vector<Kind> kinds;
    for (const InputEvent& e : got) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.expected);
  }
}

TEST(Desktop, TheWindowKeepsAReadableMinimumSize) {
  TempDir dir;
  // Both sides are asked for below the minimum, so the limit has to hold when the window is
  // created.
  MAKE_DESKTOP_OR_SKIP(p, dir, 150, 120);
  int w = 0, h = 0;
  SDL_GetWindowSize(TheWindow(), &w, &h);
  EXPECT_EQ(w, platform::sdl::kMinWindowWidth);
  EXPECT_EQ(h, platform::sdl::kMinWindowHeight);
  // The same limit after the start. No poll comes between setting the size and reading it, so the
  // window itself has to hold the minimum; a correction made while polling would come too late.
  SDL_SetWindowSize(TheWindow(), 150, 120);
  SDL_GetWindowSize(TheWindow(), &w, &h);
  EXPECT_EQ(w, platform::sdl::kMinWindowWidth);
  EXPECT_EQ(h, platform::sdl::kMinWindowHeight);
}

TEST(Desktop, TheWindowReopensWhereThePlayerLeftIt) {
  TempDir dir;
  {
    // The inner scope matters: the place is written when the platform closes, and that has to
    // happen before the folder is opened again below. The poll at its end lets the platform see
    // the move and the new size first.
    MAKE_DESKTOP_OR_SKIP(p, dir, 360, 640, true);
    SDL_SetWindowPosition(TheWindow(), 40, 30);
    SDL_SetWindowSize(TheWindow(), 420, 700);
    Poll(*p);
  }
  // Opens a window, measures it and closes it again on return. With remembering on, that close may
  // write the window file anew, so the cases below write their text right before each call.
  auto placeOf = [&](bool remember) {
    auto p = MakeDesktop(dir, 360, 640, remember);
    EXPECT_TRUE(p);
    SDL_Rect r{};
    SDL_GetWindowPosition(TheWindow(), &r.x, &r.y);
    SDL_GetWindowSize(TheWindow(), &r.w, &r.h);
    return r;
  };
  SDL_Rect r = placeOf(true);
  EXPECT_EQ(r.x, 40);
  EXPECT_EQ(r.y, 30);
  EXPECT_EQ(r.w, 420);
  EXPECT_EQ(r.h, 700);
  // An asked size (--size) wins over the kept one.
  r = placeOf(false);
  EXPECT_EQ(r.w, 360);
  EXPECT_EQ(r.h, 640);

  // A kept size below the minimum grows to it, in its place.
  WriteAll(dir / platform::sdl::kWindowFile, "{\"x\": 40, \"y\": 30, \"width\": 150, \"height\": 120}");
  // Only the size is corrected. The x of 40 has to survive, or the window would jump for no
  // reason.
  r = placeOf(true);
  EXPECT_EQ(r.x, 40);
  EXPECT_EQ(r.w, platform::sdl::kMinWindowWidth);
  EXPECT_EQ(r.h, platform::sdl::kMinWindowHeight);

  // A kept place that cannot be used opens at the asked size, centred.
  const char* unusable[] = {
      "{\"x\": 40, \"y\": 30, \"wid",
      "{\"x\": 5000, \"y\": 4000, \"width\": 420, \"height\": 700}",
      "{\"x\": 40, \"y\": 30, \"width\": \"wide\", \"height\": 700}",
  };
  // The three texts fail in different ways: JSON cut off in the middle, a place far outside the
  // 1024 x 768 display, and a width that is not a number.
  for (const char* text : unusable) {
    SCOPED_TRACE(text);
    WriteAll(dir / platform::sdl::kWindowFile, text);
    r = placeOf(true);
    EXPECT_EQ(r.w, 360);
    EXPECT_EQ(r.h, 640);
    // Centred on the dummy display, which is 1024 wide: (1024 - 360) / 2 is 332.
    EXPECT_EQ(r.x, (1024 - 360) / 2);
  }
}

TEST(Desktop, ADamagedWindowFileIsSetAsideAndTheWindowOpensAtItsDefaultPlace) {
  // Each text breaks one rule of the file. The maximized mark has to be a real boolean, so 1,
  // "yes" and null do not count; the JSON has to be complete; the places have to be whole numbers;
  // 99999999999 is beyond a 32-bit integer; a width of 0 is no window; and the whole has to be an
  // object, not an array.
  const char* damaged[] = {
      "{\"x\": 10, \"y\": 10, \"width\": 540, \"height\": 960, \"maximized\": 1}",
      "{\"x\": 10, \"y\": 10, \"width\": 540, \"height\": 960, \"maximized\": \"yes\"}",
      "{\"x\": 10, \"y\": 10, \"width\": 540, \"height\": 960, \"maximized\": null}",
      "{\"x\": 10, \"y\": 10, \"width\": 540, \"height\": 960, \"maximized\": false",
      "{\"x\": 10.5, \"y\": 10, \"width\": 540, \"height\": 960}",
      "{\"x\": 10, \"y\": 10, \"width\": 99999999999, \"height\": 960}",
      "{\"x\": 10, \"y\": 10, \"width\": 0, \"height\": 960}",
      "[10, 10, 540, 960]",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // A new folder for each text, since the files set aside are counted below and must come from
    // this round only.
    TempDir dir;
    const fs::path file = dir.Path() / platform::sdl::kWindowFile;
    WriteAll(file, text);
    std::vector<std::string> warnings;
    {
      auto p = MakeDesktop(dir, 360, 640, true, [&](int level, const std::string& line) {
        // Other warnings of the start are let through uncounted; only those that name the window
        // file matter here.
        if (level >= 1 && line.find("window.json") != std::string::npos) warnings.push_back(line);
      });
      ASSERT_TRUE(p) << "a damaged window file stops the start";
      SDL_Rect r{};
      SDL_GetWindowPosition(TheWindow(), &r.x, &r.y);
      SDL_GetWindowSize(TheWindow(), &r.w, &r.h);
      EXPECT_EQ(r.w, 360);
      EXPECT_EQ(r.h, 640);
      EXPECT_EQ(r.x, (1024 - 360) / 2);
      EXPECT_FALSE(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_MAXIMIZED);
      // Stops the test unless there is exactly one warning, as the next check reads the first
      // entry.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("window.json could not be read; it was set aside as"), std::string::npos)
          << warnings[0];
    }
    // The damaged text is kept aside; the close wrote a good file, which the
    // next start reads without a word.
    std::vector<fs::path> aside;
    // The end of the name varies, so the files are found by their beginning.
    for (const auto& e : fs::directory_iterator(dir.Path()))
      if (e.path().filename().string().rfind("window.json.damaged-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The text has to be kept to the last byte, so that nothing of the player's file is lost by
    // setting it aside.
    EXPECT_EQ(ReadAll(aside[0]), text);
    ASSERT_TRUE(platform::sdl::ParseWindowPlace(ReadAll(file)).has_value()) << ReadAll(file);
    // The second start logs into the same list, which has to be empty for the check after it to
    // mean anything.
    warnings.clear();
    auto again = MakeDesktop(dir, 360, 640, true, [&](int level, const std::string& line) {
      if (level >= 1 && line.find("window.json") != std::string::npos) warnings.push_back(line);
    });
    ASSERT_TRUE(again);
    EXPECT_TRUE(warnings.empty());
  }
}

platform::SoundClipData Tone(const std::string& name, int milliseconds) {
  platform::SoundClipData clip{name, 22050, {}};
  // At 22050 samples a second 60 ms make 1323 samples and 200 ms make 4410. The product is worked
  // out in int, so the length has to stay below about 97 seconds.
  clip.samples.resize(static_cast<size_t>(22050 * milliseconds / 1000));
  // A sawtooth that repeats every 50 samples, about 441 Hz, and runs from -10000 to 49 * 400 -
  // 10000 = 9600. The subtraction is unsigned and wraps around for the lower half; the cast to 16
  // bits brings back the negative value.
  for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
  return clip;
}

TEST(Desktop, VoicesPlayOnMixerChannelsAndEnd) {
  TempDir dir;
  MAKE_DESKTOP_OR_SKIP(p, dir);
  // A platform can start without sound, so this is asked apart from the start itself.
  if (!p->AudioAvailable()) GTEST_SKIP() << "the dummy audio driver did not open";
  p->RegisterClip(Tone("blip", 60));
  p->RegisterClip(Tone("music", 200));
  // Voice id 0 means that nothing plays, as for a name never registered.
  EXPECT_EQ(p->PlayClip("missing", 1, false), 0);

  const platform::VoiceId blip = p->PlayClip("blip", 0.8f, false);
  const platform::VoiceId music = p->PlayClip("music", 0.5f, true);
  ASSERT_NE(blip, 0);
  ASSERT_NE(music, 0);
  EXPECT_NE(blip, music);
  EXPECT_TRUE(p->VoicePlaying(blip));
  p->PauseVoice(music, true);
  EXPECT_TRUE(p->VoicePlaying(music)) << "paused is not ended";
  p->PauseVoice(music, false);
  p->SetVoiceVolume(music, 0.1f);

  // The blip ends by itself; the loop goes on.
  const double start = p->RealTimeSeconds();
  while (p->VoicePlaying(blip) && p->RealTimeSeconds() - start < 3) SDL_Delay(5);
  // The wait above gives up after three seconds, so a voice that never ends fails here instead of
  // hanging the test.
  EXPECT_FALSE(p->VoicePlaying(blip));
  EXPECT_TRUE(p->VoicePlaying(music));
  p->StopVoice(music);
  EXPECT_FALSE(p->VoicePlaying(music));

  // More voices than channels at the start: the mixer grows, ids stay unique.
  std::vector<platform::VoiceId> many;
  for (int i = 0; i < 40; ++i) many.push_back(p->PlayClip("music", 0.1f, true));
  // Sorting puts equal ids next to each other, which is what adjacent_find looks for.
  std::sort(many.begin(), many.end());
  EXPECT_EQ(std::adjacent_find(many.begin(), many.end()), many.end());
  EXPECT_EQ(std::count(many.begin(), many.end(), 0), 0);
  // The ids of voices that have ended must not come back either, or a caller holding an old id
  // would steer a stranger's sound.
  for (platform::VoiceId v : {blip, music}) EXPECT_EQ(std::count(many.begin(), many.end(), v), 0);
  // A stopped voice's id does not reach the voice that took its channel.
  p->StopVoice(music);
  for (platform::VoiceId v : many) EXPECT_TRUE(p->VoicePlaying(v));
  // A clip registered again replaces the old sound, playing voices included.
  p->RegisterClip(Tone("music", 100));
  for (platform::VoiceId v : many) EXPECT_FALSE(p->VoicePlaying(v));
  const auto played = p->PlayedClips();
  // The blip, the first music and the 40 loops make 42. The missing clip is not listed, since it
  // never played.
  ASSERT_EQ(played.size(), 42u);
  EXPECT_EQ(played[0], "blip");
  EXPECT_EQ(played[1], "music");
}

TEST(Desktop, WithoutASoundDeviceTheGameGoesOnSilently) {
  // Set before the platform is made, because SDL picks its audio driver when audio is opened.
  ScopedEnv noAudio("SDL_AUDIODRIVER", "no-such-driver");
  TempDir dir;
  MAKE_DESKTOP_OR_SKIP(p, dir);
  EXPECT_FALSE(p->AudioAvailable());
  p->RegisterClip(Tone("blip", 60));
  const platform::VoiceId v = p->PlayClip("blip", 1, false);
  EXPECT_EQ(v, 0);
  p->StopVoice(v);
  // No voice was ever given out, so id 1 is unknown; pausing it and asking about it must do no
  // harm.
  p->PauseVoice(1, true);
  EXPECT_FALSE(p->VoicePlaying(1));
  EXPECT_TRUE(p->PlayedClips().empty());
  // Drawing has to go on working without sound.
  p->BeginDraw({0, 0, 0, 1});
  p->FinishFrame();
}

}  // namespace

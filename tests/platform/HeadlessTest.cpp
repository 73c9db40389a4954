// The headless backend: virtual clock, injected input, offscreen drawing
// checked on the pixels of its screenshots, and simulated sound.
#include "platform/common/PosixSystem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/PlatformTestUtil.h"

using namespace platform_test;
using platform::InputEvent;
using platform::RGBA;

namespace {

class Headless : public ::testing::Test {
 protected:
  // EXPECT_TRUE only records a failure, so a platform that could not be created is still returned
  // as null. That is why tests assert on the pointer before using it.
  std::unique_ptr<platform::Platform> Make(bool deterministic = false, bool draw = true) {
    platform::PlatformOptions o;
    o.dataDir = dir_.Path().string();
    o.deterministicClock = deterministic;
    o.drawEveryFrame = draw;
    std::string error;
    auto p = platform::CreateHeadlessPlatform(o, &error);
    EXPECT_TRUE(p) << error;
    return p;
  }
  // The path comes back even when saving failed. The failure is already recorded by then, and a
  // caller that needs the pixels checks Loaded() on the image it opens.
  std::string Shot(platform::Platform& p, const std::string& name) {
    const std::string path = dir_ / name;
    std::string error;
    EXPECT_TRUE(p.SaveScreenshot(path, &error)) << error;
    return path;
  }
  // A fixture member, so each test has its own folder. It outlives the platforms, which are locals
  // of the test bodies and are destroyed first.
  TempDir dir_;
};

TEST_F(Headless, TheVirtualClockMovesExactlyOneSixtiethPerFrame) {
  for (bool deterministic : {false, true}) {
    SCOPED_TRACE(deterministic ? "seeded" : "wall clock");
    auto p = Make(deterministic);
    ASSERT_TRUE(p);
    const int64_t startTicks = p->LocalClockTicks();
    const int64_t startUtc = p->UtcClockTicks();
    if (deterministic) {
      // A seeded run keeps its clock in UTC, whatever the machine's zone.
      EXPECT_EQ(startTicks, platform::posix::TicksFromCivil(2026, 1, 1, 0, 0, 0));
      // Local and UTC ticks agree only in the seeded case. With the wall clock they may differ by
      // the machine's zone, so there only their advance is compared.
      EXPECT_EQ(startUtc, startTicks);
    }
    for (int frame = 0; frame < 120; ++frame) {
      // The comparison is exact on purpose: the time must equal frame / 60.0 as a double. A clock
      // that kept adding 1/60 could collect rounding errors and miss it.
      ASSERT_EQ(p->RealTimeSeconds(), frame / 60.0) << "frame " << frame;
      p->FinishFrame();
    }
    EXPECT_EQ(p->RealTimeSeconds(), 2.0);
    // The wall clock moves with the virtual one, not with the machine's.
    EXPECT_EQ(p->LocalClockTicks() - startTicks, 2 * platform::posix::kTicksPerSecond);
    EXPECT_EQ(p->UtcClockTicks() - startUtc, 2 * platform::posix::kTicksPerSecond);
  }
}

TEST_F(Headless, InputIsOnlyWhatWasInjectedAndComesOnce) {
  auto p = Make();
  ASSERT_TRUE(p);
  std::vector<InputEvent> events;
  p->PollEvents(events);
  EXPECT_TRUE(events.empty());

  InputEvent down;
  down.kind = InputEvent::Kind::Pointer;
  down.phase = platform::PointerPhase::Down;
  down.x = 12;
  down.y = 34;
  InputEvent back;
  back.kind = InputEvent::Kind::Back;
  p->InjectEvent(down);
  p->InjectEvent(back);
  p->PollEvents(events);
  // Fatal, because the lines below index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Pointer);
  EXPECT_EQ(events[0].x, 12);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Back);
  // Emptied by hand so that the last poll is judged only on what it adds, not on the two events
  // taken before.
  events.clear();
  p->PollEvents(events);
  EXPECT_TRUE(events.empty());
}

TEST_F(Headless, DrawingIsOffUnlessAskedForAndScreenshotsNeedAFrame) {
  auto p = Make(false, false);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Screen().pixelWidth, 540);
  EXPECT_EQ(p->Screen().pixelHeight, 960);
  EXPECT_FALSE(p->WantsDrawing());
  std::string error;
  // No BeginDraw has happened yet, so there is no picture to save. The call has to report this
  // through its result and the error text, without creating the file.
  EXPECT_FALSE(p->SaveScreenshot(dir_ / "early.png", &error));
  EXPECT_EQ(error, "nothing drawn yet");
  EXPECT_FALSE(fs::exists(dir_ / "early.png"));

  p->SetDrawEveryFrame(true);
  EXPECT_TRUE(p->WantsDrawing());
  p->BeginDraw({0, 0, 1, 1});
  // A folder that does not exist: a reason, and nothing left behind.
  EXPECT_FALSE(p->SaveScreenshot(dir_ / "missing/shot.png", &error));
  EXPECT_FALSE(error.empty());
  // The frame begun above must survive the failed save: this second attempt writes the same blue
  // picture without another BeginDraw.
  Image img(Shot(*p, "blue.png"));
  ASSERT_TRUE(img.Loaded());
  EXPECT_EQ(img.Width(), 540);
  EXPECT_EQ(img.Height(), 960);
  EXPECT_TRUE(Near(img.At(0, 0), 0, 0, 255)) << Describe(img.At(0, 0));
  EXPECT_EQ(img.At(0, 0).a, 255) << "screenshots are opaque";
}

TEST_F(Headless, SpritesAreDrawnInTheirColourTimesTheTint) {
  auto p = Make();
  ASSERT_TRUE(p);
  p->RegisterSprite("red", SolidSvg("#ff0000"));
  p->RegisterSprite("white", SolidSvg("#ffffff"));
  p->RegisterSprite("green", SolidSvg("#00ff00"));

  struct Case {
    const char* name;
    platform::SpriteDraw draw;
    int r, g, b;  // expected at the centre, over a black background
  };
  // The helper fills in an upright square, then all four corners are replaced, going top, right,
  // bottom, left. The result covers the points where |x - 270| + |y - 480| is at most 100.
  platform::SpriteDraw diamond = Sprite("white", 270, 480, 200, {1, 1, 1, 1});
  diamond.corners[0] = {270, 380};  // turned 45 degrees
  diamond.corners[1] = {370, 480};
  diamond.corners[2] = {270, 580};
  diamond.corners[3] = {170, 480};
  // Turned and much larger than the window: the software renderer must
  // neither crash nor leave holes.
  platform::SpriteDraw bigDiamond = Sprite("white", 270, 480, 990, {1, 1, 1, 1});
  // Corners lie 700 pixels from the centre, which gives sides of about 990 (700 times the square
  // root of 2). All four fall outside the 540 x 960 window, so clipping is exercised on every
  // side.
  bigDiamond.corners[0] = {270, -220};
  bigDiamond.corners[1] = {970, 480};
  bigDiamond.corners[2] = {270, 1180};
  bigDiamond.corners[3] = {-430, 480};
  const Case cases[] = {
      {"plain", Sprite("red", 270, 480, 200, {1, 1, 1, 1}), 255, 0, 0},
      {"turned and huge", bigDiamond, 255, 255, 255},
      {"tinted", Sprite("white", 270, 480, 200, {0, 0.5f, 1, 1}), 0, 128, 255},
      {"half transparent", Sprite("green", 270, 480, 200, {1, 1, 1, 0.5f}), 0, 128, 0},
      {"tiny", Sprite("red", 270, 480, 6, {1, 1, 1, 1}), 255, 0, 0},
      {"huge", Sprite("red", 270, 480, 3000, {1, 1, 1, 1}), 255, 0, 0},
      {"turned", diamond, 255, 255, 255},
      {"unknown name", Sprite("nowhere", 270, 480, 200, {1, 1, 1, 1}), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh black frame, otherwise the sprite of the previous case would
    // still show at the probed pixels.
    p->BeginDraw({0, 0, 0, 1});
    p->DrawSprite(c.draw);
    p->DrawSprite(platform::SpriteDraw{});  // no name at all: nothing, and no crash
    Image img(Shot(*p, "sprite.png"));
    ASSERT_TRUE(img.Loaded());
    // Expected values are tint times sprite colour, blended by alpha over black: a half tint gives
    // 0.5 * 255 = 127.5, written as 128, and so does green at half alpha. An unknown sprite name
    // leaves the black background.
    EXPECT_TRUE(Near(img.At(270, 480), c.r, c.g, c.b)) << Describe(img.At(270, 480));
    // Outside the quad the background stays.
    if (std::string(c.name).find("huge") == std::string::npos) {
      // Both cases with "huge" in their name are left out. The upright one spans x from -1230 to
      // 1770 and covers this pixel; the turned one has its own check of it below.
      EXPECT_TRUE(Near(img.At(2, 2), 0, 0, 0)) << Describe(img.At(2, 2));
    }
    if (std::string(c.name) == "turned") {
      // This pixel is inside the diamond's bounding box (170 to 370, 380 to 580) but outside the
      // diamond, as 90 + 90 = 180 exceeds 100. Filling the bounding box instead of the turned quad
      // would fail here.
      EXPECT_TRUE(Near(img.At(180, 390), 0, 0, 0)) << "the corner is empty";
    }
    if (std::string(c.name) == "turned and huge") {
      // The probes near the window's edges and between them are all inside: the farthest are 475
      // from the centre by |dx| + |dy|, against a limit of 700.
      for (const auto& [x, y] : {std::pair{5, 480}, {535, 480}, {270, 5}, {270, 955}, {60, 300}, {480, 700}})
        EXPECT_TRUE(Near(img.At(x, y), 255, 255, 255)) << x << "," << y << ": " << Describe(img.At(x, y));
      // Here 268 + 478 = 746, just over 700, so the window's corner must stay black.
      EXPECT_TRUE(Near(img.At(2, 2), 0, 0, 0)) << "outside the diamond";
    }
  }
}

TEST_F(Headless, RectanglesRespectTheClip) {
  auto p = Make();
  ASSERT_TRUE(p);
  platform::RectDraw all;
  // Centred in the window and as large as it, so any black pixel left after drawing is the work of
  // the clip.
  Square(all.corners, 270, 480, 540, 960);
  all.color = {1, 0, 0, 1};
  p->BeginDraw({0, 0, 0, 1});
  // The clip covers x from 100 to 150.5 and y from 100 to 150. Pixel column 150 is only half
  // covered and still counts as inside, while column 99 and row 151 are out.
  p->SetClip(100, 100, 50.5f, 50);
  p->DrawRect(all);
  {
    Image img(Shot(*p, "clip.png"));
    EXPECT_TRUE(Near(img.At(125, 125), 255, 0, 0));
    EXPECT_TRUE(Near(img.At(150, 125), 255, 0, 0)) << "a partly covered pixel is inside";
    EXPECT_TRUE(Near(img.At(99, 125), 0, 0, 0));
    EXPECT_TRUE(Near(img.At(125, 151), 0, 0, 0));
  }
  p->SetClip(0, 0, 0, 0);  // no clip any more
  // Drawn into the same frame, after a screenshot was taken of it: saving does not end the frame.
  p->DrawRect(all);
  Image img(Shot(*p, "unclipped.png"));
  EXPECT_TRUE(Near(img.At(5, 900), 255, 0, 0));
  // A new frame starts without the old clip.
  p->SetClip(0, 0, 10, 10);
  // BeginDraw has to drop the 10 x 10 clip set just before it, or pixel (300, 300) would stay
  // black.
  p->BeginDraw({0, 0, 0, 1});
  p->DrawRect(all);
  Image next(Shot(*p, "next.png"));
  EXPECT_TRUE(Near(next.At(300, 300), 255, 0, 0));
}

TEST_F(Headless, TextSitsInItsBoxByAlignmentAndTurnsCounterClockwise) {
  auto p = Make();
  ASSERT_TRUE(p);
  struct Case {
    const char* name;
    platform::TextAlign align;
    float rotation;
    // Receives the bounds of the drawn pixels, so the cases judge where the text landed and not
    // its glyphs.
    std::function<void(const Box&)> check;
  };
  // The box: centre (270, 480), 400 x 60 pixels, so from x 70 to x 470.
  const Case cases[] = {
      {"left", platform::TextAlign::Left, 0,
       [](const Box& b) {
         EXPECT_NEAR(b.left, 70, 4);
         // The line must be clearly shorter than the box. If it filled the box, left and right
         // alignment would look the same. The right-aligned case mirrors this bound about x = 270:
         // 400 becomes 140.
         EXPECT_LT(b.right, 400);
       }},
      {"right", platform::TextAlign::Right, 0,
       [](const Box& b) {
         EXPECT_NEAR(b.right, 470, 4);
         EXPECT_GT(b.left, 140);
       }},
      {"centre", platform::TextAlign::Center, 0,
       [](const Box& b) {
         EXPECT_NEAR((b.left + b.right) / 2.0, 270, 3);
         EXPECT_NEAR((b.top + b.bottom) / 2.0, 480, 10);
         EXPECT_GT(b.Width(), 3 * b.Height());
       }},
      // Turned a quarter counter-clockwise about the box centre: the start
      // of a left-aligned line ends up at the bottom.
      {"left, turned", platform::TextAlign::Left, 90,
       [](const Box& b) {
         EXPECT_GT(b.Height(), 3 * b.Width());
         // The line starts 200 pixels left of the centre. A quarter turn counter-clockwise carries
         // that point to 200 below it, y = 480 + 200 = 680; a clockwise turn would put it at 280.
         EXPECT_NEAR(b.bottom, 680, 4);
         EXPECT_GT((b.top + b.bottom) / 2.0, 560);
         EXPECT_NEAR((b.left + b.right) / 2.0, 270, 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TextDraw t;
    t.utf8 = "Cindral 2048";
    t.pixelSize = 32;
    t.align = c.align;
    t.center = {270, 480};
    t.boxWidth = 400;
    t.boxHeight = 60;
    t.rotationDeg = c.rotation;
    p->BeginDraw({0, 0, 0, 1});
    p->DrawText(t);
    Image img(Shot(*p, "text.png"));
    const Box ink = InkBox(img, 0, 0, 0);
    // An empty box has no meaningful edges, so the test stops before the case's check looks at
    // them.
    ASSERT_FALSE(ink.Empty()) << "no text was drawn";
    c.check(ink);
  }
}

TEST_F(Headless, TextIsTintedAndMeasured) {
  auto p = Make();
  ASSERT_TRUE(p);
  platform::TextDraw t;
  t.utf8 = "WWWW";
  t.pixelSize = 80;
  t.bold = true;
  t.color = {1, 0.5f, 0, 1};
  t.center = {270, 480};
  t.boxWidth = 540;
  p->BeginDraw({0, 0, 0, 1});
  p->DrawText(t);
  Image img(Shot(*p, "tint.png"));
  const Box ink = InkBox(img, 0, 0, 0);
  ASSERT_FALSE(ink.Empty());
  // The strongest pixel is the full tint.
  int best = 0;
  Pixel strongest;
  // The box's edges are inclusive, hence <=. Smoothed glyph edges are blends with black and so
  // darker; the pixel with the most red is the one fully covered, and it must show the tint
  // itself, with 0.5 green as 128.
  for (int y = ink.top; y <= ink.bottom; ++y)
    for (int x = ink.left; x <= ink.right; ++x)
      if (img.At(x, y).r > best) best = img.At(x, y).r, strongest = img.At(x, y);
  EXPECT_TRUE(Near(strongest, 255, 128, 0)) << Describe(strongest);

  const platform::TextMetrics m = p->MeasureText(t.utf8, t.pixelSize, true);
  EXPECT_NEAR(m.width, ink.Width(), 8);
  // The measured height is that of the line, which may exceed the height of the glyphs' ink but
  // never fall below it.
  EXPECT_GE(m.height, ink.Height());
  const platform::TextMetrics regular = p->MeasureText(t.utf8, t.pixelSize, false);
  EXPECT_LT(regular.width, m.width) << "bold is wider";
  const platform::TextMetrics twoLines = p->MeasureText("W\nWW", 20, false);
  EXPECT_GT(twoLines.height, 1.8f * p->MeasureText("W", 20, false).height);
  EXPECT_EQ(p->MeasureText("", 20, false).width, 0);
}

TEST_F(Headless, TheSameSceneGivesTheSameBytes) {
  // Registers the sprite on the platform it is given, so that each one builds the scene from
  // nothing. The scene mixes a sprite, a translucent rectangle and turned text in several scripts.
  auto draw = [&](platform::Platform& p, const std::string& name) {
    p.RegisterSprite("tile",
                     "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                     "<circle cx='32' cy='32' r='30' fill='#3a7bd5'/></svg>");
    p.BeginDraw({0.1f, 0.1f, 0.15f, 1});
    p.DrawSprite(Sprite("tile", 200, 300, 150, {1, 1, 1, 1}));
    platform::RectDraw r;
    Square(r.corners, 400, 700, 120, 40);
    r.color = {1, 1, 0, 0.7f};
    p.DrawRect(r);
    platform::TextDraw t;
    t.utf8 = "Merge 1024 ✓ — שלום 123";
    t.pixelSize = 28;
    t.center = {270, 800};
    t.boxWidth = 500;
    t.rotationDeg = 7.5f;
    p.DrawText(t);
    return Shot(p, name);
  };
  auto a = Make();
  auto b = Make();
  ASSERT_TRUE(a && b);
  const std::string first = ReadAll(draw(*a, "a.png"));
  const std::string second = ReadAll(draw(*b, "b.png"));
  // Two unreadable files would compare equal, so the first must hold something.
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << "two renders of one scene differ";
  a->BeginDraw({0.1f, 0.1f, 0.15f, 1});
  // The counterpart: a frame with the background alone must give other bytes, which shows that the
  // comparison can tell scenes apart.
  EXPECT_NE(ReadAll(Shot(*a, "empty.png")), first);
}

TEST_F(Headless, SimulatedVoicesLastAsLongAsTheirClip) {
  auto p = Make();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->AudioAvailable());
  platform::SoundClipData half{"half", 44100, std::vector<int16_t>(22050)};  // 0.5 s = 30 frames
  platform::SoundClipData odd{"odd", 8000, std::vector<int16_t>(1001)};      // 7.5075 frames
  p->RegisterClip(half);
  p->RegisterClip(odd);

  // 0 is the id for "no voice"; real voices get other values.
  EXPECT_EQ(p->PlayClip("missing", 1, false), 0);
  const platform::VoiceId once = p->PlayClip("half", 1, false);
  const platform::VoiceId paused = p->PlayClip("half", 1, false);
  const platform::VoiceId looped = p->PlayClip("odd", 0.5f, true);
  const platform::VoiceId shortOne = p->PlayClip("odd", 1, false);
  EXPECT_NE(once, 0);
  EXPECT_NE(once, paused);
  EXPECT_NE(paused, looped);

  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) p->FinishFrame();
  };
  frames(7);
  EXPECT_TRUE(p->VoicePlaying(shortOne)) << "7 of 7.5075 frames heard";
  // Frame 8 is the first at or past the clip's 7.5075 frames, so the voice is over.
  frames(1);
  EXPECT_FALSE(p->VoicePlaying(shortOne));
  frames(2);  // frame 10
  p->PauseVoice(paused, true);
  p->PauseVoice(paused, true);  // twice changes nothing
  frames(19);                   // frame 29
  EXPECT_TRUE(p->VoicePlaying(once));
  // The end is inclusive: a voice that has been heard for exactly its clip's length no longer
  // plays.
  frames(1);  // frame 30: 0.5 s heard
  EXPECT_FALSE(p->VoicePlaying(once));
  EXPECT_TRUE(p->VoicePlaying(paused)) << "a paused voice keeps its place";
  frames(20);
  p->PauseVoice(paused, false);  // 10 frames heard, 20 to go
  frames(19);
  EXPECT_TRUE(p->VoicePlaying(paused));
  frames(1);
  EXPECT_FALSE(p->VoicePlaying(paused));

  // Ten seconds, or almost 80 passes of the short clip.
  frames(600);
  EXPECT_TRUE(p->VoicePlaying(looped));
  p->StopVoice(looped);
  EXPECT_FALSE(p->VoicePlaying(looped));
  // Stale and unknown ids are ignored; ids are never reused.
  p->StopVoice(looped);
  // This voice has ended, and lifting a pause must not bring it back, as checked below.
  p->PauseVoice(once, false);
  p->SetVoiceVolume(12345, 1);
  EXPECT_FALSE(p->VoicePlaying(once));
  const platform::VoiceId later = p->PlayClip("half", 1, false);
  for (platform::VoiceId old : {once, paused, looped, shortOne}) EXPECT_NE(later, old);
  // One entry per successful start, in order: the missing clip is absent, and the looped voice
  // counts once however often it repeated.
  EXPECT_EQ(p->PlayedClips(), (std::vector<std::string>{"half", "half", "odd", "odd", "half"}));
}

}  // namespace

// What the scene hands to the platform when it draws: quads, their
// rasterisation size, and the alpha of fading groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "tests/engine/EngineTestUtil.h"

using engine::FadeGroup;
using engine::ImageVisual;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using enginetest::FakePlatform;

namespace {

// The tests build a small tree of objects in a real Scene, tick it, and read back the draw calls
// that FakePlatform stored in its public lists, so the expectations are plain pixel numbers and no
// window is needed. Sprites, plain rectangles and texts land in separate lists, which are emptied
// when a drawn frame begins. Tests that loop over cases destroy their root object and tick once
// more, so that each case counts only its own draw calls.
float Dist(platform::Point a, platform::Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// 540 x 960 pixels for a canvas 10 units tall: 96 pixels per unit.
class DrawTest : public ::testing::Test {
 protected:
  // FakePlatform starts with drawing off, and the scene then sends it nothing; without this line
  // the lists would stay empty.
  void SetUp() override { platform.drawing = true; }
  void Frame() { scene.Tick(1.f / 60.f, {}); }

  FakePlatform platform;
  // Must stay below platform: it is given that object's address, and members are destroyed in
  // reverse order, so the scene goes while its platform still exists.
  Scene scene{&platform};
};

// The expected size is sizeDelta times both scales times 96. For "both grown" the width is 2 x 2 x
// 1.5 x 96 = 576 and the height 1 x 2 x 1.5 x 96 = 288. "turned" keeps 384 x 192 at 90 degrees,
// because the size is measured along the sprite's own sides and not along the screen's axes.
TEST_F(DrawTest, SpriteIsRasterisedAtTheSizeItIsDrawn) {
  struct Case {
    const char* name;
    Vec3 parentScale, ownScale;
    float rotation;
    int width, height;  // pixels
  };
  const Case cases[] = {
      {"plain", {1, 1, 1}, {1, 1, 1}, 0, 192, 96},
      {"grown", {1, 1, 1}, {2, 2, 1}, 0, 384, 192},
      {"shrunk", {1, 1, 1}, {0.5f, 0.5f, 1}, 0, 96, 48},
      {"under a grown parent", {3, 3, 1}, {1, 1, 1}, 0, 576, 288},
      {"both grown", {2, 2, 1}, {1.5f, 1.5f, 1}, 0, 576, 288},
      {"stretched wide", {1, 1, 1}, {2, 1, 1}, 0, 384, 96},
      {"stretched tall", {1, 1, 1}, {1, 2, 1}, 0, 192, 192},
      {"turned", {1, 1, 1}, {2, 2, 1}, 90, 384, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* parent = scene.CreateObject("parent");
    parent->SetLocalScale(c.parentScale);
    SceneObject* o = parent->CreateChild("sprite");
    o->Layout().sizeDelta = {2, 1};
    o->SetLocalScale(c.ownScale);
    o->SetLocalRotation({0, 0, c.rotation});
    // A sprite name sends the image to the sprites list; the tests that leave it unset find their
    // image in rects.
    o->AddComponent<ImageVisual>()->sprite = "dot";
    Frame();
    // Stops the test here if the count is wrong, since the next line indexes the list.
    ASSERT_EQ(platform.sprites.size(), 1u);
    const platform::SpriteDraw& d = platform.sprites[0];
    EXPECT_EQ(d.pixelWidth, c.width);
    EXPECT_EQ(d.pixelHeight, c.height);
    // The same size as the quad on the screen, side by side.
    EXPECT_NEAR(Dist(d.corners[0], d.corners[1]), static_cast<float>(c.width), 0.01f);
    EXPECT_NEAR(Dist(d.corners[1], d.corners[2]), static_cast<float>(c.height), 0.01f);
    // The next case expects exactly one sprite again, so this tree has to be gone before another
    // is built.
    parent->Destroy();
    Frame();
  }
}

// Scene y grows upwards and screen y downwards, so moving by (1, 1) puts the centre at (366, 384).
// Half the size is 96 x 48, which gives x from 270 to 462 and y from 336 to 432.
TEST_F(DrawTest, QuadCornersGoClockwiseFromTheTopLeft) {
  SceneObject* o = scene.CreateObject("o");
  o->Layout().sizeDelta = {2, 1};
  o->SetAnchoredPosition({1, 1});
  o->AddComponent<ImageVisual>();
  Frame();
  ASSERT_EQ(platform.rects.size(), 1u);
  const auto& c = platform.rects[0].corners;
  // Centre (270 + 96, 480 - 96); 192 x 96 pixels.
  const float want[4][2] = {{270, 336}, {462, 336}, {462, 432}, {270, 432}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[i].x, want[i][0], 0.01f) << i;
    EXPECT_NEAR(c[i].y, want[i][1], 0.01f) << i;
  }
}

// The drawn alpha is the image's 0.8 times that of each enabled group above it: 0.8 x 0.5 x 0.5 =
// 0.2 when nested, 0.4 when the inner one is disabled. A product of zero gives no draw call at
// all, not a transparent one.
TEST_F(DrawTest, FadeGroupsMultiplyAlphaAndHideWhatIsOff) {
  struct Case {
    const char* name;
    float outer, inner;  // group alphas; < 0: no group
    bool innerEnabled;
    bool imageEnabled, objectActive;
    float drawnAlpha;  // < 0: nothing drawn
  };
  const Case cases[] = {
      {"no groups", -1, -1, true, true, true, 0.8f},
      {"one group", 0.5f, -1, true, true, true, 0.4f},
      {"nested groups", 0.5f, 0.5f, true, true, true, 0.2f},
      {"disabled group has no effect", 0.5f, 0.5f, false, true, true, 0.4f},
      {"invisible group", 0.f, -1, true, true, true, -1},
      {"disabled image", -1, -1, true, false, true, -1},
      {"inactive object", -1, -1, true, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* outer = scene.CreateObject("outer");
    SceneObject* inner = outer->CreateChild("inner");
    SceneObject* leaf = inner->CreateChild("leaf");
    // Zero has to pass this check: a group with alpha 0 hides the image, while a negative number
    // means that no group is added.
    if (c.outer >= 0) outer->AddComponent<FadeGroup>()->alpha = c.outer;
    if (c.inner >= 0) {
      auto* g = inner->AddComponent<FadeGroup>();
      g->alpha = c.inner;
      g->SetEnabled(c.innerEnabled);
    }
    auto* image = leaf->AddComponent<ImageVisual>();
    image->color = {1, 1, 1, 0.8f};
    image->SetEnabled(c.imageEnabled);
    leaf->SetActive(c.objectActive);
    Frame();
    if (c.drawnAlpha < 0) {
      EXPECT_TRUE(platform.rects.empty());
    } else {
      ASSERT_EQ(platform.rects.size(), 1u);
      EXPECT_NEAR(platform.rects[0].color.a, c.drawnAlpha, 1e-6f);
    }
    outer->Destroy();
    Frame();
  }
}

// A parent comes before its child, and siblings follow their order in the tree. Each image has one
// full colour channel, which serves to tell the three rectangles apart.
TEST_F(DrawTest, TreeOrderIsDrawOrder) {
  SceneObject* a = scene.CreateObject("a");
  SceneObject* b = scene.CreateObject("b");
  a->AddComponent<ImageVisual>()->color = {1, 0, 0, 1};
  a->CreateChild("a child")->AddComponent<ImageVisual>()->color = {0, 1, 0, 1};
  b->AddComponent<ImageVisual>()->color = {0, 0, 1, 1};
  // Moves b ahead of a, so the expected order differs from the order of creation.
  b->SetAsFirstSibling();
  Frame();
  ASSERT_EQ(platform.rects.size(), 3u);
  EXPECT_EQ(platform.rects[0].color.b, 1.f);
  EXPECT_EQ(platform.rects[1].color.r, 1.f);
  EXPECT_EQ(platform.rects[2].color.g, 1.f);
}

// The parent's scale of 2 reaches font and box alike: 0.5 x 2 x 96 = 96 pixels for the text, 768 x
// 192 for the box. The rotation is passed on as an angle, so the box keeps its unrotated size.
TEST_F(DrawTest, TextSizeFollowsTheWorldScale) {
  SceneObject* parent = scene.CreateObject("parent");
  parent->SetLocalScale({2, 2, 1});
  SceneObject* o = parent->CreateChild("label");
  o->Layout().sizeDelta = {4, 1};
  o->SetLocalRotation({0, 0, 30});
  auto* text = o->AddComponent<engine::TextVisual>();
  text->text = "12";
  text->fontSize = 0.5f;
  Frame();
  ASSERT_EQ(platform.texts.size(), 1u);
  const auto& d = platform.texts[0];
  EXPECT_NEAR(d.pixelSize, 96.f, 1e-3f);
  EXPECT_NEAR(d.boxWidth, 768.f, 1e-3f);
  EXPECT_NEAR(d.boxHeight, 192.f, 1e-3f);
  EXPECT_NEAR(d.rotationDeg, 30.f, 1e-3f);
  EXPECT_NEAR(d.center.x, 270.f, 1e-3f);
  EXPECT_NEAR(d.center.y, 480.f, 1e-3f);
}

// Large text: every label 1.25 times as large, a line no taller than its
// box; one that no longer fits on its line wraps where its box holds two
// lines, and is left to the shrink to fit (inside its box) where it does not.
TEST_F(DrawTest, LargeTextScalesLabelsAndWrapsThoseThatNoLongerFit) {
  struct Case {
    const char* text;
    float boxHeight;  // units (96 pixels each); the box is 4 units wide
    float largePixels;
    // Expected only with large text on. FakePlatform measures half the pixel size per byte, so the
    // long word takes 27 x 30 = 810 pixels and overflows too, but has no space to break at. Two
    // lines of 60 need 120 pixels: a box of 2 units has 192, one of 1 unit only 96.
    bool wrapped;
  } cases[] = {
      {"short", 1.f, 60, false},
      {"short", 0.55f, 52.8f, false},                   // as tall as its box
      {"three words here and more", 2.f, 60, true},     // 25 characters of 30 pixels: 750 > 384
      {"three words here and more", 1.f, 60, false},    // one line's height: shrinks instead
      {"onelongwordthatdoesnotbreak", 2.f, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (bool large : {false, true}) {
      engine::access::SetLargeText(large);
      SceneObject* o = scene.CreateObject("label");
      o->Layout().sizeDelta = {4, c.boxHeight};
      auto* text = o->AddComponent<engine::TextVisual>();
      text->text = c.text;
      text->fontSize = 0.5f;
      Frame();
      ASSERT_EQ(platform.texts.size(), 1u);
      const auto& d = platform.texts[0];
      // Normal text is 0.5 x 96 = 48 pixels in each case, as even the lowest box, 52.8 pixels, has
      // room for it.
      EXPECT_NEAR(d.pixelSize, large ? c.largePixels : 48.f, 1e-3f);
      EXPECT_EQ(d.wrap, large && c.wrapped);
      EXPECT_TRUE(d.shrinkToFit);
      EXPECT_NEAR(d.boxWidth, 384.f, 1e-3f) << "the box keeps its place";
      o->Destroy();
      Frame();
    }
  }
  // The setting is not part of the fixture and would carry over into later tests.
  engine::access::SetLargeText(false);
}

TEST_F(DrawTest, NothingIsDrawnWhenThePlatformDoesNotWantIt) {
  // Undoes what SetUp switched on, before the first frame runs.
  platform.drawing = false;
  scene.CreateObject("o")->AddComponent<ImageVisual>();
  platform.rects.push_back({});  // left over from an earlier frame
  Frame();
  EXPECT_EQ(platform.rects.size(), 1u);
}

}  // namespace

// Layout rectangles, transforms through the tree, hit tests, sibling order
// and the view that maps the canvas to the window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/Scene.h"

using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vec2 a, Vec2 b) {
  if (std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

class LayoutTest : public ::testing::Test {
 protected:
  Scene scene{nullptr};
};

struct RectCase {
  const char* name;
  Vec2 parentPivot;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Vec2 size, localPosition, rectMin;
};

class AnchorTest : public LayoutTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(AnchorTest, SizePositionAndRectFollowAnchorsAndPivot) {
  const RectCase& c = GetParam();
  SceneObject* parent = scene.CreateObject("parent");
  parent->Layout().sizeDelta = {200, 100};
  parent->Layout().pivot = c.parentPivot;
  SceneObject* o = parent->CreateChild("o");
  o->SetAnchors(c.anchorMin, c.anchorMax);
  o->Layout().pivot = c.pivot;
  o->Layout().sizeDelta = c.sizeDelta;
  o->SetAnchoredPosition(c.anchoredPosition);
  EXPECT_TRUE(Near(o->Size(), c.size));
  EXPECT_TRUE(Near(o->LocalPosition(), c.localPosition));
  EXPECT_TRUE(Near(o->RectMin(), c.rectMin));

  // Setting the position and the size back gives the same layout.
  const Vec2 keepPos = o->LocalPosition();
  o->SetLocalPosition(keepPos + Vec2{7, -3});
  EXPECT_TRUE(Near(o->AnchoredPosition(), c.anchoredPosition + Vec2{7, -3}));
  o->SetSize(c.size + Vec2{10, 20});
  EXPECT_TRUE(Near(o->Size(), c.size + Vec2{10, 20}));
  EXPECT_TRUE(Near(o->Layout().sizeDelta, c.sizeDelta + Vec2{10, 20}));
}

// The parent is 200 x 100; with a centred pivot its rectangle spans
// (-100, -50) to (100, 50).
INSTANTIATE_TEST_SUITE_P(
    Layouts, AnchorTest,
    ::testing::Values(
        RectCase{"centred",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {20, 10},
                 {0, 0},
                 {20, 10},
                 {0, 0},
                 {-10, -5}},
        RectCase{
            "bottom_left_corner", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {20, 10}, {5, 5}, {20, 10}, {-95, -45}, {0, 0}},
        RectCase{"top_right_corner",
                 {0.5f, 0.5f},
                 {1, 1},
                 {1, 1},
                 {1, 1},
                 {20, 10},
                 {-5, -5},
                 {20, 10},
                 {95, 45},
                 {-20, -10}},
        RectCase{
            "stretched", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {0, 0}, {-100, -50}},
        RectCase{"stretched_with_margins",
                 {0.5f, 0.5f},
                 {0, 0},
                 {1, 1},
                 {0.5f, 0.5f},
                 {-20, -10},
                 {0, 0},
                 {180, 90},
                 {0, 0},
                 {-90, -45}},
        RectCase{"top_bar", {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 20}, {0, 0}, {200, 20}, {0, 50}, {-100, -20}},
        RectCase{"partial_stretch_left_pivot",
                 {0.5f, 0.5f},
                 {0.25f, 0.5f},
                 {0.75f, 0.5f},
                 {0, 0.5f},
                 {10, 30},
                 {3, 4},
                 {110, 30},
                 {-47, 4},
                 {0, -15}},
        RectCase{"parent_pivot_bottom_left",
                 {0, 0},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {20, 10},
                 {1, 2},
                 {20, 10},
                 {101, 52},
                 {-10, -5}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LayoutTest, StretchFillsTheParent) {
  SceneObject* parent = scene.CreateObject("parent");
  parent->Layout().sizeDelta = {30, 40};
  SceneObject* o = parent->CreateChild("o");
  o->SetAnchoredPosition({5, 5});
  o->Stretch();
  EXPECT_TRUE(Near(o->Size(), (Vec2{30, 40})));
  EXPECT_TRUE(Near(o->LocalPosition(), (Vec2{0, 0})));
  parent->Layout().sizeDelta = {60, 10};
  EXPECT_TRUE(Near(o->Size(), (Vec2{60, 10}))) << "follows the parent";
}

TEST_F(LayoutTest, WorldPositionComposesRotationScaleAndOffsetOfEveryAncestor) {
  struct Case {
    const char* name;
    Vec2 parentPos;
    float parentRot;
    Vec3 parentScale;
    Vec2 childPos;
    Vec2 world;
  };
  const Case cases[] = {
      {"turned a quarter", {0, 0}, 90.f, {1, 1, 1}, {10, 0}, {0, 10}},
      {"turned back a quarter", {0, 0}, -90.f, {1, 1, 1}, {10, 0}, {0, -10}},
      {"half turn", {0, 0}, 180.f, {1, 1, 1}, {10, 5}, {-10, -5}},
      {"scaled and moved", {5, 5}, 0.f, {2, 3, 1}, {10, 1}, {25, 8}},
      {"all three", {1, 2}, 90.f, {2, 2, 1}, {10, 0}, {1, 22}},
      {"mirrored", {0, 0}, 0.f, {-1, 1, 1}, {4, 3}, {-4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* parent = scene.CreateObject(c.name);
    parent->SetAnchoredPosition(c.parentPos);
    parent->SetLocalRotation({0, 0, c.parentRot});
    parent->SetLocalScale(c.parentScale);
    SceneObject* child = parent->CreateChild("child");
    child->SetAnchoredPosition(c.childPos);
    EXPECT_TRUE(Near(child->WorldPosition(), c.world));
  }
}

TEST_F(LayoutTest, ThreeLevelsDeep) {
  SceneObject* a = scene.CreateObject("a");
  a->SetAnchoredPosition({1, 2});
  a->SetLocalRotation({0, 0, 90});
  SceneObject* b = a->CreateChild("b");
  b->SetAnchoredPosition({10, 0});
  b->SetLocalScale({2, 2, 1});
  SceneObject* c = b->CreateChild("c");
  c->SetAnchoredPosition({3, 0});
  // c is 6 along b's x, so 16 along a's x, which points up in the world.
  EXPECT_TRUE(Near(c->WorldPosition(), (Vec2{1, 18})));
  EXPECT_NEAR(c->LocalToWorld().RotationDeg(), 90.f, kTol);
  EXPECT_NEAR(c->LocalToWorld().Scale().x, 2.f, kTol);
}

// Sizes and transforms are kept between changes: a change anywhere above an
// object, or a move to another parent, shows in what it reports next.
TEST_F(LayoutTest, AKeptTransformFollowsEveryChangeAbove) {
  SceneObject* a = scene.CreateObject("a");
  a->SetAnchoredPosition({1, 2});
  a->SetLocalRotation({0, 0, 90});
  a->Layout().sizeDelta = {40, 20};
  SceneObject* b = a->CreateChild("b");
  b->SetAnchoredPosition({10, 0});
  b->SetLocalScale({2, 2, 1});
  SceneObject* c = b->CreateChild("c");
  c->SetAnchoredPosition({3, 0});
  c->SetAnchors({0, 0}, {1, 1});
  EXPECT_TRUE(Near(c->WorldPosition(), (Vec2{1, 18})));
  EXPECT_TRUE(Near(c->Size(), (Vec2{0, 0})));
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"the grandparent moves", [&] { a->SetAnchoredPosition({0, 0}); }},
      {"the grandparent turns back", [&] { a->SetLocalRotation({0, 0, 0}); }},
      {"the parent's scale", [&] { b->SetLocalScale({1, 1, 1}); }},
      {"the parent's size", [&] { b->SetSize({8, 6}); }},
      {"a new parent", [&] { c->SetParent(a); }},
  };
  const Vec2 worlds[] = {{0, 16}, {16, 0}, {13, 0}, {13, 0}, {3, 0}};
  const Vec2 sizes[] = {{0, 0}, {0, 0}, {0, 0}, {8, 6}, {40, 20}};
  for (size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(steps[k].first);
    steps[k].second();
    EXPECT_TRUE(Near(c->WorldPosition(), worlds[k]));
    EXPECT_TRUE(Near(c->Size(), sizes[k]));
  }
}

TEST_F(LayoutTest, SetWorldPositionRoundTripsUnderAnyParent) {
  SceneObject* a = scene.CreateObject("a");
  a->Layout().sizeDelta = {40, 20};
  a->Layout().pivot = {0.2f, 0.7f};
  a->SetAnchoredPosition({3, -1});
  a->SetLocalRotation({0, 0, 33});
  a->SetLocalScale({1.5f, 0.5f, 1});
  SceneObject* b = a->CreateChild("b");
  b->SetAnchors({0, 1}, {0.5f, 1});
  b->Layout().pivot = {1, 0};
  b->SetLocalRotation({0, 0, -70});
  SceneObject* c = b->CreateChild("c");
  for (Vec2 target : {Vec2{0, 0}, Vec2{3, -7}, Vec2{-12.5f, 40}}) {
    c->SetWorldPosition(target);
    EXPECT_TRUE(Near(c->WorldPosition(), target));
    b->SetWorldPosition(target);
    EXPECT_TRUE(Near(b->WorldPosition(), target));
  }
  a->SetWorldPosition({9, 9});
  EXPECT_TRUE(Near(a->WorldPosition(), (Vec2{9, 9})));
}

TEST_F(LayoutTest, ContainsWorldPointHonoursPivotRotationAndScale) {
  SceneObject* parent = scene.CreateObject("parent");
  parent->SetAnchoredPosition({10, 0});
  parent->SetLocalScale({0.5f, 0.5f, 1});
  SceneObject* o = parent->CreateChild("o");
  o->Layout().sizeDelta = {8, 4};   // 4 x 2 in the world
  o->SetLocalRotation({0, 0, 90});  // now 2 wide and 4 tall
  struct Case {
    Vec2 p;
    bool inside;
  };
  const Case turned[] = {{{10, 0}, true},     {{10, 1.9f}, true}, {{10.9f, -1.9f}, true}, {{11.5f, 0}, false},
                         {{10, 2.1f}, false}, {{8.9f, 0}, false}, {{10, -2.1f}, false}};
  for (const Case& c : turned) EXPECT_EQ(o->ContainsWorldPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

  o->SetLocalRotation({0, 0, 0});
  o->Layout().pivot = {0, 0};  // the rectangle now grows right and up from the position
  const Case pivoted[] = {{{10.1f, 0.1f}, true}, {{13.9f, 1.9f}, true}, {{9.9f, 1}, false}, {{12, -0.1f}, false}};
  for (const Case& c : pivoted) EXPECT_EQ(o->ContainsWorldPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

std::string Order(const SceneObject* parent) {
  std::string s;
  for (size_t i = 0; i < parent->ChildCount(); ++i) s += parent->Child(i)->Name();
  return s;
}

TEST_F(LayoutTest, SiblingOrderOperations) {
  struct Case {
    const char* op;
    std::function<void(SceneObject*)> apply;
    std::string order;
  };
  auto child = [](SceneObject* p, const char* n) { return p->Find(n, false); };
  const Case cases[] = {
      {"C to 0", [&](SceneObject* p) { child(p, "C")->SetSiblingIndex(0); }, "CABD"},
      {"A to 2", [&](SceneObject* p) { child(p, "A")->SetSiblingIndex(2); }, "BCAD"},
      {"B to far end", [&](SceneObject* p) { child(p, "B")->SetSiblingIndex(99); }, "ACDB"},
      {"D below zero", [&](SceneObject* p) { child(p, "D")->SetSiblingIndex(-5); }, "DABC"},
      {"D first", [&](SceneObject* p) { child(p, "D")->SetAsFirstSibling(); }, "DABC"},
      {"A last", [&](SceneObject* p) { child(p, "A")->SetAsLastSibling(); }, "BCDA"},
      {"B to its own place", [&](SceneObject* p) { child(p, "B")->SetSiblingIndex(1); }, "ABCD"},
      {"B re-parented to the same parent", [&](SceneObject* p) { child(p, "B")->SetParent(p); }, "ACDB"},
  };
  for (const Case& c : cases) {
    SceneObject* p = scene.CreateObject(std::string("p ") + c.op);
    for (const char* n : {"A", "B", "C", "D"}) p->CreateChild(n);
    c.apply(p);
    EXPECT_EQ(Order(p), c.order) << c.op;
    for (size_t i = 0; i < p->ChildCount(); ++i) EXPECT_EQ(p->Child(i)->SiblingIndex(), static_cast<int>(i)) << c.op;
  }
}

TEST_F(LayoutTest, SetParentMovesToTheEndAndRefusesCycles) {
  SceneObject* a = scene.CreateObject("a");
  SceneObject* b = scene.CreateObject("b");
  SceneObject* x = b->CreateChild("x");
  a->CreateChild("first");
  x->SetAnchoredPosition({4, 5});
  x->SetParent(a);
  EXPECT_EQ(Order(a), "firstx");
  EXPECT_EQ(b->ChildCount(), 0u);
  EXPECT_EQ(x->Parent(), a);
  EXPECT_TRUE(Near(x->AnchoredPosition(), (Vec2{4, 5}))) << "keeps its local layout";

  a->SetParent(x);  // would make a cycle
  EXPECT_EQ(a->Parent(), scene.Root());
  a->SetParent(a);
  EXPECT_EQ(a->Parent(), scene.Root());
  EXPECT_TRUE(x->IsDescendantOf(a));
  EXPECT_FALSE(a->IsDescendantOf(x));
}

TEST_F(LayoutTest, FindByPathAndByName) {
  SceneObject* ui = scene.CreateObject("ui");
  SceneObject* panel = ui->CreateChild("panel");
  SceneObject* button = panel->CreateChild("button");
  scene.CreateObject("button");  // a namesake at the top
  EXPECT_EQ(scene.Find("ui/panel/button"), button);
  EXPECT_EQ(ui->Find("panel/button"), button);
  EXPECT_EQ(ui->Find("button"), button) << "deep search below ui";
  EXPECT_EQ(ui->Find("button", false), nullptr);
  EXPECT_EQ(scene.Find("ui/button"), nullptr) << "a path names every step";
  EXPECT_EQ(scene.Find("ui/panel/nothing"), nullptr);
  EXPECT_NE(scene.Find("button"), button) << "the direct child is found first";
}

TEST(ViewTest, LetterboxesThePortraitCanvasAndMapsBothWays) {
  struct Case {
    float w, h;
    float contentX, contentY, contentW, contentH;
  };
  const Case cases[] = {
      {540, 960, 0, 0, 540, 960},     // exactly 9:16
      {1080, 960, 270, 0, 540, 960},  // wide: bars left and right
      {540, 1200, 0, 120, 540, 960},  // tall: bars above and below
  };
  for (const Case& c : cases) {
    engine::View v;
    v.Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(v.contentX, c.contentX);
    EXPECT_FLOAT_EQ(v.contentY, c.contentY);
    EXPECT_FLOAT_EQ(v.contentWidth, c.contentW);
    EXPECT_FLOAT_EQ(v.contentHeight, c.contentH);
    EXPECT_FLOAT_EQ(v.PixelsPerWorld(), c.contentH / v.worldHeight);
    // The world origin is the centre of the canvas; y points up.
    EXPECT_TRUE(Near(v.WorldToScreen({0, 0}), (Vec2{c.w / 2, c.h / 2})));
    EXPECT_TRUE(Near(v.WorldToScreen({0, 5}), (Vec2{c.w / 2, c.contentY})));
    for (Vec2 w : {Vec2{1.5f, -2}, Vec2{-2.8f, 4.9f}}) EXPECT_TRUE(Near(v.ScreenToWorld(v.WorldToScreen(w)), w));
  }
  engine::View empty;
  empty.Fit(0, 0);
  EXPECT_TRUE(Near(empty.ScreenToWorld({10, 10}), (Vec2{0, 0})));
}

}  // namespace

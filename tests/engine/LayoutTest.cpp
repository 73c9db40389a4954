// Layout rectangles, transforms through the tree, hit tests, sibling order
// and the view that maps the canvas to the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/Scene.h"
#include "engine/Visuals.h"

using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Allowed difference on each axis, absolute rather than relative. From 1024 up, neighbouring
// floats are about 1.2e-4 apart, so coordinates of that size have to match exactly; checks in
// window pixels that need more room use a tolerance of their own.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vec2 a, Vec2 b) {
  // A NaN on either axis makes its comparison false, so a broken transform fails here instead of
  // slipping through.
  if (std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

class LayoutTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so no object or transform carries over from
  // one test to another.
  Scene scene{nullptr};
};

// One row of the table below: the layout put in, then the results expected from it. Rows are
// filled by position and nearly all fields are Vec2, so two values swapped by mistake still
// compile.
struct RectCase {
  // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* name;
  Vec2 parentPivot;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  // Size is sizeDelta plus the parent's size times the anchor span. Position is the point at the
  // pivot's fraction between the anchors, plus anchoredPosition. rectMin is minus pivot times
  // size, measured from the object's own position. In partial_stretch_left_pivot, x gives 200 *
  // 0.5 + 10 = 110 for the size and -100 + 200 * 0.25 + 3 = -47 for the position.
  Vec2 size, localPosition, rectMin;
};

// WithParamInterface adds GetParam to the ordinary fixture, so the table tests get the same scene
// as the plain ones.
class AnchorTest : public LayoutTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(AnchorTest, SizePositionAndRectFollowAnchorsAndPivot) {
  const RectCase& c = GetParam();
  SceneObject* parent = scene.CreateObject("parent");
  parent->Layout().sizeDelta = {200, 100};
  // The parent's pivot decides where its rectangle lies around its origin. At (0, 0) it runs from
  // (0, 0) to (200, 100), so the centre anchor sits at (100, 50) and an offset of (1, 2) gives
  // (101, 52).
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
  // The anchor point stays put, so a shift of the local position has to turn up unchanged in the
  // anchored position.
  o->SetLocalPosition(keepPos + Vec2{7, -3});
  EXPECT_TRUE(Near(o->AnchoredPosition(), c.anchoredPosition + Vec2{7, -3}));
  // A new size is stored as a new sizeDelta while the anchors stay. For the stretched row, 210 x
  // 120 inside a 200 x 100 parent leaves a sizeDelta of (10, 20).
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
  // Gives the object an offset first, so that the zero position below shows that Stretch clears
  // it.
  o->SetAnchoredPosition({5, 5});
  o->Stretch();
  EXPECT_TRUE(Near(o->Size(), (Vec2{30, 40})));
  EXPECT_TRUE(Near(o->LocalPosition(), (Vec2{0, 0})));
  // Written straight into the parent's layout after the child's size has been read, so the child
  // must notice a change that went through no setter.
  parent->Layout().sizeDelta = {60, 10};
  EXPECT_TRUE(Near(o->Size(), (Vec2{60, 10}))) << "follows the parent";
}

// The child's position is scaled, then turned, then moved by the parent. For "all three", (10, 0)
// doubles to (20, 0), a quarter turn makes it (0, 20), and the offset (1, 2) gives (1, 22).
// Positive angles turn anticlockwise. The expected values contain no anchor offset, so they rely
// on the default anchors and pivots putting the child's reference point at the parent's origin.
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
    // A new parent per case, so no rotation or scale is left over from the case before.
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
  // Only a turns and only b scales, so the composed matrix must give back 90 degrees and a factor
  // of 2 unmixed.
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
  // With stretched anchors and no sizeDelta, c takes the size of its parent, so the steps below
  // can check sizes as well as positions.
  c->SetAnchors({0, 0}, {1, 1});
  c->Layout().sizeDelta = {0, 0};
  b->SetSize({50, 50});
  // These reads come before the first step, so that there are kept results for the steps to make
  // stale.
  EXPECT_TRUE(Near(c->WorldPosition(), (Vec2{1, 18})));
  EXPECT_TRUE(Near(c->Size(), (Vec2{50, 50})));
  // The steps build on one another: each runs on the state the earlier ones left, so their order
  // must match the two result tables below.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"the grandparent moves", [&] { a->SetAnchoredPosition({0, 0}); }},
      {"the grandparent turns back", [&] { a->SetLocalRotation({0, 0, 0}); }},
      {"the parent's scale", [&] { b->SetLocalScale({1, 1, 1}); }},
      {"the parent's size", [&] { b->SetSize({8, 6}); }},
      {"a new parent", [&] { c->SetParent(a); }},
  };
  // With a at the origin c stands at (0, 16); turned back it is 10 + 2 * 3 = 16 along x; at scale
  // 1 it is 10 + 3 = 13. Resizing b moves nothing, because c's reference point stays at b's
  // centre. Under a itself, just c's own offset of 3 is left.
  const Vec2 worlds[] = {{0, 16}, {16, 0}, {13, 0}, {13, 0}, {3, 0}};
  // The last size is a's 40 x 20: the new parent sets the stretched size at once, without a call
  // on c.
  const Vec2 sizes[] = {{50, 50}, {50, 50}, {50, 50}, {8, 6}, {40, 20}};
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
  // An off-centre pivot here and the anchor span on b keep the anchor point away from the parent's
  // origin. SetWorldPosition must therefore take out that offset as well as undo the matrix.
  a->Layout().pivot = {0.2f, 0.7f};
  a->SetAnchoredPosition({3, -1});
  a->SetLocalRotation({0, 0, 33});
  // Unequal scales above a turned child make the combined matrix skewed, so undoing rotation and
  // scale as two separate numbers would miss the target. Both factors must stay nonzero, or there
  // would be no inverse.
  a->SetLocalScale({1.5f, 0.5f, 1});
  SceneObject* b = a->CreateChild("b");
  b->SetAnchors({0, 1}, {0.5f, 1});
  b->Layout().pivot = {1, 0};
  b->SetLocalRotation({0, 0, -70});
  SceneObject* c = b->CreateChild("c");
  // Every target after the first finds b where the previous round left it, so c is solved under a
  // different parent transform each time.
  for (Vec2 target : {Vec2{0, 0}, Vec2{3, -7}, Vec2{-12.5f, 40}}) {
    c->SetWorldPosition(target);
    EXPECT_TRUE(Near(c->WorldPosition(), target));
    // Moving b carries c along, which is why c is checked before this call.
    b->SetWorldPosition(target);
    EXPECT_TRUE(Near(b->WorldPosition(), target));
  }
  // The parent here is the scene's root, the shortest chain an object made by CreateObject can
  // have.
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
  // The rectangle spans x 9 to 11 and y -2 to 2. Without the turn it would span 8 to 12 and -1 to
  // 1, which would wrongly take (11.5, 0) and refuse (10, 1.9). No point lies exactly on an edge,
  // so the tests leave open whether the border counts.
  const Case turned[] = {{{10, 0}, true},     {{10, 1.9f}, true}, {{10.9f, -1.9f}, true}, {{11.5f, 0}, false},
                         {{10, 2.1f}, false}, {{8.9f, 0}, false}, {{10, -2.1f}, false}};
  for (const Case& c : turned) EXPECT_EQ(o->ContainsWorldPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

  o->SetLocalRotation({0, 0, 0});
  o->Layout().pivot = {0, 0};  // the rectangle now grows right and up from the position
  // With the pivot in the corner, the 4 x 2 area runs from (10, 0) to (14, 2). The last two points
  // would be inside if the rectangle were still centred.
  const Case pivoted[] = {{{10.1f, 0.1f}, true}, {{13.9f, 1.9f}, true}, {{9.9f, 1}, false}, {{12, -0.1f}, false}};
  for (const Case& c : pivoted) EXPECT_EQ(o->ContainsWorldPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

// Joins the names of the direct children in sibling order, without separators, so tests should use
// names that stay readable when run together. No children gives an empty string.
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
  // Passing false keeps the search to direct children. The lookup happens when a case runs, since
  // its parent does not exist while the table is being built.
  auto child = [](SceneObject* p, const char* n) { return p->Find(n, false); };
  // The index is the place the child has after the move, counted with the child itself taken out
  // first: without A the row is BCD, and A at 2 gives BCAD. Indices beyond the ends are clamped,
  // so 99 means last and -5 means first. Setting the same parent again counts as a fresh arrival
  // and moves the child to the end.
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
    // A move shifts the siblings in between too, so the index of each child is compared with its
    // real place, not just that of the one moved.
    for (size_t i = 0; i < p->ChildCount(); ++i) EXPECT_EQ(p->Child(i)->SiblingIndex(), static_cast<int>(i)) << c.op;
  }
}

TEST_F(LayoutTest, SetParentMovesToTheEndAndRefusesCycles) {
  SceneObject* a = scene.CreateObject("a");
  SceneObject* b = scene.CreateObject("b");
  SceneObject* x = b->CreateChild("x");
  a->CreateChild("first");
  x->SetAnchoredPosition({4, 5});
  // Only the link to the parent changes; the anchored position is kept as it is, so the place in
  // the world may differ afterwards.
  x->SetParent(a);
  EXPECT_EQ(Order(a), "firstx");
  EXPECT_EQ(b->ChildCount(), 0u);
  EXPECT_EQ(x->Parent(), a);
  EXPECT_TRUE(Near(x->AnchoredPosition(), (Vec2{4, 5}))) << "keeps its local layout";

  // x is already below a. The call is ignored without an error, and a stays where it was, directly
  // under the root.
  a->SetParent(x);  // would make a cycle
  EXPECT_EQ(a->Parent(), scene.Root());
  // An object as its own parent is the shortest cycle and is refused in the same way.
  a->SetParent(a);
  EXPECT_EQ(a->Parent(), scene.Root());
  // The refused calls must leave the earlier link between a and x whole, in one direction only.
  EXPECT_TRUE(x->IsDescendantOf(a));
  EXPECT_FALSE(a->IsDescendantOf(x));
}

// A name with slashes is followed step by step from the object searched. A plain name is looked
// for among the direct children first and then deeper, unless the second argument is false. A miss
// gives nullptr.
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

// Fit takes the largest 9:16 area that fits the window and centres it. At 1080 x 960 the height
// decides: the area is 960 * 9 / 16 = 540 wide, leaving (1080 - 540) / 2 = 270 on either side. At
// 540 x 1200 the width decides, leaving (1200 - 960) / 2 = 120 above and below.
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
    // World y 5 is the top edge of the canvas, which makes it 10 units tall. In the tall window
    // that is 96 pixels per unit, and 600 - 5 * 96 = 120, the height of the upper bar.
    EXPECT_TRUE(Near(v.WorldToScreen({0, 5}), (Vec2{c.w / 2, c.contentY})));
    for (Vec2 w : {Vec2{1.5f, -2}, Vec2{-2.8f, 4.9f}}) EXPECT_TRUE(Near(v.ScreenToWorld(v.WorldToScreen(w)), w));
    // The bars, in world units, and the window's corners in the world.
    const engine::View::Bleed b = v.WindowBleed();
    const float k = v.PixelsPerWorld();
    EXPECT_FLOAT_EQ(b.left, c.contentX / k);
    EXPECT_FLOAT_EQ(b.right, c.contentX / k);
    EXPECT_FLOAT_EQ(b.top, c.contentY / k);
    EXPECT_FLOAT_EQ(b.bottom, c.contentY / k);
    // World y grows upwards and screen y downwards, so the window's minimum in the world is its
    // lower left corner on screen.
    EXPECT_TRUE(Near(v.WorldToScreen(v.WindowMinWorld()), (Vec2{0, c.h})));
    EXPECT_TRUE(Near(v.WorldToScreen(v.WindowMaxWorld()), (Vec2{c.w, 0})));
  }
  engine::View empty;
  // A window without size has no scale to divide by. ScreenToWorld then answers with the origin
  // instead of an infinite or NaN position, and the bleed is zero.
  empty.Fit(0, 0);
  EXPECT_TRUE(Near(empty.ScreenToWorld({10, 10}), (Vec2{0, 0})));
  EXPECT_FALSE(empty.HasWindow());
  EXPECT_FLOAT_EQ(empty.WindowBleed().top, 0);
}

// A rectangle in window pixels: left, top, right, bottom.
struct PixelBox {
  // Pixels count downwards, so top is the smaller of the two vertical values.
  float left, top, right, bottom;
};

// Carries two opposite corners from the object through the world to the screen, then sorts them,
// because the flip of y turns the lower corner into the larger value. Two corners suffice since
// nothing in the fixture below is rotated; a rectangle at a slant would need all four.
PixelBox OnScreen(const engine::View& view, const SceneObject* o) {
  const engine::Affine m = o->LocalToWorld();
  const Vec2 a = view.WorldToScreen(m.Apply(o->RectMin())), b = view.WorldToScreen(m.Apply(o->RectMin() + o->Size()));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The game's canvas (1080 x 1920 units, 10 world units tall) with a panel
// caught in its entry animation (scaled, nudged), and under it what covers
// the whole window: a dim that fills it, a phone picture (9:16) and a tablet
// picture (3:4) that cover it; behind them a screen laid out in the canvas.
class WindowFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas->Layout().sizeDelta = {1080, 1920};
    // Brings 1920 canvas units down to the 10 world units the view shows, so the canvas is 5.625 x
    // 10 in the world and exactly fills the content area.
    canvas->SetLocalScale(Vec3::One(10.f / 1920.f));
    panel->Stretch();
    // The scale and the offset give the panel a transform that its children must undo to reach the
    // window's edges.
    panel->SetLocalScale(Vec3::One(0.96f));
    panel->SetAnchoredPosition({12, -30});
    // The stretched layout remains underneath as the fallback for when no window can be filled.
    dim->Stretch();
    dim->FillWindow();
    dimImage = dim->AddComponent<engine::ImageVisual>();
    dimImage->raycastTarget = true;
    phone->Stretch();
    phone->CoverWindow(9.f / 16.f);
    // 1440 / 1920 is the same 0.75 passed to CoverWindow, so the picture has one shape whether it
    // covers the window or falls back to its layout.
    tablet->Layout().sizeDelta = {1440, 1920};
    tablet->CoverWindow(0.75f);
    content->Stretch();
    content->AddComponent<engine::ImageVisual>()->raycastTarget = true;
  }

  // Members are initialised in the order they are declared: the scene must come before the canvas,
  // and the canvas and panel before their children. Sibling order follows too, with content made
  // before panel and so lying behind it.
  Scene scene{nullptr};
  SceneObject* canvas = scene.CreateObject("canvas");
  SceneObject* content = canvas->CreateChild("content");  // behind the panel
  SceneObject* panel = canvas->CreateChild("panel");
  SceneObject* dim = panel->CreateChild("dim");
  SceneObject* phone = panel->CreateChild("phone");
  SceneObject* tablet = panel->CreateChild("tablet");
  engine::ImageVisual* dimImage = nullptr;
};

TEST_F(WindowFitTest, WhatCoversTheScreenCoversTheWholeWindowWhileTheContentStaysNineBySixteen) {
  const Vec2 windows[] = {{1080, 2340}, {1080, 1920}, {1280, 800}, {2340, 1080}, {412, 839}};
  // Wider than kTol, because these values pass through several scales and reach thousands of
  // pixels.
  constexpr float kPx = 0.05f;
  for (const Vec2 w : windows) {
    SCOPED_TRACE(std::to_string(w.x) + " x " + std::to_string(w.y));
    engine::View& view = scene.GetView();
    view.Fit(w.x, w.y);

    // The content keeps its 9:16 area, centred.
    const PixelBox c = OnScreen(view, content);
    EXPECT_NEAR((c.right - c.left) / (c.bottom - c.top), 9.f / 16.f, 1e-4f);
    EXPECT_NEAR(c.left, view.contentX, kPx);
    EXPECT_NEAR(c.top, view.contentY, kPx);
    // A 1080 x 2340 window is limited by its width, giving 1080 * 16 / 9 = 1920; one of 1280 x 800
    // is limited by its height, giving 800.
    EXPECT_NEAR(c.bottom - c.top, std::min(w.y, w.x * 16.f / 9.f), kPx);

    // The dim is the window, whatever its scaled parent.
    const PixelBox d = OnScreen(view, dim);
    EXPECT_NEAR(d.left, 0, kPx);
    EXPECT_NEAR(d.top, 0, kPx);
    EXPECT_NEAR(d.right, w.x, kPx);
    EXPECT_NEAR(d.bottom, w.y, kPx);

    // The pictures keep their shape, cover the window, centred, and are no
    // larger than that takes.
    for (auto [picture, aspect] : {std::pair{phone, 9.f / 16.f}, std::pair{tablet, 0.75f}}) {
      SCOPED_TRACE(picture->Name());
      const PixelBox p = OnScreen(view, picture);
      const float pw = p.right - p.left, ph = p.bottom - p.top;
      EXPECT_NEAR(pw / ph, aspect, 1e-4f);
      EXPECT_LE(p.left, kPx);
      EXPECT_LE(p.top, kPx);
      EXPECT_GE(p.right, w.x - kPx);
      EXPECT_GE(p.bottom, w.y - kPx);
      // The panel is nudged by (12, -30), so the centre is right only if that offset has been
      // cancelled.
      EXPECT_NEAR((p.left + p.right) / 2, w.x / 2, kPx);
      EXPECT_NEAR((p.top + p.bottom) / 2, w.y / 2, kPx);
      // One side must match the window, or the picture would be larger than needed. At 1080 x 2340
      // the tablet picture matches the height and is 2340 * 0.75 = 1755 wide; at 2340 x 1080 it
      // matches the width and is 3120 tall.
      EXPECT_TRUE(std::fabs(pw - w.x) < kPx || std::fabs(ph - w.y) < kPx) << pw << " x " << ph;
    }
  }

  // On a window of the canvas's shape the pictures are the canvas's height,
  // as they were laid out.
  scene.GetView().Fit(540, 960);
  // Size is in the panel's units, so it is larger by the panel's shrinkage: 2000 * 0.96 = 1920
  // here, and 1500 * 0.96 = 1440 for the tablet picture.
  EXPECT_NEAR(phone->Size().y * 0.96f, 1920, 0.05f);
  EXPECT_NEAR(tablet->Size().x * 0.96f, 1440, 0.05f);
}

TEST_F(WindowFitTest, WithoutAWindowTheAnchorsPlaceThem) {
  scene.GetView().Fit(0, 0);
  EXPECT_TRUE(Near(dim->Size(), (Vec2{1080, 1920})));
  EXPECT_TRUE(Near(dim->LocalPosition(), (Vec2{0, 0})));
  EXPECT_TRUE(Near(tablet->Size(), (Vec2{1440, 1920})));
  // A parent scaled to nothing leaves them to their anchors too.
  scene.GetView().Fit(1080, 2340);
  // A zero scale cannot be undone, so no size in the panel's units would reach the window. The
  // window is valid again here, which leaves the scale as the sole cause of the fallback.
  panel->SetLocalScale(Vec3::One(0));
  EXPECT_TRUE(Near(dim->Size(), (Vec2{1080, 1920})));
}

TEST_F(WindowFitTest, ATapInTheBarsHitsTheDimThatCoversThem) {
  scene.GetView().Fit(1080, 2340);  // 210 pixels of bar above and below the content
  // The content spans y 210 to 2130, so the first two points lie in the bars and the third is the
  // middle of the window.
  const Vec2 above{540, 100}, below{900, 2300}, inside{540, 1170};
  EXPECT_EQ(scene.ControlAt(above), dimImage);
  EXPECT_EQ(scene.ControlAt(below), dimImage);
  // Content has a control at this point as well, but the dim belongs to the later sibling and
  // wins.
  EXPECT_EQ(scene.ControlAt(inside), dimImage);
  // Without the dim, the bars hold no control: the screen laid out in the
  // canvas stays within it.
  dim->SetActive(false);
  scene.Tick(1.f / 60.f, {});
  // The two pictures still cover the bars, but they carry no component, so nothing there can
  // answer a tap.
  EXPECT_EQ(scene.ControlAt(above), nullptr);
  EXPECT_EQ(scene.ControlAt(below), nullptr);
  EXPECT_NE(scene.ControlAt(inside), nullptr);
}

}  // namespace

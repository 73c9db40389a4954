// Input of a frame from the platform's events, and taps on controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"

using engine::FadeGroup;
using engine::InputState;
using engine::PushButton;
using engine::Scene;
using engine::SceneObject;
using engine::TouchPhase;
using platform::InputEvent;
using platform::PointerPhase;
using platform::PointerSource;
using Events = std::vector<InputEvent>;

namespace {

// Checks input at two levels. The InputStateTest cases feed lists of events straight into
// InputState::BeginFrame, one list per frame, and ask for the resulting flags, touches and keys.
// The PointerDispatchTest cases pass the same kind of lists to Scene::Tick and count what reaches
// a button. State carries over from one frame to the next at both levels, so the rows of a table
// and the frames of a test only make sense in their order. The small builders below make the
// events.
InputEvent Mouse(PointerPhase phase, float x, float y) {
  InputEvent e;
  e.kind = InputEvent::Kind::Pointer;
  e.source = PointerSource::Mouse;
  e.phase = phase;
  e.x = x;
  e.y = y;
  return e;
}

// Takes phase and position from Mouse, then turns the event into a touch. The id ties the events
// of one finger together over frames.
InputEvent Finger(int64_t id, PointerPhase phase, float x, float y) {
  InputEvent e = Mouse(phase, x, y);
  e.source = PointerSource::Touch;
  e.fingerId = id;
  return e;
}

// For events without a position; a caller that needs a phase, a code or a text sets it afterwards.
InputEvent Key(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// One InputState runs through all rows, so each row starts from what the one before left. A press
// and release within one frame report down and up but not held, so a quick click is not lost.
// Cancel ends a press just as a release does. A release without a press still moves the position
// but raises no flag, and an empty frame keeps the last position.
TEST(InputStateTest, MouseFlagsOverFrames) {
  struct Frame {
    Events events;
    bool down, held, up;
    float x, y;
  };
  const Frame frames[] = {
      {{Mouse(PointerPhase::Down, 10, 20)}, true, true, false, 10, 20},
      {{}, false, true, false, 10, 20},
      {{Mouse(PointerPhase::Move, 30, 40)}, false, true, false, 30, 40},
      {{Mouse(PointerPhase::Up, 35, 45)}, false, false, true, 35, 45},
      {{}, false, false, false, 35, 45},
      {{Mouse(PointerPhase::Up, 1, 1)}, false, false, false, 1, 1},  // a release without a press
      {{Mouse(PointerPhase::Down, 2, 2), Mouse(PointerPhase::Up, 3, 3)}, true, false, true, 3, 3},
      {{Mouse(PointerPhase::Down, 4, 4)}, true, true, false, 4, 4},
      {{Mouse(PointerPhase::Cancel, 5, 5)}, false, false, true, 5, 5},
      {{Mouse(PointerPhase::Move, 6, 6)}, false, false, false, 6, 6},  // hovering
  };
  InputState in;
  int i = 0;
  for (const Frame& f : frames) {
    in.BeginFrame(f.events);
    EXPECT_EQ(in.MouseWentDown(), f.down) << "frame " << i;
    EXPECT_EQ(in.MouseHeld(), f.held) << "frame " << i;
    EXPECT_EQ(in.MouseWentUp(), f.up) << "frame " << i;
    EXPECT_EQ(in.MousePosition(), (engine::Vec2{f.x, f.y})) << "frame " << i;
    // With no finger down, the general pointer follows the mouse.
    EXPECT_EQ(in.PointerHeld(), f.held) << "frame " << i;
    EXPECT_EQ(in.TouchCount(), 0);
    ++i;
  }
}

// A lifted finger stays in the list for one more frame, so that its Ended or Canceled phase can be
// seen, and is gone in the next. A finger that goes down and moves within one frame stays Began
// but already has the later position, 21 and not 20.
TEST(InputStateTest, TouchPhasesOverFrames) {
  struct Frame {
    Events events;
    int count;
    TouchPhase phase;  // of the first touch, when there is one
    float x;
    bool held;
  };
  const Frame frames[] = {
      {{Finger(7, PointerPhase::Down, 10, 0)}, 1, TouchPhase::Began, 10, true},
      {{}, 1, TouchPhase::Stationary, 10, true},
      {{Finger(7, PointerPhase::Move, 12, 0)}, 1, TouchPhase::Moved, 12, true},
      {{}, 1, TouchPhase::Stationary, 12, true},
      {{Finger(7, PointerPhase::Up, 13, 0)}, 1, TouchPhase::Ended, 13, false},
      {{}, 0, TouchPhase::Began, 0, false},
      {{Finger(8, PointerPhase::Down, 20, 0), Finger(8, PointerPhase::Move, 21, 0)}, 1, TouchPhase::Began, 21, true},
      {{Finger(8, PointerPhase::Cancel, 22, 0)}, 1, TouchPhase::Canceled, 22, false},
      {{Finger(8, PointerPhase::Move, 30, 0)}, 0, TouchPhase::Began, 0, false},  // a finger no longer known
  };
  InputState in;
  int i = 0;
  for (const Frame& f : frames) {
    in.BeginFrame(f.events);
    ASSERT_EQ(in.TouchCount(), f.count) << "frame " << i;
    // Without a touch there is nothing to ask for, and the row's phase and x are not compared.
    if (f.count > 0) {
      EXPECT_EQ(in.GetTouch(0).phase, f.phase) << "frame " << i;
      EXPECT_EQ(in.GetTouch(0).position.x, f.x) << "frame " << i;
      EXPECT_EQ(in.PointerPosition().x, f.x) << "frame " << i;
    }
    // Goes false in the very frame of the lift, although the touch still counts there.
    EXPECT_EQ(in.PointerHeld(), f.held) << "frame " << i;
    ++i;
  }
}

// With multi-touch off, a second finger is dropped at its press and its later moves do not bring
// it in, even as the first one lifts.
TEST(InputStateTest, MultiTouchOffKeepsOnlyTheFirstFinger) {
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi ? "multi-touch on" : "multi-touch off");
    InputState in;
    in.SetMultiTouch(multi);
    in.BeginFrame({Finger(1, PointerPhase::Down, 1, 0), Finger(2, PointerPhase::Down, 2, 0)});
    ASSERT_EQ(in.TouchCount(), multi ? 2 : 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 1);
    // Finger 2 comes first in this list, yet finger 1 keeps index 0: touches stay in the order
    // they were pressed, not that of the frame's events.
    in.BeginFrame({Finger(2, PointerPhase::Move, 5, 0), Finger(1, PointerPhase::Up, 1, 0)});
    ASSERT_EQ(in.TouchCount(), multi ? 2 : 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    if (multi) {
      EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
    }
    // Finger 1 ended in the last frame and leaves now. With multi-touch on, finger 2 moves up to
    // index 0 and finger 3 gets index 1; with it off, finger 3 is alone at index 0.
    in.BeginFrame({Finger(3, PointerPhase::Down, 3, 0)});
    // Once the first finger is gone, a new one can take its place.
    ASSERT_EQ(in.TouchCount(), multi ? 2 : 1);
    EXPECT_EQ(in.GetTouch(multi ? 1 : 0).fingerId, 3);
  }
}

// The back flag is good for one BeginFrame only. Resizing and losing the focus must not look like
// a press or a touch.
TEST(InputStateTest, BackLastsOneFrameAndOtherKindsAreNotPointers) {
  InputState in;
  in.BeginFrame({Key(InputEvent::Kind::Back), Key(InputEvent::Kind::Resized), Key(InputEvent::Kind::FocusLost)});
  EXPECT_TRUE(in.BackPressed());
  EXPECT_FALSE(in.MouseWentDown());
  EXPECT_EQ(in.TouchCount(), 0);
  in.BeginFrame({});
  EXPECT_FALSE(in.BackPressed());
}

TEST(InputStateTest, AKeyIsHeldFromItsDownToItsUpAndLosingTheFocusLetsGoOfAll) {
  // Key events carry their key code in fingerId, the field that holds the finger for touches.
  auto key = [](PointerPhase phase, int64_t code) {
    InputEvent e = Key(InputEvent::Kind::Key);
    e.phase = phase;
    e.fingerId = code;
    return e;
  };
  InputState in;
  in.BeginFrame({key(PointerPhase::Down, 7)});
  EXPECT_TRUE(in.AnyKeyHeld());
  EXPECT_FALSE(in.PointerHeld()) << "a key is not a pointer";
  in.BeginFrame({});
  EXPECT_TRUE(in.AnyKeyHeld()) << "held over frames";
  // The new press comes before the old release, so keys have to be told apart by code: a single
  // flag would be cleared by the release of 7 while 8 is still down.
  in.BeginFrame({key(PointerPhase::Down, 8), key(PointerPhase::Up, 7)});
  EXPECT_TRUE(in.AnyKeyHeld()) << "the other is still down";
  in.BeginFrame({key(PointerPhase::Up, 8)});
  EXPECT_FALSE(in.AnyKeyHeld());
  // A plain count of presses would drop below zero here and spoil the next press.
  in.BeginFrame({key(PointerPhase::Up, 9)});
  EXPECT_FALSE(in.AnyKeyHeld()) << "a release without its press";
  // Released while another window had the focus: no up ever comes.
  for (const InputEvent::Kind lost : {InputEvent::Kind::FocusLost, InputEvent::Kind::Background}) {
    // Two keys are down, so one loss event has to release more than the latest.
    in.BeginFrame({key(PointerPhase::Down, 7), key(PointerPhase::Down, 8)});
    in.BeginFrame({Key(lost)});
    EXPECT_FALSE(in.AnyKeyHeld());
  }
}

// Of the five events only the key press and the pad button end up in Keys(), in the order they
// came. The mouse move, the back event and the key's release leave no entry there.
TEST(InputStateTest, KeysAndPadButtonsInTheirOrderAndTheBackKeyTakenOrGiven) {
  InputEvent tab = Key(InputEvent::Kind::Key);
  tab.phase = PointerPhase::Down;
  tab.fingerId = 43;
  tab.text = "tab";
  tab.shift = true;
  InputEvent tabUp = tab;
  tabUp.phase = PointerPhase::Up;
  tabUp.text.clear();
  InputEvent a = Key(InputEvent::Kind::Pad);
  a.text = "a";
  InputState in;
  in.BeginFrame({tab, Mouse(PointerPhase::Move, 1, 1), a, Key(InputEvent::Kind::Back), tabUp});
  ASSERT_EQ(in.Keys().size(), 2u);
  EXPECT_EQ(in.Keys()[0].name, "tab");
  EXPECT_TRUE(in.Keys()[0].shift);
  EXPECT_FALSE(in.Keys()[0].pad);
  EXPECT_EQ(in.Keys()[1].name, "a");
  EXPECT_TRUE(in.Keys()[1].pad);
  EXPECT_FALSE(in.PointerUsed()) << "a mouse passing by is no use of it";
  EXPECT_TRUE(in.BackPressed());
  // Whoever handles back takes it, and later askers in the same frame no longer see it.
  in.ConsumeBack();
  EXPECT_FALSE(in.BackPressed());

  in.BeginFrame({Mouse(PointerPhase::Down, 1, 1)});
  EXPECT_TRUE(in.Keys().empty());
  EXPECT_TRUE(in.PointerUsed());
  EXPECT_FALSE(in.BackPressed());
  // Sets the flag without any event. It has to come after BeginFrame, which clears it.
  in.RaiseBack();
  EXPECT_TRUE(in.BackPressed());
}

// A button in the middle of a 540 x 960 window: 2 x 1 world units, so
// 192 x 96 pixels around (270, 480).
class PointerDispatchTest : public ::testing::Test {
 public:
  // The scene has no platform to give it a window size, so the view is fitted by hand; the pixel
  // positions in these tests depend on it.
  void SetUp() override {
    scene.GetView().Fit(540, 960);
    panel = scene.CreateObject("panel");
    buttonObj = panel->CreateChild("button");
    buttonObj->Layout().sizeDelta = {2, 1};
    button = buttonObj->AddComponent<PushButton>();
    button->AddOnClick([this] { ++clicks; });
    button->onPointerDown = [this] { ++downs; };
  }
  void Frame(Events events) { scene.Tick(1.f / 60.f, events); }
  // Press and release go in separate frames, so the button is really held in between.
  void Tap(float x, float y) {
    Frame({Mouse(PointerPhase::Down, x, y)});
    Frame({Mouse(PointerPhase::Up, x, y)});
  }

  // Public, like the other members, because the setup functions of BlockCase are not members of
  // the fixture and reach in from outside.
  Scene scene{nullptr};
  SceneObject* panel = nullptr;
  SceneObject* buttonObj = nullptr;
  PushButton* button = nullptr;
  int clicks = 0, downs = 0;
};

// kEdgeX is 90 pixels right of the centre, just inside the button's half width of 96. kOutY is 380
// pixels above it, far beyond the half height of 48.
constexpr float kInX = 270, kInY = 480, kEdgeX = 360, kOutX = 270, kOutY = 100;

// What counts is where the pointer goes down and where it comes up, not the way between: wandering
// out and back still clicks. The release may also be at another spot of the same button, as in
// "tap inside", which ends near the edge.
TEST_F(PointerDispatchTest, ClickOnlyWhenReleasedOverTheSameControl) {
  struct Case {
    const char* name;
    std::vector<Events> frames;
    int clicks;
  };
  const Case cases[] = {
      {"tap inside", {{Mouse(PointerPhase::Down, kInX, kInY)}, {Mouse(PointerPhase::Up, kEdgeX, kInY)}}, 1},
      {"press inside, release outside",
       {{Mouse(PointerPhase::Down, kInX, kInY)}, {Mouse(PointerPhase::Up, kOutX, kOutY)}},
       0},
      {"press outside, release inside",
       {{Mouse(PointerPhase::Down, kOutX, kOutY)}, {Mouse(PointerPhase::Up, kInX, kInY)}},
       0},
      {"wander out and come back",
       {{Mouse(PointerPhase::Down, kInX, kInY)},
        {Mouse(PointerPhase::Move, kOutX, kOutY)},
        {Mouse(PointerPhase::Move, kInX, kInY)},
        {Mouse(PointerPhase::Up, kInX, kInY)}},
       1},
      {"finger tap", {{Finger(4, PointerPhase::Down, kInX, kInY)}, {Finger(4, PointerPhase::Up, kInX, kInY)}}, 1},
      {"finger slides off",
       {{Finger(4, PointerPhase::Down, kInX, kInY)}, {Finger(4, PointerPhase::Up, kOutX, kOutY)}},
       0},
  };
  for (const Case& c : cases) {
    // One button serves all cases, so the count starts afresh for each.
    clicks = 0;
    for (const Events& f : c.frames) Frame(f);
    // One more frame without events, so that a late click or a press left standing would show.
    Frame({});
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_FALSE(button->Pressed()) << c.name;
  }
}

// The button stays pressed through a frame without events. In the frame of the release it lets go
// and the click arrives, with no frame in between.
TEST_F(PointerDispatchTest, PressedWhileHeld) {
  Frame({Mouse(PointerPhase::Down, kInX, kInY)});
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(downs, 1);
  Frame({});
  EXPECT_TRUE(button->Pressed());
  Frame({Mouse(PointerPhase::Up, kInX, kInY)});
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(clicks, 1);
}

struct BlockCase {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture anything and get the fixture as
  // an argument.
  void (*setup)(PointerDispatchTest& fixture);
  // True only where the button's own interactable flag is off: it then still runs onPointerDown
  // but gives no click. In the other cases the press does not get as far as the button.
  bool reachesButton;  // the button still sees the press
};

class BlockedTapTest : public PointerDispatchTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockedTapTest, NoClick) {
  // Runs after the fixture's SetUp, so the button is complete and only the one block under test is
  // added.
  GetParam().setup(*this);
  Tap(kInX, kInY);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(downs, GetParam().reachesButton ? 1 : 0);
}

// The names become part of the test names, where googletest accepts only letters, digits and
// underscores, hence no spaces here.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockedTapTest,
    ::testing::Values(
        BlockCase{"button_not_interactable", [](PointerDispatchTest& fx) { fx.button->SetInteractable(false); }, true},
        BlockCase{"group_not_interactable",
                  [](PointerDispatchTest& fx) { fx.panel->AddComponent<FadeGroup>()->interactable = false; }, false},
        BlockCase{"group_on_the_button_itself",
                  [](PointerDispatchTest& fx) { fx.buttonObj->AddComponent<FadeGroup>()->interactable = false; },
                  false},
        BlockCase{"group_lets_taps_through",
                  [](PointerDispatchTest& fx) { fx.panel->AddComponent<FadeGroup>()->blocksRaycasts = false; }, false},
        BlockCase{"covered_by_a_later_sibling",
                  [](PointerDispatchTest& fx) {
                    // Created after the panel, so it lies on top of it. At 4 x 4 units it covers
                    // 384 x 384 pixels around the centre, the whole button included, and as a
                    // raycast target it takes the press.
                    SceneObject* cover = fx.scene.CreateObject("cover");
                    cover->Layout().sizeDelta = {4, 4};
                    cover->AddComponent<engine::ImageVisual>()->raycastTarget = true;
                  },
                  false},
        BlockCase{"button_object_inactive", [](PointerDispatchTest& fx) { fx.buttonObj->SetActive(false); }, false},
        BlockCase{"button_component_disabled", [](PointerDispatchTest& fx) { fx.button->SetEnabled(false); }, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The label lies over the button just as the cover in the blocked cases does, but a TextVisual
// left at its defaults does not catch pointers, so the button below gets the tap.
TEST_F(PointerDispatchTest, TapsGoThroughAControlThatDoesNotCatchPointers) {
  SceneObject* label = scene.CreateObject("label");
  label->Layout().sizeDelta = {4, 4};
  label->AddComponent<engine::TextVisual>()->text = "over the button";
  Tap(kInX, kInY);
  EXPECT_EQ(clicks, 1);
}

// The first tap proves that the group blocks at all. For the second, interactable is still false,
// so only disabling the group can let the click through.
TEST_F(PointerDispatchTest, SwitchedOffGroupNoLongerBlocks) {
  auto* group = panel->AddComponent<FadeGroup>();
  group->interactable = false;
  Tap(kInX, kInY);
  EXPECT_EQ(clicks, 0);
  group->SetEnabled(false);
  Tap(kInX, kInY);
  EXPECT_EQ(clicks, 1) << "a disabled group has no say, as in drawing and hit testing";
}

TEST_F(PointerDispatchTest, ButtonHiddenOrDestroyedWhileHeldGetsNoClick) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "hidden");
    Frame({Mouse(PointerPhase::Down, kInX, kInY)});
    if (destroy)
      buttonObj->Destroy();
    else
      buttonObj->SetActive(false);
    Frame({});
    Frame({Mouse(PointerPhase::Up, kInX, kInY)});
    EXPECT_EQ(clicks, 0);
  }
}

// Clearing the handlers from inside a click does not cut that click short: the first tap still
// runs "second". The next tap finds no handlers, so the list stays at two entries.
TEST_F(PointerDispatchTest, ClickHandlersRunInOrderAndMayClearThemselves) {
  std::vector<std::string> order;
  // Removes the counting handler from SetUp, leaving just the two added here.
  button->ClearOnClick();
  button->AddOnClick([&] {
    order.push_back("first");
    button->ClearOnClick();
  });
  button->AddOnClick([&] { order.push_back("second"); });
  Tap(kInX, kInY);
  Tap(kInX, kInY);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// The child is 48 pixels square, so it reaches 24 pixels from the centre and lies over its parent
// there. At kEdgeX, 90 pixels out, only the parent is left, and where there is no control the
// answer is null.
TEST_F(PointerDispatchTest, ControlAtFindsTheTopmostTarget) {
  SceneObject* small = buttonObj->CreateChild("small");
  small->Layout().sizeDelta = {0.5f, 0.5f};
  auto* inner = small->AddComponent<PushButton>();
  EXPECT_EQ(scene.ControlAt({kInX, kInY}), inner);
  EXPECT_EQ(scene.ControlAt({kEdgeX, kInY}), button);
  EXPECT_EQ(scene.ControlAt({kOutX, kOutY}), nullptr);
}

}  // namespace

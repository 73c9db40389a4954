// Panels: leaving and its guard, labels, the switch animation, scene
// changes, popups, the click trigger and the twelve-object board.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/UIManager.h"
#include "app/ui/BasePanel.h"
#include "app/ui/InheritClickEventTrigger.h"
#include "app/ui/LoadingPanel.h"
#include "app/ui/ObjectHandler.h"
#include "app/ui/PopupController.h"
#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

// One tick is a sixtieth of a second. The time checks below allow 1.5 * kDt, that is 25 ms,
// because an event can only be seen at a frame boundary.
constexpr double kDt = 1.0 / 60;

// Lifts PANEL_IN and PANEL_OUT to public so that tests can compare them with the animator's
// "AnimState", and counts the two hooks.
class TestPanel : public BasePanel {
 public:
  using BasePanel::PANEL_IN;
  using BasePanel::PANEL_OUT;
  int shownCount = 0;
  int reactivated = 0;
  bool activeWhenReactivated = false;
  void OnShown() override {
    // The base hook still has to run, or the panel under test would lose its own behaviour on
    // being shown.
    BasePanel::OnShown();
    ++shownCount;
  }
  void OnPanelReactivated() override {
    ++reactivated;
    // Read while the hook runs: once the frame is over, nobody could tell whether the call came
    // before or after the panel was shown.
    activeWhenReactivated = Object()->ActiveInHierarchy();
  }
};

// Runs a function in its per-frame hook, once.
class FrameHook : public engine::Component {
 public:
  std::function<void()> once;
  void OnFrame() override {
    // The exchange empties `once` before the call, so the function does not run again in the next
    // frame, and it may store a new one for later without having it wiped. An empty function is
    // skipped.
    if (auto fn = std::exchange(once, nullptr)) fn();
  }
};

void Frames(engine::Scene& scene, int n) {
  for (int i = 0; i < n; ++i) scene.Tick(kDt, {});
}
// Rounds instead of cutting off, since a float may lie just below its decimal value: 0.7f * 60 is
// slightly under 42 and would be cut to 41.
int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

// Three screens under a canvas: `a` shown, `b` and `c` hidden; `a` has a
// button to each. With `animated`, every panel carries an animator. A scene
// root (never created, so no start-up runs) receives `prePanel`.
struct Screens {
  explicit Screens(bool animated) {
    canvas = scene.CreateObject("Canvas");
    auto* rootHolder = scene.CreateObject("Root");
    // Comes before AddComponent. Added to an active object, the UIManager could run its start-up.
    rootHolder->SetActive(false);
    UIManager::selfInstance = rootHolder->AddComponent<UIManager>();
    a = MakePanel("A", animated, true);
    b = MakePanel("B", animated, false);
    c = MakePanel("C", animated, false);
    // The lambda captures `this` and reads `a` and `b` at the tap, so a Screens must stay at one
    // address while its buttons are in use.
    toB = AddButton(a, "ToB", [this] { a->NextPanel(b->Object()); });
    toC = AddButton(a, "ToC", [this] { a->NextPanel(c->Object()); });
    hook = scene.CreateObject("Hook")->AddComponent<FrameHook>();
  }
  // This body runs before the `scene` member is destroyed, so `selfInstance` is cleared while the
  // UIManager still exists. `sceneSwitch` may hold a lambda that refers to a test's locals and
  // must not reach the next test.
  ~Screens() {
    UIManager::selfInstance = nullptr;
    LoadingPanel::sceneSwitch = nullptr;
  }
  // The object gets its active state and its animator before the panel component. Otherwise a
  // hidden panel could count a showing of its own, and tests expect a `shownCount` of 1 after one
  // switch.
  TestPanel* MakePanel(const std::string& name, bool animated, bool shown) {
    auto* obj = scene.CreateObject(name, canvas);
    obj->SetActive(shown);
    if (animated) obj->AddComponent<engine::AnimParams>();
    return obj->AddComponent<TestPanel>();
  }
  engine::PushButton* AddButton(TestPanel* panel, const std::string& name, std::function<void()> onTap) {
    auto* button = panel->Object()->CreateChild(name)->AddComponent<engine::PushButton>();
    button->AddOnClick(std::move(onTap));
    return button;
  }
  bool Shown(const TestPanel* p) const { return p->Object()->ActiveInHierarchy(); }
  // Dereferences `selfInstance`, so it must not be called once a test has set that to null.
  UIManager& Root() const { return *UIManager::selfInstance; }

  // Holds the objects and components that the raw pointers below refer to; those pointers keep
  // nothing alive. The null argument is the platform, which these tests do without.
  engine::Scene scene{nullptr};
  engine::SceneObject* canvas = nullptr;
  TestPanel *a = nullptr, *b = nullptr, *c = nullptr;
  engine::PushButton *toB = nullptr, *toC = nullptr;
  FrameHook* hook = nullptr;
};

const char* Named(bool animated) { return animated ? "with animator" : "without animator"; }

// ------------------------------------------------------------- leaving ---

TEST(PanelTest, NextPanelSwitchesAtOnceWithoutAnimatorAndAtTheEndOfTheFrameWithOne) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(Named(animated));
    Screens s(animated);
    bool aShownAfterTap = false, bShownAfterTap = false;
    // The tap is made from within the frame and the flags are read right after it. Once Frames
    // returns, both rounds look the same.
    s.hook->once = [&] {
      s.toB->Click();
      aShownAfterTap = s.Shown(s.a);
      bShownAfterTap = s.Shown(s.b);
    };
    Frames(s.scene, 1);
    // Later in the frame of the tap the old screen is still up only when
    // the switch waits for the end of the frame.
    EXPECT_EQ(aShownAfterTap, animated);
    EXPECT_EQ(bShownAfterTap, !animated);
    // Either way the switch is over when that frame ends.
    EXPECT_FALSE(s.Shown(s.a));
    EXPECT_TRUE(s.Shown(s.b));
    EXPECT_EQ(s.b->shownCount, 1);
  }
}

TEST(PanelTest, OnlyTheFirstOfTwoTapsInOneFrameActs) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(Named(animated));
    Screens s(animated);
    s.hook->once = [&] {
      s.toB->Click();
      // Without an animator `a` is already hidden at this second tap; with one it is still up and
      // waiting to leave. The two rounds therefore refuse the tap in different states.
      s.toC->Click();
    };
    // The second frame gives a wrongly queued switch to `c` time to show.
    Frames(s.scene, 2);
    EXPECT_TRUE(s.Shown(s.b));
    EXPECT_FALSE(s.Shown(s.c));
    EXPECT_EQ(s.b->shownCount, 1);
    EXPECT_EQ(s.a->nextGO, s.b->Object());
  }
}

TEST(PanelTest, PanelHiddenWhileLeavingAcceptsTapsAgainWhenShown) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(Named(animated));
    Screens s(animated);
    s.toB->Click();
    // With an animator the switch is still pending and `isEnd` is set; without one it is already
    // done and `a` is hidden.
    ASSERT_TRUE(s.a->isEnd || !s.Shown(s.a));
    // Another component hides the panel before its switch took place.
    s.a->Object()->SetActive(false);
    // In the round without an animator `b` is already up, so it is hidden by hand to bring both
    // rounds to the same state.
    s.b->Object()->SetActive(false);
    // Hiding the panel has to clear the guard, or the tap on `toC` further down would be ignored.
    EXPECT_FALSE(s.a->isEnd);
    Frames(s.scene, 1);
    EXPECT_FALSE(s.Shown(s.b)) << "the dropped switch does not come back";

    s.a->Object()->SetActive(true);
    s.toC->Click();
    Frames(s.scene, 1);
    EXPECT_FALSE(s.Shown(s.a));
    EXPECT_TRUE(s.Shown(s.c));
  }
}

TEST(PanelTest, OnlySwitchesToAnotherPanelRecordThePreviousPanel) {
  struct Case {
    const char* name;
    std::function<void(Screens&)> leave;
    bool records;
  };
  // The first two cases name a panel to go to and so must leave `a` in `prePanel`. The other two
  // name none and must not touch it.
  const Case cases[] = {
      {"NextPanel", [](Screens& s) { s.a->NextPanel(s.b->Object()); }, true},
      {"ReactivatePanel", [](Screens& s) { s.a->ReactivatePanel(s.b->Object()); }, true},
      {"NextFunction", [](Screens& s) { s.a->NextFunction([] {}); }, false},
      {"NextScene", [](Screens& s) { s.a->NextScene("Other"); }, false},
  };
  for (bool animated : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + Named(animated));
      Screens s(animated);
      LoadingPanel::sceneSwitch = [](const std::string&) {};
      // Starts from `c` instead of null, so that "left alone" can be told from both "recorded" and
      // "cleared".
      s.Root().prePanel = s.c;
      c.leave(s);
      // Recorded when the switch begins, not when it happens.
      EXPECT_EQ(s.Root().prePanel, c.records ? static_cast<BasePanel*>(s.a) : s.c);
      // Thirty frames are 0.5 s, longer than the 0.36 s or so that an animated NextScene needs, so
      // the slowest case has finished too.
      Frames(s.scene, 30);
      EXPECT_EQ(s.Root().prePanel, c.records ? static_cast<BasePanel*>(s.a) : s.c);
    }
}

TEST(PanelTest, LeavingWorksWithoutASceneRoot) {
  Screens s(true);
  // The switch must skip recording the previous panel and still go through.
  UIManager::selfInstance = nullptr;
  s.toB->Click();
  Frames(s.scene, 1);
  EXPECT_TRUE(s.Shown(s.b));
}

TEST(PanelTest, ReactivatePanelTellsTheShownPanelItCameBack) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(Named(animated));
    Screens s(animated);
    s.a->ReactivatePanel(s.b->Object());
    Frames(s.scene, 1);
    EXPECT_EQ(s.b->reactivated, 1);
    EXPECT_TRUE(s.b->activeWhenReactivated) << "told after it is shown";
    EXPECT_FALSE(s.Shown(s.a));

    // A plain switch does not.
    s.b->NextPanel(s.c->Object());
    Frames(s.scene, 1);
    // `c` was reached through NextPanel, which must show it without calling OnPanelReactivated.
    EXPECT_EQ(s.c->reactivated, 0);
    EXPECT_TRUE(s.Shown(s.c));
  }
}

TEST(PanelTest, NextFunctionRunsTheFunctionAndLeavesThePanelShown) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(Named(animated));
    Screens s(animated);
    int runs = 0, secondRuns = 0;
    bool ranInTapFrame = false;
    s.hook->once = [&] {
      s.a->NextFunction([&] { ++runs; });
      // Read between the two calls, because it has to tell a run inside the first call from one at
      // the end of the frame.
      ranInTapFrame = runs > 0;
      s.a->NextFunction([&] { ++secondRuns; });  // already leaving: ignored
    };
    Frames(s.scene, 1);
    EXPECT_EQ(ranInTapFrame, !animated) << "with an animator it waits for the end of the frame";
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_TRUE(s.Shown(s.a));
    EXPECT_TRUE(s.a->isEnd) << "still leaving until hidden";
    if (animated) {
      // Checked just in the round where the function had to wait. The panel stays up with `isEnd`
      // set, so a function that was kept could run again in a later frame.
      EXPECT_FALSE(s.a->nextFunction) << "forgotten once it ran";
    }
    Frames(s.scene, 5);
    EXPECT_EQ(runs, 1);
  }
}

TEST(PanelTest, NextFunctionMayLeaveAgainThroughThePanel) {
  // The revive and pause screens hide themselves in their function; when
  // shown again they must leave through it once more.
  Screens s(true);
  int runs = 0;
  // Held in a std::function that captures itself by reference, so it can hand itself to
  // NextFunction again.
  std::function<void()> leave = [&] {
    ++runs;
    s.a->Object()->SetActive(false);
    s.a->Object()->SetActive(true);
    // Hiding the panel just before has cleared the guard, so this call is accepted although it
    // comes from inside the running function. The panel must forget the old function before
    // running it: clearing `nextFunction` afterwards would wipe the one stored here, and `runs`
    // would stay at 1.
    if (runs < 2) s.a->NextFunction(leave);
  };
  s.a->NextFunction(leave);
  Frames(s.scene, 3);
  EXPECT_EQ(runs, 2);
}

// -------------------------------------------------------------- labels ---

TEST(PanelTest, LabelsTurnBackslashNIntoLineBreaksWhenShown) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // In these literals "\\n" is two characters, a backslash and an n. "a\\\\nb" holds two
  // backslashes, of which the second pairs with the n, giving a, backslash, line break, b. A
  // capital N or a lone backslash at the end is no match and stays.
  const Case cases[] = {
      {"One\\nTwo", "One\nTwo"},   {"\\n\\n", "\n\n"},       {"no break", "no break"},
      {"a\\\\nb", "a\\\nb"},       {"ends with \\", "ends with \\"}, {"\\N stays", "\\N stays"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Screens s(false);
    // One label on the panel itself, one two levels down, one under a
    // hidden child.
    auto* own = s.b->Object()->AddComponent<engine::TextVisual>();
    auto* deep = s.b->Object()->CreateChild("Box")->CreateChild("txtTitle")->AddComponent<engine::TextVisual>();
    auto* hiddenBox = s.b->Object()->CreateChild("Hidden");
    hiddenBox->SetActive(false);
    auto* hidden = hiddenBox->CreateChild("txtHidden")->AddComponent<engine::TextVisual>();
    // Set while `b` is still hidden, because the texts are converted at the showing.
    for (auto* label : {own, deep, hidden}) label->text = c.text;

    // Without an animator the tap shows `b` at once, so no frame is needed before the checks.
    s.toB->Click();
    EXPECT_EQ(own->text, c.shown);
    EXPECT_EQ(deep->text, c.shown);
    EXPECT_EQ(hidden->text, c.text) << "labels of hidden objects are left alone";
  }
}

// ---------------------------------------------------- switch animation ---

TEST(PanelTest, DefaultSwitchAnimationFadesAndGrowsThePanelIn) {
  Screens s(true);
  engine::SceneObject* obj = s.b->Object();
  s.toB->Click();
  // The tap came before this frame and the switch happens at its end, so the animation has barely
  // begun.
  Frames(s.scene, 1);
  ASSERT_TRUE(s.Shown(s.b));
  auto* group = obj->GetComponent<engine::FadeGroup>();
  auto* params = obj->GetComponent<engine::AnimParams>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(params->GetInteger("AnimState"), s.b->PANEL_IN);
  EXPECT_NEAR(params->currentStateLength, 0.2f, 1e-6);
  // The fade lasts 0.2 s, or 12 frames. One frame of a linear fade would give about 0.08, and
  // growing from 0.96 to 1 would give about 0.963, so both limits leave room for a different
  // curve.
  EXPECT_LT(group->alpha, 0.2f);
  EXPECT_LT(obj->LocalScale().x, 0.97f);

  Frames(s.scene, FramesFor(0.2f));
  EXPECT_NEAR(group->alpha, 1.f, 1e-4);
  EXPECT_NEAR(obj->LocalScale().x, 1.f, 1e-4);

  // Shown again, it plays from the start again.
  obj->SetActive(false);
  obj->SetActive(true);
  // No frame has run since the panel was shown again, so the start values must be set by the
  // showing itself. Otherwise the panel would flash up at full size and opacity.
  EXPECT_EQ(group->alpha, 0.f);
  EXPECT_NEAR(obj->LocalScale().y, 0.96f, 1e-6);
}

TEST(PanelTest, WithLessMotionTheSwitchOnlyFades) {
  // This setting belongs to no scene, so a new Screens does not reset it; the last line of the
  // test switches it off.
  engine::access::SetReduceMotion(true);
  Screens s(true);
  engine::SceneObject* obj = s.b->Object();
  s.toB->Click();
  Frames(s.scene, 1);
  auto* group = obj->GetComponent<engine::FadeGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_LT(group->alpha, 0.2f);
  // Compared exactly, since the scale must not be touched at all, whereas the alpha is the result
  // of a running fade.
  EXPECT_EQ(obj->LocalScale().x, 1.f);
  Frames(s.scene, FramesFor(0.2f));
  EXPECT_NEAR(group->alpha, 1.f, 1e-4);
  EXPECT_EQ(obj->LocalScale().x, 1.f);
  engine::access::SetReduceMotion(false);
}

TEST(PanelTest, PanelWithoutAnimatorIsNotAnimated) {
  Screens s(false);
  s.toB->Click();
  // MakePanel adds no FadeGroup, so the one found in the animated tests comes from the code under
  // test. Without an animator neither it nor the animation component may appear.
  EXPECT_EQ(s.b->Object()->GetComponent<engine::FadeGroup>(), nullptr);
  EXPECT_EQ(s.b->Object()->GetComponent<PanelSwitchAnimation>(), nullptr);
  EXPECT_EQ(s.b->Object()->LocalScale().x, 1.f);
}

// -------------------------------------------------------- scene change ---

TEST(PanelTest, NextSceneWaitsForTheButtonAndTheLeaveAnimation) {
  Screens s(true);
  Frames(s.scene, FramesFor(0.5f));  // the entry animation is over
  std::vector<std::pair<std::string, double>> switches;
  // Lies outside the range of an alpha, so a switch that did not happen cannot pass for a finished
  // fade.
  float alphaAtSwitch = -1;
  auto* group = s.a->Object()->GetComponent<engine::FadeGroup>();
  LoadingPanel::sceneSwitch = [&](const std::string& name) {
    switches.emplace_back(name, s.scene.Clock().time);
    alphaAtSwitch = group->alpha;
  };
  auto* params = s.a->switchAnim;
  const double start = s.scene.Clock().time;
  s.a->NextScene("Game");
  s.a->NextScene("Other");  // leaving: ignored

  // Nine frames are 0.15 s, just short of the button's 0.16 s. The tenth reaches 0.167 s, and
  // there the leave animation must start.
  Frames(s.scene, FramesFor(0.15f));
  EXPECT_EQ(params->GetInteger("AnimState"), s.a->PANEL_IN) << "the button's wait comes first";
  Frames(s.scene, 1);
  EXPECT_EQ(params->GetInteger("AnimState"), s.a->PANEL_OUT);
  while (switches.empty() && s.scene.Clock().time < start + 2) Frames(s.scene, 1);

  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0].first, "Game");
  EXPECT_EQ(LoadingPanel::nextScene, "Game");
  // 0.16 s of the button, then the 0.2 s leave animation.
  EXPECT_NEAR(switches[0].second - start, 0.36, 1.5 * kDt);
  EXPECT_NEAR(alphaAtSwitch, 0.f, 1e-3) << "the panel had faded out";
  Frames(s.scene, 30);
  EXPECT_EQ(switches.size(), 1u);
}

TEST(PanelTest, NextSceneWithoutAnimatorChangesAtOnce) {
  Screens s(false);
  std::vector<std::string> switches;
  LoadingPanel::sceneSwitch = [&](const std::string& name) { switches.push_back(name); };
  s.a->NextScene("Game");
  // The panel is still shown here, so the guard alone has to refuse this call.
  s.a->NextScene("Other");
  EXPECT_EQ(switches, std::vector<std::string>{"Game"});
  EXPECT_TRUE(s.Shown(s.a)) << "the scene change takes the panel away, not the panel itself";
}

TEST(LoadingPanelTest, StartedPanelLetsTheSceneInAfterTwoFrameEnds) {
  engine::Scene scene(nullptr);
  std::vector<std::string> switches;
  LoadingPanel::sceneSwitch = [&](const std::string& name) { switches.push_back(name); };
  // Set before the panel is added, as it names the scene that the panel is to load.
  LoadingPanel::nextScene = "Game";
  scene.CreateObject("Loading")->AddComponent<LoadingPanel>();
  Frames(scene, 1);
  EXPECT_TRUE(switches.empty());
  // Stops the test here if there is no operation, because the next line dereferences it.
  ASSERT_TRUE(LoadingPanel::async_operation);
  EXPECT_FALSE(LoadingPanel::async_operation->isDone) << "held back";
  Frames(scene, 1);
  EXPECT_EQ(switches, std::vector<std::string>{"Game"});
  EXPECT_TRUE(LoadingPanel::async_operation->isDone);
  Frames(scene, 5);
  EXPECT_EQ(switches.size(), 1u);
  // These statics outlive the test, and the lambda refers to the local `switches`. There is no
  // Screens here whose destructor would clear `sceneSwitch`.
  LoadingPanel::sceneSwitch = nullptr;
  LoadingPanel::async_operation.reset();
  LoadingPanel::nextScene.clear();
}

// --------------------------------------------------------------- popup ---

class PopupControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = scene.CreateObject("Dialog");
    // Hidden before the PopupController is added, so the opening begins when a test shows the
    // dialog, with `popupChild` already set.
    dialog->SetActive(false);
    box = dialog->CreateChild("Box");
    popup = dialog->AddComponent<PopupController>();
    // The box is what gets scaled, while the dialog around it is what gets hidden.
    popup->popupChild = box;
  }
  float Scale() const { return box->LocalScale().x; }
  void Run(float seconds) { Frames(scene, FramesFor(seconds)); }

  engine::Scene scene{nullptr};
  engine::SceneObject* dialog = nullptr;
  engine::SceneObject* box = nullptr;
  PopupController* popup = nullptr;
};

TEST_F(PopupControllerTest, ShowSwellsAndSettles) {
  dialog->SetActive(true);
  // Opening takes 0.4 s: the box swells to 1.1 in the first half and settles at 1 in the second.
  // The three samples fall on the way up, at the peak and at the end.
  Run(0.1f);
  EXPECT_GT(Scale(), 1.f);
  Run(0.1f);
  EXPECT_NEAR(Scale(), 1.1f, 2e-3);
  Run(0.2f);
  EXPECT_NEAR(Scale(), 1.f, 2e-3);
  EXPECT_NEAR(box->LocalScale().z, 1.f, 1e-3);
}

TEST_F(PopupControllerTest, CloseSwellsShrinksAndHides) {
  dialog->SetActive(true);
  Run(0.4f);
  popup->ClosePopup();
  // Closing takes 0.4 s as well: 0.2 s up to 1.1, then 0.2 s down to 0.5. The dialog must stay up
  // until the shrinking is over and is gone one frame later.
  Run(0.2f);
  EXPECT_NEAR(Scale(), 1.1f, 2e-3);
  EXPECT_TRUE(dialog->ActiveSelf());
  Run(0.2f);
  EXPECT_NEAR(Scale(), 0.5f, 2e-3);
  Frames(scene, 1);
  EXPECT_FALSE(dialog->ActiveSelf());

  // Shown again it grows from where the close left it.
  dialog->SetActive(true);
  // The box sets out from 0.5 this time, yet it must reach 1 in the usual 0.4 s.
  Run(0.4f);
  EXPECT_NEAR(Scale(), 1.f, 2e-3);
}

TEST_F(PopupControllerTest, WithLessMotionItStandsAtItsSizeAndClosesAfterTheSameTime) {
  engine::access::SetReduceMotion(true);
  dialog->SetActive(true);
  // Samples at 0.1, 0.2, 0.3 and 0.4 s. The second is where the full animation would stand at 1.1,
  // so a box that still moved would be caught there.
  for (int i = 0; i < 4; ++i) {
    Run(0.1f);
    EXPECT_EQ(Scale(), 1.f);
  }
  popup->ClosePopup();
  Run(0.4f);
  EXPECT_EQ(Scale(), 1.f);
  Frames(scene, 1);
  EXPECT_FALSE(dialog->ActiveSelf());
  engine::access::SetReduceMotion(false);
}

TEST_F(PopupControllerTest, DialogShownAgainWhileClosingStaysShown) {
  dialog->SetActive(true);
  Run(0.4f);
  popup->ClosePopup();
  Run(0.1f);
  // Hiding the dialog must drop the close that is under way. If it lived on, it would hide the
  // dialog about 0.3 s later, well within the second that runs next.
  dialog->SetActive(false);
  dialog->SetActive(true);
  Run(1.f);
  EXPECT_TRUE(dialog->ActiveSelf());
  EXPECT_NEAR(Scale(), 1.f, 2e-3);
}

TEST(PopupQuitTest, QuitAppEndsTheApp) {
  enginetest::FakePlatform platform;
  // Declared after the platform it points to, so it is destroyed first.
  engine::Scene scene(&platform);
  auto* popup = scene.CreateObject("Dialog")->AddComponent<PopupController>();
  ASSERT_FALSE(platform.QuitRequested());
  popup->QuitApp();
  EXPECT_TRUE(platform.QuitRequested());
}

// ------------------------------------------------------- click trigger ---

class InheritClickEventTriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* obj = scene.CreateObject("Button");
    button = obj->AddComponent<engine::PushButton>();
    // Set before the trigger is added. The trigger must add to this handler and not replace it, or
    // "button down" would be missing from the log.
    button->onPointerDown = [this] { log.push_back("button down"); };
    trigger = obj->AddComponent<InheritClickEventTrigger>();
    trigger->onPointDown.push_back([this] { log.push_back("down"); });
    trigger->onPointUp.push_back([this] { log.push_back("up"); });
    trigger->onClick.push_back([this] { log.push_back("click"); });
    // A second listener shows that they are called in the order they were added.
    trigger->onClick.push_back([this] { log.push_back("click 2"); });
  }
  using Log = std::vector<std::string>;
  engine::Scene scene{nullptr};
  engine::PushButton* button = nullptr;
  InheritClickEventTrigger* trigger = nullptr;
  Log log;
};

TEST_F(InheritClickEventTriggerTest, PointerEventsRaiseTheirEvents) {
  struct Case {
    const char* name;
    std::function<void(engine::PushButton*)> act;
    Log want;
  };
  // PointerUp's argument says whether the release was inside the button: "up" is raised either
  // way, a click just for a release inside, and after "up". Click() passes no press or release, so
  // it raises the click events alone.
  const Case cases[] = {
      {"press", [](engine::PushButton* b) { b->PointerDown(); }, {"button down", "down"}},
      {"release inside", [](engine::PushButton* b) { b->PointerUp(true); }, {"up", "click", "click 2"}},
      {"release outside", [](engine::PushButton* b) { b->PointerUp(false); }, {"up"}},
      {"tap by automation", [](engine::PushButton* b) { b->Click(); }, {"click", "click 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    c.act(button);
    EXPECT_EQ(log, c.want);
  }
}

TEST_F(InheritClickEventTriggerTest, DisabledTriggerRaisesNothing) {
  trigger->SetEnabled(false);
  button->PointerDown();
  button->PointerUp(true);
  // Turning the trigger off must leave the button's own handler working.
  EXPECT_EQ(log, Log{"button down"});
}

// ------------------------------------------------------ object handler ---

class ObjectHandlerTest : public ::testing::Test {
 protected:
  // The parts by which a test sees an object open: `image` and `cover` go away and `burst`
  // appears.
  struct Box {
    engine::SceneObject* obj;
    engine::PushButton* button;
    engine::ImageVisual* image;
    engine::SceneObject* cover;
    engine::SceneObject* burst;
  };
  void SetUp() override {
    auto* board = scene.CreateObject("Board");
    handler = board->AddComponent<ObjectHandler>();
    handler->winParticles = scene.CreateObject("Win");
    handler->winParticles->SetActive(false);
    handler->levelUpPanel = scene.CreateObject("LevelUp");
    handler->levelUpPanel->SetActive(false);
    for (int i = 0; i < ObjectHandler::kObjectCount; ++i) {
      auto* obj = board->CreateChild("Box" + std::to_string(i));
      // Braced initialisers run from left to right, so Cover is created before Burst. ClickObject
      // is given just the object, so the handler has to find these parts through it.
      Box box{obj, obj->AddComponent<engine::PushButton>(), obj->AddComponent<engine::ImageVisual>(),
              obj->CreateChild("Cover"), obj->CreateChild("Burst")};
      box.burst->SetActive(false);
      box.button->AddOnClick([this, obj] { handler->ClickObject(obj); });
      boxes.push_back(box);
    }
  }
  void Run(float seconds) { Frames(scene, FramesFor(seconds)); }
  // Runs frames until `done` holds (at most `limit` seconds); returns the
  // game time it took.
  double RunUntil(const std::function<bool()>& done, double limit = 10) {
    // The limit counts game time, so it cannot end the loop while `timeScale` is 0; the test that
    // stops the clock runs a fixed number of frames instead. On a timeout the result is about
    // `limit`, which fails the callers' time checks.
    const double start = scene.Clock().time;
    while (!done() && scene.Clock().time < start + limit) Frames(scene, 1);
    return scene.Clock().time - start;
  }
  bool WinShown() const { return handler->winParticles->ActiveSelf(); }
  bool PanelOpen() const { return handler->levelUpPanel->ActiveSelf(); }

  engine::Scene scene{nullptr};
  ObjectHandler* handler = nullptr;
  std::vector<Box> boxes;
};

TEST_F(ObjectHandlerTest, TappedObjectShakesThenOpensOnce) {
  const Box& box = boxes[0];
  box.button->Click();
  box.button->Click();  // the button is off now
  Run(0.5f);
  EXPECT_NE(box.obj->LocalScale().x, 1.f) << "shaking";
  EXPECT_TRUE(box.image->Enabled());
  EXPECT_TRUE(box.cover->ActiveSelf());
  // Opening takes 1 s from the tap, and half of it has passed.
  EXPECT_NEAR(RunUntil([&] { return handler->winCounter > 0; }), 0.5, 1.5 * kDt);
  EXPECT_NEAR(box.obj->LocalScale().x, 1.f, 1e-4) << "the punch ends where it began";
  EXPECT_FALSE(box.image->Enabled());
  EXPECT_FALSE(box.cover->ActiveSelf());
  EXPECT_TRUE(box.burst->ActiveSelf());
  // Long enough for the second tap to open the object again and raise the counter to 2, had it
  // been accepted.
  Run(2.f);
  EXPECT_EQ(handler->winCounter, 1);
}

TEST_F(ObjectHandlerTest, TwelfthObjectShowsTheWinAndOpensThePanelTwoSecondsLater) {
  for (int i = 0; i < ObjectHandler::kObjectCount - 1; ++i) boxes[static_cast<size_t>(i)].button->Click();
  RunUntil([&] { return handler->winCounter == 11; });
  // Five seconds is well past the 2 s between the win and the panel, so a win counted too early
  // would show both by now.
  Run(5.f);
  EXPECT_EQ(handler->winCounter, 11);
  EXPECT_FALSE(WinShown()) << "eleven open objects are no win";
  EXPECT_FALSE(PanelOpen());

  boxes.back().button->Click();
  EXPECT_NEAR(RunUntil([&] { return WinShown(); }), 1.0, 1.5 * kDt) << "when the twelfth has opened";
  EXPECT_EQ(handler->winCounter, 12);
  EXPECT_FALSE(PanelOpen());
  // Measured from the frame in which the win appeared, not from the tap.
  EXPECT_NEAR(RunUntil([&] { return PanelOpen(); }), 2.0, 1.5 * kDt);
}

TEST_F(ObjectHandlerTest, PanelWaitsForGameTime) {
  for (const Box& box : boxes) box.button->Click();
  ASSERT_LT(RunUntil([&] { return WinShown(); }), 2.0);
  scene.Clock().timeScale = 0;
  // These frames would be 5 s at normal speed, more than twice the panel's wait.
  Frames(scene, 300);
  EXPECT_FALSE(PanelOpen());
  scene.Clock().timeScale = 1;
  // The full 2 s must still be left, which shows that the stopped frames did not count towards the
  // wait.
  EXPECT_NEAR(RunUntil([&] { return PanelOpen(); }), 2.0, 1.5 * kDt);
}

}  // namespace

// Order of the component hooks over an object's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Scene;
using engine::SceneObject;
using enginetest::Recorder;
using Log = std::vector<std::string>;

namespace {

constexpr float kDt = 1.f / 60.f;

class LifecycleTest : public ::testing::Test {
 protected:
  // Returns what was logged since the last call.
  Log Take() { return std::exchange(log, {}); }
  // One frame with empty input. Hooks that wait for a frame, such as started, run in here; the
  // others are logged by the call that causes them.
  void Tick() { scene.Tick(kDt, {}); }

  Log log;  // outlives the scene, whose shutdown still writes to it
  // Must stay below log: members are destroyed in reverse order, so the scene goes first, while
  // its recorders can still write.
  Scene scene{nullptr};
};

TEST_F(LifecycleTest, ActiveObjectRunsCreatedShownThenStartedBeforeFirstFrame) {
  SceneObject* o = scene.CreateObject("o");
  // Created and shown run inside AddComponent because the object is already active. Started is put
  // off to the next tick, where it comes just before the first frame hook.
  o->AddComponent<Recorder>(&log, "a");
  EXPECT_EQ(Take(), (Log{"a.created", "a.shown"}));
  Tick();
  EXPECT_EQ(Take(), (Log{"a.started", "a.frame"}));
  Tick();
  EXPECT_EQ(Take(), (Log{"a.frame"}));
}

TEST_F(LifecycleTest, CreationWaitsUntilTheObjectIsFirstActive) {
  SceneObject* parent = scene.CreateObject("parent");
  SceneObject* child = parent->CreateChild("child");
  parent->SetActive(false);
  // The child's own switch is on, yet an inactive ancestor is enough to hold back creation, even
  // across a tick.
  child->AddComponent<Recorder>(&log, "c");
  Tick();
  EXPECT_EQ(Take(), Log{});

  parent->SetActive(true);
  EXPECT_EQ(Take(), (Log{"c.created", "c.shown"}));
  Tick();
  EXPECT_EQ(Take(), (Log{"c.started", "c.frame"}));
}

TEST_F(LifecycleTest, WholeSubtreeIsCreatedBeforeAnyOfItIsShown) {
  SceneObject* parent = scene.CreateObject("parent");
  // Switched off before any component is added, so the log stays empty until the whole tree wakes
  // in one call.
  parent->SetActive(false);
  SceneObject* child = parent->CreateChild("child");
  SceneObject* off = parent->CreateChild("off");
  off->SetActive(false);
  parent->AddComponent<Recorder>(&log, "p");
  child->AddComponent<Recorder>(&log, "c");
  child->CreateChild("grandchild")->AddComponent<Recorder>(&log, "g");
  off->AddComponent<Recorder>(&log, "off");
  // Activation goes through the tree twice from the top, first to create and then to show. The
  // branch below the inactive child is passed over both times.
  parent->SetActive(true);
  // A show hook may rely on the creation of everything below it.
  EXPECT_EQ(Take(), (Log{"p.created", "c.created", "g.created", "p.shown", "c.shown", "g.shown"}));
}

TEST_F(LifecycleTest, ActivationChangesOfAnAncestorShowTopDownAndHideBottomUp) {
  SceneObject* parent = scene.CreateObject("parent");
  SceneObject* child = parent->CreateChild("child");
  parent->AddComponent<Recorder>(&log, "p");
  child->AddComponent<Recorder>(&log, "c");
  Tick();
  Take();

  parent->SetActive(false);
  // Children are hidden before their parent, the reverse of the order in which they are shown.
  EXPECT_EQ(Take(), (Log{"c.hidden", "p.hidden"}));
  Tick();
  EXPECT_EQ(Take(), Log{}) << "no frame hooks while inactive";

  // A child switched off by itself stays hidden when the parent comes back.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Log{"p.shown"}));
  // Earlier this switch was off under an active parent; with both on, the child is shown right
  // away, without being created a second time.
  child->SetActive(true);
  EXPECT_EQ(Take(), (Log{"c.shown"}));
  Tick();
  EXPECT_EQ(Take(), (Log{"p.frame", "c.frame"})) << "created and started only once";
}

TEST_F(LifecycleTest, SetEnabledHidesAndShowsOnlyThatComponent) {
  SceneObject* o = scene.CreateObject("o");
  auto* a = o->AddComponent<Recorder>(&log, "a");
  o->AddComponent<Recorder>(&log, "b");
  Tick();
  Take();

  a->SetEnabled(false);
  EXPECT_FALSE(a->IsActiveAndEnabled());
  Tick();
  EXPECT_EQ(Take(), (Log{"a.hidden", "b.frame"}));
  a->SetEnabled(true);
  Tick();
  // Enabling puts the component back at the end of the frame order, so a now runs after b although
  // it was added first.
  EXPECT_EQ(Take(), (Log{"a.shown", "b.frame", "a.frame"}));
}

TEST_F(LifecycleTest, ComponentEnabledForTheFirstTimeOnAnInactiveObjectWaitsForActivation) {
  SceneObject* o = scene.CreateObject("o");
  o->SetActive(false);
  auto* a = o->AddComponent<Recorder>(&log, "a");
  a->SetEnabled(false);
  // Turning the component off and on must not count as a first showing while its object is
  // inactive.
  a->SetEnabled(true);
  EXPECT_EQ(Take(), Log{});
  o->SetActive(true);
  EXPECT_EQ(Take(), (Log{"a.created", "a.shown"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotShownStartedOrUpdated) {
  SceneObject* o = scene.CreateObject("o");
  o->SetActive(false);
  auto* a = o->AddComponent<Recorder>(&log, "a");
  a->SetEnabled(false);
  o->SetActive(true);
  Tick();
  // Creation depends on the object being active, not on the component being enabled. The remaining
  // hooks wait until it is enabled.
  EXPECT_EQ(Take(), (Log{"a.created"}));
  a->SetEnabled(true);
  Tick();
  EXPECT_EQ(Take(), (Log{"a.shown", "a.started", "a.frame"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
  SceneObject* doomed = scene.CreateObject("doomed");
  SceneObject* child = doomed->CreateChild("child");
  // This recorder is added before those of the doomed objects, so its frame hook runs first and
  // the destruction is requested while their frames are still due.
  auto* killer = scene.CreateObject("killer")->AddComponent<Recorder>(&log, "k");
  doomed->AddComponent<Recorder>(&log, "d");
  child->AddComponent<Recorder>(&log, "c");
  Tick();
  Take();

  bool existedAfterDestroy = false;
  killer->onFrame = [&] {
    doomed->Destroy();
    // Right after the call the object can still be found and merely carries a mark, so pointers to
    // it remain usable for the rest of this frame.
    existedAfterDestroy = scene.Find("doomed") == doomed && doomed->Destroying();
    killer->onFrame = nullptr;
  };
  Tick();
  EXPECT_TRUE(existedAfterDestroy);
  // The doomed object still gets its frame; then hidden bottom-up, then destroyed.
  EXPECT_EQ(Take(), (Log{"k.frame", "d.frame", "c.frame", "c.hidden", "d.hidden", "c.destroyed", "d.destroyed"}));
  EXPECT_EQ(scene.Find("doomed"), nullptr);
  EXPECT_EQ(scene.Find("child"), nullptr);
  Tick();
  EXPECT_EQ(Take(), (Log{"k.frame"}));
}

TEST_F(LifecycleTest, DestroyingAnInactiveObjectCallsOnlyTheHooksOfCreatedComponents) {
  SceneObject* seen = scene.CreateObject("seen");
  seen->AddComponent<Recorder>(&log, "s");
  // This component has been created and hidden by now, so destruction owes it just the final hook.
  // The one on the other object was not created and gets none at all.
  seen->SetActive(false);
  SceneObject* never = scene.CreateObject("never");
  never->SetActive(false);
  never->AddComponent<Recorder>(&log, "n");
  Take();

  seen->Destroy();
  never->Destroy();
  Tick();
  EXPECT_EQ(Take(), (Log{"s.destroyed"}));
}

TEST_F(LifecycleTest, DestroyingAChildAndItsParentInOneFrameRunsEachHookOnce) {
  SceneObject* parent = scene.CreateObject("parent");
  SceneObject* child = parent->CreateChild("child");
  parent->AddComponent<Recorder>(&log, "p");
  child->AddComponent<Recorder>(&log, "c");
  Take();
  child->Destroy();
  parent->Destroy();
  Tick();
  // The child was marked first, yet it goes as part of its parent's tree: both are hidden before
  // either is destroyed. Handled as two separate removals, c.destroyed would come before p.hidden.
  EXPECT_EQ(Take(), (Log{"p.started", "c.started", "p.frame", "c.frame", "c.hidden", "p.hidden", "c.destroyed",
                         "p.destroyed"}));
}

// A frame can end thousands of objects at once (a sound effect's carrier
// each, say): they go in the order they were marked, and the others keep
// their places, their hooks and their frames.
TEST_F(LifecycleTest, ManyObjectsEndingInOneFrameGoInOrderAndTheRestKeepTheirPlaces) {
  // Logs from its destructor, which shows when the memory is released, as distinct from the
  // destroyed hook.
  struct Farewell : engine::Component {
    Log* log = nullptr;
    std::string tag;
    ~Farewell() override { log->push_back(tag + ".deleted"); }
  };
  // A multiple of six, so the patterns of every second and every third child both come out whole.
  constexpr int kChildren = 300;
  SceneObject* parent = scene.CreateObject("parent");
  std::vector<SceneObject*> children;
  std::vector<Recorder*> recorders;
  for (int i = 0; i < kChildren; ++i) {
    SceneObject* child = parent->CreateChild("c" + std::to_string(i));
    recorders.push_back(child->AddComponent<Recorder>(&log, "c" + std::to_string(i)));
    auto* farewell = child->AddComponent<Farewell>();
    farewell->log = &log;
    farewell->tag = "c" + std::to_string(i);
    children.push_back(child);
  }
  Tick();
  Take();

  // Every other child leaves the frame and rejoins it; every third one ends,
  // marked from the last to the first.
  for (int i = 0; i < kChildren; i += 2) {
    // Off and on again sends the even-numbered children to the end of the frame order while they
    // keep their places among their siblings.
    recorders[static_cast<size_t>(i)]->SetEnabled(false);
    recorders[static_cast<size_t>(i)]->SetEnabled(true);
  }
  // Subtracting the remainder rounds down to a multiple of three: 299 gives 297, 296 gives 294,
  // and so on to 0. That marks 100 children, the highest first.
  for (int i = kChildren - 1; i >= 0; i -= 3) children[static_cast<size_t>(i - i % 3)]->Destroy();
  Take();
  // The frames of `alive` children: those that rejoined come after the
  // others.
  auto framesOf = [&](auto alive) {
    Log frames;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < kChildren; ++i)
        if ((i % 2 == 0) == (pass == 1) && alive(i)) frames.push_back("c" + std::to_string(i) + ".frame");
    return frames;
  };
  // Marked children still get this frame, so the filter lets all of them through.
  Log expected = framesOf([](int) { return true; });
  // Removal follows the order of marking, from 297 down to 0, and each child is hidden and
  // destroyed before the next one's turn.
  for (int i = kChildren - 3; i >= 0; i -= 3)
    expected.insert(expected.end(), {"c" + std::to_string(i) + ".hidden", "c" + std::to_string(i) + ".destroyed"});
  // The objects are deleted in a separate round after the last hook, in the same order.
  for (int i = kChildren - 3; i >= 0; i -= 3) expected.push_back("c" + std::to_string(i) + ".deleted");
  Tick();
  EXPECT_EQ(Take(), expected);

  // 300 - 100 = 200 children are left. The names below skip multiples of three: k = 2 gives 1 * 3
  // + 0 + 1 = 4, and k = 3 gives 5.
  ASSERT_EQ(parent->ChildCount(), static_cast<size_t>(kChildren - kChildren / 3));
  for (size_t k = 0; k < parent->ChildCount(); ++k)
    EXPECT_EQ(parent->Child(k)->Name(), "c" + std::to_string(k / 2 * 3 + k % 2 + 1));  // c1, c2, c4, c5, ...
  // Each survivor gets one frame.
  Tick();
  // The survivors keep the frame order from before the removal, odd numbers first, with no one
  // skipped or run twice.
  EXPECT_EQ(Take(), framesOf([](int i) { return i % 3 != 0; }));
}

TEST_F(LifecycleTest, AppPausedAndFocusReachOnlyShownComponents) {
  scene.CreateObject("on")->AddComponent<Recorder>(&log, "on");
  SceneObject* off = scene.CreateObject("off");
  off->AddComponent<Recorder>(&log, "off");
  auto* disabled = scene.CreateObject("disabled")->AddComponent<Recorder>(&log, "dis");
  // Two ways of not being shown: here the object is inactive, below just the component is
  // disabled. Neither receives the four messages.
  off->SetActive(false);
  disabled->SetEnabled(false);
  Take();

  scene.SendAppPaused(true);
  scene.SendAppFocus(false);
  scene.SendAppFocus(true);
  scene.SendAppPaused(false);
  EXPECT_EQ(Take(), (Log{"on.paused", "on.blur", "on.focus", "on.resumed"}));
}

TEST_F(LifecycleTest, ComponentShownDuringAFrameStartsInTheNextOne) {
  SceneObject* late = scene.CreateObject("late");
  late->SetActive(false);
  late->AddComponent<Recorder>(&log, "late");
  auto* first = scene.CreateObject("first")->AddComponent<Recorder>(&log, "f");
  Tick();
  Take();
  first->onFrame = [&] {
    // The call creates and shows the component within the running frame, but starting belongs to
    // the beginning of a tick, so it gets neither a start nor a frame until the next one.
    late->SetActive(true);
    first->onFrame = nullptr;
  };
  Tick();
  EXPECT_EQ(Take(), (Log{"f.frame", "late.created", "late.shown"}));
  Tick();
  // Pending starts run before any frame hook, so late.started comes ahead of f.frame although late
  // joined the frame order last.
  EXPECT_EQ(Take(), (Log{"late.started", "f.frame", "late.frame"}));
}

TEST_F(LifecycleTest, ComponentHiddenByAnEarlierOneGetsNoFrameThatFrame) {
  auto* a = scene.CreateObject("a")->AddComponent<Recorder>(&log, "a");
  SceneObject* b = scene.CreateObject("b");
  b->AddComponent<Recorder>(&log, "b");
  Tick();
  Take();
  // b is still waiting for its turn in this same frame, so the loop over components has to notice
  // that it was hidden meanwhile.
  a->onFrame = [&] { b->SetActive(false); };
  Tick();
  EXPECT_EQ(Take(), (Log{"a.frame", "b.hidden"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectHidesAndBackShows) {
  SceneObject* shelf = scene.CreateObject("shelf");
  shelf->SetActive(false);
  SceneObject* o = scene.CreateObject("o");
  o->AddComponent<Recorder>(&log, "o");
  Take();
  // Moving below an inactive object hides at once, as switching the object off would, though its
  // own switch is untouched. Moving back shows it again without a second creation.
  o->SetParent(shelf);
  EXPECT_EQ(Take(), (Log{"o.hidden"}));
  EXPECT_FALSE(o->ActiveInHierarchy());
  o->SetParent(scene.Root());
  EXPECT_EQ(Take(), (Log{"o.shown"}));
}

TEST_F(LifecycleTest, ShutdownHidesThenDestroysEverything) {
  SceneObject* parent = scene.CreateObject("parent");
  parent->AddComponent<Recorder>(&log, "p");
  parent->CreateChild("child")->AddComponent<Recorder>(&log, "c");
  Tick();
  Take();
  // Needs no tick: the hooks run within the call, the whole tree being hidden from the bottom up
  // before the first component is destroyed.
  scene.Shutdown();
  EXPECT_EQ(Take(), (Log{"c.hidden", "p.hidden", "c.destroyed", "p.destroyed"}));
  EXPECT_TRUE(scene.IsShutDown());
  Tick();
  EXPECT_EQ(Take(), Log{}) << "a shut-down scene runs no more frames";
}

}  // namespace

/*
 * Runs a tree of scene objects frame by frame, from input through hooks and timed work to drawing
 * and deletion. Tick sets the order: it advances the clock first, because routines and delayed
 * calls compare their due times with it, and deletes marked objects last, so they stay in place
 * while the frame's hooks and drawing run. Components are reached through live_, whose slots are
 * emptied during a frame and closed up at its end. PendingActivity then tells the caller how soon
 * another frame is needed. Shutdown runs the closing hooks while the tree still exists; the
 * destructor frees it afterwards.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Visuals.h"

namespace engine {
namespace {
// Scenes alive, oldest first; the newest is the current one.
std::vector<Scene*>& LiveScenes() {
  static std::vector<Scene*> scenes;
  return scenes;
}
// Slack in seconds for timer comparisons, so a timer that rounding leaves a hair short of its due
// time fires now and not a frame later.
constexpr double kTimeEpsilon = 1e-6;

// One enabled fade group with interactable off, on the object or any ancestor, blocks the control.
bool InteractableInTree(const SceneObject* o) {
  for (; o; o = o->Parent())
    if (auto* g = o->GetFadeGroup(); g && g->Enabled())
      if (!g->interactable) return false;
  return true;
}
}  // namespace

// ----------------------------------------------------------------- View ---

void View::Fit(float windowW, float windowH) {
  // What fills or covers the window takes its rectangle from it.
  if (windowW != windowWidth || windowH != windowHeight) SceneObject::LayoutsChanged();
  windowWidth = windowW;
  windowHeight = windowH;
  if (windowW <= 0 || windowH <= 0) {
    contentX = contentY = contentWidth = contentHeight = 0;
    return;
  }
  // The largest rectangle of the wanted aspect that fits, centred in the window. With an aspect of
  // 0.5, a 1000 by 1000 window gives a content height of min(1000, 2000) = 1000, a width of 500
  // and a contentX of 250.
  contentHeight = std::min(windowH, windowW / aspect);
  contentWidth = contentHeight * aspect;
  contentX = (windowW - contentWidth) * 0.5f;
  contentY = (windowH - contentHeight) * 0.5f;
}

Vec2 View::WorldToScreen(Vec2 w) const {
  const float k = PixelsPerWorld();
  // World y grows upwards and screen y downwards, hence the minus; the world origin lies at the
  // centre of the content rectangle.
  return {contentX + contentWidth * 0.5f + w.x * k, contentY + contentHeight * 0.5f - w.y * k};
}

Vec2 View::ScreenToWorld(Vec2 s) const {
  const float k = PixelsPerWorld();
  // Without a usable scale the division below has no meaning, so the origin is returned.
  if (k <= 0) return {};
  return {(s.x - contentX - contentWidth * 0.5f) / k, (contentY + contentHeight * 0.5f - s.y) / k};
}

View::Bleed View::WindowBleed() const {
  const float k = PixelsPerWorld();
  if (k <= 0) return {};
  // The margins between the content rectangle and the window's edges, in world units, in the order
  // left, right, top, bottom.
  return {contentX / k, (windowWidth - contentX - contentWidth) / k, contentY / k,
          (windowHeight - contentY - contentHeight) / k};
}

Vec2 View::WindowMinWorld() const {
  const Bleed b = WindowBleed();
  return {-worldHeight * aspect * 0.5f - b.left, -worldHeight * 0.5f - b.bottom};
}

Vec2 View::WindowMaxWorld() const {
  const Bleed b = WindowBleed();
  return {worldHeight * aspect * 0.5f + b.right, worldHeight * 0.5f + b.top};
}

// ---------------------------------------------------------------- Scene ---

Scene::Scene(platform::Platform* platform)
    : platform_(platform),
      drawing_(std::make_unique<DrawList>()),
      shown_(std::make_unique<DrawList>()),
      http_(platform, &clock_.realTime) {
  root_ = std::make_unique<SceneObject>("Root", this);
  LiveScenes().push_back(this);
  if (platform_) {
    const auto m = platform_->Screen();
    view_.Fit(static_cast<float>(m.pixelWidth), static_cast<float>(m.pixelHeight));
  }
}

Scene::~Scene() {
  if (!shutDown_) Shutdown();
  root_.reset();
  // DestroyRoutine erases from routines_, so walk a copy.
  auto remaining = std::move(routines_);
  routines_.clear();
  for (auto& st : remaining) DestroyRoutine(st);
  FlushGraveyard();
  // The scene leaves the list last, so while its objects and routines are being freed Current()
  // can still return it.
  auto& live = LiveScenes();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Scene* Scene::Current() { return LiveScenes().empty() ? nullptr : LiveScenes().back(); }

SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
  return (parent ? parent : root_.get())->CreateChild(name);
}

SceneObject* Scene::Find(const std::string& path) const { return root_->Find(path, true); }

void Scene::Register(Component* c) {
  // The component remembers its slot, so Unregister finds it without a search. The two must agree
  // until CompactLive renumbers them.
  c->liveSlot_ = live_.size();
  live_.push_back(c);
}

void Scene::Unregister(Component* c) {
  if (c->liveSlot_ < live_.size() && live_[c->liveSlot_] == c) {
    // The slot is emptied, not erased: Tick walks live_ by index, and a hook that removes a
    // component must not shift the ones still to be visited.
    live_[c->liveSlot_] = nullptr;
    liveDirty_ = true;
  }
  // The largest size_t fails the bounds test above, so unregistering twice does nothing more.
  c->liveSlot_ = static_cast<size_t>(-1);
  if (pressed_ == c) pressed_ = nullptr;
}

void Scene::CompactLive() {
  if (!liveDirty_) return;
  live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
  for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = i;
  liveDirty_ = false;
}

// Drops what the scene holds on a component: its place among the live ones, a press in progress,
// its requests, delayed calls and routines. The cached tap targets are raw pointers, so that list
// is marked stale as well.
void Scene::ForgetComponent(Component* c) {
  controlsValid_ = false;
  http_.Forget(c);
  Unregister(c);
  CancelInvoke(c, nullptr);
  StopRoutines(c);
}

void Scene::ForgetObject(SceneObject* obj) {
  // An object deleted along with its ancestor must not stay in the list, or the next pass of
  // FlushDestroyed would use a dead pointer.
  toDestroy_.erase(std::remove(toDestroy_.begin(), toDestroy_.end(), obj), toDestroy_.end());
}

void Scene::MarkForDestroy(SceneObject* obj) {
  // Only SceneObject::Destroy marks, once an object.
  toDestroy_.push_back(obj);
}

// ------------------------------------------------------------- routines ---

RoutineHandle Scene::StartRoutine(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto st = std::make_shared<RoutineState>();
  st->id = nextRoutineId_++;
  st->owner = owner;
  auto h = routine.Release();
  // The state has to be in the promise before the first resume, because waits and nested routines
  // read it from there.
  h.promise().state = st;
  st->root = h;
  st->leaf = h;
  routines_.push_back(st);
  // PendingActivity compares this with the current frame, so starting a routine asks for another
  // frame without delay.
  routineStartedFrame_ = clock_.frame;
  // The routine runs at once, up to its first wait. While the depth is above zero a coroutine may
  // be on the call stack, and FlushGraveyard then frees nothing, so a routine that stops itself
  // keeps its frame until it has suspended.
  ++resumeDepth_;
  st->leaf.resume();
  --resumeDepth_;
  if (st->done) DestroyRoutine(st);
  FlushGraveyard();
  return RoutineHandle(st);
}

// Only marks the routine and queues it; FlushGraveyard frees its frame. Callers pass a pointer
// held outside routines_, since the erase shifts that vector's elements while st is still being
// compared. A routine queued twice is freed once, as the flush clears root.
void Scene::DestroyRoutine(const std::shared_ptr<RoutineState>& st) {
  if (!st->root) return;
  st->stopped = true;
  graveyard_.push_back(st);
  routines_.erase(std::remove(routines_.begin(), routines_.end(), st), routines_.end());
}

void Scene::FlushGraveyard() {
  if (resumeDepth_ > 0) return;
  while (!graveyard_.empty()) {
    // Destroying a frame runs the destructors of its locals, which may stop further routines, so
    // batches are taken until none is left. The handles are cleared before destroy() so that a
    // call made from there finds nothing to free again.
    auto batch = std::move(graveyard_);
    graveyard_.clear();
    for (auto& st : batch)
      if (st->root) {
        auto root = st->root;
        st->root = {};
        st->leaf = {};
        root.destroy();
      }
  }
}

void Scene::StopRoutine(const RoutineHandle& h) {
  if (auto st = h.State()) DestroyRoutine(st);
  FlushGraveyard();
}

void Scene::StopRoutines(Component* owner) {
  // Collected first, because DestroyRoutine erases from the vector being walked.
  std::vector<std::shared_ptr<RoutineState>> mine;
  for (auto& st : routines_)
    if (st->owner == owner) mine.push_back(st);
  for (auto& st : mine) DestroyRoutine(st);
  FlushGraveyard();
}

size_t Scene::RoutineCount() const { return routines_.size(); }

void Scene::ResumeRoutines(WaitKind phase) {
  // Resumed code can start or stop routines. New ones are not in the copy and wait for a later
  // call; stopped ones are skipped by their flag.
  auto snapshot = routines_;
  for (auto& st : snapshot) {
    if (st->stopped || st->done || !st->leaf) continue;
    bool ready = false;
    if (phase == WaitKind::EndOfFrame) {
      ready = st->wait == WaitKind::EndOfFrame;
    } else {
      switch (st->wait) {
        case WaitKind::NextFrame:
          // A wait begun in frame 7 resumes in frame 8 at the earliest, even if it began in a hook
          // that ran before this step of frame 7.
          ready = clock_.frame > st->startedFrame;
          break;
        case WaitKind::Scaled:
          ready = clock_.time + kTimeEpsilon >= st->resumeAt;
          break;
        case WaitKind::Real:
          ready = clock_.realTime + kTimeEpsilon >= st->resumeAt;
          break;
        case WaitKind::Until:
          // The predicate was already asked when the wait began, so it is asked again only from
          // the next frame on.
          ready = clock_.frame > st->startedFrame && (!st->until || st->until());
          break;
        default:
          break;
      }
    }
    if (!ready) continue;
    // Cleared before resuming, since the coroutine sets its next wait kind during the resume and
    // clearing afterwards would wipe it.
    st->wait = WaitKind::None;
    ++resumeDepth_;
    st->leaf.resume();
    --resumeDepth_;
    if (st->done) DestroyRoutine(st);
  }
  FlushGraveyard();
}

// -------------------------------------------------------- delayed calls ---

void Scene::Invoke(Component* owner, const std::string& name, float delay, float repeat) {
  // A negative delay counts as zero, and a repeat of zero or less means the call runs once.
  delayed_.push_back({owner, name, clock_.time + std::max(0.f, delay), repeat});
}

void Scene::CancelInvoke(Component* owner, const std::string* name) {
  // Calls are only flagged here, because RunDelayedCalls may be walking the vector; it erases them
  // at its end. A null name cancels all calls of the owner.
  for (auto& d : delayed_)
    if (d.owner == owner && (!name || d.name == *name)) d.cancelled = true;
}

bool Scene::IsInvoking(const Component* owner, const std::string& name) const {
  for (auto& d : delayed_)
    if (!d.cancelled && d.owner == owner && d.name == name) return true;
  return false;
}

void Scene::RunDelayedCalls() {
  // Calls added by the callbacks lie beyond n and wait for a later frame. Owner and name are
  // copied out below because such an addition can reallocate the vector.
  const size_t n = delayed_.size();
  for (size_t i = 0; i < n && i < delayed_.size(); ++i) {
    if (delayed_[i].cancelled || clock_.time + kTimeEpsilon < delayed_[i].at) continue;
    Component* owner = delayed_[i].owner;
    const std::string name = delayed_[i].name;
    // Rescheduled before the call runs, so a callback can cancel its own repetition. The step is
    // added to the due time, not to the clock: a call due at 1.0 with a repeat of 0.5 that runs at
    // 1.02 is next due at 1.5. A late call runs once a frame until it has caught up.
    if (delayed_[i].repeat > 0)
      delayed_[i].at += delayed_[i].repeat;
    else
      delayed_[i].cancelled = true;
    auto it = owner->invokables_.find(name);
    if (it != owner->invokables_.end() && it->second) {
      // A copy keeps the function alive if it replaces or removes its own entry while it runs.
      auto fn = it->second;
      fn();
    }
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }),
                 delayed_.end());
}

// -------------------------------------------------------------- frames ---

void Scene::DispatchPointer() {
  bool down = input_.MouseWentDown(), up = input_.MouseWentUp();
  Vec2 pos = input_.MousePosition();
  // The first touch, when there is one, decides the position in place of the mouse.
  if (input_.TouchCount() > 0) {
    const Touch& t = input_.GetTouch(0);
    pos = t.position;
    down = down || t.phase == TouchPhase::Began;
    up = up || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  }
  if (down) {
    pressed_ = ControlAt(pos);
    if (pressed_ && InteractableInTree(pressed_->Object())) pressed_->PointerDown();
  }
  if (up && pressed_) {
    Visual* p = pressed_;
    // Cleared before PointerUp, whose handler may start anything. The release counts as inside
    // only if the topmost control under the pointer is still the pressed one and it can be used.
    pressed_ = nullptr;
    const bool inside = ControlAt(pos) == p && InteractableInTree(p->Object());
    p->PointerUp(inside);
  }
}

void Scene::Tick(double realDelta, const std::vector<platform::InputEvent>& events) {
  if (shutDown_) return;
  // 1. input
  input_.BeginFrame(events);
  if (platform_) {
    const auto m = platform_->Screen();
    view_.Fit(static_cast<float>(m.pixelWidth), static_cast<float>(m.pixelHeight));
  }
  // 2. time
  realDelta = std::max(0.0, realDelta);
  const float dt = static_cast<float>(realDelta);
  clock_.frame++;
  clock_.unscaledDeltaTime = dt;
  clock_.realTime += realDelta;
  // The cap applies to scaled time alone. With a maxDeltaTime of 0.1 and a time scale of 2, a
  // frame of 0.5 seconds moves scaled time by 0.2 and real time by 0.5.
  clock_.deltaTime = std::min(dt, clock_.maxDeltaTime) * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  DispatchPointer();
  if (keyRouter) keyRouter();
  handOver_.Deliver(clock_.realTime);
  http_.Deliver();

  // 3. + 4. started, then per-frame hooks, over the components live now
  const size_t n = live_.size();
  // Components registered by these hooks lie beyond n, so they start in the next frame. Two loops
  // make every start hook run before the first per-frame hook.
  for (size_t i = 0; i < n && i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c && !c->started_) {
      c->started_ = true;
      c->OnStarted();
    }
  }
  for (size_t i = 0; i < n && i < live_.size(); ++i)
    if (Component* c = live_[i]) c->OnFrame();

  // 5. routines, 6. delayed calls, 7. tweens
  ResumeRoutines(WaitKind::NextFrame);
  RunDelayedCalls();
  tweens_.Update(clock_.deltaTime, clock_.unscaledDeltaTime);

  // 8. drawing
  pictureChanged_ = false;
  if (platform_ && platform_->WantsDrawing()) Draw();

  // 9. end of frame, 10. destruction
  ResumeRoutines(WaitKind::EndOfFrame);
  FlushDestroyed();
  CompactLive();
}

void Scene::SendAppPaused(bool paused) {
  // Handlers may register components and so reallocate live_, hence the copy; live_ on the
  // component is read again because an earlier handler may have switched it off.
  auto snapshot = live_;
  for (Component* c : snapshot)
    if (c && c->live_) c->OnAppPaused(paused);
}

void Scene::SendAppFocus(bool focused) {
  auto snapshot = live_;
  for (Component* c : snapshot)
    if (c && c->live_) c->OnAppFocus(focused);
}

void Scene::FlushDestroyed() {
  while (!toDestroy_.empty()) {
    auto batch = std::move(toDestroy_);
    toDestroy_.clear();
    // An object below another one of the batch goes with its ancestor, so the
    // remaining ones are disjoint subtrees. Hooks may mark more objects; those
    // inside a subtree deleted here forget themselves when deleted.
    // A walk up from each object, not a comparison of every pair: a frame
    // may end thousands of objects (one a sound effect, say).
    const std::unordered_set<const SceneObject*> marked(batch.begin(), batch.end());
    std::vector<SceneObject*> tops;
    for (SceneObject* o : batch) {
      bool under = false;
      // With an object and its grandchild both marked, the grandchild finds the marked ancestor on
      // its way up and only the object becomes a top.
      for (const SceneObject* up = o->Parent(); up && !under; up = up->Parent()) under = marked.count(up) > 0;
      if (!under) tops.push_back(o);
    }
    // Every top is hidden and told first, in the order they were marked;
    // then each parent lets its ending children go in one pass, and they are
    // deleted in that order.
    std::vector<SceneObject*> ending;
    for (SceneObject* o : tops) {
      if (!o->Parent()) continue;  // the root lives as long as the scene
      if (o->ActiveInHierarchy()) o->PropagateActivation(false);
      o->CallDestroyed();
      ending.push_back(o);
    }
    const std::unordered_set<const SceneObject*> leaving(ending.begin(), ending.end());
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> doomed;
    std::unordered_set<SceneObject*> parents;
    for (SceneObject* o : ending) {
      SceneObject* parent = o->Parent();
      if (!parent || !parents.insert(parent).second) continue;
      auto& sib = parent->children_;
      // Children that stay are moved forward over the gaps, keeping their order. Until the first
      // one leaves, kept and child are the same slot, and moving a unique_ptr onto itself keeps
      // its object.
      auto kept = sib.begin();
      for (auto& child : sib) {
        if (leaving.count(child.get()))
          doomed[child.get()] = std::move(child);
        else
          *kept++ = std::move(child);
      }
      sib.erase(kept, sib.end());
    }
    // Reset by hand, since the map would delete them in no fixed order.
    for (SceneObject* o : ending)
      if (auto it = doomed.find(o); it != doomed.end()) it->second.reset();
  }
}

// Hide hooks run first, then the destroy hooks, and the tree stays allocated until the destructor.
// From then on Tick returns at once.
void Scene::Shutdown() {
  if (shutDown_) return;
  if (root_->ActiveInHierarchy()) root_->PropagateActivation(false);
  root_->CallDestroyed();
  handOver_.Clear();
  shutDown_ = true;
}

// --------------------------------------------------------------- drawing ---

void Scene::Draw() {
  if (!platform_) return;
  DrawContext ctx(platform_, &view_, drawing_.get());
  drawing_->Begin({clearColor_.r, clearColor_.g, clearColor_.b, 1});
  DrawObject(root_.get(), ctx);
  const DrawList::Change change = drawing_->Compare(*shown_);
  const bool keeps = platform_->KeepsLastFrame();
  if (ambientHeld_ && change.any && change.ambientOnly && keeps) {
    // The picture on the screen stays the last one drawn, and is what the
    // next frame is compared with.
    pictureChanged_ = ambientChange_ = false;
    return;
  }
  pictureChanged_ = change.any;
  ambientChange_ = change.any && change.ambientOnly;
  // A change within a small part of the window redraws that part alone.
  const PixelRect& r = change.region;
  const bool small = change.bounded && r.w * r.h <= kRegionShare * view_.windowWidth * view_.windowHeight;
  // A platform that does not keep its last picture needs all of it each frame, changed or not;
  // otherwise an unchanged picture sends nothing.
  if (!keeps)
    drawing_->Replay(*platform_);
  else if (change.any && small && platform_->DrawsRegions())
    drawing_->ReplayRegion(*platform_, r);
  else if (change.any)
    drawing_->Replay(*platform_);
  // shown_ now describes what is on the screen, and the older list is refilled by the next Draw.
  std::swap(drawing_, shown_);
}

Scene::Activity Scene::PendingActivity() const {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  // Infinity stands for nothing due, so each min below needs no special case for a missing timer.
  Activity a{false, false, kNever, kNever};
  const TweenManager::Outlook tweens = tweens_.Look();
  a.moving = tweens.playing || (pictureChanged_ && !ambientChange_) || routineStartedFrame_ == clock_.frame;
  for (const Component* c : live_)
    if (c && !c->started_) a.moving = true;
  a.ambient = !a.moving && !ambientHeld_ && (tweens.ambientPlaying || ambientChange_);
  // Tweens report delays from now, while the other timers hold absolute times, so the clock is
  // added before they are compared.
  a.dueScaled = clock_.time + static_cast<double>(tweens.scaledDelay);
  a.dueReal = clock_.realTime + static_cast<double>(tweens.realDelay);
  // Ambient motion alone: the next frame comes a few times a second.
  if (a.ambient) a.dueReal = std::min(a.dueReal, clock_.realTime + kAmbientFrameSeconds);
  for (const DelayedCall& d : delayed_)
    if (!d.cancelled) a.dueScaled = std::min(a.dueScaled, d.at);
  for (const auto& st : routines_) {
    if (st->stopped || st->done) continue;
    // Routines in the other waits add no due time; they are looked at again whenever the next
    // frame comes.
    if (st->wait == WaitKind::Scaled) a.dueScaled = std::min(a.dueScaled, st->resumeAt);
    if (st->wait == WaitKind::Real) a.dueReal = std::min(a.dueReal, st->resumeAt);
  }
  // An answer wakes the desktop by itself; a request that gets none is
  // answered "timed out" at the frame after its limit.
  a.dueReal = std::min(a.dueReal, http_.NextDeadline());
  return a;
}

// Draws an object's own components before its children, so later siblings and deeper objects land
// on top. Alpha, ambient state and clip are inherited through ctx and put back on the way out, so
// siblings do not affect each other.
void Scene::DrawObject(SceneObject* obj, DrawContext& ctx) {
  if (!obj->ActiveSelf()) return;
  const float saved = ctx.alpha;
  const bool savedAmbient = ctx.ambient;
  ctx.ambient = ctx.ambient || obj->AmbientMotion();
  if (auto* g = obj->GetFadeGroup(); g && g->Enabled()) ctx.alpha *= g->alpha;
  const float savedClip[4] = {ctx.clipX, ctx.clipY, ctx.clipW, ctx.clipH};
  bool clipped = false;
  if (auto* clip = obj->GetClipRegion(); clip && clip->Enabled() && (ctx.alpha > 0.f || ctx.ambient)) {
    Vec2 c[4];
    ctx.Corners(obj, c);
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    // The corners may be rotated, so the clip is the upright box around them.
    for (const Vec2& p : c) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    if (ctx.clipW > 0) {  // inside an outer clip: keep the overlap
      x0 = std::max(x0, ctx.clipX);
      y0 = std::max(y0, ctx.clipY);
      x1 = std::min(x1, ctx.clipX + ctx.clipW);
      y1 = std::min(y1, ctx.clipY + ctx.clipH);
    }
    ctx.clipX = x0;
    ctx.clipY = y0;
    // A width of zero means no clip to the test above, so an empty overlap keeps a sliver. An
    // outer clip from 0 to 100 and an inner one from 150 to 200 give x0 = 150 and x1 = 100, and
    // the width of -50 becomes 0.01.
    ctx.clipW = std::max(0.01f, x1 - x0);
    ctx.clipH = std::max(0.01f, y1 - y0);
    ctx.SetClip(ctx.clipX, ctx.clipY, ctx.clipW, ctx.clipH);
    clipped = true;
  }
  // A fully transparent subtree is skipped, except under ambient motion, where it is still
  // recorded.
  if (ctx.alpha > 0.f || ctx.ambient) {
    for (auto& c : obj->Components())
      if (c->Draws() && c->Enabled()) c->Draw(ctx);
    for (size_t i = 0; i < obj->ChildCount(); ++i) DrawObject(obj->Child(i), ctx);
  }
  if (clipped) {
    ctx.clipX = savedClip[0];
    ctx.clipY = savedClip[1];
    ctx.clipW = savedClip[2];
    ctx.clipH = savedClip[3];
    ctx.SetClip(ctx.clipX, ctx.clipY, ctx.clipW, ctx.clipH);
  }
  ctx.alpha = saved;
  ctx.ambient = savedAmbient;
}

void Scene::CollectControls(SceneObject* obj, float alpha, bool interactable, std::vector<Visual*>& out) const {
  if (!obj->ActiveSelf()) return;
  if (auto* g = obj->GetFadeGroup(); g && g->Enabled()) {
    // A group that does not block raycasts takes its whole subtree out of the tap targets, not
    // just itself.
    if (!g->blocksRaycasts) return;
    alpha *= g->alpha;
    interactable = interactable && g->interactable;
  }
  if (obj->HasVisuals())
    for (auto& c : obj->Components())
      if (c->isVisual_)
        if (auto* v = static_cast<Visual*>(c.get()); v->Enabled() && v->raycastTarget) out.push_back(v);
  for (size_t i = 0; i < obj->ChildCount(); ++i) CollectControls(obj->Child(i), alpha, interactable, out);
}

Visual* Scene::ControlAt(Vec2 screen) const {
  // Asked every frame (the board skips the pointer over controls): the list
  // of tap targets is gathered once per frame.
  if (controlsFrame_ != clock_.frame || !controlsValid_) {
    controls_.clear();
    CollectControls(root_.get(), 1.f, true, controls_);
    controlsFrame_ = clock_.frame;
    controlsValid_ = true;
  }
  const auto& all = controls_;
  const Vec2 world = view_.ScreenToWorld(screen);
  // Controls were gathered in drawing order, so walking backwards finds the topmost one first.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->Object()->ContainsWorldPoint(world)) return *it;
  return nullptr;
}

}  // namespace engine

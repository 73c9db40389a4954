/*
 * Runs the object tree of a scene: ownership and order of children, the created, shown, hidden and
 * destroyed hooks of components, and the placement of each object's rectangle. SetActive,
 * SetParent, SetEnabled and Attach compare the state before and after and fire hooks only on a
 * real change, registering components with the scene as they go live. Placement is computed
 * lazily: setters announce a layout change, and Refresh rebuilds size, position and world
 * transform from the root down when next asked. Routines, delayed calls and the final deletion are
 * handed to the Scene, which therefore has to outlive its objects.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

namespace engine {

// ------------------------------------------------------------ Component ---

Scene& Component::GetScene() const { return object_->GetScene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

// On an inactive object only the flag changes; the show pass reads it when the object becomes
// active.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || !object_->ActiveInHierarchy()) return;
  Scene& scene = object_->GetScene();
  if (enabled) {
    if (!created_) {
      created_ = true;
      OnCreated();
    }
    // OnCreated may have disabled the component again or already made it live, so both flags are
    // read afresh after the hook.
    if (!live_ && enabled_) {
      live_ = true;
      scene.Register(this);
      OnShown();
    }
  } else if (live_) {
    live_ = false;
    scene.Unregister(this);
    OnHidden();
    // Routines end when a component is hidden; they are not paused. OnHidden runs first, and a
    // routine it tries to start is refused because enabled_ is already false.
    scene.StopRoutines(this);
  }
}

// A refused start gives back an empty handle.
RoutineHandle Component::StartRoutine(Routine routine) {
  if (!IsActiveAndEnabled()) {
    Log::Warning("a routine cannot start on the hidden object " + (object_ ? object_->Name() : std::string("?")));
    return {};
  }
  return GetScene().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (object_) GetScene().StopRoutine(handle);
}

void Component::StopAllRoutines() {
  if (object_) GetScene().StopRoutines(this);
}

// A second registration under the same name replaces the first function.
void Component::RegisterInvokable(const std::string& name, std::function<void()> fn) {
  invokables_[name] = std::move(fn);
}

void Component::Invoke(const std::string& name, float delaySeconds) { InvokeRepeating(name, delaySeconds, 0.f); }

// The name has to be registered beforehand. The scene's queue keeps owner and name, not the
// function. A repeat of 0, as Invoke passes, means one call.
void Component::InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds) {
  if (!invokables_.count(name)) {
    Log::Error("delayed call to an unknown function: " + name);
    return;
  }
  GetScene().Invoke(this, name, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke(const std::string& name) { GetScene().CancelInvoke(this, &name); }
void Component::CancelInvoke() { GetScene().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return GetScene().IsInvoking(this, name); }

// ---------------------------------------------------------- SceneObject ---

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

// Children go first, while this object and its components still exist. The scene and the tweens
// then drop their references before the components are freed, so neither is left with a dangling
// pointer.
SceneObject::~SceneObject() {
  children_.clear();
  scene_->ForgetObject(this);
  scene_->Tweens().Kill(this);
  for (auto& c : components_) scene_->ForgetComponent(c.get());
  components_.clear();
}

SceneObject* SceneObject::CreateChild(const std::string& name) {
  auto child = std::make_unique<SceneObject>(name, scene_);
  SceneObject* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  return raw;
}

// Refuses null, the object itself and its own descendants, since a cycle would cut the subtree off
// from the root. Naming the present parent just moves the object to the end. Anchors, offset and
// scale are kept, so under a parent of another size or place the object may move on screen.
void SceneObject::SetParent(SceneObject* parent) {
  if (!parent || parent == parent_ || parent->IsDescendantOf(this) || parent == this) {
    if (parent == parent_ && parent) SetAsLastSibling();
    return;
  }
  const bool wasActive = ActiveInHierarchy();
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    if (it == sib.end()) return;
    // Ownership is taken out before the slot is erased; otherwise the erase would delete this
    // object.
    self = std::move(*it);
    sib.erase(it);
  }
  LayoutsChanged();
  parent_ = parent;
  parent->children_.push_back(std::move(self));
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) PropagateActivation(nowActive);
}

int SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

// The index is the final position, clamped to the list. With A, B, C, D, moving A to 2 leaves B,
// C, D after the erase and gives B, C, A, D.
void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int cur = SiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (cur == index) return;
  auto self = std::move(sib[static_cast<size_t>(cur)]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// A plain name is looked up among the direct children first and then, if deep, depth-first below
// them. In a path such as "a/b", each part must be a direct child of the one before, whatever deep
// says. When several children share the name of the first part, the next is tried if the rest is
// not found under one.
SceneObject* SceneObject::Find(const std::string& path, bool deep) const {
  const auto slash = path.find('/');
  if (slash == std::string::npos) {
    for (auto& c : children_)
      if (c->name_ == path) return c.get();
    if (deep)
      for (auto& c : children_)
        if (auto* f = c->Find(path, true)) return f;
    return nullptr;
  }
  const std::string head = path.substr(0, slash), rest = path.substr(slash + 1);
  for (auto& c : children_)
    if (c->name_ == head)
      if (auto* f = c->Find(rest, false)) return f;
  return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject* other) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == other) return true;
  return false;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Under an inactive parent only the flag changes and no hook runs; the object follows when the
// parent is shown.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  const bool now = ActiveInHierarchy();
  if (was != now) PropagateActivation(now);
}

void SceneObject::PropagateActivation(bool nowActive) {
  // Shown top-down, in two passes: every newly active component of the
  // subtree is created before any of them is shown, so a component may rely
  // on its children's creation in its show hook. Hidden bottom-up. Hooks may
  // change the tree, so walk snapshots and re-check the state of each step.
  if (nowActive) {
    CreatePass();
    ShowPass();
  } else {
    std::vector<SceneObject*> kids;
    for (auto& ch : children_) kids.push_back(ch.get());
    for (SceneObject* ch : kids)
      if (ch->parent_ == this && ch->activeSelf_) ch->PropagateActivation(false);
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!c->live_) continue;
      c->live_ = false;
      scene_->Unregister(c);
      c->OnHidden();
      scene_->StopRoutines(c);
    }
  }
}

// Disabled components are created too; only showing depends on enabled_.
void SceneObject::CreatePass() {
  std::vector<Component*> comps;
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    // A hook may have hidden the object. The components left over keep created_ false and get
    // their turn at the next activation.
    if (!ActiveInHierarchy()) return;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreated();
    }
  }
  std::vector<SceneObject*> kids;
  for (auto& ch : children_) kids.push_back(ch.get());
  for (SceneObject* ch : kids)
    if (ch->parent_ == this && ch->activeSelf_ && ActiveInHierarchy()) ch->CreatePass();
}

void SceneObject::ShowPass() {
  std::vector<Component*> comps;
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!ActiveInHierarchy()) return;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreated();
    }
    // A hook may already have shown this component through a nested activation, so live_ keeps
    // OnShown from running twice.
    if (c->enabled_ && !c->live_) {
      c->live_ = true;
      scene_->Register(c);
      c->OnShown();
    }
  }
  std::vector<SceneObject*> kids;
  for (auto& ch : children_) kids.push_back(ch.get());
  for (SceneObject* ch : kids)
    if (ch->parent_ == this && ch->activeSelf_ && ActiveInHierarchy()) ch->ShowPass();
}

// Takes ownership. On an inactive object the hooks wait for activation; on an active one they run
// before this returns. The shortcuts to fade group, clip region and button keep the first
// component of their kind.
void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  if (raw->isVisual_) hasVisuals_ = true;
  if (!fadeGroup_) fadeGroup_ = dynamic_cast<FadeGroup*>(raw);
  if (!clipRegion_) clipRegion_ = dynamic_cast<ClipRegion*>(raw);
  if (!button_) button_ = dynamic_cast<PushButton*>(raw);
  if (!ActiveInHierarchy()) return;
  raw->created_ = true;
  raw->OnCreated();
  if (raw->enabled_ && !raw->live_ && ActiveInHierarchy()) {
    raw->live_ = true;
    scene_->Register(raw);
    raw->OnShown();
  }
}

Vec2 SceneObject::ParentSize() const { return parent_ ? parent_->Size() : Vec2{0, 0}; }
Vec2 SceneObject::ParentRectMin() const { return parent_ ? parent_->RectMin() : Vec2{0, 0}; }

// The anchors' share of the parent plus sizeDelta: in a parent 1080 wide, anchors 0 to 1 with a
// delta of -40 give 1040. With equal anchors the delta is the size itself.
static Vec2 SizeIn(const RectLayout& l, Vec2 ps) {
  return {ps.x * (l.anchorMax.x - l.anchorMin.x) + l.sizeDelta.x, ps.y * (l.anchorMax.y - l.anchorMin.y) + l.sizeDelta.y};
}

// The local origin lies at the pivot: width 100 with pivot 0.5 starts at -50.
static Vec2 RectMinOf(const RectLayout& l, Vec2 s) { return {-l.pivot.x * s.x, -l.pivot.y * s.y}; }

static Vec2 AnchorReference(const RectLayout& l, Vec2 parentMin, Vec2 parentSize) {
  const float ax = l.anchorMin.x + (l.anchorMax.x - l.anchorMin.x) * l.pivot.x;
  const float ay = l.anchorMin.y + (l.anchorMax.y - l.anchorMin.y) * l.pivot.y;
  return {parentMin.x + parentSize.x * ax, parentMin.y + parentSize.y * ay};
}

// Gives the window's rectangle in the parent's units. False means the anchors decide instead.
bool SceneObject::WindowRect(const Affine& parentToWorld, Vec2& lo, Vec2& hi) const {
  if (layout_.windowFit == WindowFit::None || !scene_) return false;
  const View& view = scene_->GetView();
  if (!view.HasWindow()) return false;
  const Affine& p = parentToWorld;
  if (p.a * p.d - p.b * p.c == 0.f) return false;  // a parent scaled to nothing
  const Affine toParent = p.Inverse();
  const Vec2 wmin = view.WindowMinWorld(), wmax = view.WindowMaxWorld();
  const Vec2 corners[4] = {wmin, {wmax.x, wmin.y}, wmax, {wmin.x, wmax.y}};
  lo = hi = toParent.Apply(corners[0]);
  // All four corners are needed: under a rotated parent the result is the box around the turned
  // window.
  for (const Vec2& c : corners) {
    const Vec2 q = toParent.Apply(c);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  // Grows the shorter side about the centre until the aspect, width over height, fits. A 9 by 20
  // window with aspect 0.5625 becomes 11.25 by 20.
  if (layout_.windowFit == WindowFit::Cover && layout_.coverAspect > 0) {
    const Vec2 mid = (lo + hi) * 0.5f;
    float w = hi.x - lo.x, h = hi.y - lo.y;
    if (w < h * layout_.coverAspect)
      w = h * layout_.coverAspect;
    else
      h = w / layout_.coverAspect;
    lo = mid - Vec2{w, h} * 0.5f;
    hi = mid + Vec2{w, h} * 0.5f;
  }
  // The way into the parent's units and back loses a few ten-thousandths of
  // a unit: a background 1080 wide came out 1079.9999 and was drawn
  // resampled instead of copied. What is that close to a 64th of a unit is
  // taken as the 64th.
  const auto snap = [](float v) {
    const float r = std::round(v * 64.f) / 64.f;
    // A value such as 0.3 stays as it is, because its nearest 64th, 0.296875, is more than 0.001
    // away.
    return std::fabs(v - r) < 1e-3f ? r : v;
  };
  lo = {snap(lo.x), snap(lo.y)};
  hi = {snap(hi.x), snap(hi.y)};
  return true;
}

void SceneObject::FillWindow() {
  LayoutsChanged();
  layout_.windowFit = WindowFit::Fill;
}

void SceneObject::CoverWindow(float aspect) {
  LayoutsChanged();
  layout_.windowFit = WindowFit::Cover;
  layout_.coverAspect = aspect;
}

void SceneObject::Refresh() const {
  // This early return looks at neither the ancestors nor the view, so a change there reaches this
  // object only through the epoch.
  if (cachedEpoch_ == layoutEpoch_) return;
  Vec2 ps{0, 0}, pmin{0, 0};
  Affine parentWorld;
  if (parent_) {
    parent_->Refresh();
    ps = parent_->cachedSize_;
    pmin = RectMinOf(parent_->layout_, ps);
    parentWorld = parent_->cachedWorld_;
  }
  if (Vec2 lo, hi; WindowRect(parentWorld, lo, hi)) {
    cachedSize_ = hi - lo;
    cachedLocal_ = {lo.x + (hi.x - lo.x) * layout_.pivot.x, lo.y + (hi.y - lo.y) * layout_.pivot.y};
  } else {
    cachedSize_ = SizeIn(layout_, ps);
    cachedLocal_ = AnchorReference(layout_, pmin, ps) + layout_.anchoredPosition;
  }
  const Affine local =
      Affine::Compose(cachedLocal_, layout_.localRotation.z, {layout_.localScale.x, layout_.localScale.y});
  cachedWorld_ = parent_ ? parentWorld * local : local;
  cachedEpoch_ = layoutEpoch_;
}

Vec2 SceneObject::Size() const {
  Refresh();
  return cachedSize_;
}

// Solves SizeIn for sizeDelta: 1000 wanted in a parent 1080 wide with anchors 0 to 1 stores -80. A
// window fit, while it applies, overrides the result.
void SceneObject::SetSize(Vec2 size) {
  const Vec2 ps = ParentSize();
  LayoutsChanged();
  layout_.sizeDelta = {size.x - ps.x * (layout_.anchorMax.x - layout_.anchorMin.x),
                       size.y - ps.y * (layout_.anchorMax.y - layout_.anchorMin.y)};
}

void SceneObject::Stretch() {
  LayoutsChanged();
  layout_.anchorMin = {0, 0};
  layout_.anchorMax = {1, 1};
  layout_.sizeDelta = {0, 0};
  layout_.anchoredPosition = {0, 0};
}

Vec2 SceneObject::RectMin() const { return RectMinOf(layout_, Size()); }

Vec2 SceneObject::LocalPosition() const {
  Refresh();
  return cachedLocal_;
}

// Stores the distance from the anchor reference, which Refresh adds back.
void SceneObject::SetLocalPosition(Vec2 p) {
  const Vec2 anchored = p - AnchorReference(layout_, ParentRectMin(), ParentSize());
  LayoutsChanged();
  layout_.anchoredPosition = anchored;
}

Affine SceneObject::LocalToParent() const {
  return Affine::Compose(LocalPosition(), layout_.localRotation.z, {layout_.localScale.x, layout_.localScale.y});
}

Affine SceneObject::LocalToWorld() const {
  Refresh();
  return cachedWorld_;
}

void SceneObject::SetWorldPosition(Vec2 world) {
  const Vec2 local = parent_ ? parent_->LocalToWorld().Inverse().Apply(world) : world;
  SetLocalPosition(local);
}

// Testing in local space takes rotation and scale into account; the edges count as inside.
bool SceneObject::ContainsWorldPoint(Vec2 world) const {
  Refresh();
  const Vec2 local = cachedWorld_.Inverse().Apply(world);
  const Vec2 mn = RectMinOf(layout_, cachedSize_), s = cachedSize_;
  return local.x >= mn.x && local.x <= mn.x + s.x && local.y >= mn.y && local.y <= mn.y + s.y;
}

// Children hear of it before their parent. Clearing created_ first keeps a second call from
// repeating the hook, and components that were never created get none.
void SceneObject::CallDestroyed() {
  for (auto& ch : children_) ch->CallDestroyed();
  for (auto& c : components_)
    if (c->created_) {
      c->created_ = false;
      c->OnDestroyed();
    }
}

// Only marks the object; it stays in the tree until the scene deletes it at the end of a frame.
// Repeated calls do nothing.
void SceneObject::Destroy() {
  if (destroying_) return;
  destroying_ = true;
  scene_->MarkForDestroy(this);
}

}  // namespace engine

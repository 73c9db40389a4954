// Scene objects and components.
//
// Objects form a tree. Each has a name, an active flag, a layout rectangle
// and components. A component's hooks follow the object's life:
//   OnCreated   the first time its object is active in the tree (when a
//               subtree becomes active, all of it is created before any of
//               it is shown)
//   OnShown     each time it becomes active and enabled
//   OnStarted   once, before its first OnFrame
//   OnFrame     every frame while active and enabled
//   OnHidden    each time it stops being active and enabled (its routines stop)
//   OnDestroyed when it is destroyed, if OnCreated ran
//   OnAppPaused / OnAppFocus   the app goes to or returns from the background
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {

class SceneObject;
class Scene;
class FadeGroup;
class ClipRegion;
class PushButton;
class Visual;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* Object() const { return object_; }
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active in the tree and enabled.
  bool IsActiveAndEnabled() const;

  // ---- routines
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // ---- delayed calls by name (scaled time). A name must be registered with
  // the function it runs before it can be invoked.
  void RegisterInvokable(const std::string& name, std::function<void()> fn);
  void Invoke(const std::string& name, float delaySeconds);
  void InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();  // all of this component
  bool IsInvoking(const std::string& name) const;

  // ---- hooks
  virtual void OnCreated() {}
  virtual void OnShown() {}
  virtual void OnStarted() {}
  virtual void OnFrame() {}
  virtual void OnHidden() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPaused(bool /*paused*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}

  // Drawing hook for visual components; called in tree order.
  virtual void Draw(class DrawContext& /*ctx*/) {}
  virtual bool Draws() const { return false; }

 protected:
  // Set by Visual: the walks over the tree tell its components from the
  // others without a dynamic_cast.
  bool isVisual_ = false;

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // OnShown ran and OnHidden did not yet
  // Its place in the scene's list of live components while it is in it, so
  // that leaving the list costs no search (many may leave in one frame).
  size_t liveSlot_ = static_cast<size_t>(-1);
  std::unordered_map<std::string, std::function<void()>> invokables_;
};

// Whether an object's rectangle reaches beyond the content area to the
// window's edges (View): what covers the whole screen on a window of
// another shape than the content's.
enum class WindowFit : unsigned char {
  None,   // the anchors place it, as they do every other object
  Fill,   // it is the whole window: dims, backdrops, full-screen tap areas
  Cover,  // a picture keeping its shape: the smallest one over the whole
          // window, centred on it
};

// Layout rectangle of an object, in the parent's local units, y up.
// The anchors are fractions of the parent's rectangle; with equal anchors the
// size is `sizeDelta` itself, otherwise it stretches with the parent.
// An object that fills or covers the window takes its rectangle from the
// window instead, while there is one; the anchors place it without.
struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Vec3 localScale{1, 1, 1};
  Vec3 localRotation{0, 0, 0};  // degrees; z turns the object in the plane
  WindowFit windowFit = WindowFit::None;
  float coverAspect = 1;  // width / height of a cover
};

class SceneObject {
 public:
  explicit SceneObject(std::string name, Scene* scene);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Scene& GetScene() const { return *scene_; }

  // ---- tree
  SceneObject* Parent() const { return parent_; }
  SceneObject* CreateChild(const std::string& name);
  // Moves this object under `parent` (last sibling). Keeps the local layout.
  void SetParent(SceneObject* parent);
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t i) const { return children_[i].get(); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Finds a descendant by a "/"-separated path of names, or by name anywhere
  // below when the path has one part and `deep` is true.
  SceneObject* Find(const std::string& path, bool deep = true) const;
  bool IsDescendantOf(const SceneObject* other) const;

  // ---- active flag
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // ---- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf_) continue;
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf_) continue;
      ch->GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // The first component of each of these kinds, as GetComponent finds it,
  // kept when it is attached: the walks over the tree ask for them on every
  // object every frame.
  FadeGroup* GetFadeGroup() const { return fadeGroup_; }
  ClipRegion* GetClipRegion() const { return clipRegion_; }
  PushButton* GetButton() const { return button_; }
  bool HasVisuals() const { return hasVisuals_; }

  // ---- layout
  // Each object's size, local position and world transform are worked out
  // once, from its parent's, and kept until a layout or the tree changes
  // anywhere: the setters below say so, and the view does when the window
  // changes size.
  static void LayoutsChanged() { ++layoutEpoch_; }
  RectLayout& Layout() {
    LayoutsChanged();
    return layout_;
  }
  const RectLayout& Layout() const { return layout_; }
  Vec2 AnchoredPosition() const { return layout_.anchoredPosition; }
  void SetAnchoredPosition(Vec2 p) {
    LayoutsChanged();
    layout_.anchoredPosition = p;
  }
  Vec2 Size() const;  // current width and height
  void SetSize(Vec2 size);
  void SetAnchors(Vec2 min, Vec2 max) {
    LayoutsChanged();
    layout_.anchorMin = min;
    layout_.anchorMax = max;
  }
  void Stretch();  // fill the parent
  // The whole window, bars beyond the content area included, whatever the
  // parent and the anchors (its own scale and rotation still apply; the
  // parent's are undone). Without a window the anchors place it.
  void FillWindow();
  // The same for a picture of the shape `aspect` (width / height): the
  // smallest rectangle of that shape over the whole window, centred on it.
  void CoverWindow(float aspect);
  Vec3 LocalScale() const { return layout_.localScale; }
  void SetLocalScale(Vec3 s) {
    LayoutsChanged();
    layout_.localScale = s;
  }
  float RotationZ() const { return layout_.localRotation.z; }
  Vec3 LocalRotation() const { return layout_.localRotation; }
  void SetLocalRotation(Vec3 r) {
    LayoutsChanged();
    layout_.localRotation = r;
  }
  // Position of the pivot in the parent's local space (origin at the
  // parent's pivot).
  Vec2 LocalPosition() const;
  void SetLocalPosition(Vec2 p);
  // Rectangle in local space: lower-left corner and size, around the pivot.
  Vec2 RectMin() const;
  Affine LocalToParent() const;
  Affine LocalToWorld() const;
  Vec2 WorldPosition() const { return LocalToWorld().Apply({0, 0}); }
  void SetWorldPosition(Vec2 world);
  // True when a world point lies inside the layout rectangle.
  bool ContainsWorldPoint(Vec2 world) const;

  // ---- motion
  // Its motion, and that of everything below it, is ambient: a glow that
  // breathes, a logo's slow zoom, turning rays. A screen whose only motion
  // is ambient is drawn a few times a second, and only where it changes
  // (DrawList).
  bool AmbientMotion() const { return ambientMotion_; }
  void SetAmbientMotion(bool ambient) { ambientMotion_ = ambient; }

  // Marks the object for destruction at the end of the frame.
  void Destroy();
  bool Destroying() const { return destroying_; }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActivation(bool nowActive);
  void CreatePass();
  void ShowPass();
  void CallDestroyed();
  Vec2 ParentSize() const;
  Vec2 ParentRectMin() const;
  // Works out the size, the local position and the world transform if a
  // layout changed.
  void Refresh() const;
  // For an object that fills or covers the window, its rectangle in the
  // parent's local units; false when the anchors place it.
  bool WindowRect(const Affine& parentToWorld, Vec2& lo, Vec2& hi) const;

  std::string name_;
  Scene* scene_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectLayout layout_;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool hasVisuals_ = false;
  bool ambientMotion_ = false;
  FadeGroup* fadeGroup_ = nullptr;
  ClipRegion* clipRegion_ = nullptr;
  PushButton* button_ = nullptr;

  // The layouts' count of changes; the caches below hold for one count.
  // Scene objects live on the frame loop's thread only.
  static inline uint64_t layoutEpoch_ = 1;
  mutable uint64_t cachedEpoch_ = 0;
  mutable Vec2 cachedSize_;
  mutable Vec2 cachedLocal_;
  mutable Affine cachedWorld_;
};

}  // namespace engine

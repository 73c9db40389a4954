// The one scene of the game and its frame loop.
//
// A frame, in order:
//   1. input: the platform's queued events become this frame's input state,
//      the pointer's presses and the keys go to their controls, the answers of HTTP requests are handed over, and the work other
//      threads handed over (HandOver) runs
//   2. time: scaled and real frame time
//   3. OnStarted of components that have not started yet
//   4. OnFrame of every active component, in the order they became active
//   5. routines waiting for the next frame, seconds or a condition
//   6. delayed calls that are due
//   7. tweens
//   8. drawing
//   9. routines waiting for the end of the frame
//  10. objects marked for destruction are destroyed
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/HandOver.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "platform/Platform.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"

namespace engine {

struct FrameClock {
  double time = 0;          // scaled seconds since start
  double realTime = 0;      // real seconds since start
  float deltaTime = 0;      // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float maxDeltaTime = 1.f / 3.f;  // a long stall counts as at most this
  uint64_t frame = 0;
  int targetFrameRate = 60;
};

// The camera that shows the canvas: a portrait area of 9:16 letterboxed in
// the window, `worldHeight` world units tall. The content area is where
// the interface is laid out; the window reaches beyond it on a window of
// another shape (above and below on a taller one, at the sides on a wider
// one), and what covers the whole screen reaches there too
// (SceneObject::FillWindow, CoverWindow).
struct View {
  float worldHeight = 10.f;
  float aspect = 9.f / 16.f;
  // Filled every frame from the window size.
  float windowWidth = 0, windowHeight = 0;
  float contentX = 0, contentY = 0, contentWidth = 0, contentHeight = 0;
  float PixelsPerWorld() const { return contentHeight / worldHeight; }
  // World (y up, origin at the centre) <-> window pixels (y down).
  Vec2 WorldToScreen(Vec2 w) const;
  Vec2 ScreenToWorld(Vec2 s) const;
  void Fit(float windowW, float windowH);

  // How far the window reaches beyond the content area on each side, in
  // world units (0 where the content meets the window's edge, and without
  // a window).
  struct Bleed {
    float left = 0, right = 0, top = 0, bottom = 0;
  };
  Bleed WindowBleed() const;
  // Whether there is a window to show the content in (a size of its own).
  bool HasWindow() const { return contentHeight > 0; }
  // The window's rectangle in world units: the content area grown by the
  // bleed (only the content area without a window).
  Vec2 WindowMinWorld() const;
  Vec2 WindowMaxWorld() const;
};

class DrawContext;
class DrawList;

class Scene {
 public:
  explicit Scene(platform::Platform* platform);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene being run (the last one created that is still alive).
  static Scene* Current();

  platform::Platform* GetPlatform() const { return platform_; }
  SceneObject* Root() const { return root_.get(); }
  SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
  SceneObject* Find(const std::string& path) const;

  template <class T>
  T* FindComponent(bool includeInactive = true) const {
    return root_->GetComponentInChildren<T>(includeInactive);
  }

  FrameClock& Clock() { return clock_; }
  const FrameClock& Clock() const { return clock_; }
  TweenManager& Tweens() { return tweens_; }
  InputState& Input() { return input_; }
  HandOver& Handover() { return handOver_; }
  HttpRequests& Http() { return http_; }
  View& GetView() { return view_; }
  const View& GetView() const { return view_; }
  Color& ClearColor() { return clearColor_; }

  // Runs one frame. `realDelta` is the real time since the previous frame
  // (double, so that the real clock does not drift over a long run).
  void Tick(double realDelta, const std::vector<platform::InputEvent>& events);
  // The app goes to / returns from the background.
  void SendAppPaused(bool paused);
  void SendAppFocus(bool focused);
  // Ends the scene: hides and destroys every object.
  void Shutdown();
  bool IsShutDown() const { return shutDown_; }

  // Runs once a frame after the pointer's presses and before the frame
  // hooks: the focus the keyboard and game controllers move (app/ui).
  std::function<void()> keyRouter;

  // Called by pointer input to find the control under a screen point.
  class Visual* ControlAt(Vec2 screen) const;

  // ---- used by components
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const RoutineHandle& h);
  void StopRoutines(Component* owner);
  size_t RoutineCount() const;

  void Invoke(Component* owner, const std::string& name, float delay, float repeat);
  void CancelInvoke(Component* owner, const std::string* name);
  bool IsInvoking(const Component* owner, const std::string& name) const;

  void Register(Component* c);    // became active and enabled
  void Unregister(Component* c);  // stopped being active
  void MarkForDestroy(SceneObject* obj);
  void ForgetComponent(Component* c);  // a component is being deleted
  void ForgetObject(SceneObject* obj);  // an object is being deleted

  // Draws the tree once (also used for screenshots). On a backend that keeps
  // its last frame, a picture equal to the last one is not sent again.
  void Draw();
  // Whether the picture drawn this frame differs from the one before.
  bool PictureChanged() const { return pictureChanged_; }

  // What a frame loop needs to know to let the backend wait between frames.
  // Asked after a frame has run.
  struct Activity {
    // Something moves: a tween plays, the picture changed this frame, a
    // component starts or a routine was started (its first steps follow at
    // the display's rate).
    bool moving = false;
    // Nothing moves but ambient motion (SceneObject::AmbientMotion, an
    // ambient tween): the next frame is due kAmbientFrameSeconds on, at most.
    bool ambient = false;
    // When the next timer is due: a delayed call, a routine waiting some
    // seconds, a tween ending its delay, an HTTP request's time limit.
    // Scaled time (Clock().time) and real time (Clock().realTime);
    // infinite when nothing waits.
    double dueScaled, dueReal;
  };
  Activity PendingActivity() const;
  // A frame whose changes lie within this share of the window redraws only
  // their rectangle, on a backend that can (Platform::DrawsRegions).
  static constexpr float kRegionShare = 0.5f;
  // The pace of a screen whose only motion is ambient: eight frames a
  // second.
  static constexpr double kAmbientFrameSeconds = 0.125;
  // Whether the picture drawn this frame differed from the last only where
  // ambient motion draws.
  bool AmbientChange() const { return ambientChange_; }
  // While held (a service's screen covers the game: the consent form, a
  // full-screen ad), ambient motion is not drawn: the screen shows it as it
  // was until something else changes, and its frames come at the pace of a
  // screen at rest.
  void HoldAmbientMotion(bool held) { ambientHeld_ = held; }
  bool AmbientMotionHeld() const { return ambientHeld_; }

 private:
  void ResumeRoutines(WaitKind phase);
  void RunDelayedCalls();
  void FlushDestroyed();
  void DrawObject(SceneObject* obj, DrawContext& ctx);
  void CollectControls(SceneObject* obj, float alpha, bool interactable, std::vector<class Visual*>& out) const;

  platform::Platform* platform_;
  std::unique_ptr<SceneObject> root_;
  std::unique_ptr<DrawList> drawing_, shown_;  // this frame's draw calls, the last ones sent
  bool pictureChanged_ = false;
  bool ambientChange_ = false;
  bool ambientHeld_ = false;
  uint64_t routineStartedFrame_ = 0;
  FrameClock clock_;
  TweenManager tweens_;
  InputState input_;
  HandOver handOver_;
  HttpRequests http_;
  View view_;
  Color clearColor_{0.08f, 0.08f, 0.12f, 1};

  std::vector<Component*> live_;
  bool liveDirty_ = false;
  // Drops the places left by components that left the list.
  void CompactLive();
  std::vector<std::shared_ptr<RoutineState>> routines_;
  uint64_t nextRoutineId_ = 1;

  struct DelayedCall {
    Component* owner;
    std::string name;
    double at;
    float repeat;  // <= 0: once
    bool cancelled = false;
  };
  std::vector<DelayedCall> delayed_;
  std::vector<SceneObject*> toDestroy_;
  class Visual* pressed_ = nullptr;
  mutable std::vector<class Visual*> controls_;  // tap targets of this frame
  mutable uint64_t controlsFrame_ = 0;
  mutable bool controlsValid_ = false;  // control that received the pointer press
  bool shutDown_ = false;
  int resumeDepth_ = 0;
  std::vector<std::shared_ptr<RoutineState>> graveyard_;
  void DestroyRoutine(const std::shared_ptr<RoutineState>& st);
  void FlushGraveyard();
  void DispatchPointer();
};

}  // namespace engine

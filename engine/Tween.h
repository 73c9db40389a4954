// Tweens: a property goes from its value at the tween's start (after its
// delay) to a target over a duration, along an easing curve, optionally
// repeating. All tweens of a target can be stopped at once, which leaves the
// property where it is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
// The easing used when a tween does not choose one.
constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

struct Tween {
  uint64_t id = 0;
  const void* target = nullptr;
  float delay = 0;
  float duration = 0;
  float elapsed = 0;  // time spent after the delay
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: without end
  LoopType loopType = LoopType::Restart;
  bool realtime = false;
  bool ambient = false;  // ambient motion: it does not keep frames at the display's rate
  bool started = false;
  bool killed = false;
  std::function<void()> onStart;         // captures the start value
  std::function<void(float)> apply;      // eased progress 0..1
  std::function<void(float)> applyRaw;   // for punches: raw progress 0..1
  std::function<void()> onComplete;
};

// Chaining access to a tween right after it was created.
class TweenRef {
 public:
  explicit TweenRef(Tween* t) : t_(t) {}
  TweenRef& SetDelay(float d) {
    t_->delay = d;
    return *this;
  }
  TweenRef& SetEase(Ease e) {
    t_->ease = e;
    return *this;
  }
  TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart) {
    t_->loops = loops;
    t_->loopType = type;
    return *this;
  }
  TweenRef& SetRealtime(bool r = true) {
    t_->realtime = r;
    return *this;
  }
  // A slow decoration (a logo's zoom): while only such tweens play, frames
  // come a few a second (Scene::kAmbientFrameSeconds).
  TweenRef& SetAmbient(bool a = true) {
    t_->ambient = a;
    return *this;
  }
  TweenRef& OnComplete(std::function<void()> fn) {
    t_->onComplete = std::move(fn);
    return *this;
  }
  uint64_t Id() const { return t_->id; }

 private:
  Tween* t_;
};

class TweenManager {
 public:
  TweenRef Scale(SceneObject* obj, Vec3 to, float duration);
  TweenRef Rotate(SceneObject* obj, Vec3 toEuler, float duration);
  TweenRef Move(SceneObject* obj, Vec2 toAnchored, float duration);
  TweenRef Value(const void* target, float from, float to, float duration, std::function<void(float)> onUpdate);
  // Shakes the scale around its start value and returns to it.
  TweenRef PunchScale(SceneObject* obj, Vec3 punch, float duration, int vibrato, float elasticity);
  TweenRef Custom(const void* target, float duration, std::function<void()> onStart, std::function<void(float)> apply);

  // Stops every tween of `target` where it is. Returns how many.
  int Kill(const void* target);
  void KillById(uint64_t id);
  void KillAll();
  bool IsTweening(const void* target) const;
  size_t Count() const;

  // Whether a tween plays now, and otherwise the least delay left before one
  // starts, in scaled and in real seconds (infinite when none waits).
  struct Outlook {
    bool playing = false;         // a tween not marked ambient
    bool ambientPlaying = false;  // an ambient one
    float scaledDelay, realDelay;
  };
  Outlook Look() const;

  // Advances all tweens; `dt` scaled, `udt` real.
  void Update(float dt, float udt);

 private:
  Tween* Add(const void* target, float duration);
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::vector<std::unique_ptr<Tween>> pending_;
  uint64_t nextId_ = 1;
  bool updating_ = false;
};

}  // namespace engine

/*
 * Runs tweens as records of timing and callbacks that Update advances once a frame. The factory
 * methods build on Add and differ in their onStart and apply closures; Update turns elapsed time
 * into eased progress and hands it to apply. Killing only marks a tween, and Update later removes
 * it, so callbacks may kill or create tweens while the list is being walked. Tweens created during
 * that walk wait in pending_ and take their first step in the next Update.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/SceneObject.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = math::Clamp01(t);
  constexpr float kHalfPi = math::kPi * 0.5f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -(std::cos(math::kPi * t) - 1.f) * 0.5f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      // Both halves meet at 0.5; at 0.75 the second gives 1 - 0.25 * 0.5 = 0.875.
      return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
    case Ease::OutCubic:
      return 1.f - std::pow(1.f - t, 3.f);
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
      return 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
    }
  }
  return t;
}

// A negative duration becomes 0, which Update finishes in one step. The returned pointer survives
// the move from pending_ to tweens_, because the lists own tweens through unique_ptr.
Tween* TweenManager::Add(const void* target, float duration) {
  auto t = std::make_unique<Tween>();
  t->id = nextId_++;
  t->target = target;
  t->duration = std::max(0.f, duration);
  Tween* raw = t.get();
  (updating_ ? pending_ : tweens_).push_back(std::move(t));
  return raw;
}

TweenRef TweenManager::Custom(const void* target, float duration, std::function<void()> onStart,
                              std::function<void(float)> apply) {
  Tween* t = Add(target, duration);
  t->onStart = std::move(onStart);
  t->apply = std::move(apply);
  return TweenRef(t);
}

TweenRef TweenManager::Scale(SceneObject* obj, Vec3 to, float duration) {
  // Shared by both closures: onStart fills it once the delay is over, and apply reads it on each
  // step. Reading the scale here instead would miss changes made during the delay.
  auto from = std::make_shared<Vec3>();
  return Custom(
      obj, duration, [obj, from] { *from = obj->LocalScale(); },
      [obj, from, to](float k) { obj->SetLocalScale(*from + (to - *from) * k); });
}

TweenRef TweenManager::Rotate(SceneObject* obj, Vec3 to, float duration) {
  auto from = std::make_shared<Vec3>();
  return Custom(
      obj, duration, [obj, from] { *from = obj->LocalRotation(); },
      [obj, from, to](float k) { obj->SetLocalRotation(*from + (to - *from) * k); });
}

TweenRef TweenManager::Move(SceneObject* obj, Vec2 to, float duration) {
  auto from = std::make_shared<Vec2>();
  return Custom(
      obj, duration, [obj, from] { *from = obj->AnchoredPosition(); },
      [obj, from, to](float k) { obj->SetAnchoredPosition(*from + (to - *from) * k); });
}

TweenRef TweenManager::Value(const void* target, float from, float to, float duration,
                             std::function<void(float)> onUpdate) {
  return Custom(target, duration, nullptr,
                [from, to, onUpdate = std::move(onUpdate)](float k) { onUpdate(from + (to - from) * k); });
}

TweenRef TweenManager::PunchScale(SceneObject* obj, Vec3 punch, float duration, int vibrato, float elasticity) {
  auto from = std::make_shared<Vec3>();
  Tween* t = Add(obj, duration);
  t->onStart = [obj, from] { *from = obj->LocalScale(); };
  // Linear hands apply the plain progress, which the sine below needs for evenly spaced swings.
  t->ease = Ease::Linear;
  const float swings = static_cast<float>(std::max(1, vibrato));
  const float el = math::Clamp01(elasticity);
  // A decaying oscillation around the start value; backward swings are
  // scaled by the elasticity. It ends exactly on the start value.
  t->apply = [obj, from, punch, swings, el](float k) {
    // With 2 swings and elasticity 0.5, k = 0.25 gives 0.75, and k = 0.75 gives -0.25, halved to
    // -0.125. The factor 1 - k brings the end to zero.
    float s = std::sin(k * swings * math::kPi) * (1.f - k);
    if (s < 0) s *= el;
    obj->SetLocalScale(*from + punch * s);
  };
  return TweenRef(t);
}

// Compares addresses, so the pointer must be the one the tween was created with. Both lists are
// searched, which also catches tweens created earlier in the same Update.
int TweenManager::Kill(const void* target) {
  int n = 0;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (!t->killed && t->target == target) {
        t->killed = true;
        ++n;
      }
  return n;
}

void TweenManager::KillById(uint64_t id) {
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (t->id == id) t->killed = true;
}

void TweenManager::KillAll() {
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list) t->killed = true;
}

bool TweenManager::IsTweening(const void* target) const {
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (!t->killed && t->target == target) return true;
  return false;
}

size_t TweenManager::Count() const {
  size_t n = 0;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (!t->killed) ++n;
  return n;
}

// Stops at the first ordinary playing tween, so the delays are complete only when `playing` is
// false. Scaled and real delays stay apart because the two clocks can run at different rates.
TweenManager::Outlook TweenManager::Look() const {
  Outlook o{false, false, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list) {
      if (t->killed) continue;
      if (t->delay <= 0) {
        if (!t->ambient) {
          o.playing = true;
          return o;
        }
        o.ambientPlaying = true;
        continue;
      }
      float& least = t->realtime ? o.realDelay : o.scaledDelay;
      least = std::min(least, t->delay);
    }
  return o;
}

void TweenManager::Update(float dt, float udt) {
  updating_ = true;
  // Callbacks cannot grow or shrink this list while updating_ is set, so `t` stays valid
  // throughout its step.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->killed) continue;
    float step = t->realtime ? udt : dt;
    if (t->delay > 0) {
      if (step < t->delay) {
        t->delay -= step;
        continue;
      }
      // The part of the step beyond the delay counts as play time: a 0.5 s step over a 0.2 s delay
      // leaves 0.3 s.
      step -= t->delay;
      t->delay = 0;
    }
    if (!t->started) {
      t->started = true;
      if (t->onStart) t->onStart();
    }
    t->elapsed += step;
    const float d = t->duration;
    bool finished = false;
    float k;
    if (d <= 0) {
      k = 1;
      finished = true;
    } else {
      // The whole part counts finished loops and the fraction is the place in the current one, so
      // a long step may skip several loops.
      const float cycles = t->elapsed / d;
      int loop = static_cast<int>(std::floor(cycles));
      float local = cycles - static_cast<float>(loop);
      // Pins the end to the last loop's final point. Two Yoyo loops of 1 s at elapsed 2.1 give
      // loop 1 and local 1, played backward, so progress ends at exactly 0. A loop count of 0 runs
      // once, and a negative one never ends here.
      if (t->loops >= 0 && loop >= std::max(1, t->loops)) {
        finished = true;
        loop = std::max(1, t->loops) - 1;
        local = 1.f;
      }
      const bool backward = t->loopType == LoopType::Yoyo && (loop % 2 == 1);
      k = Evaluate(t->ease, backward ? 1.f - local : local);
    }
    if (t->apply) t->apply(k);
    if (finished) {
      // Marked before onComplete runs, so a callback that asks about the target or kills its
      // tweens no longer counts this one.
      t->killed = true;
      if (t->onComplete) {
        auto done = std::move(t->onComplete);
        done();
      }
    }
  }
  updating_ = false;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->killed; }),
                tweens_.end());
  // Joins the new tweens only after the walk; those killed while waiting are dropped by the clear.
  for (auto& p : pending_)
    if (!p->killed) tweens_.push_back(std::move(p));
  pending_.clear();
}

}  // namespace engine

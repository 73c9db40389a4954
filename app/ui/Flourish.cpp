#include "app/ui/Flourish.h"

#include <algorithm>

#include "engine/Accessibility.h"

#include "engine/Scene.h"
#include "engine/Tween.h"

namespace ui {

void Flourish::OnCreated() {
  group_ = Object()->GetComponent<engine::FadeGroup>();
  if (!group_) group_ = Object()->AddComponent<engine::FadeGroup>();
  // Only a picture: taps go through to what lies below.
  group_->blocksRaycasts = false;
  group_->interactable = false;
}

void Flourish::OnShown() {
  // Back with its screen after being cut short: it stays gone (hidden on
  // its first frame).
  age_ = cutShort_ && hideWhenFaded ? End() : 0;
  cutShort_ = false;
  Object()->SetLocalRotation({0, 0, 0});
  Apply();
}

void Flourish::OnHidden() { cutShort_ = Object()->ActiveSelf() && age_ < End(); }

void Flourish::OnFrame() {
  const float dt = GetScene().Clock().deltaTime;
  age_ += dt;
  if (spin != 0 && !engine::access::ReduceMotion()) {
    engine::Vec3 r = Object()->LocalRotation();
    r.z += spin * dt;
    Object()->SetLocalRotation(r);
  }
  Apply();
  if (hideWhenFaded && age_ >= End()) Object()->SetActive(false);
}

void Flourish::Apply() {
  const float grow = growTime > 0 && !engine::access::ReduceMotion() ? engine::Evaluate(engine::Ease::OutBack, std::min(1.f, age_ / growTime)) : 1.f;
  Object()->SetLocalScale(engine::Vec3::One(growFrom + (1.f - growFrom) * grow));
  const float fade = fadeOutTime > 0 ? (age_ - fadeOutAt) / fadeOutTime : (age_ >= fadeOutAt ? 1.f : 0.f);
  group_->alpha = 1.f - std::clamp(fade, 0.f, 1.f);
}

}  // namespace ui

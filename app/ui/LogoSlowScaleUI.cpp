#include "app/ui/LogoSlowScaleUI.h"

#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

void LogoSlowScaleUI::OnStarted() {
  engine::SceneObject* logo = Object();
  if (engine::access::ReduceMotion()) return;
  GetScene().Tweens().Scale(logo, logo->LocalScale() * scaleAmount, duration).SetEase(engine::Ease::InOutSine);
}

void LogoSlowScaleUI::OnDestroyed() {
  GetScene().Tweens().Kill(Object());
}

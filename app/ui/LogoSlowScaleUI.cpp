#include "app/ui/LogoSlowScaleUI.h"

#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

void LogoSlowScaleUI::OnStarted() {
  engine::SceneObject* logo = Object();
  if (engine::access::ReduceMotion()) return;
  // A slow zoom is ambient motion: a few frames a second, only where the
  // logo is.
  logo->SetAmbientMotion(true);
  GetScene()
      .Tweens()
      .Scale(logo, logo->LocalScale() * scaleAmount, duration)
      .SetEase(engine::Ease::InOutSine)
      .SetAmbient();
}

void LogoSlowScaleUI::OnDestroyed() {
  GetScene().Tweens().Kill(Object());
}

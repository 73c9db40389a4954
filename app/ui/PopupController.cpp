#include "app/ui/PopupController.h"

#include "engine/Accessibility.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

void PopupController::OnShown() {
  if (!popupChild) return;
  auto& tweens = GetScene().Tweens();
  // A close still running would hide the dialog that is showing again.
  tweens.Kill(popupChild);
  engine::SceneObject* box = popupChild;
  // With less motion the dialog stands at its size from the start.
  const float swell = engine::access::ReduceMotion() ? 1.f : kSwellScale;
  if (engine::access::ReduceMotion()) box->SetLocalScale(engine::Vec3::One(1.f));
  tweens.Scale(box, engine::Vec3::One(swell), kStepSeconds).OnComplete([box] {
    box->GetScene().Tweens().Scale(box, engine::Vec3::One(1.f), kStepSeconds);
  });
}

void PopupController::ClosePopup() {
  engine::SceneObject* dialog = Object();
  if (!popupChild) {
    dialog->SetActive(false);
    return;
  }
  auto& tweens = GetScene().Tweens();
  tweens.Kill(popupChild);
  engine::SceneObject* box = popupChild;
  // With less motion it closes after the same steps, without shrinking.
  const bool still = engine::access::ReduceMotion();
  tweens.Scale(box, engine::Vec3::One(still ? 1.f : kSwellScale), kStepSeconds).OnComplete([box, dialog, still] {
    box->GetScene().Tweens().Scale(box, engine::Vec3::One(still ? 1.f : kClosedScale), kStepSeconds).OnComplete([dialog] {
      dialog->SetActive(false);
    });
  });
}

void PopupController::QuitApp() {
  engine::Log::Info("PopupController: quit requested");
  if (auto* platform = GetScene().GetPlatform()) platform->RequestQuit();
}

void PopupController::OnDestroyed() {
  // The completions refer to this dialog's object.
  if (popupChild) GetScene().Tweens().Kill(popupChild);
}

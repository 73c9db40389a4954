/*
 * Animates a dialog's box in two chained steps, the second started by the completion of the first,
 * so opening or closing takes about 0.4 seconds. OnShown and ClosePopup both kill the tweens on
 * the box first, so the latest call decides where it ends. Without a box nothing is animated and
 * closing hides the dialog at once.
 */
#include "app/ui/PopupController.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

void PopupController::OnShown() {
  if (!popupChild) return;
  auto& tweens = GetScene().Tweens();
  // A close still running would hide the dialog that is showing again.
  tweens.Kill(popupChild);
  engine::SceneObject* box = popupChild;
  tweens.Scale(box, engine::Vec3::One(kSwellScale), kStepSeconds).OnComplete([box] {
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
  // The dialog hides only in the inner completion; hiding it any earlier would cut the shrink off.
  tweens.Scale(box, engine::Vec3::One(kSwellScale), kStepSeconds).OnComplete([box, dialog] {
    box->GetScene().Tweens().Scale(box, engine::Vec3::One(kClosedScale), kStepSeconds).OnComplete([dialog] {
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

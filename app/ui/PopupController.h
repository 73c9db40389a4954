// Scale-in and scale-out of a dialog box: shown, the box (`popupChild`)
// swells to 110 % and settles at its full size; closed, it swells, shrinks
// to half and the dialog's object hides.
#pragma once

#include "engine/SceneObject.h"

class PopupController : public engine::Component {
 public:
  static constexpr float kStepSeconds = 0.2f;
  static constexpr float kSwellScale = 1.1f;
  static constexpr float kClosedScale = 0.5f;

  engine::SceneObject* popupChild = nullptr;  // the box that is scaled; may be absent

  // Derived dialogs call this first in their own show step.
  void OnShown() override;
  void OnDestroyed() override;

  void ClosePopup();
  // Ends the application.
  void QuitApp();
};

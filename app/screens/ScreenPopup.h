// A screen that opens as a popup over whatever shows (the home menu, the
// result screen): it scales in, and its close button or the back key
// scales it out again.
#pragma once

#include "app/ui/PopupController.h"

class ScreenPopup : public PopupController {
 public:
  // Shows the popup (a second call while it shows does nothing).
  void Open();
  // Bound to the close button and the back key.
  void OnClose();
  // Shown and not closing.
  bool Showing() const;

  void OnShown() override;
  void OnHidden() override;

 private:
  int backKeyId_ = 0;
  bool closing_ = false;
};

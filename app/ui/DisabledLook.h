// Gives everything on a button the look the button's own picture takes
// while it takes no press: its children (label, glyph, gem, badge) fade to
// the same half strength, and come back when it takes presses again. A
// control that cannot be pressed then looks it, not only its base. The look
// follows in the frame hooks, so a change a routine makes shows from the
// next frame on.
#pragma once

#include "engine/SceneObject.h"

namespace ui {

class DisabledLook : public engine::Component {
 public:
  // How strong the children show while the button takes no press.
  static constexpr float kDimmed = 0.45f;

  void OnFrame() override;
  // Whether the children show dimmed now.
  bool Dimmed() const { return dimmed_; }

 private:
  void Apply(bool dimmed);
  bool dimmed_ = false;
};

}  // namespace ui

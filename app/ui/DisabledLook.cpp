/*
 * Compares the button's state with the look last applied on each frame and changes the children's
 * fade groups only when the two differ.
 */
#include "app/ui/DisabledLook.h"

#include "engine/Visuals.h"

namespace ui {

void DisabledLook::OnFrame() {
  const auto* button = Object()->GetComponent<engine::PushButton>();
  const bool dimmed = button && !button->Interactable();
  if (dimmed != dimmed_) Apply(dimmed);
}

void DisabledLook::Apply(bool dimmed) {
  dimmed_ = dimmed;
  for (size_t i = 0; i < Object()->ChildCount(); ++i) {
    engine::SceneObject* child = Object()->Child(i);
    auto* group = child->GetComponent<engine::FadeGroup>();
    if (!group) {
      // Without a group the child was never dimmed here, so there is nothing to restore.
      if (!dimmed) continue;
      group = child->AddComponent<engine::FadeGroup>();
    }
    group->alpha = dimmed ? kDimmed : 1.f;
  }
}

}  // namespace ui

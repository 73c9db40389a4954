#include "board/ContinuousCheckDots.h"

#include "engine/Log.h"
#include "engine/Visuals.h"

void ContinuousCheckDots::OnFrame() {
  bool found = false;
  if (parentObject) {
    for (size_t i = 0; i < parentObject->ChildCount() && !found; ++i) {
      const engine::SceneObject* child = parentObject->Child(i);
      // A hidden child (a pooled tile, say) is not on show.
      if (!child->ActiveSelf()) continue;
      const engine::TextVisual* label = child->GetComponentInChildren<engine::TextVisual>();
      found = label && label->text == "64";
    }
  }
  // The line goes out when a 64 turns up, not on every frame it stays.
  if (found && !found_) engine::Log::Info("Found 64");
  found_ = found;
  if (objectToActivate) objectToActivate->SetActive(found);
}

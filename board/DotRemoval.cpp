/*
 * Forgets the target before destroying it, so nothing keeps the pointer.
 */
#include "board/DotRemoval.h"

void DotRemoval::RemoveDot() {
  if (!dotToRemove) return;
  engine::SceneObject* target = dotToRemove;
  dotToRemove = nullptr;
  target->Destroy();
}

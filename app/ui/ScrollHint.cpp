/*
 * Compares the scroll range with kSlack and switches the hint only on a change.
 */
#include "app/ui/ScrollHint.h"

#include "engine/ScrollView.h"

namespace ui {

void ScrollHint::Follow() {
  if (!scroll || !hint) return;
  const bool scrolls = scroll->ScrollRange() > kSlack;
  if (hint->ActiveSelf() != scrolls) hint->SetActive(scrolls);
}

}  // namespace ui

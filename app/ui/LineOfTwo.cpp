#include "app/ui/LineOfTwo.h"

#include "engine/Visuals.h"
#include "language/LocaleCodes.h"
#include "language/LocalePackage.h"

namespace ui {

void LineOfTwo::Arrange() {
  if (!first || !second) return;
  const bool rtl = language::IsRightToLeftCode(language::LocalePackage::Get().SelectedCode());
  // The right-to-left look (LocaleDropdown) may set the alignments anew
  // after a change; they are set here every time.
  first->align = rtl ? engine::TextAlign::Left : engine::TextAlign::Right;
  second->align = rtl ? engine::TextAlign::Right : engine::TextAlign::Left;
  if (rtl == mirrored_) return;
  // The two boxes (on the same anchor, centred on their positions) change
  // places about the join: the first box's right edge left to right, its
  // left edge right to left.
  engine::SceneObject* a = first->Object();
  engine::SceneObject* b = second->Object();
  const engine::Vec2 pa = a->AnchoredPosition(), pb = b->AnchoredPosition();
  const float join = mirrored_ ? pa.x - a->Size().x * 0.5f : pa.x + a->Size().x * 0.5f;
  a->SetAnchoredPosition({2 * join - pa.x, pa.y});
  b->SetAnchoredPosition({2 * join - pb.x, pb.y});
  mirrored_ = rtl;
}

}  // namespace ui

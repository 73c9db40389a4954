/*
 * Walks the active children with a running y, pins each to the top centre and takes the object's
 * height from the sum.
 */
#include "app/ui/VerticalStack.h"

namespace ui {

void VerticalStack::Arrange() {
  engine::SceneObject* o = Object();
  float y = padding;
  bool any = false;
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    engine::SceneObject* c = o->Child(i);
    if (!c->ActiveSelf() || c->Destroying()) continue;
    const float h = c->Size().y;
    c->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    c->Layout().pivot = {0.5f, 1.f};
    c->SetAnchoredPosition({0, -y});
    y += h + spacing;
    any = true;
  }
  // Takes back the gap after the last child: heights 100 and 50, spacing 10 and padding 5 give
  // 170.
  if (any) y -= spacing;
  const engine::Vec2 size = o->Size();
  o->SetSize({size.x, y + padding});
}

}  // namespace ui

/*
 * Keeps a segment's bar stretched from its first tile to targetPos, which follows the second tile
 * once one is linked.
 */
#include "board/Line.h"

#include <cmath>

#include "board/Game.h"
#include "board/Res.h"

void Line::UpdateNumLevel(int newNumLevel) {
  numberLevel = newNumLevel;
  if (baseLineImg) baseLineImg->color = Res::ColorOfLevel(newNumLevel);
}

void Line::InvokeUpdate(float /*tim*/) {
  if (linkDots.empty()) return;
  if (linkDots.size() >= 2) targetPos = linkDots[1]->AnchoredPosition();
  const engine::Vec2 from = linkDots[0]->AnchoredPosition();
  Object()->SetAnchoredPosition(from);
  if (!baseLineTran) return;
  const engine::Vec2 d = targetPos - from;
  const engine::Vec2 size = baseLineTran->Size();
  baseLineTran->SetSize({d.Magnitude(), size.y});
  // atan2 gives radians and the factor turns them into degrees: straight up becomes 90.
  baseLineTran->SetLocalRotation({0, 0, std::atan2(d.y, d.x) * 57.29578f});
}

void Line::Clear(bool isRemove) {
  // With no tiles left, a later InvokeUpdate returns at once.
  linkDots.clear();
  Object()->SetActive(false);
  if (isRemove)
    Object()->Destroy();
  else if (Game::main)
    Game::main->RecycleLine(this);
}

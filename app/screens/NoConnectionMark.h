// The mark a button that needs the network wears while the game is
// offline: a red badge at its upper right, the child the connectivity
// check shows and hides (CheckInternetConnection::kNoConnectionIcon).
#pragma once

#include "app/ui/Layout.h"
#include "engine/Resources.h"
#include "services/CheckInternetConnection.h"

namespace screens {

inline void NoConnectionMark(engine::SceneObject* button) {
  engine::Resources::Get().LoadSprite("icon_offline");
  const float side = button->Size().x * 0.42f;
  engine::SceneObject* mark = ui::Child(button, CheckInternetConnection::kNoConnectionIcon, {1.f, 1.f},
                                        {-side * 0.3f, -side * 0.3f}, {side, side});
  ui::Image(mark, "icon_offline");
  mark->SetActive(false);
}

}  // namespace screens

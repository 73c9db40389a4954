// The layouts of the bonus rewards: the new-digit bonus with its needle
// scale and coin fly-in, the level-up panel with its decline button, and
// the popup that announces a power-up gift.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// The block that watches the highest block (active over every screen) with
// its bonus panel (hidden). Returns the block's holder.
engine::SceneObject* BuildNewUIBlock(engine::SceneObject* canvas, UIManager* root);
// The level-up panel (hidden); its decline may bring up the rate-us popup,
// which must be built first.
engine::SceneObject* BuildLevelUpPanel(engine::SceneObject* canvas, UIManager* root);
// The gift popup (hidden), handed to `root`.
engine::SceneObject* BuildRewardPopup(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens

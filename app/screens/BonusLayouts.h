// The layouts of the bonus rewards: the new-digit bonus with its needle
// scale and coin fly-in, the level-up panel with its five gems, and the
// popup that announces a power-up gift.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// The block that watches the highest block (its holder stays active over
// every screen; it opens its panel only while the game is played) with its
// bonus panel (hidden). Returns the block's holder.
engine::SceneObject* BuildNewUIBlock(engine::SceneObject* canvas, UIManager* root);
// The level-up panel (hidden), opened after the game screen's level-up
// display has faded; its button (the decline of a richer offer, which we
// do not make) pays five gems and may bring up the rate-us popup. The game
// screen and the rate-us popup are built first.
engine::SceneObject* BuildLevelUpPanel(engine::SceneObject* canvas, UIManager* root);
// The gift popup (hidden), handed to `root`.
engine::SceneObject* BuildRewardPopup(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens

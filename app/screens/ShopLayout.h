// The layout of the shop: three packs of power-ups with their buy buttons,
// the purchase cooldown's clock and the refusal, the free gems for sharing
// and following the game's pages, and the rescue refill.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the shop (hidden) under `canvas`; the home menu's shop button
// opens it.
engine::SceneObject* BuildShop(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens

// The layout of the loading screen: the phone and tablet backgrounds, the
// logo with its slow zoom over a pulsing glow, the loading bar and its
// caption.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the loading screen (hidden) under `canvas`; at its end it hides
// itself and shows `next`.
engine::SceneObject* BuildLoadingScreen(engine::SceneObject* canvas, UIManager* root, engine::SceneObject* next);

}  // namespace screens

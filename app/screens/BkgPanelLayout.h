// The layout of the background: a picture per theme, framed for a phone and
// for a tablet.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the background under `canvas` (hidden until the whole scene is built) and hands it to `root`.
engine::SceneObject* BuildBackground(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens

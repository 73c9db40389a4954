// The layout of the home menu: the logo (or its Christmas dress), the play
// button, the rate and sound buttons, the settings and daily buttons that
// wait for their screens, and the menu music.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the home menu under `canvas` (hidden until the whole scene is
// built: the app then opens on it) and hands it to `root`. The background
// must be built first.
engine::SceneObject* BuildHomeMenu(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens

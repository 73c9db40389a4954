// Composes the game's one scene: the canvas, the scene root, the background
// and then the screens in order. Each screen's layout builder (next to its
// logic in app/screens/) builds that screen's objects.
#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace platform {
class Platform;
}

namespace scene {

// Builds the scene. The scene root (and with it the start-up) is created
// first.
void BuildScene(engine::Scene& scene);

// The outside services of a run, from the settings: the analytics and
// crash reports, the app store, the vibrator. BuildScene calls it first.
void SetUpServices(platform::Platform* machine);

// The canvas object of the built scene.
engine::SceneObject* CanvasObject(engine::Scene& scene);

}  // namespace scene

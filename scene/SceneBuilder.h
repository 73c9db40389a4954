// Builds the game's one scene: the canvas, the background and the scene
// root. Layout numbers live here, not in the game's classes.
#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace scene {

// Registers sprites and templates, then builds the objects. The scene root
// (and with it the start-up) is created first.
void BuildScene(engine::Scene& scene);

// The canvas object of the built scene.
engine::SceneObject* CanvasObject(engine::Scene& scene);

}  // namespace scene

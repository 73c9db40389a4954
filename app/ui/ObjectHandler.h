// A board of twelve tap-to-open objects. Each object's button is wired to
// ClickObject with the object itself. A tapped object shakes, then opens: its
// image goes, its first child (the cover) hides and its second child (the
// burst) plays. When the twelfth has opened, `winParticles` shows and two
// seconds of game time later `levelUpPanel` opens.
#pragma once

#include <memory>

#include "engine/SceneObject.h"

class ObjectHandler : public engine::Component {
 public:
  static constexpr int kObjectCount = 12;
  static constexpr float kOpenPanelDelay = 2.f;  // game seconds after the win
  static constexpr float kBurstSeconds = 0.6f;

  engine::SceneObject* winParticles = nullptr;  // shown on the win
  engine::SceneObject* levelUpPanel = nullptr;  // opened after the win
  int winCounter = 0;                           // objects opened so far

  ObjectHandler();
  void OnDestroyed() override;

  void ClickObject(engine::SceneObject* obj);
  void OpenPanel();

 private:
  void Opened(engine::SceneObject* obj);
  void PlayBurst(engine::SceneObject* effect);

  // Shared with the shakes' completions, so that they go quiet when this
  // component is gone.
  std::shared_ptr<ObjectHandler*> self_ = std::make_shared<ObjectHandler*>(this);
};

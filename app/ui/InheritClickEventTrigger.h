// Turns the pointer events of the button on the same object into three
// events wired in the scene: pointer down, pointer up and click. The
// button's own handlers keep running first.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class InputState;
}

class InheritClickEventTrigger : public engine::Component {
 public:
  using Event = std::vector<std::function<void()>>;

  Event onPointDown;
  Event onPointUp;
  Event onClick;
  // The input of the scene when the trigger started; kept, not used.
  const engine::InputState* curEvent = nullptr;

  void OnCreated() override;
  void OnShown() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  void HookButton();
  void Raise(const Event& event) const;

  bool hooked_ = false;
  // Shared with the button's handlers, so that they go quiet when this
  // trigger is gone.
  std::shared_ptr<InheritClickEventTrigger*> self_;
};

#include "board/TouchBase.h"

#include "engine/Scene.h"
#include "engine/Visuals.h"

void TouchBase::InvokeUpdate(float /*timDelta*/) {
  auto& scene = GetScene();
  auto& input = scene.Input();
  auto raise = [&](TouchBaseType type, engine::Vec2 p) {
    if (onTouched) onTouched(0, type, {p.x, p.y, 0});
  };

  // A touch screen: only the first finger counts; a finger standing still
  // raises nothing. Touches over controls are not filtered here.
  if (input.TouchCount() > 0) {
    const engine::Touch& t = input.GetTouch(0);
    switch (t.phase) {
      case engine::TouchPhase::Began:
        raise(TouchBaseType::TouchBegan, t.position);
        break;
      case engine::TouchPhase::Moved:
        raise(TouchBaseType::TouchMove, t.position);
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        raise(TouchBaseType::TouchFinished, t.position);
        break;
      case engine::TouchPhase::Stationary:
        break;
    }
    return;
  }

  // The mouse: a release ends a started touch wherever it happens (as a
  // finger's does); presses and moves over a control of the interface are
  // skipped.
  const engine::Vec2 mouse = input.MousePosition();
  if (touchStarted && !input.MouseHeld()) {
    touchStarted = false;
    raise(TouchBaseType::TouchFinished, mouse);
    return;
  }
  if (scene.ControlAt(mouse)) return;
  if (input.MouseHeld()) {
    touchStarted = true;
    raise(input.MouseWentDown() ? TouchBaseType::TouchBegan : TouchBaseType::TouchMove, mouse);
  }
}

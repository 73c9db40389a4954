#include "app/ui/InheritClickEventTrigger.h"

#include <utility>

#include "engine/Scene.h"
#include "engine/Visuals.h"

void InheritClickEventTrigger::HookButton() {
  if (hooked_) return;
  auto* button = Object()->GetComponent<engine::PushButton>();
  if (!button) return;
  hooked_ = true;
  self_ = std::make_shared<InheritClickEventTrigger*>(this);
  std::weak_ptr<InheritClickEventTrigger*> weak = self_;
  // Each raises its event when the trigger is still there and live.
  auto raiser = [weak](Event InheritClickEventTrigger::*event) {
    return [weak, event] {
      auto self = weak.lock();
      if (self && *self && (*self)->IsActiveAndEnabled()) (*self)->Raise((*self)->*event);
    };
  };
  auto chain = [](std::function<void()> first, std::function<void()> then) {
    return [first = std::move(first), then = std::move(then)] {
      if (first) first();
      then();
    };
  };
  button->onPointerDown = chain(std::move(button->onPointerDown), raiser(&InheritClickEventTrigger::onPointDown));
  button->onPointerUp = chain(std::move(button->onPointerUp), raiser(&InheritClickEventTrigger::onPointUp));
  button->AddOnClick(raiser(&InheritClickEventTrigger::onClick));
}

void InheritClickEventTrigger::Raise(const Event& event) const {
  // A handler may change the event: call the ones there were.
  const Event handlers = event;
  for (const auto& handler : handlers)
    if (handler) handler();
}

void InheritClickEventTrigger::OnCreated() { HookButton(); }

// A button added after the trigger was created is hooked when it shows.
void InheritClickEventTrigger::OnShown() { HookButton(); }

void InheritClickEventTrigger::OnStarted() { curEvent = &GetScene().Input(); }

void InheritClickEventTrigger::OnDestroyed() {
  if (self_) *self_ = nullptr;
  self_.reset();
}

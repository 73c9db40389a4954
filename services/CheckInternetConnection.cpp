/*
 * Polls the connection in an endless routine and applies the answers to the buttons. The pause
 * starts after an answer has arrived, so within one routine a slow check is never overlapped by
 * the next.
 */
#include "services/CheckInternetConnection.h"

#include "engine/Visuals.h"
#include "services/Connectivity.h"

void CheckInternetConnection::OnShown() { StartRoutine(Watch()); }

engine::Routine CheckInternetConnection::Watch() {
  for (;;) {
    auto online = connectivity::Check();
    auto onlineAnswered = engine::Until([online] { return online->Ready(); });
    co_await onlineAnswered;
    Apply(online->value);
    co_await engine::Wait(kCheckSeconds);
  }
}

void CheckInternetConnection::Apply(bool online) {
  online_ = online;
  for (engine::SceneObject* button : buttonsToMonitor) {
    if (!button) continue;
    if (auto* b = button->GetComponent<engine::PushButton>()) b->SetInteractable(online);
    // Looked up apart from the PushButton, so an object without that component still has its icon
    // switched.
    if (engine::SceneObject* icon = button->Find(kNoConnectionIcon, false)) icon->SetActive(!online);
  }
}

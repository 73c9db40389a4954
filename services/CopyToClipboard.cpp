/*
 * Wires a button's click to copying a label's text, through a shared cell that outlives neither
 * the component's interest nor its pointer.
 */
#include "services/CopyToClipboard.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"

void CopyToClipboard::OnStarted() {
  // A set self_ also marks the handler as added, so a second start doesn't make one click copy
  // twice.
  if (self_ || !copyButton) return;
  auto* button = copyButton->GetComponent<engine::PushButton>();
  if (!button) return;
  self_ = std::make_shared<CopyToClipboard*>(this);
  button->AddOnClick([weak = std::weak_ptr<CopyToClipboard*>(self_)] {
    if (auto self = weak.lock(); self && *self) (*self)->CopyTextToClipboard();
  });
}

void CopyToClipboard::OnDestroyed() {
  // Cleared before the reset, since a handler holding a lock would keep the cell itself alive.
  if (self_) *self_ = nullptr;
  self_.reset();
}

void CopyToClipboard::CopyTextToClipboard() {
  if (!textToCopy) {
    engine::Log::Warning("Text component is not assigned.");
    return;
  }
  if (platform::Platform* machine = GetScene().GetPlatform()) machine->SetClipboard(textToCopy->text);
  engine::Log::Info("Text copied to clipboard: " + textToCopy->text);
}

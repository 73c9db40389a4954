// A button that copies a label's text to the system clipboard.
#pragma once

#include <memory>

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
}

class CopyToClipboard : public engine::Component {
 public:
  engine::TextVisual* textToCopy = nullptr;
  engine::SceneObject* copyButton = nullptr;  // a button; its click copies

  void OnStarted() override;
  void OnDestroyed() override;
  void CopyTextToClipboard();

 private:
  // Shared with the button's handler, which goes quiet when this is gone.
  std::shared_ptr<CopyToClipboard*> self_;
};

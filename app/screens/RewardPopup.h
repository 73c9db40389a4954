// The popup that announces a power-up gift: the picture and the line of the
// power-up a video has just granted (`Base.randomRewardindex`: 0 hammer,
// 1 hint, 2 undo) with its count. It only announces; it grants nothing.
#pragma once

#include <string>

#include "app/ui/PopupController.h"

namespace engine {
class ImageVisual;
class TextVisual;
}  // namespace engine

class RewardPopup : public PopupController {
 public:
  engine::TextVisual* bodyText = nullptr;
  engine::ImageVisual* tipImg = nullptr;
  std::string removeSpr, lightSpr, undoSpr;

  void OnShown() override;
};

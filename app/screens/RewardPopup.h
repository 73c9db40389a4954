// The popup that announces a power-up gift: the picture and the line of the
// power-up the ads' random reward names (`Base.randomRewardindex`: 0 hammer,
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

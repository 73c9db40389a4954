// Sends the player's progress snapshot each time its screen shows: level,
// highest block, coins, the three power-up stocks and the rescues left.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
}

class SendEventLog : public engine::Component {
 public:
  static constexpr int kFreeRescues = 5;

  struct Values {
    int level, highestBlock, coins, hammer, hint, undo, rescue;
  };

  engine::TextVisual* RescueAvailable = nullptr;  // a label nothing writes

  // The values now: "RescueCount" counts the rescues used, unclamped, so a
  // count above five gives a negative number left.
  static Values Read();

  void OnShown() override;
};

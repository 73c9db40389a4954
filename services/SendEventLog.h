// The player's progress snapshot: level, highest block, coins, the three
// power-up stocks and the rescues left. The result screen sends it once for
// each end of play, not each time it shows.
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

  // Logs the values and hands them to the analytics sender.
  void Send();
};

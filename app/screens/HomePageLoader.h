// The home page's labels: the highest block, the player level and the next
// block to reach; the panel that opens when the highest block gains a digit
// (once per digit count in a life of the home page, from 100 on), and the
// daily-reward icon, which follows the daily screen's rule about today.
#pragma once

#include "engine/SceneObject.h"
#include "engine/WallClock.h"

namespace engine {
class TextVisual;
}

class HomePageLoader : public engine::Component {
 public:
  static HomePageLoader* instance;

  engine::TextVisual* highestBlockText = nullptr;
  engine::TextVisual* levelText = nullptr;  // may be unset
  engine::TextVisual* NextBlock = nullptr;  // may be unset
  engine::SceneObject* UIManager = nullptr;  // opened on a digit transition; may be unset
  engine::SceneObject* iconPng = nullptr;    // the daily-reward icon; may be unset
  int lastDigitCount = 0;
  engine::CivilTime lastCheckedDate;

  // Shows the icon exactly while today's daily reward is still to claim.
  void ToggleDailyRewardIcon();

  void OnStarted() override;
  void OnFrame() override;
  void OnDestroyed() override;
};

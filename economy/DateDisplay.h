// Today's date on the daily screen: the day of the month as a plain number
// and the month abbreviated as the selected language writes it in a date.
// Set when it starts; the screen lives as long as the app, so it is set
// again each time it shows and when the date changes while it shows.
#pragma once

#include "engine/SceneObject.h"
#include "engine/WallClock.h"

namespace engine {
class TextVisual;
}

class DateDisplay : public engine::Component {
 public:
  engine::TextVisual* dayText = nullptr;
  engine::TextVisual* monthText = nullptr;

  void OnStarted() override;
  void OnShown() override;
  void OnFrame() override;

 private:
  void Show();
  engine::CivilTime shown_;  // the date on show
};

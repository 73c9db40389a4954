// The life of a decoration that comes and goes by itself: each time its
// object shows it grows in, may turn slowly, and after a while fades out
// (and, when asked, hides itself). On scaled time, so it stands still with
// the game. One that its screen took away half way does not come back with
// the screen.
#pragma once

#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace ui {

class Flourish : public engine::Component {
 public:
  float growFrom = 0.6f;   // the scale it grows from
  float growTime = 0.3f;   // seconds to its full size
  float spin = 0;          // degrees a second
  float fadeOutAt = 2.f;   // seconds after showing when it starts to fade
  float fadeOutTime = 0.4f;
  bool hideWhenFaded = true;

  // Seconds since it last showed.
  float Age() const { return age_; }

  void OnCreated() override;
  void OnShown() override;
  void OnFrame() override;
  void OnHidden() override;

 private:
  void Apply();
  float End() const { return fadeOutAt + fadeOutTime; }
  engine::FadeGroup* group_ = nullptr;
  float age_ = 0;
  bool cutShort_ = false;
};

}  // namespace ui

// A glow that breathes: while the component is active, the group alpha of
// `ObjectToAnim` fades from 0.5 to 1 and back, 0.8 s each way, for as long
// as that object shows. One loop runs at a time; a glow that shows again is
// taken up on the next frame. The glow is ambient motion
// (SceneObject::AmbientMotion).
#pragma once

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class FadeGroup;
}

class GlowAnim : public engine::Component {
 public:
  static constexpr float kLow = 0.5f, kHigh = 1.f, kFade = 0.8f;

  engine::SceneObject* ObjectToAnim = nullptr;
  engine::FadeGroup* group = nullptr;  // found on ObjectToAnim, added when missing
  bool isFading = false;               // a loop runs

  void OnFrame() override;
  void OnHidden() override;

 private:
  engine::Routine GlowLoop();
  engine::Routine Fade(float from, float to);
};

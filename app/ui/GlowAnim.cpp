/*
 * OnFrame starts a routine that swings the group's alpha until the target hides, and isFading
 * keeps a second one from starting meanwhile.
 */
#include "app/ui/GlowAnim.h"

#include <algorithm>

#include "engine/Accessibility.h"

#include "engine/Scene.h"
#include "engine/Visuals.h"

void GlowAnim::OnFrame() {
  if (isFading || !ObjectToAnim || !ObjectToAnim->ActiveInHierarchy()) return;
  group = ObjectToAnim->GetComponent<engine::FadeGroup>();
  if (!group) group = ObjectToAnim->AddComponent<engine::FadeGroup>();
  // A breathing glow is ambient motion: drawn a few times a second, and
  // only where it is.
  ObjectToAnim->SetAmbientMotion(true);
  isFading = true;
  StartRoutine(GlowLoop());
}

void GlowAnim::OnHidden() {
  // Hiding stops the loop.
  isFading = false;
}

engine::Routine GlowAnim::GlowLoop() {
  while (ObjectToAnim && ObjectToAnim->ActiveInHierarchy()) {
    if (engine::access::ReduceMotion()) {
      group->alpha = kHigh;
      // Without this wait the loop would spin forever within one frame while motion is reduced.
      co_await engine::NextFrame();
      continue;
    }
    co_await Fade(kLow, kHigh);
    co_await Fade(kHigh, kLow);
  }
  isFading = false;
}

engine::Routine GlowAnim::Fade(float from, float to) {
  for (float elapsed = 0;;) {
    // Halfway up, 0.4 s of 0.8 gives 0.75; the clamp makes a late last frame land exactly on `to`.
    group->alpha = from + (to - from) * std::clamp(elapsed / kFade, 0.f, 1.f);
    if (elapsed >= kFade) break;
    elapsed += GetScene().Clock().deltaTime;
    co_await engine::NextFrame();
  }
}

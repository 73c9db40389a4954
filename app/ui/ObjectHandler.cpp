/*
 * Takes an object from tap to open: ClickObject starts a shake, its completion calls Opened, and
 * the opening that brings winCounter to kObjectCount schedules OpenPanel through the name
 * registered in the constructor.
 */
#include "app/ui/ObjectHandler.h"

#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"

ObjectHandler::ObjectHandler() {
  RegisterInvokable("OpenPanel", [this] { OpenPanel(); });
}

void ObjectHandler::OnDestroyed() { *self_ = nullptr; }

void ObjectHandler::ClickObject(engine::SceneObject* obj) {
  if (!obj) return;
  // Once only: the opened object no longer takes taps.
  if (auto* button = obj->GetComponent<engine::PushButton>()) button->SetEnabled(false);
  // The completion keeps only a weak pointer to the shared cell, and OnDestroyed sets the cell to
  // null, so a shake that ends late calls nothing.
  std::weak_ptr<ObjectHandler*> weak = self_;
  // With less motion the punch has strength 0 but keeps its duration, so the opening still follows
  // through the same completion.
  GetScene()
      .Tweens()
      .PunchScale(obj, engine::Vec3::One(engine::access::ReduceMotion() ? 0.f : 0.35f), 1.f, 3, 1.f)
      .SetEase(engine::Ease::Linear)
      .OnComplete([weak, obj] {
        if (auto self = weak.lock(); self && *self) (*self)->Opened(obj);
      });
}

void ObjectHandler::Opened(engine::SceneObject* obj) {
  if (auto* image = obj->GetComponent<engine::ImageVisual>()) image->SetEnabled(false);
  if (obj->ChildCount() > 0) obj->Child(0)->SetActive(false);
  if (obj->ChildCount() > 1) PlayBurst(obj->Child(1));
  ++winCounter;
  if (winCounter != kObjectCount) return;
  if (winParticles) winParticles->SetActive(true);
  Invoke("OpenPanel", kOpenPanelDelay);
}

// Stands in for a particle effect: the burst shows, swells by half and fades.
void ObjectHandler::PlayBurst(engine::SceneObject* effect) {
  effect->SetActive(true);
  auto* group = effect->GetComponent<engine::FadeGroup>();
  if (!group) group = effect->AddComponent<engine::FadeGroup>();
  group->alpha = 1.f;
  const engine::Vec3 from = effect->LocalScale();
  const engine::Vec3 to = engine::access::ReduceMotion() ? from : from * 1.5f;
  // The tween belongs to the effect's object, so it ends with it.
  GetScene().Tweens().Custom(effect, kBurstSeconds, nullptr, [effect, group, from, to](float k) {
    // Halfway (k = 0.5) a full burst stands at 1.25 times its scale with alpha 0.5.
    effect->SetLocalScale(from + (to - from) * k);
    group->alpha = 1.f - k;
  });
}

void ObjectHandler::OpenPanel() {
  if (levelUpPanel) levelUpPanel->SetActive(true);
}

/*
 * Runs the start-up when the root is created, then advances two clocks each frame: one reseeds the
 * random generator about every 5 scaled seconds, the other runs down the grace time. Resuming the
 * app calls `returnInterstitial` if that time is spent and the hook is set.
 */
#include "app/UIManager.h"

#include <cstdlib>

#include "app/InitScript.h"
#include "app/KeyBoardListener.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

UIManager* UIManager::selfInstance = nullptr;

void UIManager::UpdateRandomState(int seed) {
  if (seed != -1) {
    engine::Random::InitState(seed);
    return;
  }
  // Widened to 64 bits before llabs, because the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  const int64_t hash = std::llabs(static_cast<int64_t>(engine::Uuid::New().HashCode()));
  int64_t ticks = 0;
  if (auto* scene = engine::Scene::Current(); scene && scene->GetPlatform())
    ticks = scene->GetPlatform()->LocalClockTicks();
  // Yields 0 to 9999: ticks of 12345678 leave 345678, then 3456. Without a platform it is 0 and
  // the hash alone seeds.
  const int64_t clockPart = (ticks % 1000000) / 100;
  engine::Random::InitState(static_cast<int32_t>(static_cast<uint32_t>(hash + clockPart)));
}

void UIManager::ButtonVisible(engine::SceneObject* btn, bool visible) {
  if (!btn) return;
  if (auto* b = btn->GetComponent<engine::PushButton>()) b->SetEnabled(visible);
  const engine::Color tint = visible ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
  std::vector<engine::ImageVisual*> images;
  btn->GetComponentsInChildren(images, true);
  for (auto* i : images) i->color = tint;
  std::vector<engine::TextVisual*> texts;
  btn->GetComponentsInChildren(texts, true);
  for (auto* t : texts) t->color = tint;
}

void UIManager::OnCreated() {
  // Comes before `selfInstance` is set, so start-up code cannot reach this object through it.
  InitScript::InitAll();
  auto& scene = GetScene();
  kbl = scene.FindComponent<KeyBoardListener>();
  canvas = scene.Find("Canvas");
  selfInstance = this;
}

void UIManager::OnFrame() {
  const float dt = GetScene().Clock().deltaTime;
  firstNgsTime -= dt;
  if (firstNgsTime < 0) firstNgsTime = 0;
  resetRandomTim += dt;
  if (resetRandomTim >= 5.f) {
    resetRandomTim = 0;
    UpdateRandomState(-1);
  }
}

void UIManager::OnAppPaused(bool paused) {
  if (paused) return;
  // A first return with 6 seconds left calls nothing; the next one does, however soon it comes.
  if (firstNgsTime <= 0 && returnInterstitial) returnInterstitial();
  // The grace period applies only until the first return.
  firstNgsTime = 0;
}

UIManager::~UIManager() {
  if (selfInstance == this) selfInstance = nullptr;
}

void UIManager::OnDestroyed() {
  if (selfInstance == this) selfInstance = nullptr;
}

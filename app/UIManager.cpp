#include "app/UIManager.h"

#include <cstdlib>

#include "app/InitScript.h"
#include "engine/Random.h"
#include "engine/Scene.h"

UIManager* UIManager::selfInstance = nullptr;

void UIManager::UpdateRandomState(int seed) {
  if (seed != -1) {
    engine::Random::InitState(seed);
    return;
  }
  const int64_t hash = std::llabs(static_cast<int64_t>(engine::Uuid::New().HashCode()));
  int64_t ticks = 0;
  if (auto* scene = engine::Scene::Current(); scene && scene->GetPlatform())
    ticks = scene->GetPlatform()->LocalClockTicks();
  const int64_t clockPart = (ticks % 1000000) / 100;
  engine::Random::InitState(static_cast<int32_t>(static_cast<uint32_t>(hash + clockPart)));
}

void UIManager::OnCreated() {
  InitScript::InitAll();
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
  // The return-from-background interstitial joins with the ads; the grace
  // period ends at the first return in every case.
  firstNgsTime = 0;
}

void UIManager::OnDestroyed() {
  if (selfInstance == this) selfInstance = nullptr;
}

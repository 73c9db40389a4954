/*
 * Runs the start-up when created, finds the canvas, the key listener and the two ad channels in
 * the scene, and then publishes itself through `selfInstance`. Frame time drives two clocks: a
 * grace period counting down and a reseed timer counting up. A return from the background reads
 * the first to decide whether to ask for an interstitial.
 */
#include "app/shell/UIManager.h"

#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "app/shell/InitScript.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/RandomReseed.h"
#include "app/ui/BasePanel.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

UIManager* UIManager::selfInstance = nullptr;

namespace {

// The scene's one live instance of a channel; a later copy has disabled
// itself and is on its way out.
template <class T>
T* FindLive(const engine::Scene& scene) {
  std::vector<T*> found;
  scene.Root()->GetComponentsInChildren(found, true);
  for (T* c : found)
    if (!c->Duplicate()) return c;
  return nullptr;
}

}  // namespace

void UIManager::UpdateRandomState(int seed) { ReseedRandom(seed); }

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
  // Comes first, so the store is open and the player record read before this root can be reached
  // through `selfInstance`, set last.
  InitScript::InitAll();
  auto& scene = GetScene();
  kbl = scene.FindComponent<KeyBoardListener>();
  KNinstance = FindLive<KelmarNativeInstance>(scene);
  KAinstance = FindLive<KelmarAdsInstance>(scene);
  canvas = scene.Find("Canvas");
  selfInstance = this;
}

void UIManager::OnFrame() {
  const float dt = GetScene().Clock().deltaTime;
  firstNgsTime -= dt;
  if (firstNgsTime < 0) firstNgsTime = 0;
  resetRandomTim += dt;
  if (resetRandomTim >= 5.f) {
    // Drops any excess instead of carrying it over: a frame that brings the timer to 7.2 causes
    // one reseed, and counting restarts at 0.
    resetRandomTim = 0;
    UpdateRandomState(-1);
  }
}

void UIManager::OnAppPaused(bool paused) {
  if (paused) return;
  // With the start value of 10, a return after 4 seconds asks for nothing, yet the next return
  // may.
  if (KAinstance && KAinstance->adData.busyAd && firstNgsTime <= 0) KAinstance->ShowNGS(false);
  // The grace period applies only until the first return.
  firstNgsTime = 0;
}

// The panels record the previous panel of a switch in `prePanel`.
UIManager::UIManager() { BasePanel::previousPanel = &prePanel; }

UIManager::~UIManager() {
  // Cleared only if still ours, so a root destroyed late leaves a newer root's pointer in place.
  if (BasePanel::previousPanel == &prePanel) BasePanel::previousPanel = nullptr;
  if (selfInstance == this) selfInstance = nullptr;
}

void UIManager::OnDestroyed() {
  if (selfInstance == this) selfInstance = nullptr;
}

#include "economy/TreasureTwo.h"

#include <algorithm>

#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"

void TreasureTwo::OnStarted() {
  coinValue = 0;
  coin1Value = 10;
  ShowCounts();
}

void TreasureTwo::ShowCounts() {
  if (coin) coin->text = std::to_string(coinValue);
  if (coin1) coin1->text = std::to_string(coin1Value);
}

void TreasureTwo::StartCoinAnimation() {
  if (!IsActiveAndEnabled()) return;
  if (launches_.Running()) StopRoutine(launches_);
  launches_ = StartRoutine(Launches());
}

engine::Routine TreasureTwo::Launches() {
  const double start = GetScene().Clock().time;
  for (;;) {
    co_await engine::Wait(kLaunchEvery);
    if (GetScene().Clock().time - start > kLaunchFor + 1e-4) break;
    Launch();
  }
}

void TreasureTwo::Launch() {
  if (!coinTemplate || !coinStart || !coinPos || !parent) return;
  engine::SceneObject* c = coinTemplate(parent);
  if (!c) return;
  // The flight's end in the holder's own units: the coin is put there first.
  c->SetWorldPosition(coinPos->WorldPosition());
  const engine::Vec2 to = c->AnchoredPosition();
  // With less motion the coin is at the counter from the start and counts
  // after the same flight time.
  if (!engine::access::ReduceMotion()) c->SetWorldPosition(coinStart->WorldPosition());
  flying_.push_back(c);
  GetScene().Tweens().Move(c, to, kFlight).SetEase(engine::Ease::InQuad).OnComplete([this, c] { Arrived(c); });
}

void TreasureTwo::Arrived(engine::SceneObject* c) {
  flying_.erase(std::remove(flying_.begin(), flying_.end(), c), flying_.end());
  c->Destroy();
  if (sound) sound->Play();
  ++coinValue;
  --coin1Value;
  if (coin1Value <= 1) {
    if (launches_.Running()) StopRoutine(launches_);
    coin1Value = 11;
  }
  ShowCounts();
}

void TreasureTwo::DropFlying() {
  // The flights' completions refer to this component.
  for (engine::SceneObject* c : flying_) {
    GetScene().Tweens().Kill(c);
    c->Destroy();
  }
  flying_.clear();
}

void TreasureTwo::OnHidden() {
  DropFlying();
}

void TreasureTwo::OnDestroyed() {
  DropFlying();
}

// The coin fly-in that decorates the new-digit bonus and the result screen:
// a coin every 0.15 s flies from `coinStart` to `coinPos` in 0.25 s, for
// 1.5 s at most. Each arrival rings, counts one up on `coin` and one down on
// `coin1`; when `coin1` gets to 1 the launches stop and it shows 11 again.
// The counters are decoration: no balance changes here.
#pragma once

#include <functional>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class SoundSource;
class TextVisual;
}  // namespace engine

class TreasureTwo : public engine::Component {
 public:
  static constexpr float kLaunchEvery = 0.15f;
  static constexpr float kLaunchFor = 1.5f;
  static constexpr float kFlight = 0.25f;

  engine::TextVisual* coin = nullptr;   // may be unset
  engine::TextVisual* coin1 = nullptr;  // may be unset
  // Makes one flying coin under the given parent.
  std::function<engine::SceneObject*(engine::SceneObject* parent)> coinTemplate;
  engine::SceneObject* coinStart = nullptr;
  engine::SceneObject* coinPos = nullptr;
  engine::SceneObject* parent = nullptr;  // holds the flying coins
  engine::SoundSource* sound = nullptr;   // may be unset
  int coinValue = 0;
  int coin1Value = 10;

  void OnStarted() override;
  // Starts the launches (again from the beginning when they run).
  void StartCoinAnimation();
  // Coins in the air now.
  size_t Flying() const { return flying_.size(); }

  void OnHidden() override;
  void OnDestroyed() override;

 private:
  engine::Routine Launches();
  void Launch();
  void Arrived(engine::SceneObject* c);
  void ShowCounts();
  void DropFlying();

  engine::RoutineHandle launches_;
  std::vector<engine::SceneObject*> flying_;
};

// Rewards the player sees arrive: gems and power-ups granted by a video, a
// share, a chain, a claim or a bonus fly from where they were earned to the
// counter of their kind on the screen, and the counter ticks up as each
// piece lands, with a ting and a small pulse of the counter's icon.
//
// The grant itself is made at once as before (the balance and the stocks
// hold it in the same frame); only the counters wait: Send holds the amount
// back from them (Balance::HoldBack) and gives it back piece by piece as
// the pieces land. A counter that goes out of sight, a scene that ends or a
// second grant of more than the pieces can carry never loses any of it:
// whatever is still in the air lands at once.
//
// With less motion asked for (engine::access::ReduceMotion) nothing flies:
// the counter shows the grant at once, with the ting.
#pragma once

#include <cstdint>
#include <vector>

#include "economy/Balance.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

// On the icon of a counter (the gem beside a balance, a power-up's button):
// the pieces of its kind fly to it while it shows.
class RewardCounter : public engine::Component {
 public:
  Balance::Held kind = Balance::Held::Gems;

  // The icon grows by this share as a piece lands, and settles again over
  // kPulseSeconds.
  static constexpr float kPulse = 0.18f;
  static constexpr float kPulseSeconds = 0.2f;

  void Pulse();
  float PulseLeft() const { return pulse_; }

  void OnCreated() override;
  void OnFrame() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  void Settle();
  float pulse_ = 0;
  engine::Vec3 restScale_{1, 1, 1};
  bool pulsing_ = false;
};

class RewardFlight : public engine::Component {
 public:
  // The last flight layer created; cleared when that one is destroyed.
  static RewardFlight* instance;

  // At most this many pieces carry one grant; each carries its share.
  static constexpr int kMaxPieces = 8;
  // A piece pops out around where it was earned, then flies to the counter;
  // each piece sets off this much after the one before.
  static constexpr float kPopSeconds = 0.12f;
  static constexpr float kFlySeconds = 0.45f;
  static constexpr float kStaggerSeconds = 0.045f;
  // The longest a grant takes to land whole.
  static constexpr float kLongestSeconds = kPopSeconds + kFlySeconds + (kMaxPieces - 1) * kStaggerSeconds;
  // The ting each landing plays (at most one a frame).
  static constexpr const char* kLandSound = "gem";

  // Right after granting `amount` of `kind`: the pieces fly from `from`'s
  // place to the counter of that kind drawn last among those showing. With
  // no layer, no counter showing, less motion, or nothing to carry, the
  // counters show it at once (a counter showing still tings).
  static void Send(Balance::Held kind, int64_t amount, const engine::SceneObject* from);
  static void Send(Balance::Held kind, int64_t amount, engine::Vec2 fromWorld);

  // The counter of `kind` the pieces would fly to now (null: none shows).
  static RewardCounter* CounterFor(Balance::Held kind);

  // Pieces in the air.
  size_t Flying() const { return pieces_.size(); }
  // Lands every piece at once.
  void LandAll();
  // A counter going: what flew to it is given back without an announcement.
  void LandFor(const RewardCounter* counter);

  void OnCreated() override;
  void OnFrame() override;
  void OnHidden() override;
  void OnDestroyed() override;

  // Every counter in the scene, in the order they were created.
  static std::vector<RewardCounter*>& Counters();

 private:
  struct Piece {
    engine::SceneObject* object = nullptr;
    RewardCounter* counter = nullptr;
    Balance::Held kind = Balance::Held::Gems;
    int64_t carries = 0;
    engine::Vec2 from, out, bend;  // world points: start, popped out, the curve's pull
    float size = 0;
    float wait = 0, age = 0;
  };
  void Launch(Balance::Held kind, int64_t amount, engine::Vec2 fromWorld, RewardCounter* counter);
  void Land(Piece& p);
  std::vector<Piece> pieces_;
  uint64_t tingFrame_ = ~uint64_t{0};
  void Ting();
};

// What the board draws over its tiles when something happens to them: a ring
// and a burst of pieces in the tile's colour when a merged tile shows its
// new value (a longer chain, a bigger burst), and the shards of a tile the
// hammer breaks. Decoration only: the tiles' own scales, positions and
// timings are untouched, and none of it plays while the player asks for
// less motion (engine::access::ReduceMotion). The effects reuse a few slots, children of
// this object, which lies over the tiles in their space.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class ImageVisual;
class ParticleBurst;
}  // namespace engine

class BoardEffects : public engine::Component {
 public:
  // Set by the layout.
  std::string ringSprite = "tile_ring";
  float faceSize = 118.f;  // a tile's face at scale 1, layout units

  static constexpr float kRingTime = 0.32f;  // seconds the merge's ring grows and fades
  static constexpr float kBlowRingTime = 0.2f;

  // The merged tile `tile` (a tile of the board, whose layout position is in
  // this object's space) shows its new value. The ring follows the tile
  // while it grows: the tile may still be falling into its cell.
  void Merged(engine::SceneObject* tile, engine::Color colour, int chainLength);
  // The hammer breaks the tile at `at`.
  void Shattered(engine::Vec2 at, engine::Color colour);

  // Effects playing now, and the pieces they have in the air.
  int Playing() const;
  size_t PiecesFlying() const;

  void OnFrame() override;
  void OnHidden() override;

 private:
  struct Slot {
    engine::SceneObject* root = nullptr;
    engine::ImageVisual* ring = nullptr;
    engine::ParticleBurst* burst = nullptr;
    engine::SceneObject* follow = nullptr;
    float age = 0, ringTime = 0, ringFrom = 1, ringTo = 1, ringAlpha = 0, life = 0;
    bool busy = false;
  };
  Slot& Take(engine::Vec2 at);
  void ApplyRing(Slot& s) const;
  std::vector<Slot> slots_;
};

// A short burst of coloured pieces, as confetti: shot out from a point of
// the object's rectangle, they tumble, fall and fade. Each showing of the
// object starts a new burst. Every draw of a burst comes from the global
// random generator, so a seeded run sees the same burst.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Visuals.h"

namespace engine {

class ParticleBurst : public Visual {
 public:
  int count = 80;
  // Where the pieces start, as a fraction of the rectangle (0, 0 is its
  // lower left corner).
  Vec2 origin{0.5f, 0.5f};
  // The direction of the shot in degrees (90 is up) and its half width.
  float angle = 90, spread = 45;
  float startRadius = 0;                  // pieces start this far out along their way
  float speedMin = 900, speedMax = 1700;  // layout units a second
  float gravity = 2200;                   // layout units a second squared, downwards
  float drag = 1.5f;                      // share of the speed lost a second
  float lifeMin = 1.0f, lifeMax = 1.5f;   // seconds
  float fadeFrom = 0.6f;                  // share of its life after which a piece fades out
  Vec2 sizeMin{16, 9}, sizeMax{28, 15};   // layout units
  float spinMax = 720;                    // degrees a second, either way
  float flipMax = 12;                     // radians a second: the piece turning over
  std::vector<Color> colors;              // each piece takes one; none: white
  bool playOnShow = true;

  struct Piece {
    Vec2 position, velocity, size;
    float rotation = 0, spin = 0;  // degrees, degrees a second
    float flip = 0, flipSpeed = 0;
    float age = 0, life = 1;
    Color color;
    // Its opacity now: full, then fading to nothing at the end of its life.
    float Alpha(float fadeFromShare) const;
  };

  // Starts a new burst; the pieces of the last one go.
  void Play();
  // Drops every piece.
  void Clear() { pieces_.clear(); }
  // The pieces still flying.
  const std::vector<Piece>& Pieces() const { return pieces_; }

  void OnShown() override;
  void OnHidden() override;
  void OnFrame() override;
  void Draw(DrawContext& ctx) override;

 private:
  std::vector<Piece> pieces_;
};

}  // namespace engine

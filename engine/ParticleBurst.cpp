/*
 * Simulates and draws a burst of tumbling rectangles. Play rolls every random value of a piece up
 * front, OnFrame then moves, ages and removes pieces without further draws, and Draw turns the
 * survivors into screen quads. All three share the piece list, whose positions are in the object's
 * own space, so a burst follows the object when it moves.
 */
#include "engine/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/Accessibility.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "platform/Platform.h"

namespace engine {

float ParticleBurst::Piece::Alpha(float fadeFromShare) const {
  // A life of zero counts as already over. With life 1, fadeFromShare 0.6 and age 0.8, the result
  // is 1 - 0.2 / 0.4 = 0.5.
  const float t = life > 0 ? age / life : 1.f;
  if (t <= fadeFromShare) return 1.f;
  return math::Clamp01(1.f - (t - fadeFromShare) / std::max(1e-4f, 1.f - fadeFromShare));
}

void ParticleBurst::Play() {
  pieces_.clear();
  const Vec2 start = Object()->RectMin() + Vec2{Object()->Size().x * origin.x, Object()->Size().y * origin.y};
  for (int i = 0; i < count; ++i) {
    Piece p;
    // Degrees to radians; angle 90 with spread 45 shoots between 45 and 135 degrees.
    const float dir = (angle + Random::Range(-spread, spread)) * 0.017453292519943295f;
    const float speed = Random::Range(speedMin, speedMax);
    const Vec2 way{std::cos(dir), std::sin(dir)};
    p.position = start + way * startRadius;
    p.velocity = way * speed;
    p.size = {Random::Range(sizeMin.x, sizeMax.x), Random::Range(sizeMin.y, sizeMax.y)};
    p.rotation = Random::Range(0.f, 360.f);
    p.spin = Random::Range(-spinMax, spinMax);
    p.flip = Random::Range(0.f, 2 * math::kPi);
    p.flipSpeed = Random::Range(-flipMax, flipMax);
    p.life = Random::Range(lifeMin, lifeMax);
    // The integer Range must leave out its upper bound, since size() is one past the last colour.
    p.color = colors.empty() ? Color::White() : colors[static_cast<size_t>(Random::Range(0, static_cast<int>(colors.size())))];
    pieces_.push_back(p);
  }
}

void ParticleBurst::OnShown() {
  if (playOnShow) Play();
}

void ParticleBurst::OnHidden() { pieces_.clear(); }

void ParticleBurst::OnFrame() {
  const float dt = GetScene().Clock().deltaTime;
  // A stopped clock freezes the pieces where they are.
  if (dt <= 0 || pieces_.empty()) return;
  // Drag as a share of the speed each second, whatever the frame length.
  const float keep = std::exp(-drag * dt);
  for (Piece& p : pieces_) {
    p.velocity = p.velocity * keep;
    // Speed is updated before position, so each step moves by the new velocity.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
    p.flip += p.flipSpeed * dt;
    p.age += dt;
  }
  pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.age >= p.life; }),
                pieces_.end());
}

void ParticleBurst::Draw(DrawContext& ctx) {
  // With less motion asked for, the burst is left out (its pieces still
  // fly unseen, so the random draws stay those of every run).
  if (access::ReduceMotion()) return;
  if (pieces_.empty()) return;
  const Affine toWorld = Object()->LocalToWorld();
  const View& view = ctx.GetView();
  for (const Piece& p : pieces_) {
    const float a = color.a * p.Alpha(fadeFrom) * ctx.alpha;
    if (a <= 0.f) continue;
    // A piece turning over shows its edge now and then: its width follows
    // the turn, never quite to nothing.
    const float w = p.size.x * 0.5f * std::max(0.15f, std::fabs(std::cos(p.flip)));
    const float h = p.size.y * 0.5f;
    const float r = p.rotation * 0.017453292519943295f;
    // The piece's own axes, a quarter turn apart; the corners run top left, top right, bottom
    // right, bottom left at zero rotation.
    const Vec2 ux{std::cos(r), std::sin(r)}, uy{-ux.y, ux.x};
    const Vec2 local[4] = {p.position - ux * w + uy * h, p.position + ux * w + uy * h, p.position + ux * w - uy * h,
                           p.position - ux * w - uy * h};
    platform::RectDraw d;
    for (int i = 0; i < 4; ++i) {
      const Vec2 s = view.WorldToScreen(toWorld.Apply(local[i]));
      d.corners[i] = {s.x, s.y};
    }
    // The visual's colour tints each piece; its alpha is already inside a.
    d.color = {p.color.r * color.r, p.color.g * color.g, p.color.b * color.b, p.color.a * a};
    ctx.Draw(d);
  }
}

}  // namespace engine

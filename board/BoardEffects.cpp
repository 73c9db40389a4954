#include "board/BoardEffects.h"

#include <algorithm>

#include "engine/Accessibility.h"
#include "engine/ParticleBurst.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

using engine::Color;
using engine::Vec2;

namespace {

Color Toward(Color c, Color to, float t) {
  Color out = Color::Lerp(c, to, t);
  out.a = c.a;
  return out;
}

}  // namespace

BoardEffects::Slot& BoardEffects::Take(Vec2 at) {
  Slot* slot = nullptr;
  for (Slot& s : slots_)
    if (!s.busy) {
      slot = &s;
      break;
    }
  if (!slot) {
    // The oldest one gives way when every slot plays (a burst lasts well
    // under a second: a handful is plenty).
    if (slots_.size() < 8) {
      Slot s;
      s.root = Object()->CreateChild("Effect" + std::to_string(slots_.size()));
      s.root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      s.root->SetSize({2, 2});
      engine::SceneObject* ring = s.root->CreateChild("Ring");
      ring->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      s.ring = ring->AddComponent<engine::ImageVisual>();
      s.ring->sprite = ringSprite;
      s.burst = s.root->AddComponent<engine::ParticleBurst>();
      s.burst->playOnShow = false;
      s.root->SetActive(false);
      slots_.push_back(s);
      slot = &slots_.back();
    } else {
      slot = &*std::max_element(slots_.begin(), slots_.end(),
                                [](const Slot& a, const Slot& b) { return a.age < b.age; });
    }
  }
  slot->busy = true;
  slot->age = 0;
  slot->root->SetAnchoredPosition(at);
  slot->root->SetActive(true);
  return *slot;
}

void BoardEffects::ApplyRing(Slot& s) const {
  const float t = s.ringTime > 0 ? std::clamp(s.age / s.ringTime, 0.f, 1.f) : 1.f;
  const float grow = engine::Evaluate(engine::Ease::OutCubic, t);
  s.ring->Object()->SetSize(Vec2{faceSize, faceSize} * (s.ringFrom + (s.ringTo - s.ringFrom) * grow));
  s.ring->color.a = s.ringAlpha * (1.f - t) * (1.f - t);
  s.ring->Object()->SetActive(t < 1.f);
}

void BoardEffects::Merged(engine::SceneObject* tile, Color colour, int chainLength) {
  if (engine::access::ReduceMotion() || !tile) return;
  Slot& s = Take(tile->AnchoredPosition());
  s.follow = tile;
  // A ring in a light tint of the tile swells out of its edge and fades.
  s.ring->color = Toward(colour, Color::White(), 0.55f);
  s.ringTime = kRingTime;
  s.ringFrom = 0.95f;
  s.ringTo = 1.55f + 0.03f * static_cast<float>(std::min(chainLength - 2, 10));
  s.ringAlpha = 0.95f;
  ApplyRing(s);
  // Pieces of the tile's colour, lighter and white, thrown all round; a
  // longer chain throws more of them, faster.
  engine::ParticleBurst& b = *s.burst;
  const float more = static_cast<float>(std::clamp(chainLength - 2, 0, 10));
  b.count = 14 + static_cast<int>(more) * 4;
  b.startRadius = faceSize * 0.42f;  // from the rim: the new value stays clear
  b.angle = 90;
  b.spread = 180;
  b.speedMin = 380 + 30 * more;
  b.speedMax = 820 + 70 * more;
  b.gravity = 1500;
  b.drag = 3.f;
  b.lifeMin = 0.35f;
  b.lifeMax = 0.6f;
  b.fadeFrom = 0.45f;
  b.sizeMin = {16, 12};
  b.sizeMax = {28, 20};
  b.spinMax = 600;
  b.colors = {colour, colour, Toward(colour, Color::White(), 0.45f), Color::White()};
  b.Play();
  s.life = std::max(s.ringTime, b.lifeMax);
}

void BoardEffects::Shattered(Vec2 at, Color colour) {
  if (engine::access::ReduceMotion()) return;
  Slot& s = Take(at);
  s.follow = nullptr;
  // A short white shock at the blow, then the tile's pieces fly off and
  // fall.
  s.ring->color = Color::White();
  s.ringTime = kBlowRingTime;
  s.ringFrom = 0.7f;
  s.ringTo = 1.35f;
  s.ringAlpha = 0.9f;
  ApplyRing(s);
  engine::ParticleBurst& b = *s.burst;
  b.count = 18;
  b.startRadius = faceSize * 0.2f;
  b.angle = 90;
  b.spread = 180;
  b.speedMin = 500;
  b.speedMax = 1150;
  b.gravity = 2800;
  b.drag = 1.2f;
  b.lifeMin = 0.45f;
  b.lifeMax = 0.7f;
  b.fadeFrom = 0.6f;
  b.sizeMin = {18, 11};
  b.sizeMax = {36, 22};
  b.spinMax = 900;
  b.colors = {colour, Toward(colour, {0, 0, 0, 1}, 0.3f), Toward(colour, Color::White(), 0.35f)};
  b.Play();
  s.life = std::max(s.ringTime, b.lifeMax);
}

int BoardEffects::Playing() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.busy; }));
}

size_t BoardEffects::PiecesFlying() const {
  size_t n = 0;
  for (const Slot& s : slots_)
    if (s.busy) n += s.burst->Pieces().size();
  return n;
}

void BoardEffects::OnFrame() {
  const float dt = GetScene().Clock().deltaTime;
  for (Slot& s : slots_) {
    if (!s.busy) continue;
    s.age += dt;
    // Only while the ring grows: no tile is taken for another use that soon
    // (a move locks touches for longer).
    if (s.follow && s.age <= s.ringTime && s.follow->ActiveSelf()) s.root->SetAnchoredPosition(s.follow->AnchoredPosition());
    ApplyRing(s);
    if (s.age >= s.life && s.burst->Pieces().empty()) {
      s.busy = false;
      s.root->SetActive(false);
    }
  }
}

void BoardEffects::OnHidden() {
  for (Slot& s : slots_) {
    s.busy = false;
    if (s.root) s.root->SetActive(false);
  }
}

#include "economy/RewardFlight.h"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioSystem.h"
#include "engine/Accessibility.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// The picture of a piece of each kind: a gem, or a power-up's button face
// with its glyph.
struct Look {
  const char* face;
  const char* glyph;
  float size;  // layout units
};
constexpr Look kLooks[Balance::kHeldKinds] = {
    {"coin", nullptr, 92},
    {"btn_round", "icon_hint", 100},
    {"btn_round", "icon_hammer", 100},
    {"btn_round", "icon_undo", 100},
};

// The path from the root: each ancestor's sibling index, top first. A list
// that sorts later is drawn later (over the other).
std::vector<int> DrawPath(const engine::SceneObject* o) {
  std::vector<int> path;
  for (; o && o->Parent(); o = o->Parent()) path.push_back(o->SiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

bool Shows(const engine::SceneObject* o) {
  if (!o || !o->ActiveInHierarchy() || o->Destroying()) return false;
  for (const engine::SceneObject* a = o; a; a = a->Parent())
    if (const engine::FadeGroup* g = a->GetFadeGroup(); g && g->Enabled() && g->alpha <= 0.01f) return false;
  return true;
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

// -------------------------------------------------------- RewardCounter ---

void RewardCounter::OnCreated() {
  restScale_ = Object()->LocalScale();
  RewardFlight::Counters().push_back(this);
}

void RewardCounter::OnDestroyed() {
  if (RewardFlight::instance) RewardFlight::instance->LandFor(this);
  auto& all = RewardFlight::Counters();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void RewardCounter::Pulse() {
  if (engine::access::ReduceMotion()) return;
  if (!pulsing_) restScale_ = Object()->LocalScale();
  pulsing_ = true;
  pulse_ = kPulseSeconds;
}

void RewardCounter::OnFrame() {
  if (!pulsing_) return;
  pulse_ = std::max(0.f, pulse_ - GetScene().Clock().unscaledDeltaTime);
  // Up at once, back along a smooth fall.
  const float grow = 1.f + kPulse * engine::Evaluate(engine::Ease::OutQuad, pulse_ / kPulseSeconds);
  Object()->SetLocalScale({restScale_.x * grow, restScale_.y * grow, restScale_.z});
  if (pulse_ <= 0) Settle();
}

void RewardCounter::Settle() {
  if (pulsing_) Object()->SetLocalScale(restScale_);
  pulsing_ = false;
  pulse_ = 0;
}

void RewardCounter::OnHidden() {
  Settle();
}

// --------------------------------------------------------- RewardFlight ---

RewardFlight* RewardFlight::instance = nullptr;

std::vector<RewardCounter*>& RewardFlight::Counters() {
  static std::vector<RewardCounter*> all;
  return all;
}

RewardCounter* RewardFlight::CounterFor(Balance::Held kind) {
  RewardCounter* best = nullptr;
  std::vector<int> bestPath;
  for (RewardCounter* c : Counters()) {
    if (c->kind != kind || !Shows(c->Object())) continue;
    std::vector<int> path = DrawPath(c->Object());
    if (!best || path > bestPath) {
      best = c;
      bestPath = std::move(path);
    }
  }
  return best;
}

void RewardFlight::Send(Balance::Held kind, int64_t amount, const engine::SceneObject* from) {
  Send(kind, amount, from ? from->WorldPosition() : Vec2{0, 0});
}

void RewardFlight::Send(Balance::Held kind, int64_t amount, Vec2 fromWorld) {
  if (amount <= 0) return;
  RewardCounter* counter = CounterFor(kind);
  if (!counter) return;
  RewardFlight* layer = instance;
  if (!layer || !layer->Object()->ActiveInHierarchy() || engine::access::ReduceMotion()) {
    if (layer) layer->Ting();
    else AudioSystem::playEffect(kLandSound);
    return;
  }
  layer->Launch(kind, amount, fromWorld, counter);
}

void RewardFlight::Launch(Balance::Held kind, int64_t amount, Vec2 fromWorld, RewardCounter* counter) {
  const int n = static_cast<int>(std::min<int64_t>(amount, kMaxPieces));
  const Look& look = kLooks[static_cast<int>(kind)];
  // The path in the layer's own units (layout units, as the reach and the
  // sizes are), put into the world as each frame draws it.
  const engine::Affine toLocal = Object()->LocalToWorld().Inverse();
  const Vec2 from = toLocal.Apply(fromWorld);
  const Vec2 to = toLocal.Apply(counter->Object()->WorldPosition());
  Balance::HoldBack(kind, amount);
  for (int i = 0; i < n; ++i) {
    Piece p;
    p.kind = kind;
    p.counter = counter;
    // Shares that add up to the amount, the larger ones last.
    p.carries = amount * (i + 1) / n - amount * i / n;
    p.from = from;
    // Out around the start on a golden-angle spiral, so a grant's pieces
    // spread evenly whatever their number, then along a curve that bows
    // away from the straight line to the counter.
    const float angle = 2.39996f * static_cast<float>(i) + 0.6f;
    const float reach = n == 1 ? 0.f : 50.f + 70.f * std::sqrt(static_cast<float>(i + 1) / static_cast<float>(n));
    // Kept inside the screen (the layer's origin is its middle).
    const Vec2 room{Object()->Size().x / 2 - look.size, Object()->Size().y / 2 - look.size};
    p.out = {std::clamp(from.x + reach * std::cos(angle), -room.x, room.x),
             std::clamp(from.y + reach * std::sin(angle), -room.y, room.y)};
    const Vec2 mid = Lerp(p.out, to, 0.5f);
    const Vec2 d{to.x - p.out.x, to.y - p.out.y};
    const float side = i % 2 == 0 ? 0.22f : -0.22f;
    p.bend = {mid.x - d.y * side, mid.y + d.x * side};
    p.size = look.size;
    p.wait = kStaggerSeconds * static_cast<float>(i);
    engine::SceneObject* o = Object()->CreateChild("RewardPiece");
    o->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o->SetSize({look.size, look.size});
    auto* face = o->AddComponent<engine::ImageVisual>();
    face->sprite = look.face;
    if (look.glyph) {
      engine::SceneObject* g = o->CreateChild("Glyph");
      g->Stretch();
      g->SetLocalScale(Vec3::One(0.62f));
      g->AddComponent<engine::ImageVisual>()->sprite = look.glyph;
    }
    o->SetWorldPosition(fromWorld);
    o->SetLocalScale(Vec3::One(0.f));
    p.object = o;
    pieces_.push_back(p);
  }
}

void RewardFlight::OnCreated() {
  instance = this;
  auto& res = engine::Resources::Get();
  for (const Look& look : kLooks) {
    res.LoadSprite(look.face);
    if (look.glyph) res.LoadSprite(look.glyph);
  }
}

void RewardFlight::OnFrame() {
  const float dt = GetScene().Clock().unscaledDeltaTime;
  const engine::Affine toWorld = Object()->LocalToWorld();
  const engine::Affine toLocal = toWorld.Inverse();
  for (size_t i = 0; i < pieces_.size();) {
    Piece& p = pieces_[i];
    // A counter gone out of sight takes what was on its way at once.
    if (!Shows(p.counter->Object())) {
      Land(p);
      pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (p.wait > 0) {
      p.wait -= dt;
      ++i;
      continue;
    }
    p.age += dt;
    const Vec2 to = toLocal.Apply(p.counter->Object()->WorldPosition());
    if (p.age < kPopSeconds) {
      const float t = engine::Evaluate(engine::Ease::OutBack, p.age / kPopSeconds);
      p.object->SetWorldPosition(toWorld.Apply(Lerp(p.from, p.out, t)));
      p.object->SetLocalScale(Vec3::One(std::max(0.f, t)));
    } else if (p.age < kPopSeconds + kFlySeconds) {
      // Slow at first, fast into the counter, along the curve out-bend-to.
      const float t = engine::Evaluate(engine::Ease::InQuad, (p.age - kPopSeconds) / kFlySeconds);
      p.object->SetWorldPosition(toWorld.Apply(Lerp(Lerp(p.out, p.bend, t), Lerp(p.bend, to, t), t)));
      p.object->SetLocalScale(Vec3::One(1.f - 0.35f * t));
    } else {
      Land(p);
      pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void RewardFlight::Land(Piece& p) {
  if (p.object) p.object->Destroy();
  p.object = nullptr;
  Balance::HoldBack(p.kind, -p.carries);
  if (!p.counter->Object()->Destroying() && Shows(p.counter->Object())) {
    p.counter->Pulse();
    Ting();
  }
}

void RewardFlight::Ting() {
  const uint64_t frame = GetScene().Clock().frame;
  if (frame == tingFrame_) return;
  tingFrame_ = frame;
  AudioSystem::playEffect(kLandSound);
}

void RewardFlight::LandFor(const RewardCounter* counter) {
  for (size_t i = 0; i < pieces_.size();) {
    if (pieces_[i].counter != counter) {
      ++i;
      continue;
    }
    // Given back without a word: a counter goes with its screen, and the
    // others show the balance again with its next announcement.
    const Piece p = pieces_[i];
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
    if (p.object) p.object->Destroy();
    Balance::HoldBack(p.kind, -p.carries, false);
  }
}

void RewardFlight::LandAll() {
  std::vector<Piece> all;
  all.swap(pieces_);
  for (Piece& p : all) Land(p);
}

void RewardFlight::OnHidden() {
  LandAll();
}

void RewardFlight::OnDestroyed() {
  // The scene is going: what was on its way is given back without a word to
  // counters that are going too.
  for (const Piece& p : pieces_) Balance::HoldBack(p.kind, -p.carries, false);
  pieces_.clear();
  if (instance == this) instance = nullptr;
}

#include "board/Dot.h"

#include <algorithm>
#include <cmath>

#include "board/BoardEffects.h"
#include "board/Game.h"
#include "board/Res.h"
#include "board/Rules.h"
#include "engine/Accessibility.h"
#include "engine/Random.h"
#include "engine/Scene.h"

using engine::Ease;
using engine::LoopType;
using engine::Vec2;
using engine::Vec3;

int64_t Dot::ValueOfLevel(int level) { return rules::ValueOfLevel(level); }

std::string Dot::FormatNumber(int64_t value) { return Game::FormatNumber(value); }

void Dot::StopTweens() {
  auto& tweens = GetScene().Tweens();
  tweens.Kill(Object());
  if (baseDotTran) tweens.Kill(baseDotTran);
  // A fade cut short leaves the tile whole.
  SetAlpha(1);
}

void Dot::OnShown() {
  StopTweens();
  mvToDead = false;
  mvToTarget = nullptr;
  Object()->SetLocalRotation({0, 0, 0});
  if (Game::main) Object()->SetSize({Game::main->cellWidth, Game::main->cellWidth});
  Object()->SetLocalScale(Vec3::One(kRestScale));
  Object()->SetSiblingIndex(1);
  Widget::OnShown();
  if (waveDot) waveDot->Object()->SetActive(false);
  if (warnDot) warnDot->Object()->SetActive(false);
  for (engine::ImageVisual* over : {flashDot, crackDot, hintDot})
    if (over) over->Object()->SetActive(false);
  if (baseDotTran) baseDotTran->SetActive(true);
  shakeTargertZ = 0;
  chainDue_ = 0;
  arrivalSent_ = false;
}

void Dot::UpdateNumLevel(int newNumLevel) {
  numberLevel = newNumLevel;
  number = ValueOfLevel(newNumLevel);
  // A new level ends any wait of the look for a merge.
  chainDue_ = 0;
  ShowLook(newNumLevel);
}

void Dot::ShowLook(int level) {
  lookVersion_ = engine::access::Version();
  const int64_t value = ValueOfLevel(level);
  const engine::Color c = Res::ColorOfLevel(level);
  if (imgDot) imgDot->color = c;
  const bool marks = engine::access::TileMarks();
  const engine::Color ink = LabelColor(c);
  if (labDot) {
    labDot->text = FormatNumber(value);
    labDot->color = ink;
    // Longer labels get a smaller face so that they fit the tile; with the
    // tile marks the number moves up a little over its mark.
    const size_t n = labDot->text.size();
    labDot->fontSize = (n <= 2 ? 60.f : n == 3 ? 52.f : n == 4 ? 42.f : 36.f) * (marks ? 0.78f : 1.f);
    labDot->Object()->SetAnchoredPosition({0, marks ? kMarkedLabelRise : 0.f});
  }
  if (levelMark) {
    levelMark->Object()->SetActive(marks);
    if (marks) {
      levelMark->sprite = Res::MarkOfLevel(level);
      levelMark->color = ink;
    }
  }
  ShowFeedback(value);
}

void Dot::AwaitChain(int tiles, int chainLength, int shownLevel) {
  chainLength_ = chainLength;
  if (tiles <= 0) {
    RevealMerge();
    return;
  }
  chainDue_ = tiles;
  labelWait_ = kLabelWaitMax;
  ShowLook(shownLevel);
}

void Dot::ChainTileArrived() {
  if (chainDue_ > 0 && --chainDue_ == 0) RevealMerge();
}

void Dot::RevealMerge() {
  chainDue_ = 0;
  ShowLook(numberLevel);
  if (engine::access::ReduceMotion()) return;
  if (flashDot) {
    // A white flash over the face that lets the new value through as it
    // fades.
    engine::SceneObject* flash = flashDot->Object();
    flash->SetActive(true);
    flashDot->color.a = kFlashFrom;
    auto& tweens = GetScene().Tweens();
    tweens.Kill(flash);
    tweens.Value(flash, kFlashFrom, 0.f, kFlashTime, [this](float a) { flashDot->color.a = a; })
        .SetEase(Ease::OutQuad)
        .OnComplete([this] { flashDot->Object()->SetActive(false); });
  }
  if (Game::main && Game::main->effects && imgDot)
    Game::main->effects->Merged(Object(), imgDot->color, chainLength_);
}

void Dot::PlayBlow() {
  if (crackDot) crackDot->Object()->SetActive(true);
  if (Game::main && Game::main->effects && imgDot) Game::main->effects->Shattered(Position(), imgDot->color);
}

engine::Color Dot::LabelColor(const engine::Color& face) {
  const float luminance = 0.299f * face.r + 0.587f * face.g + 0.114f * face.b;
  return luminance > 0.6f ? engine::Color{0.13333334f, 0.13333334f, 0.13333334f, 1} : engine::Color{1, 1, 1, 1};
}

void Dot::OnFrame() {
  // A switch of the tile marks since the look was set: the look again.
  if (lookVersion_ != engine::access::Version()) UpdateNumLevel(numberLevel);
}

// At most one mark shows, as all are hidden first. A 64 shows none, 128 and 256 show greatObject,
// 512 shows amazingObject and 1024 shows ohWowObject.
void Dot::ShowFeedback(int64_t v) {
  engine::SceneObject* marks[] = {greatObject, awesomeObject, amazingObject, ohWowObject};
  for (auto* m : marks)
    if (m) m->SetActive(false);
  engine::SceneObject* show = nullptr;
  if (v >= 80 && v <= 299)
    show = greatObject;
  else if (v >= 300 && v <= 499)
    show = awesomeObject;
  else if (v >= 500 && v <= 1000)
    show = amazingObject;
  else if (v >= 1001)
    show = ohWowObject;
  if (show) show->SetActive(true);
}

void Dot::SetCrownActive(bool isActive) {
  if (Crown) Crown->SetActive(isActive);
}

void Dot::UpdatePos(float waitTime, engine::SceneObject* target, bool isMvToDead) {
  waitTim = waitTime;
  mvToTarget = target;
  if (target) LowSiblingIndex();
  if (Game::main) targetPos = Game::main->CellCenter(mPos);
  mvToDead = isMvToDead;
  velocity = {0, 0};
  arrivalSent_ = false;
  restsOnTileBelow = false;
}

void Dot::InvokeUpdate(float dt) {
  if (chainDue_ > 0 && (labelWait_ -= dt) <= 0) RevealMerge();
  if (waitTim > 0) {
    waitTim -= dt;
    return;
  }
  if (mvToTarget) targetPos = mvToTarget->AnchoredPosition();
  const Vec2 before = Position();
  if (before == targetPos) return;
  Vec2 next = engine::math::SmoothDamp(before, targetPos, velocity, smoothTime, kMaxSpeed, dt);
  if (restsOnTileBelow && next.y < before.y && !mvToTarget && !mvToDead) {
    // Falling in its column, a tile rests on the one it lands on until that
    // one moves on: tiles of a column never pass through one another.
    if (const Dot* below = TileBelow(); below && next.y < below->Position().y + Game::main->cellHeight) {
      next.y = std::min(before.y, below->Position().y + Game::main->cellHeight);
      velocity.y = std::max(velocity.y, below->velocity.y);
    }
  }
  SetPosition(next);
  if (mvToTarget && !arrivalSent_ && (next - targetPos).SqrMagnitude() <= kArrivedWithin * kArrivedWithin) {
    arrivalSent_ = true;
    // Under the head's face it has gone into the head: out of sight while it
    // follows it to the end of its way.
    if (baseDotTran) baseDotTran->SetActive(false);
    if (Dot* head = mvToTarget->GetComponent<Dot>()) head->ChainTileArrived();
  }
  if ((before - targetPos).SqrMagnitude() <= 1.f) {
    SetPosition(targetPos);
    if (mvToTarget || mvToDead) Clear(false);
  }
}

const Dot* Dot::TileBelow() const {
  const Game* g = Game::main;
  if (!g) return nullptr;
  const int x = static_cast<int>(mPos.x), y = static_cast<int>(mPos.y);
  // Only a tile coming straight down its column; one on its way from another
  // column (an undo's) may cross.
  if (std::fabs(Position().x - targetPos.x) > 0.5f) return nullptr;
  const Dot* below = g->DotAt(x, y - 1);
  if (!below || below == this || !below->Object()->ActiveSelf()) return nullptr;
  return below;
}

// A destroyed tile never enters the pool; a recycled one is hidden first and waits there for
// NewDot.
void Dot::Clear(bool isRemove) {
  mvToTarget = nullptr;
  Object()->SetActive(false);
  if (isRemove)
    Object()->Destroy();
  else if (Game::main)
    Game::main->RecycleDot(this);
}

void Dot::LowSiblingIndex() { Object()->SetAsFirstSibling(); }

// With less motion asked for (engine::access::ReduceMotion) the tile's
// animations keep their times and their ends, without the movement: a birth
// or a removal is a fade, the hint stands lit, the hammer's shake stands
// still (its angles are still drawn, so every run draws the same numbers)
// and the ripple fades without growing.

void Dot::PlayBornScale(float delayTim) {
  StopTweens();
  if (engine::access::ReduceMotion()) {
    Object()->SetLocalScale(Vec3::One(1));
    SetAlpha(0);
    GetScene()
        .Tweens()
        .Value(Object(), 0.f, 1.f, 0.24f, [this](float v) { SetAlpha(v); })
        .SetDelay(delayTim)
        .SetEase(Ease::OutSine);
    return;
  }
  Object()->SetLocalScale(Vec3::One(0));
  GetScene().Tweens().Scale(Object(), Vec3::One(1), 0.24f).SetDelay(delayTim).SetEase(Ease::OutSine);
}

void Dot::SetAlpha(float a) {
  for (engine::Visual* v : {static_cast<engine::Visual*>(imgDot), static_cast<engine::Visual*>(labDot),
                            static_cast<engine::Visual*>(levelMark)})
    if (v) v->color.a = a;
}

void Dot::PlayGoneScale(float delayTim) {
  StopTweens();
  Object()->SetLocalScale(Vec3::One(1));
  if (engine::access::ReduceMotion()) {
    GetScene()
        .Tweens()
        .Value(Object(), 1.f, 0.f, 0.18f, [this](float v) { SetAlpha(v); })
        .SetDelay(delayTim)
        .SetEase(Ease::OutSine)
        .OnComplete([this] {
          SetAlpha(1);
          Clear(false);
        });
    return;
  }
  GetScene().Tweens().Scale(Object(), Vec3::One(0), 0.18f).SetDelay(delayTim).SetEase(Ease::OutSine).OnComplete([this] {
    Clear(false);
  });
}

void Dot::PlayTipScale(float delayTim, bool needLoop, float scaleSize) {
  StopTweens();
  // The hint: a ring round the tile makes it stand out from the tiles at
  // rest, which are larger than its pulse; the end's wave wears none.
  if (hintDot) hintDot->Object()->SetActive(needLoop);
  if (engine::access::ReduceMotion()) {
    // The hint's tiles stand lit by a halo of their colour; the end's wave
    // shows none.
    Object()->SetLocalScale(Vec3::One(kRestScale));
    if (needLoop && waveDot && imgDot) {
      waveDot->Object()->SetActive(true);
      engine::Color c = imgDot->color;
      c.a = 0.6f;
      waveDot->color = c;
      waveDot->Object()->SetSize(imgDot->Object()->Size() * 1.3f);
    }
    return;
  }
  Object()->SetLocalScale(Vec3::One(1));
  auto& tweens = GetScene().Tweens();
  auto swell = tweens.Scale(Object(), Vec3::One(scaleSize), 0.24f).SetDelay(delayTim).SetEase(Ease::OutSine);
  if (needLoop) {
    swell.SetLoops(-1, LoopType::Yoyo);
  } else {
    tweens.Scale(Object(), Vec3::One(1), 0.24f).SetDelay(delayTim + 0.24f).SetEase(Ease::OutSine);
  }
}

void Dot::PlayWarningShake() {
  if (warnDot) warnDot->Object()->SetActive(true);
  StopTweens();
  float angle;
  if (shakeTargertZ == 0) {
    angle = engine::Random::value() < 0.5f ? engine::Random::Range(-6.f, -4.f) : engine::Random::Range(4.f, 6.f);
  } else {
    angle = shakeTargertZ > 0 ? engine::Random::Range(-6.f, -4.f) : engine::Random::Range(4.f, 6.f);
  }
  shakeTargertZ = angle;
  GetScene()
      .Tweens()
      .Rotate(Object(), {0, 0, engine::access::ReduceMotion() ? 0.f : angle}, engine::Random::Range(0.08f, 0.12f))
      .SetEase(Ease::Linear)
      .OnComplete([this] { PlayWarningShake(); });
}

void Dot::StopTip() {
  StopTweens();
  if (warnDot) warnDot->Object()->SetActive(false);
  if (hintDot) hintDot->Object()->SetActive(false);
  if (waveDot && engine::access::ReduceMotion()) waveDot->Object()->SetActive(false);
  Object()->SetLocalScale(Vec3::One(kRestScale));
  Object()->SetLocalRotation({0, 0, 0});
}

void Dot::PlayWave(float delayTim) {
  StopTweens();
  if (!waveDot || !imgDot) return;
  engine::SceneObject* wave = waveDot->Object();
  wave->SetActive(true);
  const Vec2 faceSize = imgDot->Object()->Size();
  engine::Color c = imgDot->color;
  c.a = 0;
  waveDot->color = c;
  wave->SetSize(faceSize);
  GetScene()
      .Tweens()
      .Value(Object(), 0.f, 1.f, 0.24f,
             [this](float v) {
               engine::Color col = imgDot->color;
               col.a = 1.f - v;
               waveDot->color = col;
               const float grow = engine::access::ReduceMotion() ? 0.f : 0.5f;
               waveDot->Object()->SetSize(imgDot->Object()->Size() * (1.f + grow * v));
             })
      .SetDelay(delayTim)
      .SetEase(Ease::OutSine)
      .OnComplete([this] { waveDot->Object()->SetActive(false); });
}

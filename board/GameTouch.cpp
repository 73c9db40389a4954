// The board's touch and chain: a press starts a chain on a tile, moving over
// neighbours grows it under the link rule or cuts it back, and the release
// merges it (GameMerge.cpp), or in hammer mode strikes (GamePowerUps.cpp).
#include <string>

#include "app/audio/AudioSystem.h"
#include "board/Game.h"
#include "board/Res.h"
#include "board/Rules.h"
#include "engine/Scene.h"

using engine::Vec2;
using engine::Vec3;

namespace {
Dot* DotOf(engine::SceneObject* obj) { return obj ? obj->GetComponent<Dot>() : nullptr; }
}  // namespace

// ---------------------------------------------------------------- touch ---

void Game::OnTouched(int /*index*/, TouchBaseType touchType, Vec3 touchPos) {
  TouchAt(touchType, ScreenToBoard({touchPos.x, touchPos.y}));
}

void Game::TouchAt(TouchBaseType touchType, Vec2 point) {
  if (holdTouchTim > 0 || status != PLAYSTATUS::RUN || IsEnding()) {
    // A chain whose finger lifts while the board stands still (paused, say)
    // merges nothing, and is not left held for the power-ups to wait on.
    if (touchType == TouchBaseType::TouchFinished) ClearLine(false, -1);
    return;
  }
  switch (touchType) {
    case TouchBaseType::TouchMove:
      HoldTouch(point);
      break;
    case TouchBaseType::TouchFinished:
      EndTouch(point);
      break;
    case TouchBaseType::TouchBegan:
      StartTouch(point);
      break;
  }
}

void Game::StartTouch(Vec2 pos) {
  touchTime = static_cast<float>(GetScene().Clock().realTime);
  if (tipStatus == TIPSTATUS::REMOVE) return;
  ClearLine(false, -1);
  int x, y;
  if (!PointToCell(pos, x, y)) return;
  Dot* dot = dots[x][y];
  if (!dot) return;
  needGuideHand = false;
  dot->PlayWave(0);
  Line* line = NewLine(dot);
  if (!line) return;
  line->targetPos = pos;
  linkLines.push_back(line);
  const rules::LinkLevels allowed = rules::LinkLevelsFor(dot->numberLevel, linkLines.size());
  nowLinkLv = allowed.now;
  maxLinkLv = allowed.max;
  AudioSystem::playEffect("p1");
}

void Game::HoldTouch(Vec2 pos) {
  if (tipStatus == TIPSTATUS::REMOVE || linkLines.empty()) return;
  int x, y;
  Dot* touched = nullptr;
  if (PointToCell(pos, x, y) && dots[x][y]) {
    Dot* d = dots[x][y];
    if ((pos - d->Position()).SqrMagnitude() <= 0.2f * cellWidth * cellWidth) touched = d;
  }
  if (touched) {
    // Back onto an earlier tile of the chain: cut the chain back to it.
    const size_t count = linkLines.size();
    for (size_t i = 1; i < count; ++i) {
      if (DotOf(linkLines[i - 1]->linkDots[0]) != touched) continue;
      ClearLine(false, static_cast<int>(count - i));
      Line* last = linkLines.back();
      if (last->linkDots.size() > 1) last->linkDots.erase(last->linkDots.begin() + 1);
      const rules::LinkLevels allowed = rules::LinkLevelsFor(last->numberLevel, linkLines.size());
      nowLinkLv = allowed.now;
      maxLinkLv = allowed.max;
      AudioSystem::playEffect(std::string(Res::SFX_DOT_HEAD) + std::to_string(linkLines.size() % 14 + 1));
      break;
    }
    // Onto a neighbour of the head with an allowed level: extend.
    Line* last = linkLines.back();
    Dot* head = DotOf(last->linkDots[0]);
    if (head && touched != head && rules::LinkLevels{nowLinkLv, maxLinkLv}.Allows(touched->numberLevel) &&
        AreNeighbours(static_cast<int>(head->mPos.x), static_cast<int>(head->mPos.y), x, y)) {
      touched->PlayWave(0);
      const size_t tiles = linkLines.size() + 1;  // the chain with this tile
      last->linkDots.push_back(touched->Object());
      if (Line* next = NewLine(touched)) linkLines.push_back(next);
      const rules::LinkLevels allowed = rules::LinkLevelsFor(touched->numberLevel, tiles);
      nowLinkLv = allowed.now;
      maxLinkLv = allowed.max;
      AudioSystem::playEffect(std::string(Res::SFX_DOT_HEAD) + std::to_string(linkLines.size() % 14 + 1));
    }
  }
  linkLines.back()->targetPos = pos;
}

void Game::EndTouch(Vec2 pos) {
  if (tipStatus == TIPSTATUS::REMOVE) {
    HammerTap(pos);
    return;
  }
  if (linkLines.size() < 2) {
    // A single tile merges nothing; its segment must not stay on screen.
    ClearLine(false, -1);
    return;
  }
  ReleaseChain();
}

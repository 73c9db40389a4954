// The tutorial: four scripted boards of a few tiles across the middle, a
// hand that slides along the chain to draw, and a merge that moves the
// tutorial on; a second after each merge, in which the board takes no
// touch, the next board comes, and after the fourth the first full board
// is dealt.
#include <algorithm>
#include <string>
#include <vector>

#include "app/audio/AudioSystem.h"
#include "app/store/GameUser.h"
#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Res.h"
#include "board/Rules.h"
#include "economy/RewardInventory.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

using engine::Prefs;

void Game::GuideFill() {
  if (dots.empty()) return;
  const int step = GameUser::Instance().guideStep;
  if (step == 0)
    GameClear(false);
  else if (step > 0 && step < rules::kGuideSteps)
    GuideDotClear();
  needGuideHand = true;
  guideMvTime = 0;
  guideBoardStep_ = step;
  for (const rules::CellLevel& t : rules::GuideBoard(step)) {
    const int x = t.cell.x, y = t.cell.y;
    if (Dot* old = dots[x][y]) {  // never two tiles on one cell
      dots[x][y] = nullptr;
      old->Clear(false);
    }
    Dot* d = NewDot(t.level, x, y, CellCenter(x, y));
    if (!d) continue;
    dots[x][y] = d;
    guideDot.push_back(d);
  }
}

void Game::GuideDotClear() {
  // Tiles that merged away point at the merged tile's cell and are back in
  // the pool already; the pool keeps each tile once.
  for (Dot* d : guideDot) {
    const int x = static_cast<int>(d->mPos.x), y = static_cast<int>(d->mPos.y);
    if (InBoard(x, y) && dots[x][y] == d) dots[x][y] = nullptr;
    d->Clear(false);
  }
  guideDot.clear();
}

void Game::GuideMerged(Dot* head) {
  GameUser& record = GameUser::Instance();
  record.guideStep = IntKey::Add(record.guideStep, 1);
  if (record.guideStep >= rules::kGuideSteps) {
    // The tutorial is over. Its last merge plays out on its own board like
    // the others, and the first full board comes a second later; until
    // then the board takes no touch.
    CancelInvoke("GuideFill");
    needGuideHand = false;
    if (listener) listener->UpdateGuideHand(false, {0, 0});
    GameUser::Save();
    Invoke("DealFirstBoard", 1.f);
    holdTouchTim = std::max(holdTouchTim, 1.f);
  } else {
    // The merged board may hold a second chain: until the next board
    // comes the board takes no touch, so no step is skipped.
    Invoke("GuideFill", 1.f);
    holdTouchTim = std::max(holdTouchTim, 1.f);
  }
  CheckAndUnlockNewRange(head->number);
  ClearLine(false, -1);
}

void Game::DealFirstBoard() {
  isGuide = false;
  guideBoardStep_ = -1;
  guideDot.clear();
  AudioSystem::playEffect(Res::SFX_PAGE_FLIP_MORE);
  // The first game starts on this board: a fresh full board of the fixed mix.
  if (listener) listener->GameStarted();
  Prefs().SetInt(PrefKeys::IsGuide1, 0);
  StartGame(model::Opening::Mix);
}

void Game::MoveGuideHand(float dt) {
  if (!needGuideHand) {
    if (listener) listener->UpdateGuideHand(false, {0, 0});
    return;
  }
  guideMvTime = std::min(guideMvTime, rules::kGuideHandPath);
  if (const auto at = rules::GuideHandAt(guideMvTime, guideDot.size())) {
    const engine::Vec2 a = guideDot[at->from]->Position(), b = guideDot[at->from + 1]->Position();
    if (listener) listener->UpdateGuideHand(true, a + (b - a) * at->fraction);
  } else {
    guideMvTime = 0;
  }
  guideMvTime += 1.23f * dt;
}

void Game::ResetGameWithGuide() {
  Prefs().SetInt(PrefKeys::CurrentScore, 0);
  GameUser::Instance().guideStep = 0;
  GameUser::Save();
  // The milestones are celebrated again when reached; the level stays.
  unlockedMilestones.clear();
  for (int64_t m : levelMilestones) Prefs().DeleteKey(PrefKeys::Milestone(m));
  Prefs().Save();
  if (RewardInventory* stocks = RewardInventory::instance) {
    stocks->tipRemoveCount(IntKey::Add(stocks->tipRemoveCount(), 2));
    stocks->tipLightCount(IntKey::Add(stocks->tipLightCount(), 3));
    stocks->tipUndoCount(IntKey::Add(stocks->tipUndoCount(), 3));
  } else {
    engine::Log::Warning("There are no power-up stocks: the tutorial's gift is not given.");
  }
  isGuide = true;
  Prefs().SetInt(PrefKeys::IsGuide1, 1);
  GameInit();
}

// The board controller's core: its geometry, its life in the scene, the
// per-frame step with its callback lists, the start of a board and the pools
// of tiles and links. Touch, merge, refill, the end of a game and the save
// each have a file of their own (GameTouch.cpp, GameMerge.cpp, ...).
#include "board/Game.h"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioSystem.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "board/Res.h"
#include "economy/Balance.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

// Tiles reach their board through this pointer, so it is null whenever no board exists.
Game* Game::main = nullptr;

// The tile values from 1024 to 2^40. The entries from 2^31 on do not fit a 32-bit int, hence the
// LL literals.
const int64_t Game::levelMilestones[31] = {
    1LL << 10, 1LL << 11, 1LL << 12, 1LL << 13, 1LL << 14, 1LL << 15, 1LL << 16, 1LL << 17,
    1LL << 18, 1LL << 19, 1LL << 20, 1LL << 21, 1LL << 22, 1LL << 23, 1LL << 24, 1LL << 25,
    1LL << 26, 1LL << 27, 1LL << 28, 1LL << 29, 1LL << 30, 1LL << 31, 1LL << 32, 1LL << 33,
    1LL << 34, 1LL << 35, 1LL << 36, 1LL << 37, 1LL << 38, 1LL << 39, 1LL << 40};

// ------------------------------------------------------------- geometry ---

bool Game::IsTablet(int widthPx, int heightPx, float dpi) {
  // Without a usable density, 160 dots per inch is assumed, which also avoids a division by zero.
  if (dpi <= 0) dpi = 160;
  const double w = widthPx / static_cast<double>(dpi), h = heightPx / static_cast<double>(dpi);
  const double diagonal = std::sqrt(w * w + h * h);
  const double lo = std::min(widthPx, heightPx), hi = std::max(widthPx, heightPx);
  if (lo <= 0) return false;
  // Both tests must pass: 1536 x 2048 at 264 dpi has a ratio of 1.33 and a diagonal of about 9.7
  // inches, so it is a tablet; 1080 x 2400 has a ratio of 2.22 and is not, however large.
  return hi / lo < 2.0 && diagonal >= 7.0;
}

bool Game::IsTablet() {
  auto* scene = engine::Scene::Current();
  if (!scene || !scene->GetPlatform()) return false;
  const auto m = scene->GetPlatform()->Screen();
  return IsTablet(m.pixelWidth, m.pixelHeight, m.dpi);
}

void Game::BoardLayout() {
  cellSizeX = 5;
  cellSizeY = 7;
  // Columns stand 0.866 of a cell height apart and are shifted by half a cell against each other,
  // which puts all adjoining centres one cell height apart.
  cellWidth = cellHeight * 0.5f * 1.732f;
  const float W = 5 * cellWidth + 2 * offset.x;
  // Seven rows plus the half cell by which the shifted columns stick out. With cellHeight 100 and
  // no offset, H is 750, and the two bottom centres lie at y = -325 and y = -275.
  const float H = 7.5f * cellHeight + 2 * offset.y;
  Object()->SetSize({W, H});
  zeroOddPos = {offset.x + cellWidth / 2 - W / 2, offset.y + cellHeight / 2 - H / 2};
  zeroEvenPos = {zeroOddPos.x, offset.y + cellHeight - H / 2};
}

Vec2 Game::CellCenter(int x, int y) const {
  const Vec2 o = Origin(x);
  return {o.x + static_cast<float>(x) * cellWidth, o.y + static_cast<float>(y) * cellHeight};
}

// The column is found first because the height of the bottom row depends on it. The outputs may be
// written even when the result is false, so callers must check the result before using them.
bool Game::PointToCell(Vec2 p, int& x, int& y) const {
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  const double fx = (static_cast<double>(p.x) - zeroOddPos.x) / cellWidth;
  // Converting a huge or non-finite number to int is undefined, so such points are turned away
  // before rounding.
  if (!std::isfinite(fx) || std::fabs(fx) > 1e6) return false;
  x = engine::math::RoundHalfEven(fx);
  const double fy = (static_cast<double>(p.y) - Origin(x).y) / cellHeight;
  if (!std::isfinite(fy) || std::fabs(fy) > 1e6) return false;
  y = engine::math::RoundHalfEven(fy);
  return InBoard(x, y);
}

bool Game::Neighbour(int x, int y, int k, int& nx, int& ny) const {
  return rules::Neighbour(cellSizeX, cellSizeY, x, y, k, nx, ny);
}

bool Game::AreNeighbours(int x1, int y1, int x2, int y2) const {
  return rules::AreNeighbours(cellSizeX, cellSizeY, x1, y1, x2, y2);
}

rules::LevelGrid Game::Grid() const {
  rules::LevelGrid grid(cellSizeX, cellSizeY);
  if (dots.empty()) return grid;
  // Cells without a tile keep the value the grid was built with.
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y)
      if (dots[x][y]) grid.At(x, y) = dots[x][y]->numberLevel;
  return grid;
}

Vec2 Game::ScreenToBoard(Vec2 screen) const {
  const Vec2 world = GetScene().GetView().ScreenToWorld(screen);
  // Must be the same space as in BoardToWorld, or the two would no longer be inverses.
  engine::SceneObject* space = dotsParent ? dotsParent : Object();
  return space->LocalToWorld().Inverse().Apply(world);
}

Vec2 Game::BoardToWorld(Vec2 local) const {
  engine::SceneObject* space = dotsParent ? dotsParent : Object();
  return space->LocalToWorld().Apply(local);
}

// ----------------------------------------------------------- lifecycle ---

void Game::OnCreated() {
  main = this;
  touchBase = Object()->GetComponent<TouchBase>();
  if (touchBase)
    touchBase->RegistTouchFunc(
        [this](int index, TouchBaseType type, Vec3 pos) { OnTouched(index, type, pos); });
  for (int64_t m : levelMilestones)
    if (Prefs().GetInt(PrefKeys::Milestone(m), 0) == 1) unlockedMilestones.insert(m);
  balanceHandler_ = Balance::Changed().Add([this](int coins) { ShowBalance(coins); });
  RegisterInvokable("GameFinish", [this] { GameFinish(); });
  RegisterInvokable("GuideFill", [this] { GuideFill(); });
  RegisterInvokable("DealFirstBoard", [this] { DealFirstBoard(); });
  LoadLastGameData();
  UpdateCrownStatus();
}

void Game::HidePraiseWords() {
  for (auto* w : {greatObject, awesomeObject, amazingObject, ohWowObject})
    if (w) w->SetActive(false);
}

void Game::OnShown() {
  if (BGActive) BGActive->SetActive(true);
  if (BGNonActive) BGNonActive->SetActive(false);
  HidePraiseWords();
  UpdateCrownStatus();
}

void Game::OnHidden() {
  // The board is disabled: keep the game for the next start.
  GameUser::Instance().SaveLastGameData();
  SaveCurrentGrid();
  // Hiding stopped the announcements and celebrations half way: nothing of
  // them stays on screen, and a milestone's level rise is not lost.
  if (crownPopupImage) crownPopupImage->Object()->SetActive(false);
  if (doubleUpObject) doubleUpObject->SetActive(false);
  if (ConfettiEffect) ConfettiEffect->SetActive(false);
  for (; pendingLevelUps_ > 0; --pendingLevelUps_) RaisePlayerLevel();
}

void Game::OnAppPaused(bool paused) {
  // Coming back from a pause saves nothing, and neither does a stopped board.
  if (!paused || status == PLAYSTATUS::STOP) return;
  GameUser::Instance().SaveLastGameData();
  SaveCurrentGrid();
}

void Game::OnDestroyed() {
  Balance::Changed().Remove(balanceHandler_);
  if (main == this) main = nullptr;
}

void Game::OnFrame() { Step(); }

// ------------------------------------------------------------ callbacks ---

void Game::AddScaleUpdate(const void* owner, OnInvokeUpdate fn) { scaleUpdates_.push_back({owner, std::move(fn)}); }
void Game::AddUnscaleUpdate(const void* owner, OnInvokeUpdate fn) {
  unscaleUpdates_.push_back({owner, std::move(fn)});
}

// Removal only clears the owner at first. Erasing during a pass would shift the entries under the
// running index, so in that case RunCallbacks sweeps them out at its end.
void Game::RemoveScaleUpdate(const void* owner) {
  for (auto& c : scaleUpdates_)
    if (c.owner == owner) c.owner = nullptr;
  if (!iteratingScaled_)
    scaleUpdates_.erase(std::remove_if(scaleUpdates_.begin(), scaleUpdates_.end(),
                                       [](const Callback& c) { return c.owner == nullptr; }),
                        scaleUpdates_.end());
}

void Game::RemoveUnscaleUpdate(const void* owner) {
  for (auto& c : unscaleUpdates_)
    if (c.owner == owner) c.owner = nullptr;
  if (!iteratingUnscaled_)
    unscaleUpdates_.erase(std::remove_if(unscaleUpdates_.begin(), unscaleUpdates_.end(),
                                         [](const Callback& c) { return c.owner == nullptr; }),
                          unscaleUpdates_.end());
}

void Game::RunCallbacks(std::vector<Callback>& list, float dt, bool& iterating) {
  // Parts added during the pass start on the next frame; parts removed
  // during the pass are skipped.
  iterating = true;
  const size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    if (!list[i].owner) continue;
    // Called through a copy, because the callback may add entries and make the vector reallocate,
    // which would destroy the function while it runs.
    auto fn = list[i].fn;
    fn(dt);
  }
  iterating = false;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Callback& c) { return c.owner == nullptr; }),
             list.end());
}

void Game::Step() {
  const auto& clock = GetScene().Clock();
  const float dt = clock.deltaTime, udt = clock.unscaledDeltaTime;
  if (holdTouchTim > 0) {
    holdTouchTim -= dt;
    if (holdTouchTim <= 0) {
      holdTouchTim = 0;
      if (!isGuide) CheckEnd(false);
    }
  }
  if (touchBase) touchBase->InvokeUpdate(dt);
  RunCallbacks(scaleUpdates_, dt, iteratingScaled_);
  RunCallbacks(unscaleUpdates_, udt, iteratingUnscaled_);
  if (isGuide) MoveGuideHand(dt);
}

// --------------------------------------------------------- board start ---

void Game::GameInit() {
  GameClear(false);
  holdTouchTim = 0;
  touchTime = 0;
  status = PLAYSTATUS::RUN;
  BoardLayout();
  if (dots.empty()) dots.assign(static_cast<size_t>(cellSizeX), std::vector<Dot*>(static_cast<size_t>(cellSizeY)));
  tipStatus = TIPSTATUS::NONE;
  ClearTipStatus();
  DropUndoSnapshot();
  // A new board is not over, whatever the one before was doing, and no
  // tutorial board of an earlier start is on its way.
  CancelInvoke("GameFinish");
  CancelInvoke("GuideFill");
  CancelInvoke("DealFirstBoard");
  gameFinished_ = false;
  guideBoardStep_ = -1;
  GameUser& record = GameUser::Instance();
  // A step below the first (only a damaged record holds one) starts the
  // tutorial from its beginning.
  if (record.guideStep < 0) record.guideStep = 0;
  isGuide = record.guideStep < rules::kGuideSteps;
  if (isGuide) {
    // The refill after the tutorial's last merge deals the first full board.
    Prefs().SetInt(PrefKeys::IsGuide1, 1);
    GuideFill();
  } else {
    AudioSystem::playEffect(Res::SFX_PAGE_FLIP_MORE);
    // A board still waiting for its first deal ("IsGuide1" 1 after the
    // tutorial: only a damaged or edited store holds it) gets it now rather
    // than on the first merge, which would throw away the board being
    // played. A kept game is restored as it is and the flag cleared.
    const bool firstDealDue = Prefs().GetInt(PrefKeys::IsGuide1, 1) == 1;
    const bool keptGame = static_cast<int>(record.lastGames.size()) == cellSizeX * cellSizeY;
    if (firstDealDue && !keptGame) {
      FillDots(false);
    } else {
      FillDots(true);
      if (firstDealDue) Prefs().SetInt(PrefKeys::IsGuide1, 0);
    }
    // Without a kept game this board is a new game's.
    if (!keptGame && listener) listener->GameStarted();
  }
  Step();
}

void Game::GameClear(bool isRemove) {
  guideDot.clear();
  for (auto& column : dots)
    for (auto& cell : column)
      if (cell) {
        // The cell is emptied before the tile is cleared, so the grid never points at a pooled or
        // destroyed tile.
        Dot* d = cell;
        cell = nullptr;
        d->Clear(isRemove);
      }
  // A count of -1 never reaches zero on the way down, so all links go.
  ClearLine(isRemove, -1);
}

// Unlike GameClear, this leaves the links and guideDot alone and always pools the tiles. The grid
// must have been allocated by GameInit.
void Game::ClearAllDots() {
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y)
      if (Dot* d = dots[x][y]) {
        dots[x][y] = nullptr;
        d->Clear(false);
      }
}

void Game::ResetAllDotScales() {
  for (auto& column : dots)
    for (Dot* d : column)
      if (d) d->Object()->SetLocalScale(Vec3::One(Dot::kRestScale));
}

// ---------------------------------------------------------------- pools ---

Dot* Game::NewDot(int numberLevel, int x, int y, Vec2 startPos) {
  Dot* dot = nullptr;
  if (!cacheDots.empty()) {
    dot = cacheDots.front();
    cacheDots.pop_front();
  } else {
    engine::SceneObject* obj = engine::Resources::Get().Instantiate(Res::GAME_DOT, dotsParent ? dotsParent : Object());
    dot = obj ? obj->GetComponent<Dot>() : nullptr;
    if (!dot) {
      engine::Log::Error("the tile template has no tile");
      return nullptr;
    }
  }
  dot->UpdateNumLevel(numberLevel);
  // A tile from the pool may still wear the crown of its last time on the
  // board; a new tile wears one only once the crowns are updated.
  dot->SetCrownActive(false);
  dot->Object()->SetParent(dotsParent ? dotsParent : Object());
  dot->Object()->SetLocalScale(Vec3::One(Dot::kRestScale));
  dot->mPos = {static_cast<float>(x), static_cast<float>(y)};
  dot->SetPosition(startPos);
  dot->UpdatePos(0, nullptr, false);
  dot->Object()->SetActive(true);
  return dot;
}

void Game::RecycleDot(Dot* dot) {
  // A tile cleared twice must not be pooled twice, or NewDot would hand the same tile to two
  // cells.
  if (std::find(cacheDots.begin(), cacheDots.end(), dot) != cacheDots.end()) return;
  dot->Object()->SetLocalScale(Vec3::One(Dot::kRestScale));
  cacheDots.push_back(dot);
}

Line* Game::NewLine(Dot* lDot) {
  Line* line = nullptr;
  if (!cacheLines.empty()) {
    line = cacheLines.front();
    cacheLines.pop_front();
  } else {
    engine::SceneObject* obj =
        engine::Resources::Get().Instantiate(Res::GAME_LINE, linesParent ? linesParent : Object());
    line = obj ? obj->GetComponent<Line>() : nullptr;
    if (!line) {
      engine::Log::Error("the link template has no link");
      return nullptr;
    }
  }
  line->UpdateNumLevel(lDot->numberLevel);
  line->Object()->SetParent(linesParent ? linesParent : Object());
  line->Object()->SetAnchoredPosition({0, 0});
  line->Object()->SetLocalScale(Vec3::One(1));
  // The link starts with one end, the given tile, which must not be null. Adding the link to
  // linkLines is left to the caller.
  line->linkDots.push_back(lDot->Object());
  line->Object()->SetActive(true);
  return line;
}

void Game::RecycleLine(Line* line) {
  if (std::find(cacheLines.begin(), cacheLines.end(), line) != cacheLines.end()) return;
  cacheLines.push_back(line);
}

// Takes links from the newest end: with five links and maxNum 2, the three oldest stay. Zero
// removes none, and a negative count removes all.
void Game::ClearLine(bool isRemove, int maxNum) {
  while (!linkLines.empty() && maxNum != 0) {
    Line* last = linkLines.back();
    linkLines.pop_back();
    last->Clear(isRemove);
    --maxNum;
  }
}

#include "board/Game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/AudioSystem.h"
#include "app/GamePanel.h"
#include "app/GameUser.h"
#include "app/PrefKeys.h"
#include "app/UIManager.h"
#include "board/Res.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "services/Haptics.h"

using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

Game* Game::main = nullptr;

const int64_t Game::levelMilestones[31] = {
    1LL << 10, 1LL << 11, 1LL << 12, 1LL << 13, 1LL << 14, 1LL << 15, 1LL << 16, 1LL << 17,
    1LL << 18, 1LL << 19, 1LL << 20, 1LL << 21, 1LL << 22, 1LL << 23, 1LL << 24, 1LL << 25,
    1LL << 26, 1LL << 27, 1LL << 28, 1LL << 29, 1LL << 30, 1LL << 31, 1LL << 32, 1LL << 33,
    1LL << 34, 1LL << 35, 1LL << 36, 1LL << 37, 1LL << 38, 1LL << 39, 1LL << 40};

namespace {

int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
  return a + b;
}

// floor(log2(v)) for v >= 1.
int FloorLog2(int64_t v) {
  int l = -1;
  for (uint64_t u = static_cast<uint64_t>(v); u; u >>= 1) ++l;
  return l;
}

// The level after `level`; a damaged save may hold the largest int.
int NextLevel(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }

int DigitCount(int64_t v) {
  int d = 1;
  for (int64_t x = v < 0 ? -(v / 10) : v / 10; x > 0; x /= 10) ++d;
  return d;
}

Dot* DotOf(engine::SceneObject* obj) { return obj ? obj->GetComponent<Dot>() : nullptr; }

std::string FormatOneDecimal(double v) {
  const double r = std::round(v * 10.0) / 10.0;
  char buf[64];
  if (r == std::floor(r))
    std::snprintf(buf, sizeof buf, "%.0f", r);
  else
    std::snprintf(buf, sizeof buf, "%.1f", r);
  return buf;
}

std::string Grouped(int64_t v) {
  const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  const std::string digits = std::to_string(mag);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  if (v < 0) out.insert(out.begin(), '-');
  return out;
}

}  // namespace

// ------------------------------------------------------------- formats ---

std::string Game::FormatNumber(int64_t n) {
  if (n <= 9999) return std::to_string(n);
  if (n <= 999999) return std::to_string(n / 1000) + "K";
  if (n <= 999999999) return std::to_string(n / 1000000) + "M";
  if (n <= 999999999999LL) return std::to_string(n / 1000000000) + "B";
  return std::to_string(n / 1000000000000LL) + "T";
}

std::string Game::FormatScore(int64_t v) {
  if (v < 1000000) return Grouped(v);
  // The unit is chosen after rounding to a tenth: 999.95M shows as 1B.
  if (v < 999950000) return FormatOneDecimal(static_cast<double>(v) / 1e6) + "M";
  if (v < 999950000000LL) return FormatOneDecimal(static_cast<double>(v) / 1e9) + "B";
  return FormatOneDecimal(static_cast<double>(v) / 1e12) + "T";
}

bool Game::IsTablet(int widthPx, int heightPx, float dpi) {
  if (dpi <= 0) dpi = 160;
  const double w = widthPx / static_cast<double>(dpi), h = heightPx / static_cast<double>(dpi);
  const double diagonal = std::sqrt(w * w + h * h);
  const double lo = std::min(widthPx, heightPx), hi = std::max(widthPx, heightPx);
  if (lo <= 0) return false;
  return hi / lo < 2.0 && diagonal >= 7.0;
}

bool Game::IsTablet() {
  auto* scene = engine::Scene::Current();
  if (!scene || !scene->GetPlatform()) return false;
  const auto m = scene->GetPlatform()->Screen();
  return IsTablet(m.pixelWidth, m.pixelHeight, m.dpi);
}

// ------------------------------------------------------------- geometry ---

void Game::BoardLayout() {
  cellSizeX = 5;
  cellSizeY = 7;
  cellWidth = cellHeight * 0.5f * 1.732f;
  const float W = 5 * cellWidth + 2 * offset.x;
  const float H = 7.5f * cellHeight + 2 * offset.y;
  Object()->SetSize({W, H});
  zeroOddPos = {offset.x + cellWidth / 2 - W / 2, offset.y + cellHeight / 2 - H / 2};
  zeroEvenPos = {zeroOddPos.x, offset.y + cellHeight - H / 2};
}

Vec2 Game::CellCenter(int x, int y) const {
  const Vec2 o = Origin(x);
  return {o.x + static_cast<float>(x) * cellWidth, o.y + static_cast<float>(y) * cellHeight};
}

bool Game::PointToCell(Vec2 p, int& x, int& y) const {
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  const double fx = (static_cast<double>(p.x) - zeroOddPos.x) / cellWidth;
  if (!std::isfinite(fx) || std::fabs(fx) > 1e6) return false;
  x = engine::math::RoundHalfEven(fx);
  const double fy = (static_cast<double>(p.y) - Origin(x).y) / cellHeight;
  if (!std::isfinite(fy) || std::fabs(fy) > 1e6) return false;
  y = engine::math::RoundHalfEven(fy);
  return InBoard(x, y);
}

bool Game::Neighbour(int x, int y, int k, int& nx, int& ny) const {
  const int dx = CheckArrow[k][0], dy = CheckArrow[k][1];
  nx = x + dx;
  ny = y + dy + ((x % 2 == 1 && dx != 0) ? 1 : 0);
  return InBoard(nx, ny);
}

bool Game::AreNeighbours(int x1, int y1, int x2, int y2) const {
  for (int k = 0; k < 6; ++k) {
    int nx, ny;
    if (Neighbour(x1, y1, k, nx, ny) && nx == x2 && ny == y2) return true;
  }
  return false;
}

Vec2 Game::ScreenToBoard(Vec2 screen) const {
  const Vec2 world = GetScene().GetView().ScreenToWorld(screen);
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
  RegisterInvokable("GameFinish", [this] { GameFinish(); });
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
}

void Game::OnAppPaused(bool paused) {
  if (!paused || status == PLAYSTATUS::STOP) return;
  GameUser::Instance().SaveLastGameData();
  SaveCurrentGrid();
}

void Game::OnDestroyed() {
  if (main == this) main = nullptr;
}

void Game::OnFrame() { Step(); }

// ------------------------------------------------------------ callbacks ---

void Game::AddScaleUpdate(const void* owner, OnInvokeUpdate fn) { scaleUpdates_.push_back({owner, std::move(fn)}); }
void Game::AddUnscaleUpdate(const void* owner, OnInvokeUpdate fn) {
  unscaleUpdates_.push_back({owner, std::move(fn)});
}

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
  undoDotList.reset();
  undoDotTarget.reset();
  undoScore = 0;
  // The guided first game joins later. Until then a board that waits for its
  // first deal ("IsGuide1" still 1) gets it now, as the guide's end would
  // give it, rather than on the first merge, which would throw away the
  // board being played. A kept game is restored as it is and keeps its tiles.
  isGuide = false;
  const bool firstDealDue = Prefs().GetInt(PrefKeys::IsGuide1, 1) == 1;
  const bool keptGame = static_cast<int>(GameUser::Instance().lastGames.size()) == cellSizeX * cellSizeY;
  if (isGuide) {
    GuideFill();
  } else {
    AudioSystem::playEffect(Res::SFX_PAGE_FLIP_MORE);
    if (firstDealDue && !keptGame) {
      FillDots(false);
    } else {
      FillDots(true);
      if (firstDealDue) Prefs().SetInt(PrefKeys::IsGuide1, 0);
    }
  }
  Step();
}

void Game::GameClear(bool isRemove) {
  guideDot.clear();
  for (auto& column : dots)
    for (auto& cell : column)
      if (cell) {
        Dot* d = cell;
        cell = nullptr;
        d->Clear(isRemove);
      }
  ClearLine(isRemove, -1);
}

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
    dot = DotOf(obj);
    if (!dot) {
      engine::Log::Error("the tile template has no tile");
      return nullptr;
    }
  }
  dot->UpdateNumLevel(numberLevel);
  dot->Object()->SetParent(dotsParent ? dotsParent : Object());
  dot->Object()->SetLocalScale(Vec3::One(Dot::kRestScale));
  dot->mPos = {static_cast<float>(x), static_cast<float>(y)};
  dot->SetPosition(startPos);
  dot->UpdatePos(0, nullptr, false);
  dot->Object()->SetActive(true);
  return dot;
}

void Game::RecycleDot(Dot* dot) {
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
  line->linkDots.push_back(lDot->Object());
  line->Object()->SetActive(true);
  return line;
}

void Game::RecycleLine(Line* line) {
  if (std::find(cacheLines.begin(), cacheLines.end(), line) != cacheLines.end()) return;
  cacheLines.push_back(line);
}

void Game::ClearLine(bool isRemove, int maxNum) {
  while (!linkLines.empty() && maxNum != 0) {
    Line* last = linkLines.back();
    linkLines.pop_back();
    last->Clear(isRemove);
    --maxNum;
  }
}

// ---------------------------------------------------------------- touch ---

void Game::OnTouched(int /*index*/, TouchBaseType touchType, Vec3 touchPos) {
  if (holdTouchTim > 0 || status != PLAYSTATUS::RUN) return;
  const Vec2 point = ScreenToBoard({touchPos.x, touchPos.y});
  if (status != PLAYSTATUS::RUN) return;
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
  nowLinkLv = maxLinkLv = dot->numberLevel;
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
      nowLinkLv = last->numberLevel;
      maxLinkLv = linkLines.size() > 1 ? NextLevel(nowLinkLv) : nowLinkLv;
      AudioSystem::playEffect(std::string(Res::SFX_DOT_HEAD) + std::to_string(linkLines.size() % 14 + 1));
      break;
    }
    // Onto a neighbour of the head with an allowed level: extend.
    Line* last = linkLines.back();
    Dot* head = DotOf(last->linkDots[0]);
    if (head && touched != head && (touched->numberLevel == nowLinkLv || touched->numberLevel == maxLinkLv) &&
        AreNeighbours(static_cast<int>(head->mPos.x), static_cast<int>(head->mPos.y), x, y)) {
      touched->PlayWave(0);
      last->linkDots.push_back(touched->Object());
      if (Line* next = NewLine(touched)) linkLines.push_back(next);
      nowLinkLv = touched->numberLevel;
      maxLinkLv = NextLevel(touched->numberLevel);
      AudioSystem::playEffect(std::string(Res::SFX_DOT_HEAD) + std::to_string(linkLines.size() % 14 + 1));
    }
  }
  linkLines.back()->targetPos = pos;
}

void Game::EndTouch(Vec2 /*pos*/) {
  // A tap in hammer mode joins with the power-ups.
  if (tipStatus == TIPSTATUS::REMOVE) return;
  if (linkLines.size() < 2) {
    // A single tile merges nothing; its segment must not stay on screen.
    ClearLine(false, -1);
    return;
  }
  ReleaseChain();
}

// ---------------------------------------------------------------- merge ---

void Game::ReleaseChain() {
  holdTouchTim += 0.1f;
  Dot* head = DotOf(linkLines.back()->linkDots[0]);
  if (!head) return;
  if (!isGuide) {
    undoDotTarget = SimpleDot{head->numberLevel, head->mPos};
    undoDotList = std::vector<SimpleDot>{};
  }
  AudioSystem::playEffect(Res::SFX_PAGE_FLIP);
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < linkLines.size(); ++i) {
    Dot* t = DotOf(linkLines[i]->linkDots[0]);
    if (!t) continue;
    if (!isGuide) undoDotList->push_back({t->numberLevel, t->mPos});
    dots[static_cast<size_t>(t->mPos.x)][static_cast<size_t>(t->mPos.y)] = nullptr;
    t->mPos = head->mPos;
    t->UpdatePos(0, head->Object(), false);
    sum = SaturatingAdd(sum, t->number);
  }
  const int64_t highest = GetHighestBlockValue();
  const size_t n = linkLines.size();

  HidePraiseWords();
  engine::SceneObject* word = nullptr;
  engine::SoundSource* voice = nullptr;
  int coins = 0;
  switch (PraiseFor(n, highest)) {
    case Praise::Great:
      coins = 1;
      word = greatObject;
      voice = greatAudioSource;
      Haptics::Great();
      break;
    case Praise::Awesome:
      coins = 5;
      word = awesomeObject;
      voice = awesomeAudioSource;
      Haptics::Awesome();
      break;
    case Praise::Amazing:
      coins = 10;
      word = amazingObject;
      voice = amazingAudioSource;
      Haptics::Amazing();
      break;
    case Praise::OhWow:
      coins = 25;
      word = ohWowObject;
      voice = ohWowAudioSource;
      Haptics::OhWow();
      break;
    case Praise::None:
      break;
  }
  if (coins > 0) {
    Prefs().SetInt(PrefKeys::Coins, Prefs().GetInt(PrefKeys::Coins, 0) + coins);
    if (n == 6) Prefs().Save();
    UpdateText();
    const Vec2 from = word ? word->WorldPosition() : Object()->WorldPosition();
    ShowFloatingScore(sum / 10, {from.x, from.y, 0});
    if (word) word->SetActive(true);
    if (voice) voice->Play();
  }
  // The word shown now gets its full time: an earlier word's timer goes (that
  // word was hidden above).
  StopRoutine(hideFeedbackHandle);
  if (IsActiveAndEnabled()) hideFeedbackHandle = StartRoutine(HideFeedbackAfterDelay(word, 1.5f));

  head->UpdateNumLevel(sum >= 1 ? FloorLog2(sum) : -1);
  UpdateHighestBlock();
  if (isGuide) {
    // The guided first game takes over here once it lands.
    CheckAndUnlockNewRange(head->number);
    ClearLine(false, -1);
    return;
  }
  if (GamePanel* panel = GamePanel::Current()) panel->AddScore(sum / 15);
  undoScore = -(sum / 15);
  FillDots(false);
  if (tipStatus == TIPSTATUS::LIGHT) ClearTipStatus();
  UpdateCrownStatus();
  CheckAndUnlockNewRange(head->number);
  ClearLine(false, -1);
}

Game::Praise Game::PraiseFor(size_t n, int64_t highest) {
  int X = 9, Y = 12;
  if (highest >= 1000000000LL) {
    Y = 11;
  } else if (highest >= 1000000) {
    X = 8;
  } else if (highest >= 10000) {
    Y = 11;
  }
  const int len = static_cast<int>(std::min<size_t>(n, 1000));
  if (len == 6) return Praise::Great;
  if (len >= 7 && len <= X - 1) return Praise::Awesome;
  if (len >= X && len <= Y - 1) return Praise::Amazing;
  if (len >= Y) return Praise::OhWow;
  return Praise::None;
}

engine::Routine Game::HideFeedbackAfterDelay(engine::SceneObject* obj, float delay) {
  co_await engine::Wait(delay);
  if (obj) obj->SetActive(false);
}

int64_t Game::GetHighestBlockValue() const {
  int64_t best = 0;
  for (const auto& column : dots)
    for (const Dot* d : column)
      if (d && d->number > best) best = d->number;
  return best;
}

void Game::UpdateHighestBlock() {
  const int64_t v = GetHighestBlockValue();
  const int d = DigitCount(v);
  if (Prefs().GetInt(PrefKeys::LastUnlockedDigitCount, 2) < d) {
    engine::Log::Info("New Digit Range Unlocked: " + std::to_string(v) + " (" + std::to_string(d) + " digits)");
    Prefs().SetInt(PrefKeys::LastUnlockedDigitCount, d);
  }
  Prefs().SetInt(PrefKeys::HighestBlockValue, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))));
  Prefs().SetString(PrefKeys::HighestBlockFormatted, FormatNumber(v));
  Prefs().Save();
}

void Game::CheckAndUnlockNewRange(int64_t value) {
  for (int64_t m : levelMilestones) {
    if (unlockedMilestones.count(m)) continue;
    if (value < m) return;
    engine::Log::Info("🎉 Milestone Reached: " + std::to_string(m));
    unlockedMilestones.insert(m);
    lastMilestoneUnlocked = m;
    ActivateConfettiAndObject();
    Prefs().SetInt(PrefKeys::Milestone(m), 1);
    Prefs().Save();
    return;
  }
}

void Game::ShowFloatingScore(int64_t score, Vec3 startPosition) {
  if (!floatingScoreText) return;
  engine::SceneObject* label = floatingScoreText->Object();
  if (Vec3{originalTextPosition}.SqrMagnitude() < 9.9999994e-11f) {
    const Vec2 w = label->WorldPosition();
    originalTextPosition = {w.x, w.y, 0};
  }
  StopRoutine(riseHandle);
  floatingScoreText->text = std::string("+").append(FormatNumber(score));
  label->SetWorldPosition({startPosition.x, startPosition.y});
  label->SetActive(true);
  if (!IsActiveAndEnabled()) return;
  auto rise = [](Game* self, engine::TextVisual* text, Vec2 start) -> engine::Routine {
    const Vec2 end{start.x, start.y + 2.5f};
    float elapsed = 0;
    while (elapsed < 2.5f) {
      const float t = std::clamp(elapsed / 2.5f, 0.f, 1.f);
      text->Object()->SetWorldPosition(start + (end - start) * t);
      text->color = engine::Color::Lerp(self->startColor, self->endColor, t);
      co_await engine::NextFrame();
      elapsed += self->GetScene().Clock().deltaTime;
    }
    text->Object()->SetWorldPosition({self->originalTextPosition.x, self->originalTextPosition.y});
    text->Object()->SetActive(false);
  };
  riseHandle = StartRoutine(rise(this, floatingScoreText, {startPosition.x, startPosition.y}));
}

void Game::UpdateText() {
  Prefs().Save();
  if (diamondQuantity) diamondQuantity->text = std::to_string(Prefs().GetInt(PrefKeys::Coins, 0));
}

// -------------------------------------------------------------- refill ---

int Game::GetHighestTileLevel() const {
  int best = 0;
  for (const auto& column : dots)
    for (const Dot* d : column)
      if (d && d->numberLevel > best) best = d->numberLevel;
  return best;
}

int Game::GetDynamicMinSpawnLevel(int h) {
  if (h > 7) return 6;
  if (h == 6 || h == 7) return 5;
  if (h == 4 || h == 5) return 4;
  return 3;
}

int Game::GetWeightedRandomLevel(int minLevel, int maxLevel) {
  if (maxLevel < minLevel) maxLevel = minLevel + 2;
  const float r = engine::Random::value();
  const int span = maxLevel - minLevel;
  if (span <= 2) {
    if (r < 0.6f) return minLevel;
    if (r < 0.9f) return minLevel + 1;
    return minLevel + 2;
  }
  if (span <= 4) {
    if (r < 0.4f) return minLevel;
    if (r < 0.7f) return minLevel + 1;
    if (r < 0.85f) return minLevel + 2;
    if (r < 0.95f) return minLevel + 3;
    return minLevel + 4;
  }
  if (r < 0.3f) return minLevel;
  if (r < 0.55f) return minLevel + 1;
  if (r < 0.75f) return minLevel + 2;
  if (r < 0.9f) return minLevel + 3;
  return engine::Random::Range(minLevel + 4, maxLevel + 1);
}

int Game::NewTileLevel() const {
  if (isGuide) return std::min(GameUser::Instance().guideStep, 3);
  const int maxLevel = 6 + std::clamp(Prefs().GetInt(PrefKeys::PlayerLevel, 0) / 2, -4, 4);
  const int g = static_cast<int>(std::floor(static_cast<double>(GetHighestTileLevel()) * 0.4));
  const int minLevel = g < 2 ? 2 : std::min(g, maxLevel);
  return GetWeightedRandomLevel(minLevel, maxLevel);
}

void Game::FillDots(bool firstFill) {
  if (dots.empty()) return;
  const int isGuide1 = Prefs().GetInt(PrefKeys::IsGuide1, 1);
  const auto& saved = GameUser::Instance().lastGames;
  const int total = cellSizeX * cellSizeY;
  if (firstFill && static_cast<int>(saved.size()) == total) {
    engine::Log::Info("Loading saved game state... (firstFill = true)");
    for (int x = 0; x < cellSizeX; ++x)
      for (int y = 0; y < cellSizeY; ++y) {
        const int level = saved[static_cast<size_t>(x * cellSizeY + y)];
        if (level >= 0 && !dots[x][y]) dots[x][y] = NewDot(level, x, y, SpawnPos(x, cellSizeY + 1));
      }
    for (int x = 0; x < cellSizeX; ++x)
      for (int y = 0; y < cellSizeY; ++y)
        if (!dots[x][y])
          dots[x][y] = NewDot(GetWeightedRandomLevel(GetDynamicMinSpawnLevel(GetHighestTileLevel()), 2), x, y,
                              SpawnPos(x, cellSizeY + 1));
    holdTouchTim += 0.5f;
  } else if (!firstFill && isGuide1 == 1) {
    engine::Log::Info("First Fill=true+not laoding previous state");
    Prefs().SetInt(PrefKeys::IsGuide1, 0);
    ClearAllDots();
    struct Cell {
      int x, y;
      engine::Uuid key;
    };
    std::vector<Cell> cells;
    for (int x = 0; x < cellSizeX; ++x)
      for (int y = 0; y < cellSizeY; ++y) cells.push_back({x, y, engine::Uuid::New()});
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.key.bytes < b.key.bytes; });
    const double shares[6] = {0.25, 0.1, 0.25, 0.1, 0.1, 0.2};
    int counts[6], sumCounts = 0;
    for (int i = 0; i < 6; ++i) {
      counts[i] = engine::math::RoundHalfEven(total * shares[i]);
      sumCounts += counts[i];
    }
    counts[0] += total - sumCounts;
    size_t next = 0;
    for (int level = 1; level <= 6; ++level)
      for (int k = 0; k < counts[level - 1] && next < cells.size(); ++k, ++next) {
        const Cell& c = cells[next];
        dots[c.x][c.y] = NewDot(level, c.x, c.y, SpawnPos(c.x, cellSizeY + 1));
      }
    holdTouchTim += 0.5f;
  } else {
    engine::Log::Info("Normal Fill Logic");
    if (image1) image1->SetActive(false);
    int largestJ = 0;
    for (int x = 0; x < cellSizeX; ++x) {
      int j = 0, d = 1;
      for (int y = 0; y < cellSizeY; ++y) {
        if (dots[x][y]) continue;
        Dot* tile = nullptr;
        for (int k = y + 1; k < cellSizeY; ++k)
          if (dots[x][k]) {
            tile = dots[x][k];
            dots[x][k] = nullptr;
            tile->mPos.y = static_cast<float>(y);
            break;
          }
        if (!tile) {
          tile = NewDot(NewTileLevel(), x, y, SpawnPos(x, cellSizeY + d));
          ++d;
          if (!tile) continue;
        }
        dots[x][y] = tile;
        tile->UpdatePos(static_cast<float>(j) * 0.1f, nullptr, false);
        ++j;
      }
      largestJ = std::max(largestJ, j);
    }
    holdTouchTim += 0.1f * static_cast<float>(largestJ) + 0.12f;
  }
  UpdateHighestBlock();
  UpdateCrownStatus();
  ResetAllDotScales();
}

void Game::RemoveOneRandomDotAndRefill() {
  std::vector<std::pair<int, int>> occupied;
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y)
      if (dots[x][y]) occupied.emplace_back(x, y);
  if (occupied.empty()) return;
  const auto [x, y] = occupied[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(occupied.size())))];
  Dot* d = dots[x][y];
  dots[x][y] = nullptr;
  d->PlayGoneScale(0);
  FillDots(false);
}

// ------------------------------------------------------- end of a game ---

void Game::ClearTipStatus() {
  tipStatus = TIPSTATUS::NONE;
  for (auto& column : dots)
    for (Dot* d : column)
      if (d) d->StopTip();
}

void Game::CheckEnd(bool /*isTip*/) {
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y) {
      Dot* d = dots[x][y];
      if (!d) continue;
      for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (Neighbour(x, y, k, nx, ny) && dots[nx][ny] && dots[nx][ny]->numberLevel == d->numberLevel) return;
      }
    }
  // No move is left: a wave runs over the board in a snake, then the game ends.
  int k = 0;
  for (int y = 0; y < cellSizeY; ++y)
    for (int i = 0; i < cellSizeX; ++i) {
      const int x = (y % 2 == 0) ? i : cellSizeX - 1 - i;
      if (Dot* d = dots[x][y]) d->PlayTipScale(static_cast<float>(k) * 0.02f, false, 1.5f);
      ++k;
    }
  Invoke("GameFinish", 0.36f + 0.02f * 35);
}

void Game::GameFinish() {
  status = PLAYSTATUS::STOP;
  if (GamePanel* panel = GamePanel::Current()) panel->GameFinish();
  Prefs().SetInt(PrefKeys::IsGuide1, 1);
  FillDots(false);
  ResetAllDotScales();
}

// ------------------------------------------------- crowns and milestones ---

void Game::UpdateCrownStatus() {
  // Crowns on the largest tiles arrive with the milestone celebration.
}

void Game::ActivateConfettiAndObject() {
  // The milestone celebration and the level rise arrive with the crowns.
}

void Game::GuideFill() {
  // The guided first game builds its own board once it lands.
  FillDots(true);
}

// ------------------------------------------------------ save and restore ---

std::vector<int> Game::Levels() const {
  std::vector<int> out;
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y) out.push_back(dots[x][y] ? dots[x][y]->numberLevel : -1);
  return out;
}

void Game::SaveCurrentGrid() {
  if (dots.empty()) return;  // no board was ever started: nothing to keep
  GameUser::Instance().lastGames = Levels();
  GameUser::Save();
}

void Game::LoadLastGameData() {
  const std::string text = Prefs().GetString(PrefKeys::LastGamesData, "");
  if (text.empty()) return;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("The stored board text is not a JSON object; it is left as it is.");
    return;
  }
  std::vector<int> levels;
  auto it = j.find("lastGames");
  if (it != j.end() && it->is_array()) {
    for (const auto& v : *it) {
      if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int>::min() ||
          v.get<int64_t>() > std::numeric_limits<int>::max()) {
        engine::Log::Error("The stored board text holds a value that is not a level; it is left as it is.");
        return;
      }
      levels.push_back(static_cast<int>(v.get<int64_t>()));
    }
  }
  lastGames = std::move(levels);
}

void Game::SaveLastGameData() {
  nlohmann::ordered_json j;
  j["lastGames"] = lastGames;
  Prefs().SetString(PrefKeys::LastGamesData, j.dump());
  Prefs().Save();
}

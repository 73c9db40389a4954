// The board's merge and score: the released chain slides into its head, the
// head takes the merged level, the undo snapshot is taken, coins and the
// praise word follow the chain's length, the score goes to the listener, and
// the highest tile and the milestones are recorded.
#include <algorithm>
#include <string>

#include "app/audio/AudioSystem.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "economy/Balance.h"
#include "economy/RewardFlight.h"
#include "board/Res.h"
#include "board/Rules.h"
#include "engine/Accessibility.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "services/Haptics.h"

using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

namespace {

// Yields null for a link end that is null or has no Dot, so callers test the tile rather than the
// link.
Dot* DotOf(engine::SceneObject* obj) { return obj ? obj->GetComponent<Dot>() : nullptr; }

// Divides before changing the sign, so even the smallest int64_t can be negated without overflow.
// The count starts at 1, which makes 0 a one-digit number; 1024 goes through 102, 10 and 1 and
// gives 4.
int DigitCount(int64_t v) {
  int d = 1;
  for (int64_t x = v < 0 ? -(v / 10) : v / 10; x > 0; x /= 10) ++d;
  return d;
}

}  // namespace

// ---------------------------------------------------------------- merge ---

void Game::ReleaseChain() {
  holdTouchTim += 0.1f;
  // The last link's first tile is the head that the others slide into. The loop below stops one
  // link short of it, so the head keeps its cell.
  Dot* head = DotOf(linkLines.back()->linkDots[0]);
  if (!head) return;
  if (!isGuide) {
    // Level and cell must be copied here, because UpdateNumLevel overwrites the head's level
    // further down.
    undoDotTarget = SimpleDot{head->numberLevel, head->mPos};
    undoDotList = std::vector<SimpleDot>{};
  }
  AudioSystem::playEffect(Res::SFX_PAGE_FLIP);
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < linkLines.size(); ++i) {
    Dot* t = DotOf(linkLines[i]->linkDots[0]);
    if (!t) continue;
    if (!isGuide) undoDotList->push_back({t->numberLevel, t->mPos});
    // The tile's own cell is read and emptied before mPos takes the head's cell; after that its
    // old place is known only to the undo list. The cell is emptied only if it still holds this
    // very tile.
    const int x = static_cast<int>(t->mPos.x), y = static_cast<int>(t->mPos.y);
    if (InBoard(x, y) && dots[x][y] == t) dots[x][y] = nullptr;
    t->mPos = head->mPos;
    t->UpdatePos(0, head->Object(), false);
    sum = rules::SaturatingAdd(sum, t->number);
  }
  // Read after the merged tiles have left the grid but before the head takes its new level, so the
  // praise is judged without the merge's result.
  const int64_t highest = GetHighestBlockValue();
  const size_t n = linkLines.size();

  HidePraiseWords();
  engine::SceneObject* word = nullptr;
  engine::SoundSource* voice = nullptr;
  const Praise praise = PraiseFor(n, highest);
  const int coins = rules::CoinsFor(praise);
  switch (praise) {
    case Praise::Great:
      word = greatObject;
      voice = greatAudioSource;
      Haptics::Great();
      break;
    case Praise::Awesome:
      word = awesomeObject;
      voice = awesomeAudioSource;
      Haptics::Awesome();
      break;
    case Praise::Amazing:
      word = amazingObject;
      voice = amazingAudioSource;
      Haptics::Amazing();
      break;
    case Praise::OhWow:
      word = ohWowObject;
      voice = ohWowAudioSource;
      Haptics::OhWow();
      break;
    case Praise::None:
      break;
  }
  if (coins > 0) {
    Balance::AddCoins(coins);
    RewardFlight::Send(Balance::Held::Gems, coins, head->Object());
    if (n == 6) Prefs().Save();
    UpdateText();
    // With no word object to rise from, the score starts at the board's own position.
    const Vec2 from = word ? word->WorldPosition() : Object()->WorldPosition();
    ShowFloatingScore(sum / 10, {from.x, from.y, 0});
    if (word) word->SetActive(true);
    if (voice) voice->Play();
  }
  // The word shown now gets its full time: an earlier word's timer goes (that
  // word was hidden above).
  StopRoutine(hideFeedbackHandle);
  if (IsActiveAndEnabled()) hideFeedbackHandle = StartRoutine(HideFeedbackAfterDelay(word, 1.5f));

  const int levelBefore = head->numberLevel;
  head->UpdateNumLevel(rules::MergedLevel(sum));
  head->AwaitChain(static_cast<int>(n - 1), static_cast<int>(n), levelBefore);
  // Needs the head's new number, so it follows UpdateNumLevel.
  UpdateHighestBlock();
  // A tutorial merge moves the tutorial on and ends there.
  if (isGuide) {
    GuideMerged(head);
    return;
  }
  if (listener) {
    listener->Merged(static_cast<int>(n), head->number);
    listener->AddScore(sum / 15);
  }
  // The negative of the points just added, with the same integer division: a sum of 100 adds 6 and
  // stores -6. The two expressions must change together.
  undoScore = -(sum / 15);
  FillDots(false);
  if (tipStatus == TIPSTATUS::LIGHT) ClearTipStatus();
  // Crowns are judged after the refill, and the chain is cleared last because the steps above
  // still read its links.
  UpdateCrownStatus();
  CheckAndUnlockNewRange(head->number);
  ClearLine(false, -1);
}

// obj is null when the merge earned no word; the wait then ends without effect.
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
  // The stored count starts at 2 and only grows here, so the first announcement comes with a
  // three-digit tile.
  if (Prefs().GetInt(PrefKeys::LastUnlockedDigitCount, 2) < d) {
    engine::Log::Info("New Digit Range Unlocked: " + std::to_string(v) + " (" + std::to_string(d) + " digits)");
    Prefs().SetInt(PrefKeys::LastUnlockedDigitCount, d);
  }
  // Only the low 32 bits fit the integer preference: 4294967296 would be stored as 0. The text on
  // the next line is formatted from the full value.
  Prefs().SetInt(PrefKeys::HighestBlockValue, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))));
  Prefs().SetString(PrefKeys::HighestBlockFormatted, FormatNumber(v));
  Prefs().Save();
}

// Celebrates at most one milestone per call, the first in the list not yet reached. Stopping at
// the first one above the value relies on levelMilestones being in ascending order. If a merge
// passes two at once, the second waits for a later call with a large enough value.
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
  // A position of practically zero means the label's resting place has not been recorded yet. It
  // must be read before the label is moved below, since the rise puts the label back there when it
  // ends.
  if (Vec3{originalTextPosition}.SqrMagnitude() < 9.9999994e-11f) {
    const Vec2 w = label->WorldPosition();
    originalTextPosition = {w.x, w.y, 0};
  }
  // An earlier rise would otherwise go on moving and finally hide the same label.
  StopRoutine(riseHandle);
  floatingScoreText->text = std::string("+").append(FormatNumber(score));
  label->SetWorldPosition({startPosition.x, startPosition.y});
  label->SetActive(true);
  if (!IsActiveAndEnabled()) return;
  riseHandle = StartRoutine(RiseFloatingScore(floatingScoreText, {startPosition.x, startPosition.y}));
}

// A member routine, as every other: g++ 12 at -O2 and above lost the by-value
// start of this routine when it was a lambda coroutine (read as zero after the
// first suspension).
engine::Routine Game::RiseFloatingScore(engine::TextVisual* text, Vec2 start) {
  // With reduced motion the end equals the start, so the label stays in place and only its colour
  // changes.
  const Vec2 end{start.x, start.y + (engine::access::ReduceMotion() ? 0.f : 2.5f)};
  float elapsed = 0;
  while (elapsed < 2.5f) {
    const float t = std::clamp(elapsed / 2.5f, 0.f, 1.f);
    text->Object()->SetWorldPosition(start + (end - start) * t);
    text->color = engine::Color::Lerp(startColor, endColor, t);
    co_await engine::NextFrame();
    // Time is added after the wait, so the first frame shows the label exactly at its start; at
    // 1.25 seconds t is 0.5 and the label has risen 1.25 units.
    elapsed += GetScene().Clock().deltaTime;
  }
  text->Object()->SetWorldPosition({originalTextPosition.x, originalTextPosition.y});
  text->Object()->SetActive(false);
}

void Game::UpdateText() {
  Prefs().Save();
  ShowBalance(Balance::ShownCoins());
}

void Game::ShowBalance(int coins) {
  if (diamondQuantity) diamondQuantity->text = std::to_string(coins);
}

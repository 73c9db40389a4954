#include "app/screens/NewUIBlock.h"

#include <algorithm>
#include <cmath>

#include "app/store/PrefKeys.h"
#include "app/ui/PopupQueue.h"
#include "board/NumberFormat.h"
#include "economy/Balance.h"
#include "economy/RewardFlight.h"
#include "economy/TreasureTwo.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

using engine::Prefs;

int NewUIBlock::CoinsAt(float x) {
  if (x < -207.f) return 20;
  if (x < -140.f) return 40;
  if (x < -66.5f) return 60;
  if (x < 7.5f) return 80;
  if (x < 100.f) return 100;
  if (x < 156.f) return 120;
  return 140;
}

int64_t NewUIBlock::PreviousPowerOfTwo(int64_t v) {
  int64_t p = 1;
  while (p <= INT64_MAX / 2 && p * 2 < v) p *= 2;
  return p;
}

int NewUIBlock::DigitCount(int64_t v) {
  return static_cast<int>(std::to_string(v < 0 ? -v : v).size());
}

int NewUIBlock::StoredDigitCount(int64_t v) {
  // Tiles are 2 or more: a key of 0 or below holds the low 32 bits of a
  // block of 2^31 or more, longer than any positive value of the key.
  return v > 0 ? DigitCount(v) : 11;
}

float NewUIBlock::PingPong(float a, float w) {
  if (w <= 0) return 0;
  return w - std::fabs(std::fmod(std::fabs(a), 2 * w) - w);
}

void NewUIBlock::OnStarted() {
  if (uiManager) uiManager->SetActive(false);
  if (rewardButton) rewardButton->AddOnClick([this] { OnRewardButtonClicked(); });
}

void NewUIBlock::OnShown() {
  if (!paid_) isMoving = true;
}

void NewUIBlock::OnPanelOpened() {
  // A hide still pending from the last opening's reward would close this one.
  if (IsInvoking("HideAfterReward")) CancelInvoke("HideAfterReward");
  paid_ = false;
  isMoving = true;
  // A new opening shows no amount until its tap.
  if (HighestReward) HighestReward->text = "";
}

void NewUIBlock::OnFrame() {
  const int64_t v = Prefs().GetInt(PrefKeys::HighestBlockValue, 2);
  if (currentHighestText) currentHighestText->text = numberformat::Short(v);
  if (previousHighestText) previousHighestText->text = numberformat::Short(PreviousPowerOfTwo(v));
  if (nextHighestText) nextHighestText->text = numberformat::Short(v * 2);
  previousHighest = PreviousPowerOfTwo(v);
  nextHighest = v * 2;

  if (v != currentHighest) {
    const int64_t before = currentHighest;
    currentHighest = v;
    // A new board dealt lowers the highest block, and a block that stays
    // as long as the one before is no new digit: only a rise into a longer
    // number opens the panel. A value that changes while the board is not
    // being played (a new deal, the tutorial's end, a board dealt behind
    // the result screen) is only taken over.
    if (isFirstLoad || (boardInPlay && !boardInPlay())) {
      isFirstLoad = false;
    } else if (StoredDigitCount(v) > StoredDigitCount(before) && StoredDigitCount(v) > lastShownDigitCount) {
      StartRoutine(FadeIn());
      lastShownDigitCount = StoredDigitCount(v);
      isMoving = true;
    }
  }

  if (isMoving && movingImage && slabTransform) {
    const float w = slabTransform->Size().x;
    const float t = static_cast<float>(GetScene().Clock().time);
    const engine::Vec2 at = movingImage->AnchoredPosition();
    movingImage->SetAnchoredPosition({PingPong(t * moveSpeed, w) - w / 2, at.y});
  }
}

engine::Routine NewUIBlock::FadeIn() {
  engine::SceneObject* panel = uiManager;
  if (!panel) co_return;
  auto* group = panel->GetComponent<engine::FadeGroup>();
  if (!group) group = panel->AddComponent<engine::FadeGroup>();
  group->alpha = 0;
  // It waits for a dialog that shows before it.
  ui::PopupQueue::Open(panel);
  co_await engine::Until([panel] { return panel->ActiveSelf(); });
  for (float elapsed = 0;;) {
    group->alpha = std::clamp(elapsed / kFadeSeconds, 0.f, 1.f);
    if (elapsed >= kFadeSeconds) break;
    co_await engine::NextFrame();
    elapsed += GetScene().Clock().deltaTime;
  }
  group->alpha = 1;
}

void NewUIBlock::OnRewardButtonClicked() {
  if (!isMoving || paid_) return;
  isMoving = false;
  paid_ = true;
  const int amount = CoinsAt(movingImage ? movingImage->AnchoredPosition().x : 0.f);
  selectedMultiplier = amount;
  engine::Log::Info("✅ Selected Multiplier: " + std::to_string(amount));
  if (HighestReward) {
    // Built on the number: GCC 12 at -O2 wrongly warns about "+" + text.
    std::string won = std::to_string(amount);
    won.insert(won.begin(), '+');
    HighestReward->text = won;
  }
  Balance::AddCoins(amount);
  Prefs().Save();
  // From the amount won, over the needle's scale.
  RewardFlight::Send(Balance::Held::Gems, amount, HighestReward ? HighestReward->Object() : Object());
  if (imagetoDisable) {
    engine::SceneObject* hide = imagetoDisable;
    RegisterInvokable("HideAfterReward", [hide] { hide->SetActive(false); });
    Invoke("HideAfterReward", kHideAfter);
  }
  if (treasureEffect && treasureEffect->IsActiveAndEnabled()) treasureEffect->StartCoinAnimation();
}

void BonusPanel::OnShown() {
  PopupController::OnShown();
  if (block) block->OnPanelOpened();
}

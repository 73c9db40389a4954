/*
 * Runs a reward cycle whose state is kept in the store. LoadState draws cards, ticks and controls
 * from the keys; each frame DayChangeCheck compares the stored stamp with today and moves, breaks
 * or restarts the cycle through BeginDay. Single and doubled claims meet in Claim, which pays,
 * stamps and flushes before it runs the hooks and the popup. A doubled claim may wait on a video
 * first, and the day check rests meanwhile. hasUnlockedToday ties the two together: a day change
 * sets it, and the next claim clears it.
 */
#include "economy/DailyOffer.h"

#include <algorithm>
#include <optional>

#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Slider.h"
#include "economy/Balance.h"
#include "economy/DailyClaim.h"
#include "economy/RewardFlight.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"

using engine::Prefs;

namespace {

std::string NowStamp() {
  return engine::WallClock::Format(engine::WallClock::LocalNow());
}

// Adds the group when the object has none, so later calls find that same one.
engine::FadeGroup* GroupOf(engine::SceneObject* o) {
  auto* g = o->GetComponent<engine::FadeGroup>();
  return g ? g : o->AddComponent<engine::FadeGroup>();
}

}  // namespace

std::vector<DailyReward> DailyOffer::DefaultRewards() {
  return {{1, 10, 0, 0, 0},  {2, 25, 1, 0, 0},  {3, 50, 0, 1, 0},  {4, 100, 0, 0, 1},
          {5, 200, 1, 1, 0}, {6, 300, 0, 1, 1}, {7, 500, 1, 1, 1}};
}

int DailyOffer::CycleLength() const {
  return static_cast<int>(dailyButtons.empty() ? dailyRewards.size() : dailyButtons.size());
}

void DailyOffer::OnCreated() {
  // Callbacks of a doubled claim hold this weakly and look through it for the screen; OnDestroyed
  // empties it.
  alive_ = std::make_shared<DailyOffer*>(this);
  originalButtonImages.clear();
  // Taken before LoadState, which may put reached looks on the cards. A missing card leaves an
  // empty string, so the indices still match the days.
  for (engine::ImageVisual* card : dailyButtons) originalButtonImages.push_back(card ? card->sprite : std::string());
  if (dailyRewards.empty()) dailyRewards = DefaultRewards();
  LoadState();

  // The claim controls are the screen's alone: whatever was attached before
  // goes.
  if (claimButton) {
    claimButton->ClearOnClick();
    // The day is read at the press, not here, so the handler stays right as the cycle moves on.
    claimButton->AddOnClick([this] { ClaimRewardInternal(currentDayIndex, 1); });
  }
  if (reward2xButton) {
    reward2xButton->ClearOnClick();
    reward2xButton->AddOnClick([this] { OnDoublePressed(); });
  }

  for (engine::SceneObject* popup : dayPopups) {
    if (!popup) continue;
    GroupOf(popup)->alpha = 0;
    popup->SetLocalScale(engine::Vec3::One(0.8f));
    popup->SetActive(false);
  }
}

void DailyOffer::OnShown() {
  // The screen lives as long as the app; what it shows comes from the store
  // at every showing, so a full reset in between starts it on day 1.
  LoadState();
}

void DailyOffer::LoadState() {
  const int n = CycleLength();
  currentDayIndex = Prefs().GetInt(PrefKeys::CurrentDayIndex, 0);
  // Only a damaged store holds a day outside the cycle; it would index past
  // the cards.
  if (currentDayIndex < 0 || currentDayIndex >= std::max(n, 1)) {
    engine::Log::Warning("DailyOffer: the stored day " + std::to_string(currentDayIndex) +
                         " is outside the cycle; the cycle goes on from day 1.");
    // Without cards or a table the cycle length is 0; the limit of at least 1 above still accepts
    // day 0 then.
    currentDayIndex = 0;
  }
  UpdateProgressSliders();
  const bool claimed = Prefs().GetInt(PrefKeys::HasClaimedToday, 0) == 1;
  if (claimed) SetClaimButtonsInteractable(false);
  // The panel is set before the buttons, whose visibility is read from it.
  if (comeBackTomorrowPanel) comeBackTomorrowPanel->SetActive(claimed);
  UpdateButtonVisibility();
  for (int i = 0; i < n; ++i) {
    const bool reached = Prefs().GetInt(PrefKeys::ButtonImage(i), 0) == 1 && i < static_cast<int>(rewardedImages.size());
    if (reached)
      SetCardSprite(i, rewardedImages[static_cast<size_t>(i)]);
    else if (i < static_cast<int>(originalButtonImages.size()))
      SetCardSprite(i, originalButtonImages[static_cast<size_t>(i)]);
  }
  // After the loop, which gives the first look to a card not yet remembered as reached; the
  // current day's card must end up with the reached one.
  MarkCurrentDay();
  for (int i = 0; i < static_cast<int>(dailyImages.size()); ++i)
    SetTick(i, Prefs().GetInt(PrefKeys::TickActive(i), 0) == 1);
}

void DailyOffer::OnDestroyed() {
  if (alive_) *alive_ = nullptr;
}

void DailyOffer::OnFrame() {
  // The controls come first, so when the check below opens a new day, the panel closes at the next
  // frame.
  ClaimButtonStateUpdate();
  DayChangeCheck();
}

void DailyOffer::SetClaimButtonsInteractable(bool on) {
  if (claimButton) claimButton->SetInteractable(on);
  if (reward2xButton) reward2xButton->SetInteractable(on);
}

bool DailyOffer::ComeBackShowing() const {
  return comeBackTomorrowPanel && comeBackTomorrowPanel->ActiveSelf();
}

void DailyOffer::UpdateButtonVisibility() {
  const bool show = !ComeBackShowing();
  if (claimButton) claimButton->Object()->SetActive(show);
  // The offer is asked again at every update, so the double button can come and go while the
  // screen shows.
  if (reward2xButton) reward2xButton->Object()->SetActive(show && (!doubleClaimOffered || doubleClaimOffered()));
}

void DailyOffer::ClaimButtonStateUpdate() {
  const bool claimed = Prefs().GetInt(PrefKeys::HasClaimedToday, 0) == 1;
  // A waiting doubled claim keeps both buttons off; otherwise the single one could take the same
  // day during the video.
  SetClaimButtonsInteractable(!claimed && !doubleClaimPending_);
  if (!claimed && ComeBackShowing()) comeBackTomorrowPanel->SetActive(false);
  UpdateButtonVisibility();
}

void DailyOffer::DayChangeCheck() {
  // A doubled claim waiting for its video belongs to the day it was pressed
  // on: the day it would pay must not move under it.
  if (hasUnlockedToday || doubleClaimPending_) return;
  // A finished cycle is handled apart from the other cases: it restarts whole on the next day
  // instead of stepping on from its last card.
  const bool completed = Prefs().GetInt(PrefKeys::HasCompletedCycle, 0) == 1;
  const std::string last = Prefs().GetString(PrefKeys::LastClaimDate, "");
  // A stamp that does not read as a date counts as none.
  const std::optional<int64_t> days = DailyClaim::DaysSince(last, engine::WallClock::LocalNow());
  if (!days) {
    // With no date to count from, today becomes the starting point, so a change can be seen from
    // tomorrow on. A claim already marked stands until then.
    Prefs().SetString(PrefKeys::LastClaimDate, NowStamp());
    Prefs().Save();
    return;
  }
  if (completed) {
    if (*days >= 1) {
      ResetAllDailyStates();
      Prefs().SetInt(PrefKeys::HasCompletedCycle, 0);
      Prefs().Save();
    }
    return;
  }
  if (*days < 1) return;
  const int n = CycleLength();
  if (Prefs().GetInt(PrefKeys::HasClaimedToday, 0) == 1) {
    // Claimed, and a new day has come: the next day of the cycle.
    BeginDay(n > 0 ? (currentDayIndex + 1) % n : 0);
    SetClaimButtonsInteractable(true);
    MarkCurrentDay();
    UpdateProgressSliders();
  } else {
    // The day went by unclaimed: the streak is broken.
    BeginDay(0);
    for (int i = 0; i < static_cast<int>(dailyImages.size()); ++i) {
      SetTick(i, false);
      Prefs().SetInt(PrefKeys::TickActive(i), 0);
    }
    for (int i = 0; i < static_cast<int>(dailyButtons.size()); ++i)
      if (Prefs().GetInt(PrefKeys::ButtonImage(i), 0) == 0 && i < static_cast<int>(originalButtonImages.size()))
        SetCardSprite(i, originalButtonImages[static_cast<size_t>(i)]);
    MarkCurrentDay();
    UpdateProgressSliders();
    SetClaimButtonsInteractable(true);
  }
  // Holds off further day changes until Claim clears it.
  hasUnlockedToday = true;
}

// The look and the stored flag go together: a day without a reached image changes neither. Not
// flushed here.
void DailyOffer::MarkCurrentDay() {
  if (currentDayIndex < 0 || currentDayIndex >= CycleLength()) return;
  if (currentDayIndex >= static_cast<int>(rewardedImages.size())) return;
  SetCardSprite(currentDayIndex, rewardedImages[static_cast<size_t>(currentDayIndex)]);
  Prefs().SetInt(PrefKeys::ButtonImage(currentDayIndex), 1);
}

void DailyOffer::SetTick(int dayIndex, bool shown) {
  if (dayIndex < 0 || dayIndex >= static_cast<int>(dailyImages.size())) return;
  if (engine::SceneObject* tick = dailyImages[static_cast<size_t>(dayIndex)]) tick->SetActive(shown);
}

void DailyOffer::SetCardSprite(int dayIndex, const std::string& sprite) {
  if (dayIndex < 0 || dayIndex >= static_cast<int>(dailyButtons.size())) return;
  // An empty name leaves the card as it is, so a missing image cannot blank it.
  if (engine::ImageVisual* card = dailyButtons[static_cast<size_t>(dayIndex)]; card && !sprite.empty())
    card->sprite = sprite;
}

void DailyOffer::ClaimReward(int dayIndex) {
  ClaimRewardInternal(dayIndex, 1);
}

void DailyOffer::ClaimRewardX2(int dayIndex) {
  ClaimRewardInternal(dayIndex, 2);
}

void DailyOffer::OnDoublePressed() {
  if (doubleClaimPending_) return;
  // Day and time are copied at the press, so a video that runs past midnight still pays for the
  // day it was started on.
  const int day = currentDayIndex;
  const std::string pressed = NowStamp();
  std::weak_ptr<DailyOffer*> alive = alive_;
  // Each press ends once, whichever way and however often the video says so.
  auto ended = std::make_shared<bool>(false);
  // Gives the screen to the first caller only, and null once the press has ended or the screen is
  // gone. The flag is shared, so the claim and the not-earned callback, and copies of either,
  // count as one ending.
  auto finish = [alive, ended]() -> DailyOffer* {
    auto self = alive.lock();
    if (*ended || !self || !*self) return nullptr;
    *ended = true;
    (*self)->doubleClaimPending_ = false;
    return *self;
  };
  auto claim = [finish, day, pressed] {
    // A video may end after the screen has gone, or after a single claim
    // the player made meanwhile: the reward is paid once a day.
    DailyOffer* self = finish();
    // finish runs before these checks, so the pending state is lifted even when nothing is paid.
    if (!self || Prefs().GetInt(PrefKeys::HasClaimedToday, 0) == 1 || self->currentDayIndex != day) return;
    self->Claim(day, 2, pressed);
  };
  if (!beforeDoubleClaim) {
    claim();
    return;
  }
  // Set before the hook runs, because the hook may call back at once; set afterwards, it would
  // stay on with nobody left to clear it.
  doubleClaimPending_ = true;
  SetClaimButtonsInteractable(false);
  beforeDoubleClaim(claim, [finish] { finish(); });
}

void DailyOffer::ClaimRewardInternal(int dayIndex, int multiplier) {
  Claim(dayIndex, multiplier, NowStamp());
}

// Pays without asking whether today is already claimed; the caller must have settled that. The
// order matters: the amounts and the claim are stored and flushed before any hook runs, so a hook
// reads the finished state.
void DailyOffer::Claim(int dayIndex, int multiplier, const std::string& stamp) {
  if (dayIndex < 0) return;
  if (dayIndex < static_cast<int>(dailyImages.size()) && dailyImages[static_cast<size_t>(dayIndex)]) {
    dailyImages[static_cast<size_t>(dayIndex)]->SetActive(true);
    if (SoundOnTick) SoundOnTick->Play();
    Prefs().SetInt(PrefKeys::TickActive(dayIndex), 1);
  }
  const int day = dayIndex + 1;
  const int m = multiplier;
  // The amounts as the layout's table gives them: m times each, 0 when not
  // above 0; the keys saturate on their own (Balance).
  auto times = [m](int amount) { return amount > 0 ? IntKey::Saturate(static_cast<int64_t>(amount) * m) : 0; };
  // A day with no row in the table keeps these zeros: it pays nothing but still counts as claimed.
  lastPaid = {day, 0, 0, 0, 0};
  if (day == CycleLength()) {
    const bool rich = engine::Random::Range(0, 2) == 1;
    const int stocks = times(rich ? kRichBonusStocks : kPlainBonusStocks);
    // A doubled rich draw pays 2 x 500 = 1000 coins and 2 x 2 = 4 of each stock.
    lastPaid = {day, times(rich ? kRichBonusCoins : kPlainBonusCoins), stocks, stocks, stocks};
    Prefs().SetInt(PrefKeys::SelectedDailyReward, kSelectedDailyReward);
    Prefs().SetInt(PrefKeys::HasCompletedCycle, 1);
  } else {
    // Rows are found by their day number, not their position. With the default table, day 5
    // doubled gives 400 coins, 2 hints, 2 hammers and no undo.
    const auto row = std::find_if(dailyRewards.begin(), dailyRewards.end(),
                                  [day](const DailyReward& r) { return r.day == day; });
    if (row != dailyRewards.end())
      lastPaid = {day, times(row->coins), times(row->hint), times(row->hammer), times(row->undo)};
  }
  Balance::AddStocks(lastPaid.hint, lastPaid.hammer, lastPaid.undo);
  if (lastPaid.coins > 0) Balance::AddCoins(lastPaid.coins);
  // From the day's card to the counters that show.
  const engine::SceneObject* card = dayIndex < static_cast<int>(dailyButtons.size()) && dailyButtons[static_cast<size_t>(dayIndex)]
                                        ? dailyButtons[static_cast<size_t>(dayIndex)]->Object()
                                        : Object();
  // The amounts are already in the balance and stocks; the flights only delay what the counters
  // show.
  RewardFlight::Send(Balance::Held::Gems, lastPaid.coins, card);
  RewardFlight::Send(Balance::Held::Hints, lastPaid.hint, card);
  RewardFlight::Send(Balance::Held::Hammers, lastPaid.hammer, card);
  RewardFlight::Send(Balance::Held::Undos, lastPaid.undo, card);
  Prefs().SetInt(PrefKeys::HasClaimedToday, 1);
  // The stamp is the caller's, not the present time: a doubled claim paid after midnight keeps
  // yesterday's date, and the next day can open straight away.
  Prefs().SetString(PrefKeys::LastClaimDate, stamp);
  // In 64 bits: a stored count at the top of the range wraps with the cycle.
  const int next = static_cast<int>(((int64_t{Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0)} + 1) % 8 + 8) % 8);
  // The count runs 1 to 7 and then 1 again: after 7, 8 % 8 gives 0, which is stored as 1. A
  // damaged negative count comes back into the range too.
  Prefs().SetInt(PrefKeys::TotalDaysClaimed, next <= 1 ? 1 : next);
  DailyClaim::CountInStreak(stamp);
  // One flush covers the balance, the stocks, the streak and the claim together.
  Prefs().Save();

  UpdateProgressSliders();
  SetClaimButtonsInteractable(false);
  if (onPaid) onPaid();
  PlayDayPopup(dayIndex);
  ShowComeBackTomorrowPanel();
  if (onClaimed) onClaimed();
  ClaimButtonStateUpdate();
  // From here the day check may act again, once the date has moved past the stamp.
  hasUnlockedToday = false;
}

void DailyOffer::UpdateProgressSliders() {
  const float total = static_cast<float>(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0));
  for (ui::Slider* s : {progressSlider, circularSlider})
    if (s) s->value(total);
}

void DailyOffer::ResetAllDailyStates() {
  for (int i = 0; i < static_cast<int>(dailyImages.size()); ++i) {
    SetTick(i, false);
    Prefs().SetInt(PrefKeys::TickActive(i), 0);
  }
  for (int i = 0; i < static_cast<int>(dailyButtons.size()); ++i) {
    if (dailyButtons[static_cast<size_t>(i)] && i < static_cast<int>(originalButtonImages.size()))
      SetCardSprite(i, originalButtonImages[static_cast<size_t>(i)]);
    // Ticks are cleared here as well as above, since the two lists may differ in length and a
    // leftover flag would return at the next LoadState.
    Prefs().SetInt(PrefKeys::ButtonImage(i), 0);
    Prefs().SetInt(PrefKeys::TickActive(i), 0);
  }
  BeginDay(0);
  SetClaimButtonsInteractable(true);
  MarkCurrentDay();
  UpdateProgressSliders();
}

// Stamping the day's opening, and not just claims, is what lets a missed day be seen: opened on
// Tuesday and left unclaimed, the stamp is a day old on Wednesday with the claimed flag still 0.
void DailyOffer::BeginDay(int dayIndex) {
  currentDayIndex = dayIndex;
  Prefs().SetInt(PrefKeys::CurrentDayIndex, dayIndex);
  Prefs().SetInt(PrefKeys::HasClaimedToday, 0);
  Prefs().SetString(PrefKeys::LastClaimDate, NowStamp());
  Prefs().Save();
}

void DailyOffer::ShowComeBackTomorrowPanel() {
  if (!comeBackTomorrowPanel) return;
  comeBackTomorrowPanel->SetActive(true);
  // Seconds since 1970, cut to the 32 bits of the key.
  Prefs().SetInt(PrefKeys::ComeBackPanelShownTime,
                 static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(engine::WallClock::UnixSeconds()))));
  Prefs().Save();
  UpdateButtonVisibility();
}

void DailyOffer::PlayDayPopup(int dayIndex) {
  if (dayIndex < 0 || dayIndex >= static_cast<int>(dayPopups.size())) return;
  engine::SceneObject* popup = dayPopups[static_cast<size_t>(dayIndex)];
  if (!popup) return;
  // A popup still playing is stopped, as popupRoutine can hold one routine at a time.
  if (popupRoutine.Running()) StopRoutine(popupRoutine);
  popupRoutine = StartRoutine(DayPopup(popup));
}

engine::Routine DailyOffer::DayPopup(engine::SceneObject* popup) {
  // Real time: the popup keeps its pace while game time stands still.
  constexpr float kSmall = 0.8f, kFull = 1.f;
  popup->SetActive(true);
  co_await PopupFade(popup, fadeInDuration, 0, 1, kSmall, kFull);
  co_await engine::WaitRealtime(holdDuration);
  co_await PopupFade(popup, fadeOutDuration, 1, 0, kFull, kSmall);
  popup->SetActive(false);
  // The handle is emptied at the end, so the next popup finds nothing to stop.
  popupRoutine = {};
}

engine::Routine DailyOffer::PopupFade(engine::SceneObject* popup, float duration, float fromAlpha, float toAlpha,
                                      float fromScale, float toScale) {
  engine::FadeGroup* group = GroupOf(popup);
  for (float t = 0;;) {
    // A duration of 0 or less goes straight to the end values without waiting a frame. With 0.3 s,
    // 0.15 s in gives 0.5: fading in, alpha 0.5 and scale 0.9.
    const float f = duration > 0 ? std::clamp(t / duration, 0.f, 1.f) : 1.f;
    group->alpha = fromAlpha + (toAlpha - fromAlpha) * f;
    popup->SetLocalScale(engine::Vec3::One(fromScale + (toScale - fromScale) * f));
    // Tested after the values are applied, so the fade ends exactly on its targets even when a
    // long frame overshoots the duration.
    if (f >= 1.f) break;
    co_await engine::NextFrame();
    t += GetScene().Clock().unscaledDeltaTime;
  }
}

void DailyOffer::OnHidden() {
  // A popup cut short by the screen closing would come back half faded.
  for (engine::SceneObject* popup : dayPopups)
    if (popup) popup->SetActive(false);
  popupRoutine = {};
}

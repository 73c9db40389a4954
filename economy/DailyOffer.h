// The daily-reward screen: one reward per calendar day along a cycle of
// seven days. Claims on consecutive days walk the cycle from day 1 to day 7;
// the seventh pays a random bonus and completes the cycle, which starts
// again on the next day. A day that goes by unclaimed sends the player back
// to day 1. A claim is taken single or doubled.
//
// The state lives in preference keys, so it survives restarts; dates are
// the wall clock's local calendar dates. Day changes are seen only while the
// screen shows (its per-frame check), and an advance or a break happens at
// most once between two claims in one life of the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class ImageVisual;
class PushButton;
class SoundSource;
}  // namespace engine
namespace ui {
class Slider;
}

// One row of the reward table: what a single claim on `day` (1-based) pays.
struct DailyReward {
  int day = 0;
  int coins = 0, hint = 0, hammer = 0, undo = 0;
};

class DailyOffer : public engine::Component {
 public:
  // The table used when the layout gives none. The last day's row is never
  // paid: that day pays the random bonus.
  static std::vector<DailyReward> DefaultRewards();
  // The last day's bonus per multiplier: draw 1 pays the rich one, 0 the plain.
  static constexpr int kRichBonusCoins = 500, kRichBonusStocks = 2;
  static constexpr int kPlainBonusCoins = 250, kPlainBonusStocks = 1;
  // "SelectedDailyReward" after the last day's claim.
  static constexpr int kSelectedDailyReward = 777;

  // ---- scene references, set by the layout (each may be unset)
  std::vector<engine::ImageVisual*> dailyButtons;  // the day cards, in day order; their count is the cycle length
  std::vector<engine::SceneObject*> dailyImages;   // per day, the tick shown once it is claimed
  engine::SoundSource* SoundOnTick = nullptr;
  ui::Slider* progressSlider = nullptr;
  ui::Slider* circularSlider = nullptr;
  engine::PushButton* claimButton = nullptr;
  engine::PushButton* reward2xButton = nullptr;
  std::vector<std::string> rewardedImages;        // per day, the look of a card that has been reached
  std::vector<std::string> originalButtonImages;  // per day, the card's first look (taken at set-up)
  engine::SceneObject* comeBackTomorrowPanel = nullptr;
  std::vector<DailyReward> dailyRewards;
  std::vector<engine::SceneObject*> dayPopups;  // per day, flashed after that day's claim
  float fadeInDuration = 0.3f, holdDuration = 1.2f, fadeOutDuration = 0.3f;  // real seconds

  // ---- state
  engine::RoutineHandle popupRoutine;
  int currentDayIndex = 0;
  bool hasUnlockedToday = false;
  // What the last claim paid: its day (1-based) and the amounts, the
  // multiplier and the last day's draw included.
  DailyReward lastPaid;

  // ---- hooks of the layout
  // The double button shows only while this holds (the layout asks whether
  // a rewarded video is ready); unset, whenever the claim button does.
  std::function<bool()> doubleClaimOffered;
  // Runs when the double button is pressed, with the doubled claim to make
  // once the player has earned it (the layout plays a rewarded video
  // first) and what to run when it is not earned (the video closed early,
  // or none could show); one of the two must follow. Unset, the doubled
  // claim is made at once. Until then the cycle stands still: a midnight
  // during the video neither moves nor breaks it, and the claim pays the
  // day pressed for, stamped at the press, once, while the screen exists
  // and that day is still to claim.
  std::function<void(std::function<void()> claim, std::function<void()> notEarned)> beforeDoubleClaim;
  // After a claim has paid, before its day's popup plays (the layout writes
  // `lastPaid` on the popup).
  std::function<void()> onPaid;
  // After every claim (the home page refreshes its daily icon).
  std::function<void()> onClaimed;

  // The number of days of the cycle: the day cards, or the table without them.
  int CycleLength() const;

  void ClaimReward(int dayIndex);
  void ClaimRewardX2(int dayIndex);
  void ClaimRewardInternal(int dayIndex, int multiplier);
  void PlayDayPopup(int dayIndex);
  void ResetAllDailyStates();
  void ShowComeBackTomorrowPanel();
  void UpdateProgressSliders();

  // A doubled claim waits for its video.
  bool DoubleClaimPending() const { return doubleClaimPending_; }

  // Set-up, the first time the screen shows.
  void OnCreated() override;
  // Every showing: the day, the claim, the cards and ticks as stored.
  void OnShown() override;
  void OnFrame() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  void LoadState();
  void SetClaimButtonsInteractable(bool on);
  void UpdateButtonVisibility();
  void ClaimButtonStateUpdate();
  void DayChangeCheck();
  // The cycle stands on `dayIndex`, not claimed yet, from now on; stored at once.
  void BeginDay(int dayIndex);
  // Gives the current day's card its reached look and remembers it.
  void MarkCurrentDay();
  void SetTick(int dayIndex, bool shown);
  void SetCardSprite(int dayIndex, const std::string& sprite);
  bool ComeBackShowing() const;
  void OnDoublePressed();
  // The claim of `dayIndex` with `multiplier`, made at the moment `stamp`
  // ("yyyy-MM-dd HH:mm:ss", local).
  void Claim(int dayIndex, int multiplier, const std::string& stamp);
  engine::Routine DayPopup(engine::SceneObject* popup);
  engine::Routine PopupFade(engine::SceneObject* popup, float duration, float fromAlpha, float toAlpha,
                            float fromScale, float toScale);

  // Cleared when the screen goes, so a video that ends later pays nothing.
  std::shared_ptr<DailyOffer*> alive_;
  bool doubleClaimPending_ = false;
};

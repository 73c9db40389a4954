/*
 * Links the power-up buttons, their stock counts and the rewarded videos. WatchVideoFor plays a
 * video, and its callback raises the stock, announces the gift, sends the power-up flying and
 * redraws through UpdateCount. The same redraw follows each landing reported by Balance, while a
 * routine started in OnStarted keeps the buttons' look in step with the video service.
 */
#include "ads/Base.h"

#include "app/store/IntKey.h"
#include "economy/Balance.h"
#include "economy/RewardFlight.h"
#include "economy/RewardInventory.h"
#include "engine/Log.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "sdk/RemoteSettings.h"

int64_t Base::lastAdsTime = 0;
Base* Base::_instance = nullptr;

bool Base::IsRewardReady() const {
  return rewardedVideos && rewardedVideos->IsReady();
}

void Base::ShowRewarded(std::function<void()> onRewardComplete) {
  if (IsRewardReady()) {
    rewardedVideos->Show(std::move(onRewardComplete), nullptr);
    return;
  }
  if (noAdsPopup) noAdsPopup->SetActive(true);
}

void Base::ShowRewarded(std::function<void()> onRewardComplete, std::function<void()> onRewardFail) {
  if (IsRewardReady()) rewardedVideos->Show(std::move(onRewardComplete), std::move(onRewardFail));
}

bool Base::IsInterReady() const {
  const int64_t adCountTime = sdk::RemoteSettings::Current().GetInt("AdCountTime", kDefaultAdCountTime);
  // The comparison is strict: with the default of 60, exactly 60 seconds after the start still
  // answers false, and the first tick beyond answers true.
  return engine::WallClock::LocalTicks() - lastAdsTime > adCountTime * engine::WallClock::kTicksPerSecond;
}

// Interstitials are the gate's business (KelmarAdsInstance::ShowNGS); this
// one asks for none.
void Base::ShowInters() {}

void Base::UpdateCount() {
  const RewardInventory* stocks = RewardInventory::instance;
  // Without stocks a count of 1 stands in, which hides the video buttons, since they show only at
  // 0 or below.
  const std::pair<engine::SceneObject*, int> videos[] = {
      {removeVideo, stocks ? stocks->tipRemoveCount() : 1},
      {lightVideo, stocks ? stocks->tipLightCount() : 1},
      {undoViedo, stocks ? stocks->tipUndoCount() : 1},
  };
  for (const auto& [video, count] : videos)
    if (video) video->SetActive(count <= 0);
  SetVideoImages(IsRewardReady() ? videoEnable : videoDisable);
  if (!stocks) engine::Log::Warning("The power-up counts cannot be shown: there are no stocks.");
  // The labels count what has landed: a power-up flying to its button is
  // counted as it arrives (the video buttons follow the stocks at once).
  const std::pair<engine::TextVisual*, int> labels[] = {
      {removeCount, stocks ? Balance::ShownStock(Balance::Held::Hammers, stocks->tipRemoveCount()) : 0},
      {ligtCount, stocks ? Balance::ShownStock(Balance::Held::Hints, stocks->tipLightCount()) : 0},
      {undoCount, stocks ? Balance::ShownStock(Balance::Held::Undos, stocks->tipUndoCount()) : 0},
  };
  for (const auto& [label, count] : labels) {
    if (!label) continue;
    label->Object()->SetActive(true);
    if (!stocks) continue;
    label->text = std::to_string(count);
    label->color = engine::Color{0, 0, 0, 1};
  }
}

void Base::OnCreated() {
  _instance = this;
  // The callback holds this, so OnDestroyed must remove it by the number kept in landed_.
  landed_ = Balance::StocksShown().Add([this](Balance::Held) { UpdateCount(); });
}

void Base::OnStarted() {
  lastAdsTime = engine::WallClock::LocalTicks();
  StartRoutine(RefreshVideoButtons());
}

void Base::WatchVideoFor(int powerUp) {
  // The one-callback form is used, so the no-ads popup answers when no video is ready, and a video
  // left early grants nothing.
  ShowRewarded([this, powerUp] {
    RewardInventory* stocks = RewardInventory::instance;
    if (!stocks) return;
    switch (powerUp) {
      case 0:
        stocks->tipRemoveCount(IntKey::Add(stocks->tipRemoveCount(), 1));
        break;
      case 1:
        stocks->tipLightCount(IntKey::Add(stocks->tipLightCount(), 1));
        break;
      default:
        stocks->tipUndoCount(IntKey::Add(stocks->tipUndoCount(), 1));
        break;
    }
    engine::Log::Info("A video granted one " + std::string(powerUp == 0 ? "hammer" : powerUp == 1 ? "hint" : "undo"));
    // Written before onGift runs, because its listener reads them. Any number other than 0 or 1
    // becomes 2, matching the undo granted by the default case above.
    randomRewardindex = powerUp == 0 || powerUp == 1 ? powerUp : 2;
    randomRewardCount = 1;
    if (onGift) onGift();
    // It flies from the gift popup's picture when the popup shows, else from
    // its video button, to the power-up's count.
    const engine::SceneObject* from = giftFrom && giftFrom->ActiveInHierarchy() ? giftFrom
                                      : powerUp == 0                           ? removeVideo
                                      : powerUp == 1                           ? lightVideo
                                                                               : undoViedo;
    RewardFlight::Send(powerUp == 0   ? Balance::Held::Hammers
                       : powerUp == 1 ? Balance::Held::Hints
                                      : Balance::Held::Undos,
                       1, from);
    // Comes after the flight is sent: with a stock going from 0 to 1, the video button hides at
    // once while the label waits for the landing.
    UpdateCount();
  });
}

void Base::OnDestroyed() {
  Balance::StocksShown().Remove(landed_);
  // A later instance may have taken the pointer over in OnCreated; it must then stay.
  if (_instance == this) _instance = nullptr;
}

engine::Routine Base::RefreshVideoButtons() {
  for (;;) {
    SetVideoImages(IsRewardReady() ? videoEnable : videoDisable);
    co_await engine::Wait(kVideoButtonLoopSeconds);
  }
}

void Base::SetVideoImages(const std::string& sprite) {
  for (engine::SceneObject* video : {removeVideo, lightVideo, undoViedo}) {
    if (!video) continue;
    if (auto* image = video->GetComponent<engine::ImageVisual>()) image->sprite = sprite;
  }
}

#include "app/screens/RevivePanel.h"

#include <cmath>

#include "ads/AdsInitializer.h"
#include "ads/Base.h"
#include "app/screens/GamePanel.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/UIManager.h"
#include "app/ui/PopupQueue.h"
#include "engine/Scene.h"
#include "sdk/ServiceScreens.h"

namespace {

KeyBoardListener* BackKey() {
  return UIManager::selfInstance ? UIManager::selfInstance->kbl : nullptr;
}

}  // namespace

void RevivePanel::OnCreated() {
  BasePanel::OnCreated();
  self_ = std::make_shared<RevivePanel*>(this);
}

void RevivePanel::OnDestroyed() {
  if (self_) *self_ = nullptr;
  self_.reset();
}

void RevivePanel::OnShown() {
  BasePanel::OnShown();
  timCount = kOfferSeconds;
  isInVideo = false;
  if (labCount) labCount->text = std::to_string(static_cast<int>(kOfferSeconds));
  if (imgVideo && !spVideoStatus.empty()) imgVideo->sprite = spVideoStatus.front();
  if (KeyBoardListener* kbl = BackKey()) backKeyId_ = kbl->AddBackKeyHandler([this] { OnClose(false); });
}

void RevivePanel::OnHidden() {
  BasePanel::OnHidden();
  if (KeyBoardListener* kbl = BackKey(); kbl && backKeyId_) kbl->RemoveBackKeyHandler(backKeyId_);
  backKeyId_ = 0;
  isInVideo = false;
}

void RevivePanel::OnFrame() {
  // The countdown stands while a video plays, and while another dialog or a
  // service's screen covers the offer.
  const AdsInitializer* ads = AdsInitializer::Instance;
  if (isInVideo || ui::PopupQueue::OtherShowing(Object()) || sdk::ServiceScreenCovers() ||
      (ads && ads->FullScreenOpen()))
    return;
  timCount -= GetScene().Clock().deltaTime;
  if (timCount < 0) {
    if (labCount) labCount->text.clear();
    OnClose(false);
  } else if (labCount) {
    labCount->text = std::to_string(std::lround(timCount));
  }
}

void RevivePanel::OnClose(bool /*isHand*/) {
  if (isEnd || isInVideo) return;
  NextFunction([this] {
    Object()->SetActive(false);
    if (GamePanel* game = GamePanel::Current()) game->ToPassPanel();
  });
}

void RevivePanel::OnRevive() {
  if (isEnd || isInVideo) return;
  Base* ads = Base::_instance;
  if (!ads) return;
  // While a video really shows, the offer waits for its answer; the
  // countdown must not send the player on while they watch. Without a video
  // ready nothing answers, and the countdown goes on.
  isInVideo = ads->IsRewardReady();
  std::weak_ptr<RevivePanel*> weak = self_;
  ads->ShowRewarded(
      [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->OnRewardComplete();
      },
      [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->OnRewardFail();
      });
}

void RevivePanel::OnRewardComplete() {
  isInVideo = false;
  // A reward that comes back after the offer has gone changes nothing.
  if (!IsActiveAndEnabled()) return;
  NextFunction([this] {
    Object()->SetActive(false);
    if (GamePanel* game = GamePanel::Current()) game->GameRevive();
  });
}

void RevivePanel::OnRewardFail() {
  isInVideo = false;
  if (!IsActiveAndEnabled()) return;
  OnClose(false);
}

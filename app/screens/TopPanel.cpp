/*
 * Spins the theme icon as a hint until the player has chosen a theme, and moves to the next theme
 * on a tap. Two countdowns hand over to each other in the frame update: the end of the wait starts
 * a spin, and the end of the spin starts a new, random wait. A tap updates the player record, the
 * background and the menu, saves, and may then ask for an ad after a short delay.
 */
#include "app/screens/TopPanel.h"

#include "ads/BridgeMessages.h"
#include "ads/KelmarAdsInstance.h"
#include "app/screens/BkgPanel.h"
#include "app/screens/GamePanel.h"
#include "app/screens/MenuPanel.h"
#include "app/screens/Themes.h"
#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"

void TopPanel::OnCreated() {
  BasePanel::OnCreated();
  RegisterInvokable("InvokeAds", [this] { InvokeAds(); });
}

void TopPanel::OnShown() {
  BasePanel::OnShown();
  if (!GameUser::Instance().forceTheme) waiRotTim = kFirstSpinSeconds;
}

void TopPanel::OnFrame() {
  const float dt = GetScene().Clock().deltaTime;
  const bool chosen = GameUser::Instance().forceTheme;
  // A theme chosen during the wait ends the cycle here: no spin starts, so no further wait follows
  // from it.
  if (waiRotTim > 0) {
    waiRotTim -= dt;
    if (waiRotTim <= 0) {
      waiRotTim = -1;
      if (!chosen) rotTim = kSpinSeconds;
    }
  }
  if (rotTim > 0) {
    rotTim -= dt;
    if (rotTim <= 0) {
      rotTim = -1;
      if (themeIcon) themeIcon->SetLocalRotation({0, 0, 0});
      waiRotTim = engine::Random::Range(30.f, 60.f);
    } else if (themeIcon) {
      // The angle runs from 0 to -360 degrees: with 0.5 seconds left it is 0.5 * 360 - 360 = -180.
      themeIcon->SetLocalRotation({0, 0, rotTim * 360.f - 360.f});
    }
  }
}

void TopPanel::OnTheme() {
  if (isEnd) return;
  UIManager* root = UIManager::selfInstance;
  BkgPanel* background = root ? root->bkgPanel : nullptr;
  const int count = background ? background->themeCount : 0;
  // A missing root also gives a count of 0, so below this line root is set, and the record is
  // still untouched here.
  if (count <= 0) return;
  GameUser& record = GameUser::Instance();
  // The next theme, back to the first after the last (a stored theme out of
  // range starts the round again).
  record.nowTheme = record.nowTheme >= count - 1 || record.nowTheme < 0 ? 0 : record.nowTheme + 1;
  background->SelectTheme(record.nowTheme);
  if (!record.forceChristmas && themes::InChristmasWindow(engine::WallClock::LocalNow())) record.forceChristmas = true;
  record.forceTheme = true;
  if (MenuPanel::instance) MenuPanel::instance->SwitchSpTheme();
  GameUser::Save();

  KelmarAdsInstance* ads = root->KAinstance;
  if (ads) ads->invokeAds(KelmarAds::KA_ADD_UM_EVENT, ads::ThemeEventMessage(record.nowTheme));
  engine::SceneObject* revive = GamePanel::ScreenObject("RevivePanel");
  if (revive && revive->ActiveInHierarchy()) return;
  if (ads && ads->adData.busyAd) {
    // Another tap restarts the delay, so quick taps end in one request.
    CancelInvoke("InvokeAds");
    Invoke("InvokeAds", kThemeAdDelay);
  }
}

void TopPanel::InvokeAds() {
  if (UIManager* root = UIManager::selfInstance; root && root->KAinstance) root->KAinstance->ShowNGS(false);
}

void TopPanel::UpdateThemeBtn(float y) {
  for (engine::SceneObject* holder : {themeParentAnim, videoParent})
    if (holder) holder->SetAnchoredPosition({holder->AnchoredPosition().x, y});
}

void TopPanel::SwitchThemeBtn(bool /*isShow*/) {}

// The bar over the home menu and the game: the theme button, whose icon
// spins now and then until the player has chosen a theme by hand.
#pragma once

#include "app/ui/BasePanel.h"

class TopPanel : public BasePanel {
 public:
  engine::SceneObject* themeParentAnim = nullptr;  // holder of the theme button
  engine::SceneObject* videoParent = nullptr;      // holder of a video button; may be absent
  engine::SceneObject* themeIcon = nullptr;        // the theme icon, which spins
  float waiRotTim = -1;                            // seconds to the next spin; -1: none
  float rotTim = -1;                               // seconds left of the spin; -1: none
  // The theme button's height on the home menu (anchored position, set by
  // the layout); the game screen moves it to its own bar.
  float homeY = 0;

  static constexpr float kFirstSpinSeconds = 5.f;
  static constexpr float kSpinSeconds = 1.f;
  static constexpr float kThemeAdDelay = 0.32f;

  // The theme button: the next theme, chosen by hand.
  void OnTheme();
  // Puts the theme button (and the video button) at height `y`.
  void UpdateThemeBtn(float y);
  // Asked by the screens that show the bar's button; the button always
  // stays where it is, so there is nothing to change.
  void SwitchThemeBtn(bool isShow);
  void InvokeAds();

  void OnCreated() override;
  void OnShown() override;
  void OnFrame() override;
};

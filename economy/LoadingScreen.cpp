/*
 * Runs the opening screen: it picks one background by the physical screen size, grants the install
 * bonus if its flag is not set, and then leaves two routines running side by side. One fades the
 * glow in and out, the other waits and swaps the screens. The pulses take about 4 s (4 x 2 x 0.5),
 * so they fit inside the 4.5 s before the swap.
 */
#include "economy/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "app/store/PrefKeys.h"
#include "economy/Balance.h"
#include "economy/RewardInventory.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

using engine::Prefs;

// Pixels over dpi give inches, and the diagonal decides: 1600 x 2560 at 320 dpi is 5 x 8 inches,
// about 9.4, a tablet; 1080 x 1920 at 480 dpi is about 4.6, a phone.
bool LoadingScreen::IsTablet(const platform::ScreenMetrics& screen) {
  const double dpi = screen.dpi > 0 ? screen.dpi : 160.0;
  const double w = screen.pixelWidth / dpi, h = screen.pixelHeight / dpi;
  return std::sqrt(w * w + h * h) >= kTabletDiagonalInches;
}

void LoadingScreen::GiveFirstTimeReward() {
  if (Prefs().GetInt(PrefKeys::FirstTimeRewardGiven, 0) != 0) {
    engine::Log::Info("⚠️ First-time reward already claimed");
    return;
  }
  engine::Log::Info("🎁 Giving first-time install bonus...");
  // Through the inventory only: without one, no stock changes. The sums
  // saturate as every other grant's.
  if (RewardInventory::instance) Balance::AddStocks(kBonusHints, kBonusHammers, kBonusUndos);
  Prefs().SetInt(PrefKeys::FirstTimeRewardGiven, 1);
  Prefs().Save();
  engine::Log::Info("✅ First-time rewards granted!");
}

void LoadingScreen::OnStarted() {
  // All are hidden first, so whichever were active in the scene, at most the chosen one shows.
  for (engine::SceneObject* img : bkgImgs)
    if (img) img->SetActive(false);
  const platform::Platform* machine = GetScene().GetPlatform();
  if (IsTablet(machine ? machine->Screen() : platform::ScreenMetrics{})) {
    if (bkgImgs.size() >= 2 && bkgImgs[1]) bkgImgs[1]->SetActive(true);
    engine::Log::Info("📱 Detected tablet -> showing bkgImgs[1]");
  } else {
    if (!bkgImgs.empty() && bkgImgs[0]) bkgImgs[0]->SetActive(true);
    engine::Log::Info("📱 Detected phone -> showing bkgImgs[0]");
  }
  GiveFirstTimeReward();
  StartRoutine(SwapAfter(kSwapDelay));
  StartRoutine(GlowPulses());
}

void LoadingScreen::ActiveObject() {
  // Starts a separate wait; one already running is not cancelled and still swaps at its own time.
  StartRoutine(SwapAfter(kSwapDelay));
}

engine::Routine LoadingScreen::SwapAfter(float seconds) {
  co_await engine::Wait(seconds);
  // Both are copied to locals so that no member is read once the hide has happened.
  engine::SceneObject* show = ObjectToActive;
  engine::SceneObject* hide = ObjectToDeactive;
  // Hiding this screen's object stops this routine: nothing of it may run
  // after the hide.
  if (hide) hide->SetActive(false);
  if (show) show->SetActive(true);
}

engine::Routine LoadingScreen::GlowPulses() {
  if (!glowImage) co_return;
  engine::ImageVisual* glow = glowImage;
  glow->Object()->SetAmbientMotion(true);
  for (int pulse = 0; pulse < kPulses; ++pulse) {
    for (const auto& [from, to] : {std::pair{0.f, 1.f}, std::pair{1.f, 0.f}}) {
      for (float t = 0;;) {
        // Drawn before the end test, with the clamp, so each fade finishes exactly on its target:
        // frames of 0.2 s give t = 0, 0.2, 0.4, 0.6 and a rising alpha of 0, 0.4, 0.8, 1.
        glow->color.a = from + (to - from) * std::clamp(t / kPulseHalf, 0.f, 1.f);
        if (t >= kPulseHalf) break;
        co_await engine::NextFrame();
        t += GetScene().Clock().deltaTime;
      }
    }
  }
}

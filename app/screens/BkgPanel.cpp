/*
 * Picks the phone or tablet background once at start from the physical screen size, then swaps
 * sprites and tints when a theme is selected. Both pictures get the new sprite, though only the
 * one chosen at start is active.
 */
#include "app/screens/BkgPanel.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

bool BkgPanel::ShowsTabletPicture(const platform::ScreenMetrics& screen) {
  const double dpi = screen.dpi > 0 ? screen.dpi : 160.0;
  // Pixels over dots per inch give inches: 1536 x 2048 at 320 is 4.8 x 6.4, a diagonal of 8, so
  // tablet; 1080 x 1920 at 400 comes to about 5.5, so phone.
  const double w = screen.pixelWidth / dpi, h = screen.pixelHeight / dpi;
  return std::sqrt(w * w + h * h) >= kTabletDiagonalInches;
}

void BkgPanel::OnStarted() {
  for (engine::ImageVisual* img : bkgImgs)
    if (img) img->Object()->SetActive(false);
  platform::Platform* machine = GetScene().GetPlatform();
  const platform::ScreenMetrics screen = machine ? machine->Screen() : platform::ScreenMetrics{};
  if (ShowsTabletPicture(screen)) {
    if (bkgImgs[1]) bkgImgs[1]->Object()->SetActive(true);
    engine::Log::Info("📱 Detected tablet, showing bkgImgs[1]");
  } else {
    if (bkgImgs[0]) bkgImgs[0]->Object()->SetActive(true);
    engine::Log::Info("📱 Detected phone, showing bkgImgs[0]");
  }
  if (notiGo) StartRoutine(HideNoticeLoop());
}

engine::Routine BkgPanel::HideNoticeLoop() {
  for (;;) {
    // Hiding comes before the wait, so the notice goes at once and, if shown again later, at the
    // next round.
    if (notiGo) notiGo->SetActive(false);
    co_await engine::Wait(kNoticeSeconds);
  }
}

void BkgPanel::SelectTheme(int index) {
  if (index < 0 || index >= themeCount) {
    engine::Log::Warning("There is no background theme " + std::to_string(index) + "; the background stays.");
    return;
  }
  shownTheme_ = index;
  // themeCount is set apart from the list, so an index can pass the range check and still have no
  // pictures.
  if (static_cast<size_t>(index) < themeSprites.size()) {
    const auto& [phone, tablet] = themeSprites[static_cast<size_t>(index)];
    if (bkgImgs[0]) bkgImgs[0]->sprite = phone;
    if (bkgImgs[1]) bkgImgs[1]->sprite = tablet;
  }
  // The colour goes on only with both lists and a colour.
  if (lightDark.empty() || lightImgs.empty() || lightLabs.empty()) return;
  const engine::Color colour = lightDark.front();
  for (engine::ImageVisual* img : lightImgs)
    if (img) img->color = colour;
  for (engine::TextVisual* label : lightLabs)
    if (label) label->color = colour;
}

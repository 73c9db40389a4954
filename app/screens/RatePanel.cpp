/*
 * Runs the rate-us popup around one stored preference, whose presence means the player has rated
 * and whose value is the tapped index. OnShown reads it to choose between "later" and the
 * thank-you; Rate writes it, opens the store page for a top rating and closes the popup after a
 * delay. The flag closing_ makes the first tap of an opening the only one that counts.
 */
#include "app/screens/RatePanel.h"

#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "services/RedirectScript.h"

using engine::Prefs;

bool RatePanel::Showing() const {
  return Object()->ActiveInHierarchy();
}

void RatePanel::OnCreated() {
  // The name must match the one Rate passes to Invoke.
  RegisterInvokable("ClosePopup", [this] { ClosePopup(); });
}

void RatePanel::OnShown() {
  PopupController::OnShown();
  closing_ = false;
  if (!laterBtn || !thanksContainer) {
    engine::Log::Warning("RatePanel: the later button or the thank-you is not assigned");
    return;
  }
  const bool rated = Prefs().HasKey(PrefKeys::Rated);
  laterBtn->SetActive(!rated);
  thanksContainer->SetActive(rated);
  // -1 lights no star.
  LightStars(rated ? Prefs().GetInt(PrefKeys::Rated, 0) : -1);
}

void RatePanel::LightStars(int index) {
  for (size_t i = 0; i < starBtn.size(); ++i) {
    auto* image = starBtn[i] ? starBtn[i]->GetComponent<engine::ImageVisual>() : nullptr;
    if (!image) continue;
    // The sign is tested before the cast, as -1 cast to size_t would be huge and light the whole
    // row. Index 2 lights stars 0, 1 and 2.
    const bool lit = index >= 0 && i <= static_cast<size_t>(index);
    if (lit)
      image->sprite = ratedSpr;
    else if (!unratedSpr.empty())
      image->sprite = unratedSpr;
  }
}

void RatePanel::Rate(int index) {
  if (closing_ || Prefs().HasKey(PrefKeys::Rated)) return;
  closing_ = true;
  if (index >= 0) LightStars(index);
  if (index >= kStorePageFrom) {
    // The store page this machine can open: the store's own link on a
    // phone, the web page on the desktop and in the browser.
    auto* platform = GetScene().GetPlatform();
    const std::string url = RedirectScript::StorePageUrl(platform);
    if (storePage) {
      storePage->UrlToFollow = url;
      storePage->ShareLink();
    } else if (!platform || !platform->OpenUrl(url)) {
      engine::Log::Warning("RatePanel: could not open " + url);
    }
  }
  // Stored whether or not the store page opened. Index 0 counts as rated too, because the checks
  // ask for the key and not its value.
  Prefs().SetInt(PrefKeys::Rated, index);
  Prefs().Save();
  if (laterBtn) laterBtn->SetActive(false);
  if (thanksContainer) thanksContainer->SetActive(true);
  Invoke("ClosePopup", kCloseDelay);
}

void RatePanel::OnLater() {
  if (closing_) return;
  closing_ = true;
  ClosePopup();
}

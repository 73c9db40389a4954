// The home page's logo in the player's language, and on a first launch the
// language chosen from the device's.
#pragma once

#include <functional>
#include <string>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class ImageVisual;
}

class HomepageLogoLoader : public engine::Component {
 public:
  static constexpr const char* LocalePrefKey = "SelectedLocale";

  engine::ImageVisual* homepageLogo = nullptr;
  std::string defaultLogoSprite = "logo";
  // Runs once the saved locale is applied at launch (the scene uses it to
  // give the texts the look of a right-to-left locale).
  std::function<void()> onLocaleApplied;

  // The base code of the saved locale; on a first launch the first locale
  // whose base code starts the device's language name is saved ("en" when
  // none does) and its base code returned.
  std::string GetSavedLocaleOrDefault();
  // Shows "logo_" + base code, or the default logo when there is none.
  void SetLogoForLanguage(const std::string& code);

  void OnStarted() override;

  bool Done() const { return done_; }

 private:
  engine::Routine Load();
  bool done_ = false;
};

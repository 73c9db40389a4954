// Restores the player's language once at launch, before any screen shows.
#pragma once

class localebootstrapper {
 public:
  // The saved "SelectedLocale" (default "en") becomes the package's selected
  // locale when the package has it; otherwise nothing changes.
  static void ApplySavedLocaleEarly();
};

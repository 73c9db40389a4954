// The language drop-down: the offered languages with their flags, the
// player's choice saved under "SelectedLocale" and applied to the locale
// package, and the texts' switch to the right-to-left font and alignment.
// Right-to-left languages are never offered in the list.
#pragma once

#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "language/LocalePackage.h"
#include "platform/Platform.h"

namespace engine {
class Dropdown;
class ImageVisual;
}  // namespace engine

class LocaleDropdown : public engine::Component {
 public:
  static constexpr const char* LocalePrefKey = "SelectedLocale";

  engine::Dropdown* languageDropdown = nullptr;
  engine::ImageVisual* flagImage = nullptr;          // may stay null
  engine::ImageVisual* selectedFlagImage = nullptr;  // may stay null
  // The font right-to-left texts take when theirs cannot show them.
  std::string localizedTextFont = platform::kRightToLeftFont;
  std::string defaultFlagSprite = "flag_default";
  std::string fallbackEnglishFlag;  // "flag_en", or defaultFlagSprite without it
  std::vector<const language::Locale*> filteredLocales;

  static bool IsRTLLocale(const std::string& code);
  static std::string GetLocaleShortCode(const std::string& code);
  // Whether a font's own character table holds the Arabic or the Hebrew
  // letter alef; false for no font.
  static bool FontSupportsRTL(const std::string& font);

  void OnLocaleSelected(int index);
  // Starts the apply sequence for an offered locale; any other index does
  // nothing.
  void ApplyLocale(int index);
  // Every text of the scene (hidden ones too) takes the right-to-left look
  // under a right-to-left locale; under any other, each text gets its own
  // font and alignment back.
  void UpdateAllTextFonts();
  // The same for the texts under `root` only: for what is built after the
  // look was applied (rows of a list), so it looks like the rest.
  static void ApplyTextLook(engine::SceneObject* root, const std::string& rightToLeftFont = platform::kRightToLeftFont);

  void OnStarted() override;

  // Whether the set-up sequence has filled the list.
  bool Ready() const { return ready_; }

 private:
  engine::Routine SetUp();
  engine::Routine Apply(const language::Locale* locale);
  std::string FlagFor(const std::string& code) const;
  int handler_ = 0;
  bool ready_ = false;
};

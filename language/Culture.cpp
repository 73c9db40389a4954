/*
 * Formats numbers, dates and language names through the current scene's platform, passing it the
 * language code selected in LocalePackage, and falls back to plain forms when there is no
 * platform.
 */
#include "language/Culture.h"

#include "engine/Scene.h"
#include "language/LocalePackage.h"
#include "platform/Platform.h"

namespace language {

namespace {

// The machine the scene runs on; none for a tool without a scene.
const platform::Platform* Machine() {
  // Looked up on every call, so a change of scene takes effect with the next text.
  engine::Scene* scene = engine::Scene::Current();
  return scene ? scene->GetPlatform() : nullptr;
}

}  // namespace

std::string Grouped(int64_t value) {
  const platform::Platform* p = Machine();
  return p ? p->FormatInteger(LocalePackage::Get().SelectedCode(), value) : platform::PlainInteger(value);
}

std::string MonthAbbreviation(int month) {
  const platform::Platform* p = Machine();
  return p ? p->MonthAbbreviation(LocalePackage::Get().SelectedCode(), month)
           : platform::PlainMonthAbbreviation(month);
}

std::string ShortDate(const engine::CivilTime& date) {
  const platform::Platform* p = Machine();
  if (p) return p->ShortDate(LocalePackage::Get().SelectedCode(), date.year, date.month, date.day);
  return platform::PlainMonthAbbreviation(date.month) + " " + std::to_string(date.day);
}

std::string NativeLanguageName(const std::string& code) {
  const platform::Platform* p = Machine();
  // Uses the given code, not the selected language; without a platform the code itself is
  // returned.
  return p ? p->NativeLanguageName(code) : code;
}

}  // namespace language

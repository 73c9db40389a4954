// How a language writes numbers, month names and its own name, from ICU.
// Shared by the desktop and the headless backends.
#pragma once

#include <cstdint>
#include <string>

namespace platform::culture {

// `locale` is a language tag ("de", "pt-BR", "zh-Hant"). A tag ICU does not
// know gets its root forms.
std::string FormatInteger(const std::string& locale, int64_t value);
std::string MonthAbbreviation(const std::string& locale, int month);
// The locale's own pattern for a month abbreviated and a day ("MMMd").
std::string ShortDate(const std::string& locale, int year, int month, int day);
std::string NativeLanguageName(const std::string& locale);

}  // namespace platform::culture

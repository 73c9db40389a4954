/*
 * Writes integers, month names, short dates and language names through ICU's C interface. The
 * language tag is first turned into an ICU locale; ICU then fills a fixed UTF-16 buffer on the
 * stack, which ToUtf8 converts. ICU calls do nothing when the error code they are given already
 * holds a failure, so several calls can share one `err` that is tested after them. On failure a
 * number comes back as plain digits and a language name as its tag, while months and dates come
 * back empty.
 */
#include "platform/sdl/Culture.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <string>

#include "platform/Platform.h"

namespace platform::culture {

namespace {

// In UTF-16 units. ICU reports a longer text as an error, so it ends in the caller's fallback and
// is not cut short.
constexpr int32_t kCapacity = 256;

// ICU's own form of a language tag ("pt-BR" -> "pt_BR").
std::string IcuLocale(const std::string& tag) {
  char out[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode err = U_ZERO_ERROR;
  int32_t parsed = 0;
  uloc_forLanguageTag(tag.c_str(), out, ULOC_FULLNAME_CAPACITY, &parsed, &err);
  // When ICU can parse no part of the tag, it is passed on unchanged.
  if (U_FAILURE(err) || parsed <= 0) return tag;
  return out;
}

// The same, for numbers and dates: written in plain digits (0-9) in every
// language, as the tiles, the level and the clock are, and as the browser
// writes them; only the grouping and the words are the language's.
std::string IcuNumbersLocale(const std::string& tag) {
  const std::string icu = IcuLocale(tag);
  // ICU keywords follow a single '@' and are parted by ';': "ar" becomes "ar@numbers=latn", but
  // "de@collation=phonebook" gets ";numbers=latn" added.
  return icu.find('@') == std::string::npos ? icu + "@numbers=latn" : icu + ";numbers=latn";
}

std::string ToUtf8(const UChar* text, int32_t length) {
  if (length <= 0) return {};
  // One UTF-16 unit needs at most three bytes in UTF-8, so four per unit hold any text from a
  // kCapacity buffer.
  char out[kCapacity * 4] = {};
  int32_t written = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8(out, sizeof out, &written, text, length, &err);
  if (U_FAILURE(err)) return {};
  return std::string(out, static_cast<size_t>(written));
}

}  // namespace

std::string FormatInteger(const std::string& locale, int64_t value) {
  UErrorCode err = U_ZERO_ERROR;
  UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, IcuNumbersLocale(locale).c_str(), nullptr, &err);
  std::string out;
  if (U_SUCCESS(err) && format) {
    unum_setAttribute(format, UNUM_GROUPING_USED, 1);
    UChar buffer[kCapacity];
    const int32_t length = unum_formatInt64(format, value, buffer, kCapacity, nullptr, &err);
    if (U_SUCCESS(err)) out = ToUtf8(buffer, length);
  }
  if (format) unum_close(format);
  return out.empty() ? std::to_string(value) : out;
}

std::string MonthAbbreviation(const std::string& locale, int month) {
  if (month < 1 || month > 12) return {};
  UErrorCode err = U_ZERO_ERROR;
  // The date style does not matter here: the formatter is opened only for its table of month
  // names.
  UDateFormat* format =
      udat_open(UDAT_DEFAULT, UDAT_DEFAULT, IcuNumbersLocale(locale).c_str(), nullptr, 0, nullptr, 0, &err);
  std::string out;
  if (U_SUCCESS(err) && format) {
    UChar buffer[kCapacity];
    // ICU counts months from 0, so December is 12 - 1 = 11.
    const int32_t length = udat_getSymbols(format, UDAT_SHORT_MONTHS, month - 1, buffer, kCapacity, &err);
    if (U_SUCCESS(err)) out = ToUtf8(buffer, length);
  }
  if (format) udat_close(format);
  return out;
}

std::string ShortDate(const std::string& locale, int year, int month, int day) {
  if (!IsCalendarDate(year, month, day)) return {};
  const std::string icu = IcuNumbersLocale(locale);
  UErrorCode err = U_ZERO_ERROR;
  UDateTimePatternGenerator* generator = udatpg_open(icu.c_str(), &err);
  UChar skeleton[8], pattern[kCapacity];
  // A skeleton names the wanted fields, not their order: English turns it into "MMM d", German
  // into "d. MMM".
  u_uastrcpy(skeleton, "MMMd");
  int32_t patternLength = 0;
  if (U_SUCCESS(err) && generator)
    patternLength = udatpg_getBestPattern(generator, skeleton, -1, pattern, kCapacity, &err);
  if (generator) udatpg_close(generator);
  std::string out;
  if (U_SUCCESS(err) && patternLength > 0) {
    // Holds exactly "UTC" and its terminator; u_uastrcpy checks no length, so a longer zone name
    // needs a larger array.
    UChar zone[4];
    u_uastrcpy(zone, "UTC");
    // The formatter must use the calendar's zone: read 14 hours ahead of UTC, noon would already
    // be the next day.
    UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, icu.c_str(), zone, -1, pattern, patternLength, &err);
    // Noon UTC of the day, on the Gregorian calendar.
    UCalendar* calendar = ucal_open(zone, -1, "en_US_POSIX", UCAL_GREGORIAN, &err);
    UDate when = 0;
    if (U_SUCCESS(err) && calendar) {
      ucal_setDateTime(calendar, year, month - 1, day, 12, 0, 0, &err);
      when = ucal_getMillis(calendar, &err);
    }
    if (calendar) ucal_close(calendar);
    if (U_SUCCESS(err) && format) {
      UChar buffer[kCapacity];
      const int32_t length = udat_format(format, when, buffer, kCapacity, nullptr, &err);
      if (U_SUCCESS(err)) out = ToUtf8(buffer, length);
    }
    if (format) udat_close(format);
  }
  return out;
}

std::string NativeLanguageName(const std::string& locale) {
  const std::string icu = IcuLocale(locale);
  UChar buffer[kCapacity];
  UErrorCode err = U_ZERO_ERROR;
  // The locale is both the language named and the one the name is written in: "de" gives
  // "Deutsch".
  const int32_t length = uloc_getDisplayName(icu.c_str(), icu.c_str(), buffer, kCapacity, &err);
  // The warning does not count as a failure, so it is tested by itself: it means the text came
  // from ICU's root or default data, and the tag is returned instead.
  if (U_FAILURE(err) || err == U_USING_DEFAULT_WARNING) return locale;
  const std::string name = ToUtf8(buffer, length);
  return name.empty() ? locale : name;
}

}  // namespace platform::culture

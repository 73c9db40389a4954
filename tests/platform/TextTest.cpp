// Text: UTF-8, the order of mixed-direction runs, wrapping and the font
// chain, checked on the pixels SDL_ttf renders.
#include "platform/sdl/Bidi.h"
#include "platform/sdl/Culture.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/SdlText.h"
#include "tests/platform/PlatformTestUtil.h"

using namespace platform_test;
using platform::text::VisualRun;

namespace {

// Bad input costs replacement characters but none of the good text around it. A sequence opened by
// a lead byte gives one U+FFFD for the whole of it, such as the four bytes F4 90 80 80, while
// stray continuation bytes give one each.
TEST(Utf8, BadBytesBecomeReplacementCharactersAndGoodTextRoundTrips) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: \xFFb in
  // one piece would be a single escape, too large for a char.
  const Case cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9t\xC3\xA9", U"été"},
      {"\xE2\x82\xAC 5", U"€ 5"},
      {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
      {"a\xFF"
       "b",
       U"a\uFFFDb"},
      {"\xE2\x82", U"\uFFFD"},  // cut short at the end
      {"\xE2\x82"
       "x",
       U"\uFFFDx"},                     // cut short before a letter
      {"\xC0\xAF", U"\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD"},      // a lone surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},  // beyond U+10FFFF
      {"\x80\x80"
       "a",
       U"\uFFFD\uFFFDa"},  // stray continuation bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(platform::text::DecodeUtf8(c.bytes), c.expected);
    // The round trip starts from the expected text, not the bytes, since replaced bytes cannot
    // come back: FF decodes to U+FFFD, which encodes as EF BF BD.
    const std::string again = platform::text::EncodeUtf8(c.expected);
    EXPECT_EQ(platform::text::DecodeUtf8(again), c.expected);
  }
}

// Start and length count code points of the decoded text, not bytes. In the Hebrew case the
// letters and the space are 0 to 4 and the digits 5 to 7, so the screen shows {5, 3} at the left
// and {0, 5} to its right. Punctuation at the end takes the paragraph's direction: the '!' of the
// forced Hello! becomes a right-to-left run of its own at the left edge.
TEST(Bidi, RunsComeInScreenOrderWithNumbersReadingLeftToRight) {
  struct Case {
    const char* name;
    std::string text;
    bool forceRtl;
    bool paragraphRtl;
    std::vector<VisualRun> runs;  // left to right on the screen
  };
  const Case cases[] = {
      {"latin", "Merge 2048", false, false, {{0, 10, false}}},
      {"hebrew then digits", "שלום 123", true, true, {{5, 3, false}, {0, 5, true}}},
      // No flag: the first strong letter decides.
      {"hebrew first, no flag", "שלום 123", false, true, {{5, 3, false}, {0, 5, true}}},
      {"arabic around a number", "عدد 42 نقطة", true, true, {{6, 5, true}, {4, 2, false}, {0, 4, true}}},
      {"arabic word in english", "Hi مرحبا!", false, false, {{0, 3, false}, {3, 5, true}, {8, 1, false}}},
      {"latin in a right-to-left box", "Hello!", true, true, {{5, 1, true}, {0, 5, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u32string text = platform::text::DecodeUtf8(c.text);
    const bool paragraphRtl = platform::text::ParagraphIsRightToLeft(text, c.forceRtl);
    EXPECT_EQ(paragraphRtl, c.paragraphRtl);
    const auto runs = platform::text::VisualRuns(text, paragraphRtl);
    // Fatal, because the loop below indexes the expected runs by the actual count.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].start, c.runs[i].start) << "run " << i;
      EXPECT_EQ(runs[i].length, c.runs[i].length) << "run " << i;
      EXPECT_EQ(runs[i].rightToLeft, c.runs[i].rightToLeft) << "run " << i;
    }
  }
}

// Holds the SDL libraries and a text engine for one test. A fatal failure or a skip in SetUp keeps
// the test body from running, so the bodies use engine_ without checking it; TearDown still runs
// and must cope with an engine that was never made.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    libraries_ = platform::sdl::SdlLibraries::Acquire(0, &error);
    ASSERT_TRUE(libraries_) << error;
    engine_ = std::make_unique<platform::sdl::TextEngine>(nullptr);
    if (!engine_->HasFont()) GTEST_SKIP() << "no font on this machine";
  }
  void TearDown() override {
    // The reverse order of SetUp, so the engine is gone before the libraries it was made under.
    engine_.reset();
    libraries_.reset();
  }

  // Owns the surface that Render returns and frees it at the end of the scope. Build it in place
  // and do not copy it, since both copies would free the same surface.
  struct Surface {
    SDL_Surface* s = nullptr;
    ~Surface() {
      if (s) SDL_FreeSurface(s);
    }
    // Expects four bytes a pixel with alpha in the top byte of the 32-bit value, and x and y
    // inside the surface. Rows are stepped by pitch, which is in bytes and can exceed four times
    // the width. 0x80FFFFFF gives 128.
    int Alpha(int x, int y) const {
      Uint32 v = 0;
      std::memcpy(&v, static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4, 4);
      return static_cast<int>(v >> 24);
    }
  };
  // The number of lines of a rendering, from its height.
  int Lines(const SDL_Surface* s, int pixelSize) {
    // The first line takes its full height and each further one adds the line skip. If one line
    // measures 30 and two measure 58, the skip is 28, and a surface 86 high gives (86 - 30) / 28 +
    // 1 = 3 lines.
    const float one = engine_->Measure("A", platform::kGameFont, pixelSize, false).height;
    const float skip = engine_->Measure("A\nA", platform::kGameFont, pixelSize, false).height - one;
    return static_cast<int>(std::lround((static_cast<float>(s->h) - one) / skip)) + 1;
  }

  std::unique_ptr<platform::sdl::SdlLibraries> libraries_;
  std::unique_ptr<platform::sdl::TextEngine> engine_;
};

TEST_F(Text, DigitsInARightToLeftLineAreShapedLeftToRightAtTheLeft) {
  Surface digits{engine_->Render("123", platform::kGameFont, 40, false, false, 0, platform::TextAlign::Left)};
  Surface line{engine_->Render("שלום 123", platform::kGameFont, 40, false, true, 0, platform::TextAlign::Left)};
  ASSERT_TRUE(digits.s && line.s);
  ASSERT_GT(line.s->w, digits.s->w);
  ASSERT_EQ(line.s->h, digits.s->h);
  // The line's left part is exactly "123" on its own, not "321".
  int differing = 0;
  for (int y = 0; y < digits.s->h; ++y)
    for (int x = 0; x < digits.s->w; ++x) differing += digits.Alpha(x, y) != line.Alpha(x, y);
  EXPECT_EQ(differing, 0);
  // A control: if 321 matched the line as well, the zero above would prove nothing about the
  // order.
  Surface reversed{engine_->Render("321", platform::kGameFont, 40, false, false, 0, platform::TextAlign::Left)};
  int againstReversed = 0;
  for (int y = 0; y < digits.s->h; ++y)
    for (int x = 0; x < digits.s->w; ++x) againstReversed += reversed.Alpha(x, y) != line.Alpha(x, y);
  EXPECT_GT(againstReversed, 0) << "the comparison cannot tell 123 from 321";
}

TEST_F(Text, WrappingBreaksAtSpacesAndKeepsLinesInsideTheBox) {
  const int px = 24;
  // Taken from the font itself, so the expected counts do not depend on which font the machine
  // has. At this width three words wrap as two and one; a pixel less parts the first two as well.
  const int twoWords = static_cast<int>(engine_->Measure("aaa aaa", platform::kGameFont, px, false).width);
  struct Case {
    const char* name;
    std::string text;
    int wrap;
    // -1 where the count depends on the font's letter widths; then at least two lines are asked
    // for.
    int lines;
  };
  const Case cases[] = {
      {"no wrapping", "aaa aaa aaa", 0, 1},
      {"two words fit exactly", "aaa aaa aaa", twoWords, 2},
      {"one pixel short", "aaa aaa aaa", twoWords - 1, 3},
      {"wide box", "aaa aaa aaa", 10000, 1},
      {"line breaks kept", "aaa\nbbb", 10000, 2},
      {"a word wider than the box is cut", "abcdefghijklmnopqrstuvwxyz", twoWords / 2, -1},
      {"right-to-left paragraph", "שלום עולם שלום עולם", twoWords, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s{engine_->Render(c.text, platform::kGameFont, px, false, false, c.wrap, platform::TextAlign::Center)};
    ASSERT_TRUE(s.s);
    if (c.lines > 0) {
      EXPECT_EQ(Lines(s.s, px), c.lines);
    } else {
      EXPECT_GE(Lines(s.s, px), 2);
    }
    // A wrap of 0 means no limit. For the long word this check shows that it was cut and does not
    // stick out.
    if (c.wrap > 0) {
      EXPECT_LE(s.s->w, c.wrap);
    }
  }
}

TEST_F(Text, CharactersMissingFromTheFirstFontComeFromTheNext) {
  if (!fs::exists("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf") &&
      !fs::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
    GTEST_SKIP() << "no font for Chinese installed";
  // With no fallback both would be two identical missing-glyph boxes.
  Surface a{engine_->Render("你好", platform::kGameFont, 32, false, false, 0, platform::TextAlign::Left)};
  // Shares its first character with a, so the difference has to come from the second.
  Surface b{engine_->Render("你你", platform::kGameFont, 32, false, false, 0, platform::TextAlign::Left)};
  ASSERT_TRUE(a.s && b.s);
  ASSERT_EQ(a.s->h, b.s->h);
  int differing = 0;
  for (int y = 0; y < a.s->h; ++y)
    for (int x = 0; x < std::min(a.s->w, b.s->w); ++x) differing += a.Alpha(x, y) != b.Alpha(x, y);
  EXPECT_GT(differing, 20);
  // Mixed with Latin on one line, the line is as wide as its parts.
  const float mixed = engine_->Measure("ab你好", platform::kGameFont, 32, false).width;
  EXPECT_NEAR(mixed, engine_->Measure("ab", platform::kGameFont, 32, false).width + engine_->Measure("你好", platform::kGameFont, 32, false).width, 2);
}

TEST_F(Text, EachFontAnswersForItsOwnFacesOnly) {
  if (!fs::exists("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf") ||
      !fs::exists("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"))
    GTEST_SKIP() << "fonts-noto-core is not installed";
  // The game's font has no Arabic or Hebrew letter of its own (its chain
  // draws them); the right-to-left font has both.
  EXPECT_TRUE(engine_->HasGlyph(platform::kGameFont, U'A'));
  EXPECT_TRUE(engine_->HasGlyph(platform::kGameFont, U'\u0416'));  // Cyrillic
  // U+0627 is the Arabic letter alef and U+05D0 the Hebrew one. The answer must be no although
  // Render can draw Arabic in this font, because HasGlyph leaves the chain out.
  EXPECT_FALSE(engine_->HasGlyph(platform::kGameFont, U'\u0627'));
  EXPECT_FALSE(engine_->HasGlyph(platform::kGameFont, U'\u05D0'));
  EXPECT_TRUE(engine_->HasGlyph(platform::kRightToLeftFont, U'\u0627'));
  EXPECT_TRUE(engine_->HasGlyph(platform::kRightToLeftFont, U'\u05D0'));
  EXPECT_FALSE(engine_->HasGlyph("no such font", U'A'));
  // Arabic in the game's font still shows: the same letters as the
  // right-to-left font draws them, joined.
  Surface game{engine_->Render("العب", platform::kGameFont, 40, false, false, 0, platform::TextAlign::Left)};
  Surface rtl{engine_->Render("العب", platform::kRightToLeftFont, 40, false, false, 0, platform::TextAlign::Left)};
  ASSERT_TRUE(game.s && rtl.s);
  EXPECT_EQ(game.s->w, rtl.s->w);
}

TEST(Culture, NumbersMonthsDatesAndLanguageNamesAsEachLanguageWritesThem) {
  EXPECT_EQ(platform::culture::FormatInteger("en", 1234567), "1,234,567");
  EXPECT_EQ(platform::culture::FormatInteger("de", 1234567), "1.234.567");
  EXPECT_EQ(platform::culture::FormatInteger("fr", 1234), "1\u202F234");
  EXPECT_EQ(platform::culture::FormatInteger("pt-BR", -98765), "-98.765");
  EXPECT_EQ(platform::culture::FormatInteger("en", 999), "999");
  // The lowest int64 has no positive counterpart in its type, so a formatter that simply negates
  // it would overflow.
  EXPECT_EQ(platform::culture::FormatInteger("en", INT64_MIN), "-9,223,372,036,854,775,808");
  // Arabic and Hebrew group the plain digits the tiles are written in.
  EXPECT_EQ(platform::culture::FormatInteger("ar", 1234567), "1,234,567");
  EXPECT_EQ(platform::culture::FormatInteger("he", 1234567), "1,234,567");
  EXPECT_EQ(platform::culture::MonthAbbreviation("en", 1), "Jan");
  EXPECT_EQ(platform::culture::MonthAbbreviation("fr", 1), "janv.");
  EXPECT_EQ(platform::culture::MonthAbbreviation("ja", 3), "3月");
  EXPECT_EQ(platform::culture::MonthAbbreviation("en", 13), "");
  // A day and its month, in the language's own order and words.
  const struct {
    const char* locale;
    int year, month, day;
    const char* shown;
  } dates[] = {
      {"en", 2026, 3, 17, "Mar 17"},  {"fr", 2026, 3, 17, "17 mars"},  {"de", 2026, 3, 17, "17. März"},
      {"ja", 2026, 3, 17, "3月17日"}, {"ko", 2026, 3, 17, "3월 17일"}, {"en", 2024, 2, 29, "Feb 29"},
      {"en", 2026, 12, 31, "Dec 31"}, {"en", 2026, 2, 29, ""},         {"en", 2026, 4, 31, ""},
      {"en", 2026, 13, 1, ""},        {"en", 2026, 3, 0, ""},          {"ar", 2026, 3, 17, "17 مارس"},
  };
  // A date that does not exist gives an empty string: February 29 is shown for the leap year 2024
  // but not for 2026, and April 31, month 13 and day 0 give nothing either.
  for (const auto& d : dates)
    EXPECT_EQ(platform::culture::ShortDate(d.locale, d.year, d.month, d.day), d.shown)
        << d.locale << " " << d.year << "-" << d.month << "-" << d.day;
  EXPECT_EQ(platform::culture::NativeLanguageName("de"), "Deutsch");
  EXPECT_EQ(platform::culture::NativeLanguageName("ja"), "日本語");
  EXPECT_EQ(platform::culture::NativeLanguageName("pt-BR"), "português (Brasil)");
  EXPECT_EQ(platform::culture::NativeLanguageName("he"), "עברית");
}

}  // namespace

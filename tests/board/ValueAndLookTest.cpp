// The value model, the number forms of tiles and of the score, the tablet
// test, and a tile's look: face colour, label colour and value marks.
#include <climits>
#include <cstdint>
#include <string>

#include "board/Res.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

TEST(TileValue, ValueOfLevel) {
  struct Case {
    int level;
    int64_t value;
  } cases[] = {
      {-1, 1}, {INT_MIN, 1}, {0, 2}, {1, 4}, {10, 2048}, {30, 2147483648LL}, {39, 1099511627776LL}, {61, 1LL << 62},
      // Beyond 64 bits the value stays at the largest one instead of wrapping.
      {62, INT64_MAX}, {1000, INT64_MAX}, {INT_MAX, INT64_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Dot::ValueOfLevel(c.level), c.value) << "level " << c.level;
}

TEST(NumberForms, TileLabels) {
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {
      {0, "0"},           {2, "2"},           {9999, "9999"},         {10000, "10K"},
      {65536, "65K"},     {999999, "999K"},   {1000000, "1M"},        {999999999, "999M"},
      {1000000000, "1B"}, {2147483648LL, "2B"}, {999999999999LL, "999B"}, {1000000000000LL, "1T"},
      {-5, "-5"},         {INT64_MAX, "9223372T"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Game::FormatNumber(c.n), c.text) << c.n;
    EXPECT_EQ(Dot::FormatNumber(c.n), c.text) << c.n;
  }
}

TEST(NumberForms, Score) {
  struct Case {
    int64_t v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {999999, "999,999"},
      {-1234, "-1,234"},
      {1000000, "1M"},
      {1240000, "1.2M"},
      {1250000, "1.3M"},  // a half tenth rounds up
      {1260000, "1.3M"},
      {2000000, "2M"},
      {1500000000, "1.5B"},
      {3000000000000LL, "3T"},
      // Rounding to one decimal must not give a four-digit mantissa.
      {999949999, "999.9M"},
      {999950000, "1B"},
      {999999999, "1B"},
      {999950000000LL, "1T"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Game::FormatScore(c.v), c.text) << c.v;
    EXPECT_EQ(GamePanel::FormatScore(c.v), c.text) << c.v;
  }
}

TEST(Tablet, ByDiagonalAndShape) {
  struct Case {
    int w, h;
    float dpi;
    bool tablet;
  } cases[] = {
      {1536, 2048, 264, true},   // 9.7 inches, 4:3
      {1080, 2400, 400, false},  // a tall phone
      {2048, 1536, 264, true},   // either orientation
      {1440, 3200, 160, false},  // large but too tall for a tablet
      {720, 1000, 0, true},      // dpi 0 counts as 160: 7.7 inches
      {720, 1000, 160, true},
      {720, 1000, 200, false},   // the same pixels at a real 200 dpi: 6.2 inches
      {600, 900, 0, false},      // 6.8 inches at 160
      {720, 1000, -30, true},    // a negative dpi counts as 160 too
      {0, 0, 160, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Game::IsTablet(c.w, c.h, c.dpi), c.tablet) << c.w << "x" << c.h << " @" << c.dpi;
}

TEST(HexColor, ParsesAndRejects) {
  const engine::Color red = Res::HexToColor("#FF0000");
  EXPECT_EQ(red, (engine::Color{1, 0, 0, 1}));
  const engine::Color half = Res::HexToColor("#00ff0080");
  EXPECT_EQ(half, (engine::Color{0, 1, 0, 128.f / 255.f}));
  EXPECT_EQ(Res::HexToColor("#c54c52"), Res::HexToColor("#C54C52"));

  for (const char* bad : {"nope", "", "#", "C54C52", "#C54C5", "#C54C52F", "#GG0000", "#C54C52FFF", "#12 456"}) {
    SCOPED_TRACE(std::string("text \"") + bad + "\"");
    LogCapture log;
    EXPECT_EQ(Res::HexToColor(bad), engine::Color::White());
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, std::string("Invalid Hex Color: ") + bad));
  }
}

TEST(LevelColours, WrapEveryNineteenLevels) {
  struct Case {
    int level;
    const char* hex;
  } cases[] = {{0, "#C54C52"}, {1, "#F7B122"}, {10, "#F88E1B"}, {18, "#A1D8FF"}, {19, "#C54C52"},
               {29, "#F88E1B"}, {-1, "#A1D8FF"}, {INT_MIN, "#E36B3C"}, {INT_MAX, "#28A0D1"}};
  for (const Case& c : cases) EXPECT_EQ(Res::ColorOfLevel(c.level), Res::HexToColor(c.hex)) << "level " << c.level;
}

using TileLook = BoardTest;

TEST_F(TileLook, FaceLabelAndLabelColour) {
  const engine::Color dark{0.13333334f, 0.13333334f, 0.13333334f, 1};
  const engine::Color white{1, 1, 1, 1};
  struct Case {
    int level;
    const char* face;
    const char* label;
    engine::Color labelColor;
  } cases[] = {
      {0, "#C54C52", "2", white},
      {10, "#F88E1B", "2048", dark},
      {18, "#A1D8FF", "524K", dark},  // a light face gets a dark label
      {19, "#C54C52", "1M", white},   // the colours wrap, so does the label colour
      {15, "#0009BE", "65K", white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    Dot* d = Put(c.level, 2, 3);
    ASSERT_NE(d->imgDot, nullptr);
    ASSERT_NE(d->labDot, nullptr);
    EXPECT_EQ(d->numberLevel, c.level);
    EXPECT_EQ(d->number, Dot::ValueOfLevel(c.level));
    EXPECT_EQ(d->imgDot->color, Res::HexToColor(c.face));
    EXPECT_EQ(d->labDot->text, c.label);
    EXPECT_EQ(d->labDot->color, c.labelColor);
  }
}

TEST_F(TileLook, ValueMarks) {
  Dot* d = Put(0, 0, 0);
  ASSERT_TRUE(d->greatObject && d->awesomeObject && d->amazingObject && d->ohWowObject);
  enum Mark { None, Great, Awesome, Amazing, OhWow };
  auto shown = [&] {
    const bool on[] = {d->greatObject->ActiveSelf(), d->awesomeObject->ActiveSelf(), d->amazingObject->ActiveSelf(),
                       d->ohWowObject->ActiveSelf()};
    int n = 0, which = None;
    for (int i = 0; i < 4; ++i)
      if (on[i]) ++n, which = i + 1;
    return n > 1 ? -1 : which;  // -1: more than one mark at once
  };
  struct Case {
    int64_t value;
    int mark;
  } byValue[] = {{79, None},     {80, Great},    {299, Great},  {300, Awesome}, {499, Awesome}, {500, Amazing},
                 {1000, Amazing}, {1001, OhWow}, {INT64_MAX, OhWow}, {2, None},  {-5, None}};
  for (const Case& c : byValue) {
    d->ShowFeedback(c.value);
    EXPECT_EQ(shown(), c.mark) << "value " << c.value;
  }
  // Through the level: each change of level replaces the mark.
  struct LevelCase {
    int level;
    int mark;
  } byLevel[] = {{9, OhWow}, {5, None}, {6, Great}, {7, Great}, {8, Amazing}, {9, OhWow}, {0, None}};
  for (const LevelCase& c : byLevel) {
    d->UpdateNumLevel(c.level);
    EXPECT_EQ(shown(), c.mark) << "level " << c.level << " value " << d->number;
  }
}

}  // namespace
}  // namespace boardtest

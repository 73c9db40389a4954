/*
 * Checks how script text for automated runs is read: each test hands text to ParseScript or
 * ParseLine and inspects what comes back. A refused text gives an empty result and fills the
 * ParseError, for which null may be passed. A script that was read keeps its setup lines in file
 * order and its timed lines sorted by time, while the clock start and the skipping of the loading
 * screen have fields of their own. ParseLine returns the same kind of result for a single line and
 * lets a timed command leave out its "at". The tests share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "automation/Script.h"
#include "engine/WallClock.h"

using automation::ParseError;
using automation::ParseScript;
using automation::TimedLine;

namespace {

TEST(ScriptParser, ReadsEveryCommand) {
  // The line for second 2 stands before those for 0.5 to 1, so the result has to be sorted to
  // pass. Two lines share second 3 and must keep their order.
  const char* text =
      "# a comment\n"
      "\n"
      "pref int Coins 50\n"
      "pref float Cooldown_x 1.5\n"
      "pref string Nickname Ann # not a comment\n"
      "entry sound false\n"
      "games 500\n"
      "at 2 background   # back soon\n"
      "at 0.5 down 540 960\n"
      "at 0.6 move cell 1 2\n"
      "at 0.7 up cell 1 2\n"
      "at 1 tap PlayButton\n"
      "at 1 key back\n"
      "at 2.5 foreground\n"
      "at 3 dump out.json\n"
      "at 3 screenshot out.png\n";
  ParseError err;
  auto s = ParseScript(text, &err);
  ASSERT_TRUE(s) << err.ToString();
  // Three prefs, the entry and the games line. The size is asserted first because the checks below
  // index into the list.
  ASSERT_EQ(s->setup.size(), 5u);
  EXPECT_EQ(s->setup[0].intValue, 50);
  EXPECT_FLOAT_EQ(s->setup[1].floatValue, 1.5f);
  // A string value runs to the end of its line, "#" included, whereas after `background` the same
  // sign starts a comment.
  EXPECT_EQ(s->setup[2].text, "Ann # not a comment");
  EXPECT_EQ(s->setup[3].key, "sound");
  EXPECT_EQ(s->setup[3].text, "false");
  EXPECT_EQ(s->setup[4].kind, automation::SetupLine::Kind::Games);
  EXPECT_EQ(s->setup[4].intValue, 500);
  ASSERT_EQ(s->timed.size(), 9u);
  // Time order; equal times keep file order.
  const TimedLine::Kind order[] = {TimedLine::Kind::PointerDown, TimedLine::Kind::CellMove,
                                   TimedLine::Kind::CellUp,      TimedLine::Kind::Tap,
                                   TimedLine::Kind::KeyBack,     TimedLine::Kind::Background,
                                   TimedLine::Kind::Foreground,  TimedLine::Kind::Dump,
                                   TimedLine::Kind::Screenshot};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(s->timed[i].kind, order[i]) << i;
  // Index 1 is "move cell 1 2": the column comes first, then the row.
  EXPECT_EQ(s->timed[1].column, 1);
  EXPECT_EQ(s->timed[1].row, 2);
  EXPECT_FLOAT_EQ(s->timed[0].x, 540);
  EXPECT_EQ(s->timed[3].text, "PlayButton");
}

TEST(ScriptParser, BadLinesReportTheirNumber) {
  const std::pair<const char*, int> cases[] = {
      {"jump 3\n", 1},
      {"# ok\npref int Coins many\n", 2},
      {"pref bool X 1\n", 1},
      {"pref int X\n", 1},
      {"pref int X 99999999999\n", 1},
      {"\n\nat soon tap X\n", 3},
      {"at -1 key back\n", 1},
      {"at 1 key home\n", 1},
      {"at 1 key shift+h\n", 1},
      {"at 1 key ctrl+tab\n", 1},
      {"at 1 key f\n", 1},
      {"at 1 pad\n", 1},
      {"at 1 pad select\n", 1},
      {"at 1 pad a b\n", 1},
      {"at 1 down 3\n", 1},
      {"at 1 down cell 1 x\n", 1},
      {"at 1 tap\n", 1},
      {"at 1 dump\n", 1},
      {"at 1 fly\n", 1},
      {"entry\n", 1},
      {"clock 2026-02-30 10:00:00\n", 1},
      {"clock 2026-12-24 24:00:00\n", 1},
      {"clock 2026-12-24\n", 1},
      {"clock 2026-12-24 10:00:00 CET\n", 1},
      {"clock 2026-12-24 10:00:00 UTC+1\n", 1},
      {"clock 2026-12-24 10:00:00\nclock 2026-12-25 10:00:00\n", 2},
      {"at 1 clock +2\n", 1},
      {"at 1 clock 2 days\n", 1},
      {"at 1 clock -1 days\n", 1},
      {"at 1 clock +-1 days\n", 1},
      {"at 1 clock ++1 days\n", 1},
      {"at 1 clock +1 weeks\n", 1},
      {"at 1 clock +3661 days\n", 1},
      {"at 1 clock +1.5 days\n", 1},
      {"loading\n", 1},
      {"loading now\n", 1},
      {"games\n", 1},
      {"games 0\n", 1},
      {"games many\n", 1},
      {"games 10001\n", 1},
      {"games 5 6\n", 1},
  };
  for (const auto& [text, line] : cases) {
    ParseError err;
    EXPECT_FALSE(ParseScript(text, &err)) << text;
    EXPECT_EQ(err.line, line) << text;
    EXPECT_FALSE(err.message.empty()) << text;
  }
}

TEST(ScriptParser, TheClockMovesOnByWholeDaysOrHoursAndTheLoadingScreenMayBeSkipped) {
  ParseError err;
  auto s = ParseScript(
      "at 2 clock +1 days\nat 3 clock +1 day\nat 4 clock +5 hours\nat 5 clock +0 hours\n"
      "at 6 clock +3660 days\n",
      &err);
  ASSERT_TRUE(s) << err.ToString();
  // "day" and "days" mean the same, and a step of 0 is allowed. The last value, 3660 * 86400 =
  // 316224000 s, is the longest step in days that is accepted.
  const int64_t seconds[] = {86400, 86400, 5 * 3600, 0, 3660LL * 86400};
  ASSERT_EQ(s->timed.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s->timed[i].kind, TimedLine::Kind::ClockForward) << i;
    EXPECT_EQ(s->timed[i].seconds, seconds[i]) << i;
  }
  EXPECT_FALSE(s->skipLoading);
  EXPECT_TRUE(ParseScript("loading skip\n", nullptr)->skipLoading);
  EXPECT_TRUE(automation::ParseLine("loading skip", nullptr)->skipLoading);
}

TEST(ScriptParser, ClockLineSetsTheStartInUtc) {
  using engine::WallClock;
  struct Case {
    const char* text;
    engine::CivilTime utc;
    int offset;
  };
  // UTC is the local time minus the offset. For UTC-03:30 the offset is -12600 s, so 23:00 on the
  // 22nd becomes 02:30 on the 23rd. With no zone given, the time is taken as UTC.
  const Case cases[] = {
      {"clock 2026-12-24 10:00:00\n", {2026, 12, 24, 10, 0, 0}, 0},
      {"clock 2026-12-24 10:00:00 UTC\n", {2026, 12, 24, 10, 0, 0}, 0},
      // Local time ahead of UTC: UTC is earlier, across midnight here.
      {"clock 2027-01-01 00:30:00 UTC+01:00  # new year in Paris\n", {2026, 12, 31, 23, 30, 0}, 3600},
      {"clock 2026-12-22 23:00:00 UTC-03:30\n", {2026, 12, 23, 2, 30, 0}, -12600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParseError err;
    // The pref line put in front makes the clock line number 2, which `clock->line` must report.
    auto s = ParseScript(std::string("pref int Coins 1\n") + c.text, &err);
    ASSERT_TRUE(s) << err.ToString();
    ASSERT_TRUE(s->clock);
    EXPECT_EQ(WallClock::CivilFromTicks(s->clock->utcTicks), c.utc);
    EXPECT_EQ(s->clock->utcOffsetSeconds, c.offset);
    EXPECT_EQ(s->clock->line, 2);
    // The clock line is kept in its own field and does not count as a setup line.
    EXPECT_EQ(s->setup.size(), 1u);
  }
  EXPECT_FALSE(ParseScript("pref int Coins 1\n", nullptr)->clock);
}

TEST(ScriptParser, EmptyStringValueIsAllowed) {
  // A string pref or an entry may lack its value and then reads as "". An int pref without one is
  // an error, as "pref int X" in the list of bad lines shows.
  auto s = ParseScript("pref string Nickname \nentry refusenotification\n", nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->setup[0].text, "");
  EXPECT_EQ(s->setup[1].text, "");
}

TEST(ScriptParser, KeysAndPadButtonsByName) {
  // `name` is the key without its modifier: "shift+tab" gives "tab" with `shift` set. Enter has a
  // kind of its own and leaves the text empty.
  struct Case {
    const char* line;
    TimedLine::Kind kind;
    const char* name;
    bool shift, ctrl;
  } cases[] = {
      {"at 1 key left", TimedLine::Kind::Key, "left", false, false},
      {"at 1 key space", TimedLine::Kind::Key, "space", false, false},
      {"at 1 key shift+tab", TimedLine::Kind::Key, "tab", true, false},
      {"at 1 key ctrl+z", TimedLine::Kind::Key, "z", false, true},
      {"at 1 key escape", TimedLine::Kind::Key, "escape", false, false},
      {"at 1 key q", TimedLine::Kind::Key, "q", false, false},
      {"at 1 key enter", TimedLine::Kind::KeySubmit, "", false, false},
      {"at 1 pad downleft", TimedLine::Kind::Pad, "downleft", false, false},
      {"at 1 pad rb", TimedLine::Kind::Pad, "rb", false, false},
      {"pad a", TimedLine::Kind::Pad, "a", false, false},
      {"key h", TimedLine::Kind::Key, "h", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParseError err;
    auto s = automation::ParseLine(c.line, &err);
    ASSERT_TRUE(s) << err.ToString();
    ASSERT_EQ(s->timed.size(), 1u);
    EXPECT_EQ(s->timed[0].kind, c.kind);
    EXPECT_EQ(s->timed[0].text, c.name);
    EXPECT_EQ(s->timed[0].shift, c.shift);
    EXPECT_EQ(s->timed[0].ctrl, c.ctrl);
  }
  // Every key and button the guide names is read.
  for (const std::string& k : automation::ScriptKeys()) EXPECT_TRUE(automation::ParseLine("key " + k, nullptr)) << k;
  for (const std::string& b : automation::ScriptPadButtons()) EXPECT_TRUE(automation::ParseLine("pad " + b, nullptr)) << b;
}

TEST(ScriptParser, OneLineOnItsOwnMayLeaveOutItsTime) {
  struct Case {
    const char* line;
    TimedLine::Kind kind;
    double at;
  };
  // A command without "at" gets time 0, and a given time is kept. Spaces in front, a comment
  // behind and one line break at the end do no harm.
  const Case timed[] = {
      {"tap PlayButton", TimedLine::Kind::Tap, 0},
      {"at 2.5 tap PlayButton", TimedLine::Kind::Tap, 2.5},
      {"key back", TimedLine::Kind::KeyBack, 0},
      {"  background  # to the back", TimedLine::Kind::Background, 0},
      {"down 540 960", TimedLine::Kind::PointerDown, 0},
      {"up cell 2 3\n", TimedLine::Kind::CellUp, 0},
      {"type Zoë # not a comment", TimedLine::Kind::Type, 0},
      {"key backspace", TimedLine::Kind::KeyErase, 0},
      {"at 3 key hold", TimedLine::Kind::KeyHold, 3},
      {"key release", TimedLine::Kind::KeyRelease, 0},
  };
  for (const Case& c : timed) {
    SCOPED_TRACE(c.line);
    ParseError err;
    auto s = automation::ParseLine(c.line, &err);
    ASSERT_TRUE(s) << err.ToString();
    ASSERT_EQ(s->timed.size(), 1u);
    EXPECT_EQ(s->timed[0].kind, c.kind);
    EXPECT_EQ(s->timed[0].at, c.at);
  }
  // What follows `type` is taken as it stands, with the "#" and the non-ASCII letter.
  EXPECT_EQ(automation::ParseLine("type Zoë # not a comment", nullptr)->timed[0].text, "Zoë # not a comment");
  auto setup = automation::ParseLine("pref string Nickname a # b", nullptr);
  ASSERT_TRUE(setup);
  ASSERT_EQ(setup->setup.size(), 1u);
  EXPECT_EQ(setup->setup[0].text, "a # b");
  EXPECT_TRUE(automation::ParseLine("clock 2026-12-24 10:00:00", nullptr)->clock);

  // Two commands in one text are refused, although a single line break at the end is fine. `hold`
  // is a key command of its own and takes no further word.
  for (const char* bad : {"tap", "tap A B", "fly away", "tap A\ntap B", "down 1", "key f1", "key hold on"}) {
    ParseError err;
    EXPECT_FALSE(automation::ParseLine(bad, &err)) << bad;
    EXPECT_FALSE(err.message.empty()) << bad;
  }
}

}  // namespace

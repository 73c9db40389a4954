// The wall clock of a headless run: a seeded run's first frame shows a fixed
// moment, a script's clock line its own, and either moves on with the frames.
#include <gtest/gtest.h>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

TEST(WallClock, ScriptClockLineStartsTheRunThereAndFramesMoveIt) {
  struct Case {
    const char* script;       // besides the dump line
    const char *local, *utc;  // 1.5 s in
  };
  const Case cases[] = {
      {"", "2026-01-01 00:00:01", "2026-01-01 00:00:01"},
      {"clock 2026-12-24 10:00:00\n", "2026-12-24 10:00:01", "2026-12-24 10:00:01"},
      {"clock 2027-01-01 00:30:00 UTC+01:00\n", "2027-01-01 00:30:01", "2026-12-31 23:30:01"},
  };
  // Both clocks show their moment on the first frame, so the frame at 1.5 s
  // is 89/60 s later.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    WriteAll(dir / "s.txt", std::string(c.script) + "at 1.5 dump " + dir / "mid.json\n");
    auto r = RunGame("--headless --seed 5 --frames 180 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto mid = ReadJson(dir / "mid.json");
    EXPECT_EQ(mid["wallclock"]["local"], c.local);
    EXPECT_EQ(mid["wallclock"]["utc"], c.utc);
  }
}

TEST(WallClock, AClockLineMovesTheCalendarOnAndTheDumpReadsItInIso8601) {
  TempDir dir;
  WriteAll(dir / "s.txt", "clock 2026-03-10 22:00:00 UTC-03:30\nat 1 clock +2 days\nat 1.2 clock +3 hours\n"
                          "at 0.5 dump " + dir / "before.json\nat 1.5 dump " + dir / "after.json\n");
  auto r = RunGame("--headless --seed 5 --frames 120 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // 0.5 s and 1.5 s in: 29/60 and 89/60 s after the first frame.
  EXPECT_EQ(ReadJson(dir / "before.json")["clock"], "2026-03-10T22:00:00-03:30");
  const auto after = ReadJson(dir / "after.json");
  EXPECT_EQ(after["clock"], "2026-03-13T01:00:01-03:30");
  EXPECT_EQ(after["wallclock"]["utc"], "2026-03-13 04:30:01");
}

}  // namespace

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

}  // namespace

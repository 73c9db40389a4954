// The ad configuration record and its JSON text.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdData.h"
#include "tests/engine/EngineTestUtil.h"

using engine::LogLevel;
using enginetest::LogCapture;

namespace {

// Compares the whole text, so a renamed field, a changed default or a different order fails here.
// The adjacent literals join into one string without separators.
TEST(AdData, DefaultsInFieldOrder) {
  EXPECT_EQ(AdData{}.ToJson(),
            R"({"busyAd":false,"isReview":false,"reviewTim":1,"ngsCount":3,"minNgsTim":60,"ngsTim":240,)"
            R"("banner":false,"rankScope":0,"gameAdLevel":99999,"randomPauseAd":-1,"gameExtraLevel":0,)"
            R"("gameStartTipDeltaTime":31,"gameAddTipDeltaTime":30,"gameMaxTipDeltaTime":180,)"
            R"("refreshDaily":false,"tipAv":false})");
}

// Each field gets a value other than its default, so one that ToJson() or FromJson() skipped would
// stay at the default in `b`. The numbers also differ from one another, which exposes two swapped
// fields.
TEST(AdData, TextRoundTripsEveryField) {
  AdData a;
  a.busyAd = a.isReview = a.banner = a.refreshDaily = a.tipAv = true;
  a.reviewTim = 2;
  a.ngsCount = 4;
  a.minNgsTim = 45;
  a.ngsTim = 300;
  a.rankScope = 1;
  a.gameAdLevel = 7;
  a.randomPauseAd = 3;
  a.gameExtraLevel = -2;
  a.gameStartTipDeltaTime = 11;
  a.gameAddTipDeltaTime = 12;
  a.gameMaxTipDeltaTime = 13;
  AdData b;
  ASSERT_TRUE(b.FromJson(a.ToJson()));
  EXPECT_EQ(b, a);
}

// An unusable text is refused with one error, while a field of the wrong type costs one warning
// and the other fields are still read. In the second case "2" leaves ngsCount at 5, yet busyAd
// becomes false.
TEST(AdData, BadTextsAndFieldsKeepWhatWasThere) {
  struct Case {
    const char* text;
    bool read;     // the text was taken as a configuration
    int ngsCount;  // afterwards, from 5
    bool busyAd;   // afterwards, from true
    LogLevel logged;
    int lines;
  };
  // 4294967296 is 2^32 and would truncate to 0, so keeping 5 proves the range check. The lowest
  // int is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
  const Case cases[] = {
      {R"({"ngsCount":2})", true, 2, true, LogLevel::Warning, 0},
      {R"({"ngsCount":"2","busyAd":false})", true, 5, false, LogLevel::Warning, 1},
      {R"({"ngsCount":2.5,"busyAd":1})", true, 5, true, LogLevel::Warning, 2},
      {R"({"ngsCount":4294967296})", true, 5, true, LogLevel::Warning, 1},
      {R"({"ngsCount":-2147483648})", true, -2147483647 - 1, true, LogLevel::Warning, 0},
      {R"({"ngsCount":null})", true, 5, true, LogLevel::Warning, 1},
      {"{\"ngsCount\":2", false, 5, true, LogLevel::Error, 1},
      {"", false, 5, true, LogLevel::Error, 1},
      {"[]", false, 5, true, LogLevel::Error, 1},
      {"3", false, 5, true, LogLevel::Error, 1},
      {"{\"ngsCount\":2}trailing", false, 5, true, LogLevel::Error, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdData d;
    // Both starting values differ from the defaults of 3 and false, so a reset to defaults cannot
    // pass for an untouched field.
    d.ngsCount = 5;
    d.busyAd = true;
    LogCapture log;
    EXPECT_EQ(d.FromJson(c.text), c.read);
    EXPECT_EQ(d.ngsCount, c.ngsCount);
    EXPECT_EQ(d.busyAd, c.busyAd);
    EXPECT_EQ(log.Count(c.logged), c.lines);
    EXPECT_EQ(d.minNgsTim, 60) << "fields the text does not name are untouched";
  }
}

}  // namespace

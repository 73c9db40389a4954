// The preference store: typed values, the file text and its recovery.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/PreferenceStore.h"
#include "tests/engine/EngineTestUtil.h"

using engine::PreferenceStore;
using enginetest::FakePlatform;

namespace {

TEST(PreferenceStoreTest, EachTypeReadsBackAndOtherTypesGiveTheDefault) {
  PreferenceStore s;
  s.SetInt("i", -42);
  s.SetFloat("f", 2.5f);
  s.SetString("s", "hello");
  EXPECT_TRUE(s.Dirty());
  EXPECT_EQ(s.GetInt("i"), -42);
  EXPECT_FLOAT_EQ(s.GetFloat("f"), 2.5f);
  EXPECT_EQ(s.GetString("s"), "hello");
  // Wrong type or missing key: the caller's default, never a conversion.
  EXPECT_EQ(s.GetInt("f", 7), 7);
  EXPECT_EQ(s.GetInt("s", 7), 7);
  EXPECT_FLOAT_EQ(s.GetFloat("i", 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(s.GetFloat("s", 0.5f), 0.5f);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("missing", 3), 3);
  EXPECT_EQ(s.GetString("missing"), "");
}

TEST(PreferenceStoreTest, SettingAKeyGivesItTheNewType) {
  PreferenceStore s;
  s.SetInt("k", 1);
  s.SetString("k", "now text");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetString("k"), "now text");
  EXPECT_EQ(s.All().size(), 1u);
}

TEST(PreferenceStoreTest, DeletingKeys) {
  PreferenceStore s;
  s.SetInt("a", 1);
  s.SetInt("b", 2);
  s.DeleteKey("a");
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_TRUE(s.HasKey("b"));
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_TRUE(s.All().empty());
}

TEST(PreferenceStoreTest, TextRoundTripKeepsEveryValueAndType) {
  PreferenceStore s;
  s.SetInt("int max", INT_MAX);
  s.SetInt("int min", INT_MIN);
  s.SetInt("zero", 0);
  s.SetFloat("pi", 3.14159274f);
  s.SetFloat("tiny", 1e-30f);
  s.SetFloat("big", -3.4e38f);
  s.SetFloat("whole", 2.f);  // must stay a float, not become an int
  s.SetString("", "empty key");
  s.SetString("quotes", "say \"hi\"\n\tand \\ go");
  s.SetString("utf8", "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2");
  s.SetString("empty", "");
  s.SetString("json-looking", "{\"ints\": {}}");
  const auto parsed = PreferenceStore::Parse(s.Serialize());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, s.All());
}

TEST(PreferenceStoreTest, NonFiniteFloatsDoNotSpoilTheFile) {
  PreferenceStore s;
  s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  s.SetFloat("inf", std::numeric_limits<float>::infinity());
  s.SetFloat("-inf", -std::numeric_limits<float>::infinity());
  s.SetInt("other", 5);
  const auto parsed = PreferenceStore::Parse(s.Serialize());
  ASSERT_TRUE(parsed) << "one odd float must not make the whole store unreadable:\n" << s.Serialize();
  EXPECT_EQ(std::get<int>(parsed->at("other")), 5);
  EXPECT_TRUE(std::isnan(std::get<float>(parsed->at("nan"))));
  EXPECT_EQ(std::get<float>(parsed->at("inf")), std::numeric_limits<float>::infinity());
  EXPECT_EQ(std::get<float>(parsed->at("-inf")), -std::numeric_limits<float>::infinity());
}

TEST(PreferenceStoreTest, InvalidUtf8IsReplacedSoTheFileStaysReadable) {
  PreferenceStore s;
  s.SetString("bad",
              "a\xff"
              "b");
  s.SetInt("key\xfe", 3);
  const auto parsed = PreferenceStore::Parse(s.Serialize());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), 2u);
  EXPECT_EQ(std::get<std::string>(parsed->at("bad")),
            "a\xef\xbf\xbd"
            "b");
}

TEST(PreferenceStoreTest, ParseRejectsDamagedText) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not json", "hello"},
      {"cut short", R"({"format":1,"ints":{"a":1},"floats":{},"strings":{"s":"x)"},
      {"an array", "[1,2,3]"},
      {"a number", "12"},
      {"no sections", "{}"},
      {"a section missing", R"({"ints":{},"floats":{}})"},
      {"a section that is a list", R"({"ints":[],"floats":{},"strings":{}})"},
      {"text among ints", R"({"ints":{"a":"1"},"floats":{},"strings":{}})"},
      {"fraction among ints", R"({"ints":{"a":1.5},"floats":{},"strings":{}})"},
      {"int too big", R"({"ints":{"a":2147483648},"floats":{},"strings":{}})"},
      {"int too small", R"({"ints":{"a":-2147483649},"floats":{},"strings":{}})"},
      {"int far too big", R"({"ints":{"a":18446744073709551615},"floats":{},"strings":{}})"},
      {"int wrapping to one", R"({"ints":{"a":18446744073709551617},"floats":{},"strings":{}})"},
      {"text among floats", R"({"ints":{},"floats":{"f":"x"},"strings":{}})"},
      {"object among floats", R"({"ints":{},"floats":{"f":{}},"strings":{}})"},
      {"number among strings", R"({"ints":{},"floats":{},"strings":{"s":1}})"},
      {"null among strings", R"({"ints":{},"floats":{},"strings":{"s":null}})"},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(PreferenceStore::Parse(text)) << name;

  // The smallest good file, and the integer limits themselves.
  const auto ok =
      PreferenceStore::Parse(R"({"ints":{"lo":-2147483648,"hi":2147483647},"floats":{"f":1},"strings":{}})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::get<int>(ok->at("lo")), INT_MIN);
  EXPECT_EQ(std::get<int>(ok->at("hi")), INT_MAX);
  EXPECT_FLOAT_EQ(std::get<float>(ok->at("f")), 1.f);
}

class PreferenceFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return platform.Dir() / "prefs.json"; }
  FakePlatform platform;
  PreferenceStore store;
};

TEST_F(PreferenceFileTest, MissingFileGivesAnEmptyStoreThatSaves) {
  store.Open(&platform, Path());
  EXPECT_TRUE(store.IsOpen());
  EXPECT_TRUE(store.All().empty());
  store.SetString("name", "Ada");
  store.SetInt("level", 12);
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.Dirty());

  PreferenceStore again;
  again.Open(&platform, Path());
  EXPECT_EQ(again.GetString("name"), "Ada");
  EXPECT_EQ(again.GetInt("level"), 12);
  EXPECT_FALSE(again.Dirty());
}

TEST_F(PreferenceFileTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::string damaged[] = {"{\"ints\": {\"a\": 1", std::string("\x00\x01garbage", 9),
                                 R"({"ints":{},"floats":{}})", ""};
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    enginetest::WriteAll(Path(), text);
    ++platform.clockTicks;
    const std::string aside = Path() + ".damaged-" + std::to_string(platform.clockTicks);
    enginetest::LogCapture log;
    store.Open(&platform, Path());
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(enginetest::fs::exists(Path()));
    ASSERT_TRUE(enginetest::fs::exists(aside));
    EXPECT_EQ(enginetest::ReadAll(aside), text) << "the damaged text is kept as it was";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // The game goes on with a fresh, good file.
    store.SetInt("fresh", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(PreferenceStore::Parse(enginetest::ReadAll(Path())));
    enginetest::fs::remove(Path());
  }
}

TEST_F(PreferenceFileTest, OpeningForgetsWhatWasThereBefore) {
  store.SetInt("stale", 1);
  store.Open(&platform, Path());
  EXPECT_FALSE(store.HasKey("stale"));
  EXPECT_FALSE(store.Dirty());
}

TEST_F(PreferenceFileTest, SaveWithoutAFileFails) {
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.Dirty());
}

TEST_F(PreferenceFileTest, FailedWriteIsLoggedAndStaysDirty) {
  store.Open(&platform, (platform.Dir() / "no-such-folder") + "/prefs.json");
  store.SetInt("a", 1);
  enginetest::LogCapture log;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.Dirty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(PreferenceFileTest, ResetForgetsTheValuesAndTheFile) {
  store.Open(&platform, Path());
  store.SetInt("a", 1);
  store.Reset();
  EXPECT_TRUE(store.All().empty());
  EXPECT_FALSE(store.IsOpen());
  store.SetInt("b", 2);
  EXPECT_FALSE(store.Save()) << "a reset store must not write to the file it had";
  EXPECT_FALSE(enginetest::fs::exists(Path()));
}

}  // namespace

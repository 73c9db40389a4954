// The preference store: typed values, the file text and its recovery.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/PreferenceStore.h"
#include "tests/engine/EngineTestUtil.h"

using engine::PreferenceStore;
using enginetest::FakePlatform;

namespace {

// Reads are strict about type in every direction, even from int to float, where a conversion would
// be possible. The store has no file here: setting and getting work on memory alone, and setting
// marks it dirty.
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

// All types share one set of keys, so setting a string under an int's key replaces the int instead
// of standing beside it.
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

// Compares the parsed map with the store's own. The values are variants, so equality covers the
// type held as well as the value, and floats must come back bit for bit rather than nearly equal.
TEST(PreferenceStoreTest, TextRoundTripKeepsEveryValueAndType) {
  PreferenceStore s;
  s.SetInt("int max", INT_MAX);
  s.SetInt("int min", INT_MIN);
  s.SetInt("zero", 0);
  // Needs nine significant digits in the text; with fewer, a neighbouring float could be read
  // back.
  s.SetFloat("pi", 3.14159274f);
  s.SetFloat("tiny", 1e-30f);
  s.SetFloat("big", -3.4e38f);
  s.SetFloat("whole", 2.f);  // must stay a float, not become an int
  s.SetString("", "empty key");
  s.SetString("quotes", "say \"hi\"\n\tand \\ go");
  // Holds UTF-8 sequences of two, three and four bytes, which must pass through unchanged.
  s.SetString("utf8", "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2");
  s.SetString("empty", "");
  s.SetString("json-looking", "{\"ints\": {}}");
  const auto parsed = PreferenceStore::Parse(s.Serialize());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, s.All());
}

// JSON has no number for NaN or infinity, so these values need a form of their own in the text
// that Parse turns back into the same float. The maps are not compared whole as in the round trip
// above, because NaN is not equal to itself.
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

// Writing repairs what reading would drop: Serialize puts U+FFFD (ef bf bd) in place of a byte
// that cannot be UTF-8, so the entry survives the next Parse. For the bad key only the entry count
// is checked, not the name it ends up with.
TEST(PreferenceStoreTest, InvalidUtf8IsReplacedSoTheFileStaysReadable) {
  PreferenceStore s;
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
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

TEST(PreferenceStoreTest, OneBadEntryIsDroppedAndEveryOtherOneKept) {
  // Each text holds the good entries "Coins" 7, "f" 2.5 and "name" "Ada"
  // around one bad entry (or section) that must go alone.
  auto store = [](const std::string& ints, const std::string& floats, const std::string& strings) {
    // Each argument is pasted in after a good entry, so it has to start with a comma: ,"Gems":1.5
    // as the first one gives "ints":{"Coins":7,"Gems":1.5}.
    return "{\"format\":1,\"ints\":{\"Coins\":7" + ints + "},\"floats\":{\"f\":2.5" + floats +
           "},\"strings\":{\"name\":\"Ada\"" + strings + "}}";
  };
  // The int cases step just past the 32-bit limits and then past 64 bits: 18446744073709551617 is
  // 2^64 + 1, which would pass for a valid 1 if it wrapped. 1e39 is above the largest float, about
  // 3.4e38.
  const std::pair<const char*, std::string> cases[] = {
      {"fraction among ints", store(",\"Gems\":1.5", "", "")},
      {"text among ints", store(",\"Gems\":\"1\"", "", "")},
      {"int too big", store(",\"Gems\":2147483648", "", "")},
      {"int too small", store(",\"Gems\":-2147483649", "", "")},
      {"int far too big", store(",\"Gems\":18446744073709551615", "", "")},
      {"int wrapping to one", store(",\"Gems\":18446744073709551617", "", "")},
      {"list among ints", store(",\"Gems\":[1,2]", "", "")},
      {"text among floats", store("", ",\"Gems\":\"x\"", "")},
      {"object among floats", store("", ",\"Gems\":{\"a\":{}}", "")},
      {"float out of range", store("", ",\"Gems\":1e39", "")},
      {"number among strings", store("", "", ",\"Gems\":1")},
      {"null among strings", store("", "", ",\"Gems\":null")},
      {"string that is not UTF-8", store("", "",
                                         ",\"Gems\":\"ab\xff"
                                         "cd\"")},
      {"truncated UTF-8 sequence", store("", "", ",\"Gems\":\"\xe2\x9c\"")},
      {"encoded surrogate", store("", "", ",\"Gems\":\"\xed\xa0\x80\"")},
      {"key that is not UTF-8", store(",\"Gems\xfe\":3", "", "")},
      {"an unknown section", R"({"format":1,"ints":{"Coins":7},"floats":{"f":2.5},"strings":{"name":"Ada"},)"
                             R"("more":{"Gems":1}})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const auto parsed = PreferenceStore::Parse(text);
    ASSERT_TRUE(parsed) << text;
    // Three entries means that the bad one is gone altogether, not kept under a default or a
    // repaired value.
    EXPECT_EQ(parsed->size(), 3u);
    EXPECT_EQ(std::get<int>(parsed->at("Coins")), 7);
    EXPECT_FLOAT_EQ(std::get<float>(parsed->at("f")), 2.5f);
    EXPECT_EQ(std::get<std::string>(parsed->at("name")), "Ada");
  }

  // A section that is missing or not an object costs only that section.
  const auto noStrings = PreferenceStore::Parse(R"({"ints":{"Coins":7},"floats":{"f":1}})");
  // The whole number 1 is accepted among the floats, while a fraction among the ints is dropped.
  ASSERT_TRUE(noStrings);
  EXPECT_EQ(noStrings->size(), 2u);
  const auto listSection = PreferenceStore::Parse(R"({"ints":[1,2],"floats":{"f":1},"strings":5})");
  ASSERT_TRUE(listSection);
  EXPECT_EQ(listSection->size(), 1u);
  // No section is required, nor the format number: an empty object is a valid store.
  EXPECT_TRUE(PreferenceStore::Parse("{}"));

  // The limits themselves are good values.
  const auto ok =
      PreferenceStore::Parse(R"({"ints":{"lo":-2147483648,"hi":2147483647},"floats":{"f":1},"strings":{}})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::get<int>(ok->at("lo")), INT_MIN);
  EXPECT_EQ(std::get<int>(ok->at("hi")), INT_MAX);
  EXPECT_FLOAT_EQ(std::get<float>(ok->at("f")), 1.f);
}

// Parse tells a text that is no store, for which it returns no value, from a store with bad
// entries, for which it returns what is left. Open relies on that difference to decide whether a
// file is set aside.
TEST(PreferenceStoreTest, ParseRefusesWhatIsNotAStoreAtAll) {
  const std::string deep(100000, '[');
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not json", "hello"},
      {"cut short", R"({"format":1,"ints":{"a":1},"floats":{},"strings":{"s":"x)"},
      {"an array", "[1,2,3]"},
      {"a number", "12"},
      {"a text", "\"ints\""},
      // Far deeper than any store: refused without building it (a copy of
      // it would run out of stack).
      {"nested 100,000 deep", "{\"a\":" + deep + std::string(100000, ']') + ",\"b\":1}"},
      {"nested deep in a section", "{\"ints\":{\"a\":" + deep + std::string(100000, ']') + "}}"},
      {"nested just too deep", R"({"ints":{"a":[[[[[[[]]]]]]]}})"},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(PreferenceStore::Parse(text)) << name;
  // Nesting within the limit only costs the entry.
  const auto shallow = PreferenceStore::Parse(R"({"ints":{"a":[[[[[[]]]]]],"b":2}})");
  // Six lists inside two objects make eight levels, which are accepted; the case above with seven
  // lists makes nine and is refused.
  ASSERT_TRUE(shallow);
  EXPECT_EQ(shallow->size(), 1u);
}

TEST(PreferenceStoreTest, TheFileTextKeepsItsLayout) {
  // Written without a document now; the file must look as it always did, so
  // earlier builds and people reading it see the same text.
  PreferenceStore s;
  s.SetInt("b", 2);
  s.SetInt("a", -1);
  s.SetString("s", "x\"y");
  // Keys come out sorted, not in the order they were set, each level is indented by one space, an
  // empty section is still written, and no newline ends the text.
  EXPECT_EQ(s.Serialize(),
            "{\n \"format\": 1,\n \"ints\": {\n  \"a\": -1,\n  \"b\": 2\n },\n \"floats\": {},\n"
            " \"strings\": {\n  \"s\": \"x\\\"y\"\n }\n}");
}

// The store keeps using the platform it was opened with, so the platform is declared first and
// outlives it.
class PreferenceFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return platform.Dir() / "prefs.json"; }
  FakePlatform platform;
  PreferenceStore store;
};

// A missing file is an ordinary first start, not damage. A second store on the same path then
// proves that the values came from disk. Write-behind is off here, so Save writes before it
// returns and can clear the dirty mark.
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
  // The second text is given its length, 9, because it starts with a zero byte that would
  // otherwise end it at once.
  const std::string damaged[] = {"{\"ints\": {\"a\": 1", std::string("\x00\x01garbage", 9), "[1,2]", "",
                                 "{\"a\":" + std::string(50000, '[') + std::string(50000, ']') + "}"};
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text.substr(0, 20));
    enginetest::WriteAll(Path(), text);
    // The clock is part of the name a damaged file gets, so moving it on gives each round a name
    // the test can work out beforehand.
    ++platform.clockTicks;
    const std::string aside = Path() + ".damaged-" + std::to_string(platform.clockTicks);
    enginetest::LogCapture log;
    store.Open(&platform, Path());
    EXPECT_TRUE(store.All().empty());
    // The file is moved, not copied, which leaves the path free for the fresh save below.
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

// The clock stands still over all three opens, so the time alone cannot keep the names apart. The
// test does not fix how they differ: it gathers the contents of every file with the damaged prefix
// and expects all three texts.
TEST_F(PreferenceFileTest, EachDamagedFileIsSetAsideUnderItsOwnName) {
  // A fixed clock (as --seed gives) must not make a second damaged file
  // replace the first one's copy.
  const std::string texts[] = {"first damage", "second damage", "third damage"};
  for (const std::string& text : texts) {
    enginetest::WriteAll(Path(), text);
    store.Open(&platform, Path());
  }
  std::set<std::string> kept;
  for (const auto& e : enginetest::fs::directory_iterator(platform.Dir().Path()))
    if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0)
      kept.insert(enginetest::ReadAll(e.path().string()));
  EXPECT_EQ(kept, (std::set<std::string>{"first damage", "second damage", "third damage"}));
}

// Here the file is valid JSON with two bad values, so Open keeps it in place and warns once for
// each entry dropped, naming its key so that a player's loss can be traced.
TEST_F(PreferenceFileTest, DroppedEntriesAreLoggedByNameAndTheRestIsKept) {
  enginetest::WriteAll(Path(),
                       "{\"format\":1,\"ints\":{\"Coins\":1.5,\"Level\":4},\"floats\":{},"
                       "\"strings\":{\"Nickname\":\"ab\xff"
                       "cd\",\"UserID\":\"Guest_1\"}}");
  enginetest::LogCapture log;
  store.Open(&platform, Path());
  EXPECT_TRUE(enginetest::fs::exists(Path())) << "a readable file is not set aside";
  EXPECT_EQ(store.GetInt("Level"), 4);
  EXPECT_EQ(store.GetString("UserID"), "Guest_1");
  EXPECT_FALSE(store.HasKey("Coins"));
  EXPECT_FALSE(store.HasKey("Nickname"));
  std::string warnings;
  for (const auto& [level, line] : log.lines)
    if (level == engine::LogLevel::Warning) warnings += line + "\n";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << warnings;
  EXPECT_NE(warnings.find("Coins"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("Nickname"), std::string::npos) << warnings;
}

// Follows the hook through a direct write and through write-behind, with a counter that the hook
// also stores as "moment". The file then shows which call's changes went into it.
TEST_F(PreferenceFileTest, BeforeWriteRunsOnceForEachWriteAndItsChangesAreWritten) {
  store.Open(&platform, Path());
  int calls = 0;
  store.beforeWrite = [&] {
    ++calls;
    store.SetInt("moment", calls);
    store.Save();  // a hook that saves must not start another round
  };
  // Reads the file rather than the store, and uses the parsed result unchecked, so it may only be
  // called after a finished write.
  auto onDisk = [&] { return std::get<int>(PreferenceStore::Parse(enginetest::ReadAll(Path()))->at("moment")); };

  ASSERT_TRUE(store.Save());  // a direct write
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(onDisk(), 1);

  // From here on Save only asks for a write, and EndFrame carries it out.
  store.SetWriteBehind(true);
  store.EndFrame();  // nothing asked for: no write, no call
  EXPECT_EQ(calls, 1);
  store.SetInt("coins", 5);
  store.Save();
  store.Save();
  store.EndFrame();  // one write for the frame, with the hook's moment in it
  // The write may run on another thread, so the file must not be read before the writer is done.
  store.WaitForWriter();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(onDisk(), 2);
  // Ending write-behind writes any save still waiting. The hook's own Save during the last write
  // must not have left one, or the count would reach 3.
  store.SetWriteBehind(false);
  EXPECT_EQ(calls, 2) << "the hook's own save asked for no further write";
  // The hook refers to the local counter, and the store outlives this test's body.
  store.beforeWrite = nullptr;
}

// On a platform without threads the write has to happen inside EndFrame itself. The platform's
// write callback notes the thread of each write, so the list gives both the number of writes and
// where they ran.
TEST_F(PreferenceFileTest, WithoutThreadsTheFramesSaveIsWrittenOnceAtItsEndOnTheFramesThread) {
  platform.threads = false;
  std::vector<std::thread::id> writers;
  platform.onWrite = [&](const std::string&) { writers.push_back(std::this_thread::get_id()); };
  store.Open(&platform, Path());
  store.SetWriteBehind(true);
  store.SetInt("coins", 5);
  store.Save();
  store.SetInt("coins", 6);
  store.Save();
  EXPECT_TRUE(writers.empty()) << "saves during a frame wait for its end";
  store.EndFrame();
  ASSERT_EQ(writers.size(), 1u);
  EXPECT_EQ(writers[0], std::this_thread::get_id());
  // The two saves became one write, which holds the value at the end of the frame, 6, not the 5 of
  // the first save.
  EXPECT_EQ(std::get<int>(PreferenceStore::Parse(enginetest::ReadAll(Path()))->at("coins")), 6);
  EXPECT_FALSE(store.Dirty());
  store.EndFrame();
  EXPECT_EQ(writers.size(), 1u) << "a frame without a save writes nothing";
  store.SetInt("coins", 7);
  store.Save();
  // The result is that of the write made here, so a caller can learn whether its last save reached
  // the file.
  EXPECT_TRUE(store.SetWriteBehind(false)) << "the last save is written when write-behind ends";
  ASSERT_EQ(writers.size(), 2u);
  EXPECT_EQ(writers[1], std::this_thread::get_id());
}

// Open replaces the contents even when there is no file to read, and a value set before it is
// dropped unsaved rather than merged.
TEST_F(PreferenceFileTest, OpeningForgetsWhatWasThereBefore) {
  store.SetInt("stale", 1);
  store.Open(&platform, Path());
  EXPECT_FALSE(store.HasKey("stale"));
  EXPECT_FALSE(store.Dirty());
}

// The store was never opened, so Save has nowhere to write; the value stays in memory and still
// counts as unsaved.
TEST_F(PreferenceFileTest, SaveWithoutAFileFails) {
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.Dirty());
}

// The folder does not exist. Open takes that as a missing file, and only Save fails. The store
// stays dirty, so the change is not mistaken for a saved one.
TEST_F(PreferenceFileTest, FailedWriteIsLoggedAndStaysDirty) {
  store.Open(&platform, (platform.Dir() / "no-such-folder") + "/prefs.json");
  store.SetInt("a", 1);
  // Captured only after Open, so that the count covers what Save logs and nothing earlier.
  enginetest::LogCapture log;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.Dirty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// The first value is never saved, so the path must still be empty at the end: neither Reset nor
// the later Save may create the file.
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

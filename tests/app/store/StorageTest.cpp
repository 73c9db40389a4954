/*
 * Tests the checked key-value store and the digest beneath it. WriteConfig keeps a value under
 * key_ plus its type, and a checksum under the same key with _s added; ReadConfig returns the
 * default when the two do not agree. The tests play the part of an edited file by changing the raw
 * preferences behind Storage's back and then reading through it. Init must have set the salt
 * first, because the checksum depends on it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/store/GameUser.h"
#include "app/store/Storage.h"
#include "engine/Md5.h"
#include "engine/PreferenceStore.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Prefs;

namespace {

// Salt and preferences outlive a test, so both are cleared on each side of it. Init also writes
// the version stamp, which is why the store is not empty when a test begins.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs().Reset();
    Storage::ResetSalt();
    Storage::Init(Storage::BuiltInSalt());
  }
  void TearDown() override {
    Prefs().Reset();
    Storage::ResetSalt();
  }
};

TEST(Md5, PublishedDigests) {
  // Test vectors published with the digest.
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // The 80-character input is longer than one 64-byte block, so it also covers carrying state from
  // block to block.
  for (const auto& [in, want] : cases) EXPECT_EQ(engine::Md5Hex(in), want) << in;
}

TEST_F(StorageTest, EntriesOfStoresAlreadyOnPlayersMachinesStillPass) {
  // The salt and the digests a store file written with it holds, written out
  // here: a change of salt or formula would turn every player's entries into
  // defaults, and no such change can pass unnoticed.
  EXPECT_EQ(Storage::BuiltInSalt(), "Cindral#Hex5x7!Pw");
  const std::pair<const char*, const char*> saved[][2] = {
      {{"key_version", "1.0"}, {"key_version_s", "2d21e063be9cafb902737cfaa533d4de"}},
      {{"key_sound", "false"}, {"key_sound_s", "83ede263d8b6e0c36d2c3a224cad008b"}},
  };
  // Removes the stamp written by SetUp, so that only the literal entries below are in the store.
  Prefs().Reset();
  for (const auto& entry : saved)
    for (const auto& [key, text] : entry) Prefs().SetString(key, text);
  const auto before = Prefs().All();
  Storage::Init(Storage::BuiltInSalt());
  EXPECT_EQ(Prefs().All(), before) << "a good stamp is not written again";
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "none"), "1.0");
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "false");
  // And what is written now reads the same in the builds to come.
  Prefs().Reset();
  Storage::WriteConfig(Storage::TypeSound, "false");
  // The same digest as in the literal entry above, so writing and reading are both held to the one
  // formula.
  EXPECT_EQ(Prefs().GetString("key_sound_s"), "83ede263d8b6e0c36d2c3a224cad008b");
}

TEST_F(StorageTest, ChecksumCases) {
  struct Case {
    const char* name;
    std::function<void()> tamper;
    std::string expect;
  };
  // Each case spoils one part of a valid pair. Value and checksum must both be present and match
  // under the current salt; otherwise the reader gets the default and not the doubtful value.
  const Case cases[] = {
      {"untouched", [] {}, "hello"},
      {"value edited by hand", [] { Prefs().SetString("key_t", "hacked"); }, "dflt"},
      {"checksum key missing", [] { Prefs().DeleteKey("key_t_s"); }, "dflt"},
      {"value key missing", [] { Prefs().DeleteKey("key_t"); }, "dflt"},
      {"checksum edited", [] { Prefs().SetString("key_t_s", std::string(32, '0')); }, "dflt"},
      {"other salt", [] { Storage::Init("another salt"); }, "dflt"},
  };
  for (const auto& c : cases) {
    // The store and salt are rebuilt for each case, since the last one changes the salt and the
    // others leave damaged entries.
    Prefs().Reset();
    Storage::ResetSalt();
    Storage::Init(Storage::BuiltInSalt());
    Storage::WriteConfig("t", "hello");
    c.tamper();
    EXPECT_EQ(Storage::ReadConfig("t", "dflt"), c.expect) << c.name;
  }
}

TEST_F(StorageTest, RewritingAnEditedValueMakesItValidAgain) {
  Storage::WriteConfig("t", "one");
  Prefs().SetString("key_t", "two");
  EXPECT_EQ(Storage::ReadConfig("t", "d"), "d");
  // Reading is free of side effects: a value that fails its check is withheld but not deleted.
  EXPECT_EQ(Prefs().GetString("key_t"), "two");  // the stored value stays
  Storage::WriteConfig("t", "three");
  EXPECT_EQ(Storage::ReadConfig("t", "d"), "three");
}

TEST_F(StorageTest, EmptyValueIsValidButCountsAsNoRecord) {
  Storage::WriteConfig(Storage::TypeInfos, "");
  // An empty value with a good checksum is returned as it is, so x does not appear. It is GameUser
  // that treats it as no record.
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeInfos, "x"), "");
  GameUser::SetInstance(GameUser{});
  EXPECT_FALSE(GameUser::ReadFromLocal());
}

TEST_F(StorageTest, InitStampsVersionOnceAndValidEntriesListsIt) {
  EXPECT_EQ(Storage::ReadConfig("version", "null"), "1.0");
  Storage::WriteConfig("sound", "true");
  Prefs().SetString("key_localization", "3");  // no checksum: not valid
  const auto entries = Storage::ValidEntries();
  // Only the version stamp and the sound entry count. The types are listed without the key_
  // prefix, and the entry lacking a checksum is left out.
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at("version"), "1.0");
  EXPECT_EQ(entries.at("sound"), "true");
  // A later start leaves a good stamp alone.
  Prefs().SetString("unrelated", "x");
  const auto before = Prefs().All();
  Storage::Init(Storage::BuiltInSalt());
  // Comparing the whole store shows that a second Init neither rewrites the stamp nor touches
  // foreign keys.
  EXPECT_EQ(Prefs().All(), before);
}

TEST_F(StorageTest, AnEntryThatFailsItsCheckIsKeptAsideBeforeItIsReplaced) {
  enginetest::FakePlatform disk;
  Prefs().Open(&disk, disk.Dir() / "prefs.json");
  Storage::Init(Storage::BuiltInSalt());
  Storage::WriteConfig("useInfo", "{\"guideStep\":4}");
  Storage::WriteConfig("useInfo", "{\"guideStep\":5}");  // passes its check: nothing to keep
  // Replacing a value that passes its check creates no file at all.
  EXPECT_FALSE(enginetest::fs::exists(Storage::AsidePath()));

  Prefs().SetString("key_useInfo", "{\"guideStep\":6}");  // edited by hand
  Prefs().DeleteKey("key_sound_s");
  Prefs().SetString("key_sound", "false");  // a value without its checksum
  // The capture starts before the writes, because the warnings come from the moment an entry is
  // replaced.
  enginetest::LogCapture log;
  Storage::WriteConfig("useInfo", "{}");
  Storage::WriteConfig("sound", "true");
  // The first rewrite made the entry valid, so this one finds nothing to keep and the file stays
  // at two lines.
  Storage::WriteConfig("useInfo", "{\"guideStep\":7}");  // valid again: kept once only

  std::vector<nlohmann::json> lines;
  std::istringstream in(enginetest::ReadAll(Storage::AsidePath()));
  // The file holds one JSON object per line, in the order the entries were replaced, so it is
  // parsed line by line and not as one document.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["type"], "useInfo");
  EXPECT_EQ(lines[0]["value"], "{\"guideStep\":6}");
  // The checksum kept is the stored one, still belonging to guideStep 5, while the value beside it
  // says 6. It is the digest of the value with the salt on both sides.
  EXPECT_EQ(lines[0]["checksum"], Storage::md5(Storage::iemi + "{\"guideStep\":5}" + Storage::iemi));
  EXPECT_EQ(lines[1]["type"], "sound");
  EXPECT_EQ(lines[1]["value"], "false");
  // A checksum that was not there is recorded as null, which keeps it apart from a wrong one.
  EXPECT_TRUE(lines[1]["checksum"].is_null());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_EQ(Storage::ReadConfig("useInfo", ""), "{\"guideStep\":7}");
}

TEST_F(StorageTest, RemoveAllConfigErasesEverything) {
  Storage::WriteConfig("sound", "false");
  Prefs().SetInt("Coins", 5);
  Storage::RemoveAllConfig();
  // Plain preferences such as Coins go as well, not only entries written through Storage.
  EXPECT_TRUE(Prefs().All().empty());
  EXPECT_EQ(Storage::ReadConfig("sound", "true"), "true");
}

}  // namespace

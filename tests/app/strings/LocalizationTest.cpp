// The string tables: the row-and-cell reader, the language list and index,
// the device language code rules, and the shipped table itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/store/Storage.h"
#include "app/strings/CSVReader.h"
#include "app/strings/Localization.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;
using engine::Prefs;
using Rows = std::vector<CSVReader::Row>;
using Rule = Localization::LanguageRule;

namespace {

// Owns one uniquely named folder for the life of the object. Copying is deleted because two owners
// of the same path would each delete the tree, the first while the second still uses it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "cindral-l10n-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, so it needs a writable
    // string, and the real name is known only after the call. On failure the constructor throws
    // and the destructor never runs, so nothing is deleted.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    // The error_code overload reports a failed delete through ec instead of throwing. An exception
    // leaving a destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Error lines of the log that hold `part`.
int ErrorsMentioning(const std::string& part) {
  // A line counts once however often it holds the text. The count covers what the log has kept
  // since the last ClearRecent, so tests that run Init twice clear in between when they need the
  // second run's errors alone.
  int n = 0;
  for (const auto& [level, line] : engine::Log::Recent())
    if (level == engine::LogLevel::Error && line.find(part) != std::string::npos) ++n;
  return n;
}

// An empty search text is found at position 0 of any line, so this counts each kept line of level
// Error.
int AllErrors() {
  return ErrorsMentioning("");
}

// Whether `s` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& s) {
  // The lead byte gives the sequence length and the top bits of the code point; each following
  // byte adds six bits. For "Ё", bytes D0 81: D0 gives length 2 and 0x10, then (0x10 << 6) | 0x01
  // is 0x401. An empty string is valid.
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    } else {
      // Reached by a continuation byte (80 to BF) standing where a lead byte belongs, and by F8
      // and above, which start no UTF-8 sequence.
      return false;
    }
    // A sequence cut off by the end of the string must be refused before the loop below indexes
    // its missing bytes.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by len: the smallest code point that needs that many bytes; slots 0 and 1 are
    // padding, as one-byte characters were handled above. C0 80 decodes to 0, below least[2] =
    // 0x80, so it is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// A headless machine whose asset and data folders are `assetDir` and a
// temporary folder; the resources read text through it.
class ResourceFixture : public ::testing::Test {
 protected:
  // Declared before the machine, so it is destroyed after it and the folder outlives whatever uses
  // it.
  TempDir temp;
  std::unique_ptr<platform::Platform> machine;

  // Preferences, salt and log are shared by the whole process, so each test sets them to a known
  // start. With the log emptied here, a later AllErrors() of 0 speaks for this test alone.
  void SetUp() override {
    Prefs().Reset();
    Storage::ResetSalt();
    Storage::Init(Storage::BuiltInSalt());
    engine::Log::ClearRecent();
    UseAssetDir(temp.Path().string());
  }
  // The resources hold a plain pointer to the machine, so they are detached before it is
  // destroyed. Localization is a single instance that outlives the test; its index and tables are
  // emptied by hand, or the next test would see this one's languages.
  void TearDown() override {
    engine::Resources::Get().SetPlatform(nullptr);
    machine.reset();
    Localization& l10n = Localization::getInstance();
    l10n.curIndex = 0;
    l10n.langs.clear();
    l10n.langData.clear();
    Prefs().Reset();
    Storage::ResetSalt();
  }

  // May be called again within a test to change the asset folder. Assigning `machine` destroys the
  // previous one, hence the detach first. The data folder stays under the temporary folder even
  // when the assets come from elsewhere.
  void UseAssetDir(const std::string& assetDir) {
    engine::Resources::Get().SetPlatform(nullptr);
    platform::PlatformOptions options;
    options.assetDir = assetDir;
    options.dataDir = (temp.Path() / "data").string();
    std::string error;
    machine = platform::CreateHeadlessPlatform(options, &error);
    // A failed ASSERT leaves this helper only, not the test that called it; the resources then
    // stay detached.
    ASSERT_TRUE(machine) << error;
    engine::Resources::Get().SetPlatform(machine.get());
  }

  // Writes the text resource `name` ("<assets>/<name>.txt").
  void WriteResource(const std::string& name, const std::string& text) {
    // Names may hold slashes, as in "binaryData/table", so the parent folders are made first.
    // Binary mode keeps "\n" and "\r\n" byte for byte, which the line-end tests depend on, and
    // trunc lets a test replace an earlier table.
    const fs::path file = temp.Path() / (name + ".txt");
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  void WriteTable(const std::string& text) { WriteResource(Localization::kResourcePath, text); }
};

// ---------------------------------------------------------------------------
// CSVReader

using CSVReaderTest = ResourceFixture;

// Runs each text through both entry points, once from a resource and once from the string itself,
// and expects identical rows.
TEST_F(CSVReaderTest, SplitsRowsAndCells) {
  struct Case {
    const char* name;
    std::string text;
    // Number of non-empty rows to skip, not of raw lines: with "h\n\n\nr1\nr2\n" and 2, the rows h
    // and r1 are skipped and r2 is left.
    int startLine;
    Rows expected;
  };
  const Case cases[] = {
      {"rows by line feed, cells by bar", "a|b|c\nd|e\n", 0, {{"a", "b", "c"}, {"d", "e"}}},
      {"no line feed after the last row", "a|b\nc|d", 0, {{"a", "b"}, {"c", "d"}}},
      {"carriage return stays on the last cell", "key|en\r\nk|v\r\n", 0, {{"key", "en\r"}, {"k", "v\r"}}},
      {"empty lines are skipped", "\na\n\n\nb\n\n", 0, {{"a"}, {"b"}}},
      {"a lone carriage return is a row", "a\n\r\nb", 0, {{"a"}, {"\r"}, {"b"}}},
      {"empty cells are kept", "|a||b|", 0, {{"", "a", "", "b", ""}}},
      {"quotes mean nothing", "\"a|b\"|'c'", 0, {{"\"a", "b\"", "'c'"}}},
      {"backslash n stays two characters", "k|one\\ntwo", 0, {{"k", "one\\ntwo"}}},
      {"empty text", "", 0, {}},
      {"only line feeds", "\n\n\n", 0, {}},
      {"start past the header", "h|x\nr1|a\nr2|b\n", 1, {{"r1", "a"}, {"r2", "b"}}},
      {"empty lines do not count for the start", "h\n\n\nr1\nr2\n", 2, {{"r2"}}},
      {"start past the end", "h\nr1\n", 5, {}},
      {"negative start reads from the top", "h\nr1\n", -3, {{"h"}, {"r1"}}},
      {"UTF-8 passes through", "キー|日本語|Ёж\n", 0, {{"キー", "日本語", "Ёж"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name is rewritten for each case, so the read below has to return the new text
    // rather than that of the case before.
    WriteResource("binaryData/table", c.text);
    EXPECT_EQ(CSVReader::ReadCSVData("binaryData/table", c.startLine), c.expected);
    EXPECT_EQ(CSVReader::SplitRows(c.text, c.startLine), c.expected);
  }
  // Empty text, or a start beyond the last row, gives no rows but is not an error, unlike a
  // resource that cannot be found.
  EXPECT_EQ(AllErrors(), 0);
}

// An empty result alone cannot tell a missing resource from an empty one; the log line naming the
// resource does.
TEST_F(CSVReaderTest, MissingResourceLogsAnErrorAndGivesNoRows) {
  EXPECT_TRUE(CSVReader::ReadCSVData("binaryData/absent", 0).empty());
  EXPECT_EQ(ErrorsMentioning("binaryData/absent"), 1);
}

// ---------------------------------------------------------------------------
// Localization on small tables

using LocalizationTest = ResourceFixture;

// The key column is dropped from both sides, so a position in `langs` is also the position in a
// row's texts: "fr" is langs[1] and "Bonjour" is langData["hello"][1].
TEST_F(LocalizationTest, HeaderGivesTheLanguagesAndRowsGiveTheTexts) {
  WriteTable("key|en|fr\nhello|Hello|Bonjour\nbye|Bye|Salut\n");
  Localization::Init();
  const Localization& l10n = Localization::getInstance();
  EXPECT_EQ(l10n.langs, (std::vector<std::string>{"en", "fr"}));
  EXPECT_EQ(l10n.langData.size(), 2u);
  EXPECT_EQ(l10n.langData.at("hello"), (std::vector<std::string>{"Hello", "Bonjour"}));
  EXPECT_EQ(l10n.langData.at("bye"), (std::vector<std::string>{"Bye", "Salut"}));
  EXPECT_EQ(l10n.langData.count("key"), 0u) << "the header is not a row of texts";
  EXPECT_EQ(l10n.curIndex, 0);
  EXPECT_EQ(l10n.getCurFlag(), "en");
  EXPECT_EQ(AllErrors(), 0);
}

// What gets stored is the column index as decimal text, not the code, so the meaning of a stored
// value depends on the column order of the table.
TEST_F(LocalizationTest, SwitchByCodeStoresTheIndexOnlyForAKnownCode) {
  WriteTable("key|en|fr\n");
  Localization::Init();
  Localization& l10n = Localization::getInstance();

  EXPECT_TRUE(l10n.switchLang("fr"));
  EXPECT_EQ(l10n.curIndex, 1);
  EXPECT_EQ(l10n.getCurFlag(), "fr");
  EXPECT_EQ(Storage::ReadConfig("localization", ""), "1");

  // Unknown, differently cased, and the key column's own name: no change.
  for (const char* code : {"de", "FR", "fr ", "", "key"}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(l10n.switchLang(std::string(code)));
    EXPECT_EQ(l10n.curIndex, 1);
    EXPECT_EQ(Storage::ReadConfig("localization", ""), "1");
  }

  EXPECT_TRUE(l10n.switchLang("en"));
  EXPECT_EQ(l10n.curIndex, 0);
  EXPECT_EQ(Storage::ReadConfig("localization", ""), "0");
}

// The refused indices come first, while nothing is stored yet: reading back "none" proves that a
// refusal writes nothing. With three languages, 3 is the first index past the end.
TEST_F(LocalizationTest, SwitchByIndexAcceptsOnlyIndicesOfTheTable) {
  WriteTable("key|en|fr|de\n");
  Localization::Init();
  Localization& l10n = Localization::getInstance();
  struct Case {
    int index;
    bool accepted;
  };
  const Case cases[] = {{-1, false}, {3, false}, {12, false}, {2, true}, {0, true}, {1, true}};
  int expectedIndex = 0;
  std::string expectedStored = "none";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(l10n.switchLang(c.index), c.accepted);
    // A refused index leaves both expectations as the last accepted case set them, which is how
    // "no change" is checked.
    if (c.accepted) {
      expectedIndex = c.index;
      expectedStored = std::to_string(c.index);
    }
    EXPECT_EQ(l10n.curIndex, expectedIndex);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeLocalization, "none"), expectedStored);
  }
}

// Index 1 exists in both tables, so the 0 expected after the second Init must come from a reset
// and not from a range check against the new table.
TEST_F(LocalizationTest, InitStartsOverWithIndexZeroAndFreshTables) {
  WriteTable("key|en|fr\nold|Old|Vieux\n");
  Localization::Init();
  Localization& l10n = Localization::getInstance();
  ASSERT_TRUE(l10n.switchLang(1));

  WriteTable("key|en|de|it\nnew|New|Neu|Nuovo\n");
  Localization::Init();
  EXPECT_EQ(l10n.curIndex, 0) << "the stored choice is not read back at start";
  EXPECT_EQ(l10n.langs, (std::vector<std::string>{"en", "de", "it"}));
  EXPECT_EQ(l10n.langData.count("old"), 0u);
  EXPECT_EQ(l10n.langData.count("new"), 1u);
  EXPECT_EQ(AllErrors(), 0) << "a key of the previous table is not a repeat";
}

// Lines ending in "\r\n" make the last language unreachable by its plain code, since codes are
// compared exactly. The test of the shipped table's rows therefore refuses carriage returns.
TEST_F(LocalizationTest, CarriageReturnsStayOnTheLastCell) {
  WriteTable("key|en|fr\r\nk|a|b\r\n");
  Localization::Init();
  Localization& l10n = Localization::getInstance();
  EXPECT_EQ(l10n.langs, (std::vector<std::string>{"en", "fr\r"}));
  EXPECT_EQ(l10n.langData.at("k"), (std::vector<std::string>{"a", "b\r"}));
  EXPECT_FALSE(l10n.switchLang("fr"));
  EXPECT_TRUE(l10n.switchLang("fr\r"));
}

// The header is the first non-empty row, so a blank line at the top neither takes its place nor
// adds an entry with an empty key.
TEST_F(LocalizationTest, EmptyLinesBetweenRowsAreSkipped) {
  WriteTable("\nkey|en|fr\n\nk1|a|b\n\n\nk2|c|d\n\n");
  Localization::Init();
  const Localization& l10n = Localization::getInstance();
  EXPECT_EQ(l10n.langs, (std::vector<std::string>{"en", "fr"}));
  EXPECT_EQ(l10n.langData.size(), 2u);
  EXPECT_EQ(l10n.langData.at("k2"), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(l10n.langData.count(""), 0u);
}

// Rows are neither padded nor cut to the header's width: with three languages, "short" has one
// text and "long" four. Code that indexes a row by language has to check the row's own size.
TEST_F(LocalizationTest, RowsKeepTheCellsTheyHave) {
  WriteTable("key|en|fr|de\nshort|one\nbare\nlong|1|2|3|4\n");
  Localization::Init();
  const Localization& l10n = Localization::getInstance();
  EXPECT_EQ(l10n.langData.at("short"), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(l10n.langData.at("bare").empty());
  EXPECT_EQ(l10n.langData.at("long"), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(AllErrors(), 0);
}

TEST_F(LocalizationTest, HeaderOnlyTablesAreValid) {
  struct Case {
    const char* text;
    std::vector<std::string> langs;
    std::string flag;
  };
  const Case cases[] = {
      {"key|en|fr\n", {"en", "fr"}, "en"},
      {"key|en", {"en"}, "en"},
      {"key\n", {}, ""},  // no language at all: no current code either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each pass has fewer languages than the one before, so a language left over from the previous
    // Init would show up in `langs`.
    WriteTable(c.text);
    Localization::Init();
    Localization& l10n = Localization::getInstance();
    EXPECT_EQ(l10n.langs, c.langs);
    EXPECT_TRUE(l10n.langData.empty());
    EXPECT_EQ(l10n.getCurFlag(), c.flag);
    // Index 0 is not special: it is refused when the table has no language, even though curIndex
    // is 0 then.
    EXPECT_EQ(l10n.switchLang(0), !c.langs.empty());
  }
  EXPECT_EQ(AllErrors(), 0);
}

// Four rows give three entries. The second "txtBest" row is dropped whole and its key is named in
// one error line, while loading goes on to "last".
TEST_F(LocalizationTest, RepeatedKeyIsLoggedAndTheFirstRowKept) {
  WriteTable("key|en\ntxtBest|Best\nother|O\ntxtBest|Second\nlast|L\n");
  Localization::Init();
  const Localization& l10n = Localization::getInstance();
  EXPECT_EQ(l10n.langData.at("txtBest"), (std::vector<std::string>{"Best"}));
  EXPECT_EQ(l10n.langData.count("last"), 1u) << "rows after the repeat are still read";
  EXPECT_EQ(ErrorsMentioning("txtBest"), 1);
  EXPECT_EQ(AllErrors(), 1);
}

TEST_F(LocalizationTest, MissingOrEmptyResourceLogsAndLeavesEmptyTables) {
  struct Case {
    const char* name;
    bool write;
    std::string text;
  };
  const Case cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"only line feeds", true, "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good table first, so leftovers would show.
    WriteTable("key|en|fr\nk|a|b\n");
    Localization::Init();
    Localization& l10n = Localization::getInstance();
    ASSERT_TRUE(l10n.switchLang(1));

    // The good table must be gone for the "missing" case; the other two cases write their own text
    // in its place.
    fs::remove(temp.Path() / (std::string(Localization::kResourcePath) + ".txt"));
    if (c.write) WriteTable(c.text);
    // Drops the errors of the previous case, so the one expected below can only come from the Init
    // that follows.
    engine::Log::ClearRecent();
    Localization::Init();
    // Asks for at least one line naming the resource, leaving open how many are logged for one
    // failure.
    EXPECT_GE(ErrorsMentioning(Localization::kResourcePath), 1);
    EXPECT_TRUE(l10n.langs.empty());
    EXPECT_TRUE(l10n.langData.empty());
    EXPECT_EQ(l10n.curIndex, 0);
    EXPECT_EQ(l10n.getCurFlag(), "");
    EXPECT_FALSE(l10n.IsChina());
    EXPECT_FALSE(l10n.switchLang(0));
    EXPECT_FALSE(l10n.switchLang("en"));
    EXPECT_EQ(l10n.getLocalString("k", "fallback"), "fallback");
  }
}

// The machine still exists here; the resources are merely detached from it. Init must return
// normally with empty tables instead of depending on a platform being set.
TEST_F(LocalizationTest, InitWithoutAnyMachineLogsAndGoesOn) {
  engine::Resources::Get().SetPlatform(nullptr);
  Localization::Init();
  EXPECT_GE(ErrorsMentioning(Localization::kResourcePath), 1);
  EXPECT_TRUE(Localization::getInstance().langs.empty());
}

// The default wins even for a key the table holds: with French selected and "BIEN !" in the row,
// "txtPass0" still answers "AWESOME!". The default also comes back unaltered, so an empty one
// stays empty and a written backslash n is not turned into a line feed.
TEST_F(LocalizationTest, LookupsAnswerWithTheDefaultText) {
  WriteTable("key|en|fr\ntxtPass0|GOOD!|BIEN !\n");
  Localization::Init();
  Localization& l10n = Localization::getInstance();
  ASSERT_TRUE(l10n.switchLang("fr"));
  struct Case {
    const char* key;
    const char* defaultText;
  };
  const Case cases[] = {{"txtPass0", "AWESOME!"}, {"absent", "Placed text"}, {"txtPass0", ""}, {"", "x\\ny"}};
  for (const Case& c : cases) EXPECT_EQ(l10n.getLocalString(c.key, c.defaultText), c.defaultText) << c.key;
}

// ---------------------------------------------------------------------------
// Device language codes

TEST(LocalizationCodeRules, EqualOrFollowedByTheRulesSeparator) {
  struct Case {
    const char* countrycode;
    const char* head;
    bool iphone;
    bool android;
  };
  const Case cases[] = {
      {"en", "en", true, true},
      {"en-US", "en", true, false},
      {"en_US", "en", false, true},
      {"english", "en", false, false},
      {"e", "en", false, false},
      {"", "en", false, false},
      {"EN", "en", false, false},     // no case folding
      {"x-en-y", "en", true, false},  // anywhere in the code
      {"zh_TW_#Hant", "zh_TW", false, true},
      {"zh-Hans-CN", "zh-Hans", true, false},
      {"zh-Hans", "zh-Hant", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.countrycode) + " / " + c.head);
    EXPECT_EQ(Localization::IosJugeLanguage(c.countrycode, c.head), c.iphone);
    EXPECT_EQ(Localization::AndroidJugeLanguage(c.countrycode, c.head), c.android);
  }
}

// Index 0 means English and is also the answer for an empty or unmatched code, so "nl_NL" and "en"
// cannot be told apart by the result. The two rules differ in names as well as separator:
// Indonesian is "in" for Android and "id" for iPhone.
TEST(LocalizationCodeRules, DeviceCodeGivesTheLanguageIndex) {
  struct Case {
    const char* code;
    Rule rule;
    int index;
  };
  const Case cases[] = {
      {"", Rule::Android, 0},
      {"en", Rule::Android, 0},
      {"fr_FR", Rule::Android, 1},
      {"de_AT", Rule::Android, 2},
      {"it", Rule::Android, 3},
      {"es_419", Rule::Android, 4},
      {"pt_BR", Rule::Android, 5},
      {"ja_JP", Rule::Android, 6},
      {"ko", Rule::Android, 7},
      {"zh_CN", Rule::Android, 8},
      {"zh_CH", Rule::Android, 8},
      {"zh_CN_#Hans", Rule::Android, 8},
      {"zh_TW_#Hant", Rule::Android, 9},
      {"zh_HK", Rule::Android, 9},
      {"ru_RU", Rule::Android, 10},
      {"in", Rule::Android, 11},
      {"in_ID", Rule::Android, 11},
      {"id", Rule::Android, 0},       // Android names Indonesian "in"
      {"zh-Hant", Rule::Android, 0},  // iPhone separator
      {"zh", Rule::Android, 0},
      {"nl_NL", Rule::Android, 0},
      {"", Rule::Iphone, 0},
      {"en-GB", Rule::Iphone, 0},
      {"pt-BR", Rule::Iphone, 5},
      {"ja-JP", Rule::Iphone, 6},
      {"zh-Hans", Rule::Iphone, 8},
      {"zh-Hans-CN", Rule::Iphone, 8},
      {"zh-Hant", Rule::Iphone, 9},
      {"zh-Hant-TW", Rule::Iphone, 9},
      {"zh-HK", Rule::Iphone, 9},
      {"id", Rule::Iphone, 11},
      {"id-ID", Rule::Iphone, 11},
      {"in", Rule::Iphone, 0},     // the Android name
      {"zh_TW", Rule::Iphone, 0},  // Android separator
      {"fr_FR", Rule::Iphone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.rule == Rule::Iphone ? " (iPhone)" : " (Android)"));
    EXPECT_EQ(Localization::LanguageIndexFor(c.code, c.rule), c.index);
  }
}

// ---------------------------------------------------------------------------
// The shipped table

class LocalizationShippedTable : public ResourceFixture {
 protected:
  // The base set-up has to run first, because it points the resources at the temporary folder and
  // would undo the switch to the shipped assets. Stored settings still go to the temporary data
  // folder.
  void SetUp() override {
    ResourceFixture::SetUp();
    UseAssetDir(CINDRAL_SOURCE_DIR "/assets");
  }
};

TEST_F(LocalizationShippedTable, HasTwelveLanguagesInTheCodeTableOrder) {
  Localization::Init();
  Localization& l10n = Localization::getInstance();
  EXPECT_EQ(AllErrors(), 0);
  // The order is part of the contract: LanguageIndexFor returns fixed numbers, so a column moved
  // here would give a device another language's texts.
  const std::vector<std::string> expected = {"en", "fr", "de",    "it",    "es", "pt",
                                             "ja", "ko", "zh_CH", "zh_TW", "ru", "in"};
  EXPECT_EQ(l10n.langs, expected);

  // Each column's code is one the device rule maps to that column.
  for (std::size_t i = 0; i < l10n.langs.size(); ++i)
    EXPECT_EQ(Localization::LanguageIndexFor(l10n.langs[i], Localization::kPlatformRule), static_cast<int>(i))
        << l10n.langs[i];

  EXPECT_EQ(l10n.getCurFlag(), "en");
  EXPECT_FALSE(l10n.IsChina());
  // IsChina follows the selected language, and of the two Chinese columns it is true for "zh_CH"
  // alone.
  ASSERT_TRUE(l10n.switchLang("zh_CH"));
  EXPECT_TRUE(l10n.IsChina());
  ASSERT_TRUE(l10n.switchLang("zh_TW"));
  EXPECT_FALSE(l10n.IsChina());
  // Counting from zero, "zh_TW" is column 9, the same number the device code rules give for it.
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeLocalization, ""), "9");
}

TEST_F(LocalizationShippedTable, EveryRowIsCompleteAndClean) {
  // Starting at row 0 includes the header, so the language codes are held to the same checks as
  // the texts.
  const Rows rows = CSVReader::ReadCSVData(Localization::kResourcePath, 0);
  ASSERT_FALSE(rows.empty());
  const std::size_t width = rows.front().size();
  // One key column plus the twelve languages.
  EXPECT_EQ(width, 13u);
  for (const CSVReader::Row& row : rows) {
    SCOPED_TRACE(row.front());
    EXPECT_EQ(row.size(), width);
    for (const std::string& cell : row) {
      EXPECT_FALSE(cell.empty());
      EXPECT_TRUE(IsValidUtf8(cell)) << cell;
      EXPECT_EQ(cell.find('\r'), std::string::npos) << "line ends are line feeds only";
      EXPECT_EQ(cell.find('\t'), std::string::npos);
      EXPECT_NE(cell.front(), ' ');
      EXPECT_NE(cell.back(), ' ');
    }
  }
}

TEST_F(LocalizationShippedTable, HoldsEveryKeyTheGameNames) {
  Localization::Init();
  const Localization& l10n = Localization::getInstance();
  const std::vector<std::string> keys = {"txtPass0", "txtPass1",         "txtPass2",         "txtPass3",
                                         "txtBest",  "txtNotification0", "txtNotification1", "txtNotification2"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    // A fatal check, so that a missing key ends the test with its name in the trace instead of an
    // exception from at() below.
    ASSERT_EQ(l10n.langData.count(key), 1u);
    // One text per language; this is what keeps the [lang] indexing in the praise loop within each
    // row.
    EXPECT_EQ(l10n.langData.at(key).size(), l10n.langs.size());
  }
  EXPECT_EQ(l10n.langData.at("txtPass0")[0], "GOOD!");
  EXPECT_EQ(l10n.langData.at("txtBest")[0], "Best");

  // The four praise words differ in every language.
  for (std::size_t lang = 0; lang < l10n.langs.size(); ++lang) {
    // A set keeps one copy of equal strings, so a size of 4 means that no two of the words
    // txtPass0 to txtPass3 are the same in this language.
    std::set<std::string> praise;
    for (int n = 0; n < 4; ++n) praise.insert(l10n.langData.at("txtPass" + std::to_string(n))[lang]);
    EXPECT_EQ(praise.size(), 4u) << l10n.langs[lang];
  }
}

}  // namespace

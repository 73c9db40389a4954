// Languages as a player meets them: the device's language on a first
// launch, a saved right-to-left language at launch, and a language chosen
// from the settings screen's list that every screen and the next launch
// keep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

// The device's language for the runs started while it lives.
class DeviceLanguage {
 public:
  explicit DeviceLanguage(const char* code) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
      setenv(name, code, 1);
    }
  }
  ~DeviceLanguage() {
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

bool Holds(const nlohmann::json& texts, const std::string& text) {
  for (const auto& t : texts)
    if (t == text) return true;
  return false;
}

TEST(Languages, AGermanDevicesFirstLaunchSettlesOnEnglish) {
  TempDir dir;
  DeviceLanguage german("de_DE.UTF-8");
  // The home page settles the language once the loading screen has given
  // way to it (4.5 s).
  auto r = RunGame("--headless --frames 300 --seed 1 --data-dir " + dir / "data" + " --dump-state " + dir / "out.json",
                   dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dump = ReadJson(dir / "out.json");
  // "german" does not start with "de": English is chosen and saved.
  EXPECT_EQ(dump["prefs"]["SelectedLocale"], "en");
  EXPECT_EQ(dump["locale"], "en");
  EXPECT_TRUE(Holds(dump["texts"], "PLAY")) << dump["texts"];
}

TEST(Languages, AnArabicDeviceGetsArabicTextsInTheRightToLeftLook) {
  TempDir dir;
  DeviceLanguage arabic("ar_EG.UTF-8");
  WriteAll(dir / "play.txt", "loading skip\nat 1 tap PlayButton\n");
  auto r = RunGame("--headless --frames 90 --seed 1 --data-dir " + dir / "data" + " --script " + dir / "play.txt" +
                       " --dump-state " + dir / "out.json",
                   dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dump = ReadJson(dir / "out.json");
  EXPECT_EQ(dump["prefs"]["SelectedLocale"], "ar");
  EXPECT_EQ(dump["locale"], "ar");
  EXPECT_TRUE(Holds(dump["texts"], "الدرس التعليمي")) << dump["texts"];  // the tutorial
  EXPECT_NE(ReadAll(dir / "data/cindral.log").find("Fonts updated for RTL locale."), std::string::npos);
}

TEST(Languages, AChosenLanguageDrivesTheScreensAndTheNextLaunch) {
  TempDir dir;
  WriteAll(dir / "choose.txt",
           "pref string SelectedLocale he\nloading skip\n"
           "at 0.5 dump " + dir / "hebrew.json" + "\n"
           "at 0.6 tap SettingsButton\n"
           "at 1.5 tap LanguageDropdown\n"
           "at 1.8 tap LanguageDropdownItem_ja\n"
           "at 2.2 tap SettingsBackButton\n"
           "at 3 dump " + dir / "japanese.json" + "\n");
  auto r1 = RunGame("--headless --seed 1 --data-dir " + dir / "data" + " --script " + dir / "choose.txt", dir);
  ASSERT_EQ(r1.exitCode, 0) << r1.output;
  auto hebrew = ReadJson(dir / "hebrew.json");
  EXPECT_EQ(hebrew["locale"], "he");
  EXPECT_TRUE(Holds(hebrew["texts"], "שחקו")) << hebrew["texts"];
  auto japanese = ReadJson(dir / "japanese.json");
  EXPECT_EQ(japanese["locale"], "ja");
  EXPECT_EQ(japanese["prefs"]["SelectedLocale"], "ja");
  EXPECT_TRUE(Holds(japanese["texts"], "プレイ")) << japanese["texts"];
  EXPECT_EQ(japanese["visible"], (nlohmann::json{"BkgPanel", "MenuPanel", "TopPanel"}));

  auto r2 = RunGame("--headless --frames 300 --seed 1 --data-dir " + dir / "data" + " --dump-state " + dir / "next.json",
                    dir);
  ASSERT_EQ(r2.exitCode, 0) << r2.output;
  auto next = ReadJson(dir / "next.json");
  EXPECT_EQ(next["locale"], "ja");
  EXPECT_TRUE(Holds(next["texts"], "プレイ")) << next["texts"];
}

}  // namespace

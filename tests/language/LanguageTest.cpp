// The language selection: the reduced codes, the device's language name,
// the package's asynchronous tables and their fall-backs, the drop-down's
// list and first choice, the right-to-left look and its way back, the home
// page's logo and first choice, and the power-up guide.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "engine/Dropdown.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/HomepageLogoLoader.h"
#include "language/LocaleCodes.h"
#include "language/LocaleDropdown.h"
#include "language/LocalePackage.h"
#include "language/LocalizedText.h"
#include "language/PowerGuideLanguageSwitcher.h"
#include "language/localebootstrapper.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using language::LocalePackage;

TEST(LocaleCodes, ShortBaseAndRightToLeftForms) {
  struct Case {
    const char* code;
    const char* shortCode;
    const char* base;
    bool rtl;
  } cases[] = {
      {"en", "en", "en", false},          {"en-US", "en", "en", false},        {"EN-gb", "en", "en", false},
      {"PT-br", "pt-br", "pt", false},    {"pt-BR", "pt-br", "pt", false},     {"zh-Hans", "zh-hans", "zh", false},
      {"zh-Hant", "zh-hant", "zh", false}, {"ar", "ar", "ar", true},           {"AR-eg", "ar", "ar", true},
      {"he", "he", "he", true},           {"fa-IR", "fa", "fa", true},         {"ur", "ur", "ur", true},
      {"fr", "fr", "fr", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleDropdown::GetLocaleShortCode(c.code), c.shortCode) << c.code;
    EXPECT_EQ(language::BaseCode(c.code), c.base) << c.code;
    EXPECT_EQ(LocaleDropdown::IsRTLLocale(c.code), c.rtl) << c.code;
  }
}

TEST(LocaleCodes, TheDevicesLanguageAsAnEnglishName) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US", "English"}, {"de_DE", "German"},          {"fr-CA", "French"},
      {"pt_BR", "Portuguese"}, {"zh_CN", "ChineseSimplified"}, {"zh-Hans-CN", "ChineseSimplified"},
      {"zh_TW", "ChineseTraditional"}, {"zh_HK", "ChineseTraditional"}, {"ar_EG", "Arabic"},
      {"iw_IL", "Hebrew"},  {"", "Unknown"},             {"xx_YY", "Unknown"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(language::SystemLanguageName(code), name) << code;
}

TEST(LocalizedText, PlaceholdersTakeTheirArguments) {
  EXPECT_EQ(language::FormatText("BEST {0}", {"1,234"}), "BEST 1,234");
  EXPECT_EQ(language::FormatText("{1} / {0}", {"4", "1"}), "1 / 4");
  // An index without an argument, or no index at all, stays as written.
  EXPECT_EQ(language::FormatText("{2} {x} {", {"a"}), "{2} {x} {");
}

// A machine with the package's files in a folder of its own: the locales'
// list and tables, the flags and logos a test writes there.
class LanguageMachine : public enginetest::FakePlatform {
 public:
  std::string device = "en_US";
  std::map<std::string, std::string> names;  // locale -> its own name
  std::string AssetDir() const override { return (Dir().Path() / "assets").string(); }
  std::string SystemLanguage() const override { return device; }
  std::string NativeLanguageName(const std::string& locale) const override {
    auto it = names.find(locale);
    return it == names.end() ? locale : it->second;
  }
  // The game's font shows no right-to-left letter; the fallback font does.
  bool FontHasGlyph(const std::string& font, char32_t c) override {
    const bool rtlLetter = c == U'\u0627' || c == U'\u05D0';
    return font == platform::kRightToLeftFont ? true : !rtlLetter && font == platform::kGameFont;
  }
};

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Assets() / "language");
    fs::create_directories(Assets() / "sprites");
    engine::Resources::Get().Clear();
    engine::Resources::Get().SetPlatform(&machine);
    Prefs().Reset();
    Prefs().Open(&machine, machine.Dir() / "prefs.json");
    machine.names = {{"en", "English (United States)"}, {"fr", "français (France)"}, {"de", "Deutsch"},
                     {"ar", "العربية"}, {"he", "עברית"}};
  }
  void TearDown() override {
    runtime.reset();
    Prefs().Reset();
    engine::Resources::Get().Clear();
    engine::Resources::Get().SetPlatform(nullptr);
  }
  fs::path Assets() const { return machine.Dir().Path() / "assets"; }
  // The package's list and a table for each locale: "PLAY" in its language.
  void Locales(const std::vector<std::string>& codes) {
    std::string list = "{\"locales\": [";
    for (size_t i = 0; i < codes.size(); ++i) list += (i ? ", \"" : "\"") + codes[i] + "\"";
    enginetest::WriteAll((Assets() / "language" / "locales.json").string(), list + "]}");
    for (const std::string& c : codes)
      enginetest::WriteAll((Assets() / "language" / (c + ".json")).string(),
                           "{\"PLAY\": \"PLAY-" + c + "\", \"SCORE\": \"SCORE-" + c + "\"}");
  }
  void Sprite(const std::string& name) {
    enginetest::WriteAll((Assets() / "sprites" / (name + ".svg")).string(),
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"6\"/>");
  }
  // The scene: the package's loader, the drop-down and its list, the home
  // page's logo, and two labels; the package starts as the start-up starts it.
  void Build(bool withLogo = false, bool withDropdown = true) {
    runtime = std::make_unique<engine::Runtime>(&machine);
    engine::Scene& s = runtime->GetScene();
    LocalePackage::Get().Initialize();
    localebootstrapper::ApplySavedLocaleEarly();
    s.CreateObject("Loader")->AddComponent<language::LocalePackageLoader>();
    engine::SceneObject* canvas = s.CreateObject("Canvas");
    canvas->SetSize({1080, 1920});
    play = canvas->CreateChild("Play")->AddComponent<engine::TextVisual>();
    play->text = "PLAY";
    language::Localize(play, "PLAY");
    play->align = engine::TextAlign::Left;
    engine::SceneObject* hidden = canvas->CreateChild("Hidden");
    caption = hidden->AddComponent<engine::TextVisual>();
    caption->text = "SCORE";
    language::Localize(caption, "SCORE");
    hidden->SetActive(false);
    engine::SceneObject* plate = canvas->CreateChild("LanguageDropdown");
    plate->SetSize({700, 150});
    plate->AddComponent<engine::PushButton>();
    dropdown = plate->AddComponent<engine::Dropdown>();
    engine::SceneObject* list = canvas->CreateChild("List");
    list->SetSize({700, 1200});
    dropdown->list = list;
    flag = canvas->CreateChild("Flag")->AddComponent<engine::ImageVisual>();
    if (withDropdown) {
      locales = plate->AddComponent<LocaleDropdown>();
      locales->languageDropdown = dropdown;
      locales->flagImage = flag;
    }
    if (withLogo) {
      engine::SceneObject* logoObj = canvas->CreateChild("Logo");
      logo = logoObj->AddComponent<engine::ImageVisual>();
      logo->sprite = "logo";
      loader = logoObj->AddComponent<HomepageLogoLoader>();
      loader->homepageLogo = logo;
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->RunFrame();
  }
  std::vector<std::string> OptionTexts() const {
    std::vector<std::string> out;
    for (const auto& o : dropdown->Options()) out.push_back(o.text);
    return out;
  }
  std::string Selected() const {
    const language::Locale* l = LocalePackage::Get().SelectedLocale();
    return l ? l->code : "";
  }

  LanguageMachine machine;
  std::unique_ptr<engine::Runtime> runtime;
  engine::TextVisual* play = nullptr;
  engine::TextVisual* caption = nullptr;
  engine::Dropdown* dropdown = nullptr;
  engine::ImageVisual* flag = nullptr;
  engine::ImageVisual* logo = nullptr;
  LocaleDropdown* locales = nullptr;
  HomepageLogoLoader* loader = nullptr;
};

TEST_F(LanguageTest, TablesArriveOverFramesTheSelectedOneFirst) {
  Locales({"en", "fr", "de"});
  Prefs().SetString(PrefKeys::SelectedLocale, "de");
  Build();
  LocalePackage& package = LocalePackage::Get();
  // The saved locale is selected before the first frame; its table is not in.
  EXPECT_EQ(Selected(), "de");
  EXPECT_FALSE(package.IsInitialized());
  EXPECT_EQ(play->text, "PLAY");
  Frames(1);
  EXPECT_TRUE(package.Table("de"));
  EXPECT_FALSE(package.Table("fr"));
  EXPECT_EQ(play->text, "PLAY-de");
  Frames(3);
  EXPECT_TRUE(package.IsInitialized());
  // A text the locale lacks is the English one; one English lacks is its key.
  EXPECT_EQ(language::Tr("SCORE"), "SCORE-de");
  enginetest::WriteAll((Assets() / "language" / "de.json").string(), "{}");
  package.Initialize();
  package.SetSelectedLocale(package.GetLocale("de"));
  package.FinishInitialization();
  EXPECT_EQ(language::Tr("SCORE"), "SCORE-en");
  EXPECT_EQ(language::Tr("Never written"), "Never written");
  // A hidden label shows its text when it is shown.
  caption->Object()->SetActive(true);
  EXPECT_EQ(caption->text, "SCORE-en");
}

TEST_F(LanguageTest, TheListLeavesOutRightToLeftLanguagesAndShowsNamesWithoutTheirRegion) {
  Locales({"en", "ar", "fr"});
  Sprite("flag_en");
  Sprite("flag_fr");
  Build();
  Frames(6);
  ASSERT_TRUE(locales->Ready());
  EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"English", "français"}));
  ASSERT_EQ(locales->filteredLocales.size(), 2u);
  EXPECT_EQ(dropdown->Options()[1].image, "flag_fr");
  // Opened, the list has a row to press for each.
  dropdown->Show();
  Frames(1);
  EXPECT_TRUE(runtime->GetScene().Find("LanguageDropdownItem_fr"));
}

TEST_F(LanguageTest, ASavedArabicIsSelectedAtLaunchButTheListStartsAtItsFirstLanguage) {
  Locales({"en", "ar", "fr"});
  Prefs().SetString(PrefKeys::SelectedLocale, "ar");
  Build();
  EXPECT_EQ(Selected(), "ar");
  Frames(6);
  ASSERT_TRUE(locales->Ready());
  EXPECT_EQ(dropdown->Value(), 0);
  // Index 0 is shown, not applied: Arabic stays, and so does the saved code.
  Frames(3);
  EXPECT_EQ(Selected(), "ar");
  EXPECT_EQ(Prefs().GetString(PrefKeys::SelectedLocale), "ar");
  EXPECT_EQ(play->text, "PLAY-ar");
  // The right-to-left look: the fallback font, the flag and the right edge.
  locales->UpdateAllTextFonts();
  EXPECT_EQ(play->font, platform::kRightToLeftFont);
  EXPECT_TRUE(play->rightToLeft);
  EXPECT_EQ(play->align, engine::TextAlign::Right);
  EXPECT_TRUE(caption->rightToLeft);  // hidden texts too
  // A centred text stays centred: right-aligned, a number would leave its
  // circle.
  EXPECT_EQ(caption->align, engine::TextAlign::Center);
  // Choosing French from the list turns every text back, font and alignment
  // included, not only the flag.
  dropdown->SetValue(1);
  Frames(2);
  EXPECT_EQ(Selected(), "fr");
  EXPECT_EQ(Prefs().GetString(PrefKeys::SelectedLocale), "fr");
  EXPECT_EQ(play->text, "PLAY-fr");
  for (engine::TextVisual* t : {play, caption}) {
    EXPECT_FALSE(t->rightToLeft);
    EXPECT_EQ(t->font, platform::kGameFont);
  }
  EXPECT_EQ(play->align, engine::TextAlign::Left);
  EXPECT_EQ(caption->align, engine::TextAlign::Center);
}

TEST_F(LanguageTest, FirstLaunchTakesTheDevicesLanguageOnlyWhenItsNameStartsWithTheCode) {
  struct Case {
    const char* device;
    std::vector<std::string> locales;
    const char* saved;
    int index;
  } cases[] = {
      // German's English name does not start with "de": English is chosen.
      {"de_DE", {"en", "de"}, "en", 0},
      {"fr_FR", {"en", "de", "fr"}, "fr", 2},
      // No match and no English: nothing is saved, the list starts at 0.
      {"de_DE", {"fr", "de"}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Prefs().DeleteAll();
    machine.device = c.device;
    Locales(c.locales);
    Build();
    Frames(c.locales.size() + 4);
    ASSERT_TRUE(locales->Ready());
    EXPECT_EQ(dropdown->Value(), c.index);
    if (c.saved)
      EXPECT_EQ(Prefs().GetString(PrefKeys::SelectedLocale), c.saved);
    else
      EXPECT_FALSE(Prefs().HasKey(PrefKeys::SelectedLocale));
    runtime.reset();
  }
}

TEST_F(LanguageTest, AMissingFlagShowsTheEnglishOneAndWithoutThatTheDefault) {
  Locales({"en", "fr", "de"});
  Sprite("flag_en");
  Sprite("flag_fr");
  Build();
  Frames(6);
  ASSERT_EQ(dropdown->Options().size(), 3u);
  EXPECT_EQ(dropdown->Options()[2].image, "flag_en");
  dropdown->SetValue(2);
  Frames(2);
  EXPECT_EQ(flag->sprite, "flag_en");

  fs::remove(Assets() / "sprites" / "flag_en.svg");
  engine::Resources::Get().Clear();
  runtime.reset();
  Build();
  Frames(6);
  EXPECT_EQ(dropdown->Options()[0].image, locales->defaultFlagSprite);
  EXPECT_EQ(dropdown->Options()[1].image, "flag_fr");
}

TEST_F(LanguageTest, AnIndexOutsideTheListChangesNothing) {
  Locales({"en", "fr"});
  Prefs().SetString(PrefKeys::SelectedLocale, "en");
  Build();
  Frames(5);
  for (int index : {-1, 2, 99}) {
    locales->ApplyLocale(index);
    Frames(2);
    EXPECT_EQ(Selected(), "en");
    EXPECT_EQ(Prefs().GetString(PrefKeys::SelectedLocale), "en");
  }
}

TEST_F(LanguageTest, TheHomePageLogoFollowsTheBaseCode) {
  Locales({"en", "ar", "pt-BR"});
  Sprite("logo_ar");
  // An Arabic device: the home page's first choice goes through every
  // locale, the right-to-left ones too, and applies it.
  machine.device = "ar_EG";
  Build(true, false);
  bool applied = false;
  loader->onLocaleApplied = [&applied] { applied = true; };
  Frames(6);
  ASSERT_TRUE(loader->Done());
  EXPECT_EQ(Prefs().GetString(PrefKeys::SelectedLocale), "ar");
  EXPECT_EQ(Selected(), "ar");
  EXPECT_TRUE(applied);
  EXPECT_EQ(logo->sprite, "logo_ar");

  // A saved pt-BR has the base code pt: no locale "pt", no logo_pt.
  runtime.reset();
  Prefs().SetString(PrefKeys::SelectedLocale, "pt-BR");
  enginetest::LogCapture log;
  Build(true, false);
  Frames(6);
  EXPECT_EQ(loader->GetSavedLocaleOrDefault(), "pt");
  EXPECT_EQ(Selected(), "pt-BR");  // from the launch, not from the logo
  EXPECT_EQ(logo->sprite, "logo");
  bool warned = false;
  for (const auto& [level, line] : log.lines) warned |= line == "⚠️ No logo found for pt, using default.";
  EXPECT_TRUE(warned);
}

TEST_F(LanguageTest, ThePowerUpGuideFollowsTheLanguage) {
  Locales({"en", "fr", "ko"});
  Build();
  engine::SceneObject* card = runtime->GetScene().CreateObject("PowerGuide");
  engine::SceneObject* tabs = runtime->GetScene().CreateObject("PowerGuideTab");
  auto* guide = runtime->GetScene().CreateObject("Guide")->AddComponent<PowerGuideLanguageSwitcher>();
  guide->PowerGuide = card;
  guide->PowerGuideTab = tabs;
  // No locale selected yet: an error and no change.
  LocalePackage::Get().SetSelectedLocale(nullptr);
  enginetest::LogCapture log;
  guide->OnButtonClick();
  Frames(5);
  EXPECT_EQ(log.lines.back().second, "❌ Locale not initialized yet");
  EXPECT_TRUE(card->ActiveSelf());
  EXPECT_TRUE(tabs->ActiveSelf());
  for (const auto& [code, special] : std::vector<std::pair<std::string, bool>>{{"fr", false}, {"ko", true}}) {
    LocalePackage::Get().SetSelectedLocale(LocalePackage::Get().GetLocale(code));
    guide->OnButtonClick();
    Frames(1);
    EXPECT_EQ(card->ActiveSelf(), special) << code;
    EXPECT_EQ(tabs->ActiveSelf(), !special) << code;
  }
}

}  // namespace

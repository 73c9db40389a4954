// The settings screen: the way back to the screen that opened it, the links
// through the platform, the support mail and its escaping, the reminder
// switch, the full reset (its question, the keys it keeps and the game it
// lets go), and the language list driving every screen's texts.
#include <gtest/gtest.h>

#include <set>

#include "ads/BridgeMessages.h"
#include "ads/KelmarNative.h"
#include "app/audio/Settings.h"
#include "app/screens/GamePanel.h"
#include "app/screens/SettingPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "board/Game.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/LocalePackage.h"
#include "language/LocalizedText.h"
#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "tests/app/screens/ScreenFixture.h"
#include "tests/online/LocalService.h"

namespace {

using engine::Prefs;
using screentest::ScreenTest;

TEST(EscapeURL, SpacesBecomePercentTwentyAndPlusSignsTheirEscape) {
  const std::pair<const char*, const char*> cases[] = {
      {"Support Request", "Support%20Request"},
      {"Hello, I need assistance with...", "Hello%2C%20I%20need%20assistance%20with..."},
      {"1+1 = 2", "1%2B1%20%3D%202"},
      {"a  b", "a%20%20b"},
      {"café & ü", "caf%C3%A9%20%26%20%C3%BC"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(Settings::EscapeURL(text), escaped) << text;
}

class SettingsScreenTest : public ScreenTest {
 protected:
  engine::TextVisual* Label(const std::string& object) const {
    engine::SceneObject* o = runtime->GetScene().Find(object);
    return o ? o->GetComponentInChildren<engine::TextVisual>(true) : nullptr;
  }
  void OpenSettings(const char* button) {
    ASSERT_TRUE(Tap(button)) << button;
    ASSERT_TRUE(FramesUntil([this] { return Shown("SettingPanel"); }, 60));
    Frames(20);
  }
  std::vector<std::string> NativeSent(int type) const {
    std::vector<std::string> out;
    for (const auto& [t, msg] : native->sent)
      if (t == type) out.push_back(msg);
    return out;
  }
};

TEST_F(SettingsScreenTest, GoesBackToTheScreenThatOpenedIt) {
  Start();
  OpenSettings("SettingsButton");
  EXPECT_FALSE(Shown("MenuPanel"));
  ASSERT_TRUE(Tap("SettingsBackButton"));
  EXPECT_TRUE(FramesUntil([this] { return Shown("MenuPanel") && !Shown("SettingPanel"); }, 60));

  // From the pause screen, and back to it with the game still paused.
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  OpenSettings("PauseSettingsButton");
  BackKey();
  EXPECT_TRUE(FramesUntil([this] { return Shown("PausePanel") && !Shown("SettingPanel"); }, 60));
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_EQ(Game::main->status, PLAYSTATUS::STOP);
}

TEST_F(SettingsScreenTest, LinksOpenTheirPagesAndTheMailItsEscapedSubjectAndBody) {
  Start();
  OpenSettings("SettingsButton");
  const AppSettings& s = AppSettings::Get();
  struct Case {
    const char* button;
    std::string url;
    int command;  // the services bridge command it also sends, 0 for none
  } cases[] = {
      {"FacebookButton", s.facebookPage, KelmarNative::KN_FBLIKE},
      {"TwitterButton", s.twitterPage, KelmarNative::KN_TWITTERFOLLOW},
      {"MoreGamesButton", s.moreGamesPage, KelmarNative::KN_MOREGAME},
      {"RateLinkButton", "https://play.google.com/store/apps/details?id=" + s.storeApplicationId,
       KelmarNative::KN_SHOWRATE},
      {"InstagramButton", s.instagramPage, 0},
      {"ContactButton",
       "mailto:" + s.supportEmail + "?subject=Support%20Request&body=Hello%2C%20I%20need%20assistance%20with...", 0},
  };
  for (const Case& c : cases) {
    platform.opened.clear();
    ASSERT_TRUE(Tap(c.button)) << c.button;
    ASSERT_EQ(platform.opened.size(), 1u) << c.button;
    EXPECT_EQ(platform.opened[0], c.url);
    if (c.command) {
      EXPECT_EQ(NativeSent(c.command).size(), 1u) << c.button;
    }
  }
  // Once the screen has begun to leave, its buttons do nothing.
  platform.opened.clear();
  ASSERT_TRUE(Tap("SettingsBackButton"));
  Tap("FacebookButton");
  EXPECT_TRUE(platform.opened.empty());
}

TEST_F(SettingsScreenTest, TurningRemindersOffIsKeptAndTheHomeMenuSchedulesNoMore) {
  Start();
  Frames(30);
  // A first visit of the home menu asks for the reminder.
  EXPECT_EQ(NativeSent(KelmarNative::KN_ADD_LOCALNOTICE).size(), 1u);
  OpenSettings("SettingsButton");
  engine::SceneObject* button = runtime->GetScene().Find("NotificationButton");
  ASSERT_TRUE(button);
  engine::SceneObject* on = button->Find("On", false);
  engine::SceneObject* off = button->Find("Off", false);
  ASSERT_TRUE(on && off);
  EXPECT_TRUE(on->ActiveSelf());
  ASSERT_TRUE(Tap("NotificationButton"));
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, "false"), "true");
  EXPECT_EQ(NativeSent(KelmarNative::KN_REMOVE_LOCALNOTICE), std::vector<std::string>{ads::kDailyNoticeKey});
  EXPECT_TRUE(off->ActiveSelf());
  EXPECT_FALSE(on->ActiveSelf());
  ASSERT_TRUE(Tap("SettingsBackButton"));
  Frames(30);
  OpenSettings("SettingsButton");
  EXPECT_TRUE(off->ActiveSelf());

  // The next launch on that store schedules nothing.
  runtime->Close();
  Start([] { Storage::WriteConfig(Storage::TypeRefuseNotification, "true"); });
  Frames(30);
  EXPECT_TRUE(NativeSent(KelmarNative::KN_ADD_LOCALNOTICE).empty());
}

TEST_F(SettingsScreenTest, TheResetAsksFirstAndKeepsExactlyItsKeys) {
  Start([] {
    screentest::PastTutorial();
    for (const char* key : {"FirstTimeRewardGiven", "FirstTimeUser", "PolicyAccepted"}) Prefs().SetInt(key, 1);
    Prefs().SetInt(PrefKeys::SoundState, 0);
    // Two accessibility switches chosen; less motion left to the machine.
    Prefs().SetInt(PrefKeys::TileMarks, 1);
    Prefs().SetInt(PrefKeys::LargeText, 0);
    Prefs().SetInt(PrefKeys::Coins, 900);
    Prefs().SetInt(PrefKeys::LightTip, 3);
    Prefs().SetString(PrefKeys::SelectedLocale, "fr");
    Prefs().SetFloat(PrefKeys::PurchasePowerupCooldown, 2.5f);
  });
  OpenSettings("SettingsButton");
  ASSERT_TRUE(Tap("ResetButton"));
  Frames(2);
  EXPECT_TRUE(runtime->GetScene().Find("ResetConfirm")->ActiveSelf());
  // Cancelled, nothing goes.
  ASSERT_TRUE(Tap("ResetCancelButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 900);
  EXPECT_FALSE(Tap("ResetConfirmButton"));

  const std::string oldId = Prefs().GetString(PrefKeys::UserID, "");
  enginetest::LogCapture log;
  ASSERT_TRUE(Tap("ResetButton"));
  ASSERT_TRUE(Tap("ResetConfirmButton"));
  // The line names the store as the game calls it.
  std::vector<std::string> resetLines;
  for (const auto& [level, line] : log.lines)
    if (line.find("reset") != std::string::npos) resetLines.push_back(line);
  EXPECT_EQ(resetLines, std::vector<std::string>{"The preference store was reset: every key deleted except the "
                                                 "privacy policy and audio settings."});
  std::set<std::string> left;
  for (const auto& [key, value] : Prefs().All()) left.insert(key);
  // (The settings screen had written the music switch it shows; the new
  // player has a guest id of its own at once.)
  EXPECT_EQ(left, (std::set<std::string>{"FirstTimeRewardGiven", "FirstTimeUser", "PolicyAccepted", "SoundState",
                                         "MusicState", "UserID", "TileMarks", "LargeText"}));
  EXPECT_NE(Prefs().GetString(PrefKeys::UserID, ""), oldId);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TileMarks, 0), 1);
  EXPECT_EQ(Prefs().GetInt("FirstTimeRewardGiven", 0), 1);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::SoundState, 1), 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LightTip, 0), 0);
  EXPECT_TRUE(FramesUntil([this] { return Shown("MenuPanel") && !Shown("SettingPanel"); }, 60));
  // What the player sees: the home menu's balance is empty, the kept sound
  // switch still off; a game shows no hint in stock.
  Frames(2);
  EXPECT_EQ(TextOf("ShopButton/Balance"), "0");
  EXPECT_TRUE(ObjShown("MenuSoundButton/SoundOff"));
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  Game::main->isGuide = false;  // the tutorial hides the power-ups
  Frames(2);
  EXPECT_TRUE(ObjShown("HintVideoButton")) << "no hint left: the video offers one";
}

TEST_F(SettingsScreenTest, TheResetLetsTheGameInMemoryGoSoNoSaveWritesItBack) {
  Start([] {
    screentest::KeepGame(screentest::OpenBoard(), 4321, 90);
    GameUser record = *GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    record.bestRecord = 50000;
    Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
    Prefs().SetInt(PrefKeys::Coins, 700);
  });
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  OpenSettings("PauseSettingsButton");
  ASSERT_TRUE(Tap("ResetButton"));
  ASSERT_TRUE(Tap("ResetConfirmButton"));
  FramesUntil([this] { return Shown("MenuPanel") && !Shown("SettingPanel"); }, 60);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  EXPECT_FALSE(Shown("GamePanel"));
  EXPECT_FALSE(Shown("PausePanel"));
  // The home menu shows a new player: no best score, an empty balance.
  Frames(2);
  EXPECT_FALSE(ObjShown("Best")) << TextOf("labBest");
  EXPECT_EQ(TextOf("ShopButton/Balance"), "0");
  // Later saves carry a new player: no best score, no kept board, no coins.
  Prefs().Save();
  GameUser::Save();
  const auto stored = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bestRecord, -1);
  EXPECT_TRUE(stored->lastGames.empty());
  EXPECT_EQ(stored->guideStep, 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, 0), 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 0);
  // The next game is a new player's: the tutorial, at 0, on the screen.
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  EXPECT_TRUE(Game::main->isGuide);
  EXPECT_EQ(GamePanel::Current()->targetScore, 0);
  EXPECT_EQ(TextOf("labNow"), "0");
}

// The reset starts a new player everywhere the old one showed: the
// profile's name, id, picture and editor, the identity at the leaderboard
// service, and the leaderboard's rows.
class ResetWithLeaderboard : public SettingsScreenTest {
 protected:
  ResetWithLeaderboard() {
    AppSettings::Get().leaderboardUrl = service.Url();
    platform.network = true;
  }
  ~ResetWithLeaderboard() override { AppSettings::Get().leaderboardUrl.clear(); }
  std::string IdentityFile() const { return platform.Dir() / "leaderboard-identity.json"; }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (const auto& r : UIManager::selfInstance->leaderboardPanel->display->ShownRows())
      out.push_back(r.name + (r.highlighted ? " *" : ""));
    return out;
  }
  void OpenLeaderboardUntil(const std::vector<std::string>& rows) {
    ASSERT_TRUE(Tap("LeaderboardButton"));
    Tap("LeaderboardWelcomeOkButton");
    EXPECT_TRUE(FramesUntil([&] { return Rows() == rows; }, 600)) << ::testing::PrintToString(Rows());
    ASSERT_TRUE(Tap("LeaderboardCloseButton"));
    Frames(30);
  }
  void OpenProfile() {
    ASSERT_TRUE(Tap("ProfileButton"));
    Frames(20);
  }
  onlinetest::LocalService service;
};

TEST_F(ResetWithLeaderboard, TheResetStartsANewPlayerOnTheProfileAndTheLeaderboard) {
  const std::string oldId = "Guest_0f0f0f0f-1111-4222-8333-444444444444";
  Start([&] {
    Prefs().SetString(PrefKeys::UserID, oldId);
    Prefs().SetString(PrefKeys::Nickname, "Ada");
    Prefs().SetInt(PrefKeys::SelectedAvatarIndex, 2);
    Prefs().SetString(PrefKeys::SelectedAvatar, "avatar_2");
  });
  OpenLeaderboardUntil({"Ada *"});
  ASSERT_TRUE(platform.FileExists(IdentityFile())) << "registered at the upload";
  OpenProfile();
  EXPECT_EQ(TextOf("ProfileName"), "Ada");
  ASSERT_TRUE(Tap("ProfileCloseButton"));
  Frames(30);

  OpenSettings("SettingsButton");
  ASSERT_TRUE(Tap("ResetButton"));
  ASSERT_TRUE(Tap("ResetConfirmButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("MenuPanel") && !Shown("SettingPanel"); }, 60));
  const std::string id = Prefs().GetString(PrefKeys::UserID, "");
  ASSERT_EQ(id.size(), 42u) << "a new guest id at once";
  EXPECT_NE(id, oldId);
  EXPECT_FALSE(platform.FileExists(IdentityFile())) << "the old player's service identity is gone";

  OpenProfile();
  EXPECT_EQ(TextOf("ProfileName"), id.substr(0, 16) + "...");
  EXPECT_EQ(TextOf("ProfileId"), id);
  EXPECT_EQ(TextOf("NicknameDisplay"), id.substr(0, 10) + "...");
  EXPECT_EQ(TextOf("NicknameText"), "") << "the old nickname is not in the field";
  const engine::ImageVisual* picture = Comp<engine::ImageVisual>("ProfileBox/ProfileAvatar");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->sprite, "avatar_0");
  EXPECT_FALSE(ObjShown("Avatar3/Tick"));
  // A save writes no old nickname back.
  ASSERT_TRUE(Tap("ProfileSaveButton"));
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::Nickname));
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::SelectedAvatar));
  ASSERT_TRUE(Tap("ProfileCloseButton"));
  Frames(30);

  // The leaderboard loads afresh: the old entry is someone else's now, the
  // new player a new entry of its own.
  OpenLeaderboardUntil({"Ada", "Guest_\xE2\x80\xA6 *"});
  EXPECT_TRUE(platform.FileExists(IdentityFile()));
}

TEST_F(SettingsScreenTest, TheListsLanguageDrivesEveryScreensTexts) {
  Start();
  OpenSettings("SettingsButton");
  ASSERT_TRUE(Tap("LanguageDropdown"));
  Frames(1);
  ASSERT_TRUE(Tap("LanguageDropdownItem_fr"));
  Frames(3);
  EXPECT_EQ(Prefs().GetString(PrefKeys::SelectedLocale), "fr");
  EXPECT_EQ(Label("SettingsTitle")->text, "PARAMÈTRES");
  // Screens not shown yet follow as well: the pause screen's, the result
  // screen's and the game screen's.
  EXPECT_EQ(Label("PlayButton")->text, "JOUER");
  EXPECT_EQ(Label("ResumeButton")->text, "REPRENDRE");
  EXPECT_EQ(Label("RescueButton")->text, "SAUVETAGE");
  EXPECT_EQ(Label("ScoreCaption")->text, "SCORE");
  EXPECT_EQ(Label("txtHammer")->text, "Touchez une tuile pour l'écraser");
  ASSERT_TRUE(Tap("SettingsBackButton"));
  Frames(30);
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  EXPECT_EQ(Label("levelText")->text, "Niveau : 1");
}

// Every text a screen is built with has its translations: the English
// table holds it, and every locale holds every English text with the same
// places for its numbers.
TEST_F(SettingsScreenTest, EveryTextOfEveryScreenIsInEveryTable) {
  Start();
  language::LocalePackage& package = language::LocalePackage::Get();
  package.FinishInitialization();
  const auto* english = package.Table("en");
  ASSERT_TRUE(english);
  std::vector<language::LocalizedText*> bound;
  runtime->GetScene().Root()->GetComponentsInChildren(bound, true);
  ASSERT_GT(bound.size(), 40u);
  for (const language::LocalizedText* t : bound)
    if (!t->key.empty()) {
      EXPECT_TRUE(english->count(t->key)) << "no translations of \"" << t->key << "\"";
    }
  auto places = [](const std::string& s) {
    std::multiset<std::string> out;
    for (size_t i = s.find('{'); i != std::string::npos; i = s.find('{', i + 1)) out.insert(s.substr(i, 3));
    return out;
  };
  ASSERT_EQ(package.AvailableLocales().size(), 13u);
  for (const language::Locale& l : package.AvailableLocales()) {
    const auto* table = package.Table(l.code);
    ASSERT_TRUE(table) << l.code;
    EXPECT_EQ(table->size(), english->size()) << l.code;
    for (const auto& [key, text] : *english) {
      auto it = table->find(key);
      ASSERT_NE(it, table->end()) << l.code << " has no \"" << key << "\"";
      EXPECT_FALSE(it->second.empty()) << l.code << ": " << key;
      EXPECT_EQ(places(it->second), places(text)) << l.code << ": " << key;
    }
  }
}

}  // namespace

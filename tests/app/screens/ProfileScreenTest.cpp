// The profile screen in the whole scene: the guest id made at the first
// start, the labels (the display name cut after 16 characters, the rank
// estimate), the editor (the id cut after 10, the ticks, the avatar kept at
// once and put on the profile by a save, the nickname trimmed and kept only
// when not empty) and typing into the field.
#include <string>
#include <vector>

#include "app/screens/AuthManager.h"
#include "app/screens/ProfilePanel.h"
#include "app/screens/tickUntick.h"
#include "app/shell/UIManager.h"
#include "app/store/PrefKeys.h"
#include "engine/InputField.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "tests/app/screens/ScreenFixture.h"

namespace screentest {
namespace {

using engine::Prefs;

class ProfileScreenTest : public ScreenTest {
 protected:
  ProfilePanel* Panel() { return UIManager::selfInstance->profilePanel; }
  AuthManager* Auth() { return Panel()->auth; }
  tickUntick* Editor() { return Panel()->editor; }
  void Open() {
    ASSERT_TRUE(Tap("ProfileButton"));
    Frames(20);
    ASSERT_TRUE(Shown("ProfilePanel"));
  }
  bool TickShown(int avatar) {
    return runtime->GetScene().Find("Avatar" + std::to_string(avatar))->Find("Tick", false)->ActiveSelf();
  }
  void Type(const std::string& text) {
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind::Text;
    e.text = text;
    platform.InjectEvent(e);
    Frames(1);
  }
  void Key(platform::InputEvent::Kind kind) {
    platform::InputEvent e;
    e.kind = kind;
    platform.InjectEvent(e);
    Frames(1);
  }
};

TEST_F(ProfileScreenTest, TheFirstStartMakesTheGuestIdAndTheLabelsShowIt) {
  Start();
  const std::string id = Prefs().GetString(PrefKeys::UserID, "");
  ASSERT_EQ(id.size(), 42u) << "made at start-up, before anything opens";
  Open();
  EXPECT_EQ(Auth()->guestIDTextBottom->text, id);
  EXPECT_EQ(Auth()->guestIDText->text, id.substr(0, 16) + "...");
  EXPECT_EQ(Editor()->nicknameDisplayText->text, id.substr(0, 10) + "...");
  EXPECT_EQ(Editor()->nicknameInputField->Text(), "") << "the id is the field's hint, not its text";
  EXPECT_EQ(Editor()->nicknameInputField->placeholder->text, id.substr(0, 10) + "...");
  EXPECT_EQ(Auth()->GlobalRank->text, "32,437");
  EXPECT_EQ(Prefs().GetInt(PrefKeys::GlobalRank, 0), 32437);
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(TickShown(i)) << "no tick when the editor opens";
  // Saving an avatar alone keeps the player without a nickname.
  ASSERT_TRUE(Tap("Avatar2"));
  ASSERT_TRUE(Tap("ProfileSaveButton"));
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::Nickname));
}

// The profile's numbers are written as the selected language writes them.
TEST_F(ProfileScreenTest, TheNumbersAreGroupedAsTheLanguageGroupsThem) {
  const struct {
    const char* locale;
    const char* rank;   // 32437, a score of 0's rank
    const char* coins;  // 1234567
  } cases[] = {{"en", "32,437", "1,234,567"},
               {"fr", "32\u202F437", "1\u202F234\u202F567"},
               {"de", "32.437", "1.234.567"},
               // Plain digits in every language, as the tiles and the clock
               // beside them are written.
               {"ar", "32,437", "1,234,567"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    Start([&] {
      Prefs().SetString(PrefKeys::SelectedLocale, c.locale);
      Prefs().SetInt(PrefKeys::Coins, 1234567);
    });
    Open();
    EXPECT_EQ(Auth()->GlobalRank->text, c.rank);
    EXPECT_EQ(Auth()->DiamondCountText->text, c.coins);
    runtime->Close();
  }
}

TEST_F(ProfileScreenTest, TheDisplayNameIsCutAfterSixteenCharacters) {
  const struct {
    std::string nickname, shown;
  } cases[] = {{"Fifteen_chars15", "Fifteen_chars15"},
               {"Sixteen_chars_16", "Sixteen_chars_16"},
               {"Seventeen_chars17", "Seventeen_chars1..."}};
  for (const auto& c : cases) {
    Start([&] {
      Prefs().SetString(PrefKeys::Nickname, c.nickname);
      Prefs().SetInt(PrefKeys::CurrentScore, 1000000);
      Prefs().SetInt(PrefKeys::HighestBlockValue, 4096);
      Prefs().SetInt(PrefKeys::Coins, 12345);
    });
    Open();
    EXPECT_EQ(Auth()->guestIDText->text, c.shown);
    EXPECT_EQ(Editor()->nicknameDisplayText->text, c.nickname) << "the editor never cuts a nickname";
    EXPECT_EQ(Editor()->nicknameInputField->Text(), c.nickname);
    EXPECT_EQ(Auth()->GlobalRank->text, "1");
    EXPECT_EQ(Auth()->HighestScore->text, "4,096");
    EXPECT_EQ(Auth()->DiamondCountText->text, "12,345");
    TearDown();
  }
}

TEST_F(ProfileScreenTest, AnAvatarTapTicksItAndKeepsItsIndexTheSaveShowsIt) {
  Start();
  Open();
  const std::string before = Auth()->profileBackground->sprite;
  ASSERT_TRUE(Tap("Avatar4"));
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(TickShown(i), i == 4) << i;
  EXPECT_EQ(Prefs().GetInt(PrefKeys::SelectedAvatarIndex, -1), 3) << "kept at once";
  EXPECT_EQ(Auth()->profileBackground->sprite, before) << "shown only by a save";
  ASSERT_TRUE(Tap("Avatar2"));
  EXPECT_TRUE(TickShown(2));
  EXPECT_FALSE(TickShown(4));
  ASSERT_TRUE(Tap("ProfileSaveButton"));
  EXPECT_EQ(Auth()->profileBackground->sprite, "avatar_1");
  EXPECT_EQ(Prefs().GetString(PrefKeys::SelectedAvatar, ""), "avatar_1");
}

TEST_F(ProfileScreenTest, TheNextStartShowsTheSavedAvatar) {
  Start([] {
    Prefs().SetInt(PrefKeys::SelectedAvatarIndex, 5);
    Prefs().SetString(PrefKeys::SelectedAvatar, "avatar_4");
  });
  Open();
  // The editor's saved picture (avatar_4) goes on the profile when it
  // starts; the profile's own restore uses the index (avatar_5) when it is
  // first created, before the editor's start.
  EXPECT_EQ(Auth()->profileBackground->sprite, "avatar_4");
  EXPECT_EQ(Editor()->selectedImage, "avatar_4");
}

TEST_F(ProfileScreenTest, AnAvatarIndexOutOfRangeLeavesThePicture) {
  Start([] { Prefs().SetInt(PrefKeys::SelectedAvatarIndex, 17); });
  Open();
  EXPECT_EQ(Auth()->profileBackground->sprite, "avatar_0");
}

TEST_F(ProfileScreenTest, ANicknameIsTypedTrimmedAndKeptOnlyWhenNotEmpty) {
  Start([] { Prefs().SetString(PrefKeys::Nickname, "Old"); });
  Open();
  engine::InputField* field = Editor()->nicknameInputField;
  ASSERT_TRUE(Tap("NicknameField"));
  EXPECT_TRUE(field->Focused());
  Key(platform::InputEvent::Kind::Erase);
  Key(platform::InputEvent::Kind::Erase);
  Key(platform::InputEvent::Kind::Erase);
  EXPECT_EQ(field->Text(), "");
  Type("   ");
  ASSERT_TRUE(Tap("ProfileSaveButton"));
  EXPECT_EQ(Prefs().GetString(PrefKeys::Nickname, ""), "Old") << "spaces only are not a nickname";
  EXPECT_FALSE(field->Focused()) << "a save ends the entry";

  ASSERT_TRUE(Tap("NicknameField"));
  Type("  Hex\xC3\xA9");  // a two-byte letter, erased as one character
  Key(platform::InputEvent::Kind::Erase);
  Type("master  ");
  Key(platform::InputEvent::Kind::Submit);
  EXPECT_FALSE(field->Focused());
  ASSERT_TRUE(Tap("ProfileSaveButton"));
  EXPECT_EQ(Prefs().GetString(PrefKeys::Nickname, ""), "Hexmaster");
  EXPECT_EQ(Editor()->nicknameDisplayText->text, "Hexmaster");
  EXPECT_EQ(Auth()->guestIDText->text, "Hexmaster") << "the profile follows the save";

  // The field holds at most 24 characters; control characters are not typed.
  ASSERT_TRUE(Tap("NicknameField"));
  Type(std::string(30, 'x'));
  EXPECT_EQ(engine::CharacterCount(field->Text()), 24u);
  const std::string held = field->Text();
  Type("a\tb");
  EXPECT_EQ(field->Text(), held);
}

}  // namespace
}  // namespace screentest

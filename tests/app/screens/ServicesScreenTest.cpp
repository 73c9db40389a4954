// The services in the whole scene: the settings screen's links follow the
// connection (the machine's word, and with a leaderboard service that
// service's health), the profile copies the player's id, and the analytics
// take the id the profile shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/store/AppSettings.h"
#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"
#include "sdk/Analytics.h"
#include "services/AnalyticsManager.h"
#include "tests/app/screens/ScreenFixture.h"
#include "tests/online/LocalService.h"

using engine::Prefs;

namespace screentest {
namespace {

const std::vector<std::string> kLinks = {"RateLinkButton", "FacebookButton", "TwitterButton", "InstagramButton",
                                         "MoreGamesButton"};

class ServicesScreen : public ScreenTest {
 protected:
  engine::SceneObject* Obj(const std::string& name) const { return runtime->GetScene().Find(name); }
  // Whether every link takes presses and none wears the offline mark, or
  // the reverse; false when they disagree.
  bool LinksOnline(bool online) const {
    for (const std::string& name : kLinks) {
      engine::SceneObject* link = Obj(name);
      auto* button = link ? link->GetComponent<engine::PushButton>() : nullptr;
      engine::SceneObject* mark = link ? link->Find("NoConnectionIcon", false) : nullptr;
      if (!button || !mark) return false;
      if (button->Interactable() != online || mark->ActiveSelf() == online) return false;
    }
    return true;
  }
  void OpenSettings() {
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("SettingPanel"); }, 60));
  }
};

TEST_F(ServicesScreen, TheSettingsLinksAreGreyedWhileTheMachineIsOffline) {
  platform.online = false;
  Start();
  OpenSettings();
  EXPECT_TRUE(LinksOnline(false));
  // An offline link takes no press.
  platform.opened.clear();
  Tap("FacebookButton");
  EXPECT_TRUE(platform.opened.empty());

  platform.online = true;
  EXPECT_TRUE(FramesUntil([this] { return LinksOnline(true); }, 3 * 60 + 2));
  ASSERT_TRUE(Tap("FacebookButton"));
  EXPECT_EQ(platform.opened, std::vector<std::string>{AppSettings::Get().facebookPage});
}

// With a leaderboard service, online is also that service's answer to its
// health address, through the real HTTP of the scene.
class ServicesWithLeaderboard : public ServicesScreen {
 protected:
  ServicesWithLeaderboard() : service(false) {
    AppSettings::Get().leaderboardUrl = service.Url();
    platform.network = true;
  }
  ~ServicesWithLeaderboard() override { AppSettings::Get().leaderboardUrl.clear(); }
  onlinetest::LocalService service;
};

TEST_F(ServicesWithLeaderboard, TheLinksFollowTheLeaderboardServicesHealth) {
  Start();
  OpenSettings();
  EXPECT_TRUE(FramesUntil([this] { return LinksOnline(false); }, 60)) << "the service is down";
  service.Up();
  EXPECT_TRUE(FramesUntil([this] { return LinksOnline(true); }, 4 * 60));
  bool asked = false;
  for (const auto& call : platform.httpCalls) asked = asked || call.url == service.Url() + "/healthz";
  EXPECT_TRUE(asked);
  service.Down();
  EXPECT_TRUE(FramesUntil([this] { return LinksOnline(false); }, 4 * 60));
}

TEST_F(ServicesScreen, TheProfileCopiesTheFullIdAndTheAnalyticsTakeTheShownOne) {
  const std::string id = "Guest_0f0f0f0f-1111-4222-8333-444444444444";
  Start([&] { Prefs().SetString(PrefKeys::UserID, id); });
  ASSERT_NE(AnalyticsManager::Instance, nullptr);
  EXPECT_EQ(AnalyticsManager::Instance->userId, "Guest_0f0f0f0f-1...");

  ASSERT_TRUE(Tap("ProfileButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("ProfilePanel"); }, 60));
  Frames(20);
  ASSERT_TRUE(Tap("CopyIdButton"));
  EXPECT_EQ(platform.Clipboard(), id);
}

}  // namespace
}  // namespace screentest

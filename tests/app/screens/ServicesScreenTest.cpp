// The services in the whole scene: the settings screen's links follow the
// device's connection (whatever our leaderboard service does), the profile
// copies the player's id, and the analytics take the id the profile shows.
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
  // Whether every link takes presses and none wears the offline mark, or
  // the reverse; false when they disagree.
  bool LinksOnline(bool online) const {
    for (const std::string& name : kLinks) {
      engine::SceneObject* link = Find(name);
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

// Online is the device's network, not our leaderboard service: with the
// service down the links still open their pages, and nothing asks the
// service about them.
class ServicesWithLeaderboard : public ServicesScreen {
 protected:
  ServicesWithLeaderboard() : service(false) {
    AppSettings::Get().leaderboardUrl = service.Url();
    platform.network = true;
  }
  ~ServicesWithLeaderboard() override { AppSettings::Get().leaderboardUrl.clear(); }
  onlinetest::LocalService service;
};

TEST_F(ServicesWithLeaderboard, TheLinksFollowTheDeviceNotTheLeaderboardService) {
  Start();
  OpenSettings();
  Frames(4 * 60);  // past the next check
  EXPECT_TRUE(LinksOnline(true)) << "the service is down, the device online";
  platform.opened.clear();
  ASSERT_TRUE(Tap("FacebookButton"));
  EXPECT_EQ(platform.opened, std::vector<std::string>{AppSettings::Get().facebookPage});
  for (const auto& call : platform.httpCalls) EXPECT_NE(call.url, service.Url() + "/healthz");
  platform.online = false;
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

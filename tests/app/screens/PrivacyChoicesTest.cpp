// The privacy choices of the settings screen: the consent form opened again
// over the settings, whose new answer holds at once (the kept answer, the
// next ad request, the analytics from the next event on), whose close keeps
// the old answer, and whose button shows only while the consent service
// offers the form, clear of every other control.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/store/AppSettings.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "sdk/AdViews.h"
#include "sdk/ConsentForm.h"
#include "sdk/ConsentService.h"
#include "sdk/PlayerConsent.h"
#include "sdk/SimulatedAds.h"
#include "services/AnalyticsManager.h"
#include "tests/app/screens/ScreenFixture.h"

namespace screentest {
namespace {

using sdk::ConsentChoice;

class PrivacyChoices : public ScreenTest {
 protected:
  void TearDown() override {
    ScreenTest::TearDown();
    sdk::PlayerConsent::Set({});
  }
  sdk::ConsentForm& Form() const { return Must(runtime->GetScene().FindComponent<sdk::ConsentForm>(), "the form"); }
  std::optional<ConsentChoice> Kept() const {
    const auto text = platform.ReadFile(platform.Dir() / "consent.json");
    return text ? sdk::SimulatedConsent::FromJson(*text) : std::nullopt;
  }
  std::string AnalyticsFile() const { return platform.ReadFile(platform.Dir() / "analytics.jsonl").value_or(""); }
  bool Wrote(const std::string& event) const {
    return AnalyticsFile().find("\"event\":\"" + event + "\"") != std::string::npos;
  }
  void OpenSettings() {
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("SettingPanel"); }, 60));
    Frames(20);
  }
  // From the settings, the form over them.
  void OpenPrivacyChoices() {
    ASSERT_TRUE(Usable("PrivacyButton"));
    ASSERT_TRUE(Tap("PrivacyButton"));
    ASSERT_TRUE(Form().Showing());
    EXPECT_TRUE(ObjShown("ConsentCloseButton"));
  }
  // The banner on the screen once its ad has come: whether it is personalised.
  std::optional<bool> BannerPersonalised() {
    auto* views = runtime->GetScene().FindComponent<sdk::AdViews>();
    if (!views || !views->network) return std::nullopt;
    if (!FramesUntil([views] { return views->network->VisibleBanner().has_value(); }, 400)) return std::nullopt;
    return views->network->VisibleBanner()->personalised;
  }
};

TEST_F(PrivacyChoices, AnAcceptingPlayerWithdrawsFromTheSettingsAndEverythingFollowsAtOnce) {
  // Ads on, and a player who accepted everything on an earlier start.
  quietPlayer = false;
  std::string error;
  ASSERT_TRUE(platform.WriteFileAtomic(platform.Dir() / "consent.json",
                                       sdk::SimulatedConsent::ToJson(ConsentChoice::AcceptAll()), &error));
  Start();
  ASSERT_NE(AnalyticsManager::Instance, nullptr);
  ASSERT_TRUE(FramesUntil([] { return AnalyticsManager::Instance->analyticsInitialized; }));
  EXPECT_TRUE(Wrote("App_Started"));
  EXPECT_EQ(BannerPersonalised(), true);

  OpenSettings();
  OpenPrivacyChoices();
  ASSERT_TRUE(Tap("ConsentRejectButton"));
  EXPECT_FALSE(Form().Showing());
  EXPECT_EQ(Kept(), ConsentChoice::RejectAll());
  EXPECT_FALSE(sdk::PlayerConsent::AllowsAnalytics());
  // An event in the same frame as the answer is not written, nor any later.
  AnalyticsManager::Instance->LogEvent("Right_After_Rejecting");
  Frames(30);
  AnalyticsManager::Instance->LogEvent("Later_After_Rejecting");
  EXPECT_FALSE(Wrote("Right_After_Rejecting"));
  EXPECT_FALSE(Wrote("Later_After_Rejecting"));
  // The settings are back as they were.
  EXPECT_TRUE(Shown("SettingPanel"));
  EXPECT_TRUE(Usable("SettingsBackButton"));

  // The home menu's banner is asked for again: not personalised now.
  ASSERT_TRUE(Tap("SettingsBackButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("MenuPanel") && !Shown("SettingPanel"); }, 60));
  EXPECT_EQ(BannerPersonalised(), false);

  // Accepting again resumes the analytics, with the event right after it.
  OpenSettings();
  OpenPrivacyChoices();
  ASSERT_TRUE(Tap("ConsentAcceptButton"));
  AnalyticsManager::Instance->LogEvent("Right_After_Accepting");
  EXPECT_TRUE(Wrote("Right_After_Accepting"));
  EXPECT_FALSE(Wrote("Later_After_Rejecting")) << "nothing held from the refusal is sent";
  EXPECT_EQ(Kept(), ConsentChoice::AcceptAll());
}

class ClosingThePrivacyChoices : public PrivacyChoices, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosingThePrivacyChoices, WithoutAnAnswerKeepsTheOldOne) {
  Start();
  OpenSettings();
  OpenPrivacyChoices();
  // The switches start at the answer given; turning one off is no answer yet.
  ASSERT_TRUE(Tap("ConsentManageButton"));
  const auto* analytics = Comp<engine::ImageVisual>("ConsentAnalyticsSwitch");
  ASSERT_NE(analytics, nullptr);
  EXPECT_EQ(analytics->sprite, "switch_on");
  ASSERT_TRUE(Tap("ConsentAnalyticsSwitch"));
  if (GetParam())
    BackKey();
  else
    ASSERT_TRUE(Tap("ConsentCloseButton"));
  Frames(2);
  EXPECT_FALSE(Form().Showing());
  EXPECT_EQ(Kept(), ConsentChoice::AcceptAll());
  EXPECT_EQ(sdk::PlayerConsent::Current(), ConsentChoice::AcceptAll());
  // The key that closed the form was the form's alone.
  EXPECT_TRUE(Shown("SettingPanel"));
  EXPECT_FALSE(Shown("MenuPanel"));
  BackKey();
  EXPECT_TRUE(FramesUntil([this] { return Shown("MenuPanel") && !Shown("SettingPanel"); }, 60));
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingThePrivacyChoices, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& way) {
                           return way.param ? std::string("BackKey") : std::string("CloseButton");
                         });

TEST_F(PrivacyChoices, TheButtonIsHiddenWhileTheServiceOffersNoForm) {
  // The consent service cannot be reached: its status, and so its form, is unknown.
  AppSettings::Get().consentUpdateFails = "true";
  Start();
  OpenSettings();
  EXPECT_FALSE(ObjShown("PrivacyButton"));
  EXPECT_FALSE(Tap("PrivacyButton"));
}

TEST_F(PrivacyChoices, TheButtonSitsOnTheScreenClearOfEveryOtherControlAndLabel) {
  Start();
  OpenSettings();
  ASSERT_TRUE(ObjShown("PrivacyButton"));
  EXPECT_EQ(TextOf("PrivacyButton/Label"), "PRIVACY CHOICES");
  const Box button = WorldBox("PrivacyButton");
  const Box screen = WorldBox("SettingPanel");
  EXPECT_GE(button.bottom, screen.bottom);
  EXPECT_GE(button.left, screen.left);
  EXPECT_LE(button.right, screen.right);
  engine::SceneObject* privacy = Find("PrivacyButton");
  std::vector<engine::Component*> shown;
  Find("SettingPanel")->GetComponentsInChildren(shown, false);
  int others = 0;
  for (engine::Component* c : shown) {
    engine::SceneObject* o = c->Object();
    if (!dynamic_cast<engine::PushButton*>(c) && !dynamic_cast<engine::TextVisual*>(c)) continue;
    if (o == privacy || o->Parent() == privacy || !o->ActiveInHierarchy()) continue;
    const engine::Vec2 a = o->LocalToWorld().Apply(o->RectMin());
    const engine::Vec2 b = o->LocalToWorld().Apply(o->RectMin() + o->Size());
    const Box other{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    EXPECT_FALSE(button.Overlaps(other)) << o->Name();
    ++others;
  }
  EXPECT_GT(others, 10) << "the screen's controls and labels were looked at";
}

}  // namespace
}  // namespace screentest

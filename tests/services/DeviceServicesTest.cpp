// The device services: the redirect and its "RateUsPressed", the clipboard
// button, the connectivity loop over its buttons, the portrait lock and the
// patterns on the machine's vibrator.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/store/AppSettings.h"
#include "app/store/PrefKeys.h"
#include "engine/Visuals.h"
#include "services/CheckInternetConnection.h"
#include "services/Connectivity.h"
#include "services/CopyToClipboard.h"
#include "services/Haptics.h"
#include "services/OrientationLock.h"
#include "sdk/ServiceScreens.h"
#include "services/RedirectScript.h"
#include "tests/services/ServicesFixture.h"

using engine::LogLevel;
using engine::Prefs;

namespace servicestest {
namespace {

// Runs the device services in a real scene on the recording machine, then reads back what reached
// its clipboard, address list, vibrator list and lock counter, along with the preferences and the
// log. The helpers build buttons with an optional offline icon and report their state. Time moves
// only when a test ticks frames, so the connectivity waits are counted in sixtieths of a second.
// The probe and the vibration device are set globally rather than on the scene, so the destructor
// clears both for the next test.
class DeviceServices : public ServicesFixture {
 protected:
  ~DeviceServices() override {
    // The connectivity test installs a lambda that holds its local `asked` by reference, so the
    // probe must be gone before another scene ticks.
    connectivity::SetProbe(nullptr);
    Haptics::SetDevice(nullptr);
  }
  engine::SceneObject* Button(engine::SceneObject* parent, const std::string& name, bool withIcon) {
    engine::SceneObject* b = parent->CreateChild(name);
    b->AddComponent<engine::PushButton>();
    // The icon starts hidden, so `Marked` turns true only after something has switched it on.
    if (withIcon) b->CreateChild(CheckInternetConnection::kNoConnectionIcon)->SetActive(false);
    return b;
  }
  // A missing PushButton also reads as false, so a false result means a blocked button only for
  // objects made by `Button`.
  static bool Takes(engine::SceneObject* b) {
    auto* button = b->GetComponent<engine::PushButton>();
    return button && button->Interactable();
  }
  static bool Marked(engine::SceneObject* b) {
    engine::SceneObject* icon = b->Find(CheckInternetConnection::kNoConnectionIcon, false);
    return icon && icon->ActiveSelf();
  }
};

// The rating visit is remembered only when the page really opened: a
// refused address leaves the rate buttons asking.
TEST_F(DeviceServices, ShareLinkRemembersTheRatingVisitOnlyWhenThePageOpened) {
  auto* redirect = scene.CreateObject("Redirect")->AddComponent<RedirectScript>();
  EXPECT_EQ(redirect->UrlToFollow, "https://www.facebook.com/cindralgame");
  redirect->UrlToFollow = "https://play.example/cindral";
  // The refusal comes first, while the preference has never been written, so the missing key shows
  // that a failed opening stores nothing.
  machine.opensUrls = false;
  EXPECT_FALSE(redirect->ShareLink());
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::RateUsPressed));
  EXPECT_EQ(Lines(LogLevel::Warning),
            std::vector<std::string>{"RedirectScript: could not open https://play.example/cindral"});
  machine.opensUrls = true;
  EXPECT_TRUE(redirect->ShareLink());
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RateUsPressed, 0), 1);
  // The machine records an address only after accepting it, so two calls to ShareLink leave one
  // entry.
  EXPECT_EQ(machine.opened, std::vector<std::string>{"https://play.example/cindral"});
}

// The shared subject and text follow the game's language (the scene hands
// the services its translations).
TEST_F(DeviceServices, TheSharedTextIsInThePlayersLanguage) {
  // The angle brackets show which part went through the translator: the leading text is wrapped,
  // while the link is appended unchanged.
  sdk::SetTranslator([](const std::string& english, const std::vector<std::string>&) { return "<" + english + ">"; });
  auto* redirect = scene.CreateObject("Redirect")->AddComponent<RedirectScript>();
  redirect->SharetoAnyApp();
  EXPECT_EQ(machine.Clipboard(), "<Check this link: >https://www.facebook.com/cindralgame");
  sdk::SetTranslator(nullptr);
}

TEST_F(DeviceServices, TheStorePageIsTheOneTheMachineCanOpen) {
  const std::string id = AppSettings::Get().storeApplicationId;
  machine.storeLinks = true;
  EXPECT_EQ(RedirectScript::StorePageUrl(&machine), "market://details?id=" + id);
  machine.storeLinks = false;
  EXPECT_EQ(RedirectScript::StorePageUrl(&machine), "https://play.google.com/store/apps/details?id=" + id);
  // Without a machine to ask, the web address is used, as it is for a machine that cannot open
  // store links.
  EXPECT_EQ(RedirectScript::StorePageUrl(nullptr), "https://play.google.com/store/apps/details?id=" + id);
}

TEST_F(DeviceServices, TheCopyButtonPutsItsLabelOnTheClipboard) {
  engine::SceneObject* box = scene.CreateObject("Box");
  engine::SceneObject* button = Button(box, "CopyButton", false);
  auto* label = box->CreateChild("Id")->AddComponent<engine::TextVisual>();
  label->text = "Guest_5e1d";
  auto* copy = box->AddComponent<CopyToClipboard>();
  copy->copyButton = button;
  copy->textToCopy = label;
  Frames(1);
  button->GetComponent<engine::PushButton>()->Click();
  EXPECT_EQ(machine.Clipboard(), "Guest_5e1d");
  EXPECT_EQ(Lines(LogLevel::Info, "Text copied"), std::vector<std::string>{"Text copied to clipboard: Guest_5e1d"});

  copy->textToCopy = nullptr;
  // A known text goes in first, so a click without a label would be noticed even if it only
  // blanked the clipboard.
  machine.SetClipboard("kept");
  button->GetComponent<engine::PushButton>()->Click();
  EXPECT_EQ(machine.Clipboard(), "kept");
  EXPECT_EQ(Lines(LogLevel::Warning), std::vector<std::string>{"Text component is not assigned."});
}

TEST_F(DeviceServices, TheConnectivityLoopFollowsTheNetworkEveryThreeSeconds) {
  engine::SceneObject* screen = scene.CreateObject("Screen");
  // The screen stays inactive while it is built, so the button list is complete before the first
  // check runs.
  screen->SetActive(false);
  engine::SceneObject* withIcon = Button(screen, "Rank", true);
  engine::SceneObject* plain = Button(screen, "Leaderboard", false);
  // The null entry sits between two real buttons, so the loop has to step over it and still reach
  // `plain`.
  screen->AddComponent<CheckInternetConnection>()->buttonsToMonitor = {withIcon, nullptr, plain};
  machine.online = false;
  screen->SetActive(true);
  // The first check runs as the screen shows.
  EXPECT_FALSE(Takes(withIcon));
  EXPECT_FALSE(Takes(plain));
  EXPECT_TRUE(Marked(withIcon));

  machine.online = true;
  Frames(179);  // 2.98 s: the next check is not due yet
  EXPECT_FALSE(Takes(withIcon));
  // This makes 181 frames, or 3.02 s; the extra frame keeps the result from hanging on rounding in
  // the summed 1/60 steps.
  Frames(2);
  EXPECT_TRUE(Takes(withIcon));
  EXPECT_TRUE(Takes(plain));
  EXPECT_FALSE(Marked(withIcon));

  // A probe that asks a service answers later; the buttons wait for it.
  std::vector<sdk::PendingPtr<bool>> asked;
  // Each call adds an unanswered question, so the size of `asked` counts the checks and the test
  // decides when an answer arrives.
  connectivity::SetProbe([&] {
    asked.push_back(std::make_shared<sdk::Pending<bool>>());
    return asked.back();
  });
  Frames(180);
  ASSERT_EQ(asked.size(), 1u);
  Frames(30);
  EXPECT_TRUE(Takes(withIcon));
  // The machine is still online here, so the buttons can only be blocked by the probe's answer.
  asked[0]->Complete(false);
  Frames(1);
  EXPECT_FALSE(Takes(withIcon));
  EXPECT_TRUE(Marked(withIcon));
  // The next check is three seconds after that answer.
  Frames(178);
  EXPECT_EQ(asked.size(), 1u);
  // The wait runs from the answer: 1 + 178 frames give 2.98 s, and three more give 3.03 s. Counted
  // from the question, the 30 pending frames would have brought this check forward.
  Frames(3);
  EXPECT_EQ(asked.size(), 2u);

  // Hidden, it checks nothing; shown again, at once.
  screen->SetActive(false);
  Frames(400);
  EXPECT_EQ(asked.size(), 2u);
  screen->SetActive(true);
  // The second question was never answered, yet showing the screen asks a third without waiting
  // for it.
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(DeviceServices, PortraitIsLockedAtCreationAndOnEveryReturn) {
  auto* lock = scene.CreateObject("OrientationLock")->AddComponent<OrientationLock>();
  EXPECT_EQ(machine.portraitLocks, 1);
  lock->OnAppPaused(true);
  lock->OnAppFocus(false);
  EXPECT_EQ(machine.portraitLocks, 1);
  scene.SendAppPaused(false);
  scene.SendAppFocus(true);
  // One lock at creation, one for the resume and one for the regained focus; pausing and losing
  // focus added none.
  EXPECT_EQ(machine.portraitLocks, 3);
}

TEST_F(DeviceServices, PatternsGoToTheVibratorOfTheSceneBeingRun) {
  Haptics::UsePlatformVibrator();
  Haptics::Pulse(HapticStrength::Heavy, 300);
  Haptics::Confetti();
  Haptics::OhWow();  // empty: nothing reaches the machine
  Haptics::Waveform({0, 20}, {1, 2, 3});
  // The machine notes only list sizes for patterns: Confetti has six of each, while three
  // amplitudes for two timings are dropped, leaving "2 0". The pulse's 300 is cut to 255.
  EXPECT_EQ(machine.vibrated, (std::vector<std::string>{"pulse 80 255", "pattern 6 6", "pattern 2 0"}));
}

}  // namespace
}  // namespace servicestest

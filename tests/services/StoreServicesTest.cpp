// The update check's branches with their log lines, the review card on the
// third start only, and the stand-in store's version rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "sdk/AppStore.h"
#include "services/InAppUpdateManager.h"
#include "services/ReviewManagerCaller.h"
#include "tests/services/ServicesFixture.h"

using engine::LogLevel;
using engine::Prefs;
using sdk::StoreError;

namespace servicestest {
namespace {

class StoreServices : public ServicesFixture {
 protected:
  ~StoreServices() override { sdk::AppStore::SetCurrent(nullptr); }

  void UseStore(const sdk::StandInAppStore::Config& config) {
    sdk::AppStore::SetCurrent(std::make_unique<sdk::StandInAppStore>(config));
  }
  // The lines of the component with `prefix`, "W " before a warning and
  // "E " before an error.
  std::vector<std::string> LinesOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& [level, line] : log.lines) {
      // Searching backwards from position 0 can match only at the very start, so this is a
      // starts-with test.
      if (line.rfind(prefix, 0) != 0) continue;
      // The parentheses are needed because + binds tighter than ?:; without them the text would
      // join only the empty mark, and warnings would come out as a bare "W ". Levels stay in log
      // order, so a warning's place among the other lines is checked too.
      out.push_back((level == LogLevel::Warning ? "W " : level == LogLevel::Error ? "E " : "") + line);
    }
    return out;
  }
};

TEST_F(StoreServices, TheUpdateCheckFollowsTheStoresAnswers) {
  struct Case {
    const char* name;
    // Filled by position: app version, store version, update already in progress, then the errors
    // for the check, the immediate start and the flexible start. A field inserted among these
    // would shift the values in the cases below; those left out keep their defaults.
    sdk::StandInAppStore::Config store;
    std::vector<std::string> lines;
  };
  const std::string check = "InAppUpdate: Checking for update...";
  const std::string started = "InAppUpdate: the update manager has started.";
  const std::string launching = "InAppUpdate: Launching update flow...";
  const std::string fallback = "InAppUpdate: Trying flexible update as fallback...";
  // Versions compare by number, so 1.4.10 is newer than 1.4.2 although it sorts earlier as text.
  // An unreadable version gives Unknown and ends like no update. A failed check stops there, while
  // a refused immediate start leads to one flexible attempt, whose failure is again only a
  // warning.
  const Case cases[] = {
      {"the same version",
       {"1.4.2", "1.4.2"},
       {check, started, "InAppUpdate: Update check success. Availability = NotAvailable",
        "InAppUpdate: No update available."}},
      {"an older one in the store",
       {"1.4.2", "1.3.9"},
       {check, started, "InAppUpdate: Update check success. Availability = NotAvailable",
        "InAppUpdate: No update available."}},
      {"a version that does not read",
       {"1.4.2", "next"},
       {check, started, "InAppUpdate: Update check success. Availability = Unknown",
        "InAppUpdate: No update available."}},
      {"the check fails",
       {"1.4.2", "1.5", false, StoreError::NetworkError},
       {check, started, "W InAppUpdate: CheckForUpdate failed: NetworkError"}},
      {"a newer version",
       {"1.4.2", "1.4.10"},
       {check, started, "InAppUpdate: Update check success. Availability = Available",
        "InAppUpdate: Update available, starting immediate update...", launching,
        "InAppUpdate: Update flow started successfully."}},
      {"an update the app started before",
       {"1.4.2", "2.0", true},
       {check, started, "InAppUpdate: Update check success. Availability = InProgress",
        "InAppUpdate: Resuming developer-triggered update...", launching,
        "InAppUpdate: Update flow started successfully."}},
      {"immediate refused, flexible starts",
       {"1.4.2", "2.0", false, StoreError::None, StoreError::UpdateNotAllowed},
       {check, started, "InAppUpdate: Update check success. Availability = Available",
        "InAppUpdate: Update available, starting immediate update...", launching,
        "W InAppUpdate: StartUpdate failed: UpdateNotAllowed", fallback,
        "InAppUpdate: Flexible update started. User will be notified when download is complete."}},
      {"both refused",
       {"1.4.2", "2.0", false, StoreError::None, StoreError::UserCanceled, StoreError::Internal},
       {check, started, "InAppUpdate: Update check success. Availability = Available",
        "InAppUpdate: Update available, starting immediate update...", launching,
        "W InAppUpdate: StartUpdate failed: UserCanceled", fallback,
        "W InAppUpdate: Flexible update failed: InternalError"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseStore(c.store);
    log.lines.clear();
    InAppUpdateManager* m = Add<InAppUpdateManager>(c.name);
    // The longest path, from check through refused launch to flexible fallback, has to finish
    // within these five frames.
    Frames(5);
    EXPECT_EQ(LinesOf("InAppUpdate:"), c.lines);
    // The old manager is removed before the next case swaps the store and clears the log, so its
    // lines cannot mix with the new ones.
    m->Object()->Destroy();
    Frames(1);
  }
}

TEST_F(StoreServices, TheReviewCardIsAskedForOnTheThirdStartOnly) {
  sdk::StandInAppStore::Config store;
  store.appVersion = "1.0.0";
  UseStore(store);
  // The preferences stay open across the loop, so each new component counts as another start of
  // the same installation. The fourth pass shows that the card belongs to the third start alone,
  // not to every start from the third on.
  for (int start = 1; start <= 4; ++start) {
    SCOPED_TRACE(start);
    log.lines.clear();
    ReviewManagerCaller* r = Add<ReviewManagerCaller>("Review" + std::to_string(start));
    // Counted once the splash delay of 3 s of game time is over.
    Seconds(2.9);
    EXPECT_TRUE(Lines(LogLevel::Info, "After Splash Delay").empty());
    EXPECT_EQ(Prefs().GetInt(PrefKeys::SessionCount, 0), start - 1);
    // 174 frames have passed and 12 more make 186, or 3.1 s, so the 3 s delay ends inside this
    // step.
    Seconds(0.2);
    EXPECT_EQ(Lines(LogLevel::Info, "After Splash Delay").size(), 1u);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::SessionCount, 0), start);
    EXPECT_EQ(Lines(LogLevel::Info, "Current Session: "),
              std::vector<std::string>{"Current Session: " + std::to_string(start)});
    EXPECT_EQ(Lines(LogLevel::Info, "App store (stand-in): the review card").size(), start == 3 ? 1u : 0u);
    // The review info is filled only on the start that requests the card, so its id stays empty on
    // the others.
    EXPECT_EQ(r->_playReviewInfo.id.empty(), start != 3);
    r->Object()->Destroy();
    Frames(1);
  }
}

TEST_F(StoreServices, ReviewFailuresAreLoggedAsErrors) {
  struct Case {
    // A failed request ends the flow before the launch, so each case expects exactly one error.
    StoreError request, launch;
    std::vector<std::string> errors;
  } cases[] = {{StoreError::StoreNotFound, StoreError::None, {"Android Review Request Failed: StoreNotFound"}},
               {StoreError::None, StoreError::NetworkError, {"Android Review Launch Failed: NetworkError"}}};
  for (const Case& c : cases) {
    sdk::StandInAppStore::Config store;
    store.appVersion = "1.0.0";
    store.reviewRequestError = c.request;
    store.reviewLaunchError = c.launch;
    UseStore(store);
    log.lines.clear();
    // With two sessions stored, this start counts as the third, the one that requests a review.
    Prefs().SetInt(PrefKeys::SessionCount, 2);
    // Objects are not destroyed between cases here, so the rename leaves the name "Review" free
    // for the next one.
    Add<ReviewManagerCaller>("Review")->Object()->SetName("ReviewDone");
    // 192 frames, or 3.2 s, carry the component past its 3 s delay.
    Seconds(3.2);
    EXPECT_EQ(Lines(LogLevel::Error), c.errors);
    EXPECT_TRUE(Lines(LogLevel::Info, "App store (stand-in): the review card").empty());
  }
}

TEST(StoreVersions, DottedNumbersCompareByTheirParts) {
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> order;
  } cases[] = {{"1.0.0", "1.0.0", 0},   {"1.0", "1.0.0", 0},      {"1.10", "1.9", 1}, {"1.4.2", "1.4.10", -1},
               {"2", "1.99.99", 1},     {"1.0.0", "1.0.0.1", -1}, {"", "1.0", {}},    {"1..2", "1.2", {}},
               {"1.0-beta", "1.0", {}}, {"v1", "1", {}},          {"1.", "1", {}}};
  // The result is exactly -1, 0 or 1, not a difference: 2 against 10 in the last part gives -1,
  // not -8.
  for (const Case& c : cases) EXPECT_EQ(sdk::CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace servicestest

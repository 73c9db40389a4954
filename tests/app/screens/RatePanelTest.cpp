// The rate-us dialog: the stars a rating lights, when tapped and when the
// dialog opens again, the store page of the top rating, "later", and taps
// that come twice or too late.
#include <gtest/gtest.h>

#include "app/screens/RatePanel.h"
#include "app/store/AppSettings.h"
#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "tests/app/screens/ResultScreensUtil.h"

using engine::Prefs;

namespace screentest {
namespace {

class RateDialog : public ResultScreensTest {
 protected:
  RatePanel* Popup() { return Root()->ratePanel; }
  void Open() {
    Popup()->Object()->SetActive(true);
    Frames(30);  // the box has scaled in
  }
  int LitStars() {
    int lit = 0;
    for (int i = 1; i <= 5; ++i) {
      auto* image = Find("Star" + std::to_string(i))->GetComponent<engine::ImageVisual>();
      if (image->sprite == Popup()->ratedSpr) {
        EXPECT_EQ(lit, i - 1) << "the lit stars come first";
        ++lit;
      }
    }
    return lit;
  }
};

TEST_F(RateDialog, ARatingLightsTheSameStarsWhenTappedAndWhenOpenedAgain) {
  struct Case {
    int star;  // 1 to 5, as the player counts
    bool storePage;
  };
  const std::string savedId = AppSettings::Get().storeApplicationId;
  ASSERT_TRUE(AppSettings::Get().Set("store.applicationId", "org.example.cindral"));
  Start();
  for (const Case c : {Case{1, false}, Case{3, false}, Case{4, false}, Case{5, true}}) {
    SCOPED_TRACE(c.star);
    Prefs().DeleteKey(PrefKeys::Rated);
    platform.opened.clear();
    Open();
    EXPECT_EQ(LitStars(), 0);
    EXPECT_TRUE(ObjShown("LaterButton"));
    EXPECT_FALSE(ObjShown("RateThanks"));

    ASSERT_TRUE(Tap("Star" + std::to_string(c.star)));
    EXPECT_EQ(LitStars(), c.star);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), c.star - 1);
    EXPECT_FALSE(ObjShown("LaterButton"));
    EXPECT_TRUE(ObjShown("RateThanks"));
    // The store page opens through the redirect, which remembers that the
    // player went to rate: the home menu's rate button goes from then on.
    if (c.storePage) {
      EXPECT_EQ(platform.opened,
                std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.example.cindral"});
      EXPECT_EQ(Prefs().GetInt(PrefKeys::RateUsPressed, 0), 1);
    } else {
      EXPECT_TRUE(platform.opened.empty());
      EXPECT_FALSE(Prefs().HasKey(PrefKeys::RateUsPressed));
    }

    // The thanks stay a second, then the dialog closes.
    Seconds(0.9);
    EXPECT_TRUE(Popup()->Showing());
    Seconds(0.6);
    EXPECT_FALSE(Popup()->Showing());

    Open();
    EXPECT_EQ(LitStars(), c.star);
    EXPECT_TRUE(ObjShown("RateThanks"));
    EXPECT_FALSE(ObjShown("LaterButton"));
    // Rated once: another star changes nothing.
    ASSERT_TRUE(Tap("Star" + std::to_string(6 - c.star)));
    EXPECT_EQ(LitStars(), c.star);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), c.star - 1);
    EXPECT_EQ(platform.opened.size(), c.storePage ? 1u : 0u);
    Popup()->ClosePopup();
    Seconds(0.5);
  }
  AppSettings::Get().storeApplicationId = savedId;
}

// The top rating opens the store page the machine can open: the store's
// own link on a phone, the web page on the desktop and in the browser. A
// page that did not open is not counted as the player's visit: the home
// menu keeps its rate button.
TEST_F(RateDialog, TheTopRatingOpensTheStorePageTheMachineCanOpen) {
  const std::string id = AppSettings::Get().storeApplicationId;
  struct Case {
    const char* machine;
    bool storeLinks, opensUrls;
    std::vector<std::string> opened;
    bool visited;
  } cases[] = {
      {"desktop or browser", false, true, {"https://play.google.com/store/apps/details?id=" + id}, true},
      {"phone with the store", true, true, {"market://details?id=" + id}, true},
      {"a machine that opens nothing", false, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    platform.storeLinks = c.storeLinks;
    platform.opensUrls = c.opensUrls;
    platform.opened.clear();
    Start([] {
      Prefs().DeleteKey(PrefKeys::Rated);
      Prefs().DeleteKey(PrefKeys::RateUsPressed);
    });
    ASSERT_TRUE(Tap("RateButton"));
    ASSERT_TRUE(FramesUntil([this] { return Popup()->Showing(); }, 60));
    Frames(30);
    ASSERT_TRUE(Tap("Star5"));
    EXPECT_EQ(platform.opened, c.opened);
    EXPECT_EQ(Prefs().HasKey(PrefKeys::RateUsPressed), c.visited);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), 4) << "the rating itself is kept";
    Seconds(1.5);
    EXPECT_FALSE(Popup()->Showing());
    // The home menu of the next start asks again unless the page opened.
    runtime->Close();
    Start();
    EXPECT_EQ(ObjShown("RateButton"), !c.visited);
    runtime->Close();
  }
}

TEST_F(RateDialog, LaterClosesAndTapsWhileClosingRateNothing) {
  Start();
  Open();
  ASSERT_TRUE(Tap("LaterButton"));
  // A second tap, and a star caught before the box has shrunk away.
  Tap("LaterButton");
  Tap("Star5");
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::Rated));
  EXPECT_EQ(LitStars(), 0);
  EXPECT_TRUE(platform.opened.empty());
  Seconds(0.5);
  EXPECT_FALSE(Popup()->Showing());
  // Opened again it offers the stars as before.
  Open();
  EXPECT_TRUE(ObjShown("LaterButton"));
  ASSERT_TRUE(Tap("Star2"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), 1);
}

TEST_F(RateDialog, ADoubleTapOnAStarRatesOnceAndTheBackKeyLeavesTheDialogOpen) {
  Start();
  Open();
  BackKey();
  EXPECT_TRUE(Popup()->Showing());
  ASSERT_TRUE(Tap("Star5"));
  Tap("Star5");
  Tap("Star1");
  EXPECT_EQ(platform.opened.size(), 1u);
  EXPECT_EQ(LitStars(), 5);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), 4);
}

}  // namespace
}  // namespace screentest

// The rate-us popup: the stars a rating lights, now and when the popup opens
// again, the store page of the top rating, "later", and taps that come too late.
#include <gtest/gtest.h>

#include "app/screens/RatePanel.h"
#include "app/store/AppSettings.h"
#include "tests/app/screens/ScreensFixture.h"

using engine::Prefs;

namespace screenstest {
namespace {

class RatePanelTest : public ScreensTest {
 protected:
  RatePanel* Popup() { return root->ratePanel; }
  void Open() {
    Popup()->Object()->SetActive(true);
    Frames(30);  // the box has scaled in
  }
  int LitStars() {
    int lit = 0;
    for (int i = 1; i <= 5; ++i) {
      auto* image = Obj("Star" + std::to_string(i))->GetComponent<engine::ImageVisual>();
      if (image->sprite == Popup()->ratedSpr) {
        EXPECT_EQ(lit, i - 1) << "the lit stars come first";
        ++lit;
      }
    }
    return lit;
  }
};

TEST_F(RatePanelTest, ARatingLightsTheSameStarsWhenTappedAndWhenOpenedAgain) {
  struct Case {
    int star;  // 1 to 5, as the player counts
    bool storePage;
  };
  const std::string savedId = AppSettings::Get().storeApplicationId;
  ASSERT_TRUE(AppSettings::Get().Set("store.applicationId", "org.example.cindral"));
  for (const Case c : {Case{1, false}, Case{3, false}, Case{4, false}, Case{5, true}}) {
    SCOPED_TRACE(c.star);
    Prefs().DeleteKey(PrefKeys::Rated);
    platform.opened.clear();
    Open();
    EXPECT_EQ(LitStars(), 0);
    EXPECT_TRUE(Shown("LaterButton"));
    EXPECT_FALSE(Shown("Thanks"));

    ASSERT_TRUE(Tap("Star" + std::to_string(c.star)));
    EXPECT_EQ(LitStars(), c.star);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), c.star - 1);
    EXPECT_FALSE(Shown("LaterButton"));
    EXPECT_TRUE(Shown("Thanks"));
    if (c.storePage)
      EXPECT_EQ(platform.opened, std::vector<std::string>{"market://details?id=org.example.cindral"});
    else
      EXPECT_TRUE(platform.opened.empty());

    // The thank-you stays a second, then the popup closes.
    Seconds(0.9);
    EXPECT_TRUE(Popup()->Showing());
    Seconds(0.6);
    EXPECT_FALSE(Popup()->Showing());

    Open();
    EXPECT_EQ(LitStars(), c.star);
    EXPECT_TRUE(Shown("Thanks"));
    EXPECT_FALSE(Shown("LaterButton"));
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

TEST_F(RatePanelTest, LaterClosesAndTapsWhileClosingRateNothing) {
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
  EXPECT_TRUE(Shown("LaterButton"));
  ASSERT_TRUE(Tap("Star2"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), 1);
}

TEST_F(RatePanelTest, ADoubleTapOnAStarRatesOnce) {
  Open();
  ASSERT_TRUE(Tap("Star5"));
  Tap("Star5");
  Tap("Star1");
  EXPECT_EQ(platform.opened.size(), 1u);
  EXPECT_EQ(LitStars(), 5);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Rated, -9), 4);
}

}  // namespace
}  // namespace screenstest

// The shop in the whole scene: the packs at 499, 500 and 1200 gems, the
// purchase cooldown on the wall clock (also over a restart), the refusal
// message, the one-time share and page rewards with the links they open,
// and the rescue refill with its gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "economy/SocialShareManager.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using engine::WallClock;
using screentest::ScreenTest;

class Shop : public ScreenTest {
 protected:
  SocialShareManager& Manager() {
    return screentest::Must(Comp<SocialShareManager>("SocialShareManager"), "the shop");
  }
  std::vector<bool> Packs() { return {Usable("BuyPack0"), Usable("BuyPack1"), Usable("BuyPack2")}; }
  void Open() {
    ASSERT_TRUE(Tap("ShopButton"));
    Frames(30);
    ASSERT_TRUE(Shown("SocialShareManager"));
  }
  void Close() {
    ASSERT_TRUE(Tap("ShopCloseButton"));
    Frames(30);
  }
  void Seconds(int s) {
    WallClock::Advance(s);
    Frames(1);
  }
  static int Coins() { return Prefs().GetInt(PrefKeys::Coins, 0); }
  static std::vector<int> Stocks() {
    return {Prefs().GetInt(PrefKeys::LightTip, 0), Prefs().GetInt(PrefKeys::RemoveTip, 0),
            Prefs().GetInt(PrefKeys::UndoTip, 0)};
  }
  static void Returning(int coins) {
    Prefs().SetInt(PrefKeys::FirstTimeRewardGiven, 1);
    Prefs().SetInt(PrefKeys::Coins, coins);
  }
};

TEST_F(Shop, ThePackButtonsTakePressesFromFiveHundredGemsWhateverThePack) {
  Start([] { Returning(499); });
  Open();
  EXPECT_EQ(Packs(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Manager().BeginnerCost, 500);
  Prefs().SetInt(PrefKeys::Coins, 500);
  Frames(1);
  EXPECT_EQ(Packs(), (std::vector<bool>{true, true, true})) << "the Expert and Ultra buttons too";
  // The Ultra pack the balance cannot pay is refused when pressed.
  ASSERT_TRUE(Tap("BuyPack2"));
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(Stocks(), (std::vector<int>{0, 0, 0}));
}

TEST_F(Shop, AnExpertPackLeavesTheRestAndLocksThePacksFiveMinutesOverARestart) {
  Start([] { Returning(1200); });
  Open();
  const int64_t bought = WallClock::UnixSeconds();
  ASSERT_TRUE(Tap("BuyPack1"));
  Frames(1);
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(Stocks(), (std::vector<int>{7, 5, 5}));
  EXPECT_EQ(Prefs().GetString(PrefKeys::PurchasePowerupCooldown, ""), std::to_string(bought + 300));
  EXPECT_TRUE(ObjShown("PurchaseEffect"));
  Prefs().SetInt(PrefKeys::Coins, 5000);
  Frames(1);
  EXPECT_EQ(Packs(), (std::vector<bool>{false, false, false})) << "locked, however rich";
  EXPECT_TRUE(ObjShown("PurchaseCooldown"));
  EXPECT_EQ(TextOf("CooldownLeft"), "Next pack in 5:00");
  Frames(90);
  EXPECT_FALSE(ObjShown("PurchaseEffect")) << "the confirmation goes after 1.2 s";
  Seconds(118);
  EXPECT_EQ(Packs(), (std::vector<bool>{false, false, false}));
  TearDown();

  // Restarted three minutes after the purchase: the two minutes left run on.
  const int64_t epoch = WallClock::TicksFromCivil({1970, 1, 1, 0, 0, 0});
  Start(nullptr, WallClock::CivilFromTicks(epoch + (bought + 180) * WallClock::kTicksPerSecond));
  Open();
  EXPECT_EQ(Packs(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(ObjShown("PurchaseCooldown"));
  Seconds(110);
  EXPECT_EQ(Packs(), (std::vector<bool>{false, false, false}));
  Seconds(10);
  EXPECT_EQ(Packs(), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(ObjShown("PurchaseCooldown"));
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::PurchasePowerupCooldown)) << "deleted when it ends";
}

TEST_F(Shop, APackTheBalanceCannotPayIsRefusedWithAFadingMessage) {
  Start([] { Returning(400); });
  Open();
  enginetest::LogCapture log;
  Manager().PurchaseBeginner();
  EXPECT_EQ(Coins(), 400);
  EXPECT_EQ(Stocks(), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::PurchasePowerupCooldown));
  bool logged = false;
  for (const auto& [level, line] : log.lines) logged |= line == "Not Enough Diamonds To Purchase Beginner pack.";
  EXPECT_TRUE(logged);
  const auto* message = Comp<engine::TextVisual>("PurchaseMessage");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, "Not Enough Diamonds!");
  Frames(18);  // the fade-in, 0.3 s
  EXPECT_FLOAT_EQ(message->color.a, 1.f);
  Frames(60);  // it stays 1.4 s
  EXPECT_FLOAT_EQ(message->color.a, 1.f);
  Frames(30);
  EXPECT_GT(message->color.a, 0.f);
  EXPECT_LT(message->color.a, 1.f);
  Frames(14);  // 2 s in all
  EXPECT_FLOAT_EQ(message->color.a, 0.f);
}

// The shared message is in the player's language, the link as it is.
TEST_F(Shop, TheSharedMessageIsInThePlayersLanguage) {
  Start([] {
    Returning(0);
    Prefs().SetString(PrefKeys::SelectedLocale, "fr");
  });
  Open();
  ASSERT_TRUE(Tap("ShareRewardButton"));
  EXPECT_EQ(platform.opened.back(),
            "https://wa.me/?text=D%C3%A9couvrez%20ce%20jeu%20g%C3%A9nial%20%21%0Ahttps%3A%2F%2Fplay.google.com%2Fstore%2F"
            "apps%2Fdetails%3Fid%3Dcom.cindral.game");
}

TEST_F(Shop, EachShareOrPageRewardPaysOnceAndItsLinkOpensEveryTime) {
  Start([] { Returning(0); });
  Open();
  struct Case {
    const char* button;
    const char* badge;
    const char* key;
    const char* url;
  } cases[] = {
      {"ShareRewardButton", "ShareRewardButton/RewardBadge", PrefKeys::SharedToWhatsApp,
       "https://wa.me/?text=Check%20out%20this%20awesome%20game%21%0Ahttps%3A%2F%2Fplay.google.com%2Fstore%2Fapps%"
       "2Fdetails%3Fid%3Dcom.cindral.game"},
      {"FollowRewardButton", "FollowRewardButton/RewardBadge", PrefKeys::SharedToInstagram,
       "https://www.instagram.com/cindralgame"},
      {"LikeRewardButton", "LikeRewardButton/RewardBadge", PrefKeys::SharedToFacebook,
       "https://www.facebook.com/cindralgame"},
  };
  int coins = 0;
  for (const Case& c : cases) {
    engine::SceneObject* badge = Find(c.button)->Find("RewardBadge", false);
    EXPECT_TRUE(badge->ActiveSelf()) << c.button;
    ASSERT_TRUE(Tap(c.button));
    coins += 100;
    EXPECT_EQ(Coins(), coins) << c.button;
    EXPECT_EQ(platform.opened.back(), c.url);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt(c.key, 0), 1);
    // The button rests half a minute so that one tap opens one page.
    EXPECT_FALSE(Usable(c.button));
  }
  Seconds(30);
  for (const Case& c : cases) {
    const size_t opened = platform.opened.size();
    ASSERT_TRUE(Usable(c.button)) << c.button;
    ASSERT_TRUE(Tap(c.button));
    EXPECT_EQ(platform.opened.size(), opened + 1) << "the page opens again";
    EXPECT_EQ(Coins(), 300) << "and pays nothing more";
  }
  Close();
  Open();
  for (const Case& c : cases) EXPECT_FALSE(Find(c.button)->Find("RewardBadge", false)->ActiveSelf()) << c.button;
  // The full reset deletes the keys: the rewards are on offer again.
  Close();
  for (const Case& c : cases) Prefs().DeleteKey(c.key);
  Open();
  for (const Case& c : cases) EXPECT_TRUE(Find(c.button)->Find("RewardBadge", false)->ActiveSelf()) << c.button;
}

TEST_F(Shop, TheRefillOpensOnceEveryRescueIsUsedFromAThousandAndCostsFiveHundred) {
  Start([] {
    Returning(999);
    Prefs().SetInt(PrefKeys::RescueCount, 5);
  });
  Open();
  EXPECT_FALSE(Usable("RescueRefillButton"));
  EXPECT_TRUE(ObjShown("RefillLock"));
  Prefs().SetInt(PrefKeys::Coins, 1000);
  Frames(1);
  EXPECT_TRUE(Usable("RescueRefillButton"));
  EXPECT_FALSE(ObjShown("RefillLock"));
  ASSERT_TRUE(Tap("RescueRefillButton"));
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, -1), 0);
  Frames(1);
  EXPECT_FALSE(Usable("RescueRefillButton"));
  EXPECT_TRUE(ObjShown("RefillLock"));

  // The refill itself, whatever its gate: three rescues used and 700 gems.
  Prefs().SetInt(PrefKeys::RescueCount, 3);
  Prefs().SetInt(PrefKeys::Coins, 700);
  Manager().UpdateCountRescue();
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, -1), 0);
  // None used: nothing taken, the count stays, the confirmation plays.
  Frames(90);
  ASSERT_FALSE(ObjShown("PurchaseEffect"));
  Manager().UpdateCountRescue();
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, -1), 0);
  EXPECT_TRUE(ObjShown("PurchaseEffect"));
  // Too few gems: nothing at all.
  Prefs().SetInt(PrefKeys::RescueCount, 4);
  Manager().UpdateCountRescue();
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, -1), 4);
}

}  // namespace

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

// A pack's button takes presses once the balance reaches its price (500,
// 1000, 1500); until then it looks dimmed, label and gem too, and says how
// many gems it lacks.
TEST_F(Shop, EachPackTakesPressesFromItsPriceAndADimmedOneSaysWhatItLacks) {
  Start([] { Returning(499); });
  Open();
  struct Case {
    int coins;
    std::vector<bool> usable;
    std::vector<std::string> wants;
  } cases[] = {
      {499, {false, false, false}, {"Need 1 more", "Need 501 more", "Need 1001 more"}},
      {500, {true, false, false}, {"", "Need 500 more", "Need 1000 more"}},
      {1499, {true, true, false}, {"", "", "Need 1 more"}},
      {1500, {true, true, true}, {"", "", ""}},
  };
  const char* const rows[] = {"PackBEGINNER", "PackEXPERT", "PackULTRA"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    Prefs().SetInt(PrefKeys::Coins, c.coins);
    Frames(1);
    EXPECT_EQ(Packs(), c.usable);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(TextOf(std::string(rows[i]) + "/Wants"), c.wants[static_cast<size_t>(i)]) << rows[i];
      const auto* label = Comp<engine::FadeGroup>("BuyPack" + std::to_string(i) + "/Label");
      EXPECT_EQ(label && label->alpha < 1.f, !c.usable[static_cast<size_t>(i)]) << rows[i] << ": dimmed";
    }
  }
  // A press below the price (a script's) changes nothing.
  Prefs().SetInt(PrefKeys::Coins, 1000);
  Frames(1);
  Tap("BuyPack2");
  EXPECT_EQ(Coins(), 1000);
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
  // The thanks cover no row's numbers, and the lock's clock waits for them.
  for (const char* row : {"PackBEGINNER", "PackEXPERT", "PackULTRA"})
    EXPECT_FALSE(WorldBox("PurchaseEffect").Overlaps(WorldBox(row))) << row;
  const auto* clock = Comp<engine::FadeGroup>("PurchaseCooldown");
  ASSERT_TRUE(clock);
  EXPECT_FLOAT_EQ(clock->alpha, 0.f);
  for (const char* wants : {"PackBEGINNER/Wants", "PackEXPERT/Wants", "PackULTRA/Wants"})
    EXPECT_EQ(TextOf(wants), "") << "the lock's clock says what they wait for";
  Frames(90);
  EXPECT_FALSE(ObjShown("PurchaseEffect")) << "the confirmation goes after 1.2 s";
  EXPECT_FLOAT_EQ(clock->alpha, 1.f);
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

// A deadline stored before the clock was set back (a day ahead) counts as
// the cooldown's own length from the first look, and then runs out: the
// purchase lock after 5 minutes, a free-gem button's rest after 30 s.
TEST_F(Shop, ADeadlineLeftFarAheadByAClockSetBackRunsItsOwnLengthOnce) {
  const int64_t dayAhead = (WallClock::TicksFromCivil({2026, 3, 11, 12, 0, 0}) - WallClock::TicksFromCivil({})) /
                           WallClock::kTicksPerSecond;
  Start([dayAhead] {
    Returning(5000);
    Prefs().SetString(PrefKeys::PurchasePowerupCooldown, std::to_string(dayAhead));
    Prefs().SetString(PrefKeys::Cooldown("ShareRewardButton"), std::to_string(dayAhead));
  });
  Open();
  EXPECT_GE(Manager().CooldownLeft(), 299);
  EXPECT_LE(Manager().CooldownLeft(), 300);
  EXPECT_FALSE(Usable("BuyPack0"));
  EXPECT_FALSE(Usable("ShareRewardButton"));
  Close();
  Seconds(3600);
  Open();
  EXPECT_FALSE(ObjShown("PurchaseCooldown")) << TextOf("CooldownLeft");
  ASSERT_TRUE(Usable("BuyPack0"));
  ASSERT_TRUE(Tap("BuyPack0"));
  EXPECT_EQ(Coins(), 4500);
  EXPECT_TRUE(Usable("ShareRewardButton"));
  // Also while the shop stays open.
  Close();
  Prefs().SetString(PrefKeys::PurchasePowerupCooldown, std::to_string(dayAhead));
  Open();
  Seconds(290);
  EXPECT_FALSE(Usable("BuyPack1"));
  Seconds(15);
  EXPECT_TRUE(Usable("BuyPack1"));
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
    // The button rests half a minute so that one tap opens one page; it
    // looks it, with the time left over its glyph.
    EXPECT_FALSE(Usable(c.button));
    Frames(1);
    EXPECT_EQ(TextOf(std::string(c.button) + "Rest"), "0:30");
    const auto* glyph = Comp<engine::FadeGroup>(std::string(c.button) + "/Icon");
    ASSERT_TRUE(glyph);
    EXPECT_LT(glyph->alpha, 1.f);
  }
  Seconds(30);
  Frames(1);  // the look follows at the next frame's hooks
  for (const Case& c : cases) {
    const size_t opened = platform.opened.size();
    ASSERT_TRUE(Usable(c.button)) << c.button;
    EXPECT_EQ(TextOf(std::string(c.button) + "Rest"), "");
    const auto* glyph = Comp<engine::FadeGroup>(std::string(c.button) + "/Icon");
    ASSERT_TRUE(glyph);
    EXPECT_FLOAT_EQ(glyph->alpha, 1.f);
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

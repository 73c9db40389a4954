// The bonus rewards in the whole scene: the needle's zones at their
// boundaries, the new-digit panel opening on a rise while the game is
// played and paying once per opening, the coin fly-in, the level-up panel
// after the game's level-up display, and the gift popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/Base.h"
#include "ads/Placements.h"
#include "app/audio/AudioSystem.h"
#include "app/screens/NewUIBlock.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Layout.h"
#include "board/Game.h"
#include "economy/RewardFlight.h"
#include "economy/TreasureTwo.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using screentest::ScreenTest;

TEST(BonusNeedle, ZonesAtTheirBoundaries) {
  const std::pair<float, int> cases[] = {
      {-280, 20},  {-207.01f, 20}, {-207, 40},    {-140.01f, 40}, {-140, 60},     {-66.51f, 60}, {-66.5f, 80},
      {7.49f, 80}, {7.5f, 100},    {99.99f, 100}, {100, 120},     {155.99f, 120}, {156, 140},    {280, 140},
  };
  for (const auto& [x, coins] : cases) EXPECT_EQ(NewUIBlock::CoinsAt(x), coins) << x;
}

TEST(BonusNeedle, TheSweepAndTheBlockBefore) {
  // PingPong runs 0 .. w and back.
  EXPECT_FLOAT_EQ(NewUIBlock::PingPong(0, 560), 0);
  EXPECT_FLOAT_EQ(NewUIBlock::PingPong(300, 560), 300);
  EXPECT_FLOAT_EQ(NewUIBlock::PingPong(900, 560), 220);
  EXPECT_FLOAT_EQ(NewUIBlock::PingPong(1120, 560), 0);
  const std::pair<int64_t, int64_t> before[] = {{1, 1}, {2, 1}, {4, 2}, {128, 64}, {1024, 512}, {1000, 512}};
  for (const auto& [v, p] : before) EXPECT_EQ(NewUIBlock::PreviousPowerOfTwo(v), p) << v;
}

class Bonus : public ScreenTest {
 protected:
  NewUIBlock& Block() { return screentest::Must(Comp<NewUIBlock>("NewUIBlock"), "NewUIBlock"); }
  std::string Label(const std::string& tile) {
    return TextOf(tile + "/Value");
  }
  void Highest(int v) {
    Prefs().SetInt(PrefKeys::HighestBlockValue, v);
    Frames(1);
  }
  // Stops the needle at `x` on the scale with the tap.
  bool StopAt(float x) {
    engine::SceneObject* needle = Find("BonusNeedle");
    needle->SetAnchoredPosition({x, needle->AnchoredPosition().y});
    return Tap("BonusTapButton");
  }
  static int Coins() { return Prefs().GetInt(PrefKeys::Coins, 0); }
  // A kept game past the tutorial: six 16s down column 0 among 4s and 8s
  // that pair with nothing near them.
  static void KeepSixteens() {
    std::vector<int> levels = {3, 3, 3, 3, 3, 3, 1};
    for (int x = 1; x < 5; ++x)
      for (int y = 0; y < 7; ++y) levels.push_back(1 + (x + y) % 2);
    screentest::KeepGame(levels, 0, 0);
  }
  // Draws the chain of column 0's six 16s: they merge into a 128.
  void MergeSixteens() {
    Game* game = Game::main;
    game->StartTouch(game->CellCenter(0, 0));
    for (int y = 1; y < 6; ++y) game->HoldTouch(game->CellCenter(0, y));
    game->EndTouch(game->CellCenter(0, 5));
    Frames(40);
  }
};

TEST_F(Bonus, AMergeIntoMoreDigitsOpensTheNeedleWhichPaysOncePerOpening) {
  StartGame(KeepSixteens);
  Frames(40);
  ASSERT_EQ(Prefs().GetInt(PrefKeys::HighestBlockValue, 0), 16);
  EXPECT_FALSE(Shown("BonusPanel"));
  MergeSixteens();
  ASSERT_EQ(Prefs().GetInt(PrefKeys::HighestBlockValue, 0), 128);
  ASSERT_TRUE(Shown("BonusPanel"));
  const int merged = Coins();  // the long chain's own coin
  auto* group = Comp<engine::FadeGroup>("BonusPanel");
  ASSERT_TRUE(group);
  EXPECT_GT(group->alpha, 0.5f);
  EXPECT_LT(group->alpha, 1.f) << "fading in over a second";
  Frames(30);
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  EXPECT_EQ(Label("BonusPrevious"), "64");
  EXPECT_EQ(Label("BonusCurrent"), "128");
  EXPECT_EQ(Label("BonusNext"), "256");
  // The needle sweeps; stopped on the 100 zone's first unit it pays 100.
  const float x0 = Find("BonusNeedle")->AnchoredPosition().x;
  Frames(5);
  EXPECT_NE(Find("BonusNeedle")->AnchoredPosition().x, x0);
  ASSERT_TRUE(StopAt(7.5f));
  EXPECT_EQ(Coins(), merged + 100);
  EXPECT_EQ(TextOf("BonusReward"), "+100");
  Frames(10);
  EXPECT_FLOAT_EQ(Find("BonusNeedle")->AnchoredPosition().x, 7.5f) << "the needle stays where it stopped";
  const auto* treasure = Comp<TreasureTwo>("BonusPanel");
  ASSERT_TRUE(treasure);
  EXPECT_GT(treasure->Flying(), 0u) << "gems fly in";
  // The panel's numbers are the blocks, the zones and the amount won:
  // nothing on it reads as a balance.
  std::vector<engine::TextVisual*> labels;
  Find("BonusPanel")->GetComponentsInChildren(labels, false);
  for (const engine::TextVisual* label : labels) {
    if (label->text.find_first_of("0123456789") == std::string::npos) continue;
    std::string path;
    for (const engine::SceneObject* o = label->Object(); o && o->Name() != "BonusPanel"; o = o->Parent())
      path = o->Name() + "/" + path;
    const bool known = path.find("BonusPrevious/") != std::string::npos ||
                       path.find("BonusCurrent/") != std::string::npos ||
                       path.find("BonusNext/") != std::string::npos || path.find("BonusScale/") != std::string::npos ||
                       path.find("BonusReward/") != std::string::npos;
    EXPECT_TRUE(known) << path << " shows " << label->text;
  }
  // A second tap pays nothing.
  EXPECT_FALSE(Usable("BonusTapButton"));
  Block().OnRewardButtonClicked();
  EXPECT_EQ(Coins(), merged + 100);
  // The panel goes 2.5 s after the reward.
  Frames(140);
  EXPECT_FALSE(Shown("BonusPanel"));

  // A rise within three digits, and a new board that lowers the block,
  // open nothing; the fourth digit opens it again, and it pays again.
  Highest(512);
  Highest(8);
  Highest(64);
  Frames(5);
  EXPECT_FALSE(Shown("BonusPanel"));
  Highest(1024);
  ASSERT_TRUE(Shown("BonusPanel"));
  Frames(60);
  EXPECT_EQ(TextOf("BonusReward"), "") << "no amount before the tap";
  ASSERT_TRUE(Usable("BonusTapButton"));
  ASSERT_TRUE(StopAt(7.49f));
  EXPECT_EQ(Coins(), merged + 180);
}

TEST_F(Bonus, ChangesAwayFromPlayAreOnlyTakenOver) {
  StartGame(KeepSixteens);
  Frames(40);
  // No move yet on this board: a change now is a deal's, not the player's.
  Highest(1024);
  Frames(5);
  EXPECT_FALSE(Shown("BonusPanel"));
  Highest(16);
  // On the home menu after a move, likewise.
  MergeSixteens();
  ASSERT_TRUE(Shown("BonusPanel"));
  Find("BonusPanel")->SetActive(false);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(10);
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(30);
  ASSERT_TRUE(Shown("MenuPanel"));
  Highest(16384);
  Frames(5);
  EXPECT_FALSE(Shown("BonusPanel"));
}

TEST_F(Bonus, AFreshInstallsFirstBoardIsNoNewBlockAndTheLabelsOfTwoAreOneTwoFour) {
  StartGame();
  Frames(5);
  EXPECT_EQ(Label("BonusPrevious"), "1");
  EXPECT_EQ(Label("BonusCurrent"), "2");
  EXPECT_EQ(Label("BonusNext"), "4");
  // The tutorial's first board writes the key for the first time.
  Highest(16);
  EXPECT_FALSE(Shown("BonusPanel"));
}

// The coin fly-in on an object of its own: a coin every 0.15 s, each flying
// 0.25 s; the ninth arrival brings the second counter to 1, which shows 11
// again and ends the launches.
TEST_F(Bonus, TheCoinFlyInStopsAtTheNinthArrival) {
  Start();
  engine::SceneObject* canvas = Find("Canvas");
  engine::SceneObject* holder = ui::StretchedChild(canvas, "TestTreasure");
  auto* treasure = holder->AddComponent<TreasureTwo>();
  treasure->coin = ui::Text(ui::Child(holder, "CoinCount", {0.5f, 0.5f}, {0, 0}, {100, 50}), "", 30, {1, 1, 1, 1});
  treasure->coin1 = ui::Text(ui::Child(holder, "Coin1Count", {0.5f, 0.5f}, {0, 60}, {100, 50}), "", 30, {1, 1, 1, 1});
  treasure->coinStart = ui::Child(holder, "From", {0.5f, 0.5f}, {-300, -300}, {10, 10});
  treasure->coinPos = ui::Child(holder, "To", {0.5f, 0.5f}, {300, 300}, {10, 10});
  treasure->parent = holder;
  int made = 0;
  treasure->coinTemplate = [&made](engine::SceneObject* parent) {
    ++made;
    return ui::Child(parent, "Coin", {0.5f, 0.5f}, {0, 0}, {20, 20});
  };
  Frames(1);
  EXPECT_EQ(treasure->coin->text, "0");
  EXPECT_EQ(treasure->coin1->text, "10");
  treasure->StartCoinAnimation();
  Frames(8);  // 0.13 s
  EXPECT_EQ(made, 0);
  Frames(2);
  EXPECT_EQ(made, 1);
  ASSERT_TRUE(FramesUntil([&] { return treasure->coinValue == 8; }));
  EXPECT_EQ(treasure->coin1->text, "2");
  ASSERT_TRUE(FramesUntil([&] { return treasure->coinValue == 9; }));
  EXPECT_EQ(treasure->coin1Value, 11);
  EXPECT_EQ(treasure->coin1->text, "11");
  const int launched = made;
  Frames(60);
  EXPECT_EQ(made, launched) << "no launch after the ninth arrival";
  EXPECT_EQ(treasure->Flying(), 0u);
}

TEST_F(Bonus, TheLevelUpPanelFollowsTheDisplayAndPaysFiveGemsOnceAnOpening) {
  StartGame([] {
    screentest::KeepGame(screentest::OpenBoard(), 0, 0);
    Prefs().SetInt(PrefKeys::PlayerLevel, 5);
  });
  Frames(40);
  // The game screen's level-up display comes and fades; the panel follows.
  Find("LevelUp")->SetActive(true);
  ASSERT_TRUE(FramesUntil([this] { return Shown("LevelUpPanel"); }, 300));
  EXPECT_FALSE(Find("LevelUp")->ActiveSelf());
  EXPECT_EQ(TextOf("LevelNumber"), "5");
  ASSERT_TRUE(Tap("LevelUpCollectButton"));
  Tap("LevelUpCollectButton");
  EXPECT_EQ(Coins(), 5) << "once, however many taps";
  Frames(119);
  EXPECT_TRUE(Shown("LevelUpPanel"));
  Frames(2);  // 2 s of game time
  EXPECT_FALSE(Shown("LevelUpPanel"));
  EXPECT_TRUE(Shown("RatePanel")) << "level 5, not rated yet";
  ASSERT_TRUE(Tap("LaterButton"));
  Frames(30);

  // Opened again, by a player who has rated: five more gems, no prompt.
  Prefs().SetInt(PrefKeys::RateUsPressed, 1);
  Find("LevelUpPanel")->SetActive(true);
  Frames(1);
  ASSERT_TRUE(Tap("LevelUpCollectButton"));
  EXPECT_EQ(Coins(), 10);
  Frames(125);
  EXPECT_FALSE(Shown("LevelUpPanel"));
  EXPECT_FALSE(Shown("RatePanel"));
}

// A grant's gems fly from where they were earned to the gem counter that
// shows (the game screen's, the home page's pill), which keeps what it
// showed at the grant and ticks up as they land, with a ting each time,
// never past the balance, and shows the whole of it once the flight is
// over; the balance itself holds the grant at once. A counter that goes out
// of sight is given what was on its way at once. With less motion nothing
// flies: the counter shows the grant in the moment it is made.
class GemFlights : public Bonus {
 protected:
  static bool Playing(const std::string& clip) {
    for (engine::SceneObject* carrier : AudioSystem::sfxs)
      if (carrier->Name() == clip) return true;
    return false;
  }
  void Grants(bool lessMotion);
};

TEST_F(GemFlights, FlyToTheirCounterWhichTicksUpAsTheyLand) {
  Grants(false);
}

TEST_F(GemFlights, ShowAtOnceWithLessMotion) {
  Grants(true);
}

void GemFlights::Grants(bool lessMotion) {
  {
    StartGame([lessMotion] {
      KeepSixteens();
      Prefs().SetInt(PrefKeys::Coins, 1);
      Prefs().SetInt(PrefKeys::ReduceMotion, lessMotion ? 1 : 0);
    });
    Frames(40);
    ASSERT_EQ(TextOf("diamondQuantity"), "1");
    auto shown = [this](const char* label) { return std::stoi(TextOf(label)); };
    // Runs `grant` (which pays `amount`) and follows `label` until it shows
    // the balance.
    auto landsOn = [&](const char* what, const char* label, int amount, const std::function<void()>& grant) {
      SCOPED_TRACE(what);
      const int before = shown(label), coins = Coins();
      grant();
      ASSERT_EQ(Coins(), coins + amount) << "the balance holds the grant at once";
      if (lessMotion) {
        EXPECT_EQ(shown(label), Coins());
        EXPECT_EQ(Find("RewardFlights")->ChildCount(), 0u);
        return;
      }
      EXPECT_EQ(shown(label), before);
      EXPECT_GT(Find("RewardFlights")->ChildCount(), 0u) << "pieces in the air";
      std::vector<int> steps;
      int tings = 0;
      const int most = static_cast<int>(RewardFlight::kLongestSeconds * 60) + 2;
      for (int f = 0; f < most && shown(label) != Coins(); ++f) {
        Frames(1);
        const int now = shown(label);
        EXPECT_LE(now, Coins());
        EXPECT_GE(now, steps.empty() ? before : steps.back());
        if (steps.empty() || now != steps.back()) steps.push_back(now);
        tings += Playing("gem");
      }
      EXPECT_EQ(shown(label), Coins());
      EXPECT_GE(steps.size(), static_cast<size_t>(std::min(amount, 3))) << "it ticks up rather than jumps";
      EXPECT_GT(tings, 0);
    };
    MergeSixteens();
    Frames(60);
    ASSERT_TRUE(Shown("BonusPanel"));
    landsOn("the needle's 140", "diamondQuantity", 140, [this] { ASSERT_TRUE(StopAt(200)); });
    Frames(160);
    Find("LevelUpPanel")->SetActive(true);
    Frames(1);
    landsOn("the level-up's 5", "diamondQuantity", 5, [this] { ASSERT_TRUE(Tap("LevelUpCollectButton")); });
    Frames(130);
    ASSERT_TRUE(Tap("PauseButton"));
    Frames(10);
    ASSERT_TRUE(Tap("HomeButton"));
    Frames(30);
    ASSERT_TRUE(Shown("MenuPanel"));
    RewardedAds& video = screentest::Must(Comp<RewardedAds>("MenuPanel"), "the home menu's coin video");
    landsOn("a coin video's 25", "ShopButton/Balance", 25, [&video] { video.GiveReward(25); });
    EXPECT_EQ(TextOf("diamondQuantity"), std::to_string(Coins()));
    // The daily screen's pill, drawn over the home page's, takes the day's
    // gems; the home page's shows them as they land too.
    ASSERT_TRUE(Tap("DailyButton"));
    Frames(30);
    const RewardCounter* daily = RewardFlight::CounterFor(Balance::Held::Gems);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->Object()->Parent()->Name(), "DailyBalance");
    landsOn("the first day's 10", "DailyBalance/Amount", 10, [this] { ASSERT_TRUE(Tap("ClaimButton")); });
    EXPECT_EQ(TextOf("ShopButton/Balance"), std::to_string(Coins()));
    ASSERT_TRUE(Tap("DailyCloseButton"));
    Frames(30);
    EXPECT_EQ(RewardFlight::CounterFor(Balance::Held::Gems)->Object()->Parent()->Name(), "ShopButton");
    // The home page goes while the gems fly to it: the game's counter shows
    // them all at once.
    video.GiveReward(25);
    ASSERT_TRUE(Tap("PlayButton"));
    Frames(2);
    EXPECT_EQ(Find("RewardFlights")->ChildCount(), 0u);
    EXPECT_EQ(TextOf("diamondQuantity"), std::to_string(Coins()));
  }
}

TEST_F(Bonus, TheGiftPopupAnnouncesTheAdsRandomReward) {
  Start();
  struct Case {
    int index;
    const char* sprite;
    const char* text;
  } cases[] = {
      {0, "icon_hammer", "You've Got 4 Remove Block Tips"},
      {1, "icon_hint", "You've Got 4 Light Hint Tips"},
      {2, "icon_undo", "You've Got 4 Undo Block Tips"},
      {7, "icon_undo", "You've Got 4 Undo Block Tips"},  // another index leaves it as it was
  };
  engine::SceneObject* popup = Find("RewardPopup");
  for (const Case& c : cases) {
    Base::_instance->randomRewardindex = c.index;
    Base::_instance->randomRewardCount = 4;
    popup->SetActive(true);
    Frames(1);
    const auto* icon = Comp<engine::ImageVisual>("RewardTip/Icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->sprite, c.sprite);
    EXPECT_EQ(TextOf("RewardBody"), c.text);
    popup->SetActive(false);
  }
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LightTip, 0), 3) << "it grants nothing (the first-launch bonus only)";
}

}  // namespace

#include "app/screens/PassPanelLayout.h"

#include <memory>

#include "ads/Placements.h"
#include "app/screens/PassPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/ui/Layout.h"
#include "economy/TreasureTwo.h"
#include "engine/Accessibility.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"
#include "services/RedirectScript.h"
#include "services/SendEventLog.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using ui::Child;
using ui::RoomChild;
using ui::Image;
using ui::Text;

namespace {

constexpr Color kGold{1.f, 0.84f, 0.3f, 1};
constexpr Color kSoft{0.78f, 0.83f, 1.f, 0.9f};
constexpr float kTitleY = 590.f;  // above the canvas centre
constexpr float kChestX = 372.f;  // the chest on the score plate's right end
constexpr float kScoreY = 250.f;
constexpr float kBestY = 60.f;
constexpr float kRescueY = -190.f;
constexpr float kContinueY = -440.f;
constexpr float kBottomRowY = -700.f;
constexpr float kPillWidth = 620.f;
constexpr float kRoundSize = 170.f;
constexpr float kCoinsVideoY = -868.f;
constexpr float kCopiedNoticeY = -572.f;
// Coins for the result screen's video (the second rewarded placement).
constexpr int kVideoCoins = 50;

// The title's animation: set to play, it pops in and then breathes gently;
// set to stop, it rests at its own size.
class TitleAnimation : public engine::Component {
 public:
  void OnCreated() override {
    params_ = Object()->GetComponent<engine::AnimParams>();
    // Without AnimParams on the object nothing is hooked up and the title stays still, so
    // BuildPassPanel must add them before this component.
    if (!params_) return;
    // The callback is held by AnimParams and could be called after this component is gone. It
    // therefore keeps a weak handle to a cell with the pointer; OnDestroyed nulls the cell, and a
    // late change does nothing.
    self_ = std::make_shared<TitleAnimation*>(this);
    std::weak_ptr<TitleAnimation*> weak = self_;
    params_->onChanged = [weak](const std::string& name, int value) {
      if (name != PassPanel::kTitleAnimParameter) return;
      if (auto self = weak.lock(); self && *self) (*self)->Play(value != 0);
    };
  }
  void OnDestroyed() override {
    // The breathing tween loops without end, so it has to be killed here or it would go on scaling
    // the title.
    GetScene().Tweens().Kill(Object());
    if (self_) *self_ = nullptr;
  }

 private:
  void Play(bool on) {
    auto& tweens = GetScene().Tweens();
    SceneObject* title = Object();
    tweens.Kill(title);
    if (!on) {
      title->SetLocalScale(Vec3::One(1));
      return;
    }
    if (engine::access::ReduceMotion()) {
      title->SetLocalScale(Vec3::One(1));
      return;
    }
    title->SetLocalScale(Vec3::One(0.4f));
    tweens.Scale(title, Vec3::One(1), 0.35f).SetEase(engine::Ease::OutBack).OnComplete([title] {
      // Large text fills the ribbon's band already: the title stands, not
      // breathing out of it.
      if (engine::access::LargeText()) return;
      title->GetScene()
          .Tweens()
          .Scale(title, Vec3::One(1.06f), 0.8f)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo);
    });
  }
  engine::AnimParams* params_ = nullptr;
  std::shared_ptr<TitleAnimation*> self_;
};

}  // namespace

SceneObject* BuildPassPanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite :
       {"result_glow", "dialog_ribbon", "panel_bar", "icon_best", "btn_pill_green", "btn_pill_blue", "btn_round",
        "badge", "icon_lock", "icon_home", "icon_rank", "icon_share", "icon_settings", "btn_pill_orange",
        "icon_video", "coin"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "PassPanel");
  panelObj->SetActive(false);
  panelObj->AddComponent<engine::AnimParams>();
  auto* panel = panelObj->AddComponent<PassPanel>();

  // The title: a ribbon over a burst of confetti.
  Image(Child(panelObj, "PassGlow", {0.5f, 0.5f}, {0, kTitleY - 20}, {900, 500}), "result_glow");
  SceneObject* ribbon = Child(panelObj, "PassRibbon", {0.5f, 0.5f}, {0, kTitleY}, {820, 205});
  ui::Ribbon(ribbon);
  SceneObject* title = RoomChild(ribbon, "PassTitle");
  panel->labTitle = Text(title, "AWESOME!", 88, Color::White());
  title->AddComponent<engine::AnimParams>();
  title->AddComponent<TitleAnimation>();
  panel->titleAnim = title->GetComponent<engine::AnimParams>();

  // The gems of the fly-in rise from behind the score's plate.
  SceneObject* gems = ui::StretchedChild(panelObj, "PassGems");
  // The score on a plate like the game screen's bar.
  SceneObject* plate = Child(panelObj, "PassScorePlate", {0.5f, 0.5f}, {0, kScoreY}, {900, 198});
  Image(plate, "panel_bar");
  Text(Child(plate, "PassScoreCaption", {0.5f, 0.5f}, {0, 56}, {600, 56}), "SCORE", 42, kSoft);
  panel->labNow = Text(Child(plate, "PassScore", {0.5f, 0.5f}, {0, -18}, {860, 120}), "0", 110, Color::White());

  // Under it the best score with its medal, or on a new best the news.
  SceneObject* best = Child(panelObj, "PassBest", {0.5f, 0.5f}, {70, kBestY}, {560, 90});
  panel->labBest = Text(best, "", 60, kGold);
  panel->labBest->align = engine::TextAlign::Left;
  Image(Child(best, "PassBestMedal", {0.f, 0.5f}, {-75, 4}, {110, 110}), "icon_best");
  SceneObject* newBest = Child(panelObj, "PassNewBest", {0.5f, 0.5f}, {0, kBestY}, {760, 100});
  Text(newBest, "NEW BEST!", 70, kGold);
  Image(Child(newBest, "PassNewBestMedalLeft", {0.f, 0.5f}, {40, 4}, {110, 110}), "icon_best");
  Image(Child(newBest, "PassNewBestMedalRight", {1.f, 0.5f}, {-40, 4}, {110, 110}), "icon_best");
  newBest->SetActive(false);
  panel->newBestBadge = newBest;

  // Rescue: its count of rescues left on a badge, the lock over it once
  // none is left.
  SceneObject* rescue = ui::PillButton(panelObj, "RescueButton", {0.5f, 0.5f}, {0, kRescueY}, kPillWidth,
                                       "btn_pill_green", "RESCUE", [panel] { panel->OnGoOn2(); });
  panel->RescueButton = rescue;
  SceneObject* badge = Child(rescue, "RescueBadge", {1.f, 1.f}, {-40, -30}, {86, 86});
  Image(badge, "badge");
  panel->textCount = Text(Child(badge, "RescueCountLabel", {0.5f, 0.5f}, {0, 2}, {80, 70}), "5", 48, Color::White());
  SceneObject* lock = Child(panelObj, "RescueLock", {0.5f, 0.5f}, {kPillWidth * 0.5f - 40, kRescueY + 60}, {132, 132});
  Image(lock, "icon_lock");
  lock->SetActive(false);
  panel->lockImage = lock;
  Text(Child(panelObj, "RescueNote", {0.5f, 0.5f}, {0, kRescueY - 125}, {700, 56}), "Clears 8 tiles", 40, kSoft, false);

  ui::PillButton(panelObj, "ContinueButton", {0.5f, 0.5f}, {0, kContinueY}, kPillWidth, "btn_pill_blue", "CONTINUE",
                 [panel] { panel->OnGoOn(); });

  ui::RoundButton(panelObj, "CloseButton", {0.5f, 0.5f}, {0, kBottomRowY}, kRoundSize, "icon_home",
                  [panel] { panel->OnClose(); });
  // The rank button opens the leaderboard, which has a list of its own
  // while the service cannot be reached.
  ui::RoundButton(panelObj, "RankButton", {0.5f, 0.5f}, {-260, kBottomRowY}, kRoundSize, "icon_rank",
                  [panel] { panel->OnRank(); });
  // The share button offers the game's link through the system's share
  // sheet, or copies it where there is none, with a short notice.
  ui::RoundButton(panelObj, "ShareButton", {0.5f, 0.5f}, {260, kBottomRowY}, kRoundSize, "icon_share",
                  [panel] { panel->OnShare(); });
  auto* share = panelObj->AddComponent<RedirectScript>();
  // The notice sits in the strip between CONTINUE and the round buttons,
  // just over the share button the player pressed, clear of every control.
  SceneObject* copied = Child(panelObj, "ShareCopiedNotice", {0.5f, 0.5f}, {0, kCopiedNoticeY}, {760, 76});
  Image(copied, "panel_bar", {1, 1, 1, 0.95f});
  Text(Child(copied, "ShareCopiedLabel", {0.5f, 0.5f}, {0, 2}, {720, 58}), "Link copied: paste it to share!", 38,
       Color::White());
  copied->SetActive(false);
  share->copiedNotice = copied;
  panel->share = share;
  // Each end of play reports the player's progress.
  panel->snapshot = panelObj->AddComponent<SendEventLog>();
  ui::RoundButton(panelObj, "ResultSettingsButton", {0.f, 1.f}, {135, -130}, 150, "icon_settings",
                  [panel] { panel->OnSetting(); });

  // Gems fly from the score into the chest when the screen shows: the chest
  // stands on the plate's upper right corner, clear of the settings button
  // and of the score.
  res.LoadSprite("chest");
  res.LoadSprite("coin");
  SceneObject* chest = Child(panelObj, "PassChest", {0.5f, 0.5f}, {kChestX, kScoreY + 92}, {170, 139});
  Image(chest, "chest");
  auto* treasure = panelObj->AddComponent<TreasureTwo>();
  treasure->coinStart = plate;
  treasure->coinPos = chest;
  treasure->parent = gems;
  treasure->coinTemplate = [](SceneObject* parent) {
    SceneObject* c = Child(parent, "FlyingGem", {0.5f, 0.5f}, {0, 0}, {64, 64});
    Image(c, "coin");
    return c;
  };
  panel->treasureEffect = treasure;

  // Ads: no banner under the result's buttons; an interstitial by the
  // pattern on the way home (PassPanel::OnClose); a video for coins.
  panelObj->AddComponent<BannerAds>()->permanentHide = true;
  panel->interstitial = panelObj->AddComponent<Interstitial>();
  auto* rewards = panelObj->AddComponent<RewardedAds>();
  rewards->rewardedIdPod = AppSettings::Get().adsRewardedPodId;
  rewards->valPod = kVideoCoins;
  SceneObject* coins = ui::Button(panelObj, "CoinsVideoButton", {0.5f, 0.5f}, {0, kCoinsVideoY}, {400, 120},
                                  "btn_pill_orange", [panel, rewards] {
                                    if (!panel->isEnd) rewards->ShowPodRewardedAd();
                                  });
  rewards->rewardFrom = coins;
  ui::Image(Child(coins, "Video", {0.5f, 0.5f}, {-120, 7}, {74, 74}), "icon_video");
  ui::Text(Child(coins, "Label", {0.5f, 0.5f}, {18, 7}, {160, 80}), "+" + std::to_string(kVideoCoins), 54,
           engine::Color::White());
  ui::Image(Child(coins, "Coin", {0.5f, 0.5f}, {122, 7}, {62, 62}), "coin");
  coins->AddComponent<VideoButtonLook>()->onDemand = true;

  root->passPanel = panel;
  return panelObj;
}

}  // namespace screens

#include "app/screens/BonusLayouts.h"

#include <string>

#include "ads/Base.h"
#include "app/audio/AudioSystem.h"
#include "app/screens/GamePanel.h"
#include "app/screens/NewUIBlock.h"
#include "app/screens/RatePanel.h"
#include "app/screens/RewardLayoutParts.h"
#include "app/screens/RewardPopup.h"
#include "app/shell/UIManager.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Flourish.h"
#include "app/ui/Layout.h"
#include "app/ui/PopupQueue.h"
#include "board/Game.h"
#include "economy/LevelUpHandler.h"
#include "economy/TreasureTwo.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"
#include "language/LocalizedText.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using parts::kGold;
using parts::kSoft;
using ui::Child;
using ui::Image;
using ui::Text;

namespace {

constexpr Vec2 kBonusBox{920, 1124};
constexpr float kTilesY = 300;
constexpr float kScaleY = -40;
constexpr float kScaleZoom = 1.35f;  // the scale's units on the canvas
// The zones' centres and coins, in the scale's units (it spans -280 .. 280).
constexpr std::pair<float, int> kZones[] = {{-243.5f, 20}, {-173.5f, 40}, {-103.f, 60}, {-29.5f, 80},
                                           {53.5f, 100},  {128.f, 120},  {218.f, 140}};

// The bonus panel around its block: the three tiles in their level colours,
// the tap button live while the needle moves.
class BonusLook : public engine::Component {
 public:
  NewUIBlock* block = nullptr;
  SceneObject* previous = nullptr;
  SceneObject* current = nullptr;
  SceneObject* next = nullptr;
  engine::PushButton* tap = nullptr;
  void OnFrame() override {
    if (!block) return;
    const int64_t v = engine::Prefs().GetInt(PrefKeys::HighestBlockValue, 2);
    parts::ShowTileValue(previous, NewUIBlock::PreviousPowerOfTwo(v));
    parts::ShowTileValue(current, v);
    parts::ShowTileValue(next, v * 2);
    if (tap) tap->SetInteractable(block->isMoving);
  }
};

// The level number on the level-up panel, read when it opens.
class LevelLabel : public engine::Component {
 public:
  engine::TextVisual* number = nullptr;
  engine::TextVisual* line = nullptr;
  void OnShown() override {
    const int level = engine::Prefs().GetInt(PrefKeys::PlayerLevel, 1);
    if (number) number->text = std::to_string(level);
    if (line) line->text = language::Tr("You reached level {0}!", {std::to_string(level)});
  }
};

// The level-up panel follows the game screen's level-up display: it opens
// when the display, shown afresh, has faded out by itself while the game
// still shows. (A display cut short by its screen comes back only to hide
// at once: that opens nothing.)
class LevelUpAfterDisplay : public engine::Component {
 public:
  SceneObject* panel = nullptr;
  SceneObject* game = nullptr;
  ui::Flourish* display = nullptr;  // on the same object, added before
  void OnShown() override { armed_ = !display || display->Age() == 0; }
  void OnHidden() override {
    if (armed_ && panel && game && game->ActiveInHierarchy() && !panel->ActiveSelf()) ui::PopupQueue::Open(panel);
    armed_ = false;
  }

 private:
  bool armed_ = false;
};

}  // namespace

SceneObject* BuildNewUIBlock(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"needle_scale", "needle", "btn_pill_green", "btn_round", "icon_close", "coin", "glow"})
    res.LoadSprite(sprite);

  // The watcher stays active over every screen; only its panel shows.
  SceneObject* holder = ui::StretchedChild(canvas, "NewUIBlock");
  auto* block = holder->AddComponent<NewUIBlock>();
  // A rise counts when the board is being played and the player has moved
  // on it since it was dealt (a merge leaves something to undo; a new deal,
  // the tutorial's boards and the first board after it leave nothing).
  block->boardInPlay = [] {
    GamePanel* game = GamePanel::Current();
    return game && game->Object()->ActiveInHierarchy() && Game::main && Game::main->undoDotList.has_value();
  };

  SceneObject* panelObj = ui::StretchedChild(holder, "BonusPanel");
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<BonusPanel>();
  panel->block = block;
  panelObj->AddComponent<engine::FadeGroup>();
  SceneObject* box = parts::Dialog(panelObj, panel, "Bonus", kBonusBox, "NEW BLOCK!");
  block->uiManager = panelObj;
  block->imagetoDisable = panelObj;

  ui::CardClose(box, "BonusCloseButton", [panel] {
    AudioSystem::playEffect("btn");
    panel->ClosePopup();
  });

  // The block before, the new one and the next to reach.
  auto* look = panelObj->AddComponent<BonusLook>();
  Image(Child(box, "BonusGlow", {0.5f, 0.5f}, {0, kTilesY}, {420, 420}), "glow");
  block->previousHighestText = parts::Tile(box, "BonusPrevious", {-270, kTilesY - 10}, 150, 1);
  block->currentHighestText = parts::Tile(box, "BonusCurrent", {0, kTilesY}, 230, 2);
  block->nextHighestText = parts::Tile(box, "BonusNext", {270, kTilesY - 10}, 150, 4);
  look->previous = box->Find("BonusPrevious", false);
  look->current = box->Find("BonusCurrent", false);
  look->next = box->Find("BonusNext", false);
  for (float x : {-150.f, 150.f})
    Text(Child(box, "Arrow", {0.5f, 0.5f}, {x, kTilesY - 10}, {80, 80}), ">", 64, kSoft);

  Text(Child(box, "BonusCaption", {0.5f, 0.5f}, {0, 135}, {800, 60}), "Stop the needle to win diamonds!", 44, kSoft, false);

  // The scale of the seven zones and the needle over it.
  SceneObject* scale = Child(box, "BonusScale", {0.5f, 0.5f}, {0, kScaleY}, {560, 120});
  scale->SetLocalScale(engine::Vec3::One(kScaleZoom));
  Image(scale, "needle_scale");
  for (const auto& [x, coins] : kZones)
    Text(Child(scale, ("Zone" + std::to_string(coins)).c_str(), {0.5f, 0.5f}, {x, 2}, {80, 50}), std::to_string(coins),
         30, Color::White());
  SceneObject* needle = Child(scale, "BonusNeedle", {0.5f, 0.5f}, {0, 56}, {46, 123});
  Image(needle, "needle");
  block->slabTransform = scale;
  block->movingImage = needle;

  // What the tap won.
  block->HighestReward = Text(Child(box, "BonusReward", {0.5f, 0.5f}, {0, -200}, {600, 110}), "", 100, kGold);
  SceneObject* tap = ui::PillButton(box, "BonusTapButton", {0.5f, 0.5f}, {0, -375}, 520, "btn_pill_green", "STOP!",
                                    nullptr);
  block->rewardButton = tap->GetComponent<engine::PushButton>();
  look->block = block;
  look->tap = block->rewardButton;

  // Gems fly from the won amount to the game screen's gem counter, which
  // shows the new balance (the panel has no counter of its own that could
  // read as one).
  auto* treasure = panelObj->AddComponent<TreasureTwo>();
  treasure->coinStart = block->HighestReward->Object();
  SceneObject* gem = root->gamePanel ? root->gamePanel->Object()->Find("CoinIcon") : nullptr;
  if (!gem) {
    gem = Child(box, "BonusGem", {0.5f, 0.5f}, {-330, 430}, {72, 72});
    Image(gem, "coin");
  }
  treasure->coinPos = gem;
  treasure->parent = box;
  treasure->coinTemplate = [](SceneObject* parent) {
    SceneObject* c = Child(parent, "FlyingGem", {0.5f, 0.5f}, {0, 0}, {70, 70});
    Image(c, "coin");
    return c;
  };
  auto* ding = panelObj->AddComponent<engine::SoundSource>();
  ding->clip = std::string(AudioSystem::kFolder) + "p8";
  treasure->sound = ding;
  block->treasureEffect = treasure;
  return holder;
}

SceneObject* BuildLevelUpPanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"level_badge", "btn_pill_green", "coin", "glow"}) res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "LevelUpPanel");
  panelObj->SetActive(false);
  auto* popup = panelObj->AddComponent<PopupController>();
  SceneObject* box = parts::Dialog(panelObj, popup, "LevelUp", {900, 1100}, "LEVEL UP!");
  auto* handler = panelObj->AddComponent<LevelUpHandler>();
  auto* label = panelObj->AddComponent<LevelLabel>();

  Image(Child(box, "LevelGlow", {0.5f, 0.5f}, {0, 170}, {480, 480}), "glow");
  SceneObject* badge = Child(box, "LevelBadge", {0.5f, 0.5f}, {0, 170}, {320, 320});
  Image(badge, "level_badge");
  label->number = Text(Child(badge, "LevelNumber", {0.5f, 0.5f}, {0, -10}, {200, 110}), "1", 96, Color::White());
  label->line = Text(Child(box, "LevelLine", {0.5f, 0.5f}, {0, -60}, {720, 70}), "", 50, Color::White());
  parts::Words(Child(box, "LevelGift", {0.5f, 0.5f}, {40, -150}, {400, 60}), "+{0} diamonds",
               {std::to_string(LevelUpHandler::kNoThanksCoins)}, 46, kGold);
  Image(Child(box, "LevelGiftGem", {0.5f, 0.5f}, {-110, -148}, {64, 64}), "coin");

  handler->collectFrom = ui::PillButton(box, "LevelUpCollectButton", {0.5f, 0.5f}, {0, -320}, 460, "btn_pill_green",
                                       "COLLECT", [handler] { handler->OnNoThanksPressed(); });
  auto* click = panelObj->AddComponent<engine::SoundSource>();
  click->clip = std::string(AudioSystem::kFolder) + "btn";
  handler->clickSound = click;
  if (root->ratePanel) handler->rateUsPrompt = root->ratePanel->Object();
  if (root->gamePanel)
    if (SceneObject* display = root->gamePanel->Object()->Find("LevelUp")) {
      auto* follow = display->AddComponent<LevelUpAfterDisplay>();
      follow->display = display->GetComponent<ui::Flourish>();
      follow->panel = panelObj;
      follow->game = root->gamePanel->Object();
    }
  return panelObj;
}

SceneObject* BuildRewardPopup(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"btn_round", "icon_hint", "icon_hammer", "icon_undo", "btn_pill_green", "glow"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "RewardPopup");
  panelObj->SetActive(false);
  auto* popup = panelObj->AddComponent<RewardPopup>();
  SceneObject* box = parts::Dialog(panelObj, popup, "Reward", {900, 1100}, "A GIFT!");
  Image(Child(box, "RewardGlow", {0.5f, 0.5f}, {0, 150}, {480, 480}), "glow");
  SceneObject* tip = parts::PowerUpBadge(box, "RewardTip", {0, 150}, 240, "icon_hammer");
  popup->tipImg = tip->Find("Icon", false)->GetComponent<engine::ImageVisual>();
  popup->removeSpr = "icon_hammer";
  popup->lightSpr = "icon_hint";
  popup->undoSpr = "icon_undo";
  auto* body = Text(Child(box, "RewardBody", {0.5f, 0.5f}, {0, -110}, {680, 140}), "", 50, Color::White());
  body->wrap = true;
  popup->bodyText = body;
  ui::PillButton(box, "RewardPopupOkButton", {0.5f, 0.5f}, {0, -320}, 460, "btn_pill_green", "GREAT!", [popup] {
    AudioSystem::playEffect("btn");
    popup->ClosePopup();
  });
  root->rewardPopup = popup;
  // It announces the power-up a video has just granted.
  if (Base::_instance) {
    Base::_instance->onGift = [panelObj] { ui::PopupQueue::Open(panelObj); };
    Base::_instance->giftFrom = tip;
  }
  return panelObj;
}

}  // namespace screens

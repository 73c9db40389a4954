#include "app/screens/ShopLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/audio/AudioSystem.h"
#include "app/screens/RewardLayoutParts.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/ui/DisabledLook.h"
#include "app/ui/Layout.h"
#include "app/ui/PopupController.h"
#include "economy/Balance.h"
#include "economy/ButtonCooldown.h"
#include "economy/EnablerButton.h"
#include "economy/EnablerImages.h"
#include "economy/RewardedIncreament.h"
#include "economy/SocialShareManager.h"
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

// The card leaves the screen's edges room for its close button on the corner.
constexpr Vec2 kBoxSize{1000, 1222};
constexpr Vec2 kRow{720, 193};  // pack_row at its 860 : 230 shape
constexpr float kRowsY[] = {297, 111, -74};
constexpr float kMessageY = -215;
constexpr float kFreeY = -339;
constexpr float kRefillY = -476;
// A share or page button rests this long after it opens its page, so that
// a second tap does not open it twice.
constexpr float kLinkRest = 30;

struct Pack {
  const char* name;
  const char* title;
  const char* crate;
  int hints, hammers, undos, cost;
};

// The pack counts are ours; the costs are the shop's.
constexpr Pack kPacks[] = {
    {"BuyPack0", "BEGINNER", "pack_beginner", 3, 2, 2, 500},
    {"BuyPack1", "EXPERT", "pack_expert", 7, 5, 5, 1000},
    {"BuyPack2", "ULTRA", "pack_ultra", 12, 9, 9, 1500},
};

// Minutes and seconds, "4:59".
std::string MinutesSeconds(int64_t seconds) {
  const long long s = std::max<long long>(0, static_cast<long long>(seconds));
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

// The cooldown's time left on its overlay, which gives way to the purchase's
// thanks while they show in its place.
class CooldownLabel : public engine::Component {
 public:
  SocialShareManager* shop = nullptr;
  engine::TextVisual* label = nullptr;
  void OnFrame() override {
    if (label) label->text = language::Tr("Next pack in {0}", {MinutesSeconds(shop ? shop->CooldownLeft() : 0)});
    auto* group = Object()->GetComponent<engine::FadeGroup>();
    if (!group) group = Object()->AddComponent<engine::FadeGroup>();
    group->alpha = shop && shop->effectActive ? 0.f : 1.f;
  }
};

// Under a pack's button while the balance is short of its price: how many
// gems it lacks. (While the purchase lock runs, the lock's clock says what
// the buttons wait for.)
class PackWants : public engine::Component {
 public:
  SocialShareManager* shop = nullptr;
  int cost = 0;
  engine::TextVisual* label = nullptr;
  void OnFrame() override {
    if (!label || !shop) return;
    const int lacks = cost - Balance::Coins();
    const bool show = shop->CooldownLeft() == 0 && lacks > 0;
    label->text = show ? language::Tr("Need {0} more", {std::to_string(lacks)}) : std::string();
  }
};

// On a resting free-gem button, the time until it takes a press again.
class RestLeft : public engine::Component {
 public:
  ButtonCooldown* rest = nullptr;
  engine::TextVisual* label = nullptr;
  void OnFrame() override {
    if (!label || !rest) return;
    const int64_t left = rest->targetButton && !rest->targetButton->Interactable() ? rest->Left() : 0;
    label->text = left > 0 ? MinutesSeconds(left) : std::string();
  }
};

// A price button: the gem and the cost in a bold label; dimmed whole while
// it takes no press.
SceneObject* PriceButton(SceneObject* parent, const char* name, engine::Vec2 pos, int cost, std::function<void()> buy) {
  SceneObject* button = ui::Button(parent, name, {0.5f, 0.5f}, pos, {200, 60}, "btn_pill_orange", std::move(buy),
                                   std::to_string(cost), 38);
  // The gem at the left end, the price in the room beside it.
  SceneObject* label = button->Find("Label", false);
  label->SetAnchoredPosition({20, label->AnchoredPosition().y});
  label->SetSize({130, label->Size().y});
  Image(Child(button, "Gem", {0.f, 0.5f}, {38, 4}, {42, 42}), "coin");
  button->AddComponent<ui::DisabledLook>();
  return button;
}

// A row of the shop: the crate, the pack's name and contents, its buy
// button with the price, and under it what the balance lacks.
engine::PushButton* PackRow(SceneObject* box, SocialShareManager* shop, const Pack& p, float y,
                            std::function<void()> buy) {
  SceneObject* row = Child(box, (std::string("Pack") + p.title).c_str(), {0.5f, 0.5f}, {0, y}, kRow);
  Image(row, "pack_row");
  Image(Child(row, "Crate", {0.5f, 0.5f}, {-262, 4}, {150, 150}), p.crate);
  auto* title =
      Text(Child(row, "Title", {0.5f, 0.5f}, {-25, 38}, {250, 60}), p.title, 46, Color::White());
  title->align = engine::TextAlign::Left;
  const std::pair<int, const char*> items[] = {{p.hints, "icon_hint"}, {p.hammers, "icon_hammer"}, {p.undos, "icon_undo"}};
  float x = -176;
  for (const auto& [count, icon] : items) {
    parts::PowerUpBadge(row, std::string("Item") + icon, {x, -38}, 54, icon);
    // Centred close beside its glyph, so it stays by it from right to left too.
    parts::Words(Child(row, (std::string("Count") + icon).c_str(), {0.5f, 0.5f}, {x + 54, -40}, {56, 44}), "x{0}",
                 {std::to_string(count)}, 30, kSoft);
    x += 122;
  }
  auto* wants = row->AddComponent<PackWants>();
  wants->shop = shop;
  wants->cost = p.cost;
  wants->label = Text(Child(row, "Wants", {0.5f, 0.5f}, {262, -50}, {220, 36}), "", 26, kSoft, false);
  return PriceButton(row, p.name, {262, 0}, p.cost, std::move(buy))->GetComponent<engine::PushButton>();
}

// A free-gems button: its glyph, what it does, and the "+100" badge shown
// until the reward is paid; while it rests, dimmed with the time left over
// its glyph.
SceneObject* FreeButton(SceneObject* box, const char* name, float x, const char* icon, const char* caption,
                        std::function<void()> onClick, SceneObject** badgeOut) {
  SceneObject* b = ui::RoundButton(box, name, {0.5f, 0.5f}, {x, kFreeY}, 120, icon, std::move(onClick));
  auto* rest = b->AddComponent<ButtonCooldown>();
  rest->cooldownDuration = kLinkRest;
  b->AddComponent<ui::DisabledLook>();
  auto* left = box->AddComponent<RestLeft>();
  left->rest = rest;
  left->label = Text(Child(box, (std::string(name) + "Rest").c_str(), {0.5f, 0.5f}, {x, kFreeY + 4}, {120, 50}), "",
                     36, Color::White());
  Text(Child(b, "Caption", {0.5f, 0.f}, {0, -22}, {220, 38}), caption, 30, kSoft, false);
  SceneObject* badge = Child(b, "RewardBadge", {1.f, 1.f}, {-2, -8}, {100, 50});
  Image(badge, "pill_balance");
  Text(Child(badge, "Plus", {0.5f, 0.5f}, {0, 2}, {94, 40}), "+100", 28, kGold);
  *badgeOut = badge;
  return b;
}

}  // namespace

SceneObject* BuildShop(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite :
       {"pack_row", "pack_beginner", "pack_expert", "pack_ultra", "btn_pill_orange", "btn_round", "icon_close",
        "icon_hint", "icon_hammer", "icon_undo", "icon_chat", "icon_camera", "icon_thumb", "icon_clock", "icon_lock",
        "pill_balance", "burst", "coin"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "SocialShareManager");
  panelObj->SetActive(false);
  auto* popup = panelObj->AddComponent<PopupController>();
  SceneObject* box = parts::Dialog(panelObj, popup, "Shop", kBoxSize, "SHOP");
  auto* shop = panelObj->AddComponent<SocialShareManager>();

  ui::CardClose(box, "ShopCloseButton", [popup] {
    AudioSystem::playEffect("btn");
    popup->ClosePopup();
  });
  box->AddComponent<RewardedIncreament>()->DiamondUIText =
      parts::BalancePill(box, "ShopBalance", {0.5f, 0.5f}, {0, 432}, 320);

  // The packs.
  const AppSettings& settings = AppSettings::Get();
  shop->BeginnerHintCount = kPacks[0].hints, shop->BeginnerHammerCount = kPacks[0].hammers;
  shop->BeginnerUndoCount = kPacks[0].undos, shop->BeginnerCost = kPacks[0].cost;
  shop->ExpertHintCount = kPacks[1].hints, shop->ExpertHammerCount = kPacks[1].hammers;
  shop->ExpertUndoCount = kPacks[1].undos, shop->ExpertCost = kPacks[1].cost;
  shop->UltraHintCount = kPacks[2].hints, shop->UltraHammerCount = kPacks[2].hammers;
  shop->UltraUndoCount = kPacks[2].undos, shop->UltraCost = kPacks[2].cost;
  shop->purchasePowerupButton = {
      PackRow(box, shop, kPacks[0], kRowsY[0], [shop] { shop->PurchaseBeginner(); }),
      PackRow(box, shop, kPacks[1], kRowsY[1], [shop] { shop->PurchaseExpertPack(); }),
      PackRow(box, shop, kPacks[2], kRowsY[2], [shop] { shop->PurchaseUltraPack(); }),
  };

  // Under the packs: the cooldown's clock while it runs, the refusal when a
  // pack costs more than the balance.
  SceneObject* cooling = Child(box, "PurchaseCooldown", {0.5f, 0.5f}, {0, kMessageY}, {500, 150});
  Image(cooling, "pill_balance");
  Image(Child(cooling, "Clock", {0.f, 0.5f}, {78, 4}, {84, 84}), "icon_clock");
  auto* cooldownLabel = cooling->AddComponent<CooldownLabel>();
  cooldownLabel->shop = shop;
  cooldownLabel->label =
      Text(Child(cooling, "CooldownLeft", {0.5f, 0.5f}, {58, 4}, {350, 60}), "", 36, Color::White());
  cooling->SetActive(false);
  shop->EnableImageOnCooldown = cooling;
  shop->purchaseMessageText = Text(Child(box, "PurchaseMessage", {0.5f, 0.5f}, {0, kMessageY}, {900, 70}), "", 52,
                                   {1.f, 0.42f, 0.45f, 0});
  shop->fadeTime = 0.3f;
  shop->stayTime = 1.4f;

  // The purchase: a burst and the thanks that grow and fade in under the
  // packs, where the lock's clock then shows; nothing over a row's numbers.
  SceneObject* effect = Child(box, "PurchaseEffect", {0.5f, 0.5f}, {0, kMessageY}, {700, 150});
  Image(Child(effect, "PurchaseBurst", {0.5f, 0.5f}, {-250, 0}, {170, 170}), "burst");
  Text(Child(effect, "PurchaseDone", {0.5f, 0.5f}, {70, 0}, {460, 80}), "THANK YOU!", 56, kGold);
  shop->purchaseEffectObject = effect;
  auto* sound = panelObj->AddComponent<engine::SoundSource>();
  sound->clip = std::string(AudioSystem::kFolder) + "levelcomplete";
  shop->purchaseSoundEffect = sound;

  // Free gems: share the game, follow its two pages; each pays once.
  shop->messageText = "Check out this awesome game!";
  shop->gameLink = "https://play.google.com/store/apps/details?id=" + settings.storeApplicationId;
  shop->messengerLink = settings.shareMessengerUrl;
  shop->photoPageLink = settings.instagramPage;
  shop->socialPageLink = settings.facebookPage;
  auto* freeTitle = Text(Child(box, "FreeGemsTitle", {0.5f, 0.5f}, {-330, kFreeY + 6}, {230, 120}), "FREE\nDIAMONDS", 46,
                         kGold);
  freeTitle->wrap = true;
  FreeButton(box, "ShareRewardButton", -120, "icon_chat", "Share", [shop] { shop->ShareToWhatsApp(); },
             &shop->whatsappRewardImage);
  FreeButton(box, "FollowRewardButton", 95, "icon_camera", "Follow", [shop] { shop->ShareToInstagram(); },
             &shop->instagramRewardImage);
  FreeButton(box, "LikeRewardButton", 310, "icon_thumb", "Like", [shop] { shop->ShareToFacebook(); },
             &shop->facebookRewardImage);

  // The rescue refill: open once all five free rescues are used and the
  // balance holds 1000 gems; it costs 500.
  auto* refillTitle = Text(Child(box, "RefillTitle", {0.5f, 0.5f}, {-130, kRefillY + 20}, {560, 52}),
                           "REFILL 5 RESCUES", 42, Color::White());
  refillTitle->align = engine::TextAlign::Left;
  auto* refillNote = Text(Child(box, "RefillNote", {0.5f, 0.5f}, {-130, kRefillY - 24}, {560, 40}),
                          "once all are used, from 1000 diamonds", 28, kSoft, false);
  refillNote->align = engine::TextAlign::Left;
  SceneObject* refill = PriceButton(box, "RescueRefillButton", {300, kRefillY}, SocialShareManager::kRefillCost,
                                    [shop] { shop->UpdateCountRescue(); });
  shop->UpdateCountButton = refill->GetComponent<engine::PushButton>();
  auto* gate = panelObj->AddComponent<EnablerImages>();
  gate->UpdateCountButton = shop->UpdateCountButton;
  SceneObject* lock = Child(refill, "RefillLock", {1.f, 1.f}, {-6, -10}, {64, 64});
  Image(lock, "icon_lock");
  auto* lockFollows = refill->AddComponent<EnablerButton>();
  lockFollows->ImageObject = lock;

  (void)root;
  return panelObj;
}

}  // namespace screens

// The shop: three packs of power-ups bought with coins, the refill of the
// free rescues, and one-time coin rewards for sharing the game in a
// messenger and for visiting its pages on two social networks.
//
// A purchase starts a cooldown that locks the purchase buttons; its
// deadline is kept on the wall clock (see Cooldowns), so it carries over a
// restart. Each pack's button takes presses once the lock has run out and
// the balance reaches that pack's price; a purchase asked for below the
// price all the same is refused with a fading message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class FadeGroup;
class PushButton;
class SoundSource;
class TextVisual;
}  // namespace engine

class SocialShareManager : public engine::Component {
 public:
  static constexpr int kShareReward = 100;
  static constexpr int kRefillCost = 500;

  std::string imageName = "Splash_Logo.png";
  std::string gameLink;  // the game's store page, put in the shared text
  std::string messageText = "Check out this awesome game!";
  // Addresses opened through the platform: the messenger's share link (its
  // "/" path takes the text in the query key "text") and the game's pages
  // on the photo network and on the social network.
  std::string messengerLink, photoPageLink, socialPageLink;

  // The purchase buttons the cooldown locks: one per pack, in the order
  // Beginner, Expert, Ultra (PackCost).
  std::vector<engine::PushButton*> purchasePowerupButton;
  float purchaseCooldownDuration = 300;  // seconds
  std::string purchaseCooldownKey = "PurchasePowerupCooldown";
  // The badges on the share buttons, shown until their reward is paid.
  engine::SceneObject* whatsappRewardImage = nullptr;
  engine::SceneObject* instagramRewardImage = nullptr;
  engine::SceneObject* facebookRewardImage = nullptr;
  // The confirmation that grows and fades in after a purchase or a refill.
  engine::SceneObject* purchaseEffectObject = nullptr;
  engine::SoundSource* purchaseSoundEffect = nullptr;
  engine::FadeGroup* effectCanvasGroup = nullptr;  // found on the effect at start
  engine::SceneObject* effectRect = nullptr;       // likewise
  float effectTimer = 0;
  float effectDuration = 1.2f;
  bool effectActive = false;
  engine::SceneObject* EnableImageOnCooldown = nullptr;  // shown while the cooldown runs

  // The packs: Beginner, Expert, Ultra (counts from the layout).
  int BeginnerHintCount = 0, BeginnerHammerCount = 0, BeginnerUndoCount = 0, BeginnerCost = 500;
  int ExpertHintCount = 0, ExpertHammerCount = 0, ExpertUndoCount = 0, ExpertCost = 1000;
  int UltraHintCount = 0, UltraHammerCount = 0, UltraUndoCount = 0, UltraCost = 1500;

  // The refusal message's fade and how long it stays (game seconds).
  float fadeTime = 0.3f, stayTime = 1.2f;
  engine::TextVisual* purchaseMessageText = nullptr;
  engine::PushButton* UpdateCountButton = nullptr;  // the rescue refill

  // ---- the shop's controls
  void PurchaseBeginner();
  void PurchaseExpertPack();
  void PurchaseUltraPack();
  void ShareToWhatsApp();
  void ShareToInstagram();
  void ShareToFacebook();
  void UpdateCountRescue();

  void PurchasePowerUpPack(int cost, int hints, int hammers, int undos, const std::string& packName);
  void RewardCoins(int amount);
  void UpdatePurchaseButtonInteractable();
  void HideAlreadyClaimedShareRewards();
  void CheckPurchaseCooldown();
  // Seconds the purchase cooldown has left; 0 when the buttons are free.
  int64_t CooldownLeft() const;
  // The price of the pack of purchase button `i`.
  int PackCost(size_t i) const;

  void OnCreated() override;
  void OnShown() override;
  void OnFrame() override;

 private:
  void PlayEffect();
  void OpenLink(const std::string& url);
  // Pays `kShareReward` once for the channel of `key` and hides its badge.
  void PayShareOnce(const char* key, engine::SceneObject* badge);
  // Waits until the stored deadline has passed, then frees the buttons.
  engine::Routine CooldownSequence();
  engine::Routine FadeMessage(std::string message, float fade, float stay);

  engine::RoutineHandle cooldown_;
};

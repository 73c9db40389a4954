/*
 * Sells packs against the coin balance, locks their buttons until a stored deadline, and pays
 * share rewards once per channel. Which buttons take a press follows from that deadline and the
 * current balance, worked out again each frame so that a change of either soon shows. A purchase
 * books coins, stocks and deadline, flushes them, then leaves a routine waiting on the deadline;
 * showing the shop takes the wait up again. The confirmation effect is advanced by the frame step,
 * while the refusal message runs as a routine of its own.
 */
#include "economy/SocialShareManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/store/PrefKeys.h"
#include "economy/Balance.h"
#include "economy/Cooldowns.h"
#include "economy/RewardFlight.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "engine/Url.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"
#include "language/LocalizedText.h"

using engine::Prefs;

namespace {

// Rounds to the nearest second and never goes below 0: 299.6 gives 300, -2 gives 0.
int64_t WholeSeconds(float seconds) {
  return std::max<int64_t>(0, std::llround(seconds));
}

}  // namespace

void SocialShareManager::OnCreated() {
  // The effect needs a fade group for its opacity, so one is added when the object has none. It
  // stays hidden until PlayEffect.
  if (purchaseEffectObject) {
    effectCanvasGroup = purchaseEffectObject->GetComponent<engine::FadeGroup>();
    if (!effectCanvasGroup) effectCanvasGroup = purchaseEffectObject->AddComponent<engine::FadeGroup>();
    effectRect = purchaseEffectObject;
    purchaseEffectObject->SetActive(false);
  }
}

void SocialShareManager::OnShown() {
  // Hiding the shop stops its routines, so the cooldown is taken up again
  // from its stored deadline at every showing.
  CheckPurchaseCooldown();
  // Must follow the cooldown check, which frees the buttons by time alone; this call locks again
  // those whose pack costs more than the balance.
  UpdatePurchaseButtonInteractable();
  HideAlreadyClaimedShareRewards();
}

int64_t SocialShareManager::CooldownLeft() const {
  return Cooldowns::Remaining(purchaseCooldownKey, WholeSeconds(purchaseCooldownDuration));
}

void SocialShareManager::CheckPurchaseCooldown() {
  const int64_t left = CooldownLeft();
  for (engine::PushButton* b : purchasePowerupButton)
    if (b) b->SetInteractable(left == 0);
  if (left > 0) {
    // A routine still waiting is replaced, so that two never wait on the same deadline.
    if (cooldown_.Running()) StopRoutine(cooldown_);
    cooldown_ = StartRoutine(CooldownSequence());
  }
}

int SocialShareManager::PackCost(size_t i) const {
  const int costs[] = {BeginnerCost, ExpertCost, UltraCost};
  // Buttons past the third are priced as Ultra, so a longer button list never reads past the
  // table.
  return i < std::size(costs) ? costs[i] : UltraCost;
}

// With 1200 coins, no cooldown and the default prices, the buttons at 500 and 1000 take presses
// and the one at 1500 does not.
void SocialShareManager::UpdatePurchaseButtonInteractable() {
  const bool cooling = CooldownLeft() > 0;
  const int balance = Balance::Coins();
  // A button takes a press only for a pack the balance can pay: one below
  // its price that looked pressable would refuse every press.
  for (size_t i = 0; i < purchasePowerupButton.size(); ++i)
    if (engine::PushButton* b = purchasePowerupButton[i]) b->SetInteractable(!cooling && balance >= PackCost(i));
  if (EnableImageOnCooldown) EnableImageOnCooldown->SetActive(cooling);
}

void SocialShareManager::HideAlreadyClaimedShareRewards() {
  const std::pair<const char*, engine::SceneObject*> channels[] = {{PrefKeys::SharedToWhatsApp, whatsappRewardImage},
                                                                   {PrefKeys::SharedToInstagram, instagramRewardImage},
                                                                   {PrefKeys::SharedToFacebook, facebookRewardImage}};
  // A channel not paid yet (again so after the full reset) shows its badge.
  for (const auto& [key, badge] : channels)
    if (badge) badge->SetActive(Prefs().GetInt(key, 0) != 1);
}

void SocialShareManager::OnFrame() {
  // Comes before the early return, since the buttons must follow balance and deadline even when no
  // effect is playing.
  UpdatePurchaseButtonInteractable();
  if (!effectActive || !purchaseEffectObject) return;
  const float dt = GetScene().Clock().deltaTime;
  effectTimer += dt;
  const float scale = purchaseEffectObject->LocalScale().x;
  if (scale < 1.f) {
    // Each frame closes a share of the gap to full size: at 0.02 s a frame the share is 0.1, so
    // the scale goes 0, 0.1, 0.19. A frame of 0.2 s or more is held to a share of 1 and cannot
    // overshoot. Opacity rises evenly instead, reaching 1 after about 0.2 s.
    const float f = std::clamp(5.f * dt, 0.f, 1.f);
    purchaseEffectObject->SetLocalScale(engine::Vec3::One(scale + (1.f - scale) * f));
    if (effectCanvasGroup) effectCanvasGroup->alpha = std::min(1.f, effectCanvasGroup->alpha + 5.f * dt);
  }
  if (effectTimer >= effectDuration) {
    purchaseEffectObject->SetActive(false);
    effectActive = false;
  }
}

void SocialShareManager::PurchaseBeginner() {
  PurchasePowerUpPack(BeginnerCost, BeginnerHintCount, BeginnerHammerCount, BeginnerUndoCount, "Beginner");
}

void SocialShareManager::PurchaseExpertPack() {
  PurchasePowerUpPack(ExpertCost, ExpertHintCount, ExpertHammerCount, ExpertUndoCount, "Expert");
}

void SocialShareManager::PurchaseUltraPack() {
  PurchasePowerUpPack(UltraCost, UltraHintCount, UltraHammerCount, UltraUndoCount, "Ultra");
}

// A balance equal to the price is enough. A refusal touches neither balance nor deadline.
void SocialShareManager::PurchasePowerUpPack(int cost, int hints, int hammers, int undos,
                                             const std::string& packName) {
  const int balance = Balance::Coins();
  if (balance < cost) {
    engine::Log::Info("Not Enough Diamonds To Purchase " + packName + " pack.");
    StartRoutine(FadeMessage(language::Tr("Not Enough Diamonds!"), fadeTime, stayTime));
  } else {
    Balance::AddCoins(-static_cast<int64_t>(cost));
    Balance::AddStocks(hints, hammers, undos);
    engine::Log::Info("Purchased " + packName + " pack: " + std::to_string(hints) + " Hints, " +
                      std::to_string(hammers) + " Hammers, " + std::to_string(undos) + " Undos for " +
                      std::to_string(cost) + " Coins.");
    PlayEffect();
    for (engine::PushButton* b : purchasePowerupButton)
      if (b) b->SetInteractable(false);
    const int64_t duration = WholeSeconds(purchaseCooldownDuration);
    // The deadline is stored before Save, so the same flush covers it, and before the routine
    // starts, which could otherwise find no time left and free the buttons at once.
    Cooldowns::Start(purchaseCooldownKey, duration);
    Prefs().Save();
    if (cooldown_.Running()) StopRoutine(cooldown_);
    cooldown_ = StartRoutine(CooldownSequence());
  }
  UpdatePurchaseButtonInteractable();
}

void SocialShareManager::PlayEffect() {
  if (!purchaseEffectObject) return;
  purchaseEffectObject->SetActive(true);
  // Size, opacity and timer return to zero, so a call while the effect still shows restarts it
  // from the beginning. A sound still playing runs on.
  purchaseEffectObject->SetLocalScale(engine::Vec3::One(0));
  if (effectCanvasGroup) effectCanvasGroup->alpha = 0;
  effectTimer = 0;
  effectActive = true;
  if (purchaseSoundEffect && !purchaseSoundEffect->IsPlaying()) purchaseSoundEffect->Play();
}

engine::Routine SocialShareManager::CooldownSequence() {
  // On the stored deadline and the wall clock: a clock moved on ends the
  // cooldown with it, one set back cannot stretch it.
  co_await engine::Until([this] { return CooldownLeft() == 0; });
  // Frees the buttons by time alone; the last call locks again those the balance cannot pay.
  for (engine::PushButton* b : purchasePowerupButton)
    if (b) b->SetInteractable(true);
  Prefs().DeleteKey(purchaseCooldownKey);
  UpdatePurchaseButtonInteractable();
}

// The text is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first wait.
engine::Routine SocialShareManager::FadeMessage(std::string message, float fade, float stay) {
  engine::TextVisual* label = purchaseMessageText;
  if (!label) co_return;
  label->text = message;
  auto setAlpha = [label](float a) { label->color.a = std::clamp(a, 0.f, 1.f); };
  // With a fade of 0.3 s and frames of 0.2 s the opacity goes to 0.67, then 1.33 held at 1. The
  // step that completes the fade does not wait for another frame, so the stay begins at once.
  for (float t = 0; t < fade;) {
    t += GetScene().Clock().deltaTime;
    setAlpha(fade > 0 ? t / fade : 1.f);
    if (t < fade) co_await engine::NextFrame();
  }
  co_await engine::Wait(stay);
  for (float t = 0; t < fade;) {
    t += GetScene().Clock().deltaTime;
    setAlpha(fade > 0 ? 1.f - t / fade : 0.f);
    if (t < fade) co_await engine::NextFrame();
  }
  setAlpha(0);
}

void SocialShareManager::RewardCoins(int amount) {
  Balance::AddCoins(amount);
  Prefs().Save();
  engine::Log::Info("Rewarded " + std::to_string(amount) + " coins. New total: " + std::to_string(Balance::Coins()));
  UpdatePurchaseButtonInteractable();
}

void SocialShareManager::OpenLink(const std::string& url) {
  platform::Platform* machine = GetScene().GetPlatform();
  if (!machine || !machine->OpenUrl(url)) engine::Log::Warning("SocialShareManager: could not open " + url);
}

void SocialShareManager::PayShareOnce(const char* key, engine::SceneObject* badge) {
  // The stored flag decides, not the badge: 0 pays and becomes 1, so later presses only refresh
  // the buttons.
  if (Prefs().GetInt(key, 0) == 0) {
    RewardCoins(kShareReward);
    // From the button's badge, which showed the reward.
    RewardFlight::Send(Balance::Held::Gems, kShareReward, badge ? badge : Object());
    if (badge) badge->SetActive(false);
    Prefs().SetInt(key, 1);
    Prefs().Save();
  }
  UpdatePurchaseButtonInteractable();
}

// Message and link are escaped as one value; left raw, an "&" in the link would end the query
// parameter early.
void SocialShareManager::ShareToWhatsApp() {
  // The message in the player's language; the link as it is.
  OpenLink(messengerLink + "/?text=" + engine::EscapeUrl(language::Tr(messageText) + "\n" + gameLink));
  PayShareOnce(PrefKeys::SharedToWhatsApp, whatsappRewardImage);
}

void SocialShareManager::ShareToInstagram() {
  OpenLink(photoPageLink);
  PayShareOnce(PrefKeys::SharedToInstagram, instagramRewardImage);
}

void SocialShareManager::ShareToFacebook() {
  OpenLink(socialPageLink);
  PayShareOnce(PrefKeys::SharedToFacebook, facebookRewardImage);
}

// A refill sets the stored count back to 0. With a count of 3 and 620 coins it leaves 120 coins;
// exactly 500 coins are enough.
void SocialShareManager::UpdateCountRescue() {
  const int count = Prefs().GetInt(PrefKeys::RescueCount, 0);
  const int balance = Balance::Coins();
  if (count < 1) {
    // Nothing to refill: the count stays as it is.
    if (UpdateCountButton) UpdateCountButton->SetInteractable(false);
    Prefs().SetInt(PrefKeys::RescueCount, count);
    Prefs().Save();
    engine::Log::Info("Rescue Count Updated: " + std::to_string(count));
    PlayEffect();
    UpdatePurchaseButtonInteractable();
    return;
  }
  if (balance < kRefillCost) {
    if (UpdateCountButton) UpdateCountButton->SetInteractable(false);
    return;
  }
  Balance::AddCoins(-kRefillCost);
  Prefs().Save();
  if (UpdateCountButton) UpdateCountButton->SetInteractable(true);
  Prefs().SetInt(PrefKeys::RescueCount, 0);
  Prefs().Save();
  engine::Log::Info("Rescue Count Updated: 0");
  PlayEffect();
  UpdatePurchaseButtonInteractable();
}

/*
 * Shows the simulated ad network's banner and full-screen ad on the game's canvas and passes the
 * player's close request back to it. Attach builds both object trees once, hidden. From then on
 * OnFrame advances the network's ad clock, asks what is showing and has Refresh and RefreshBanner
 * copy the answer into the labels and images. What shows, for how long and whether it may close is
 * decided by the network; the view keeps only its scene objects and what it last displayed.
 * OnDestroyed gives up the service screen before it lets the network go.
 */
#include "sdk/AdViews.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "sdk/ServiceScreens.h"
#include "sdk/ViewParts.h"

namespace sdk {

using engine::Color;
using engine::SceneObject;
using view::Child;
using view::Image;
using view::Label;

namespace {

constexpr Color kInk{0.11f, 0.13f, 0.31f, 1};
constexpr Color kInkSoft{0.30f, 0.33f, 0.50f, 1};
constexpr Color kNote{0.70f, 0.74f, 0.92f, 1};
constexpr Color kPillDark{1, 1, 1, 1};
constexpr Color kEarned{0.55f, 0.95f, 0.45f, 1};

// The progress bar is placed from the art height: its centre lies at -40 - 660 - 22 = -722 from
// the card's top, just under the art, whose lower edge is at -700.
constexpr float kArtWidth = 880, kArtHeight = 660;
constexpr float kProgressWidth = 880;

}  // namespace

void AdViews::Attach(SceneObject* canvas) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"ad_card", "ad_banner", "ad_tag", "ad_pill", "ad_pill_short", "btn_round", "icon_close", "btn_pill_green",
                             "btn_pill_blue"})
    res.LoadSprite(sprite);
  // The art of every creative is loaded here, so showing an ad later only has to set a sprite
  // name.
  for (const Creative& c : SimulatedAds::Creatives()) res.LoadSprite(c.art);

  // ---- the banner, under the full-screen ad
  const AdSize size = AdSize::Banner();
  const engine::Vec2 bannerSize{size.width * AdSize::kCanvasUnitsPerUnit, size.height * AdSize::kCanvasUnitsPerUnit};
  // Positions are those of centres, so half the height as y offset puts the banner's lower edge on
  // the canvas's bottom edge.
  banner_ = Child(canvas, "AdBanner", {0.5f, 0.f}, {0, bannerSize.y * 0.5f}, bannerSize);
  Image(banner_, "ad_banner")->raycastTarget = true;
  bannerArt_ = Image(Child(banner_, "AdBannerArt", {0.f, 0.5f}, {100, 0}, {160, 120}), "");
  // Centred at 445 and 490 wide, the title starts at 200, clear of the art, which ends at 180.
  bannerTitle_ = Label(Child(banner_, "AdBannerTitle", {0.f, 0.5f}, {445, 34}, {490, 54}), "", 40, kInk);
  bannerTitle_->align = engine::TextAlign::Left;
  bannerLine_ = Label(Child(banner_, "AdBannerLine", {0.f, 0.5f}, {445, -26}, {490, 66}), "", 25, kInkSoft, false);
  bannerLine_->align = engine::TextAlign::Left;
  bannerLine_->wrap = true;
  SceneObject* bannerAction = Child(banner_, "AdBannerAction", {1.f, 0.5f}, {-130, 0}, {220, 66});
  Image(bannerAction, "btn_pill_blue");
  bannerAction_ = Label(Child(bannerAction, "Label", {0.5f, 0.5f}, {0, 4}, {200, 46}), "", 27, Color::White());
  SceneObject* bannerTag = Child(banner_, "AdBannerTag", {0.f, 1.f}, {34, -20}, {48, 28});
  Image(bannerTag, "ad_tag");
  bannerTag_ = Label(Child(bannerTag, "Label", {0.5f, 0.5f}, {0, 0}, {48, 28}), "Ad", 20, kInk);
  banner_->SetActive(false);

  // ---- the full-screen ad
  screen_ = view::StretchedChild(canvas, "AdScreen");
  // The backdrop takes every touch: nothing under the ad is pressed.
  Image(view::WindowChild(screen_, "AdBackdrop"), "", {0.05f, 0.06f, 0.13f, 1})->raycastTarget = true;

  SceneObject* card = Child(screen_, "AdCard", {0.5f, 0.5f}, {0, -10}, {960, 1440});
  Image(card, "ad_card");
  art_ = Image(Child(card, "AdArt", {0.5f, 1.f}, {0, -40 - kArtHeight * 0.5f}, {kArtWidth, kArtHeight}), "");
  progress_ = Child(card, "AdProgress", {0.5f, 1.f}, {0, -40 - kArtHeight - 22}, {kProgressWidth, 16});
  Image(progress_, "", {0.85f, 0.87f, 0.95f, 1});
  // Starts with no width; Refresh sets width and position together as the video runs.
  progressFill_ = Child(progress_, "AdProgressFill", {0.f, 0.5f}, {0, 0}, {0, 16});
  Image(progressFill_, "", {0.36f, 0.78f, 0.29f, 1});
  title_ = Label(Child(card, "AdTitle", {0.5f, 1.f}, {0, -820}, {860, 100}), "", 74, kInk);
  line_ = Label(Child(card, "AdLine", {0.5f, 1.f}, {0, -960}, {800, 170}), "", 44, kInkSoft, false);
  line_->wrap = true;
  Label(Child(card, "AdRating", {0.5f, 1.f}, {0, -1080}, {600, 60}), "\u2605\u2605\u2605\u2605\u2605  4.8", 42,
        {0.96f, 0.70f, 0.13f, 1});
  SceneObject* action = Child(card, "AdAction", {0.5f, 0.f}, {0, 150}, {600, 180});
  Image(action, "btn_pill_green");
  action_ = Label(Child(action, "Label", {0.5f, 0.5f}, {0, 11}, {540, 120}), "", 64, Color::White());

  SceneObject* tag = Child(screen_, "AdTag", {0.f, 1.f}, {110, -100}, {120, 64});
  Image(tag, "ad_tag");
  tag_ = Label(Child(tag, "Label", {0.5f, 0.5f}, {0, 0}, {120, 64}), "Ad", 40, kInk);

  // Shares the top right corner with the waiting pill below; Refresh shows exactly one of the two,
  // depending on CanClose.
  closeButton_ = view::Control(screen_, kCloseName, {1.f, 1.f}, {-105, -100}, {130, 130}, "btn_round", [this] {
    if (network) network->Close();
  });
  Image(Child(closeButton_, "Icon", {0.5f, 0.5f}, {0, 4}, {80, 80}), "icon_close");
  closeWait_ = Child(screen_, "AdCloseWait", {1.f, 1.f}, {-170, -100}, {280, 84});
  Image(closeWait_, "ad_pill_short", kPillDark);
  closeWaitText_ = Label(Child(closeWait_, "Label", {0.5f, 0.5f}, {0, 0}, {260, 70}), "", 38, Color::White());

  reward_ = Child(screen_, "AdReward", {0.5f, 1.f}, {0, -100}, {440, 84});
  rewardBack_ = Image(reward_, "ad_pill", kPillDark);
  rewardText_ = Label(Child(reward_, "Label", {0.5f, 0.5f}, {0, 0}, {420, 70}), "", 38, Color::White());

  note_ = Label(Child(screen_, "AdNote", {0.5f, 0.f}, {0, 70}, {900, 60}), "", 32, kNote, false);
  screen_->SetActive(false);

  // Reported last, when the objects that show a full-screen ad exist. OnDestroyed takes it back.
  if (network) network->SetFullScreenView(true);
}

void AdViews::OnDestroyed() {
  SetServiceScreen(this, false);
  if (network) network->SetFullScreenView(false);
  // The network's thread stops here, while the scene's hand-over still lives.
  network.reset();
}

// Zero before Attach and while the banner is hidden, otherwise its height in canvas units.
float AdViews::BannerHeight() const {
  return banner_ && banner_->ActiveSelf() ? banner_->Size().y : 0.f;
}

// Empty when there is no network or no full-screen ad; any kind other than Rewarded is named
// "interstitial".
std::string AdViews::ShowingName() const {
  const SimulatedAds::Showing* look = network ? network->FullScreen() : nullptr;
  if (!look) return {};
  return look->kind == SimulatedAds::Kind::Rewarded ? "rewarded" : "interstitial";
}

void AdViews::OnFrame() {
  if (!network) return;
  // The screen covered the game when this frame began: its back key is the
  // ad's, even in the frame that closes it.
  const bool covered = network->FullScreen() != nullptr;
  if (covered) {
    // Unscaled time keeps the ad's countdown running even when the game's own time is slowed or
    // stopped.
    if (!paused_) network->Tick(GetScene().Clock().unscaledDeltaTime);
    if (GetScene().Input().BackPressed() && network->CanClose()) network->Close();
  }
  // The service screen is claimed and released only on a change. As `covered` was read before
  // Close, an ad closed by the back key in this frame still counts as covering, and the release
  // follows in the next frame.
  if (covered != covering_) {
    covering_ = covered;
    SetServiceScreen(this, covered);
  }
  // Asked again, since Tick or Close may have changed the answer; a closed ad is hidden in the
  // same frame.
  if (const SimulatedAds::Showing* look = network->FullScreen())
    Refresh(*look);
  else if (screen_ && screen_->ActiveSelf())
    screen_->SetActive(false);
  RefreshBanner();
}

void AdViews::SetCreative(const Creative& c, bool personalised) {
  // The title stands for the whole creative: while the screen is up and the title is unchanged,
  // nothing is copied. A hidden screen always takes the new values.
  if (shownTitle_ == c.title && screen_->ActiveSelf()) return;
  shownTitle_ = c.title;
  art_->sprite = c.art;
  title_->text = c.title;
  line_->text = c.line;
  action_->text = c.action;
  personalised_ = personalised;
}

// Relies on OnFrame having checked `network`, which it uses without a test of its own.
void AdViews::Refresh(const SimulatedAds::Showing& look) {
  if (!screen_) return;
  // Must come before the screen is activated, because SetCreative takes a hidden screen as the
  // sign of a new showing.
  SetCreative(look.creative, look.personalised);
  if (!screen_->ActiveSelf()) {
    screen_->SetActive(true);
    // Moved to the end of its siblings at each opening, so it also covers canvas children added
    // after Attach.
    screen_->SetAsLastSibling();
  }
  const bool video = look.kind == SimulatedAds::Kind::Rewarded;
  // Rounded up and never negative: 12.4 s into a 30 s ad leaves 17.6, shown as 18.
  const int left = static_cast<int>(std::ceil(std::max(0.0, look.length - look.seconds)));
  const bool canClose = network->CanClose();
  closeButton_->SetActive(canClose);
  closeWait_->SetActive(!canClose);
  // At least 1, so the pill never reads 0 while closing is still refused.
  if (!canClose) closeWaitText_->text = Say("Close in {0}", {std::to_string(std::max(1, left))});
  tag_->text = Say("Ad");

  reward_->SetActive(video);
  progress_->SetActive(video);
  if (video && !look.earned)
    note_->text = Say("Close before the end and there is no reward");
  else if (video)
    note_->text = Say("Reward earned: close to go back to the game");
  else
    note_->text = Say(personalised_ ? "Sample ad from the Cindral test network"
                                    : "Sample ad from the Cindral test network, not personalised");
  if (video) {
    rewardText_->text = look.earned ? Say("Reward earned!") : Say("Reward in {0} s", {std::to_string(left)});
    rewardText_->color = look.earned ? kEarned : Color::White();
    // The share played, capped at 1; a length of zero counts as finished instead of dividing by
    // it.
    const float done = look.length > 0 ? static_cast<float>(std::min(1.0, look.seconds / look.length)) : 1.f;
    const float w = kProgressWidth * done;
    progressFill_->SetSize({w, 16});
    // The fill's centre moves by half its width, which holds its left end still: at 12 of 30 s it
    // is 352 wide and centred at 176.
    progressFill_->SetAnchoredPosition({w * 0.5f, 0});
  }
}

void AdViews::RefreshBanner() {
  if (!banner_) return;
  const auto look = network->VisibleBanner();
  if (!look) {
    if (banner_->ActiveSelf()) banner_->SetActive(false);
    return;
  }
  bannerArt_->sprite = look->creative.art;
  bannerTitle_->text = look->creative.title;
  bannerLine_->text = look->creative.line;
  bannerAction_->text = look->creative.action;
  bannerTag_->text = Say("Ad");
  // Shown only after its contents are set, so the previous banner's text doesn't appear.
  if (!banner_->ActiveSelf()) banner_->SetActive(true);
}

}  // namespace sdk

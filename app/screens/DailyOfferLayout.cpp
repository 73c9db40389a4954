#include "app/screens/DailyOfferLayout.h"

#include <memory>
#include <string>
#include <vector>

#include "ads/Base.h"
#include "app/audio/AudioSystem.h"
#include "app/screens/HomePageLoader.h"
#include "app/screens/RewardLayoutParts.h"
#include "app/shell/UIManager.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Layout.h"
#include "app/ui/PopupController.h"
#include "app/ui/Slider.h"
#include "economy/DailyButton.h"
#include "economy/DailyClaim.h"
#include "economy/DailyOffer.h"
#include "economy/DateDisplay.h"
#include "economy/RewardedIncreament.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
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

constexpr Vec2 kBoxSize{1000, 1222};
constexpr Vec2 kCard{200, 260};
constexpr Vec2 kBigCard{420, 260};
constexpr float kRow1Y = 165, kRow2Y = -115;
constexpr float kCardStep = 220;
constexpr float kBarY = -335;
constexpr float kButtonsY = -468;
constexpr float kPillWidth = 420;

bool VideoReady() {
  return Base::_instance && Base::_instance->IsRewardReady();
}

// Time left until the next claim opens, "HH:MM:SS" (more hours than a
// day's after the clock was set back).
std::string UntilNextClaim() {
  const int64_t left = DailyClaim::SecondsUntilNextDay(engine::Prefs().GetString(PrefKeys::LastClaimDate, ""),
                                                       engine::WallClock::LocalNow());
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(left / 3600),
                static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
  return text;
}

// What the screen shows around the daily logic: the streak label, the
// claim button centred while the double one hides, the countdown to the
// next day and the bonus video button.
class DailyScreenLook : public engine::Component {
 public:
  engine::TextVisual* streak = nullptr;
  engine::SceneObject* claim = nullptr;
  engine::SceneObject* doubleClaim = nullptr;
  engine::TextVisual* countdown = nullptr;
  engine::SceneObject* videoBonus = nullptr;  // beside the countdown, which moves over for it

  void OnFrame() override {
    // What the bar counts: claims, on over a broken streak, seven a round.
    if (streak)
      streak->text = language::Tr("Gifts collected: {0}/7",
                                  {std::to_string(engine::Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0))});
    if (claim && doubleClaim)
      claim->SetAnchoredPosition({doubleClaim->ActiveSelf() ? -kPillWidth * 0.55f : 0.f, claim->AnchoredPosition().y});
    if (countdown) countdown->text = language::Tr("Next gift in {0}", {UntilNextClaim()});
    // The bonus video pays the day-seven marker; before it there is nothing
    // to pay, and without a video there is nothing to watch.
    if (videoBonus) {
      videoBonus->SetActive(VideoReady() && engine::Prefs().GetInt(PrefKeys::SelectedDailyReward, 0) > 0);
      if (countdown) {
        engine::SceneObject* o = countdown->Object();
        o->SetAnchoredPosition({videoBonus->ActiveSelf() ? -220.f : 0.f, o->AnchoredPosition().y});
      }
    }
  }
};

// The gem pile and the power-ups a day pays, on its card: the pile in the
// middle, or to the left of a column of the power-ups' badges, over the
// amount. Returns where the pile is: a claimed day's tick goes over it,
// clear of the numbers.
Vec2 CardReward(SceneObject* card, const DailyReward& r) {
  const std::pair<int, const char*> extras[] = {{r.hint, "icon_hint"}, {r.hammer, "icon_hammer"}, {r.undo, "icon_undo"}};
  std::vector<const char*> icons;
  for (const auto& [count, icon] : extras)
    if (count > 0) icons.push_back(icon);
  const Vec2 pile = icons.empty() ? Vec2{0, 12} : Vec2{-28, 12};
  Image(Child(card, "Gems", {0.5f, 0.5f}, pile, icons.empty() ? Vec2{120, 87} : Vec2{106, 77}), "gem_pile");
  Text(Child(card, "Amount", {0.5f, 0.5f}, {0, -64}, {170, 50}), parts::Lead('+', r.coins), 44, kGold);
  // One badge beside the pile's middle, two one above the other.
  const float step = 52, top = 12 + step * 0.5f * (static_cast<float>(icons.size()) - 1);
  for (size_t i = 0; i < icons.size(); ++i)
    parts::PowerUpBadge(card, std::string("Extra") + icons[i], {62, top - step * static_cast<float>(i)}, 50, icons[i]);
  return pile;
}

// The line of a popup for what a claim paid: the gems, and the power-ups
// when it paid any.
const char* PaidLine(const DailyReward& paid) {
  return paid.hint + paid.hammer + paid.undo > 0 ? "+{0} DIAMONDS + POWER-UPS" : "+{0} DIAMONDS";
}
// The gems alone in large letters; with the power-ups on one line, smaller.
float PaidSize(const DailyReward& paid) {
  return paid.hint + paid.hammer + paid.undo > 0 ? 48 : 70;
}

// The flash after a day's claim: a banner with what was paid, written when
// the claim has paid (WritePaid).
SceneObject* DayPopup(SceneObject* box, int day, const DailyReward& row) {
  SceneObject* popup = Child(box, ("DayPopup" + std::to_string(day)).c_str(), {0.5f, 0.5f}, {0, 10}, {700, 197});
  Image(popup, "banner");
  parts::Words(Child(popup, "Line", {0.5f, 0.5f}, {0, 6}, {640, 110}), PaidLine(row), {std::to_string(row.coins)},
               PaidSize(row),
               {0.85f, 0.45f, 0.05f, 1});
  return popup;
}

void WritePaid(SceneObject* popup, const DailyReward& paid) {
  SceneObject* line = popup ? popup->Find("Line", false) : nullptr;
  auto* words = line ? line->GetComponent<language::LocalizedText>() : nullptr;
  if (!words) return;
  words->key = PaidLine(paid);
  if (auto* text = line->GetComponent<engine::TextVisual>()) text->fontSize = PaidSize(paid);
  words->args = {std::to_string(paid.coins)};
  words->Refresh();
}

}  // namespace

SceneObject* BuildDailyOffer(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite :
       {"daily_card", "daily_card_on", "daily_card7", "daily_card7_on", "daily_tick", "chest", "gem_pile",
        "calendar_page", "progress_track", "progress_fill", "btn_pill_green", "btn_pill_orange", "btn_round",
        "icon_close", "icon_video", "banner", "coin"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "DailyOffer");
  panelObj->SetActive(false);
  auto* popup = panelObj->AddComponent<PopupController>();
  SceneObject* box = parts::Dialog(panelObj, popup, "Daily", kBoxSize, "DAILY REWARD");
  auto* daily = panelObj->AddComponent<DailyOffer>();
  auto* look = panelObj->AddComponent<DailyScreenLook>();

  ui::CardClose(box, "DailyCloseButton", [popup] {
    AudioSystem::playEffect("btn");
    popup->ClosePopup();
  });

  // Today on a calendar page, and the balance.
  SceneObject* page = Child(box, "Calendar", {0.5f, 0.5f}, {-360, 395}, {150, 169});
  Image(page, "calendar_page");
  auto* date = page->AddComponent<DateDisplay>();
  date->monthText = Text(Child(page, "Month", {0.5f, 0.5f}, {0, 45}, {130, 40}), "", 34, Color::White());
  date->dayText = Text(Child(page, "Day", {0.5f, 0.5f}, {0, -22}, {130, 90}), "", 72, parts::kInk);
  auto* balance = box->AddComponent<RewardedIncreament>();
  balance->DiamondUIText = parts::BalancePill(box, "DailyBalance", {0.5f, 0.5f}, {290, 395}, 300);
  Text(Child(box, "DailySubtitle", {0.5f, 0.5f}, {40, 395}, {300, 110}), "A gift\nevery day!", 42, kSoft)->wrap = true;

  // The seven days: four cards above, three below with the chest of the
  // seventh day twice as wide.
  const std::vector<DailyReward> table = DailyOffer::DefaultRewards();
  for (int i = 0; i < 7; ++i) {
    const bool last = i == 6;
    const Vec2 pos = i < 4 ? Vec2{(static_cast<float>(i) - 1.5f) * kCardStep, kRow1Y}
                     : last ? Vec2{kCardStep, kRow2Y}
                            : Vec2{(static_cast<float>(i - 4) - 1.5f) * kCardStep, kRow2Y};
    const std::string day = std::to_string(i + 1);
    SceneObject* card = Child(box, ("DayCard" + day).c_str(), {0.5f, 0.5f}, pos, last ? kBigCard : kCard);
    daily->dailyButtons.push_back(Image(card, last ? "daily_card7" : "daily_card"));
    daily->rewardedImages.push_back(last ? "daily_card7_on" : "daily_card_on");
    parts::Words(Child(card, "DayLabel", {0.5f, 0.5f}, {0, 87}, {180, 42}), "DAY {0}", {day}, 36, Color::White());
    Vec2 tickAt{-88, -18};  // over the chest or the gem pile, clear of the numbers
    if (last) {
      Image(Child(card, "Chest", {0.5f, 0.5f}, tickAt, {190, 155}), "chest");
      Text(Child(card, "BonusTitle", {0.5f, 0.5f}, {92, 10}, {200, 56}), "BONUS", 50, kGold);
      Text(Child(card, "BonusNote", {0.5f, 0.5f}, {92, -46}, {200, 70}), "diamonds and\npower-ups", 30, kSoft, false)
          ->wrap = true;
    } else {
      tickAt = CardReward(card, table[static_cast<size_t>(i)]);
    }
    SceneObject* tick = Child(card, "Tick", {0.5f, 0.5f}, tickAt, {84, 84});
    Image(tick, "daily_tick");
    tick->SetActive(false);
    daily->dailyImages.push_back(tick);
  }
  auto* tickSound = panelObj->AddComponent<engine::SoundSource>();
  tickSound->clip = std::string(AudioSystem::kFolder) + "newlevel";
  daily->SoundOnTick = tickSound;

  // The streak: days claimed in a row, up to seven.
  auto* streak = Text(Child(box, "DailyStreak", {0.5f, 0.5f}, {0, kBarY + 48}, {620, 48}), "", 38, kSoft, false);
  SceneObject* track = Child(box, "DailyProgress", {0.5f, 0.5f}, {0, kBarY}, {620, 44});
  Image(track, "progress_track");
  SceneObject* fill = track->CreateChild("Fill");
  fill->AddComponent<engine::ClipRegion>();
  Image(Child(fill, "Bar", {0.f, 0.5f}, {310, 0}, {620, 44}), "progress_fill");
  auto* slider = track->AddComponent<ui::Slider>();
  slider->maxValue = 7;
  slider->fill = fill;
  slider->value(0);
  daily->progressSlider = slider;

  // Claim single, or doubled after a rewarded video.
  SceneObject* claim = ui::PillButton(box, "ClaimButton", {0.5f, 0.5f}, {0, kButtonsY}, kPillWidth, "btn_pill_green",
                                      "CLAIM", nullptr);
  SceneObject* doubled = ui::PillButton(box, "DoubleClaimButton", {0.5f, 0.5f}, {kPillWidth * 0.55f, kButtonsY},
                                        kPillWidth, "btn_pill_orange", "CLAIM x2", nullptr);
  // The video's mark at the left end, the label in the room beside it.
  if (SceneObject* label = doubled->Find("Label", false)) {
    label->SetAnchoredPosition({38, label->AnchoredPosition().y});
    label->SetSize({kPillWidth * 0.7f, label->Size().y});
  }
  Image(Child(doubled, "Video", {0.f, 0.5f}, {70, 8}, {76, 76}), "icon_video");
  daily->claimButton = claim->GetComponent<engine::PushButton>();
  daily->reward2xButton = doubled->GetComponent<engine::PushButton>();
  daily->doubleClaimOffered = VideoReady;
  // A video not watched to its end pays nothing: the day stays to claim.
  daily->beforeDoubleClaim = [](std::function<void()> claimIt, std::function<void()> notEarned) {
    if (!VideoReady()) {
      notEarned();
      return;
    }
    Base::_instance->ShowRewarded(std::move(claimIt), std::move(notEarned));
  };
  daily->onClaimed = [] {
    if (HomePageLoader::instance) HomePageLoader::instance->ToggleDailyRewardIcon();
  };

  // After today's claim: come back tomorrow, and once the seventh day is
  // claimed a video for its bonus, at most once a day.
  SceneObject* comeBack = Child(box, "ComeBackPanel", {0.5f, 0.5f}, {0, kButtonsY + 10}, {900, 200});
  Text(Child(comeBack, "ComeBackTitle", {0.5f, 0.5f}, {0, 58}, {880, 64}), "COME BACK TOMORROW!", 54, kGold);
  SceneObject* countdownObj = Child(comeBack, "ComeBackCountdown", {0.5f, 0.5f}, {0, -28}, {440, 50});
  auto* countdown = Text(countdownObj, "", 38, kSoft, false);
  comeBack->SetActive(false);
  daily->comeBackTomorrowPanel = comeBack;
  // The press plays the video; its end pays the marker and rests the button.
  auto onceADay = std::make_shared<DailyButton*>(nullptr);
  SceneObject* video = ui::PillButton(comeBack, "DailyVideoButton", {0.5f, 0.5f}, {220, -28}, 380, "btn_pill_orange",
                                      "     +777", [balance, onceADay, comeBack] {
                                        if (!Base::_instance) return;
                                        Base::_instance->ShowRewarded(
                                            [balance, onceADay, comeBack] {
                                              balance->RewardedUpdate(comeBack->Find("DailyVideoButton"));
                                              if (*onceADay) (*onceADay)->OnButtonClick();
                                            },
                                            [] {});
                                      });
  Image(Child(video, "Video", {0.f, 0.5f}, {70, 7}, {66, 66}), "icon_video");
  *onceADay = video->AddComponent<DailyButton>();
  video->SetActive(false);

  // The flashes after each day's claim, with what it paid: doubled, or the
  // last day's draw.
  for (int i = 0; i < 7; ++i) daily->dayPopups.push_back(DayPopup(box, i + 1, table[static_cast<size_t>(i)]));
  daily->onPaid = [daily] {
    const int index = daily->lastPaid.day - 1;
    if (index >= 0 && index < static_cast<int>(daily->dayPopups.size()))
      WritePaid(daily->dayPopups[static_cast<size_t>(index)], daily->lastPaid);
  };

  look->streak = streak;
  look->claim = claim;
  look->doubleClaim = doubled;
  look->countdown = countdown;
  look->videoBonus = video;
  (void)root;
  return panelObj;
}

}  // namespace screens

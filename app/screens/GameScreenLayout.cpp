#include "app/screens/GameScreenLayout.h"

#include <utility>

#include "ads/Base.h"
#include "ads/Placements.h"
#include "app/screens/BkgPanel.h"
#include "app/screens/BoardTemplates.h"
#include "app/screens/GamePanel.h"
#include "app/shell/UIManager.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Flourish.h"
#include "app/ui/Layout.h"
#include "board/BoardEffects.h"
#include "board/BoardFocus.h"
#include "board/Res.h"
#include "board/Game.h"
#include "board/TouchBase.h"
#include "economy/RewardFlight.h"
#include "engine/ParticleBurst.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"
#include "language/LocalizedText.h"

namespace screens {

using engine::SceneObject;
using engine::Vec2;
using ui::Child;
using ui::RoomChild;
using ui::Image;
using ui::Text;

namespace {

// Board geometry, in canvas units.
constexpr float kCellHeight = 180.f;
constexpr Vec2 kBoardOffset{40.f, 30.f};
constexpr float kBoardY = -70.f;  // the board's centre below the canvas centre

// The bars: the top bar carries the pause button at its left end and makes
// room for the theme button at its right end; the bottom bar the power-ups.
constexpr Vec2 kTopBarSize{1000, 220};
constexpr float kBarButton = 150.f;
constexpr float kBarButtonInset = 95.f;
// The canvas is letterboxed at 9 : 16 on every screen, so a tablet keeps the
// phone's bottom bar height.
constexpr float kBottomBarY = 96.f;
constexpr float kPowerUp = 160.f;
constexpr float kPowerUpSpacing = 230.f;

// The tutorial hand, and where its fingertip rests from the centre of the
// tile it points at: on the face's lower right rim, the hand upright below
// it, small enough that it covers neither that tile's number nor those of
// the tiles next to it on the tutorial's path (above, below, beside).
constexpr Vec2 kHandSize{110.f, 138.f};
constexpr Vec2 kHandTip{40.f, -51.f};
constexpr float kHandTilt = 3.f;

const engine::Color kCaption{0.75f, 0.8f, 1.f, 0.85f};
const engine::Color kInfo{0.85f, 0.9f, 1.f, 1};

// A praise word: a ribbon of the word's colour with its tails and stars, the
// word in white over a soft shadow on its band; it pops in and fades out
// within the time the board shows it. Hidden at rest.
SceneObject* PraiseWord(SceneObject* parent, const char* name, const char* word, engine::Color ribbonColor) {
  SceneObject* o = Child(parent, name, {0.5f, 0.5f}, {0, 330}, {720, 200});
  Image(o, "praise_ribbon", ribbonColor);
  Image(ui::StretchedChild(o, "Sparkle"), "praise_sparkle");
  // The band: x 90..630 and y 30..160 of the ribbon's 720 x 200.
  engine::place::Room(o, {0.15f, 0.15f, 0.17f, 0.22f});
  SceneObject* shadow = ui::RoomChild(o, "Shadow");
  shadow->SetAnchoredPosition({0, -6});
  Text(shadow, word, 96, {0.05f, 0.05f, 0.12f, 0.45f});
  Text(ui::RoomChild(o, "word"), word, 96, engine::Color::White());
  auto* life = o->AddComponent<ui::Flourish>();
  life->growFrom = 0.6f;
  life->growTime = 0.25f;
  life->fadeOutAt = 1.15f;
  life->fadeOutTime = 0.3f;
  life->hideWhenFaded = false;  // the board hides it at 1.5 s
  o->SetActive(false);
  return o;
}

// A power-up button with its glyph and the count badge at its upper right;
// over the badge, shown while the stock is empty, the button of a video that
// grants one (`powerUp` as Base numbers them).
SceneObject* PowerUp(SceneObject* bar, const char* name, const char* videoName, int powerUp, float x,
                     const char* icon, engine::TextVisual** count, SceneObject** video,
                     std::function<void()> onClick) {
  SceneObject* b = ui::RoundButton(bar, name, {0.5f, 0.5f}, {x, 0}, kPowerUp, icon, std::move(onClick));
  SceneObject* badge = Child(b, "Badge", {1.f, 1.f}, {-14, -14}, {66, 66});
  Image(badge, "badge");
  badge->AddComponent<RewardCounter>()->kind =
      powerUp == 0 ? Balance::Held::Hammers : powerUp == 1 ? Balance::Held::Hints : Balance::Held::Undos;
  *count = Text(Child(badge, "Count", {0.5f, 0.5f}, {0, 1}, {60, 44}), "0", 34, engine::Color::White());
  *video = ui::Button(b, videoName, {1.f, 1.f}, {-12, -12}, {84, 84}, "badge_video_off", [powerUp] {
    if (Base::_instance) Base::_instance->WatchVideoFor(powerUp);
  });
  (*video)->SetActive(false);
  return b;
}

// A line that says no video can be played now; it fades out by itself.
SceneObject* NoVideoNotice(SceneObject* panelObj) {
  SceneObject* notice = Child(panelObj, "NoVideoNotice", {0.5f, 0.f}, {0, kBottomBarY + 200}, {780, 150});
  Image(notice, "ad_pill");
  Text(Child(notice, "Text", {0.5f, 0.5f}, {0, 0}, {720, 80}), "No video right now. Try again soon!", 40,
       engine::Color::White());
  auto* life = notice->AddComponent<ui::Flourish>();
  life->growFrom = 0.8f;
  life->fadeOutAt = 1.8f;
  notice->SetActive(false);
  return notice;
}

// A dialog over the dimmed screen: the congratulations on a 64.
SceneObject* Congratulations(SceneObject* panelObj, GamePanel* panel) {
  SceneObject* screen = ui::StretchedChild(panelObj, "CongratulationsScreen");
  Image(ui::WindowChild(screen, "Dim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = Child(screen, "Dialog", {0.5f, 0.5f}, {0, 0}, {720, 880});
  Image(box, "dialog_box");
  SceneObject* ribbon = Child(box, "Ribbon", {0.5f, 0.5f}, {0, 410}, {640, 160});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "txtCongrats"), "WELL DONE!", 72, engine::Color::White());
  Text(Child(box, "txtCongrats64", {0.5f, 0.5f}, {0, 130}, {600, 120}), "You made 64!", 70, {0.18f, 0.22f, 0.42f, 1});
  Text(Child(box, "txtKeepGoing", {0.5f, 0.5f}, {0, 20}, {600, 80}), "Keep merging for more.", 44,
       {0.32f, 0.36f, 0.55f, 1}, false);
  ui::PillButton(box, "CongratsContinueButton", {0.5f, 0.5f}, {0, -220}, 480, "btn_pill_green", "CONTINUE",
                 [panel] { panel->CloseCongratulations(); });
  screen->SetActive(false);
  return screen;
}

// The level-up display's line shows the level the milestone gave: the
// board raises it just after the display shows.
class LevelLine : public engine::Component {
 public:
  engine::TextVisual* label = nullptr;
  void OnFrame() override {
    if (label) label->text = Game::LevelCaption();
  }
};

// One confetti cannon: a burst from a point of the screen, its pieces in
// the tiles' colours and gold.
void ConfettiCannon(SceneObject* parent, const char* name, engine::Vec2 origin, float angle) {
  SceneObject* o = ui::StretchedChild(parent, name);
  auto* burst = o->AddComponent<engine::ParticleBurst>();
  // A quick blast most of the way up the screen, then a slow flutter down:
  // paper has a strong drag and a low falling speed.
  burst->count = 80;
  burst->origin = origin;
  burst->angle = angle;
  burst->spread = 20;
  burst->speedMin = 3000;
  burst->speedMax = 5000;
  burst->gravity = 1600;
  burst->drag = 2.2f;
  burst->lifeMin = 1.2f;
  burst->lifeMax = 1.55f;  // gone before the celebration hides them at 1.6 s
  burst->fadeFrom = 0.6f;
  burst->sizeMin = {26, 14};
  burst->sizeMax = {44, 22};
  for (int level : {0, 1, 2, 3, 5, 6, 10, 18}) burst->colors.push_back(Res::ColorOfLevel(level));
  burst->colors.push_back({1.f, 0.84f, 0.3f, 1});
  burst->colors.push_back(engine::Color::White());
}

}  // namespace

SceneObject* BuildGameScreen(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite :
       {"board_back", "praise_ribbon", "praise_sparkle", "coin", "panel_bar", "btn_round", "btn_round_off", "badge", "icon_pause", "icon_hint",
        "icon_hammer", "icon_undo", "icon_cancel", "dim", "dialog_box", "dialog_ribbon", "btn_pill_green",
        "guide_hand", "crown_popup", "crown_rays", "level_up", "badge_video", "badge_video_off", "ad_pill"})
    res.LoadSprite(sprite);
  RegisterBoardTemplates();

  SceneObject* panelObj = canvas->CreateChild("GamePanel");
  panelObj->Stretch();
  panelObj->SetActive(false);
  // The screen's switch animation: it fades and grows in when shown.
  panelObj->AddComponent<engine::AnimParams>();
  auto* panel = panelObj->AddComponent<GamePanel>();

  // ---- the board
  SceneObject* boardObj = Child(panelObj, "Game", {0.5f, 0.5f}, {0, kBoardY}, {860, 1410});
  // Tiles falling in from above appear at the board's edge.
  boardObj->AddComponent<engine::ClipRegion>();
  SceneObject* boardBack = boardObj->CreateChild("BGActive");
  boardBack->Stretch();
  Image(boardBack, "board_back");
  SceneObject* lines = boardObj->CreateChild("Lines");
  lines->Stretch();
  SceneObject* dotsObj = boardObj->CreateChild("Dots");
  dotsObj->Stretch();
  // Merges' bursts and the hammer's shards, over the tiles.
  SceneObject* effectsObj = boardObj->CreateChild("BoardEffects");
  effectsObj->Stretch();
  auto* effects = effectsObj->AddComponent<BoardEffects>();
  effects->faceSize = kCellHeight * 0.866f * 0.76f * Dot::kRestScale;

  // ---- the top bar: pause, coins, score, level and play time
  SceneObject* top = Child(panelObj, "TopBar", {0.5f, 0.5f}, {0, 0}, kTopBarSize);
  auto* topImage = Image(top, "panel_bar");
  ui::RoundButton(top, "PauseButton", {0.f, 0.5f}, {kBarButtonInset, 0}, kBarButton, "icon_pause",
                  [panel] { panel->OnPauseButton(); });
  SceneObject* coinIcon = Child(top, "CoinIcon", {0.f, 0.5f}, {232, 0}, {64, 64});
  Image(coinIcon, "coin");
  coinIcon->AddComponent<RewardCounter>();
  SceneObject* coins = Child(top, "diamondQuantity", {0.f, 0.5f}, {330, 0}, {120, 60});
  auto* coinLabel = Text(coins, "0", 46, engine::Color::White());
  coinLabel->align = engine::TextAlign::Left;
  // The score with its caption; the tutorial's step takes their place while
  // the hand shows.
  SceneObject* score = Child(top, "labNow", {0.5f, 0.5f}, {0, -22}, {320, 100});
  auto* labNow = Text(score, "0", 84, engine::Color::White());
  SceneObject* scoreCaption = Child(score, "ScoreCaption", {0.5f, 0.5f}, {0, 80}, {300, 50});
  auto* caption = Text(scoreCaption, "SCORE", 38, kCaption);
  SceneObject* guideText = Child(top, "txtGuide", {0.5f, 0.5f}, {0, -22}, {320, 100});
  auto* guideStep = Text(guideText, "1 / 4", 72, engine::Color::White());
  Text(Child(guideText, "GuideTitle", {0.5f, 0.5f}, {0, 80}, {300, 50}), "TUTORIAL", 38, kCaption);
  guideText->SetActive(false);
  SceneObject* level = Child(top, "levelText", {1.f, 0.5f}, {-262, 30}, {200, 52});
  auto* levelLabel = Text(level, "", 34, kInfo);
  language::Localize(levelLabel, "Level : {0}", {"1"});
  SceneObject* clock = Child(top, "labCostTim", {1.f, 0.5f}, {-262, -32}, {200, 52});
  auto* clockLabel = Text(clock, "00:00", 36, {0.85f, 0.9f, 1.f, 0.8f}, false);

  // ---- the bottom bar: hint, hammer and undo, or the hammer's cancel
  SceneObject* bottom = Child(panelObj, "BottomBar", {0.5f, 0.f}, {0, kBottomBarY}, {1080, 180});
  engine::TextVisual *hintCount = nullptr, *hammerCount = nullptr, *undoCount = nullptr;
  SceneObject *hintVideo = nullptr, *hammerVideo = nullptr, *undoVideo = nullptr;
  SceneObject* hint = PowerUp(bottom, "HintButton", "HintVideoButton", 1, -kPowerUpSpacing, "icon_hint", &hintCount,
                              &hintVideo, [panel] { panel->OnLight(); });
  SceneObject* hammer = PowerUp(bottom, "HammerButton", "HammerVideoButton", 0, 0, "icon_hammer", &hammerCount,
                                &hammerVideo, [panel] { panel->OnRemove(); });
  SceneObject* undo = PowerUp(bottom, "UndoButton", "UndoVideoButton", 2, kPowerUpSpacing, "icon_undo", &undoCount,
                              &undoVideo, [panel] { panel->OnUndo(); });
  SceneObject* cancel = ui::RoundButton(bottom, "CancelButton", {0.5f, 0.5f}, {330, 0}, kPowerUp, "icon_cancel",
                                        [panel] { panel->OnCancel(); });
  cancel->SetActive(false);
  SceneObject* cancelLine = Child(bottom, "txtHammer", {0.5f, 0.5f}, {-110, 0}, {660, 80});
  Text(cancelLine, "Tap a tile to smash it", 46, engine::Color::White());
  cancelLine->SetActive(false);

  // ---- the tutorial: what to do, where the power-ups will be, and the
  // hand, whose fingertip is its pivot
  SceneObject* guideLine = Child(panelObj, "GuideCaption", {0.5f, 0.f}, {0, kBottomBarY + 10}, {980, 150});
  auto* guideCaption = Text(guideLine, "", 50, engine::Color::White());
  guideCaption->wrap = true;
  guideLine->SetActive(false);
  // The fingertip touches the tile's lower right rim, beside its number,
  // which stays in sight: the pivot is the fingertip (34, 8 of the hand's
  // 160 x 200) moved by kHandTip from the point the board gives.
  SceneObject* hand = Child(panelObj, "GuideHand", {0.5f, 0.5f}, {0, 0}, kHandSize);
  hand->Layout().pivot = {34.f / 160.f - kHandTip.x / kHandSize.x, 1.f - 8.f / 200.f - kHandTip.y / kHandSize.y};
  hand->SetLocalRotation({0, 0, kHandTilt});
  Image(hand, "guide_hand");
  hand->SetActive(false);

  // ---- the floating score, rising from under the praise words
  SceneObject* floating = Child(panelObj, "floatingScoreText", {0.5f, 0.5f}, {0, 200}, {500, 110});
  auto* floatingText = Text(floating, "+0", 80, {0.2f, 1.f, 0.2f, 1});
  floating->SetActive(false);
  SceneObject* great = PraiseWord(panelObj, "greatObject", "GREAT!", {0.22f, 0.72f, 0.3f, 1});
  SceneObject* awesome = PraiseWord(panelObj, "awesomeObject", "AWESOME!", {0.2f, 0.55f, 0.95f, 1});
  SceneObject* amazing = PraiseWord(panelObj, "amazingObject", "AMAZING!", {0.62f, 0.32f, 0.9f, 1});
  SceneObject* ohWow = PraiseWord(panelObj, "ohWowObject", "OH WOW!", {0.98f, 0.42f, 0.15f, 1});

  // ---- two crowns: golden rays turning behind the double-up picture
  SceneObject* rays = Child(panelObj, "DoubleUpMark", {0.5f, 0.5f}, {0, 60}, {820, 820});
  Image(rays, "crown_rays");
  auto* glow = rays->AddComponent<ui::Flourish>();
  glow->growFrom = 0.3f;
  glow->growTime = 0.35f;
  glow->spin = 30;
  glow->fadeOutAt = 1.0f;  // faded out as the board hides it at 1.5 s
  glow->fadeOutTime = 0.5f;
  glow->hideWhenFaded = false;
  rays->SetActive(false);
  SceneObject* popupObj = Child(panelObj, "CrownPopup", {0.5f, 0.5f}, {0, 60}, {800, 400});
  auto* popup = Image(popupObj, "crown_popup");
  popupObj->SetActive(false);
  auto* crownSound = Child(panelObj, "CrownSound", {0.5f, 0.5f}, {0, 0}, {1, 1})->AddComponent<engine::SoundSource>();
  crownSound->clip = "music/crown";

  // ---- a milestone: confetti from both lower corners, then the level-up
  SceneObject* confetti = ui::StretchedChild(panelObj, "ConfettiEffect");
  ConfettiCannon(confetti, "ConfettiLeft", {0.02f, 0.1f}, 74);
  ConfettiCannon(confetti, "ConfettiRight", {0.98f, 0.1f}, 106);
  confetti->SetActive(false);
  auto* confettiSound =
      Child(panelObj, "ConfettiSound", {0.5f, 0.5f}, {0, 0}, {1, 1})->AddComponent<engine::SoundSource>();
  confettiSound->clip = "music/confetti";
  SceneObject* levelUp = Child(panelObj, "LevelUp", {0.5f, 0.5f}, {0, 100}, {700, 400});
  Image(levelUp, "level_up");
  auto* levelLine = levelUp->AddComponent<LevelLine>();
  levelLine->label = Text(Child(levelUp, "LevelUpText", {0.5f, 0.5f}, {0, -111}, {560, 90}), "", 62,
                          engine::Color::White());
  language::Localize(levelLine->label, "Level : {0}", {"2"});
  auto* levelShow = levelUp->AddComponent<ui::Flourish>();
  levelShow->growFrom = 0.5f;
  levelShow->fadeOutAt = 2.0f;
  levelShow->fadeOutTime = 0.4f;
  levelUp->SetActive(false);

  SceneObject* congratulations = Congratulations(panelObj, panel);

  // ---- the board controller
  boardObj->AddComponent<TouchBase>();
  auto* game = boardObj->AddComponent<Game>();
  game->cellHeight = kCellHeight;
  game->offset = kBoardOffset;
  game->dotsParent = dotsObj;
  game->linesParent = lines;
  game->effects = effects;
  game->BGActive = boardBack;
  game->greatObject = great;
  game->awesomeObject = awesome;
  game->amazingObject = amazing;
  game->ohWowObject = ohWow;
  game->floatingScoreText = floatingText;
  game->diamondQuantity = coinLabel;
  game->crownPopupImage = popup;
  game->crownSoundEffect = crownSound;
  game->doubleUpObject = rays;
  game->Confetti_Sound = confettiSound;
  game->ConfettiEffect = confetti;
  game->ObjectToActive = levelUp;
  game->levelText = levelLabel;
  // Keys and game controllers play on the board through its focus.
  boardObj->AddComponent<BoardFocus>()->game = game;
  // Each praise word has its own chime.
  const std::pair<SceneObject*, const char*> voices[] = {{great, "music/levelcomplete"},
                                                         {awesome, "music/levelcomplete"},
                                                         {amazing, "music/newlevel"},
                                                         {ohWow, "music/newlevel"}};
  engine::SoundSource* sources[4];
  for (int i = 0; i < 4; ++i) {
    sources[i] = voices[i].first->AddComponent<engine::SoundSource>();
    sources[i]->clip = voices[i].second;
  }
  game->greatAudioSource = sources[0];
  game->awesomeAudioSource = sources[1];
  game->amazingAudioSource = sources[2];
  game->ohWowAudioSource = sources[3];

  // ---- the screen
  panel->congratulationsScreen = congratulations;
  panel->lightGo = hint;
  panel->removeGo = hammer;
  panel->undoGo = undo;
  panel->undoImg = undo->GetComponent<engine::ImageVisual>();
  panel->undoEnable = "btn_round";
  panel->undoDisable = "btn_round_off";
  panel->cancelGo = cancel;
  panel->cancelGo2 = cancelLine;
  panel->guideHand = hand;
  panel->topRect = top;
  panel->bottomRect = bottom;
  panel->gameGo = boardObj;
  panel->costTimeGo = clock;
  panel->labCostTim = clockLabel;
  panel->labNow = labNow;
  panel->txtGuide = guideText;
  panel->guideStepText = guideStep;
  panel->guideCaption = guideCaption;
  panel->guideCaptions = {"Slide from one 2 to the other!", "Link the 2s, then slide on to the 4",
                          "Link all four 2s in one go", "Climb up: 2, 2, 2, then 4, then 8"};
  panel->levelText = levelLabel;
  panel->objectToDisableDuringGuide = bottom;
  panel->phoneBottomY = panel->tabletBottomY = kBottomBarY;
  game->listener = panel;

  // The power-up counts and videos are Base's business, on these badges.
  if (Base* videos = canvas->GetScene().FindComponent<Base>()) {
    videos->ligtCount = hintCount;
    videos->removeCount = hammerCount;
    videos->undoCount = undoCount;
    videos->lightVideo = hintVideo;
    videos->removeVideo = hammerVideo;
    videos->undoViedo = undoVideo;
    videos->videoEnable = "badge_video";
    videos->videoDisable = "badge_video_off";
    videos->noAdsPopup = NoVideoNotice(panelObj);
  }
  // The banner shows with the board; the screen makes room for it below the
  // power-ups (GamePanel::PlaceBars).
  panelObj->AddComponent<BannerAds>()->showBanner = true;
  // The bars and the score caption take the theme colour.
  if (root->bkgPanel) {
    root->bkgPanel->lightImgs.push_back(topImage);
    root->bkgPanel->lightLabs.push_back(caption);
  }
  root->gamePanel = panel;
  return panelObj;
}

}  // namespace screens

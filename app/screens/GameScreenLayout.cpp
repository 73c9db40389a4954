#include "app/screens/GameScreenLayout.h"

#include <utility>

#include "app/screens/BoardTemplates.h"
#include "app/screens/GamePanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "board/Game.h"
#include "board/TouchBase.h"
#include "engine/Resources.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"

namespace screens {

using engine::SceneObject;
using engine::Vec2;
using ui::Child;
using ui::Image;
using ui::Text;

namespace {

// Board geometry, in canvas units.
constexpr float kCellHeight = 180.f;
constexpr Vec2 kBoardOffset{40.f, 30.f};
constexpr float kBoardY = -70.f;  // the board's centre below the canvas centre

// A praise word: a banner with the word on it, hidden at rest.
SceneObject* PraiseWord(SceneObject* parent, const char* name, const char* word, engine::Color wordColor) {
  SceneObject* o = Child(parent, name, {0.5f, 0.5f}, {0, 330}, {620, 170});
  Image(o, "banner");
  SceneObject* label = o->CreateChild("word");
  label->Stretch();
  Text(label, word, 92, wordColor);
  o->SetActive(false);
  return o;
}

}  // namespace

SceneObject* BuildGameScreen(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"board_back", "banner", "coin", "panel_bar"}) res.LoadSprite(sprite);
  RegisterBoardTemplates();

  SceneObject* panelObj = canvas->CreateChild("GamePanel");
  panelObj->Stretch();
  panelObj->SetActive(false);
  // The screen's switch animation: it fades and grows in when shown.
  panelObj->AddComponent<engine::AnimParams>();

  SceneObject* top = Child(panelObj, "TopBar", {0.5f, 1.f}, {0, -150}, {1000, 220});
  Image(top, "panel_bar");
  SceneObject* scoreCaption = Child(top, "ScoreCaption", {0.5f, 0.5f}, {0, 58}, {600, 60});
  Text(scoreCaption, "SCORE", 40, {0.75f, 0.8f, 1.f, 0.8f});
  SceneObject* score = Child(top, "labNow", {0.5f, 0.5f}, {0, -20}, {600, 110});
  auto* labNow = Text(score, "0", 96, engine::Color::White());
  SceneObject* coinIcon = Child(top, "CoinIcon", {0.f, 0.5f}, {90, 0}, {72, 72});
  Image(coinIcon, "coin");
  SceneObject* coins = Child(top, "diamondQuantity", {0.f, 0.5f}, {215, 0}, {160, 70});
  auto* coinLabel = Text(coins, "0", 50, engine::Color::White());
  coinLabel->align = engine::TextAlign::Left;
  SceneObject* level = Child(top, "levelText", {1.f, 0.5f}, {-150, 30}, {260, 56});
  auto* levelLabel = Text(level, "Level : 1", 38, {0.85f, 0.9f, 1.f, 1});
  SceneObject* clock = Child(top, "labCostTim", {1.f, 0.5f}, {-150, -34}, {260, 56});
  auto* clockLabel = Text(clock, "00:00", 38, {0.85f, 0.9f, 1.f, 0.8f}, false);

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

  SceneObject* great = PraiseWord(panelObj, "greatObject", "GREAT!", {0.16f, 0.62f, 0.24f, 1});
  SceneObject* awesome = PraiseWord(panelObj, "awesomeObject", "AWESOME!", {0.14f, 0.45f, 0.85f, 1});
  SceneObject* amazing = PraiseWord(panelObj, "amazingObject", "AMAZING!", {0.55f, 0.25f, 0.8f, 1});
  SceneObject* ohWow = PraiseWord(panelObj, "ohWowObject", "OH WOW!", {0.9f, 0.35f, 0.1f, 1});
  SceneObject* floating = Child(panelObj, "floatingScoreText", {0.5f, 0.5f}, {0, 200}, {500, 110});
  auto* floatingText = Text(floating, "+0", 80, {0.2f, 1.f, 0.2f, 1});
  floating->SetActive(false);

  boardObj->AddComponent<TouchBase>();
  auto* game = boardObj->AddComponent<Game>();
  game->cellHeight = kCellHeight;
  game->offset = kBoardOffset;
  game->dotsParent = dotsObj;
  game->linesParent = lines;
  game->BGActive = boardBack;
  game->greatObject = great;
  game->awesomeObject = awesome;
  game->amazingObject = amazing;
  game->ohWowObject = ohWow;
  game->floatingScoreText = floatingText;
  game->diamondQuantity = coinLabel;
  // Each praise word has its own chime.
  const std::pair<SceneObject*, const char*> voices[] = {
      {great, "music/levelcomplete"}, {awesome, "music/levelcomplete"}, {amazing, "music/newlevel"},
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

  auto* panel = panelObj->AddComponent<GamePanel>();
  panel->labNow = labNow;
  panel->labCostTim = clockLabel;
  panel->levelText = levelLabel;
  panel->gameGo = boardObj;
  game->listener = panel;
  root->gamePanel = panel;
  return panelObj;
}

}  // namespace screens

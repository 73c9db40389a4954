/*
 * Builds a playable board inside a scene with no platform window and gives tests short ways to
 * fill it, drag over it and read it back. SetUp puts process-wide state (preferences, random
 * seeds, the UIManager instance) into a known condition, wires the objects by hand and only then
 * starts the game; TearDown destroys the scene and resets that state. The helpers act on the live
 * Game object, so a typical test places tiles, drags, runs frames and compares the result. Log
 * lines are collected separately, through a sink registered for the lifetime of its owner.
 */
#include "tests/board/BoardFixture.h"

#include <sstream>

#include "app/audio/AudioSystem.h"
#include "app/audio/SoundSynth.h"
#include "app/screens/BoardTemplates.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "app/ui/Canvas.h"
#include "board/TouchBase.h"
#include "engine/Accessibility.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SoundSource.h"

namespace boardtest {

using engine::Prefs;
using engine::SceneObject;
using engine::Vec2;

// ---------------------------------------------------------- LogCapture ---

LogCapture::LogCapture() {
  // The sink holds this object's address, which is why the class can't be copied and why the id is
  // kept for removal.
  id_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
    lines_.emplace_back(level, line);
  });
}

// Without this, the next log line would write into a destroyed object.
LogCapture::~LogCapture() { engine::Log::RemoveSink(id_); }

int LogCapture::Count(const std::string& needle) const {
  int n = 0;
  // Adds 0 or 1 per line, so a line holding the needle twice still counts once.
  for (const auto& l : lines_) n += l.second.find(needle) != std::string::npos;
  return n;
}

// Needs the whole line to be equal, unlike Count, which accepts a substring.
bool LogCapture::Has(engine::LogLevel level, const std::string& line) const {
  for (const auto& l : lines_)
    if (l.first == level && l.second == line) return true;
  return false;
}

// ----------------------------------------------------------- BoardTest ---

void BoardTest::SetUp() {
  // Must come before the guide flag is written below, or the reset would wipe it.
  Prefs().Reset();
  Storage::ResetSalt();
  Storage::Init(Storage::BuiltInSalt());
  GameUser record;
  record.guideStep = startGuideStep;
  GameUser::SetInstance(record);
  // A player past the first dealt board: refills are gravity refills. A new
  // player has no flag yet.
  if (startGuideStep >= 4) Prefs().SetInt(PrefKeys::IsGuide1, 0);
  // Fixed seeds make the random draws repeat from run to run, so a failing test can be reproduced.
  engine::Random::InitState(20240611);
  engine::Entropy::SetFixedSeed(77);

  scene_ = std::make_unique<engine::Scene>(nullptr);
  scene_->GetView().Fit(540, 960);  // no platform: the window size is set here
  screens::RegisterBoardTemplates();
  // The game's clips, made once for every test: the chimes need their length.
  if (!engine::Resources::Get().Clip("music/levelcomplete")) RegisterSynthesisedClips();
  AudioSystem::Init();

  canvas = scene_->CreateObject("Canvas");
  canvas->SetSize({ui::kCanvasWidth, ui::kCanvasHeight});
  canvas->SetLocalScale(engine::Vec3::One(ui::kCanvasToWorld));

  // The scene root, without its start-up (its object never becomes active).
  SceneObject* rootHolder = canvas->CreateChild("UIRoot");
  rootHolder->SetActive(false);
  ui = rootHolder->AddComponent<UIManager>();
  // Set by hand because the start-up of the inactive root doesn't run.
  UIManager::selfInstance = ui;

  SceneObject* panelObj = canvas->CreateChild("GamePanel");
  panelObj->Stretch();
  panel = panelObj->AddComponent<GamePanel>();
  ui->gamePanel = panel;

  auto word = [&](const char* name) {
    SceneObject* o = panelObj->CreateChild(name);
    o->SetAnchoredPosition({0, 330});
    o->SetActive(false);
    return o;
  };
  greatWord = word("greatObject");
  awesomeWord = word("awesomeObject");
  amazingWord = word("amazingObject");
  ohWowWord = word("ohWowObject");
  SceneObject* floating = panelObj->CreateChild("floatingScoreText");
  floating->SetAnchoredPosition({0, 200});
  floatingText = floating->AddComponent<engine::TextVisual>();
  floating->SetActive(false);
  coinsLabel = panelObj->CreateChild("diamondQuantity")->AddComponent<engine::TextVisual>();
  SceneObject* popup = panelObj->CreateChild("CrownPopup");
  crownPopup = popup->AddComponent<engine::ImageVisual>();
  popup->SetActive(false);
  doubleUp = panelObj->CreateChild("DoubleUpMark");
  doubleUp->SetActive(false);
  confetti = panelObj->CreateChild("Confetti");
  confetti->SetActive(false);
  levelUp = panelObj->CreateChild("LevelUp");
  levelUp->SetActive(false);
  levelLabel = panelObj->CreateChild("levelText")->AddComponent<engine::TextVisual>();
  hand = panelObj->CreateChild("GuideHand");
  hand->SetActive(false);
  guideText = panelObj->CreateChild("txtGuide");
  guideText->SetActive(false);
  panel->guideHand = hand;
  panel->txtGuide = guideText;
  panel->levelText = levelLabel;

  boardObj = panelObj->CreateChild("Game");
  boardObj->SetAnchoredPosition({0, -70});
  linesObj = boardObj->CreateChild("Lines");
  linesObj->Stretch();
  dotsObj = boardObj->CreateChild("Dots");
  dotsObj->Stretch();
  SceneObject* effectsObj = boardObj->CreateChild("BoardEffects");
  effectsObj->Stretch();
  effects = effectsObj->AddComponent<BoardEffects>();
  boardObj->AddComponent<TouchBase>();
  game = boardObj->AddComponent<Game>();
  game->cellHeight = 180.f;
  game->offset = {40, 30};
  game->dotsParent = dotsObj;
  game->linesParent = linesObj;
  game->effects = effects;
  game->greatObject = greatWord;
  game->awesomeObject = awesomeWord;
  game->amazingObject = amazingWord;
  game->ohWowObject = ohWowWord;
  game->floatingScoreText = floatingText;
  game->diamondQuantity = coinsLabel;
  // Each praise word has its chime, as the game screen's layout gives it.
  game->greatAudioSource = greatWord->AddComponent<engine::SoundSource>("music/levelcomplete");
  game->awesomeAudioSource = awesomeWord->AddComponent<engine::SoundSource>("music/levelcomplete");
  game->amazingAudioSource = amazingWord->AddComponent<engine::SoundSource>("music/newlevel");
  game->ohWowAudioSource = ohWowWord->AddComponent<engine::SoundSource>("music/newlevel");
  game->crownPopupImage = crownPopup;
  game->crownSoundEffect = panelObj->CreateChild("CrownSound")->AddComponent<engine::SoundSource>("music/crown");
  game->doubleUpObject = doubleUp;
  game->ConfettiEffect = confetti;
  game->Confetti_Sound = panelObj->CreateChild("ConfettiSound")->AddComponent<engine::SoundSource>("music/confetti");
  game->ObjectToActive = levelUp;
  game->levelText = levelLabel;
  game->listener = panel;
  // Nothing here assigns Game::main; adding the component must have done it.
  ASSERT_EQ(Game::main, game);

  // Comes after the wiring, so the game starts with its parents, effects and listener in place.
  game->GameInit();
  // The outer index of dots is the column x, the inner one the row y.
  ASSERT_EQ(game->dots.size(), 5u);
  game->holdTouchTim = 0;
}

void BoardTest::TearDown() {
  // The scene goes first, while the globals its objects may use are still set. From here on the
  // fixture's raw pointers dangle.
  scene_.reset();
  engine::access::SetReduceMotion(false);
  AudioSystem::isSound = true;
  UIManager::selfInstance = nullptr;
  engine::Entropy::UseSystem();
  Prefs().Reset();
  Storage::ResetSalt();
}

// At the default step 60 frames make one second; Frames(95) runs about 1.58 s.
void BoardTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) scene_->Tick(dt, {});
}

void BoardTest::Empty() {
  // The chain goes before the tiles because its segments point to tile objects.
  game->ClearLine(false, -1);
  game->ClearAllDots();
}

Dot* BoardTest::Put(int level, int x, int y) {
  // The cell is emptied before the old tile is cleared, so the board never refers to a tile
  // already given up, which NewDot might hand out again. The coordinates aren't checked: x must be
  // 0..4 and y 0..6.
  if (Dot* old = game->dots[x][y]) {
    game->dots[x][y] = nullptr;
    old->Clear(false);
  }
  Dot* d = game->NewDot(level, x, y, game->CellCenter(x, y));
  game->dots[x][y] = d;
  return d;
}

// Tokens are levels, not the numbers shown: "0" is a 2 and "10" a 2048. The first row fills y = 6
// and the last y = 0. A failed assertion leaves only this function, with the board partly filled,
// and the calling test goes on.
void BoardTest::SetBoard(std::initializer_list<const char*> rowsTopDown) {
  ASSERT_EQ(rowsTopDown.size(), 7u);
  Empty();
  int y = 6;
  for (const char* row : rowsTopDown) {
    std::istringstream in(row);
    std::string token;
    for (int x = 0; x < 5; ++x) {
      ASSERT_TRUE(static_cast<bool>(in >> token)) << "row " << y << " has fewer than 5 cells";
      if (token != ".") Put(std::stoi(token), x, y);
    }
    --y;
  }
}

// Only the listed centres are touched, with no points in between. A path of one cell begins and
// ends on that cell, and without release the chain stays up for inspection.
void BoardTest::Drag(const std::vector<Cell>& path, bool release) {
  if (path.empty()) return;
  game->StartTouch(Centre(path.front()));
  for (size_t i = 1; i < path.size(); ++i) game->HoldTouch(Centre(path[i]));
  if (release) game->EndTouch(Centre(path.back()));
}

std::vector<Dot*> BoardTest::ChainTiles() const {
  std::vector<Dot*> out;
  // The first end of a segment is the tile it starts from. A segment without ends gives a null
  // entry, so indices still match linkLines.
  for (Line* l : game->linkLines) out.push_back(l->linkDots.empty() ? nullptr : l->linkDots[0]->GetComponent<Dot>());
  return out;
}

// The mark is the current length of the effects list; SoundsSince reads from that index on, which
// relies on the list only growing in between.
size_t BoardTest::SoundMark() { return AudioSystem::sfxs.size(); }

std::vector<std::string> BoardTest::SoundsSince(size_t mark) {
  std::vector<std::string> out;
  for (size_t i = mark; i < AudioSystem::sfxs.size(); ++i) out.push_back(AudioSystem::sfxs[i]->Name());
  return out;
}

Vec2 BoardTest::ScreenOf(Vec2 boardPoint) const {
  // The pixel result depends on the view size fitted in SetUp.
  return scene_->GetView().WorldToScreen(game->BoardToWorld(boardPoint));
}

std::vector<Dot*> BoardTest::AllTiles() const {
  std::vector<Dot*> out;
  dotsObj->GetComponentsInChildren<Dot>(out, true);
  return out;
}

int BoardTest::EmptyCells() const {
  int n = 0;
  // A negative level stands for an empty cell.
  for (int level : game->Levels()) n += level < 0;
  return n;
}

std::vector<int> BoardTest::LevelCounts() const {
  // 41 slots cover levels 0 to 40. Empty cells and higher levels are skipped, so the counts can
  // add up to less than 35.
  std::vector<int> counts(41, 0);
  for (int level : game->Levels())
    if (level >= 0 && level <= 40) ++counts[static_cast<size_t>(level)];
  return counts;
}

}  // namespace boardtest

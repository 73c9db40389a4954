#include "app/screens/HomePageLayout.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "app/audio/AudioSystem.h"
#include "app/screens/HomePageLoader.h"
#include "app/screens/MenuPanel.h"
#include "app/screens/RewardLayoutParts.h"
#include "app/shell/UIManager.h"
#include "app/store/PrefKeys.h"
#include "app/ui/GlowAnim.h"
#include "app/ui/Layout.h"
#include "app/ui/LineOfTwo.h"
#include "app/ui/PopupController.h"
#include "board/NumberFormat.h"
#include "economy/RewardFlight.h"
#include "economy/RewardedIncreament.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Visuals.h"
#include "language/LocalizedText.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using parts::kGold;
using parts::kSoft;
using ui::Child;
using ui::Image;
using ui::Text;

namespace {

constexpr float kPlateY = -660;
constexpr float kShopY = 830;  // the theme button's height, at the other edge

// The two tiles of the plate in their level colours. Before the first
// block is kept ("HighestBlockFormatted" still "0"), the plate's left side
// (the highest block, its caption and the arrow) stays hidden, no 0 in a
// tile, and the rest moves over to the middle.
class HomeTiles : public engine::Component {
 public:
  static constexpr float kShift = 150;
  SceneObject* highest = nullptr;
  SceneObject* next = nullptr;
  std::vector<SceneObject*> highestSide;  // shown once there is a highest block
  std::vector<SceneObject*> rest;         // the next block and the level
  void OnFrame() override {
    const bool none = engine::Prefs().GetString(PrefKeys::HighestBlockFormatted, "0") == "0";
    if (shifted_ != none) {
      shifted_ = none;
      for (SceneObject* o : highestSide) o->SetActive(!none);
      for (SceneObject* o : rest) {
        const engine::Vec2 at = o->AnchoredPosition();
        o->SetAnchoredPosition({at.x + (none ? -kShift : kShift), at.y});
      }
    }
    const int64_t v = engine::Prefs().GetInt(PrefKeys::HighestBlockValue, 2);
    // Only the colour: the labels are the home page's.
    if (highest) Colour(highest, v);
    if (next) Colour(next, v * 2);
  }

 private:
  bool shifted_ = false;
  static void Colour(SceneObject* tile, int64_t value) {
    SceneObject* label = tile->Find("Value", false);
    auto* text = label ? label->GetComponent<engine::TextVisual>() : nullptr;
    const std::string keep = text ? text->text : std::string();
    parts::ShowTileValue(tile, value);
    if (text) text->text = keep;
  }
};

// The digit panel's tile and lines, read when it opens: the highest block,
// how many digits it has, and the first block with one digit more.
class DigitLook : public engine::Component {
 public:
  SceneObject* tile = nullptr;
  engine::TextVisual* line = nullptr;
  engine::TextVisual* goal = nullptr;
  void OnShown() override {
    const int64_t v = engine::Prefs().GetInt(PrefKeys::HighestBlockValue, 2);
    const size_t digits = std::to_string(v < 0 ? -v : v).size();
    int64_t next = 2;
    while (next < INT64_MAX / 2 && std::to_string(next).size() <= digits) next *= 2;
    if (tile) parts::ShowTileValue(tile, v);
    if (line) line->text = language::Tr("Your blocks reach {0} digits!", {std::to_string(digits)});
    if (goal) goal->text = language::Tr("Next goal: {0}", {numberformat::Short(next)});
  }
};

// Hides another object when this one hides.
class HideWith : public engine::Component {
 public:
  SceneObject* other = nullptr;
  void OnHidden() override {
    if (other) other->SetActive(false);
  }
};

// The panel the home page opens when the highest block has gained a digit
// since it last looked: the block and the next goal, and the way to play on.
// It pays nothing (it opens again on every start), unlike the needle of the
// game's own bonus. On the canvas over the top bar, and it goes with the
// menu.
SceneObject* BuildDigitPanel(SceneObject* canvas, MenuPanel* menu) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"glow", "btn_pill_green", "btn_round", "icon_close"}) res.LoadSprite(sprite);
  SceneObject* panelObj = ui::StretchedChild(canvas, "DigitPanel");
  panelObj->SetActive(false);
  auto* popup = panelObj->AddComponent<PopupController>();
  SceneObject* box = parts::Dialog(panelObj, popup, "Digit", {900, 1100}, "BIG BLOCKS!");
  auto* look = panelObj->AddComponent<DigitLook>();
  ui::CardClose(box, "DigitCloseButton", [popup] {
    AudioSystem::playEffect("btn");
    popup->ClosePopup();
  });
  Image(Child(box, "DigitGlow", {0.5f, 0.5f}, {0, 150}, {480, 480}), "glow");
  parts::Tile(box, "DigitTile", {0, 150}, 250, 2);
  look->tile = box->Find("DigitTile", false);
  look->line = Text(Child(box, "DigitLine", {0.5f, 0.5f}, {0, -95}, {720, 70}), "", 46, Color::White());
  look->goal = Text(Child(box, "DigitGoal", {0.5f, 0.5f}, {0, -170}, {720, 60}), "", 44, kGold);
  ui::PillButton(box, "DigitPlayButton", {0.5f, 0.5f}, {0, -320}, 460, "btn_pill_green", "PLAY", [popup, menu] {
    popup->ClosePopup();
    if (menu) menu->OnStart();
  });
  return panelObj;
}

}  // namespace

void BuildHomePage(SceneObject* menu, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"panel_bar", "tile_face", "icon_plus", "pill_balance", "coin"}) res.LoadSprite(sprite);

  auto* home = menu->AddComponent<HomePageLoader>();
  home->UIManager = BuildDigitPanel(menu->Parent(), root->menuPanel);
  menu->AddComponent<HideWith>()->other = home->UIManager;
  if (root->menuPanel) home->iconPng = root->menuPanel->iconPng;

  // The plate: the highest block so far, the next to reach, the level.
  SceneObject* plate = Child(menu, "HomePlate", {0.5f, 0.5f}, {0, kPlateY}, {1000, 220});
  Image(plate, "panel_bar");
  auto* tiles = plate->AddComponent<HomeTiles>();
  Text(Child(plate, "HighestCaption", {0.5f, 0.5f}, {-300, 62}, {300, 44}), "HIGHEST", 34, kSoft);
  home->highestBlockText = parts::Tile(plate, "HighestTile", {-300, -22}, 124, 2);
  tiles->highest = plate->Find("HighestTile", false);
  Text(Child(plate, "NextArrow", {0.5f, 0.5f}, {-150, -22}, {80, 80}), ">", 64, kSoft);
  for (const char* side : {"HighestCaption", "HighestTile", "NextArrow"})
    tiles->highestSide.push_back(plate->Find(side, false));
  Text(Child(plate, "NextCaption", {0.5f, 0.5f}, {0, 62}, {300, 44}), "NEXT", 34, kSoft);
  home->NextBlock = parts::Tile(plate, "NextTile", {0, -22}, 124, 4);
  tiles->next = plate->Find("NextTile", false);
  // "LEVEL" and the home page's " - 3" read as one line.
  Text(Child(plate, "PlayerCaption", {0.5f, 0.5f}, {300, 62}, {300, 44}), "PLAYER", 34, kSoft);
  auto* levelCaption = Text(Child(plate, "LevelCaption", {0.5f, 0.5f}, {205, -22}, {170, 64}), "LEVEL", 48, kGold);
  levelCaption->align = engine::TextAlign::Right;
  home->levelText = Text(Child(plate, "LevelValue", {0.5f, 0.5f}, {375, -22}, {170, 64}), " - 1", 48, Color::White());
  home->levelText->align = engine::TextAlign::Left;
  for (const char* other : {"NextCaption", "NextTile", "PlayerCaption", "LevelCaption", "LevelValue"})
    tiles->rest.push_back(plate->Find(other, false));
  auto* levelLine = plate->AddComponent<ui::LineOfTwo>();
  levelLine->first = levelCaption;
  levelLine->second = home->levelText;

  // The balance; a tap opens the shop.
  auto* panel = root->menuPanel;
  SceneObject* shop = ui::Button(menu, "ShopButton", {0.f, 0.5f}, {225, kShopY}, {360, 108}, "pill_balance",
                                 [panel] {
                                   if (panel) panel->OnShop();
                                 });
  SceneObject* gem = Child(shop, "Gem", {0.f, 0.5f}, {58, 3}, {82, 82});
  Image(gem, "coin");
  gem->AddComponent<RewardCounter>();
  auto* balance = menu->AddComponent<RewardedIncreament>();
  balance->DiamondUIText = Text(Child(shop, "Balance", {0.5f, 0.5f}, {-2, 3}, {170, 70}), "0", 46, Color::White());
  SceneObject* plus = Child(shop, "Plus", {1.f, 0.5f}, {-52, 3}, {84, 84});
  Image(plus, "btn_round");
  ui::Glyph(plus, "PlusIcon", "icon_plus");

  // The daily gift's ring breathes while it waits.
  if (root->menuPanel && root->menuPanel->iconPng)
    if (SceneObject* ring = root->menuPanel->iconPng->Find("DailyGlow", false))
      menu->AddComponent<GlowAnim>()->ObjectToAnim = ring;
}

}  // namespace screens

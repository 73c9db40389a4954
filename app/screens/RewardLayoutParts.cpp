/*
 * Holds the building blocks shared by reward screens: a dialog frame, a balance pill, number
 * tiles, translated labels and round badges. Each builder loads the sprites it names, creates its
 * objects under the given parent and returns the part a caller goes on to use, be it the box, the
 * label or the badge. Tile and ShowTileValue belong together: the first builds the tile, the
 * second sets its look and can be called again for a new value.
 */
#include "app/screens/RewardLayoutParts.h"

#include "app/ui/Layout.h"
#include "app/ui/PopupController.h"
#include "board/NumberFormat.h"
#include "board/Res.h"
#include "board/Rules.h"
#include "economy/RewardFlight.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "language/LocalizedText.h"

namespace screens::parts {

using engine::SceneObject;
using ui::Child;
using ui::RoomChild;

// The prefix starts the name of each object made here, which keeps the parts of different dialogs
// apart. The popup must not be null, since its popupChild is set to the new box; the caller adds
// its content to the returned box.
SceneObject* Dialog(SceneObject* panelObj, PopupController* popup, const std::string& prefix, engine::Vec2 size,
                    const std::string& title) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"dim", "dialog_box", "dialog_ribbon"}) res.LoadSprite(sprite);
  ui::Image(ui::WindowChild(panelObj, (prefix + "Dim").c_str()), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = Child(panelObj, (prefix + "Box").c_str(), {0.5f, 0.5f}, {0, 0}, size);
  ui::Image(box, "dialog_box");
  box->SetLocalScale(engine::Vec3::One(PopupController::kClosedScale));
  popup->popupChild = box;
  // The ribbon's band sits across the top edge, 520 units above the centre
  // of a dialog of the sprite's own size.
  const float k = size.y / 1100.f;
  // The offset follows the dialog's height: 1100 gives k = 1 and 520, while 880 gives k = 0.8 and
  // 416. The ribbon's own height stays 190.
  SceneObject* ribbon =
      Child(box, (prefix + "Ribbon").c_str(), {0.5f, 0.5f}, {0, 520 * k}, {ui::CardRibbonWidth(size.x, 760), 190});
  ui::Ribbon(ribbon);
  ui::Text(RoomChild(ribbon, (prefix + "Title").c_str()), title, 64, engine::Color::White());
  return box;
}

engine::TextVisual* BalancePill(SceneObject* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                                float width) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"pill_balance", "coin"}) res.LoadSprite(sprite);
  // Every measure below comes from this height, so the pill scales with its width alone. A width
  // of 300 gives a height of 90, a gem of 70.2, a label 183 wide and a font size of 45.
  const float h = width * 0.3f;
  SceneObject* pill = Child(parent, name.c_str(), anchor, pos, {width, h});
  ui::Image(pill, "pill_balance");
  SceneObject* gem = Child(pill, "Gem", {0.f, 0.5f}, {h * 0.55f, h * 0.03f}, {h * 0.78f, h * 0.78f});
  ui::Image(gem, "coin");
  // Marks this gem as a place where a reward's gems fly to.
  gem->AddComponent<RewardCounter>();
  auto* label = ui::Text(Child(pill, "Amount", {0.5f, 0.5f}, {h * 0.35f, h * 0.03f}, {width - h * 1.3f, h * 0.7f}),
                         "0", h * 0.5f, engine::Color::White());
  return label;
}

// Finds the first level, from 0 up, whose value is not below the given one, and colours the tile
// by it. A value between two levels takes the colour of the upper one, and the search stops at 61
// however large the value is. A tile without an image or label just skips that part.
void ShowTileValue(SceneObject* tile, int64_t value) {
  int level = 0;
  while (level < 61 && rules::ValueOfLevel(level) < value) ++level;
  const engine::Color c = Res::ColorOfLevel(level);
  if (auto* face = tile->GetComponent<engine::ImageVisual>()) face->color = c;
  // Looked up by name, so it must stay the name Tile gives the label.
  SceneObject* labelObj = tile->Find("Value", false);
  auto* label = labelObj ? labelObj->GetComponent<engine::TextVisual>() : nullptr;
  if (!label) return;
  label->text = numberformat::Short(value);
  // A weighted brightness of the face picks a readable text colour: yellow (1, 1, 0) gives 0.886
  // and dark text, pure green gives 0.587 and white.
  const float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  label->color = luminance > 0.6f ? engine::Color{0.13f, 0.13f, 0.13f, 1} : engine::Color::White();
  const size_t n = label->text.size();
  const float size = tile->Size().y;
  // Longer texts get a smaller font so they fit the face. On a tile 200 high, two characters get
  // 72, three get 62 and four or more get 52.
  label->fontSize = size * (n <= 2 ? 0.36f : n == 3 ? 0.31f : 0.26f);
}

engine::TextVisual* Tile(SceneObject* parent, const std::string& name, engine::Vec2 pos, float size, int64_t value) {
  engine::Resources::Get().LoadSprite("tile_face");
  SceneObject* tile = Child(parent, name.c_str(), {0.5f, 0.5f}, pos, {size, size});
  ui::Image(tile, "tile_face");
  // The label has to exist before ShowTileValue runs, which then sets its text, colour and final
  // font size.
  auto* label = ui::Text(ui::StretchedChild(tile, "Value"), "", size * 0.36f, engine::Color::White());
  ShowTileValue(tile, value);
  return label;
}

// The label is made empty, and Localize then receives it with the key and arguments, so callers
// pass a key here and not the wording.
engine::TextVisual* Words(SceneObject* o, const std::string& key, std::vector<std::string> args, float size,
                          engine::Color c, bool bold) {
  engine::TextVisual* label = ui::Text(o, "", size, c, bold);
  language::Localize(label, key, std::move(args));
  return label;
}

// Puts one character before the number: '+' and 25 give "+25". A negative number keeps its own
// sign, so '+' and -3 give "+-3".
std::string Lead(char lead, int64_t n) {
  std::string text = std::to_string(n);
  text.insert(text.begin(), lead);
  return text;
}

// Loads the icon as well as the round plate, so the caller need only know the sprite's name.
SceneObject* PowerUpBadge(SceneObject* parent, const std::string& name, engine::Vec2 pos, float size,
                          const char* icon) {
  engine::Resources::Get().LoadSprite("btn_round");
  engine::Resources::Get().LoadSprite(icon);
  SceneObject* badge = Child(parent, name.c_str(), {0.5f, 0.5f}, pos, {size, size});
  ui::Image(badge, "btn_round");
  ui::Glyph(badge, "Icon", icon);
  return badge;
}

}  // namespace screens::parts

// Small helpers the screens' layout builders share: a child placed on an
// anchor, a stretched child, a child over the whole window, a picture, a
// text label and named buttons.
// A label built with words (English) follows the selected language: its
// text is the key of its translations (language/LocalizedText.h).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/ui/Canvas.h"
#include "engine/Math.h"
#include "engine/Placement.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "language/LocalizedText.h"

namespace ui {

using engine::place::Child;
using engine::place::Image;
using engine::place::RoomChild;
using engine::place::StretchedChild;
using engine::place::WindowChild;

inline engine::TextVisual* Text(engine::SceneObject* o, const std::string& text, float size, engine::Color c,
                                bool bold = true) {
  auto* t = o->AddComponent<engine::TextVisual>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  if (language::HasWords(text)) language::Localize(t, text);
  return t;
}

// Dresses `ribbon` as the dialogs' ribbon and gives it its room, the band
// between its tails; its title goes in RoomChild(ribbon, name), so a long
// title shrinks inside the band instead of running over the tails.
inline engine::SceneObject* Ribbon(engine::SceneObject* ribbon) {
  Image(ribbon, "dialog_ribbon");
  engine::place::Room(ribbon, engine::place::kRibbonBand);
  return ribbon;
}

// A named control: an object with the picture `sprite` (none when empty), an
// optional bold white label across it, and a push button whose click calls
// `onClick`. Scripts press it by `name`, so names are unique in the scene.
inline engine::SceneObject* Button(engine::SceneObject* parent, const char* name, engine::Vec2 anchor, engine::Vec2 pos,
                                   engine::Vec2 size, const char* sprite, std::function<void()> onClick,
                                   const std::string& label = "", float labelSize = 64) {
  engine::SceneObject* o = Child(parent, name, anchor, pos, size);
  if (sprite && *sprite) Image(o, sprite);
  if (!label.empty()) {
    // The pill faces sit above a darker lip: the label goes a little above
    // the middle.
    engine::SceneObject* l = Child(o, "Label", {0.5f, 0.5f}, {0, size.y * 0.06f}, {size.x * 0.9f, size.y * 0.7f});
    Text(l, label, labelSize, engine::Color::White());
  }
  auto* button = o->AddComponent<engine::PushButton>();
  if (onClick) button->AddOnClick(std::move(onClick));
  return o;
}

// A glyph (`icon_*`) on a round button face, centred on the face, which sits
// a little above the base's middle.
inline engine::SceneObject* Glyph(engine::SceneObject* button, const char* name, const char* icon) {
  const engine::Vec2 size = button->Size();
  engine::SceneObject* g = Child(button, name, {0.5f, 0.5f}, {0, size.y * 0.03f}, size * 0.62f);
  Image(g, icon);
  return g;
}

// A round button (`btn_round`, `diameter` units) with the glyph `icon`.
inline engine::SceneObject* RoundButton(engine::SceneObject* parent, const char* name, engine::Vec2 anchor,
                                        engine::Vec2 pos, float diameter, const char* icon,
                                        std::function<void()> onClick) {
  engine::SceneObject* o = Button(parent, name, anchor, pos, {diameter, diameter}, "btn_round", std::move(onClick));
  if (icon && *icon) Glyph(o, "Icon", icon);
  return o;
}

// A card's close button (`btn_round` with `icon_close`, `diameter` units):
// on the card's top-right corner, its centre kCloseInset in from both edges,
// or further in on a card so wide that the button would leave the canvas
// (cards stand centred across it). A title ribbon on the same card is at
// most CardRibbonWidth wide, so the ribbon's tails stay clear of it.
inline constexpr float kCloseInset = 20.f;
inline constexpr float kCloseSize = 130.f;
inline float CardCloseInset(float cardWidth, float diameter = kCloseSize) {
  constexpr float kMargin = 10.f;
  return std::max(kCloseInset, cardWidth * 0.5f + diameter * 0.5f + kMargin - kCanvasWidth * 0.5f);
}
inline engine::SceneObject* CardClose(engine::SceneObject* card, const char* name, std::function<void()> onClick,
                                      float diameter = kCloseSize) {
  const float inset = CardCloseInset(card->Size().x, diameter);
  return RoundButton(card, name, {1.f, 1.f}, {-inset, -inset}, diameter, "icon_close", std::move(onClick));
}
// The widest title ribbon (up to `wanted`) that a card `cardWidth` wide with
// a close button on its corner takes: a gap of 12 units to the button.
inline float CardRibbonWidth(float cardWidth, float wanted) {
  return std::min(wanted, cardWidth - 2.f * (CardCloseInset(cardWidth) + kCloseSize * 0.5f + 12.f));
}

// A wide pill button (`btn_pill_<colour>`, drawn at its 10 : 3 shape) with a
// bold label on its face.
inline engine::SceneObject* PillButton(engine::SceneObject* parent, const char* name, engine::Vec2 anchor,
                                       engine::Vec2 pos, float width, const char* pillSprite, const std::string& label,
                                       std::function<void()> onClick) {
  engine::SceneObject* o = Button(parent, name, anchor, pos, {width, width * 0.3f}, pillSprite, std::move(onClick));
  engine::place::Room(o, engine::place::kPillFace);
  if (!label.empty()) Text(RoomChild(o, "Label"), label, width * 0.3f * 0.36f, engine::Color::White());
  return o;
}

}  // namespace ui

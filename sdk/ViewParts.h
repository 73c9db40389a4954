// The few layout steps the services' own screens need: a child on an
// anchor, a picture (engine/Placement.h, as the game's screens place theirs),
// a label and a named control. Labels stay apart: the game's (app/ui) look
// their words up in the language package, a room above this one, while the
// services' screens are handed their label maker.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/Math.h"
#include "engine/Placement.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace sdk::view {

using engine::place::Child;
using engine::place::Image;
using engine::place::RoomChild;
using engine::place::StretchedChild;
using engine::place::WindowChild;

inline engine::TextVisual* Label(engine::SceneObject* o, const std::string& text, float size, engine::Color c,
                                 bool bold = true) {
  auto* t = o->AddComponent<engine::TextVisual>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  return t;
}

// A named control with a picture and an optional white label a little above
// the middle (the pill faces sit over a darker lip).
inline engine::SceneObject* Control(engine::SceneObject* parent, const char* name, engine::Vec2 anchor,
                                    engine::Vec2 pos, engine::Vec2 size, const char* sprite,
                                    std::function<void()> onClick, const std::string& label = "",
                                    float labelSize = 0) {
  engine::SceneObject* o = Child(parent, name, anchor, pos, size);
  if (sprite && *sprite) Image(o, sprite);
  // A label on a pill keeps to its face.
  if (sprite && std::string(sprite).rfind("btn_pill_", 0) == 0) engine::place::Room(o, engine::place::kPillFace);
  if (!label.empty()) {
    engine::SceneObject* l = o->GetComponent<engine::place::TextRoom>()
                                 ? RoomChild(o, "Label")
                                 : Child(o, "Label", {0.5f, 0.5f}, {0, size.y * 0.06f}, {size.x * 0.9f, size.y * 0.7f});
    Label(l, label, labelSize > 0 ? labelSize : size.y * 0.36f, engine::Color::White());
  }
  auto* button = o->AddComponent<engine::PushButton>();
  if (onClick) button->AddOnClick(std::move(onClick));
  return o;
}

}  // namespace sdk::view

// The few layout steps the services' own screens need: a child on an
// anchor, a picture, a label and a named control. (The game's screens have
// their own in app/ui; these screens belong to the services.)
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace sdk::view {

inline engine::SceneObject* Child(engine::SceneObject* parent, const char* name, engine::Vec2 anchor,
                                  engine::Vec2 pos, engine::Vec2 size) {
  engine::SceneObject* o = parent->CreateChild(name);
  o->SetAnchors(anchor, anchor);
  o->SetSize(size);
  o->SetAnchoredPosition(pos);
  return o;
}

inline engine::SceneObject* Fill(engine::SceneObject* parent, const char* name) {
  engine::SceneObject* o = parent->CreateChild(name);
  o->Stretch();
  return o;
}

// A picture; an empty sprite is a plain rectangle of the colour.
inline engine::ImageVisual* Picture(engine::SceneObject* o, const std::string& sprite,
                                    engine::Color c = engine::Color::White()) {
  auto* img = o->AddComponent<engine::ImageVisual>();
  img->sprite = sprite;
  img->color = c;
  return img;
}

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
  if (sprite && *sprite) Picture(o, sprite);
  if (!label.empty()) {
    engine::SceneObject* l = Child(o, "Label", {0.5f, 0.5f}, {0, size.y * 0.06f}, {size.x * 0.9f, size.y * 0.7f});
    Label(l, label, labelSize > 0 ? labelSize : size.y * 0.36f, engine::Color::White());
  }
  auto* button = o->AddComponent<engine::PushButton>();
  if (onClick) button->AddOnClick(std::move(onClick));
  return o;
}

}  // namespace sdk::view

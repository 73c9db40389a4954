// Small helpers the screens' layout builders share: a child placed on an
// anchor, a stretched child, a picture and a text label.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace ui {

// A child of `parent` anchored at `anchor` (0..1 of the parent's rectangle),
// `pos` from that point, of `size` layout units.
inline engine::SceneObject* Child(engine::SceneObject* parent, const char* name, engine::Vec2 anchor,
                                  engine::Vec2 pos, engine::Vec2 size) {
  engine::SceneObject* o = parent->CreateChild(name);
  o->SetAnchors(anchor, anchor);
  o->SetSize(size);
  o->SetAnchoredPosition(pos);
  return o;
}

// A child that fills its parent.
inline engine::SceneObject* StretchedChild(engine::SceneObject* parent, const char* name) {
  engine::SceneObject* o = parent->CreateChild(name);
  o->Stretch();
  return o;
}

inline engine::ImageVisual* Image(engine::SceneObject* o, const char* sprite,
                                  engine::Color c = engine::Color::White()) {
  auto* img = o->AddComponent<engine::ImageVisual>();
  img->sprite = sprite;
  img->color = c;
  return img;
}

inline engine::TextVisual* Text(engine::SceneObject* o, const std::string& text, float size, engine::Color c,
                                bool bold = true) {
  auto* t = o->AddComponent<engine::TextVisual>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  return t;
}

}  // namespace ui

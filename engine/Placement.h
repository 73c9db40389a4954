// The placing steps every layout builder uses, whichever room it is in: a
// child on an anchor, a child that fills its parent or the whole window,
// and a picture. The
// game's screens reach them through app/ui/Layout.h, the services' own
// screens through sdk/ViewParts.h.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace engine::place {

// A child of `parent` anchored at `anchor` (0..1 of the parent's rectangle),
// `pos` from that point, of `size` layout units.
inline SceneObject* Child(SceneObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject* o = parent->CreateChild(name);
  o->SetAnchors(anchor, anchor);
  o->SetSize(size);
  o->SetAnchoredPosition(pos);
  return o;
}

// A child that fills its parent.
inline SceneObject* StretchedChild(SceneObject* parent, const char* name) {
  SceneObject* o = parent->CreateChild(name);
  o->Stretch();
  return o;
}

// A child that covers the whole window, bars beyond the content area
// included (SceneObject::FillWindow): a dim, a backdrop, a full-screen tap
// area. Without a window it fills its parent.
inline SceneObject* WindowChild(SceneObject* parent, const char* name) {
  SceneObject* o = StretchedChild(parent, name);
  o->FillWindow();
  return o;
}

// A picture of `sprite`; an empty sprite is a plain rectangle of the colour.
inline ImageVisual* Image(SceneObject* o, const std::string& sprite, Color c = Color::White()) {
  auto* img = o->AddComponent<ImageVisual>();
  img->sprite = sprite;
  img->color = c;
  return img;
}

}  // namespace engine::place

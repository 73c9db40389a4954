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

// The part of a picture where words may go: the object's rectangle less a
// share of its width or height on each side (a ribbon's band between its
// tails, a pill button's face above its lip). The labels put on such a
// picture are sized to its room (RoomChild); the tests check every label
// against the room of the picture it sits on.
class TextRoom : public Component {
 public:
  // Shares of the width (left, right) and of the height (top, bottom).
  float left = 0, right = 0, top = 0, bottom = 0;
  // The room's size for a picture of `size`.
  Vec2 SizeFor(Vec2 size) const { return {size.x * (1 - left - right), size.y * (1 - top - bottom)}; }
  // The room's centre relative to the picture's centre (y up).
  Vec2 OffsetFor(Vec2 size) const { return {size.x * (left - right) * 0.5f, size.y * (bottom - top) * 0.5f}; }
};

// The shares of a room.
struct RoomShares {
  float left, right, top, bottom;
};

// The rooms of the two pictures the game's dialogs and the services' own
// share: the ribbon ("dialog_ribbon", its band drawn on x 100..700 and
// y 26..150 of 800 x 200, inside its border) and the pill buttons
// ("btn_pill_*", the face drawn on x 18..582 and y 16..142 of 600 x 180,
// inside its rounded ends and above its lip).
inline constexpr RoomShares kRibbonBand{0.14f, 0.14f, 0.15f, 0.27f};
inline constexpr RoomShares kPillFace{0.07f, 0.07f, 0.09f, 0.21f};

// Gives the picture `o` a room of these shares.
inline TextRoom* Room(SceneObject* o, RoomShares shares) {
  auto* room = o->AddComponent<TextRoom>();
  room->left = shares.left;
  room->right = shares.right;
  room->top = shares.top;
  room->bottom = shares.bottom;
  return room;
}

// A child of the picture `o` that fills its room (the box of a label).
inline SceneObject* RoomChild(SceneObject* o, const char* name) {
  const TextRoom* room = o->GetComponent<TextRoom>();
  const Vec2 size = o->Size();
  if (!room) return Child(o, name, {0.5f, 0.5f}, {0, 0}, size);
  return Child(o, name, {0.5f, 0.5f}, room->OffsetFor(size), room->SizeFor(size));
}

}  // namespace engine::place

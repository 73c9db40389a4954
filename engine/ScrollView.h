// A vertical scroll view. Its object is the visible window; `content`, a
// direct child of it, slides up and down behind that window and is kept
// inside it (no overscroll). The position is reported as a normalised value,
// 1 with the content's top at the window's top and 0 with its bottom at the
// window's bottom (1 as well while the content fits in the window).
//
// The position-changed listeners are told
//   - at once by every explicit move (SetContentOffset and
//     SetVerticalNormalizedPosition), even when the content did not move;
//   - after the per-frame hooks of a frame in which the content moved, or
//     the content or the window changed size (a drag, a resized content);
//     a content that became too short is pulled back into range first.
//
// Dragging: a pointer pressed inside the window and moved by more than
// `dragThreshold` pixels drags the content with it until it is released.
// (The platform has no mouse wheel events, so there is no wheel scrolling.)
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {

class ScrollView : public Component {
 public:
  using PositionListener = std::function<void(Vec2 normalizedPosition)>;

  SceneObject* content = nullptr;  // a child of this object; the first child when unset
  bool draggable = true;
  float dragThreshold = 8.f;  // pixels the pointer moves before a press becomes a drag

  // ---- position-changed event
  int AddListener(PositionListener listener);
  void RemoveListener(int id);
  void RemoveAllListeners();
  size_t ListenerCount() const { return listeners_.size(); }

  // ---- sizes, in this object's units
  Vec2 ViewSize() const;
  float ContentHeight() const;
  // How far the content can move: its height above the window's, or 0.
  float ScrollRange() const;

  // ---- position
  // How far the content's top has moved up past the window's top.
  float ContentOffset() const;
  // Moves the content to `offset`, kept within 0..ScrollRange(), and tells
  // the listeners.
  void SetContentOffset(float offset);
  float VerticalNormalizedPosition() const;
  Vec2 NormalizedPosition() const { return {0.f, VerticalNormalizedPosition()}; }
  // 1 is the top, 0 the bottom; kept within 0..1. Tells the listeners.
  void SetVerticalNormalizedPosition(float y);

  bool Dragging() const { return dragging_; }

  void OnCreated() override;
  void OnShown() override;
  void OnHidden() override;

 private:
  struct Snapshot {
    float offset = 0, contentHeight = 0, viewHeight = 0;
    bool operator==(const Snapshot& o) const {
      return offset == o.offset && contentHeight == o.contentHeight && viewHeight == o.viewHeight;
    }
  };
  Snapshot Current() const;
  void MoveContentTo(float offset);  // clamped, no report
  void Report();
  void FollowPointer();
  Routine Watch();
  float PointerLocalY(Vec2 screen) const;
  bool PointerInside(Vec2 screen) const;

  std::vector<std::pair<int, PositionListener>> listeners_;
  int nextListenerId_ = 1;
  Snapshot reported_;
  bool pressing_ = false;
  bool dragging_ = false;
  Vec2 pressScreen_;
  float pressLocalY_ = 0;
  float pressOffset_ = 0;
};

}  // namespace engine

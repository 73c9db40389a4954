/*
 * Slides a content object vertically behind its parent's rectangle and tells listeners where it
 * stands. The position is not stored: it is worked out from the two layouts whenever it is needed,
 * so changes made to them elsewhere are seen too. Drags, clamping and both setters write through
 * MoveContentTo. The setters report at once, while the Watch routine, running as long as the view
 * is shown, handles the pointer and then compares offset and sizes with those last reported.
 */
#include "engine/ScrollView.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Scene.h"

namespace engine {

int ScrollView::AddListener(PositionListener listener) {
  // Ids count up and are not reused, so removing with an old id cannot hit a later listener.
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void ScrollView::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void ScrollView::RemoveAllListeners() { listeners_.clear(); }

Vec2 ScrollView::ViewSize() const { return Object()->Size(); }

float ScrollView::ContentHeight() const { return content ? content->Size().y * content->LocalScale().y : 0.f; }

float ScrollView::ScrollRange() const { return std::max(0.f, ContentHeight() - ViewSize().y); }

float ScrollView::ContentOffset() const {
  if (!content) return 0.f;
  // Both tops in this object's space; the content is a direct child.
  const float viewTop = Object()->RectMin().y + Object()->Size().y;
  // With a centred pivot and height 300 the view's top is at 150. Content 500 high with its centre
  // at -100 also has its top at 150, offset 0; moved up to 0 it gives offset 100.
  const float contentTop =
      content->LocalPosition().y + (content->RectMin().y + content->Size().y) * content->LocalScale().y;
  return contentTop - viewTop;
}

void ScrollView::MoveContentTo(float offset) {
  if (!content) return;
  offset = std::clamp(offset, 0.f, ScrollRange());
  Vec2 p = content->AnchoredPosition();
  // Adding the difference keeps this independent of the content's anchors and pivot: from offset
  // 20 to 50 adds 30.
  p.y += offset - ContentOffset();
  content->SetAnchoredPosition(p);
}

void ScrollView::SetContentOffset(float offset) {
  MoveContentTo(offset);
  Report();
}

float ScrollView::VerticalNormalizedPosition() const {
  const float range = ScrollRange();
  // Also keeps the division below from having a zero range.
  if (range <= 0.f) return 1.f;
  return math::Clamp01(1.f - ContentOffset() / range);
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
  MoveContentTo((1.f - math::Clamp01(y)) * ScrollRange());
  Report();
}

ScrollView::Snapshot ScrollView::Current() const { return {ContentOffset(), ContentHeight(), ViewSize().y}; }

void ScrollView::Report() {
  // Stored before the listeners run, so Watch does not report the same state again.
  reported_ = Current();
  const Vec2 pos = NormalizedPosition();
  // A listener may add or remove listeners: call the ones there were.
  auto snapshot = listeners_;
  // A listener removed by an earlier one in this round is still called.
  for (auto& [id, fn] : snapshot)
    if (fn) fn(pos);
}

void ScrollView::OnCreated() {
  if (!content && Object()->ChildCount() > 0) content = Object()->Child(0);
}

void ScrollView::OnShown() {
  if (!content && Object()->ChildCount() > 0) content = Object()->Child(0);
  // What changed while the view was hidden is reported after the first frame.
  StartRoutine(Watch());
}

// Watch does not run while hidden, so a release would go unnoticed and the old press would go on
// at the next showing.
void ScrollView::OnHidden() { pressing_ = dragging_ = false; }

// Runs after the per-frame hooks of every frame, so that what they changed
// is reported before the frame is drawn.
Routine ScrollView::Watch() {
  for (;;) {
    co_await NextFrame();
    FollowPointer();
    const float offset = ContentOffset();
    // After a resize cuts the range from 200 to 120, an offset of 180 is pulled back to 120.
    if (offset < 0.f || offset > ScrollRange()) MoveContentTo(offset);
    if (!(Current() == reported_)) Report();
  }
}

float ScrollView::PointerLocalY(Vec2 screen) const {
  const Vec2 world = GetScene().GetView().ScreenToWorld(screen);
  // Measured in the view's space, not the content's, because the content moves during the drag.
  return Object()->LocalToWorld().Inverse().Apply(world).y;
}

bool ScrollView::PointerInside(Vec2 screen) const {
  return Object()->ContainsWorldPoint(GetScene().GetView().ScreenToWorld(screen));
}

void ScrollView::FollowPointer() {
  const InputState& in = GetScene().Input();
  const Vec2 p = in.PointerPosition();
  const bool wentDown = in.MouseWentDown() || (in.TouchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began);
  if (!pressing_ && wentDown && draggable && content && PointerInside(p)) {
    pressing_ = true;
    dragging_ = false;
    pressScreen_ = p;
    pressLocalY_ = PointerLocalY(p);
    // Each drag step starts from these press values rather than the previous frame, so clamping at
    // an end loses nothing: the content moves again once the pointer comes back into range.
    pressOffset_ = ContentOffset();
  }
  if (!pressing_) return;
  if (!dragging_ && (p - pressScreen_).SqrMagnitude() >= dragThreshold * dragThreshold) dragging_ = true;
  // The content follows the pointer: moving it up shows what lies below.
  if (dragging_) MoveContentTo(pressOffset_ + (PointerLocalY(p) - pressLocalY_));
  // Checked last, so the pointer's position in the frame of release still moves the content.
  if (!in.PointerHeld()) pressing_ = dragging_ = false;
}

}  // namespace engine

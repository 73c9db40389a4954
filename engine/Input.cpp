/*
 * Turns the queued platform events into state that can be polled during a frame. BeginFrame first
 * clears what lasts a single frame, then applies the events in order, so later ones build on
 * earlier ones. Held keys, the mouse and the touches carry over between frames. The pointer
 * queries then merge mouse and touch into one pointer.
 */
#include "engine/Input.h"

#include <algorithm>

#include "platform/Platform.h"

namespace engine {

using platform::InputEvent;
using platform::PointerPhase;
using platform::PointerSource;

void InputState::BeginFrame(const std::vector<InputEvent>& events) {
  mouseDown_ = mouseUp_ = back_ = submitted_ = false;
  typed_.clear();
  erased_ = 0;
  keys_.clear();
  pointerUsed_ = false;
  // Fingers lifted last frame are gone; the others stand still until moved.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;

  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Back) back_ = true;
    if (e.kind == InputEvent::Kind::Key) {
      // For key events fingerId identifies the key. A held key that repeats sends Down again, so
      // it is added only when not yet listed.
      const auto held = std::find(keysHeld_.begin(), keysHeld_.end(), e.fingerId);
      if (e.phase == PointerPhase::Down && held == keysHeld_.end()) keysHeld_.push_back(e.fingerId);
      if (e.phase != PointerPhase::Down && held != keysHeld_.end()) keysHeld_.erase(held);
    }
    if (e.kind == InputEvent::Kind::FocusLost || e.kind == InputEvent::Kind::Background) keysHeld_.clear();
    if (e.kind == InputEvent::Kind::Text) {
      // What is erased after a text comes off that text first.
      typed_ += e.text;
    }
    if (e.kind == InputEvent::Kind::Erase) {
      if (!typed_.empty()) {
        // Steps back over UTF-8 continuation bytes to the character's first byte: for "aé" (bytes
        // 61 C3 A9) cut goes from 2 to 1, and "a" remains.
        size_t cut = typed_.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(typed_[cut]) & 0xC0) == 0x80) --cut;
        typed_.erase(cut);
      } else {
        // Nothing typed this frame is left to take it from, so the erase is counted for the text
        // the reader already holds.
        ++erased_;
      }
    }
    if (e.kind == InputEvent::Kind::Submit) submitted_ = true;
    // A key the game uses going down (held arrows and Tab repeat), or a
    // pad's press.
    if ((e.kind == InputEvent::Kind::Key && e.phase == PointerPhase::Down && !e.text.empty()) ||
        e.kind == InputEvent::Kind::Pad)
      keys_.push_back({e.text, e.shift, e.ctrl, e.kind == InputEvent::Kind::Pad});
    if (e.kind == InputEvent::Kind::Pointer && e.phase == PointerPhase::Down) pointerUsed_ = true;
    if (e.kind != InputEvent::Kind::Pointer) continue;
    const Vec2 p{e.x, e.y};
    if (e.source == PointerSource::Mouse) {
      mouse_ = p;
      if (e.phase == PointerPhase::Down) {
        mouseDown_ = true;
        mouseHeld_ = true;
      } else if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) {
        // A release counts only after a press. A press and release within one frame set both flags
        // and leave the button not held.
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
      }
      continue;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
    switch (e.phase) {
      case PointerPhase::Down:
        if (it != touches_.end()) break;
        if (!multiTouch_ && !touches_.empty()) break;  // only the first finger counts
        touches_.push_back({e.fingerId, p, TouchPhase::Began});
        break;
      case PointerPhase::Move:
        if (it == touches_.end()) break;
        it->position = p;
        // A finger that lands and moves within one frame stays Began, at its newest position, so
        // readers still see the touch start.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
      case PointerPhase::Up:
      case PointerPhase::Cancel:
        if (it == touches_.end()) break;
        it->position = p;
        // The touch stays listed for the rest of this frame so that its end can be read.
        it->phase = e.phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
    }
  }
}

// The touch listed longest wins over the mouse, and one that ended this frame still gives its last
// position.
Vec2 InputState::PointerPosition() const { return touches_.empty() ? mouse_ : touches_.front().position; }

bool InputState::PointerHeld() const {
  // A finger lifted this frame is still listed (as Ended) but no longer down.
  return mouseHeld_ || std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) {
           return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
         });
}

}  // namespace engine

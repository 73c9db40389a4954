// Pointer (mouse and touch) and key input of one frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace platform {
struct InputEvent;
}

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t fingerId = 0;
  Vec2 position;  // window pixels, y down
  TouchPhase phase = TouchPhase::Began;
};

class InputState {
 public:
  // Builds this frame's state from the events queued since the last frame.
  void BeginFrame(const std::vector<platform::InputEvent>& events);

  // Mouse (primary button).
  bool MouseHeld() const { return mouseHeld_; }
  bool MouseWentDown() const { return mouseDown_; }
  bool MouseWentUp() const { return mouseUp_; }
  Vec2 MousePosition() const { return mouse_; }

  // Touches of this frame; with multi-touch off only the first finger counts.
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
  void SetMultiTouch(bool on) { multiTouch_ = on; }
  bool MultiTouch() const { return multiTouch_; }

  bool BackPressed() const { return back_; }
  // Some key of the keyboard is held down (the keys above included). A key
  // let go while the app had no focus sends no release: losing the focus
  // lets go of every key.
  bool AnyKeyHeld() const { return !keysHeld_.empty(); }
  // Text typed this frame (UTF-8), how many characters were erased after
  // it, and whether the entry was ended.
  const std::string& TypedText() const { return typed_; }
  int Erased() const { return erased_; }
  bool Submitted() const { return submitted_; }

  // Where the pointer (mouse or first touch) is, and whether it is down.
  Vec2 PointerPosition() const;
  bool PointerHeld() const;

 private:
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  Vec2 mouse_;
  std::vector<Touch> touches_;
  std::vector<int64_t> keysHeld_;
  bool multiTouch_ = true;
  bool back_ = false;
  std::string typed_;
  int erased_ = 0;
  bool submitted_ = false;
};

}  // namespace engine

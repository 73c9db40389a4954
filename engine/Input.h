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

// A key of the keyboard or a button (or direction) of a game controller,
// pressed this frame, by name ("left", "space", "shift+tab" is "tab" with
// shift; for a pad "up", "a", "lb").
struct KeyPress {
  std::string name;
  bool shift = false, ctrl = false;
  bool pad = false;  // a game controller's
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

  // The keys the game uses (those the platform names) and pad buttons
  // pressed this frame, in the order they came.
  const std::vector<KeyPress>& Keys() const { return keys_; }
  // Whether a pointer went down this frame (the player uses the mouse or a
  // finger).
  bool PointerUsed() const { return pointerUsed_; }
  // The back key of this frame was used for something else (a chain
  // dropped), or another control asks for it (a pad's B).
  void ConsumeBack() { back_ = false; }
  void RaiseBack() { back_ = true; }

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
  std::vector<KeyPress> keys_;
  bool pointerUsed_ = false;
};

}  // namespace engine

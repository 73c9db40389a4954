// A one-line text entry. Tapped, it takes the focus (one field at a time)
// and the text typed goes into it; Enter, a tap on another field or the
// field being hidden ends the entry. It draws through two labels it is
// given: `textComponent` shows the text (with a caret while focused),
// `placeholder` shows while the text is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Visuals.h"

namespace engine {

class InputField : public PushButton {
 public:
  InputField();
  ~InputField() override;

  TextVisual* textComponent = nullptr;
  TextVisual* placeholder = nullptr;
  // The most characters (not bytes) the text may hold; 0: no limit.
  size_t characterLimit = 0;
  // Told the text when an entry ends.
  std::function<void(const std::string&)> onEndEdit;

  const std::string& Text() const { return text_; }
  // Sets the text (cut to the limit) and shows it.
  void SetText(const std::string& text);
  bool Focused() const { return focused_ == this; }
  void Focus();
  void EndEdit();
  // The field that has the focus, or none.
  static InputField* FocusedField() { return focused_; }

  void OnFrame() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  void Show();
  static InputField* focused_;
  std::string text_;
  uint64_t focusedFrame_ = 0;
};

// The number of UTF-8 characters of `s`.
size_t CharacterCount(const std::string& s);

}  // namespace engine

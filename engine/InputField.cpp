#include "engine/InputField.h"

#include <cmath>

#include "engine/Scene.h"

namespace engine {

InputField* InputField::focused_ = nullptr;

namespace {
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// Control characters are not text of one line.
bool Printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}
}  // namespace

size_t CharacterCount(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += Continuation(c) ? 0 : 1;
  return n;
}

InputField::InputField() {
  AddOnClick([this] { Focus(); });
}

InputField::~InputField() {
  if (focused_ == this) focused_ = nullptr;
}

void InputField::SetText(const std::string& text) {
  text_.clear();
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!Continuation(text[i]) && characterLimit > 0 && count++ >= characterLimit) break;
    text_.push_back(text[i]);
  }
  Show();
}

void InputField::Focus() {
  if (focused_ == this) return;
  if (focused_) focused_->EndEdit();
  focused_ = this;
  focusedFrame_ = GetScene().Clock().frame;
  if (auto* p = GetScene().GetPlatform()) p->SetTextInput(true);
  Show();
}

void InputField::EndEdit() {
  if (focused_ != this) return;
  focused_ = nullptr;
  if (auto* p = GetScene().GetPlatform()) p->SetTextInput(false);
  Show();
  if (onEndEdit) onEndEdit(text_);
}

void InputField::OnFrame() {
  if (focused_ != this) return;
  const InputState& in = GetScene().Input();
  for (int i = 0; i < in.Erased() && !text_.empty(); ++i) {
    size_t cut = text_.size() - 1;
    while (cut > 0 && Continuation(text_[cut])) --cut;
    text_.erase(cut);
  }
  if (!in.TypedText().empty() && Printable(in.TypedText())) SetText(text_ + in.TypedText());
  // The Enter that gave the field the focus (the keyboard's focus pressing
  // it) does not end the entry it starts.
  if (in.Submitted() && focusedFrame_ != GetScene().Clock().frame) {
    EndEdit();
    return;
  }
  Show();
}

void InputField::OnHidden() { EndEdit(); }

void InputField::OnDestroyed() {
  if (focused_ == this) focused_ = nullptr;
}

void InputField::Show() {
  if (textComponent) {
    // The caret blinks twice a second of real time while the field is focused.
    const bool caret = Focused() && std::fmod(GetScene().Clock().realTime, 1.0) < 0.5;
    textComponent->text = text_ + (caret ? "|" : "");
  }
  if (placeholder) placeholder->Object()->SetActive(text_.empty() && !Focused());
}

}  // namespace engine

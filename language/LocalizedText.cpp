/*
 * Keeps labels in the selected language without overwriting what the game writes on them itself.
 * On finds or adds the binding on the label's object, subscribes it once to localeChanged and
 * records the label's present text. Refresh compares the label with the last recorded text: if
 * they differ it lets the label go for good, until Localize or Bind claims it again.
 */
#include "language/LocalizedText.h"

#include "engine/Visuals.h"
#include "language/LocalePackage.h"

namespace language {

std::string FormatText(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const size_t close = pattern.find('}', i);
      // Accepts one or two digits between the braces, so "{}" and "{123}" stay as written.
      if (close != std::string::npos && close > i + 1 && close - i <= 3) {
        bool digits = true;
        size_t index = 0;
        for (size_t k = i + 1; k < close; ++k) {
          if (pattern[k] < '0' || pattern[k] > '9') digits = false;
          index = index * 10 + static_cast<size_t>(pattern[k] - '0');
        }
        // A place without a matching argument is copied literally. With "3" and "10", "{0}/{1}"
        // becomes "3/10"; inserted text is not searched for further places.
        if (digits && index < args.size()) {
          out += args[index];
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string Tr(const std::string& key, const std::vector<std::string>& args) {
  const std::string text = LocalePackage::Get().Translate(key);
  return args.empty() ? text : FormatText(text, args);
}

// Bytes from 0x80 up count as letters, so text in non-Latin scripts passes in UTF-8, while "12:30"
// does not.
bool HasWords(const std::string& text) {
  for (unsigned char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return true;
  return false;
}

engine::TextVisual* LocalizedText::Label() const { return Object()->GetComponent<engine::TextVisual>(); }

void LocalizedText::Refresh() {
  engine::TextVisual* label = Label();
  if (!label || released_ || (key.empty() && !compose)) return;
  if (label->text != written_) {
    // Written by the game since: the label is no longer ours.
    released_ = true;
    return;
  }
  written_ = compose ? compose() : Tr(key, args);
  label->text = written_;
}

void LocalizedText::OnShown() { Refresh(); }

// The handler captures a raw pointer to this component, so it must be removed before the component
// is gone.
LocalizedText::~LocalizedText() { LocalePackage::Get().localeChanged.Remove(handler_); }

LocalizedText* LocalizedText::On(engine::TextVisual* label) {
  if (!label) return nullptr;
  engine::SceneObject* o = label->Object();
  auto* bound = o->GetComponent<LocalizedText>();
  if (!bound) bound = o->AddComponent<LocalizedText>();
  // Hidden labels follow the locale too, so a screen shows in the new
  // language from its first frame.
  if (bound->handler_ == 0) bound->handler_ = LocalePackage::Get().localeChanged.Add([bound] { bound->Refresh(); });
  // Taken (back) by this call, from whatever the label says now.
  bound->released_ = false;
  bound->written_ = label->text;
  return bound;
}

LocalizedText* Localize(engine::TextVisual* label, const std::string& key, std::vector<std::string> args) {
  LocalizedText* bound = LocalizedText::On(label);
  if (!bound) return nullptr;
  bound->key = key;
  bound->args = std::move(args);
  // Cleared before Refresh, which prefers compose over the key whenever it is set.
  bound->compose = nullptr;
  bound->Refresh();
  return bound;
}

LocalizedText* Bind(engine::TextVisual* label, std::function<std::string()> compose) {
  LocalizedText* bound = LocalizedText::On(label);
  if (!bound) return nullptr;
  bound->compose = std::move(compose);
  bound->key.clear();
  bound->args.clear();
  bound->Refresh();
  return bound;
}

}  // namespace language

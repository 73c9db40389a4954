// Texts in the selected language.
//
// A LocalizedText on a text label's object keeps the label in the selected
// locale: its English `key` (with `args` in the places "{0}", "{1}", …), or
// what `compose` makes, is written to the label when the label shows and
// whenever the locale changes. A label whose text the game writes directly
// afterwards (a score) is the game's from then on: the binding lets it be.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
}

namespace language {

// `key` in the selected locale, with `args` put in its places.
std::string Tr(const std::string& key, const std::vector<std::string>& args = {});
// Puts args[i] in the places "{i}" of `pattern`.
std::string FormatText(const std::string& pattern, const std::vector<std::string>& args);

class LocalizedText : public engine::Component {
 public:
  std::string key;
  std::vector<std::string> args;
  std::function<std::string()> compose;  // when set, the text is what it returns

  // Writes the text now (unless the game has taken the label over).
  void Refresh();
  // Whether the label still follows the locale.
  bool Follows() const { return !released_; }

  void OnShown() override;
  ~LocalizedText() override;

 private:
  friend LocalizedText* Localize(engine::TextVisual*, const std::string&, std::vector<std::string>);
  friend LocalizedText* Bind(engine::TextVisual*, std::function<std::string()>);
  static LocalizedText* On(engine::TextVisual* label);
  engine::TextVisual* Label() const;
  std::string written_;
  bool released_ = false;
  int handler_ = 0;
};

// Binds `label` to `key` (and its arguments) and writes it at once.
LocalizedText* Localize(engine::TextVisual* label, const std::string& key, std::vector<std::string> args = {});
// Binds `label` to what `compose` makes in the selected locale (a text with
// numbers in it) and writes it at once.
LocalizedText* Bind(engine::TextVisual* label, std::function<std::string()> compose);
// Whether `text` reads as words (holds a letter), not a number or a symbol.
bool HasWords(const std::string& text);

}  // namespace language

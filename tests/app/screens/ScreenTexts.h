// Checks of the texts a screen shows, for any screen and any language:
// whether a label still reads in English after a change of language, and
// whether every label's text fits its box and the room its picture leaves
// for words (a ribbon's band, a button's face) at a given text scale.
#pragma once

#include <string>
#include <vector>

namespace engine {
class SceneObject;
class TextVisual;
}
namespace platform {
class Platform;
}

namespace screentest {

// The shown labels under `root` (active with their parents, not empty)
// whose text is an English text of the tables, or made from one with
// numbers in its places, while the language `code` has another text for
// it that the label does not read as. Each as "Object: text".
std::vector<std::string> EnglishLeftOn(const engine::SceneObject* root, const std::string& code);

struct TextFitOptions {
  // Every label drawn this much larger than its font size (a "large text"
  // setting multiplies them all).
  float textScale = 1.f;
  // A one-line label may shrink to fit its box down to this share of its
  // size; a text that needs more is too long for its box (it would look
  // smaller than its neighbours). Labels of several lines shrink in steps
  // that follow their font's line height and are left to the box checks.
  float smallestShare = 0.7f;
};

// The shown labels under `root` whose text, drawn as the game draws it
// (shrunk to fit where the label allows), does not fit: it runs outside its
// box, or its box lets it run outside the room of the picture it sits on
// (engine::place::TextRoom), or it had to shrink below `smallestShare` of its size.
// `fonts` measures (a headless platform has the game's real fonts). Each as
// "Object "text": what is wrong".
std::vector<std::string> TextFitFaults(const engine::SceneObject* root, platform::Platform& fonts,
                                       const TextFitOptions& options = {});

// Where the text of `label` is drawn, in pixels of the canvas drawn at
// 1080 x 1920 (y down): its letters' width, aligned in its box, and its
// font size (or its lines) tall.
struct DrawnText {
  float left = 0, top = 0, right = 0, bottom = 0;
};
DrawnText DrawnTextOf(const engine::TextVisual& label, platform::Platform& fonts, float textScale = 1.f);

}  // namespace screentest

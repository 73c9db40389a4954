// Two labels that read as one line ("LEVEL" and " - 3", each in its own
// colour): the first ends where the second begins. In a right-to-left
// language the line reads from the right, so the two change places: the
// first starts at the join and the second ends there, and the word stays
// with its number.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
}

namespace ui {

class LineOfTwo : public engine::Component {
 public:
  // Laid out left to right: `first` right-aligned in its box, `second`
  // left-aligned in the box beside it.
  engine::TextVisual* first = nullptr;
  engine::TextVisual* second = nullptr;

  // Places the two for the selected language's direction.
  void Arrange();
  void OnShown() override { Arrange(); }
  void OnFrame() override { Arrange(); }

 private:
  bool mirrored_ = false;
};

}  // namespace ui

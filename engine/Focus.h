// A stop of the keyboard's and game controllers' focus that is not a
// button: it keeps a focus of its own inside it (the board's focused cell).
// The focus of the screens (app/ui's FocusNavigator) moves into it and out
// of it, and hands it the keys while it has the focus.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

// The eight directions the focus moves in: arrows, the d-pad and the stick.
enum class FocusMove { Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight };

class FocusArea : public Component {
 public:
  FocusArea();
  ~FocusArea() override;
  // Every focus area that exists, in the order they were made.
  static const std::vector<FocusArea*>& All();

  // Whether it can take the focus now (shown, and ready for the player).
  virtual bool CanFocus() const = 0;
  // It takes or loses the focus; `from` is the world point the focus came
  // from when it came in by a direction.
  virtual void SetFocused(bool focused, std::optional<Vec2> from) = 0;
  // Moves the focus inside; false when there is nothing that way, and the
  // focus leaves it in that direction.
  virtual bool Move(FocusMove move) = 0;
  // The world point of the focus inside (where the focus leaves from).
  virtual Vec2 FocusPoint() const = 0;
  // Space, Enter, a pad's A.
  virtual void Activate() = 0;
  // Escape, a pad's B: true when it used the key (a chain dropped), which
  // is then no back key.
  virtual bool Cancel() = 0;
  // Whether the focus ring inside is drawn (the player uses keys or a pad).
  virtual void ShowRing(bool shown) = 0;
  // What a screen reader says about the focus inside, in the player's
  // language.
  virtual std::string Describe() const = 0;
  // The focused cell as [column, row], for the state dump.
  virtual std::optional<std::array<int, 2>> FocusCell() const { return std::nullopt; }
};

}  // namespace engine

// The keyboard's and game controllers' focus on the board: a ring on one
// cell that moves to a neighbour with a key (each of the six one press
// away), and the chain drawn as a finger would draw it: Space, Enter or A
// starts it on the focused tile, moving the focus extends it or cuts it
// back, the same key again releases it (the merge), Escape or B drops it.
// In hammer mode the key strikes the focused tile.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/Focus.h"
#include "engine/Visuals.h"

class Game;

class BoardFocus : public engine::FocusArea {
 public:
  Game* game = nullptr;  // the board on the same object
  int column = 2, row = 3;
  // The cell a move leads to (arrows: up and down the column, left and
  // right along the row index; the diagonals are the four other
  // neighbours); false off the board.
  static bool Target(int x, int y, engine::FocusMove move, int& nx, int& ny);

  bool CanFocus() const override;
  void SetFocused(bool focused, std::optional<engine::Vec2> from) override;
  bool Move(engine::FocusMove move) override;
  engine::Vec2 FocusPoint() const override;
  void Activate() override;
  bool Cancel() override;
  void ShowRing(bool shown) override;
  std::string Describe() const override;
  std::optional<std::array<int, 2>> FocusCell() const override { return std::array<int, 2>{column, row}; }
  bool Focused() const { return focused_; }
  // Whether the chain on the board was started by the focus.
  bool DrawsChain() const;

  void OnCreated() override;
  void OnFrame() override;

 private:
  void PlaceRing();
  engine::SceneObject* ring_ = nullptr;
  bool focused_ = false, ringShown_ = false;
  bool chain_ = false;
};

// Boards for the model's tests, written the way they look: rows of levels,
// the top row (y = 6) first.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/BoardModel.h"

namespace modeltest {

// The 35 levels of rows of five, top row first.
inline std::vector<int> Levels(std::initializer_list<const char*> rowsTopDown) {
  std::vector<int> levels(static_cast<size_t>(model::kCells), -1);
  int y = model::kRows - 1;
  for (const char* row : rowsTopDown) {
    std::istringstream in(row);
    for (int x = 0; x < model::kColumns; ++x) {
      std::string token;
      in >> token;
      levels[static_cast<size_t>(x * model::kRows + y)] = token == "." || token.empty() ? -1 : std::stoi(token);
    }
    --y;
  }
  return levels;
}

// A game on that board (no holes: nothing is drawn to fill it).
inline model::BoardModel Board(std::initializer_list<const char*> rowsTopDown, const model::GameStart& start = {}) {
  return model::BoardModel::Restore(Levels(rowsTopDown), 0, start);
}

}  // namespace modeltest

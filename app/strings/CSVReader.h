// Reader of the game's row-and-cell text resources (the string tables).
//
// Rows are separated by line feeds; a carriage return in front of a line feed
// is not removed and stays at the end of the row's last cell. Rows with no
// characters at all are skipped. Cells are separated by "|"; there is no
// quoting or escaping, so a cell can never hold a "|".
#pragma once

#include <string>
#include <vector>

class CSVReader {
 public:
  using Row = std::vector<std::string>;

  // Loads the text resource `resPath` (see engine::Resources::LoadText) and
  // returns its rows from `startLine` on. `startLine` counts the rows that
  // are kept, so empty lines never shift it; a negative value counts as 0.
  // A missing resource is logged as an error and gives no rows.
  static std::vector<Row> ReadCSVData(const std::string& resPath, int startLine);

  // The same split, on text already in memory.
  static std::vector<Row> SplitRows(const std::string& text, int startLine);
};

#include "app/strings/CSVReader.h"

#include <cstddef>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

CSVReader::Row SplitCells(const std::string& line) {
  CSVReader::Row cells;
  std::size_t begin = 0;
  while (true) {
    const std::size_t bar = line.find('|', begin);
    if (bar == std::string::npos) {
      cells.push_back(line.substr(begin));
      return cells;
    }
    cells.push_back(line.substr(begin, bar - begin));
    begin = bar + 1;
  }
}

}  // namespace

std::vector<CSVReader::Row> CSVReader::SplitRows(const std::string& text, int startLine) {
  std::vector<Row> rows;
  int kept = 0;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    // Only a truly empty line is skipped; a line holding just "\r" is a row
    // with one cell "\r", like any other carriage return before a line feed.
    if (end > begin) {
      if (kept >= startLine) rows.push_back(SplitCells(text.substr(begin, end - begin)));
      ++kept;
    }
    begin = end + 1;
  }
  return rows;
}

std::vector<CSVReader::Row> CSVReader::ReadCSVData(const std::string& resPath, int startLine) {
  const auto text = engine::Resources::Get().LoadText(resPath);
  if (!text) {
    engine::Log::Error("CSVReader: missing text resource \"" + resPath + "\"");
    return {};
  }
  return SplitRows(*text, startLine);
}

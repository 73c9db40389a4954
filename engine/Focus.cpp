/*
 * Keeps the process-wide list of live focus areas, which constructors join and destructors leave.
 */
#include "engine/Focus.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<FocusArea*>& Areas() {
  // Built at first use, whatever the initialization order.
  static std::vector<FocusArea*> areas;
  return areas;
}
}  // namespace

FocusArea::FocusArea() { Areas().push_back(this); }

FocusArea::~FocusArea() {
  auto& areas = Areas();
  areas.erase(std::remove(areas.begin(), areas.end(), this), areas.end());
}

const std::vector<FocusArea*>& FocusArea::All() { return Areas(); }

}  // namespace engine

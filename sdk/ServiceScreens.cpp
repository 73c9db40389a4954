#include "sdk/ServiceScreens.h"

#include <algorithm>
#include <vector>

namespace sdk {
namespace {

std::vector<const void*>& Covering() {
  static std::vector<const void*> screens;
  return screens;
}

}  // namespace

bool ServiceScreenCovers() {
  return !Covering().empty();
}

void SetServiceScreen(const void* who, bool covers) {
  auto& list = Covering();
  const auto it = std::find(list.begin(), list.end(), who);
  if (covers && it == list.end()) list.push_back(who);
  if (!covers && it != list.end()) list.erase(it);
}

}  // namespace sdk

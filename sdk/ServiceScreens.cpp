#include "sdk/ServiceScreens.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Scene.h"

namespace sdk {
namespace {

std::vector<const void*>& Covering() {
  static std::vector<const void*> screens;
  return screens;
}

Translator& TheTranslator() {
  static Translator translator;
  return translator;
}

}  // namespace

void SetTranslator(Translator translator) {
  TheTranslator() = std::move(translator);
}

std::string Say(const std::string& english, const std::vector<std::string>& args) {
  if (TheTranslator()) return TheTranslator()(english, args);
  std::string out = english;
  for (size_t i = 0; i < args.size(); ++i) {
    // Built piece by piece: GCC 12's -Wrestrict misreads "{" + to_string
    // inlined at -O3.
    std::string place = "{";
    place += std::to_string(i);
    place += '}';
    for (size_t at = out.find(place); at != std::string::npos; at = out.find(place, at + args[i].size()))
      out.replace(at, place.size(), args[i]);
  }
  return out;
}

bool ServiceScreenCovers() {
  return !Covering().empty();
}

void SetServiceScreen(const void* who, bool covers) {
  auto& list = Covering();
  const auto it = std::find(list.begin(), list.end(), who);
  if (covers && it == list.end()) list.push_back(who);
  if (!covers && it != list.end()) list.erase(it);
  // What the form or the ad covers keeps its ambient motion still.
  if (engine::Scene* scene = engine::Scene::Current()) scene->HoldAmbientMotion(!list.empty());
}

}  // namespace sdk

// The power-up guide button: one of two guides, by the player's language.
#pragma once

#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

class PowerGuideLanguageSwitcher : public engine::Component {
 public:
  engine::SceneObject* PowerGuide = nullptr;     // may stay null
  engine::SceneObject* PowerGuideTab = nullptr;  // may stay null
  // Base codes that get PowerGuide; the others get PowerGuideTab.
  std::vector<std::string> specialLanguages = {"en", "he", "ko", "ar"};

  void OnButtonClick();

 private:
  engine::Routine Choose();
};

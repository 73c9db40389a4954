// Scripts press controls by name: every button in the scene has a name of
// its own, and docs/automation.md lists it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using screentest::ScreenTest;

class Controls : public ScreenTest {};

TEST_F(Controls, EveryButtonHasANameOfItsOwnListedInTheAutomationGuide) {
  Start();
  std::vector<engine::PushButton*> buttons;
  runtime->GetScene().Root()->GetComponentsInChildren(buttons, true);
  ASSERT_GT(buttons.size(), 40u);
  std::map<std::string, int> count;
  for (engine::PushButton* b : buttons) ++count[b->Object()->Name()];
  const std::string guide = enginetest::ReadAll(std::string(CINDRAL_SOURCE_DIR) + "/docs/automation.md");
  for (const auto& [name, n] : count) {
    EXPECT_EQ(n, 1) << name << " is the name of " << n << " buttons";
    EXPECT_NE(guide.find("`" + name + "`"), std::string::npos) << name << " is not in docs/automation.md";
  }
}

}  // namespace

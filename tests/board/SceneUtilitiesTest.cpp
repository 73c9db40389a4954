// The board's two scene utilities: the watch for a 64 and the removal
// control.
#include "board/ContinuousCheckDots.h"
#include "board/DotRemoval.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using SceneUtilities = BoardTest;

TEST_F(SceneUtilities, TheSixtyFourWatchShowsItsObjectWhileA64IsOnShow) {
  engine::SceneObject* watched = canvas->CreateChild("Watched");
  engine::SceneObject* shown = canvas->CreateChild("Congratulations");
  const auto child = [&](const char* text) {
    engine::SceneObject* c = watched->CreateChild(text);
    c->CreateChild("label")->AddComponent<engine::TextVisual>()->text = text;
    return c;
  };
  child("32");
  engine::SceneObject* sixtyFour = child("64");
  child("640");
  auto* watch = canvas->CreateChild("Watch")->AddComponent<ContinuousCheckDots>();
  watch->parentObject = watched;
  watch->objectToActivate = shown;

  LogCapture log;
  Frames(3);
  EXPECT_TRUE(shown->ActiveSelf());
  EXPECT_EQ(log.Count("Found 64"), 1);
  sixtyFour->SetActive(false);  // a hidden child is not on show
  Frames(1);
  EXPECT_FALSE(shown->ActiveSelf());
  sixtyFour->SetActive(true);
  Frames(1);
  EXPECT_TRUE(shown->ActiveSelf());
  EXPECT_EQ(log.Count("Found 64"), 2);
}

TEST_F(SceneUtilities, TheRemovalControlDestroysItsObjectOnce) {
  engine::SceneObject* parent = canvas->CreateChild("Parent");
  engine::SceneObject* doomed = parent->CreateChild("Doomed");
  auto* removal = canvas->CreateChild("Removal")->AddComponent<DotRemoval>();
  removal->RemoveDot();  // nothing to remove yet
  removal->dotToRemove = doomed;
  removal->RemoveDot();
  removal->RemoveDot();  // a second press has nothing left to remove
  Frames(2);
  EXPECT_EQ(parent->Find("Doomed"), nullptr);
  EXPECT_EQ(removal->dotToRemove, nullptr);
}

}  // namespace
}  // namespace boardtest

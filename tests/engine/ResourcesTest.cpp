// Resources by name, and the log's memory of recent lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Resources;
using enginetest::FakePlatform;

namespace {

// Gives each test its own resources over a fake platform. The platform is declared before the
// resources that receive its address, so it is destroyed after them.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    enginetest::fs::create_directories(platform.AssetDir() + "/sprites");
    enginetest::fs::create_directories(platform.AssetDir() + "/text");
    res.SetPlatform(&platform);
  }
  void Put(const std::string& rel, const std::string& text) {
    enginetest::WriteAll(platform.AssetDir() + "/" + rel, text);
  }
  FakePlatform platform;
  Resources res;
};

TEST_F(ResourcesTest, TextPrefersTheTxtFileAndStaysInsideTheAssets) {
  Put("text/a.txt", "from txt");
  // With both text/a.txt and text/a present, the result shows which is preferred. The json file
  // has no .txt twin and is found under the name as given.
  Put("text/a", "as named");
  Put("text/b.json", "{}");
  enginetest::WriteAll(platform.DataDir() + "/secret.txt", "private");
  EXPECT_EQ(res.LoadText("text/a"), "from txt");
  EXPECT_EQ(res.LoadText("text/b.json"), "{}");
  EXPECT_EQ(res.LoadText("text/missing"), std::nullopt);
  // The third path goes down one folder and up two, so it ends one level above the asset folder
  // although it starts inside it. The empty name is refused in the same way as the others.
  for (const char* bad : {"", "../secret", "text/../../secret", "/etc/passwd"})
    EXPECT_EQ(res.LoadText(bad), std::nullopt) << bad;
  // Without a platform there is nowhere to read from, and the answer is the same nullopt as for a
  // missing file.
  Resources none;
  EXPECT_EQ(none.LoadText("text/a"), std::nullopt);
}

TEST_F(ResourcesTest, SpritesLoadOnceAndMissingOnesAreReported) {
  Put("sprites/dot.svg", "<svg/>");
  enginetest::LogCapture log;
  EXPECT_TRUE(res.LoadSprite("dot"));
  EXPECT_TRUE(res.HasSprite("dot"));
  // With the file gone, the next load can succeed only from what the first one registered.
  enginetest::fs::remove(platform.AssetDir() + "/sprites/dot.svg");
  EXPECT_TRUE(res.LoadSprite("dot")) << "already registered";
  EXPECT_FALSE(res.LoadSprite("nope"));
  EXPECT_FALSE(res.LoadSprite("../dot"));
  EXPECT_FALSE(res.HasSprite("nope"));
  // Two loads failed above but one error was logged, so a false result does not imply a log line
  // of its own. Asking HasSprite about an unknown name adds none either.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(ResourcesTest, ClipsByFolderInNameOrder) {
  // The names go in out of order, and musicbox shares the letters of music but lacks the slash, so
  // it must stay out of the folder's list.
  for (const char* n : {"music/p2", "sfx/pop", "music/p1", "musicbox"}) {
    platform::SoundClipData c;
    c.name = n;
    res.AddClip(c);
  }
  std::string names;
  for (auto* c : res.ClipsIn("music/")) names += c->name + " ";
  EXPECT_EQ(names, "music/p1 music/p2 ");
  // A fatal check is not needed for safety here, but an unknown clip name gives null, so callers
  // must test the pointer before using it.
  ASSERT_NE(res.Clip("sfx/pop"), nullptr);
  EXPECT_EQ(res.Clip("sfx/none"), nullptr);
}

TEST_F(ResourcesTest, TemplatesBuildUnderTheParent) {
  engine::Scene scene(nullptr);
  // The template receives the parent and returns the object it built; Instantiate hands that
  // object back to the caller.
  res.AddTemplate("prefabs/dot", [](engine::SceneObject* parent) { return parent->CreateChild("dot"); });
  engine::SceneObject* made = res.Instantiate("prefabs/dot", scene.Root());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), scene.Root());
  // The capture starts after the successful build, so the single error counted belongs to the
  // unknown name, which also yields null.
  enginetest::LogCapture log;
  EXPECT_EQ(res.Instantiate("prefabs/none", scene.Root()), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(LogTest, SinksGetEveryLineAndRecentKeepsTheNewest) {
  // The recent lines are shared by the whole process, so whatever earlier tests logged has to go
  // first.
  engine::Log::ClearRecent();
  enginetest::LogCapture capture;
  for (int i = 0; i < 5000; ++i) engine::Log::Info("line " + std::to_string(i));
  engine::Log::Warning("last");
  EXPECT_EQ(capture.lines.size(), 5001u);
  const auto& recent = engine::Log::Recent();
  EXPECT_LE(recent.size(), 2000u);
  EXPECT_GE(recent.size(), 1000u);
  EXPECT_EQ(recent.back(), (std::pair<engine::LogLevel, std::string>{engine::LogLevel::Warning, "last"}));
  EXPECT_EQ(recent[recent.size() - 2].second, "line 4999");
  engine::Log::ClearRecent();
  EXPECT_TRUE(engine::Log::Recent().empty());
}

TEST(LogTest, RemovedSinkHearsNoMore) {
  int heard = 0;
  // The sink captures a local by reference, so it has to be removed before the test returns, or a
  // later log line would write to a dead variable.
  const int id = engine::Log::AddSink([&](engine::LogLevel, const std::string&) { ++heard; });
  engine::Log::Error("one");
  engine::Log::RemoveSink(id);
  engine::Log::Error("two");
  EXPECT_EQ(heard, 1);
}

}  // namespace

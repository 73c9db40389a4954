// A scene on a test machine, its store in a temporary folder, frames of
// exactly 1/60 s and the wall clock at a fixed moment, for the tests of the
// device and store services.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"
#include "tests/engine/EngineTestUtil.h"

namespace servicestest {

// A machine whose network, vibrator, address opener and orientation lock
// are recorded.
class Machine : public enginetest::FakePlatform {
 public:
  bool online = true;
  bool opensUrls = true;   // false: every address is refused
  bool storeLinks = false;  // "market://" opens the store here
  std::vector<std::string> opened, vibrated;
  int portraitLocks = 0;
  bool NetworkReachable() const override { return online; }
  bool OpenUrl(const std::string& url) override {
    if (!opensUrls) return false;
    opened.push_back(url);
    return true;
  }
  bool OpensStoreLinks() const override { return storeLinks; }
  void VibrateAt(int64_t ms, int amplitude) override {
    vibrated.push_back("pulse " + std::to_string(ms) + " " + std::to_string(amplitude));
  }
  void VibratePattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) override {
    vibrated.push_back("pattern " + std::to_string(timings.size()) + " " + std::to_string(amplitudes.size()));
  }
  void LockPortrait() override { ++portraitLocks; }
};

class ServicesFixture : public ::testing::Test {
 protected:
  ServicesFixture() {
    engine::Prefs().Open(&machine, machine.Dir() / "prefs.json");
    engine::WallClock::SetLocal({2026, 5, 4, 21, 7, 9});
  }
  ~ServicesFixture() override {
    engine::WallClock::Clear();
    engine::Prefs().Reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.0 / 60, {});
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  // Adds `T` on a new object, `setUp` running on it before it is created.
  template <class T, class F>
  T* Add(const std::string& name, F setUp) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    setUp(*c);
    o->SetActive(true);
    return c;
  }
  template <class T>
  T* Add(const std::string& name) {
    return Add<T>(name, [](T&) {});
  }

  // Lines logged at `level` that start with `start`.
  std::vector<std::string> Lines(engine::LogLevel level, const std::string& start = "") const {
    std::vector<std::string> out;
    for (const auto& [l, line] : log.lines)
      if (l == level && line.rfind(start, 0) == 0) out.push_back(line);
    return out;
  }

  enginetest::LogCapture log;
  Machine machine;  // outlives the scene
  engine::Scene scene{&machine};
};

}  // namespace servicestest

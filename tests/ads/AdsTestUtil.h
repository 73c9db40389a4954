// A scene on a machine whose network can be switched, a wall clock set to a
// fixed moment, and frames of exactly 1/60 s, for the ads channels' tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ads/KelmarAdsInstance.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"
#include "tests/engine/EngineTestUtil.h"

namespace adstest {

class SwitchedNetPlatform : public enginetest::FakePlatform {
 public:
  bool online = false;
  bool NetworkReachable() const override { return online; }
};

// An ads channel with a native side that answers `answer` to every command
// and records what it was asked.
class AnsweringAds : public KelmarAdsInstance {
 public:
  std::string answer;
  std::vector<std::pair<int, std::string>> asked;
  int* commandsSent = nullptr;  // a count that outlives the channel, if set
  std::string invokeAds(int type, const std::string& msg) override {
    asked.emplace_back(type, msg);
    if (commandsSent) ++*commandsSent;
    return answer;
  }
};

class AdsFixture : public ::testing::Test {
 protected:
  // 2026-03-01 12:00:00 UTC, on the scene's real time 0.
  static constexpr engine::CivilTime kStart{2026, 3, 1, 12, 0, 0};

  AdsFixture() { engine::WallClock::SetLocal(kStart); }
  ~AdsFixture() override {
    engine::WallClock::Clear();
    KelmarAdsInstance::onIos = false;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame, {});
  }
  // Runs frames until `seconds` of real time have passed since the start.
  void At(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame)) - FramesRun()); }
  int FramesRun() const { return static_cast<int>(scene.Clock().frame); }
  int64_t UnixStart() const {
    return (engine::WallClock::TicksFromCivil(kStart) - engine::WallClock::TicksFromCivil({1970, 1, 1, 0, 0, 0})) /
           engine::WallClock::kTicksPerSecond;
  }

  static constexpr double kFrame = 1.0 / 60;
  SwitchedNetPlatform machine;  // outlives the scene
  engine::Scene scene{&machine};
};

}  // namespace adstest

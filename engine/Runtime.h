// Drives the game's frames on any backend: one RunFrame() per frame, so the
// same loop plugs into a desktop loop, a headless run or a browser's callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "platform/Platform.h"

namespace engine {

class Runtime {
 public:
  explicit Runtime(platform::Platform* platform);
  ~Runtime();

  platform::Platform* GetPlatform() const { return platform_; }
  Scene& GetScene() { return *scene_; }

  // Called at the start of every frame, before input is handed to the scene
  // (automation uses it to queue scripted input).
  std::function<void()> beforeFrame;
  // Called after the frame was drawn and before it is presented.
  std::function<void()> afterFrame;

  // Runs one frame. Returns false once the app has closed.
  bool RunFrame();
  // Closes the app as a player would: the app-paused notice, then every
  // object's hide and destroy hooks, then the preference store is saved.
  void Close();
  bool Closed() const { return closed_; }
  bool InBackground() const { return background_; }
  // Time spent on frames (input, logic and drawing, without waiting for the
  // display), measured on the machine's steady clock.
  struct FrameStats {
    uint64_t frames = 0;
    double totalMs = 0, worstMs = 0;
    double MeanMs() const { return frames ? totalMs / static_cast<double>(frames) : 0; }
  };
  const FrameStats& Stats() const { return stats_; }

  // The real time (since start-up) the next frame will have.
  double NextFrameRealTime() const;

  // When the game needs its next frame, worked out after every frame and
  // handed to the platform before FinishFrame: at the display's rate while
  // something moves or input came; otherwise when the next timer is due or
  // an event arrives. Frame hooks may change what the engine cannot see (a
  // countdown of their own), so a waiting game still runs a frame every
  // kIdleFrameSeconds, which also keeps every frame's time step below the
  // longest step the clock allows. In the background nothing is drawn and
  // frames come at that pace too.
  static constexpr double kIdleFrameSeconds = 0.1;
  const platform::FramePacing& Pacing() const { return pacing_; }

 private:
  void Pump(std::vector<platform::InputEvent>& frameEvents);
  platform::FramePacing PlanNextFrame(double now, bool hadInput) const;
  double RealTimeAt(double now) const;

  platform::Platform* platform_;
  std::unique_ptr<Scene> scene_;
  std::vector<platform::InputEvent> carried_;  // events held for the next frame
  double firstNow_ = 0, firstRealTime_ = 0;  // platform and scene time of the first frame
  bool first_ = true;
  bool background_ = false;
  bool closed_ = false;
  FrameStats stats_;
  platform::FramePacing pacing_;
};

}  // namespace engine

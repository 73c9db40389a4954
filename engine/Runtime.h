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

 private:
  void Pump(std::vector<platform::InputEvent>& frameEvents);
  double RealTimeAt(double now) const;

  platform::Platform* platform_;
  std::unique_ptr<Scene> scene_;
  std::vector<platform::InputEvent> carried_;  // events held for the next frame
  double firstNow_ = 0, firstRealTime_ = 0;  // platform and scene time of the first frame
  bool first_ = true;
  bool background_ = false;
  bool closed_ = false;
  FrameStats stats_;
};

}  // namespace engine

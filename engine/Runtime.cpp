#include "engine/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace engine {

using platform::InputEvent;

Runtime::Runtime(platform::Platform* platform) : platform_(platform), scene_(std::make_unique<Scene>(platform)) {
  // While frames run, saves are written behind the frame by a writer thread.
  PreferenceStore::Get().SetWriteBehind(true);
}

Runtime::~Runtime() {
  if (!closed_) Close();
  scene_.reset();
}

void Runtime::Pump(std::vector<InputEvent>& frameEvents) {
  std::vector<InputEvent> incoming = std::move(carried_);
  carried_.clear();
  std::vector<InputEvent> fresh;
  platform_->PollEvents(fresh);
  incoming.insert(incoming.end(), fresh.begin(), fresh.end());

  // A press and a release of the same pointer in one frame would hide the
  // press from code that watches the held state, and a release followed by
  // the next press would hide the release; so a frame takes at most one press
  // or release and keeps the next one (and what follows it) for the next
  // frame. A press is seen where it happened: what follows it waits for the
  // next frame (a move in the same frame would move the press), and a press
  // or release after a move waits too, so the move is seen first. A press of
  // a key the game uses or of a pad's button counts as a press or release
  // too: what it presses (a screen that opens) is in place before the next
  // key looks for its control.
  bool transition = false, pressed = false, moved = false;
  for (size_t i = 0; i < incoming.size(); ++i) {
    const InputEvent& e = incoming[i];
    const bool pointer = e.kind == InputEvent::Kind::Pointer;
    const bool keyPress = (e.kind == InputEvent::Kind::Key && e.phase == platform::PointerPhase::Down && !e.text.empty()) ||
                          e.kind == InputEvent::Kind::Pad;
    if (pointer || keyPress) {
      const bool move = pointer && e.phase == platform::PointerPhase::Move;
      if (pressed || (!move && (transition || moved))) {
        carried_.assign(incoming.begin() + static_cast<long>(i), incoming.end());
        return;
      }
      if (move) {
        moved = true;
      } else {
        transition = true;
        pressed = pointer && e.phase == platform::PointerPhase::Down;
      }
    }
    switch (e.kind) {
      case InputEvent::Kind::Background:
        if (!background_) {
          background_ = true;
          scene_->SendAppPaused(true);
          // An app in the background may be ended without notice: what the
          // pause handlers stored goes to the disk now.
          PreferenceStore::Get().Save();
        }
        break;
      case InputEvent::Kind::Foreground:
        if (background_) {
          background_ = false;
          scene_->SendAppPaused(false);
        }
        break;
      case InputEvent::Kind::FocusLost:
        scene_->SendAppFocus(false);
        break;
      case InputEvent::Kind::FocusGained:
        scene_->SendAppFocus(true);
        break;
      case InputEvent::Kind::Quit:
        platform_->RequestQuit();
        break;
      default:
        frameEvents.push_back(e);
        break;
    }
  }
}

double Runtime::RealTimeAt(double now) const {
  // The first frame counts as one frame at the target rate; later frames
  // follow the platform's clock from there. Computed afresh every frame, so
  // rounding does not add up over a long run (frame k of a headless run has
  // the time k/60).
  if (first_) return scene_->Clock().realTime + 1.0 / std::max(1, scene_->Clock().targetFrameRate);
  return firstRealTime_ + (now - firstNow_);
}

double Runtime::NextFrameRealTime() const { return RealTimeAt(platform_->RealTimeSeconds()); }

platform::FramePacing Runtime::PlanNextFrame(double now, bool hadInput) const {
  platform::FramePacing p;
  const Scene::Activity a = scene_->PendingActivity();
  if (!background_ && (a.moving || hadInput || !carried_.empty())) {
    p.continuous = true;
    p.wakeAt = now;
    return p;
  }
  // Seconds from this frame until the next timer; scaled time moves at the
  // time scale (and not at all at zero).
  const FrameClock& clock = scene_->Clock();
  // While ambient motion plays the frames of a screen at rest follow its
  // pace.
  double wait = a.ambient ? Scene::kAmbientFrameSeconds : kIdleFrameSeconds;
  if (clock.timeScale > 0) wait = std::min(wait, (a.dueScaled - clock.time) / clock.timeScale);
  wait = std::min(wait, a.dueReal - clock.realTime);
  p.continuous = false;
  p.wakeAt = now + std::max(0.0, wait);
  return p;
}

bool Runtime::RunFrame() {
  if (closed_) return false;
  const auto workStart = std::chrono::steady_clock::now();
  if (beforeFrame) beforeFrame();
  std::vector<InputEvent> events;
  Pump(events);
  if (platform_->QuitRequested()) {
    Close();
    return false;
  }
  const double now = platform_->RealTimeSeconds();
  const double realTime = RealTimeAt(now);
  if (first_) {
    first_ = false;
    firstNow_ = now;
    firstRealTime_ = realTime;
  }
  scene_->Tick(realTime - scene_->Clock().realTime, events);
  PreferenceStore::Get().EndFrame();
  if (afterFrame) afterFrame();
  pacing_ = PlanNextFrame(now, !events.empty());
  platform_->SetFramePacing(pacing_);
  const double workMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - workStart).count();
  stats_.frames++;
  stats_.totalMs += workMs;
  stats_.worstMs = std::max(stats_.worstMs, workMs);
  platform_->FinishFrame();
  if (platform_->QuitRequested()) {
    Close();
    return false;
  }
  return true;
}

void Runtime::Close() {
  if (closed_) return;
  closed_ = true;
  // The last saves go to the files at once; the process need not outlive
  // their flush to the disk (on a disk busy with other work that took most
  // of a second).
  platform_->SetFlushBehind(true);
  if (stats_.frames > 0) {
    char line[160];
    std::snprintf(line, sizeof line, "%llu frames, %.2f ms of work a frame on average, %.2f ms at worst",
                  static_cast<unsigned long long>(stats_.frames), stats_.MeanMs(), stats_.worstMs);
    Log::Info(line);
  }
  if (!background_) scene_->SendAppPaused(true);
  scene_->Shutdown();
  // Waits for the writer, then writes the store a last time (once).
  if (!PreferenceStore::Get().SetWriteBehind(false)) PreferenceStore::Get().Save();
}

}  // namespace engine

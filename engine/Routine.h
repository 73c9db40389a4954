// Routines: timed sequences written as C++20 coroutines.
//
//   engine::Routine Blink(Widget* w) {
//     co_await engine::Wait(0.5f);          // scaled seconds
//     co_await engine::WaitRealtime(0.3f);  // real seconds
//     co_await engine::NextFrame();
//     co_await engine::EndOfFrame();        // after this frame is drawn
//     co_await engine::Until([&] { return ready; });
//     co_await OtherRoutine();              // runs a nested routine to its end
//   }
//
// A component starts one with StartRoutine; hiding the component's object
// stops every routine it runs.
#pragma once

#include "engine/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, Scaled, Real, EndOfFrame, Until };

// Shared state of one running routine (the root and every nested routine).
struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  coro::coroutine_handle<> root;
  coro::coroutine_handle<> leaf;  // the innermost suspended coroutine
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;  // for Scaled and Real waits
  std::function<bool()> until;
  uint64_t startedFrame = 0;  // NextFrame waits resume on a later frame
  bool done = false;
  bool stopped = false;
};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::shared_ptr<RoutineState> state;
    coro::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it inside the caller's routine.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Handle of a started routine, to stop it or ask whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool Running() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
  }
  std::shared_ptr<RoutineState> State() const { return state_.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept;
  void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled game seconds.
detail::WaitAwaiter Wait(float seconds);
// Real (unscaled) seconds.
detail::WaitAwaiter WaitRealtime(float seconds);
// Resumes in the next frame, after the per-frame hooks.
detail::WaitAwaiter NextFrame();
// Resumes after the current frame has been drawn.
detail::WaitAwaiter EndOfFrame();
// Resumes in the first frame (checked after the per-frame hooks) in which
// `predicate` is true; returns at once when it already is. GCC 12 destroys
// a temporary awaiter of a co_await twice: a predicate that owns anything
// (a shared_ptr it captured) goes in a named local first,
//   auto answered = engine::Until([p] { return p->Ready(); });
//   co_await answered;
detail::WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace engine

/*
 * Passes control between nested coroutines and records what a suspended one waits for. One
 * RoutineState is shared by a root routine and those it awaits, and its leaf names the coroutine
 * to resume next. Awaiting a child moves leaf down to it, and the child's end moves leaf back up
 * to its parent.
 */
#include "engine/Routine.h"

#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->done = true;
  return coro::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. The exception ends here, so an awaiting parent goes on as
    // if the child had finished.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed");
  }
}

coro::coroutine_handle<> Routine::await_suspend(coro::coroutine_handle<promise_type> parent) noexcept {
  auto& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->leaf = handle_;
  return handle_;
}

namespace detail {

bool WaitAwaiter::await_ready() const noexcept {
  // An empty predicate counts as true, so the routine goes on without suspending.
  if (kind == WaitKind::Until) return until ? until() : true;
  return false;
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept {
  auto& st = h.promise().state;
  if (!st) return;
  st->leaf = h;
  st->wait = kind;
  // The clock of the routine's own scene, which need not be the newest one.
  Scene* scene = st->owner && st->owner->Object() ? &st->owner->GetScene() : Scene::Current();
  const FrameClock* clock = scene ? &scene->Clock() : nullptr;
  st->startedFrame = clock ? clock->frame : 0;
  // A Wait of 0.5 begun at time 2.0 is due at 2.5.
  if (kind == WaitKind::Scaled) st->resumeAt = (clock ? clock->time : 0) + seconds;
  if (kind == WaitKind::Real) st->resumeAt = (clock ? clock->realTime : 0) + seconds;
  st->until = until;
}

}  // namespace detail

detail::WaitAwaiter Wait(float seconds) { return {WaitKind::Scaled, seconds, {}}; }
detail::WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::Real, seconds, {}}; }
detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
detail::WaitAwaiter Until(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }

}  // namespace engine

// The coroutine support of the standard library: <coroutine> where the
// library has it (g++ 12), else the older <experimental/coroutine> (the
// libc++ of the web build's Emscripten). Routines name the types through
// engine::coro, so one source builds with both.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif

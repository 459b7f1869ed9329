#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence runs at once up to its first
// wait, then resumes once per frame (after the frame's updates) when its wait is over:
//   co_await wait_seconds(2);        scaled seconds (time scale 0 holds it)
//   co_await wait_unscaled(0.5f);    real seconds
//   co_await next_frame();
//   co_await wait_until([&] { return ready; });
//   co_await wait_while([&] { return panel->active_self(); });
// The owning component destroys its sequences when its object is deactivated or destroyed, so a
// sequence body may use `this` freely.
#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { none, scaled_seconds, unscaled_seconds, frame, until };

struct WaitState {
  WaitKind kind = WaitKind::none;
  float remaining = 0.0f;
  std::function<bool()> condition;
};

class Sequence {
 public:
  struct promise_type {
    WaitState wait;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  // Advances the wait by this frame's time and resumes when it is over. Returns true when finished.
  bool tick(float scaled_delta, float unscaled_delta);
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return (state.kind == WaitKind::until && state.condition && state.condition()); }
  void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = std::move(state); }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter wait_seconds(float seconds) { return {WaitState{WaitKind::scaled_seconds, seconds, {}}}; }
inline detail::WaitAwaiter wait_unscaled(float seconds) { return {WaitState{WaitKind::unscaled_seconds, seconds, {}}}; }
inline detail::WaitAwaiter next_frame() { return {WaitState{WaitKind::frame, 0.0f, {}}}; }
inline detail::WaitAwaiter wait_until(std::function<bool()> condition) {
  return {WaitState{WaitKind::until, 0.0f, std::move(condition)}};
}
inline detail::WaitAwaiter wait_while(std::function<bool()> condition) {
  return {WaitState{WaitKind::until, 0.0f, [c = std::move(condition)] { return !c(); }}};
}

}  // namespace engine

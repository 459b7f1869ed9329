/*
 * Advances a coroutine's current wait and resumes its body once that wait is over. Each tick
 * measures the wait stored in the promise; the resumed body then runs to its next co_await, which
 * stores a new wait there, or to its end. An exception leaving the body is logged and finishes the
 * sequence.
 */
#include "engine/core/sequence.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
  // A sequence that throws ends; the game keeps running.
  try {
    throw;
  } catch (const std::exception& e) {
    log_error(std::string("timed sequence ended by an error: ") + e.what());
  } catch (...) {
    log_error("timed sequence ended by an unknown error");
  }
}

bool Sequence::tick(float scaled_delta, float unscaled_delta) {
  if (done()) return true;
  WaitState& wait = handle_.promise().wait;
  bool ready = false;
  switch (wait.kind) {
    case WaitKind::none:
    case WaitKind::frame: ready = true; break;
    case WaitKind::scaled_seconds:
      wait.remaining -= scaled_delta;
      ready = wait.remaining <= 0.0f;
      break;
    case WaitKind::unscaled_seconds:
      wait.remaining -= unscaled_delta;
      ready = wait.remaining <= 0.0f;
      break;
    case WaitKind::until: ready = !wait.condition || wait.condition(); break;
  }
  if (ready) {
    // Cleared before resuming, because the body stores its next wait during resume() and clearing
    // afterwards would erase it.
    wait = WaitState{};
    handle_.resume();
  }
  return done();
}

}  // namespace engine

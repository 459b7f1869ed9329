/*
 * Calls `frame` back to back on the calling thread and sleeps away what is left of each frame's
 * time.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/frame_loop.h"

namespace engine {

void run_frame_loop(std::function<bool()> frame, std::function<int()> target_frame_rate) {
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    if (!frame()) return;
    // A rate of 60 gives 16666 us; zero or less counts as 1, which avoids dividing by zero.
    const auto budget = std::chrono::microseconds(1000000 / std::max(1, target_frame_rate()));
    const auto spent = std::chrono::steady_clock::now() - start;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
}

bool app_may_quit() { return true; }

}  // namespace engine

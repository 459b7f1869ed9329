/*
 * Turns per-frame work times into step and frame rate changes. scene_started() opens a measuring
 * period, frame() skips the warm-up and gathers a window, and verdict() judges that window's
 * median and edits state_. Times are compared with 1 / state_.fps, so a change of rate also moves
 * both thresholds.
 */
#include "engine/render/auto_quality.h"

#include <algorithm>

namespace engine {

AutoQuality::AutoQuality(const AutoQualityTuning& tuning, int step_count, AutoQualityState start)
    : tuning_(tuning), step_count_(std::max(step_count, 1)), state_(start) {
  const int last = step_count_ - 1;
  state_.ceiling = std::clamp(state_.ceiling, 0, last);
  state_.step = std::clamp(state_.step, state_.ceiling, last);
  if (!(state_.fps == tuning_.target_fps || state_.fps == tuning_.fallback_fps)) state_.fps = tuning_.target_fps;
}

void AutoQuality::scene_started() {
  active_ = true;
  since_scene_s_ = 0.0f;
  window_elapsed_s_ = 0.0f;
  window_.clear();
  check_change_ = false;
}

bool AutoQuality::measuring() const {
  // A pending check keeps measuring past the time limit, so a change made by the last window is
  // still judged.
  return active_ && (since_scene_s_ < tuning_.warmup_s + tuning_.measure_s || check_change_);
}

bool AutoQuality::frame(float work_s) {
  if (!measuring()) {
    active_ = false;
    return false;
  }
  const float budget_s = 1.0f / state_.fps;
  // The loop sleeps out whatever is left of the budget, so a frame lasts at least that long.
  const float elapsed_s = std::max(work_s, budget_s);
  since_scene_s_ += elapsed_s;
  if (since_scene_s_ <= tuning_.warmup_s) return false;
  window_.push_back(work_s);
  window_elapsed_s_ += elapsed_s;
  if (window_elapsed_s_ < tuning_.window_s || static_cast<int>(window_.size()) < tuning_.min_window_frames) {
    return false;
  }
  std::vector<float> sorted = window_;
  const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), mid, sorted.end());
  window_.clear();
  window_elapsed_s_ = 0.0f;
  check_change_ = false;
  const bool changed = verdict(*mid);
  if (changed) {
    ++changes_;
    check_change_ = true;
  }
  return changed;
}

bool AutoQuality::verdict(float median_s) {
  const float budget_s = 1.0f / state_.fps;
  const int last = step_count_ - 1;
  if (median_s > budget_s * tuning_.slow_over) {
    if (state_.step < last) {
      const float over = median_s / budget_s;
      // At 60 fps the budget is 16.7 ms: a 30 ms median is 1.8 budgets, so step 1 drops to 3 if
      // the ladder reaches that far. The ceiling becomes only 2, since the skipped step was never
      // measured and may still be climbed to.
      const int down = over > 2.0f ? 3 : over > 1.5f ? 2 : 1;
      state_.ceiling = std::max(state_.ceiling, state_.step + 1);
      state_.step = std::min(state_.step + down, last);
      return true;
    }
    if (state_.fps != tuning_.fallback_fps) {
      // Even the cheapest step misses the target: hold the fallback rate instead, and look again
      // for the best step that holds it.
      state_.fps = tuning_.fallback_fps;
      state_.ceiling = 0;
      return true;
    }
    return false;
  }
  // With the default tuning at 60 fps, medians from 10 to about 18.3 ms change nothing.
  if (median_s < budget_s * tuning_.fast_under && state_.step > state_.ceiling) {
    --state_.step;
    return true;
  }
  return false;
}

}  // namespace engine

#pragma once
// The automatic graphics quality: fed the frame times of the first seconds of every scene, it moves
// along a ladder of steps (0 the best, step_count - 1 the cheapest) to hold the target frame rate.
// Each verdict is the median of a window of frames: above the budget by a margin, a step down (more
// than one when far over); far under it, a step up. A step found too slow becomes a ceiling that is
// never climbed past again, so the steps settle and never oscillate. Only where the cheapest step
// cannot hold the target does the target fall to the fallback rate (once; the ceiling starts over).
// The state is what the game remembers per machine. No clock is read here: the caller feeds the
// frame times, which keeps it testable and headless runs untouched.
#include <vector>

namespace engine {

struct AutoQualityTuning {
  float target_fps = 60.0f;
  float fallback_fps = 30.0f;
  float warmup_s = 0.5f;      // after a scene opens, not measured (building, first uploads)
  float window_s = 0.5f;      // one verdict per window of at least this long...
  int min_window_frames = 6;  // ...and this many frames
  float measure_s = 3.0f;     // how long after a scene opens a step may change
  float slow_over = 1.1f;     // median above budget x this: too slow
  float fast_under = 0.6f;    // median below budget x this: room to climb
};

struct AutoQualityState {
  int step = 0;
  int ceiling = 0;  // the best step allowed; every better one was found too slow
  float fps = 60.0f;
};

class AutoQuality {
 public:
  AutoQuality(const AutoQualityTuning& tuning, int step_count, AutoQualityState start);

  // A scene opened: its first seconds are measured.
  void scene_started();
  // One frame's work in seconds (the loop waits out the rest of the budget). True when the step or
  // the target rate changed.
  bool frame(float work_s);

  const AutoQualityState& state() const { return state_; }
  int step() const { return state_.step; }
  float target_fps() const { return state_.fps; }
  bool measuring() const;
  // Step changes since construction (for the benchmark's settle check and the tests).
  int changes() const { return changes_; }

 private:
  bool verdict(float median_s);

  AutoQualityTuning tuning_;
  int step_count_ = 1;
  AutoQualityState state_;
  float since_scene_s_ = 0.0f;
  float window_elapsed_s_ = 0.0f;
  std::vector<float> window_;
  bool check_change_ = false;  // a change is always followed by one more window that checks it
  bool active_ = false;
  int changes_ = 0;
};

}  // namespace engine

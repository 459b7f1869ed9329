#pragma once
// Frame and physics time. Scaled values follow time_scale (0 freezes them); unscaled ones follow the
// wall clock of the frame loop (or the fixed frame time of a headless run).

namespace engine {

struct Time {
  static constexpr float kFixedStep = 1.0f / 60.0f;

  float delta = 0.0f;           // scaled seconds of this frame
  float unscaled_delta = 0.0f;  // real seconds of this frame
  double time = 0.0;            // scaled seconds since start
  double unscaled_time = 0.0;
  float fixed_delta = kFixedStep;  // seconds per physics step (scaled time)
  float time_scale = 1.0f;
  int target_frame_rate = 60;
  long long frame_count = 0;
  bool in_fixed_step = false;  // true while fixed updates run: delta reads fixed_delta then
};

}  // namespace engine

/*
 * Steps through the recorded frames in fixed updates and blends the pose between two of them in
 * late updates. Until the run clock starts, the ghost holds frame 0.
 */
#include "game/ghost/GhostPlayer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/ghost/GhostRecorder.h"

namespace game {

void GhostPlayer::on_start() { pose(0.0f); }

void GhostPlayer::on_fixed_update() {
  if (run_.frames.empty()) return;
  if (!started_) {
    if (!run_clock_started()) return;
    started_ = true;
    step_ = 0;
    // The starting step shows frame 0 without advancing, just as the recorder stores its first
    // frame in that step.
    return;
  }
  step_ = std::min(step_ + 1, run_.frames.size() - 1);
}

void GhostPlayer::join_at(std::size_t step) {
  if (run_.frames.empty()) return;
  started_ = true;
  step_ = std::min(step, run_.frames.size() - 1);
}

void GhostPlayer::on_late_update() { pose(started_ ? engine().interpolation_alpha() : 0.0f); }

void GhostPlayer::pose(float alpha) {
  if (run_.frames.empty()) return;
  const GhostFrame& now = run_.frames[step_];
  // At the last frame both ends are the same, so the ghost stands still.
  const GhostFrame& next = run_.frames[std::min(step_ + 1, run_.frames.size() - 1)];
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  transform().set_position(glm::mix(now.position_ws, next.position_ws, a));
  transform().set_rotation(glm::slerp(now.rotation_ws, next.rotation_ws, a));
}

}  // namespace game

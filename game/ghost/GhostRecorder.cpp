/*
 * Collects one pose per physics step between the end of the opening and the end of the level, then
 * offers a completed run for keeping and discards a failed one.
 */
#include "game/ghost/GhostRecorder.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/levels/CityLevelCP.h"
#include "game/progress/SaveData.h"
#include "kit/vehicle_controller.h"

namespace game {

bool run_clock_started() {
  const CityLevelCP* chain = CityLevelCP::instance.get();
  return chain && chain->opening_done();
}

void GhostRecorder::on_start() { car_ = object().get_component<kit::VehicleController>(); }

void GhostRecorder::on_fixed_update() {
  if (finished_) return;
  // Checked before completion, so a step with both flags set counts as failed.
  if (SaveData::is_game_failed) {
    finished_ = true;
    run_.frames.clear();
    return;
  }
  if (SaveData::is_game_completed) {
    finished_ = true;
    // started_ rules out a level completed before its opening ended.
    if (started_ && run_.level > 0) kept_ = offer_run(dir_, run_);
    return;
  }
  if (!started_) {
    if (!run_clock_started()) return;
    started_ = true;
    run_.step_s = engine().time().fixed_delta;
  }
  // A run reaching the limit is dropped whole, not cut short.
  if (run_.frames.size() >= kMaxGhostFrames) {
    finished_ = true;
    run_.frames.clear();
    return;
  }
  GhostFrame f;
  if (const kit::VehicleController* car = car_.get()) f.controls = car->controls;
  f.position_ws = transform().position();
  f.rotation_ws = transform().rotation();
  run_.frames.push_back(f);
}

}  // namespace game

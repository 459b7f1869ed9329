#pragma once
// Records the player's run of a level into a GhostRun: from the first physics step after the
// level's opening (intro flight or countdown) has handed over, one frame per step with the car's
// controls and pose, until the level is completed; a completed run faster than the stored best
// becomes the new best (a failed or over-long run, and the tutorial, are not kept). Sits on the
// player's car, added after its input producer so each step's controls are already written.
#include <filesystem>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ghost/ghost_run.h"

namespace kit {
class VehicleController;
}

namespace game {

class GhostRecorder : public engine::Component {
 public:
  GhostRecorder(std::filesystem::path dir, int level, int vehicle) : dir_(std::move(dir)) {
    run_.level = level;
    run_.vehicle = vehicle;
  }

  bool recording() const { return started_ && !finished_; }
  // Not yet ended (still waiting for the start, or recording).
  bool run_open() const { return !finished_; }
  bool kept() const { return kept_; }
  const GhostRun& run() const { return run_; }

  void on_start() override;
  void on_fixed_update() override;

 private:
  std::filesystem::path dir_;
  GhostRun run_;
  engine::Ref<kit::VehicleController> car_;  // found once at the start: a car without one records poses only
  bool started_ = false;
  bool finished_ = false;
  bool kept_ = false;
};

// True once the level's opening has handed over to the player (the moment runs start).
bool run_clock_started();

}  // namespace game

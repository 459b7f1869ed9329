#pragma once
// Replays a recorded best run as a ghost: a see-through copy of the car's look (meshes only: no
// body, no colliders, so nothing can touch it) that follows the recorded poses step by step from
// the moment the level's opening hands over, the same moment the recording began, and stays where
// the run ended (in its last park spot). Drawn between the two nearest steps for smooth motion.
//
// Why poses and not a re-simulation of the recorded controls: the kit's replays are bit-identical
// only from the same start in the same world, and the player's world is not the ghost's (traffic,
// the AI car and every bump the player made are different on the next attempt), so a re-driven
// ghost would drift off its line. Poses show exactly the run that was kept.
#include <memory>

#include "engine/core/component.h"
#include "game/ghost/ghost_run.h"

namespace engine {
class Material;
class SceneObject;
class Scene;
}  // namespace engine

namespace game {

class GhostPlayer : public engine::Component {
 public:
  explicit GhostPlayer(GhostRun run) : run_(std::move(run)) {}

  const GhostRun& run() const { return run_; }
  std::size_t step() const { return step_; }
  bool playing() const { return started_ && step_ + 1 < run_.frames.size(); }
  // Starts at `step` of the run at once (a ghost switched on while the run is under way).
  void join_at(std::size_t step);

  void on_start() override;
  void on_fixed_update() override;
  void on_late_update() override;

 private:
  void pose(float alpha);
  GhostRun run_;
  std::size_t step_ = 0;
  bool started_ = false;
};

}  // namespace game

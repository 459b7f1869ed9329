#pragma once
// How the player's car answers a hit, on the car beside VehicleBody: sparks fly from the contact
// of a hard enough impact, the chase camera shakes (the player's camera-shake setting switches it
// on the camera), and each time the run's damage passes a star threshold (25, 50, 75 points)
// scuffs and dents appear on the body where it was last hit.
//
// The marks are decals: thin patches laid on the faces of the car's collision box and parented to
// its "Shell" (the visible body), so they sit over whatever mesh the car wears and move with it.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Material;
struct Mesh;
class SceneObject;
}  // namespace engine
namespace kit {
class VehicleCamera;
class VehicleController;
}  // namespace kit

namespace game {

class HitSparks;

// Damage levels shown on the body: how many of the thresholds 25, 50, 75 the damage has passed.
int damage_level(float damage_points);

class HitFeedback : public engine::Component {
 public:
  float sparks_from_ms = 2.5f;  // impact speed that throws sparks
  float full_hit_ms = 12.0f;    // sparks and shake at their strongest

  HitSparks* sparks() const;
  int shown_level() const { return shown_level_; }
  int marks() const { return static_cast<int>(marks_.size()); }

  void on_start() override;
  void on_late_update() override;
  void on_collision_begin(const engine::CollisionInfo& collision) override;

 private:
  void add_marks(int level);
  float next_random();
  engine::Ref<kit::VehicleController> car_;
  engine::Ref<HitSparks> sparks_;
  glm::vec3 last_hit_local_{0.0f, 0.6f, 2.0f};  // car frame
  int shown_level_ = 0;
  std::vector<engine::Ref<engine::SceneObject>> marks_;
  std::shared_ptr<engine::Material> scratch_;  // shared by this car's marks
  std::shared_ptr<engine::Material> dent_;
  std::shared_ptr<const engine::Mesh> box_;
  std::uint32_t seed_ = 0x2545f491u;
};

}  // namespace game

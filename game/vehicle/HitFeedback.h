#pragma once
// How the player's car answers a hit, on the car beside VehicleBody: sparks fly from the contact
// of a hard enough impact, the chase camera shakes (the player's camera-shake setting switches it
// on the camera), the damage each hit adds presses the visible body in where it struck (scuffing
// the paint there), a hard hit on a corner breaks the lamp there, and a car past the smoke
// threshold smokes from the bonnet.
//
// The body, glass and tail-lamp meshes become this car's own copies at the start, split finely
// enough that a dent has vertices to move wherever it lands.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/vehicle/body_dents.h"

namespace engine {
struct Mesh;
class SceneObject;
class Transform;
}  // namespace engine
namespace kit {
class VehicleCamera;
class VehicleController;
}  // namespace kit

namespace game {

class HitSmoke;
class HitSparks;

class HitFeedback : public engine::Component {
 public:
  float sparks_from_ms = 2.5f;  // impact speed that throws sparks
  float full_hit_ms = 12.0f;    // sparks and shake at their strongest
  int sparks_per_hit = 40;
  float dent_m_per_point = 0.005f;
  float dent_radius_m = 0.55f;
  float dent_max_m = 0.22f;
  float lamp_breaks_from_points = 8.0f;
  float smoke_from_points = 75.0f;
  engine::Ref<kit::VehicleCamera> shake_camera;  // the chase camera a hit shakes, handed over by the scene

  HitSparks* sparks() const;
  HitSmoke* smoke() const;
  // The furthest the visible body has been pressed in within `radius_m` of a point in the car's frame.
  float dent_depth_at(glm::vec3 car_local, float radius_m) const;
  // Broken lamps: [front left, front right, rear left, rear right] (left is -x).
  const std::array<bool, 4>& broken_lamps() const { return broken_; }

  void on_start() override;
  void on_late_update() override;
  void on_collision_begin(const engine::CollisionInfo& collision) override;

 private:
  void take_meshes();
  void dent(float points);
  void break_lamp(int corner);
  engine::Transform* shell() const;
  engine::Ref<kit::VehicleController> car_;
  engine::Ref<HitSparks> sparks_;
  engine::Ref<HitSmoke> smoke_;
  glm::vec3 last_hit_shell_{0.0f, 0.6f, 2.0f};  // the shell's frame
  glm::vec3 last_push_shell_{0.0f, 0.0f, -1.0f};
  float dented_points_ = 0.0f;  // the damage the body shows
  std::vector<std::shared_ptr<engine::Mesh>> meshes_;  // body, glass, tail lamps: this car's own
  std::vector<DentableMesh> dentable_;
  std::array<bool, 4> broken_{};
};

}  // namespace game

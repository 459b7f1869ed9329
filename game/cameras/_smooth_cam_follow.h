#pragma once
// A camera rig that chases a target: its position follows the target's, its rotation turns toward
// the target's heading (or direction of travel), turning less while the target spins fast, with an
// optional roll after the target's tilt. Runs every physics step. In the "GamePlay" scene it follows
// the car the scene hands it (follow_car), and only while `en` is on and the level is undecided.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform_ref.h"

namespace engine {
class Transform;
class RigidBody;
}  // namespace engine

namespace game {

// Critically damped step of `value` toward `target`; `rate` carries the speed between steps.
float smooth_damp(float value, float target, float& rate, float smooth_time, float dt);
// Signed shortest angle from `from` to `to`, degrees, in (-180, 180].
float delta_angle_deg(float from, float to);

class _smooth_cam_follow : public engine::Component {
 public:
  engine::TransformRef m_Target;
  engine::Ref<engine::RigidBody> targetRigidbody;
  float m_MoveSpeed = 3.0f;
  float m_TurnSpeed = 1.0f;
  float m_RollSpeed = 0.2f;
  bool m_FollowVelocity = false;
  bool m_FollowTilt = true;
  float m_SpinTurnLimit = 90.0f;
  float m_TargetVelocityLowerLimit = 4.0f;
  float m_SmoothTurnTime = 0.2f;
  float m_LastFlatAngle = 0.0f;
  float m_CurrentTurnAmount = 0.0f;
  float m_TurnSpeedVelocityChange = 0.0f;
  glm::vec3 m_RollUp{0.0f, 1.0f, 0.0f};
  bool en = false;

  // The target from now on: its transform, and its body for the direction of travel.
  void follow_car(engine::SceneObject& car);

  void on_start() override;
  void on_fixed_update() override;

 private:
  bool in_gameplay_ = false;
  void follow(float dt);
};

}  // namespace game

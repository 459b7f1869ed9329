#pragma once
// A rigid body on a scene object. Its colliders are the collider components on the object and on
// its descendants (a compound); a collider below a nested RigidBody belongs to that one instead.
// The physics world owns the simulated pose: after each step it writes the object's world position
// and rotation. Moving the transform by hand teleports the body at the next step (velocity kept).
//
// The plain fields are read at every step, so game code may write them at any time:
//   drag, angular_drag   per-second velocity loss: v *= max(0, 1 - drag * dt) each step
//   is_kinematic         the body follows its transform and pushes dynamic bodies, gravity ignored
//   mass                 kg; must be > 0 for a dynamic body (else: log line, object deactivated)
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace engine {

class PhysicsWorld;

namespace detail {
struct BodyState;
class WorldImpl;
}  // namespace detail

enum class ForceMode {
  force,            // N, applied over the step
  impulse,          // N*s, at once
  acceleration,     // m/s^2 regardless of mass
  velocity_change,  // m/s at once regardless of mass
};

class RigidBody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angular_drag = 0.05f;
  bool is_kinematic = false;
  bool use_gravity = true;
  bool never_sleep = false;  // cars and anything driven by forces every step
  // Freeze linear/angular motion per world axis (x, y, z): 1 moves freely, 0 is locked.
  glm::vec3 linear_factor{1.0f};
  glm::vec3 angular_factor{1.0f};

  // Centre of mass in the object's local space. Until set it is the object's origin.
  void set_centre_of_mass(glm::vec3 local_point);
  glm::vec3 centre_of_mass() const { return centre_of_mass_; }
  glm::vec3 world_centre_of_mass() const;

  glm::vec3 velocity() const;
  void set_velocity(glm::vec3 velocity_ws);
  glm::vec3 angular_velocity() const;  // rad/s, world axes
  void set_angular_velocity(glm::vec3 angular_velocity_ws);
  glm::vec3 point_velocity(glm::vec3 point_ws) const;

  void add_force(glm::vec3 force_ws, ForceMode mode = ForceMode::force);
  void add_force_at_position(glm::vec3 force_ws, glm::vec3 point_ws, ForceMode mode = ForceMode::force);
  void add_torque(glm::vec3 torque_ws, ForceMode mode = ForceMode::force);

  // Moves the body at once (position and rotation), keeping its velocity.
  void teleport(glm::vec3 position_ws, glm::quat rotation_ws);
  void wake_up();
  bool sleeping() const;

  // Pose between the last two steps for drawing; alpha is Engine::interpolation_alpha().
  glm::vec3 interpolated_position(float alpha) const;
  glm::quat interpolated_rotation(float alpha) const;

  // True while the world holds a simulated body for this component.
  bool simulated() const;

  // Counts how often the world has rebuilt this body (a moved centre of mass, a shape change); each
  // rebuild costs a broadphase update and drops the body's contact caches.
  int rebuild_count() const;

  void on_enable() override;
  void on_disable() override;

  detail::BodyState* state() const { return state_; }

 private:
  friend class detail::WorldImpl;
  detail::BodyState* state_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  glm::vec3 centre_of_mass_{0.0f};
};

}  // namespace engine

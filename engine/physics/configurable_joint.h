#pragma once
// A joint that holds this object's anchor point at the connected anchor. With a RigidBody on this
// object the body is constrained to the connected body (or the world when there is none) with every
// axis locked unless freed below. Without a RigidBody the joint poses a jointed part directly (a car
// body shell on its chassis): the object's local position becomes connected_anchor - anchor, in its
// parent's space, every step. Writing connected_anchor moves the part at the next step (ride height).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

namespace detail {
struct JointState;
class WorldImpl;
}  // namespace detail

enum class JointMotion { locked, free };

class ConfigurableJoint : public Component {
 public:
  Ref<RigidBody> connected_body;     // none: the world (or, without own body, the parent)
  glm::vec3 anchor{0.0f};            // in this object's local space
  glm::vec3 connected_anchor{0.0f};  // in the connected body's local space
  JointMotion x_motion = JointMotion::locked;
  JointMotion y_motion = JointMotion::locked;
  JointMotion z_motion = JointMotion::locked;
  JointMotion angular_motion = JointMotion::locked;

  void on_enable() override;
  void on_disable() override;

  detail::JointState* state() const { return state_; }

 private:
  friend class detail::WorldImpl;
  detail::JointState* state_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine

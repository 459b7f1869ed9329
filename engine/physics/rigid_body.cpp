/*
 * Turns the component's calls into calls on the btRigidBody the world holds for it. Enabling
 * registers with the engine's PhysicsWorld, if there is one, and state_ is then the path to
 * Bullet. While no body is in the world, velocities read as zero, and velocity, force and torque
 * calls are dropped, not queued. Teleports go through the scene transform instead.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/bullet_world.h"

namespace engine {

namespace {
// A record can exist while its body is out of the simulation, so both are tested. Callers treat
// null as not simulated.
btRigidBody* live(detail::BodyState* s) { return s && s->in_world ? s->body.get() : nullptr; }
}  // namespace

void RigidBody::on_enable() {
  world_ = engine().get<PhysicsWorld>();
  if (world_) world_->register_body(*this);
}

void RigidBody::on_disable() {
  // Without a record there is nothing to unregister, and world_ is not followed, which matters to
  // a component that has outlived its world.
  if (world_ && state_) world_->unregister_body(*this);
  world_ = nullptr;
}

void RigidBody::set_centre_of_mass(glm::vec3 local_point) {
  if (detail::finite(local_point)) centre_of_mass_ = local_point;
}

glm::vec3 RigidBody::world_centre_of_mass() const { return transform().transform_point(centre_of_mass_); }

glm::vec3 RigidBody::velocity() const {
  btRigidBody* b = live(state_);
  return b ? detail::to_glm(b->getLinearVelocity()) : glm::vec3(0.0f);
}

void RigidBody::set_velocity(glm::vec3 v) {
  if (btRigidBody* b = live(state_)) {
    b->setLinearVelocity(detail::to_bt(v));
    // Bullet does not wake a sleeping body when its velocity is set; without this the new velocity
    // would have no effect until something else woke it.
    b->activate(true);
  }
}

glm::vec3 RigidBody::angular_velocity() const {
  btRigidBody* b = live(state_);
  return b ? detail::to_glm(b->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidBody::set_angular_velocity(glm::vec3 w) {
  if (btRigidBody* b = live(state_)) {
    b->setAngularVelocity(detail::to_bt(w));
    b->activate(true);
  }
}

glm::vec3 RigidBody::point_velocity(glm::vec3 point_ws) const {
  btRigidBody* b = live(state_);
  if (!b) return glm::vec3(0.0f);
  // Bullet expects an offset from the centre of mass along world axes and returns v + w x r. For a
  // body spinning at 2 rad/s about y, a point 1 m along x moves at 2 m/s towards -z.
  return detail::to_glm(b->getVelocityInLocalPoint(detail::to_bt(point_ws) - b->getCenterOfMassPosition()));
}

void RigidBody::add_force(glm::vec3 f, ForceMode mode) {
  btRigidBody* b = live(state_);
  if (!b || is_kinematic || !detail::finite(f)) return;
  b->activate(true);
  switch (mode) {
    case ForceMode::force: b->applyCentralForce(detail::to_bt(f)); break;
    case ForceMode::impulse: b->applyCentralImpulse(detail::to_bt(f)); break;
    // Bullet divides by mass, so multiplying first cancels it: 5 m/s^2 on a 1200 kg body becomes
    // 6000 N.
    case ForceMode::acceleration: b->applyCentralForce(detail::to_bt(f * mass)); break;
    case ForceMode::velocity_change: b->applyCentralImpulse(detail::to_bt(f * mass)); break;
  }
}

void RigidBody::add_force_at_position(glm::vec3 f, glm::vec3 point_ws, ForceMode mode) {
  btRigidBody* b = live(state_);
  if (!b || is_kinematic || !detail::finite(f) || !detail::finite(point_ws)) return;
  b->activate(true);
  const btVector3 rel = detail::to_bt(point_ws) - b->getCenterOfMassPosition();
  const glm::vec3 scaled = (mode == ForceMode::acceleration || mode == ForceMode::velocity_change) ? f * mass : f;
  if (mode == ForceMode::force || mode == ForceMode::acceleration) b->applyForce(detail::to_bt(scaled), rel);
  else b->applyImpulse(detail::to_bt(scaled), rel);
}

void RigidBody::add_torque(glm::vec3 t, ForceMode mode) {
  btRigidBody* b = live(state_);
  if (!b || is_kinematic || !detail::finite(t)) return;
  b->activate(true);
  if (mode == ForceMode::force || mode == ForceMode::acceleration) b->applyTorque(detail::to_bt(t));
  else b->applyTorqueImpulse(detail::to_bt(t));
}

// Moves only the transform; the world picks up the change before its next step. Both values are
// checked first, so a bad rotation does not leave a half-applied move.
void RigidBody::teleport(glm::vec3 position_ws, glm::quat rotation_ws) {
  if (!detail::finite(position_ws) || !detail::finite(rotation_ws)) return;
  transform().set_position(position_ws);
  transform().set_rotation(rotation_ws);
}

void RigidBody::wake_up() {
  if (btRigidBody* b = live(state_)) b->activate(true);
}

bool RigidBody::sleeping() const {
  btRigidBody* b = live(state_);
  // A body that is not simulated counts as not sleeping.
  return b && !b->isActive();
}

glm::vec3 RigidBody::interpolated_position(float alpha) const {
  if (!state_) return transform().position();
  // Clamping keeps the drawn pose between the two stored steps, never extrapolated past the latest
  // one.
  return glm::mix(state_->prev_pos, state_->cur_pos, glm::clamp(alpha, 0.0f, 1.0f));
}

glm::quat RigidBody::interpolated_rotation(float alpha) const {
  if (!state_) return transform().rotation();
  return glm::slerp(state_->prev_rot, state_->cur_rot, glm::clamp(alpha, 0.0f, 1.0f));
}

bool RigidBody::simulated() const { return live(state_) != nullptr; }

// -1 means there is no record, as distinct from 0 for a record whose body has not been added yet.
int RigidBody::rebuild_count() const { return state_ ? state_->generation : -1; }

}  // namespace engine

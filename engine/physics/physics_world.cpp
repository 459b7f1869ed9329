/*
 * Forwards the public world interface to WorldImpl, keeping only the settings, the step count and
 * the link to the engine at this level. After attach, the engine's fixed steps arrive in
 * fixed_step; the destructor cuts components loose first and then undoes the attachment.
 * Components register through the same thin calls.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/detail/bullet_world.h"

namespace engine {

// WorldImpl is handed the member settings_, not the parameter, which ends with this constructor.
// The class declares settings_ before impl_, so it is ready in time.
PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine), settings_(settings), impl_(std::make_unique<detail::WorldImpl>(*this, settings_)) {}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world (the engine tears its scenes down later): cut them loose.
  impl_->detach_all();
  if (attached_) {
    engine_.remove_system(this);
    // Another world may have been provided since attach, so the slot is cleared only while it
    // still names this one.
    if (engine_.get<PhysicsWorld>() == this) engine_.provide<PhysicsWorld>(nullptr);
  }
}

void PhysicsWorld::attach() {
  engine_.add_system(this);
  engine_.provide<PhysicsWorld>(this);
  attached_ = true;
}

void PhysicsWorld::fixed_step(float dt) {
  impl_->step(dt);
  // Counted after the step, so code running inside it still reads the number of finished steps.
  ++steps_;
}

void PhysicsWorld::scene_unloading(Scene&) {}

glm::vec3 PhysicsWorld::gravity() const { return detail::to_glm(impl_->dynamics().getGravity()); }

void PhysicsWorld::set_gravity(glm::vec3 gravity) {
  // Stored as well as applied, so that settings() agrees with gravity(), which reads Bullet's
  // value.
  settings_.gravity = gravity;
  impl_->dynamics().setGravity(detail::to_bt(gravity));
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) { impl_->set_layers_collide(a, b, collide); }
bool PhysicsWorld::layers_collide(int a, int b) const { return impl_->layers_collide(a, b); }

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                                const QueryFilter& filter) {
  return impl_->raycast(origin, direction, max_distance, filter);
}

std::optional<RaycastHit> PhysicsWorld::sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float max_distance, const QueryFilter& filter) {
  return impl_->sphere_cast(origin, radius, direction, max_distance, filter);
}

int PhysicsWorld::add_step_listener(std::function<void(float)> fn) { return impl_->add_listener(std::move(fn)); }
void PhysicsWorld::remove_step_listener(int id) { impl_->remove_listener(id); }

void PhysicsWorld::register_collider(Collider& c) { impl_->add_collider(c); }
void PhysicsWorld::unregister_collider(Collider& c) { impl_->remove_collider(c); }
void PhysicsWorld::register_body(RigidBody& b) { impl_->add_body(b); }
void PhysicsWorld::unregister_body(RigidBody& b) { impl_->remove_body(b); }
void PhysicsWorld::register_joint(ConfigurableJoint& j) { impl_->add_joint(j); }
void PhysicsWorld::unregister_joint(ConfigurableJoint& j) { impl_->remove_joint(j); }
void PhysicsWorld::mark_dirty(Collider& c) { impl_->mark_dirty(c); }

}  // namespace engine

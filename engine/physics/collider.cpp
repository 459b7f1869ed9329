/*
 * Ties colliders and joints to the physics world for as long as they are enabled. Enabling looks
 * the world up and registers the component; disabling unregisters it and drops the pointer. Each
 * shape() packs its collider's current fields into a plain description.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/bullet_world.h"

namespace engine {

void Collider::on_enable() {
  world_ = engine().get<PhysicsWorld>();
  if (world_) world_->register_collider(*this);
}

void Collider::on_disable() {
  if (world_ && state_) world_->unregister_collider(*this);
  world_ = nullptr;
}

void Collider::refresh() {
  // Does nothing while unregistered; registration reads the shape fields anyway.
  if (world_ && state_) world_->mark_dirty(*this);
}

// Null when the collider is unregistered or has no body.
RigidBody* Collider::attached_body() const { return state_ && state_->body ? state_->body->rb : nullptr; }

ShapeDesc BoxCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::box;
  // A size of (2, 1, 4) gives half extents (1, 0.5, 2).
  d.half_extents = size * 0.5f;
  return d;
}

ShapeDesc SphereCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::sphere;
  d.radius = radius;
  return d;
}

ShapeDesc CapsuleCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::capsule;
  d.radius = radius;
  d.height = height;
  d.axis = direction;
  return d;
}

ShapeDesc MeshCollider::shape() const {
  ShapeDesc d;
  d.kind = convex ? ShapeKind::convex_mesh : ShapeKind::triangle_mesh;
  // Points at this collider's own vectors without copying, so the description must not outlive the
  // collider.
  d.vertices = &vertices;
  d.indices = &indices;
  return d;
}

void ConfigurableJoint::on_enable() {
  world_ = engine().get<PhysicsWorld>();
  if (world_) world_->register_joint(*this);
}

void ConfigurableJoint::on_disable() {
  if (world_ && state_) world_->unregister_joint(*this);
  world_ = nullptr;
}

}  // namespace engine

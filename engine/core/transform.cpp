/*
 * Converts between an object's local pose and world space by recursing up the parent chain.
 * Nothing is cached, so each world read walks all ancestors and sees their current local values.
 * The setters go the other way: they undo the parent's world pose and store only the local result.
 * A root object has no parent, so its local values are its world values.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/scene_object.h"

namespace engine {

// Translation * rotation * scale: a point is scaled first, then rotated, then moved. With scale 2
// and position (5,0,0), unrotated, the point (1,0,0) lands at (7,0,0).
glm::mat4 Transform::local_matrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position);
  m *= glm::mat4_cast(local_rotation);
  return glm::scale(m, local_scale);
}

glm::mat4 Transform::world_matrix() const {
  const SceneObject* parent = owner_.parent();
  if (!parent) return local_matrix();
  return parent->transform().world_matrix() * local_matrix();
}

// The object's own rotation and scale do not move its origin, so the parent's matrix is enough.
glm::vec3 Transform::position() const {
  const SceneObject* parent = owner_.parent();
  if (!parent) return local_position;
  return glm::vec3(parent->transform().world_matrix() * glm::vec4(local_position, 1.0f));
}

glm::quat Transform::rotation() const {
  const SceneObject* parent = owner_.parent();
  if (!parent) return local_rotation;
  return parent->transform().rotation() * local_rotation;
}

// Multiplies scales per component and ignores rotations between the levels, so it is only
// approximate when a rotated child sits under a non-uniformly scaled parent.
glm::vec3 Transform::lossy_scale() const {
  const SceneObject* parent = owner_.parent();
  if (!parent) return local_scale;
  return parent->transform().lossy_scale() * local_scale;
}

void Transform::set_position(const glm::vec3& world_position) {
  const SceneObject* parent = owner_.parent();
  if (!parent) {
    local_position = world_position;
    return;
  }
  // Needs an invertible parent matrix, so no ancestor may have a zero scale component.
  local_position = glm::vec3(glm::inverse(parent->transform().world_matrix()) * glm::vec4(world_position, 1.0f));
}

void Transform::set_rotation(const glm::quat& world_rotation) {
  const SceneObject* parent = owner_.parent();
  if (!parent) {
    local_rotation = glm::normalize(world_rotation);
    return;
  }
  local_rotation = glm::normalize(glm::inverse(parent->transform().rotation()) * world_rotation);
}

void Transform::set_local_euler_degrees(const glm::vec3& degrees) { local_rotation = glm::quat(glm::radians(degrees)); }

glm::vec3 Transform::local_euler_degrees() const { return glm::degrees(glm::eulerAngles(local_rotation)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::look_at(const glm::vec3& world_target, const glm::vec3& world_up) {
  glm::vec3 dir = world_target - position();
  // A target within about 1e-6 units gives no usable direction to normalize, so the rotation stays
  // as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = world_up;
  // Within about 0.8 degrees of world_up the cross product behind the look rotation degenerates;
  // looking straight up with the default up therefore uses +z instead.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  set_rotation(glm::quatLookAtLH(dir, up));
}

void Transform::rotate_euler_degrees(const glm::vec3& local_degrees) {
  // Multiplying on the right turns about the object's own axes, and normalizing stops rounding
  // drift from building up over repeated calls.
  local_rotation = glm::normalize(local_rotation * glm::quat(glm::radians(local_degrees)));
}

glm::vec3 Transform::transform_point(const glm::vec3& local_point) const {
  return glm::vec3(world_matrix() * glm::vec4(local_point, 1.0f));
}

glm::vec3 Transform::inverse_transform_point(const glm::vec3& world_point) const {
  return glm::vec3(glm::inverse(world_matrix()) * glm::vec4(world_point, 1.0f));
}

glm::vec3 Transform::transform_direction(const glm::vec3& local_direction) const {
  return rotation() * local_direction;
}

}  // namespace engine

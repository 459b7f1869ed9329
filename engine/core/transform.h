#pragma once
// Position, rotation and scale of a scene object relative to its parent. World values are computed
// from the parent chain on request; setting a world value stores the matching local one.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  glm::vec3 local_position{0.0f};
  glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale{1.0f};

  glm::mat4 local_matrix() const;
  glm::mat4 world_matrix() const;

  glm::vec3 position() const;  // world
  glm::quat rotation() const;  // world
  glm::vec3 lossy_scale() const;
  void set_position(const glm::vec3& world_position);
  void set_rotation(const glm::quat& world_rotation);
  void set_local_euler_degrees(const glm::vec3& degrees);
  glm::vec3 local_euler_degrees() const;

  // Y is up, an object faces its local +z and its right is local +x, so a positive turn about y
  // turns to the right. (The renderer mirrors x so the screen shows this frame unmirrored.)
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  void look_at(const glm::vec3& world_target, const glm::vec3& world_up = {0, 1, 0});
  void translate(const glm::vec3& world_offset) { set_position(position() + world_offset); }
  void rotate_euler_degrees(const glm::vec3& local_degrees);

  glm::vec3 transform_point(const glm::vec3& local_point) const;
  glm::vec3 inverse_transform_point(const glm::vec3& world_point) const;
  glm::vec3 transform_direction(const glm::vec3& local_direction) const;

  SceneObject& owner() const { return owner_; }

 private:
  SceneObject& owner_;
};

}  // namespace engine

#pragma once
// Collider components. A collider with a RigidBody on its object or an ancestor is part of that
// body; one without is static geometry. is_trigger makes it a volume that reports enter/exit and
// pushes nothing. The object's layer (SceneObject::layer) selects what it collides with.
// Shape fields are read when the collider is registered; call refresh() after changing them (or
// after moving a static collider by hand). Sizes are in the object's local space and follow its
// scale.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

namespace detail {
struct ColliderState;
class WorldImpl;
}  // namespace detail

enum class ShapeKind { box, sphere, capsule, convex_mesh, triangle_mesh };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::box;
  glm::vec3 half_extents{0.5f};
  float radius = 0.5f;
  float height = 2.0f;  // capsule: total height, caps included
  int axis = 1;         // capsule: 0 x, 1 y, 2 z
  const std::vector<glm::vec3>* vertices = nullptr;
  const std::vector<std::uint32_t>* indices = nullptr;  // triangle mesh: 3 per triangle
};

class Collider : public Component {
 public:
  bool is_trigger = false;
  glm::vec3 center{0.0f};  // local offset of the shape
  float friction = 0.6f;
  float restitution = 0.0f;

  // Re-reads the shape and, for static colliders, the pose.
  void refresh();
  RigidBody* attached_body() const;
  virtual ShapeDesc shape() const = 0;

  void on_enable() override;
  void on_disable() override;

  detail::ColliderState* state() const { return state_; }

 private:
  friend class detail::WorldImpl;
  detail::ColliderState* state_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  ShapeDesc shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDesc shape() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // axis: 0 x, 1 y, 2 z
  ShapeDesc shape() const override;
};

// convex: the hull of the vertices (works on dynamic bodies). Otherwise a triangle mesh, which is
// only for static or kinematic geometry; on a dynamic body it falls back to the hull with a warning.
class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  bool convex = false;
  ShapeDesc shape() const override;
};

}  // namespace engine

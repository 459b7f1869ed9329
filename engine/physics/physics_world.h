#pragma once
// The physics world: one per engine, provided as engine.provide<PhysicsWorld>(&world) and added as a
// system so the engine's fixed steps (1/60 s) drive it.
//
// Ownership and data flow: components (RigidBody, colliders, ConfigurableJoint) register themselves
// when enabled and unregister when disabled. The world owns every physics-side object. Before each
// step it reads the poses of kinematic bodies, of trigger volumes and of any dynamic body whose scene
// transform was moved by game code (a teleport); after the step it writes each dynamic body's pose
// back to its scene object and sends trigger and collision hooks. Static colliders (no RigidBody above
// them) are read when registered; call Collider::refresh() after moving one by hand.
//
// Drawing: scene transforms hold the pose of the last step. A renderer that wants smooth motion asks
// RigidBody::interpolated_position()/interpolated_rotation() with Engine::interpolation_alpha().
//
// Hooks, after each step, in a fixed order (registration order of the pairs' colliders):
//   trigger enter/exit per (trigger, collider) pair, to components on both colliders' objects and on
//   the rigid body's object when the collider sits on a child; exit is also sent when either side is
//   disabled, deactivated or destroyed.
//   collision begin per pair of bodies that start touching, to both sides likewise, with the contact
//   points, the pre-step relative velocity and the impulse.
//
// Bad input (zero or negative mass on a dynamic body, NaN poses or velocities) is logged and the
// object is deactivated; the step never crashes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/engine.h"

namespace engine {

class Component;
class SceneObject;
class Collider;
class RigidBody;
class ConfigurableJoint;

// Layers are SceneObject::layer (0..31). A mask selects layers for queries.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask layer_bit(int layer) { return 1u << static_cast<unsigned>(layer & 31); }

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // Static colliders under one root object become one compound collision object instead of one
  // object each (fewer broadphase entries for a city built of many boxes).
  bool merge_static_colliders = false;
  int solver_iterations = 10;
};

struct RaycastHit {
  glm::vec3 point_ws{0.0f};
  glm::vec3 normal_ws{0.0f};
  float distance = 0.0f;
  SceneObject* object = nullptr;  // the object carrying the collider that was hit
  Collider* collider = nullptr;
  RigidBody* body = nullptr;  // the rigid body the collider belongs to, if any
};

struct QueryFilter {
  LayerMask layers = kAllLayers;
  bool hit_triggers = false;
  const RigidBody* ignore_body = nullptr;  // e.g. the car casting from its own bumper
};

namespace detail {
class WorldImpl;
}

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds the world to the engine as a system and provides it; the destructor undoes both.
  void attach();

  void fixed_step(float dt) override;
  void scene_unloading(Scene& scene) override;

  glm::vec3 gravity() const;
  void set_gravity(glm::vec3 gravity);
  const PhysicsSettings& settings() const { return settings_; }

  // Which layers touch each other (all pairs do by default). Queries use their own mask.
  void set_layers_collide(int layer_a, int layer_b, bool collide);
  bool layers_collide(int layer_a, int layer_b) const;

  std::optional<RaycastHit> raycast(glm::vec3 origin_ws, glm::vec3 direction_ws, float max_distance,
                                    const QueryFilter& filter = {});
  // A sphere swept from origin along direction; distance is how far its centre travelled.
  std::optional<RaycastHit> sphere_cast(glm::vec3 origin_ws, float radius, glm::vec3 direction_ws, float max_distance,
                                        const QueryFilter& filter = {});

  // Called after every on_fixed_update and before the world steps, in registration order (the
  // vehicle kit applies its controls here). Returns an id for remove_step_listener.
  int add_step_listener(std::function<void(float dt)> before_step);
  void remove_step_listener(int id);

  long long steps() const { return steps_; }
  Engine& engine() const { return engine_; }

  // Registration, called by the components themselves.
  void register_collider(Collider& collider);
  void unregister_collider(Collider& collider);
  void register_body(RigidBody& body);
  void unregister_body(RigidBody& body);
  void register_joint(ConfigurableJoint& joint);
  void unregister_joint(ConfigurableJoint& joint);
  void mark_dirty(Collider& collider);  // shape or static pose changed

 private:
  friend class RaycastVehicle;  // builds on the dynamics world
  detail::WorldImpl& impl() { return *impl_; }

  Engine& engine_;
  PhysicsSettings settings_;
  std::unique_ptr<detail::WorldImpl> impl_;
  long long steps_ = 0;
  bool attached_ = false;
};

}  // namespace engine

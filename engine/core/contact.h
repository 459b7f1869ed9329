#pragma once
// What a component is told when it touches a trigger volume or collides. Filled by the physics
// module; declared here so every component can receive it without depending on physics.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class SceneObject;
class Component;

struct TriggerContact {
  SceneObject* other = nullptr;         // object carrying the other collider
  Component* other_collider = nullptr;  // the other collider component
  Component* this_collider = nullptr;   // the receiving side's collider of the pair
};

struct ContactPoint {
  glm::vec3 point_ws{0.0f};
  glm::vec3 normal_ws{0.0f};  // points from the other body towards this one
  float separation = 0.0f;
  Component* this_collider = nullptr;   // the receiving side's collider at this point
  Component* other_collider = nullptr;  // the other side's collider at this point
};

struct CollisionInfo {
  SceneObject* other = nullptr;
  Component* other_collider = nullptr;
  glm::vec3 relative_velocity{0.0f};  // this body's velocity minus the other's, m/s
  float impulse = 0.0f;               // total impulse of the contact, N*s
  std::vector<ContactPoint> contacts;
};

}  // namespace engine

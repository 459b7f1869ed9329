#pragma once
// The view behind a result card. The car itself is switched off when the card opens, so a still
// stand-in of it (its visible meshes, where they were) stays in the scene, and this component on
// the stand-in moves the gameplay camera: after a win round and round the parked car, after a
// failure hovering over the wreck or the failure spot. Either way the car stands beside the card,
// left of the screen's middle.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

struct ResultFraming {
  float orbit_radius_m = 8.0f;
  float orbit_height_m = 3.2f;
  float orbit_deg_per_s = 18.0f;
  float car_beside_card = 0.72f;  // 0 the screen's middle, 1 its left edge
};

// Turns `camera` to look past `target` so that it shows left of the middle by `beside`.
void frame_beside_card(engine::Engine& eng, engine::Transform& camera, glm::vec3 target, float beside);

// Where the camera hovers over a failure: a little above it and back on the side it looked from.
glm::vec3 failure_view_point(glm::vec3 camera, glm::vec3 target);

// A still copy of what is drawn of `car` (every active renderer, at its place now, less those under
// `leave_out`), with no physics.
engine::SceneObject& stand_in_car(engine::Scene& scene, const engine::SceneObject& car,
                                  const engine::SceneObject* leave_out = nullptr);

class ResultCamera : public engine::Component {
 public:
  ResultFraming framing;
  bool orbit = true;        // a win; else the failure view
  glm::vec3 target{0.0f};   // what the view frames: the car, or the failure spot
  float orbit_deg = 0.0f;   // where round the circle the camera is now

  void on_late_update() override;
};

}  // namespace game

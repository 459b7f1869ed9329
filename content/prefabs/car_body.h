#pragma once
// The look of a car, built from its dimensions and its style's shape: a side profile extruded across
// the width with bevelled edges and cut round the wheels (the arches), a glasshouse of tinted panes
// on pillars with seats and a dashboard behind them, bumpers, grille, lamps and plates. Colours are
// baked into the vertices (alpha is the surface's shine), so every car draws its body with the same
// material and identical cars share one mesh.
//
// Car frame: +z forward, +y up, the origin on the ground plane of the collider (as the kit builds it).
#include <memory>

#include <glm/glm.hpp>

#include "content/data/vehicle_data.h"
#include "engine/render/mesh.h"

namespace content {

struct CarDims {
  float width_m = 1.8f;
  float body_height_m = 1.0f;  // bottom of the body to the belt line (or to the roof of a van)
  float length_m = 4.6f;
  float cabin_height_m = 0.5f;  // glasshouse above the body; 0 for vans and buses
  float wheel_base_m = 2.7f;
  float track_m = 1.55f;
  float wheel_radius_m = 0.34f;
  float base_y_m = 0.32f;         // the body's bottom above the origin
  float wheel_centre_y_m = 0.2f;  // the wheels' centres at rest
};

struct CarColours {
  glm::vec3 paint{1.0f};
  glm::vec3 stripe{0.0f};
  bool stripe_on = false;    // the police livery's band along the sides
  bool brake_lights = true;  // tail lamps as their own mesh (lit by the brake), else red in the body
  bool interior = true;      // seats and dashboard behind the glass (scenery cars go without)
};

struct CarMeshes {
  std::shared_ptr<const engine::Mesh> body;        // paint, trim, lamps, interior (opaque)
  std::shared_ptr<const engine::Mesh> glass;       // the panes (drawn see-through)
  std::shared_ptr<const engine::Mesh> tail_lamps;  // lenses lit by the brake (empty without brake lights)
  glm::vec3 roof_top{0.0f};                        // the roof's top centre (the light bar)
  float deck_y_m = 1.0f;                           // the tail's top (spoilers)
  float rear_z_m = -2.3f;
  glm::vec3 head_lamp{0.0f};  // the right head lamp's centre; x mirrored for the left
  glm::vec3 tail_lamp{0.0f};  // the right red lens's centre, and its width and height
  glm::vec2 tail_lamp_size{0.3f, 0.12f};
  glm::vec3 reverse_lamp{0.0f};  // the right reversing lens, inside the same cluster
  glm::vec2 reverse_lamp_size{0.1f, 0.12f};
};

CarDims car_dims(const VehicleData& vehicle, float base_y_m, float wheel_centre_y_m);
CarMeshes build_car_meshes(const CarDims& dims, const BodyShape& shape, const CarColours& colours);

// A tyre with rounded shoulders, turning about x, centred on the origin.
engine::Mesh make_tyre(float radius_m, float width_m, int segments = 20);

}  // namespace content

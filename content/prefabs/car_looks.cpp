/*
 * Hands out shared car materials and meshes: the constructor makes the three materials, while
 * bodies and tyres are built on first request and kept in maps, so a repeated request gets the
 * same objects back.
 */
#include "content/prefabs/car_looks.h"

#include <cstdio>

#include "content/prefabs/paint.h"
#include "engine/render/mesh_builders.h"

namespace content {

CarLooks::CarLooks() {
  materials_.body = lit("CarBody", glm::vec3(1.0f));
  materials_.body->set_float("_Glossiness", 0.85f);
  materials_.glass = std::make_shared<engine::Material>("CarGlass");
  materials_.glass->blend = engine::BlendMode::alpha;
  materials_.glass->set_color({0.16f, 0.2f, 0.24f, 0.55f});
  materials_.glass->set_float("_Glossiness", 1.0f);
  materials_.tyre = lit("Tyre", {0.07f, 0.07f, 0.075f});
  materials_.tyre->set_float("_Glossiness", 0.2f);
}

const CarMeshes& CarLooks::meshes(const VehicleData& vehicle, const CarDims& d, const CarColours& c) {
  char key[256];
  // Body height, cabin height, wheel radius and the shape are not in the key, so vehicles of one
  // name must agree on them. Colours are told apart to 0.001 and lengths to 0.01 m.
  std::snprintf(key, sizeof key, "%s|%d%d%d|%.3f %.3f %.3f|%.3f %.3f %.3f|%.2f %.2f %.2f %.2f %.2f %.2f",
                vehicle.name.c_str(), c.stripe_on ? 1 : 0, c.brake_lights ? 1 : 0, c.interior ? 1 : 0, c.paint.r,
                c.paint.g, c.paint.b, c.stripe.r, c.stripe.g, c.stripe.b, d.length_m, d.width_m, d.wheel_base_m,
                d.track_m, d.base_y_m, d.wheel_centre_y_m);
  auto it = bodies_.find(key);
  if (it == bodies_.end()) it = bodies_.emplace(key, build_car_meshes(d, vehicle.shape, c)).first;
  return it->second;
}

std::shared_ptr<const engine::Mesh> CarLooks::tyre(float radius_m, float width_m) {
  auto& slot = tyres_[{radius_m, width_m}];
  if (!slot) slot = std::make_shared<engine::Mesh>(make_tyre(radius_m, width_m));
  return slot;
}

}  // namespace content

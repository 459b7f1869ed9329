#pragma once
// The materials and meshes cars are drawn with, made once and shared: every car of a scene built
// through the same CarLooks draws its body, glass and tyres with the same three materials, and cars
// of the same model and paint share their meshes (so the renderer instances them, and merges parked
// ones into one batch).
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "content/data/vehicle_data.h"
#include "content/prefabs/car_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content {

struct CarMaterials {
  std::shared_ptr<engine::Material> body;   // lit; the colours are in the vertices
  std::shared_ptr<engine::Material> glass;  // tinted, see-through
  std::shared_ptr<engine::Material> tyre;
};

class CarLooks {
 public:
  CarLooks();

  const CarMaterials& materials() const { return materials_; }
  const CarMeshes& meshes(const VehicleData& vehicle, const CarDims& dims, const CarColours& colours);
  std::shared_ptr<const engine::Mesh> tyre(float radius_m, float width_m);

 private:
  CarMaterials materials_;
  std::map<std::string, CarMeshes> bodies_;
  std::map<std::pair<float, float>, std::shared_ptr<const engine::Mesh>> tyres_;
};

}  // namespace content

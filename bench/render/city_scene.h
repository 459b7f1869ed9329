#pragma once
// The benchmark's busy city: 400 static boxes in 4 materials on a ground plane, 15 cars of 7 parts
// each (body, cabin, four wheels, an emissive light bar), a sun with shadows, four street lights,
// and a HUD-like overlay of about 200 quads.
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace bench {

struct CityAssets {
  CityAssets();
  std::shared_ptr<engine::Mesh> box, ground, body, cabin, wheel, bar;
  std::vector<std::shared_ptr<engine::Material>> walls;
  std::shared_ptr<engine::Material> road, paint, glass, tyre, bar_glow, sky;
  std::unique_ptr<engine::Image2D> atlas;
  engine::DrawList2D hud;
};

void build_city(engine::Scene& scene, CityAssets& assets);
// Moves the cars a little, as driving would.
void drive_cars(engine::Scene& scene, float t);

}  // namespace bench

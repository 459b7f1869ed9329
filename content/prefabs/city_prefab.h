#pragma once
// The city template, built from the data folder's city, levels and vehicles:
//   City
//     Levels     (child 0) the level container: child n = level n (see level_prefab.h)
//     Traffic    (child 1) kit::Traffic with the city's lane loops
//     Ground, Streets, Blocks, Furniture: static meshes and static colliders
// Levels whose data was refused get an empty stand-in child and their problems are logged, so the
// rest of the game plays on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/data/city_data.h"
#include "content/data/level_data.h"
#include "content/data/problems.h"
#include "content/data/settings_data.h"
#include "content/data/vehicle_data.h"
#include "engine/core/scene.h"

namespace content {

// Everything the game's scenes read from data/, loaded once per scene build.
struct ContentSet {
  VehicleCatalogue catalogue;
  CityData city;
  Settings settings;
  std::vector<std::optional<LevelData>> levels;  // index = level number; empty when refused
  Problems problems;                             // every problem met while loading
  bool core_ok = false;                          // vehicles, city and settings loaded

  bool level_ok(int index) const {
    return index >= 0 && index < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(index)];
  }
};

std::shared_ptr<const ContentSet> load_content(const std::string& data_dir);

engine::SceneObject& build_city(engine::Scene& scene, const ContentSet& content);

// The guide arrow shown above the car.
engine::SceneObject& build_arrow(engine::Scene& scene);

}  // namespace content

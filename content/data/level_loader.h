#pragma once
// Reads data/levels/level_NN.json. Besides the schema, a level is refused when its chain does not
// end in a park spot or a race finish, when its park-spot count disagrees with the chain, or when a
// spot cannot hold every vehicle of the garage with all four corners covered (the player may bring
// any of them). Pass the catalogue to run that fit check; without one it is skipped.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "content/data/level_data.h"
#include "content/data/loaded.h"
#include "content/data/vehicle_data.h"

namespace content {

inline constexpr int kLevelCount = 31;  // the tutorial (0) and levels 1..30

std::string level_file(int index);  // "levels/level_07.json"

Loaded<LevelData> parse_level(const nlohmann::json& root, const std::string& file_label, int expected_index,
                              const VehicleCatalogue* vehicles);
Loaded<LevelData> load_level(const std::string& data_dir, int index, const VehicleCatalogue* vehicles);

// The fit check alone, for one spot and one vehicle: "" when it fits, else what is wrong.
std::string spot_fit_problem(const ChainElement& spot, const VehicleData& vehicle);

}  // namespace content

#pragma once
// Checks every data file of the game and the rules between files (a price per vehicle, one level
// file per level number, levels inside the city and clear of its buildings). One line per problem;
// none when the data is sound.
#include <string>
#include <vector>

#include "content/data/city_data.h"
#include "content/data/level_data.h"
#include "content/data/problems.h"

namespace content {

// The desktop services' settings (store prefix and share links), checked by validate when present.
inline constexpr const char* kServicesFile = "services.json";

Problems validate_problems(const std::string& data_dir);
std::vector<std::string> validate(const std::string& data_dir);

// Problems of one level against the city: spawn and targets outside the streets' reach or inside a
// building's footprint.
Problems level_city_problems(const LevelData& level, const CityData& city);

}  // namespace content

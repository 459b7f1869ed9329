/*
 * Loads the city description, from a data directory or from parsed JSON, together with any
 * problems found.
 */
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "content/data/city_data.h"
#include "content/data/loaded.h"

namespace content {

inline constexpr const char* kCityFile = "city.json";

Loaded<CityData> parse_city(const nlohmann::json& root, const std::string& file_label);
Loaded<CityData> load_city(const std::string& data_dir);

}  // namespace content

/*
 * Declares the reading of the vehicle catalogue, either from a data folder or from JSON already in
 * memory.
 */
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "content/data/loaded.h"
#include "content/data/vehicle_data.h"

namespace content {

inline constexpr const char* kVehiclesFile = "vehicles.json";

// The result holds a catalogue only when no problem was found, so check it before use.
Loaded<VehicleCatalogue> parse_vehicles(const nlohmann::json& root, const std::string& file_label);
Loaded<VehicleCatalogue> load_vehicles(const std::string& data_dir);

}  // namespace content

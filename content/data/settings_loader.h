/*
 * Declares the reading of the game's settings, either from a data folder or from JSON already in
 * memory.
 */
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "content/data/loaded.h"
#include "content/data/settings_data.h"

namespace content {

inline constexpr const char* kSettingsFile = "settings.json";

// The result holds a value only when no problem was found, so check it before use.
Loaded<Settings> parse_settings(const nlohmann::json& root, const std::string& file_label);
Loaded<Settings> load_settings(const std::string& data_dir);

}  // namespace content

#pragma once
// Reads data/quality.json: the graphics ladder, its fixed presets and the automatic quality's
// measurement tuning.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "content/data/loaded.h"
#include "engine/render/quality_step.h"

namespace content {

inline constexpr const char* kQualityFile = "quality.json";

Loaded<engine::QualityLadder> parse_quality(const nlohmann::json& root, const std::string& file_label);
Loaded<engine::QualityLadder> load_quality(const std::string& data_dir);

}  // namespace content

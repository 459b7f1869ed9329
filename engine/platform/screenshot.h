#pragma once
// PNG files of RGBA8 pixels (top row first).
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

bool write_png(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, glm::ivec2 size_px);

}  // namespace engine

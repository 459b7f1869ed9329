/*
 * Checks the buffer against the size, then writes it as a four-channel PNG.
 */
#include "engine/platform/screenshot.h"

#include <stb/stb_image_write.h>

namespace engine {

bool write_png(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, glm::ivec2 size_px) {
  if (size_px.x <= 0 || size_px.y <= 0) return false;
  if (rgba.size() < static_cast<std::size_t>(size_px.x) * size_px.y * 4) return false;
  if (file.has_parent_path()) {
    // The error is dropped because a missing folder makes the write below fail.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  return stbi_write_png(file.string().c_str(), size_px.x, size_px.y, 4, rgba.data(), size_px.x * 4) != 0;
}

}  // namespace engine

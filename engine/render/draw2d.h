#pragma once
// The 2D draw list the UI hands to the renderer each frame: textured, coloured quads in window
// pixels (origin top-left), drawn in order over the 3D scene. Textures are CPU images owned by the
// UI (the font atlas, generated sprites); the renderer uploads an image again when its version
// changes. Headless runs build the list too (for tests) and simply do not draw it.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Image2D {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 (alpha only, e.g. the font atlas) or 4 (RGBA)
  std::vector<std::uint8_t> pixels;
  std::uint32_t version = 1;  // bump after changing pixels
};

struct Quad2D {
  glm::vec2 min_px{0.0f};  // top-left corner
  glm::vec2 max_px{0.0f};  // bottom-right corner
  glm::vec2 uv_min{0.0f};
  glm::vec2 uv_max{1.0f};
  glm::vec4 color{1.0f};                        // multiplies the texture (RGBA, 0..1)
  const Image2D* image = nullptr;               // nullptr: plain colour
  float rotation_rad = 0.0f;                    // about the quad's centre (steering wheel, arrows)
  glm::vec4 clip_px{-1e9f, -1e9f, 1e9f, 1e9f};  // min x, min y, max x, max y (scroll views)
};

struct DrawList2D {
  std::vector<Quad2D> quads;
  void clear() { quads.clear(); }
};

}  // namespace engine

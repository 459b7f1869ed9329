#pragma once
// The 2D draw list the UI hands to the renderer each frame: textured, coloured quads in window
// pixels (origin top-left), drawn in order over the 3D scene. Textures are CPU images owned by the
// UI (the font atlas, generated sprites); the renderer keys its uploads on the image's id and
// uploads again when its version changes. Headless runs build the list too (for tests) and simply do
// not draw it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// An id no other image of the run has had: an image made at a freed image's address (or copied from
// another) never takes over that image's upload. A copy or move gives both sides fresh ids, since
// either may now hold pixels its old upload does not show.
class ImageId {
 public:
  ImageId() : value_(next()) {}
  ImageId(const ImageId&) : value_(next()) {}
  ImageId(ImageId&& other) noexcept : value_(next()) { other.value_ = next(); }
  ImageId& operator=(const ImageId&) {
    value_ = next();
    return *this;
  }
  ImageId& operator=(ImageId&& other) noexcept {
    value_ = next();
    other.value_ = next();
    return *this;
  }
  std::uint64_t value() const { return value_; }

 private:
  static std::uint64_t next() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }
  std::uint64_t value_;
};

struct Image2D {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 (alpha only, e.g. the font atlas) or 4 (RGBA)
  std::vector<std::uint8_t> pixels;
  std::uint32_t version = 1;  // bump after changing pixels
  ImageId id;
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

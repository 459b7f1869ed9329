#pragma once
// A PNG the window wrote, read back as RGBA8 for the picture tests, with the few questions they ask
// of it: one pixel, and how many pixels of a rectangle pass a colour test.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

namespace test_support {

struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;  // top row first

  explicit operator bool() const { return !rgba.empty(); }
  glm::vec3 at(int x, int y) const {
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
  // Mean colour of the square of `half` pixels round a screen point (x, y in pixels), clamped to the
  // picture.
  glm::vec3 mean(glm::vec3 screen_px, int half) const {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int dy = -half; dy <= half; ++dy) {
      for (int dx = -half; dx <= half; ++dx, ++n) {
        sum += at(glm::clamp(static_cast<int>(screen_px.x) + dx, 0, w - 1),
                  glm::clamp(static_cast<int>(screen_px.y) + dy, 0, h - 1));
      }
    }
    return sum / static_cast<float>(n);
  }
  // Pixels in [x0,x1)x[y0,y1) that pass `test`.
  template <class F>
  int count(int x0, int y0, int x1, int y1, F test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
    }
    return n;
  }
  // Share of the pixels of a rectangle given in 1280x720 units that pass `test`.
  template <class F>
  float share(float x0, float y0, float x1, float y1, F test) const {
    const float sx = static_cast<float>(w) / 1280.0f, sy = static_cast<float>(h) / 720.0f;
    const int ax = static_cast<int>(x0 * sx), ay = static_cast<int>(y0 * sy);
    const int bx = static_cast<int>(x1 * sx), by = static_cast<int>(y1 * sy);
    const int all = (bx - ax) * (by - ay);
    return all > 0 ? static_cast<float>(count(ax, ay, bx, by, test)) / static_cast<float>(all) : 0.0f;
  }
};

// An empty picture when the file is missing or not a PNG.
Picture load_png(const std::filesystem::path& file);

}  // namespace test_support

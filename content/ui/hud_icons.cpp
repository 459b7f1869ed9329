/*
 * Draws each button icon as a square one-channel image from signed distance functions. make()
 * composes a glyph from boxes, segments and circles: std::min joins shapes, std::max cuts one by
 * another, and std::abs of a distance turns an edge into an outline. draw() samples the result at
 * the pixel centres and turns distance into coverage. hud_icon() builds the whole set on its first
 * call and then returns references into it.
 */
#include "content/ui/hud_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

namespace content {

namespace {

constexpr int kSize = 64;         // pixels a side
constexpr float kStroke = 5.0f;   // the line width every icon shares, pixels
constexpr float kPi = 3.14159265f;

// Signed distances (negative inside), in pixels.
float box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float round) {
  // `half` already includes the rounding: the core shrinks by `round` here and the last term grows
  // it back.
  const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(round);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width) {
  const glm::vec2 pa = p - a, ba = b - a;
  // Clamping the projection gives round ends that reach half the width past a and b. The two
  // points must differ, or this divides by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - width * 0.5f;
}
float circle(glm::vec2 p, glm::vec2 centre, float r) { return glm::length(p - centre) - r; }

engine::Image2D draw(const std::function<float(glm::vec2)>& distance) {
  engine::Image2D img;
  img.width = img.height = kSize;
  img.channels = 1;
  img.pixels.resize(static_cast<std::size_t>(kSize * kSize));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float d = distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      // An edge through the pixel's centre (d = 0) covers half and stores 128; d = -0.5 stores 255
      // and d = 0.5 stores 0.
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);  // one pixel of anti-aliasing
      img.pixels[static_cast<std::size_t>(y * kSize + x)] = static_cast<std::uint8_t>(std::lround(cover * 255.0f));
    }
  }
  return img;
}

engine::Image2D make(HudIcon icon) {
  const glm::vec2 c(kSize * 0.5f);
  switch (icon) {
    case HudIcon::pause:
      return draw([c](glm::vec2 p) {
        return std::min(box(p, c + glm::vec2(-9.0f, 0.0f), {5.0f, 17.0f}, 2.0f),
                        box(p, c + glm::vec2(9.0f, 0.0f), {5.0f, 17.0f}, 2.0f));
      });
    case HudIcon::headlights:
      // A lamp's lens (a D facing left) throwing three beams.
      return draw([c](glm::vec2 p) {
        const glm::vec2 lamp = c + glm::vec2(8.0f, 0.0f);
        // The second term is positive left of x = 36 and cuts the disc flat there.
        const float outer = std::max(circle(p, lamp, 16.0f), lamp.x - 4.0f - p.x);
        const float lens = std::abs(outer + kStroke * 0.5f) - kStroke * 0.5f;
        float d = lens;
        for (float dy : {-11.0f, 0.0f, 11.0f}) {
          // The beams fan out to the left, the outer ones 13.2 from the middle one against 11 at
          // the lamp, and stop short of the lens.
          d = std::min(d, segment(p, {6.0f, c.y + dy * 1.2f}, {lamp.x - 10.0f, c.y + dy}, kStroke));
        }
        return d;
      });
    case HudIcon::controls:
      // A steering wheel: rim, hub and three spokes.
      return draw([c](glm::vec2 p) {
        float d = std::abs(circle(p, c, 22.0f)) - kStroke * 0.5f;
        d = std::min(d, circle(p, c, 6.0f));
        // Rows run downwards, so 90 degrees is the spoke pointing down. A length of 21 ends within
        // the rim, which spans 19.5 to 24.5.
        for (float deg : {90.0f, 210.0f, 330.0f}) {
          const float a = deg * kPi / 180.0f;
          d = std::min(d, segment(p, c, c + 21.0f * glm::vec2(std::cos(a), std::sin(a)), kStroke));
        }
        return d;
      });
    case HudIcon::up:
    case HudIcon::down:
    case HudIcon::left:
    case HudIcon::right: {
      // An arrow pointing up, turned to its direction.
      const float turn = icon == HudIcon::up     ? 0.0f
                         : icon == HudIcon::right ? 0.5f * kPi
                         : icon == HudIcon::down  ? kPi
                                                  : 1.5f * kPi;
      return draw([c, turn](glm::vec2 p) {
        const glm::vec2 d = p - c;
        // The sample point is turned back instead of the arrow forward: for right, a pixel 18
        // right of the centre maps to 18 above it, the tip.
        const glm::vec2 q = c + glm::vec2(d.x * std::cos(turn) + d.y * std::sin(turn),
                                          -d.x * std::sin(turn) + d.y * std::cos(turn));
        const glm::vec2 tip = c + glm::vec2(0.0f, -18.0f);
        return std::min({segment(q, tip, c + glm::vec2(0.0f, 18.0f), kStroke),
                         segment(q, tip, tip + glm::vec2(-13.0f, 13.0f), kStroke),
                         segment(q, tip, tip + glm::vec2(13.0f, 13.0f), kStroke)});
      });
    }
    case HudIcon::handbrake:
      // A P in a ring.
      return draw([c](glm::vec2 p) {
        const float ring = std::abs(circle(p, c, 22.0f)) - kStroke * 0.5f;
        const glm::vec2 stem_top = c + glm::vec2(-6.0f, -11.0f);
        const glm::vec2 bowl = c + glm::vec2(1.0f, -4.0f);
        // Keeps the half ring right of x = 33; its ends, at y = 21 and 35, meet the two short
        // bars.
        const float arc = std::max(std::abs(circle(p, bowl, 7.0f)) - kStroke * 0.5f, bowl.x - p.x);
        return std::min({ring, segment(p, stem_top, c + glm::vec2(-6.0f, 12.0f), kStroke),
                         segment(p, stem_top, stem_top + glm::vec2(7.0f, 0.0f), kStroke),
                         segment(p, stem_top + glm::vec2(0.0f, 14.0f), stem_top + glm::vec2(7.0f, 14.0f), kStroke),
                         arc});
      });
  }
  return {};
}

}  // namespace

const engine::Image2D& hud_icon(HudIcon icon) {
  // Indexed by the enum's value, so this list must keep the order of HudIcon and grow with it.
  static const std::array<engine::Image2D, 8> icons = {
      make(HudIcon::pause), make(HudIcon::headlights), make(HudIcon::controls), make(HudIcon::up),
      make(HudIcon::down),  make(HudIcon::left),       make(HudIcon::right),    make(HudIcon::handbrake)};
  return icons[static_cast<std::size_t>(icon)];
}

}  // namespace content

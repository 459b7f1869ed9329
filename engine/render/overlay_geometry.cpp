/*
 * Turns each quad of a draw list into four consecutive vertices in list order, so quad i starts at
 * vertex 4 * i.
 */
#include "engine/render/overlay_geometry.h"

#include <cmath>

namespace engine {

void build_overlay_vertices(const DrawList2D& list, std::vector<OverlayVertex>& out) {
  out.clear();
  out.reserve(list.quads.size() * 4);
  for (const Quad2D& q : list.quads) {
    const glm::vec2 centre = (q.min_px + q.max_px) * 0.5f;
    const glm::vec2 half = (q.max_px - q.min_px) * 0.5f;
    const float c = std::cos(q.rotation_rad), s = std::sin(q.rotation_rad);
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const glm::vec2 uvs[4] = {q.uv_min, {q.uv_max.x, q.uv_min.y}, q.uv_max, {q.uv_min.x, q.uv_max.y}};
    for (int k = 0; k < 4; ++k) {
      const glm::vec2 local = corners[k] * half;
      // Rotating in pixels after scaling by half keeps the quad's shape. With half (10, 5) and a
      // quarter turn, corner (-1, -1) is local (-10, -5) and lands at centre + (5, -10).
      const glm::vec2 pos = centre + glm::vec2(local.x * c - local.y * s, local.x * s + local.y * c);
      out.push_back({{pos.x, pos.y},
                     {uvs[k].x, uvs[k].y},
                     {q.color.r, q.color.g, q.color.b, q.color.a},
                     {q.clip_px.x, q.clip_px.y, q.clip_px.z, q.clip_px.w}});
    }
  }
}

}  // namespace engine

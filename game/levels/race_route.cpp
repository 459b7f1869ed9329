/*
 * Measures how far a car still has to drive along a polyline, ignoring height: it projects the car
 * onto the nearest segment and adds the lengths that follow.
 */
#include "game/levels/race_route.h"

#include <algorithm>
#include <limits>

namespace game {

float route_left_m(const std::vector<glm::vec3>& route, const glm::vec3& position) {
  if (route.empty()) return 0.0f;
  const glm::vec2 p{position.x, position.z};
  if (route.size() == 1) return glm::distance(p, glm::vec2(route[0].x, route[0].z));
  // Lengths from each point to the end, then the nearest segment decides.
  std::vector<float> after(route.size(), 0.0f);
  // The test compares before it decrements, so the unsigned index ends at 0; the last entry stays
  // 0.
  for (std::size_t i = route.size() - 1; i-- > 0;) {
    after[i] =
        after[i + 1] + glm::distance(glm::vec2(route[i].x, route[i].z), glm::vec2(route[i + 1].x, route[i + 1].z));
  }
  float best_gap = std::numeric_limits<float>::max();
  float left = after.front();
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const glm::vec2 a{route[i].x, route[i].z};
    const glm::vec2 b{route[i + 1].x, route[i + 1].z};
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Two equal neighbouring points would divide by zero, so t stays 0.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 nearest = a + ab * t;
    const float gap = glm::distance(p, nearest);
    if (gap < best_gap) {
      best_gap = gap;
      // Route (0,0), (10,0), (10,10) with p at (4,1): the first segment is nearest, so 6 + 10 = 16
      // is left.
      left = glm::distance(nearest, b) + after[i + 1];
    }
  }
  return left;
}

std::string race_position_text(int position, int cars) {
  return "POSITION: " + std::to_string(position) + "/" + std::to_string(cars);
}

}  // namespace game

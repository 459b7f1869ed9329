/*
 * Builds and blends unit quaternions, with fallbacks for input that has no direction to normalise.
 */
#include "game/play/rotation_math.h"

namespace game {

glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  // Up is parallel to forward here. Looking straight up, (0,1,0), gives right (-1,0,0) and up
  // (0,0,1).
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), f);
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1.0f, 0.0f, 0.0f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat nlerp_unclamped(const glm::quat& from, glm::quat to, float t) {
  // q and -q are the same rotation; flipping the sign picks the nearer one.
  if (glm::dot(from, to) < 0.0f) to = -to;
  const glm::quat q(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                    from.z + (to.z - from.z) * t);
  const float len = glm::length(q);
  return len > 1e-12f ? q / len : from;
}

}  // namespace game

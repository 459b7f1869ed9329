/*
 * Extracts six planes from a view-projection matrix and tests axis-aligned boxes against them;
 * transformed() brings a local box into the space of those planes.
 */
#include "engine/render/culling.h"

#include <glm/gtc/matrix_access.hpp>

namespace engine {

Frustum frustum_of(const glm::mat4& m) {
  const glm::vec4 x = glm::row(m, 0), y = glm::row(m, 1), z = glm::row(m, 2), w = glm::row(m, 3);
  // Each plane is one clip test, such as -w <= x. They stay unnormalized because intersects()
  // needs just the sign.
  return Frustum{{w + x, w - x, w + y, w - y, w + z, w - z}};
}

bool intersects(const Frustum& frustum, const Bounds& box) {
  for (const glm::vec4& p : frustum.planes) {
    // The box's corner farthest along the plane's normal decides.
    const glm::vec3 far_corner(p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                               p.z >= 0.0f ? box.max.z : box.min.z);
    if (glm::dot(glm::vec3(p), far_corner) + p.w < 0.0f) return false;
  }
  return true;
}

Bounds transformed(const Bounds& local, const glm::mat4& model) {
  const glm::vec3 centre = glm::vec3(model * glm::vec4(local.center(), 1.0f));
  const glm::vec3 half = local.size() * 0.5f;
  // Absolute axes give the largest reach: a unit cube turned 45 degrees about y grows from half
  // extent 0.5 to about 0.707 in x and z.
  const glm::mat3 abs_rot(glm::abs(glm::vec3(model[0])), glm::abs(glm::vec3(model[1])), glm::abs(glm::vec3(model[2])));
  const glm::vec3 extent = abs_rot * half;
  return {centre - extent, centre + extent};
}

}  // namespace engine

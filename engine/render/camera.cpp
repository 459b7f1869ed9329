#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace engine {

glm::mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
  // The view looks along +z with +x right: a left-handed projection keeps +x on the screen's
  // right. Compared with the usual right-handed one it mirrors, so front faces wind clockwise.
  return glm::perspectiveLH_NO(glm::radians(fov_deg), aspect, near_clip, far_clip);
}

glm::vec3 Camera::world_to_screen(const glm::vec3& world, glm::ivec2 size_px) const {
  const float aspect = size_px.y > 0 ? static_cast<float>(size_px.x) / static_cast<float>(size_px.y) : 1.0f;
  const glm::vec4 view = view_matrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projection_matrix(aspect) * view;
  if (std::abs(clip.w) < 1e-6f) return {0.0f, 0.0f, view.z};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(size_px.x), (0.5f - ndc.y * 0.5f) * static_cast<float>(size_px.y),
          view.z};
}

}  // namespace engine

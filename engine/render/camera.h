#pragma once
// A camera looks along its object's forward (+z) axis with y up and +x on the screen's right.
// Every active, enabled camera draws each frame in ascending `depth` order into its viewport (a
// fraction of the window); a camera that clears only depth draws on top of the previous one
// (layered), so a scene normally enables one full-screen camera at a time.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

enum class CameraClear { sky, color, depth_only, nothing };

class Camera : public Component {
 public:
  float fov_deg = 60.0f;  // vertical
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  float depth = 0.0f;
  CameraClear clear = CameraClear::sky;
  glm::vec4 clear_color{0.2f, 0.3f, 0.45f, 1.0f};
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as fractions, origin bottom-left
  std::uint32_t culling_mask = 0xffffffffu;    // bit n draws objects whose layer is n

  // World-to-view and view-to-clip for a target of `aspect` (width / height). The projection
  // mirrors x so the left-handed world frame shows unmirrored.
  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix(float aspect) const;
  // A world point to window pixels (origin top-left) for a window of `size_px`; z is the distance
  // in front of the camera (negative: behind).
  glm::vec3 world_to_screen(const glm::vec3& world, glm::ivec2 size_px) const;

  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine

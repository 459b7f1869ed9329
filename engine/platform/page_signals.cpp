#include <cmath>

#include "engine/platform/page_signals.h"

namespace engine {

glm::vec3 gravity_on_screen(const DeviceOrientation& o) {
  constexpr float kGravity = 9.81f;
  const float beta = glm::radians(o.beta_deg);
  const float gamma = glm::radians(o.gamma_deg);
  // Down in the device's frame for the orientation's beta (about x) and gamma (about y) rotations.
  const glm::vec3 device =
      kGravity * glm::vec3(std::sin(gamma) * std::cos(beta), -std::sin(beta), -std::cos(gamma) * std::cos(beta));
  // The screen is the device turned by the screen angle about z.
  const float a = glm::radians(o.screen_angle_deg);
  return {device.x * std::cos(a) - device.y * std::sin(a), device.x * std::sin(a) + device.y * std::cos(a), device.z};
}

}  // namespace engine

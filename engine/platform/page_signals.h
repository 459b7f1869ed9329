#pragma once
// What the page around the game reports each frame in the browser (engine/platform/web/page_hooks.js
// gathers it): the page hidden or shown, presses of the browser's back gesture, the device's
// orientation. On the desktop there is no page and nothing is reported.
#include <optional>

#include <glm/glm.hpp>

namespace engine {

struct DeviceOrientation {
  float beta_deg = 0.0f;          // front-to-back tilt, 90 when held upright in portrait
  float gamma_deg = 0.0f;         // left-to-right tilt
  float screen_angle_deg = 0.0f;  // the screen's rotation from the device's natural orientation
};

struct PageSignals {
  std::optional<bool> hidden;  // set when the page's visibility is known
  int back_presses = 0;
  std::optional<DeviceOrientation> orientation;
};

PageSignals poll_page();

// Gravity in screen coordinates (x right, y up, z out of the screen), in m/s^2, for a device held at
// `o`: upright in front of the player it is (0, -9.81, 0); rolling the device's right edge down
// moves it toward +x. This is the accelerometer reading Input carries.
glm::vec3 gravity_on_screen(const DeviceOrientation& o);

}  // namespace engine

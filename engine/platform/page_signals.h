#pragma once
// What the page around the game reports each frame in the browser (engine/platform/web/page_hooks.js
// gathers it): the page hidden or shown, presses of the browser's back gesture, the device's
// orientation, the drawing context given back after a loss. On the desktop there is no page and
// nothing is reported.
#include <optional>

#include <glm/glm.hpp>

namespace engine {

struct DeviceOrientation {
  float beta_deg = 0.0f;          // front-to-back tilt, 90 when held upright in portrait
  float gamma_deg = 0.0f;         // left-to-right tilt
  float screen_angle_deg = 0.0f;  // the screen's rotation from the device's natural orientation
};

struct PageSignals {
  // Set when the page's visibility is known. A page that covers the game (the notice to turn the
  // device) or has lost its drawing context counts as hidden: the game has no focus and its frames
  // wait (engine/platform/frame_loop.h).
  std::optional<bool> hidden;
  int graphics_restores = 0;  // times the drawing context came back since the last poll
  int back_presses = 0;
  std::optional<DeviceOrientation> orientation;
};

PageSignals poll_page();

// True while the page holds the game's frames (covered, or its drawing context lost); the frame loop
// runs one more frame after the hold begins, so the game sees itself lose the focus.
bool page_holds_frames();

// Gravity in screen coordinates (x right, y up, z out of the screen), in m/s^2, for a device held at
// `o`: upright in front of the player it is (0, -9.81, 0); rolling the device's right edge down
// moves it toward +x. This is the accelerometer reading Input carries.
glm::vec3 gravity_on_screen(const DeviceOrientation& o);

}  // namespace engine

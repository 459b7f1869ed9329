/*
 * Holds the selected control scheme in one process-wide variable, steps it around its cycle, and
 * cleans control values before use. The cycle order lives in next_control_scheme, which changes
 * nothing itself; cycle_control_scheme stores its result.
 */
#include "kit/control_scheme.h"

#include <cmath>

#include "kit/vehicle_controls.h"

namespace kit {

namespace {
// The one global setting the game cycles (not stored between runs).
ControlScheme g_scheme = ControlScheme::touch_buttons;

// The finite test comes first because NaN would pass both comparisons unchanged; infinity also
// becomes 0, not a full pedal.
float clamp_or_zero(float v, float lo, float hi) {
  if (!std::isfinite(v)) return 0.0f;
  return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

ControlScheme control_scheme() { return g_scheme; }
void set_control_scheme(ControlScheme scheme) { g_scheme = scheme; }

ControlScheme next_control_scheme(ControlScheme scheme) {
  switch (scheme) {
    case ControlScheme::touch_buttons: return ControlScheme::tilt;
    case ControlScheme::tilt: return ControlScheme::joystick;
    case ControlScheme::steering_wheel: return ControlScheme::touch_buttons;
    // Joystick takes this branch, as does a value outside the enum.
    default: return ControlScheme::steering_wheel;
  }
}

ControlScheme cycle_control_scheme() {
  g_scheme = next_control_scheme(g_scheme);
  return g_scheme;
}

const char* control_scheme_name(ControlScheme scheme) {
  switch (scheme) {
    case ControlScheme::touch_buttons: return "touch buttons";
    case ControlScheme::tilt: return "tilt";
    case ControlScheme::joystick: return "joystick";
    case ControlScheme::steering_wheel: return "steering wheel";
  }
  return "steering wheel";
}

// Works on its own copy, so the caller's controls stay as they were.
VehicleControls sanitized(VehicleControls c) {
  c.throttle = clamp_or_zero(c.throttle, 0.0f, 1.0f);
  c.brake = clamp_or_zero(c.brake, 0.0f, 1.0f);
  c.steer = clamp_or_zero(c.steer, -1.0f, 1.0f);
  c.handbrake = clamp_or_zero(c.handbrake, 0.0f, 1.0f);
  return c;
}

}  // namespace kit

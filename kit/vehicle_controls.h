#pragma once
// The one controls struct a car reads. Keyboard, gamepad, the on-screen schemes, tilt, the AI
// driver, the autopilot and replays are all producers of it; the car never reads a device itself.
namespace kit {

struct VehicleControls {
  float throttle = 0.0f;   // 0..1, the accelerator pedal
  float brake = 0.0f;      // 0..1, the brake pedal; held at standstill it engages reverse
  float steer = 0.0f;      // -1 full left .. +1 full right
  float handbrake = 0.0f;  // 0..1, locks the rear wheels
};

// Clamps every field into its range; NaN becomes 0.
VehicleControls sanitized(VehicleControls controls);

}  // namespace kit

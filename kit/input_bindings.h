#pragma once
// Which keys and gamepad inputs drive the player's car, and how each device's steer is shaped.
// The defaults are the kit's standard layout (arrows/WASD, space; right trigger, left trigger,
// left stick or d-pad, A). The game may replace any binding (remapping) and tune each device.
#include <array>

#include "engine/input/input.h"

namespace kit {

enum class DriveAction { throttle = 0, brake, steer_left, steer_right, handbrake, count };
inline constexpr int kDriveActionCount = static_cast<int>(DriveAction::count);

struct PadBinding {
  enum class Kind { none, button, axis_positive, axis_negative };
  Kind kind = Kind::none;
  int index = 0;  // engine::PadButton or engine::PadAxis, by kind
};

// Key::count stands for "no key".
struct ActionBinding {
  engine::Key key = engine::Key::count;
  engine::Key alt_key = engine::Key::count;
  PadBinding pad;
  PadBinding alt_pad;
};

struct InputBindings {
  std::array<ActionBinding, kDriveActionCount> actions;
  const ActionBinding& operator[](DriveAction a) const { return actions[static_cast<int>(a)]; }
  ActionBinding& operator[](DriveAction a) { return actions[static_cast<int>(a)]; }
};

InputBindings default_bindings();

// Steer shaping for one device: a value inside the dead zone reads 0; others are multiplied by the
// sensitivity and clamped to -1..1.
struct SteerResponse {
  float sensitivity = 1.0f;
  float dead_zone = 0.0f;  // 0..0.9 of full travel
};

struct SteerResponses {
  SteerResponse keyboard;
  SteerResponse gamepad{1.0f, 0.12f};
  SteerResponse tilt;
  SteerResponse onscreen;  // buttons, joystick and wheel
};

float shape_steer(float value, const SteerResponse& response);

bool binding_key_down(const engine::Input& input, const ActionBinding& binding);
// How far a pad binding is pushed, 0..1 (0 when no pad is connected or the binding is empty).
float pad_amount(const engine::Input& input, const PadBinding& binding);
float binding_pad_amount(const engine::Input& input, const ActionBinding& binding);

const char* drive_action_name(DriveAction action);
const char* key_name(engine::Key key);
const char* pad_button_name(engine::PadButton button);
const char* pad_axis_name(engine::PadAxis axis);

}  // namespace kit

#pragma once
// The one global on-screen control scheme. The desktop keyboard and a gamepad work beside
// whichever scheme is shown. The game cycles it and does not store it.
namespace kit {

enum class ControlScheme { touch_buttons = 0, tilt = 1, joystick = 2, steering_wheel = 3 };

ControlScheme control_scheme();
void set_control_scheme(ControlScheme scheme);
// touch buttons -> tilt -> joystick -> steering wheel -> touch buttons; any other value goes to
// the steering wheel.
ControlScheme next_control_scheme(ControlScheme scheme);
// Moves the global setting one step around the cycle and returns the new scheme.
ControlScheme cycle_control_scheme();
const char* control_scheme_name(ControlScheme scheme);

}  // namespace kit

#pragma once
// What the on-screen widgets (kit/onscreen) write each frame and the player's input mapping reads.
// The app owns one and provides it: engine.provide<kit::TouchControlsState>(&state).
#include <glm/glm.hpp>

namespace kit {

struct TouchControlsState {
  // Pedal and steer buttons (touch-buttons scheme; the pedals also in the other schemes).
  bool throttle_pressed = false;
  bool brake_pressed = false;
  bool left_pressed = false;
  bool right_pressed = false;
  bool handbrake_pressed = false;
  // Joystick scheme: x steers (-1..1, right positive), y > 0 accelerates, y < 0 brakes.
  glm::vec2 joystick{0.0f};
  bool joystick_held = false;
  // Steering-wheel scheme: -1 full left .. 1 full right.
  float wheel = 0.0f;
  bool wheel_held = false;
};

}  // namespace kit

#include "kit/player_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {
float strongest(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }
}  // namespace

float tilt_steer(glm::vec3 a, const TiltSettings& s) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || glm::length(glm::vec2(a.x, a.y)) < 1e-3f) return 0.0f;
  // Landscape: rolling the device moves gravity between its -y and x axes.
  const float roll_deg = std::atan2(a.x, -a.y) * 57.29578f;
  const float beyond = std::max(0.0f, std::abs(roll_deg) - s.dead_zone_deg);
  const float range = std::max(1e-3f, s.full_lock_deg - s.dead_zone_deg);
  return std::copysign(std::min(1.0f, beyond / range), roll_deg);
}

VehicleControls map_player_controls(const engine::Input& in, const TouchControlsState* touch, ControlScheme scheme,
                                    const TiltSettings& tilt_settings, TiltState& tilt, float dt) {
  using engine::Key;
  VehicleControls c;
  // Keyboard.
  if (in.key(Key::up) || in.key(Key::w)) c.throttle = 1.0f;
  if (in.key(Key::down) || in.key(Key::s)) c.brake = 1.0f;
  float key_steer = 0.0f;
  if (in.key(Key::left) || in.key(Key::a)) key_steer -= 1.0f;
  if (in.key(Key::right) || in.key(Key::d)) key_steer += 1.0f;
  c.steer = key_steer;
  if (in.key(Key::space)) c.handbrake = 1.0f;

  // Gamepad.
  if (in.pad_connected()) {
    using engine::PadAxis;
    using engine::PadButton;
    c.throttle = std::max(c.throttle, std::clamp(in.pad_axis(PadAxis::right_trigger), 0.0f, 1.0f));
    c.brake = std::max(c.brake, std::clamp(in.pad_axis(PadAxis::left_trigger), 0.0f, 1.0f));
    float stick = in.pad_axis(PadAxis::left_x);
    if (std::abs(stick) < 0.12f) stick = 0.0f;
    if (in.pad_button(PadButton::dpad_left)) stick = -1.0f;
    if (in.pad_button(PadButton::dpad_right)) stick = 1.0f;
    c.steer = strongest(c.steer, std::clamp(stick, -1.0f, 1.0f));
    if (in.pad_button(PadButton::a)) c.handbrake = 1.0f;
  }

  // On-screen scheme.
  if (touch) {
    if (touch->throttle_pressed) c.throttle = 1.0f;
    if (touch->brake_pressed) c.brake = 1.0f;
    if (touch->handbrake_pressed) c.handbrake = 1.0f;
    switch (scheme) {
      case ControlScheme::touch_buttons: {
        float s = 0.0f;
        if (touch->left_pressed) s -= 1.0f;
        if (touch->right_pressed) s += 1.0f;
        c.steer = strongest(c.steer, s);
        break;
      }
      case ControlScheme::tilt: {
        float s;
        if (in.acceleration_available()) {
          s = tilt_steer(in.acceleration(), tilt_settings);
        } else {
          // No accelerometer (desktop): Q and E roll a virtual phone that springs back.
          float want = 0.0f;
          if (in.key(Key::q)) want -= 1.0f;
          if (in.key(Key::e)) want += 1.0f;
          const float step = tilt_settings.stand_in_rate * dt;
          tilt.stand_in += std::clamp(want - tilt.stand_in, -step, step);
          s = tilt.stand_in;
        }
        c.steer = strongest(c.steer, s);
        break;
      }
      case ControlScheme::joystick:
        if (touch->joystick_held) {
          c.steer = strongest(c.steer, std::clamp(touch->joystick.x, -1.0f, 1.0f));
          if (touch->joystick.y > 0.2f) c.throttle = std::max(c.throttle, std::min(1.0f, touch->joystick.y));
          if (touch->joystick.y < -0.2f) c.brake = std::max(c.brake, std::min(1.0f, -touch->joystick.y));
        }
        break;
      case ControlScheme::steering_wheel:
        if (touch->wheel_held) c.steer = strongest(c.steer, std::clamp(touch->wheel, -1.0f, 1.0f));
        break;
    }
  }
  return sanitized(c);
}

void PlayerVehicleInput::on_fixed_update() {
  if (!car_) car_ = object().get_component<VehicleController>();
  VehicleController* car = car_.get();
  const engine::Input* input = engine().get<engine::Input>();
  if (!car || !input || !car->player_control) return;
  last_ = map_player_controls(*input, engine().get<TouchControlsState>(), control_scheme(), tilt, tilt_state_,
                              engine().time().fixed_delta);
  car->controls = last_;
}

}  // namespace kit

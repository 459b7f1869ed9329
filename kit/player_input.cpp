/*
 * Merges the input devices into one set of driving controls and hands it to the car on each
 * physics step. The mapping runs in sequence: keys set the first values, then the gamepad and the
 * on-screen scheme raise them or replace a weaker steer, and the result goes through sanitized.
 * Each steer source is shaped by its own response before it competes. The mapping itself keeps
 * nothing; the ramped key steer and the virtual tilt live in structs the caller passes back in
 * every step.
 */
#include "kit/player_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {
// A tie keeps a, so of two equal and opposite steers the source merged earlier wins. A NaN in b
// also loses, since the comparison is then false.
float strongest(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }
}  // namespace

// Only the ratio of x to y matters, so the unit of the reading cancels out. With the default
// settings a roll of 13.5 degrees is 11.5 past the dead zone out of a range of 23, which gives
// half steer.
float tilt_steer(glm::vec3 a, const TiltSettings& s) {
  // With almost no gravity in the x-y plane the device lies flat and the roll angle would be
  // noise, so it steers straight.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || glm::length(glm::vec2(a.x, a.y)) < 1e-3f) return 0.0f;
  // Landscape: rolling the device moves gravity between its -y and x axes.
  const float roll_deg = std::atan2(a.x, -a.y) * 57.29578f;
  const float beyond = std::max(0.0f, std::abs(roll_deg) - s.dead_zone_deg);
  // The floor prevents a division by zero when full lock is not set above the dead zone; steer
  // then becomes nearly a switch.
  const float range = std::max(1e-3f, s.full_lock_deg - s.dead_zone_deg);
  return std::copysign(std::min(1.0f, beyond / range), roll_deg);
}

VehicleControls map_player_controls(const engine::Input& in, const TouchControlsState* touch, ControlScheme scheme,
                                    const TiltSettings& tilt_settings, TiltState& tilt, float dt) {
  return map_player_controls(in, touch, scheme, tilt_settings, tilt, dt, default_bindings(), SteerResponses{});
}

// With the defaults, at 17.5 km/h t is 0.5 and the rate 1.8 + 4.2 * 0.5 = 3.9 per second, so a
// step of 0.02 s moves the steer by 0.078.
float ramp_key_steer(float current, float target, float speed_kmh, const KeySteerRamp& ramp, float dt) {
  const float speed = std::isfinite(speed_kmh) ? std::abs(speed_kmh) : 0.0f;
  const float t = ramp.fast_from_kmh > 0.0f ? std::min(1.0f, speed / ramp.fast_from_kmh) : 1.0f;
  // Steering across to the other side counts as returning until the value reaches zero; from there
  // the speed-dependent rate applies.
  const bool returning = std::abs(target) < std::abs(current) || target * current < 0.0f;
  const float rate =
      returning ? ramp.fast_rate_per_s : ramp.slow_rate_per_s + (ramp.fast_rate_per_s - ramp.slow_rate_per_s) * t;
  // A negative rate would swap the bounds of the clamp below, which std::clamp does not allow.
  const float step = std::max(0.0f, rate) * dt;
  return current + std::clamp(target - current, -step, step);
}

VehicleControls map_player_controls(const engine::Input& in, const TouchControlsState* touch, ControlScheme scheme,
                                    const TiltSettings& tilt_settings, TiltState& tilt, float dt,
                                    const InputBindings& bindings, const SteerResponses& steering,
                                    KeySteer* key_steer) {
  using engine::Key;
  VehicleControls c;
  // Keyboard.
  if (binding_key_down(in, bindings[DriveAction::throttle])) c.throttle = 1.0f;
  if (binding_key_down(in, bindings[DriveAction::brake])) c.brake = 1.0f;
  // Left and right held together cancel to 0.
  float keys = 0.0f;
  if (binding_key_down(in, bindings[DriveAction::steer_left])) keys -= 1.0f;
  if (binding_key_down(in, bindings[DriveAction::steer_right])) keys += 1.0f;
  if (key_steer) {
    // The ramp stores the unshaped value; shaping applies only to the output, so the response
    // curve never feeds back into the next step.
    key_steer->value = ramp_key_steer(key_steer->value, keys, key_steer->speed_kmh, key_steer->ramp, dt);
    keys = key_steer->value;
  }
  c.steer = shape_steer(keys, steering.keyboard);
  if (binding_key_down(in, bindings[DriveAction::handbrake])) c.handbrake = 1.0f;

  // Gamepad.
  if (in.pad_connected()) {
    c.throttle = std::max(c.throttle, binding_pad_amount(in, bindings[DriveAction::throttle]));
    c.brake = std::max(c.brake, binding_pad_amount(in, bindings[DriveAction::brake]));
    // Each direction is a separate binding amount, so their difference forms one signed axis.
    const float stick = binding_pad_amount(in, bindings[DriveAction::steer_right]) -
                        binding_pad_amount(in, bindings[DriveAction::steer_left]);
    c.steer = strongest(c.steer, shape_steer(stick, steering.gamepad));
    if (binding_pad_amount(in, bindings[DriveAction::handbrake]) > 0.5f) c.handbrake = 1.0f;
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
        c.steer = strongest(c.steer, shape_steer(s, steering.onscreen));
        break;
      }
      // This case sits inside the touch check, so with a null touch neither the accelerometer nor
      // Q and E steer.
      case ControlScheme::tilt: {
        float s;
        if (in.acceleration_available()) {
          s = tilt_steer(in.acceleration(), tilt_settings);
        } else {
          // No accelerometer (desktop): Q and E roll a virtual phone that springs back.
          float want = 0.0f;
          if (in.key(Key::q)) want -= 1.0f;
          if (in.key(Key::e)) want += 1.0f;
          // At the default rate of 2 and a step of 0.02 s the virtual phone moves 0.04 per step,
          // 25 steps to full tilt.
          const float step = tilt_settings.stand_in_rate * dt;
          tilt.stand_in += std::clamp(want - tilt.stand_in, -step, step);
          s = tilt.stand_in;
        }
        c.steer = strongest(c.steer, shape_steer(s, steering.tilt));
        break;
      }
      case ControlScheme::joystick:
        if (touch->joystick_held) {
          c.steer = strongest(c.steer, shape_steer(std::clamp(touch->joystick.x, -1.0f, 1.0f), steering.onscreen));
          // The 0.2 threshold keeps a mostly sideways push off the pedals. The value is not
          // rescaled past it, so y = 0.5 gives half throttle.
          if (touch->joystick.y > 0.2f) c.throttle = std::max(c.throttle, std::min(1.0f, touch->joystick.y));
          if (touch->joystick.y < -0.2f) c.brake = std::max(c.brake, std::min(1.0f, -touch->joystick.y));
        }
        break;
      case ControlScheme::steering_wheel:
        if (touch->wheel_held)
          c.steer = strongest(c.steer, shape_steer(std::clamp(touch->wheel, -1.0f, 1.0f), steering.onscreen));
        break;
    }
  }
  return sanitized(c);
}

void PlayerVehicleInput::on_enable() {
  input_ = engine().get<engine::Input>();
  touch_ = engine().get<TouchControlsState>();
}

void PlayerVehicleInput::on_start() { car_ = object().get_component<VehicleController>(); }

void PlayerVehicleInput::on_fixed_update() {
  VehicleController* car = car_.get();
  // Returning before the write leaves the car's controls to whoever else sets them, and the key
  // ramp holds its value meanwhile.
  if (!car || !input_ || !car->player_control) return;
  // Copied every step, so a change to the public ramp settings takes effect on the next one.
  key_steer_.ramp = key_steer_ramp;
  key_steer_.speed_kmh = car->speed_kmh();
  last_ = map_player_controls(*input_, touch_, control_scheme(), tilt, tilt_state_, engine().time().fixed_delta,
                              bindings, steering, &key_steer_);
  car->controls = last_;
}

}  // namespace kit

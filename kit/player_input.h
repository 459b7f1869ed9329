#pragma once
// The player's controls: keyboard (arrows/WASD, space handbrake), gamepad (left stick or d-pad
// steers, right trigger accelerates, left trigger brakes, A handbrake), tilt and the on-screen
// scheme, merged into one VehicleControls (the strongest source wins each field).
// Tilt reads the accelerometer when the device has one; otherwise Q/E tilt a virtual phone.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "kit/control_scheme.h"
#include "kit/input_bindings.h"
#include "kit/touch_controls.h"
#include "kit/vehicle_controls.h"

namespace engine {
class Input;
}

namespace kit {

class VehicleController;

struct TiltSettings {
  float full_lock_deg = 25.0f;  // device roll giving full steer
  float dead_zone_deg = 2.0f;
  float stand_in_rate = 2.0f;  // Q/E: full tilt reached in 1/rate seconds
};

struct TiltState {
  float stand_in = 0.0f;  // virtual tilt -1..1 when there is no accelerometer
};

// Keys are all or nothing, so the keyboard's steer moves toward the key's full lock at a rate
// (lock per second) that grows with speed: slow and precise at parking speed, quick on the road.
// Letting go returns at the fast rate.
struct KeySteerRamp {
  float slow_rate_per_s = 1.8f;  // at a standstill: full lock in about half a second
  float fast_rate_per_s = 6.0f;  // from fast_from_kmh on
  float fast_from_kmh = 35.0f;
};

struct KeySteer {
  KeySteerRamp ramp;
  float speed_kmh = 0.0f;  // the car's speed this step
  float value = 0.0f;      // the keyboard's steer as it ramps, -1..1
};

// One step of the ramp from `current` toward `target` (-1, 0 or 1).
float ramp_key_steer(float current, float target, float speed_kmh, const KeySteerRamp& ramp, float dt);

// Pure mapping of one frame's devices to controls. touch may be null (no on-screen widgets).
VehicleControls map_player_controls(const engine::Input& input, const TouchControlsState* touch, ControlScheme scheme,
                                    const TiltSettings& tilt_settings, TiltState& tilt, float dt);
// The same with the player's own bindings and per-device steer shaping (the form above uses the
// defaults); with `key_steer` the keyboard's steer ramps (otherwise it is the key at once).
VehicleControls map_player_controls(const engine::Input& input, const TouchControlsState* touch, ControlScheme scheme,
                                    const TiltSettings& tilt_settings, TiltState& tilt, float dt,
                                    const InputBindings& bindings, const SteerResponses& steering,
                                    KeySteer* key_steer = nullptr);

// Steer of the tilt scheme from an accelerometer reading (device in landscape, gravity in g units
// or m/s^2 alike).
float tilt_steer(glm::vec3 acceleration, const TiltSettings& settings);

// On the player's car: fills the car's controls every physics step from Input (and the provided
// TouchControlsState), while the car's player-control flag is set.
class PlayerVehicleInput : public engine::Component {
 public:
  TiltSettings tilt;
  InputBindings bindings = default_bindings();
  SteerResponses steering;
  KeySteerRamp key_steer_ramp;

  void on_enable() override;
  void on_start() override;
  void on_fixed_update() override;
  const VehicleControls& last() const { return last_; }

 private:
  // The app's services, looked up when the component is enabled rather than every step.
  const engine::Input* input_ = nullptr;
  const TouchControlsState* touch_ = nullptr;
  TiltState tilt_state_;
  KeySteer key_steer_;
  engine::Ref<VehicleController> car_;  // the car this component sits on, found once at the start
  VehicleControls last_;
};

}  // namespace kit

#pragma once
// The drivable car, for the player and the AI alike: a raycast vehicle on the RigidBody of the same
// object. Each physics step (after every on_fixed_update) it reads `controls`, written by a producer
// (PlayerVehicleInput, AiDriver, the autopilot, a replay), and drives the wheels.
//
// Pedals: in forward gear throttle drives and brake brakes; held at a standstill (below
// reverse_switch_kmh) the brake pedal engages reverse and then drives backwards, while the throttle
// brakes; throttle at a standstill returns to forward. The drive pedal reaches the wheels through
// a ramp (settings.throttle_ramp_s, reverse_ramp_s). While player_control is clear the producers
// are ignored: no drive, no steer, only the brake input that was last written (set_brake_input).
// With the engine off the car rolls and brakes but does not drive.
//
// Wheels are FL, FR, RL, RR. Each has a camber (degrees, positive tops out) and a wheel model object
// that is posed every step (spin, steer, suspension, camber); its children are the rim variants.
// The centre-of-mass point is a child object; moving it moves the body's centre of mass.
#include <array>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "kit/vehicle_controls.h"
#include "kit/vehicle_settings.h"

namespace engine {
class RigidBody;
}

namespace kit {

namespace detail {
struct VehicleState;
}

struct VehicleWheel {
  float camber = 0.0f;                     // degrees
  engine::Ref<engine::SceneObject> model;  // the wheel's visual; children are rim variants
  // Read-outs after each step.
  bool grounded = false;
  float suspension_m = 0.0f;  // current suspension length
  float spin_deg = 0.0f;
  float steer_deg = 0.0f;
  float skid = 0.0f;  // 0 gripping .. 1 sliding
};

class VehicleController : public engine::Component {
 public:
  VehicleController();
  ~VehicleController() override;

  VehicleSettings settings;
  // The share of a pressed pedal (0..1) that reaches the wheels at once, before the ramp
  // (settings.throttle_ramp_s, reverse_ramp_s): a short tap still creeps the car a few centimetres.
  float pedal_floor = 0.08f;
  bool player_control = true;
  VehicleControls controls;
  std::array<VehicleWheel, 4> wheels;
  engine::Ref<engine::SceneObject> centre_of_mass;

  // Engine.
  void start_engine();
  void stop_engine();
  void toggle_engine();
  bool engine_running() const { return engine_running_; }

  // Pedals as the car applies them (0..1): throttle drives, brake is the brake pedal (in reverse
  // it is the pedal that drives backwards, as the player presses it).
  float throttle_input() const { return applied_.throttle; }
  float brake_input() const { return applied_.brake; }
  void set_brake_input(float brake);
  float steer_input() const { return applied_.steer; }
  float handbrake_input() const { return applied_.handbrake; }

  int gear_direction() const { return gear_direction_; }  // 1 forward, -1 reverse
  int gear() const { return gear_; }                      // 1.. forward gears, -1 reverse
  float speed_kmh() const;  // along the car's forward axis; negative when rolling backwards
  float forward_speed_ms() const;
  // Engine sound: revs and how hard the engine works (0..1), for the audio module's pitch/volume.
  float rpm() const { return rpm_; }
  float engine_load() const { return load_; }
  bool grounded() const;  // at least one wheel touches ground
  bool upright() const;   // roof up (car up axis within 60 degrees of world up)

  engine::RigidBody* body() const;
  // Empty while the car drives; else why it was refused (bad settings, no rigid body).
  const std::string& fault() const { return fault_; }

  void on_enable() override;
  void on_disable() override;
  void on_late_update() override;

 private:
  void before_step(float dt);
  bool ensure_vehicle();
  void drop_vehicle();
  void refuse(const std::string& why);
  void update_gear_and_pedals(float dt);
  void apply_drive(float dt);
  void read_back();
  void pose_wheel_models();

  std::unique_ptr<detail::VehicleState> state_;
  VehicleControls applied_;
  float held_brake_ = 0.0f;
  float drive_level_ = 0.0f;  // the drive pedal as the ramp lets it through
  float steer_deg_ = 0.0f;
  bool engine_running_ = false;
  int gear_direction_ = 1;
  int gear_ = 1;
  float rpm_ = 0.0f;
  float load_ = 0.0f;
  int listener_id_ = 0;
  std::string fault_;
  mutable engine::Ref<engine::RigidBody> body_;  // looked up once, not every step
};

}  // namespace kit

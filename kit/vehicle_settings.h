#pragma once
// Tuning of one car: a plain struct with the defaults of a mid-size police sedan. validate() checks
// every field once, where a car is built; a car with bad settings is refused with that message.
// Data files (data/vehicles) override fields by name through vehicle_settings_from_json.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace kit {

enum class WheelIndex { front_left = 0, front_right = 1, rear_left = 2, rear_right = 3 };
enum class DriveLayout { front, rear, all };

struct VehicleSettings {
  // Body.
  float mass_kg = 1450.0f;
  glm::vec3 body_size{1.8f, 0.9f, 4.6f};        // collision box of the chassis, m
  glm::vec3 body_center{0.0f, 0.65f, 0.0f};     // its centre above the car's origin
  glm::vec3 centre_of_mass{0.0f, 0.35f, 0.1f};  // local; low so kerbs do not flip the car
  float drag = 0.05f;                           // rigid-body drag while a pedal is pressed
  float angular_drag = 0.3f;

  // Wheels: connection points (local, at the top of the suspension) in WheelIndex order.
  std::array<glm::vec3, 4> wheel_positions{
      {{-0.78f, 0.5f, 1.38f}, {0.78f, 0.5f, 1.38f}, {-0.78f, 0.5f, -1.32f}, {0.78f, 0.5f, -1.32f}}};
  float wheel_radius_m = 0.34f;
  float wheel_width_m = 0.22f;
  float suspension_rest_m = 0.32f;
  float suspension_travel_m = 0.2f;
  float suspension_stiffness = 35.0f;   // spring force per metre per kg of car
  float suspension_damping = 4.4f;      // while extending
  float suspension_compression = 2.6f;  // while compressing
  float tyre_grip = 1.3f;               // friction coefficient of the tyres
  float roll_influence = 0.08f;         // 0: side forces at the road (rolls), 1: at the centre
  DriveLayout drive = DriveLayout::rear;

  // Engine and gearbox. Torque curve: (rpm, N*m) points, linear between them.
  std::vector<std::pair<float, float>> torque_curve{
      {1000.0f, 215.0f}, {2500.0f, 275.0f}, {4500.0f, 285.0f}, {6500.0f, 225.0f}};
  float idle_rpm = 900.0f;
  float max_rpm = 6500.0f;
  std::vector<float> gear_ratios{3.3f, 2.1f, 1.45f, 1.1f, 0.87f};
  float reverse_ratio = 3.2f;
  float final_drive = 3.4f;
  float drivetrain_efficiency = 0.85f;
  float max_speed_kmh = 190.0f;
  float max_reverse_kmh = 28.0f;
  float shift_up_rpm = 5800.0f;
  float shift_down_rpm = 2200.0f;

  // Brakes (torque per wheel at full pedal; 60 % of it on the front axle) and steering.
  float brake_torque_nm = 1000.0f;
  float handbrake_torque_nm = 1500.0f;
  float front_brake_share = 0.6f;
  float max_steer_deg = 34.0f;
  float steer_speed_deg_s = 160.0f;   // how fast the wheels follow the input
  float high_speed_steer_deg = 9.0f;  // steering lock left at max_speed_kmh
  float reverse_switch_kmh = 1.0f;    // below this the brake pedal engages reverse
  // Seconds for a fully pressed pedal to reach full drive (0: at once); reverse ramps more
  // gently, so backing into a bay starts at a crawl.
  float throttle_ramp_s = 0.35f;
  float reverse_ramp_s = 1.2f;
  float rolling_resistance_n = 150.0f;

  // An empty string when every field is usable, else what is wrong.
  std::string validate() const;
};

}  // namespace kit

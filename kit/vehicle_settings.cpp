/*
 * Turns away tuning values a car cannot be built from, and reports the first check that fails, so
 * a set with several mistakes shows them one at a time. Nothing is clamped or repaired. Checks for
 * finite values come before the arithmetic and comparisons that rely on them, because NaN makes
 * every ordered comparison false and would slip past a plain `x <= 0`.
 */
#include "kit/vehicle_settings.h"

#include <cmath>

namespace kit {

namespace {
bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// NaN already fails v > 0; isfinite is needed to turn away infinity too.
bool positive(float v) { return std::isfinite(v) && v > 0.0f; }
}  // namespace

std::string VehicleSettings::validate() const {
  if (!positive(mass_kg)) return "mass_kg must be > 0";
  if (!finite(body_size) || body_size.x <= 0 || body_size.y <= 0 || body_size.z <= 0) return "body_size must be > 0";
  if (!finite(body_center) || !finite(centre_of_mass)) return "body_center and centre_of_mass must be finite";
  for (const glm::vec3& w : wheel_positions) {
    if (!finite(w)) return "wheel positions must be finite";
  }
  // Measured between the left wheels, front_left (0) and rear_left (2); the defaults give 1.38 -
  // (-1.32) = 2.70 m.
  if (std::abs(wheel_positions[0].z - wheel_positions[2].z) < 0.5f)
    return "front and rear wheels are less than 0.5 m apart";
  if (!positive(wheel_radius_m) || !positive(wheel_width_m)) return "wheel radius and width must be > 0";
  if (!positive(suspension_rest_m) || !positive(suspension_travel_m) || !positive(suspension_stiffness))
    return "suspension lengths and stiffness must be > 0";
  if (!positive(suspension_damping) || !positive(suspension_compression)) return "suspension damping must be > 0";
  if (!positive(tyre_grip)) return "tyre_grip must be > 0";
  if (!std::isfinite(roll_influence) || roll_influence < 0 || roll_influence > 1)
    return "roll_influence must be in 0..1";
  if (torque_curve.empty()) return "torque_curve needs at least one point";
  // Rpm must rise strictly, since two points at the same rpm would leave a zero-width segment to
  // interpolate over. A single point passes.
  for (std::size_t i = 0; i < torque_curve.size(); ++i) {
    if (!std::isfinite(torque_curve[i].first) || !std::isfinite(torque_curve[i].second) || torque_curve[i].second < 0)
      return "torque_curve points must be finite, torque >= 0";
    if (i > 0 && torque_curve[i].first <= torque_curve[i - 1].first) return "torque_curve rpm must increase";
  }
  // Written as !(a > b) so that a NaN max_rpm is refused; max_rpm <= idle_rpm would let it
  // through.
  if (!positive(idle_rpm) || !(max_rpm > idle_rpm)) return "max_rpm must exceed idle_rpm > 0";
  if (gear_ratios.empty()) return "gear_ratios needs at least one gear";
  for (float g : gear_ratios) {
    if (!positive(g)) return "gear ratios must be > 0";
  }
  if (!positive(reverse_ratio) || !positive(final_drive) || !positive(drivetrain_efficiency))
    return "reverse_ratio, final_drive and drivetrain_efficiency must be > 0";
  if (!positive(max_speed_kmh) || !positive(max_reverse_kmh)) return "max speeds must be > 0";
  if (!std::isfinite(brake_torque_nm) || brake_torque_nm < 0 || !std::isfinite(handbrake_torque_nm) ||
      handbrake_torque_nm < 0)
    return "brake torques must be >= 0";
  if (!std::isfinite(front_brake_share) || front_brake_share < 0 || front_brake_share > 1)
    return "front_brake_share must be in 0..1";
  if (!positive(max_steer_deg) || max_steer_deg > 60 || !positive(steer_speed_deg_s))
    return "steering must be in 0..60 degrees";
  if (!std::isfinite(high_speed_steer_deg) || !std::isfinite(reverse_switch_kmh) ||
      !std::isfinite(rolling_resistance_n))
    return "steering and resistance values must be finite";
  // Zero is allowed here, unlike in the positive() checks, because it means the pedal acts at
  // once.
  if (!std::isfinite(throttle_ramp_s) || throttle_ramp_s < 0 || throttle_ramp_s > 10 ||
      !std::isfinite(reverse_ramp_s) || reverse_ramp_s < 0 || reverse_ramp_s > 10)
    return "pedal ramps must be in 0..10 s";
  return {};
}

}  // namespace kit

#pragma once
// Drives a VehicleController along a path of waypoints: steers to a point ahead on the path, holds
// the target speed, slows for corners (the turn ahead within the braking distance) and brakes for
// anything in front (raycasts from the bumper, at a lower rate
// while nothing is near). It starts the car's engine when it starts and then only fills the car's
// controls; while the car's player-control flag is clear (a race countdown) they are not applied.
// A path with fewer than two points is refused with a log line and the car stands still.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_world.h"

namespace kit {

class VehicleController;

struct AiSettings {
  float target_speed_kmh = 50.0f;
  float lookahead_m = 7.0f;        // steer target distance ahead (grows with speed)
  float max_lateral_accel = 5.0f;  // m/s^2 allowed in a corner
  float brake_decel = 6.0f;        // m/s^2 planned when slowing for a corner or obstacle
  float obstacle_range_m = 25.0f;
  float obstacle_stop_gap_m = 4.0f;  // bumper-to-obstacle distance to stop at
  float waypoint_radius_m = 4.0f;    // a waypoint counts as passed within this distance
  float steer_gain = 1.6f;
  // The bumper rays run every scan_interval_steps steps, and every step while the car would reach
  // its stopping point before the obstacle within two such intervals.
  int scan_interval_steps = 3;
  engine::LayerMask obstacle_layers = engine::kAllLayers;
};

class AiDriver : public engine::Component {
 public:
  std::vector<glm::vec3> waypoints;
  bool loop = true;
  AiSettings settings;
  // Extra limits set by traffic: speed cap (km/h, < 0 none) and a sideways offset from the path
  // (m, positive right) for pulling aside.
  float speed_cap_kmh = -1.0f;
  float lateral_offset_m = 0.0f;

  void set_path(std::vector<glm::vec3> points, bool looping);
  int next_waypoint() const { return next_; }
  int laps() const { return laps_; }
  bool finished() const { return finished_; }
  float distance_along_m() const { return travelled_m_; }
  // Distance to the nearest obstacle ahead seen last step (infinity when clear).
  float obstacle_distance_m() const { return obstacle_m_; }
  void restart_at(int waypoint);

  void on_enable() override;
  void on_start() override;
  void on_fixed_update() override;

 private:
  VehicleController* car();
  float corner_speed_limit(glm::vec3 position, float speed_ms) const;
  float scan_obstacles(VehicleController& car);
  float obstacle_ahead(VehicleController& car, float speed_ms, float moved_m);

  int next_ = 1;
  int laps_ = 0;
  bool finished_ = false;
  bool refused_ = false;
  float travelled_m_ = 0.0f;
  float obstacle_m_ = 0.0f;  // 0 until the first scan, so it runs at once
  int steps_since_scan_ = 0;
  engine::Ref<VehicleController> car_;
  engine::PhysicsWorld* world_ = nullptr;  // looked up once, not every step
  glm::vec3 last_pos_{0.0f};
  bool has_last_ = false;
};

}  // namespace kit

#pragma once
// The parking-distance beep: rays from both bumpers find the nearest obstacle ahead or behind, and
// the beep repeats faster the closer it is, as a car's parking sensor does. Silent beyond the range
// and above parking speed. Sits on the player's car (beside its VehicleController); the beep plays
// on a 2D sound source of its own.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class PhysicsWorld;
}  // namespace engine
namespace kit {
class VehicleController;
}

namespace game {

struct ParkingSensorSettings {
  float range_m = 2.5f;              // obstacles farther away are not reported
  float solid_m = 0.3f;              // this close or closer: the fastest beep
  float slowest_interval_s = 0.9f;   // between beeps at the edge of the range
  float fastest_interval_s = 0.14f;  // between beeps at solid_m
  float max_speed_kmh = 15.0f;       // faster than this is driving, not parking
  float sensor_height_m = 0.55f;     // above the car's origin
  float volume = 1.0f;               // of each beep (0..1)
};

// Seconds between beeps for an obstacle at distance_m; nothing beyond the range.
std::optional<float> beep_interval_s(float distance_m, const ParkingSensorSettings& settings);
// Nearest obstacle in front of or behind the car's bumpers (infinity when clear).
float nearest_obstacle_m(engine::PhysicsWorld& world, const kit::VehicleController& car,
                         const ParkingSensorSettings& settings);

class ParkingSensor : public engine::Component {
 public:
  ParkingSensorSettings settings;

  float nearest_m() const { return nearest_m_; }
  int beeps() const { return beeps_; }
  std::optional<float> interval_s() const;

  void on_create() override;
  void on_fixed_update() override;
  void on_update() override;
  void on_disable() override;

 private:
  engine::Ref<kit::VehicleController> car_;
  engine::PhysicsWorld* world_ = nullptr;  // looked up once, not every step
  engine::AudioSource* audio_ = nullptr;
  float nearest_m_ = 1e9f;
  float until_next_s_ = 0.0f;
  int beeps_ = 0;
};

}  // namespace game

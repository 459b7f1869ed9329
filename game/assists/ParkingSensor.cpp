/*
 * Each physics step stores the gap to the nearest obstacle in nearest_m_, and each frame turns
 * that gap into a beep interval and runs a countdown against it. Infinity means nothing to report:
 * it yields no interval, which silences the beep and clears the countdown. A missing controller or
 * physics world also reads as infinity.
 */
#include "game/assists/ParkingSensor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "game/progress/SaveData.h"
#include "kit/vehicle_controller.h"

namespace game {

// Linear between the two limits: with the default settings 1.4 m gives t = 1.1 / 2.2 = 0.5, so
// 0.14 + 0.5 * 0.76 = 0.52 s.
std::optional<float> beep_interval_s(float d, const ParkingSensorSettings& s) {
  if (!std::isfinite(d) || d > s.range_m) return std::nullopt;
  // The floor keeps the division below valid when solid_m is equal to or larger than range_m.
  const float span = std::max(1e-3f, s.range_m - s.solid_m);
  const float t = std::clamp((d - s.solid_m) / span, 0.0f, 1.0f);
  return s.fastest_interval_s + t * (s.slowest_interval_s - s.fastest_interval_s);
}

float nearest_obstacle_m(engine::PhysicsWorld& world, const kit::VehicleController& car,
                         const ParkingSensorSettings& s) {
  const engine::Transform& t = car.transform();
  const glm::vec3 half = car.settings.body_size * 0.5f;
  const glm::vec3 centre = car.settings.body_center;
  engine::QueryFilter filter;
  // The rays begin inside the car's own box, so its body has to be left out of the query.
  filter.ignore_body = car.body();
  float nearest = std::numeric_limits<float>::infinity();
  for (float end : {1.0f, -1.0f}) {
    const glm::vec3 direction = t.transform_direction({0.0f, 0.0f, end});
    for (float side : {-0.8f, 0.0f, 0.8f}) {
      // Rays start just inside the bumper so an obstacle touching it still counts.
      const glm::vec3 local{centre.x + side * half.x, s.sensor_height_m, centre.z + end * (half.z - 0.05f)};
      // The 5 cm inset is added to the ray and taken off the hit: a hit at 1.05 m reads 1.00 m,
      // and one inside the inset reads 0.
      if (auto hit = world.raycast(t.transform_point(local), direction, s.range_m + 0.05f, filter)) {
        nearest = std::min(nearest, std::max(0.0f, hit->distance - 0.05f));
      }
    }
  }
  return nearest;
}

std::optional<float> ParkingSensor::interval_s() const { return beep_interval_s(nearest_m_, settings); }

void ParkingSensor::on_create() {
  audio_ = &object().add_component<engine::AudioSource>();
  audio_->spatial = false;
  if (auto* sound = engine().get<engine::AudioSystem>()) audio_->clip = sound->clip("beep");
  world_ = engine().get<engine::PhysicsWorld>();
}

void ParkingSensor::on_fixed_update() {
  if (!car_) car_ = object().get_component<kit::VehicleController>();
  engine::PhysicsWorld* world = world_;
  const kit::VehicleController* car = car_.get();
  const bool parking = car && world && std::abs(car->speed_kmh()) <= settings.max_speed_kmh &&
                       !SaveData::is_game_completed && !SaveData::is_game_failed;
  nearest_m_ = parking ? nearest_obstacle_m(*world, *car, settings) : std::numeric_limits<float>::infinity();
}

void ParkingSensor::on_disable() {
  // Drops the last reading, so enabling the sensor again cannot beep for an old obstacle.
  nearest_m_ = std::numeric_limits<float>::infinity();
  until_next_s_ = 0.0f;
}

// The wait is capped at the current interval, so it shortens as the car closes in: 0.8 s left
// becomes at most 0.3 s once the interval is 0.3 s.
void ParkingSensor::on_update() {
  const std::optional<float> interval = interval_s();
  if (!interval) {
    // With no wait left over, the first beep sounds as soon as an obstacle comes into range.
    until_next_s_ = 0.0f;
    return;
  }
  // Scaled time: the beep stops while the game is paused.
  until_next_s_ = std::min(until_next_s_, *interval) - engine().time().delta;
  if (until_next_s_ > 0.0f) return;
  until_next_s_ = *interval;
  // A countdown that is already at zero would otherwise beep during a pause; the wait was just
  // refilled, so the next beep comes one interval after resuming.
  if (engine().time().time_scale <= 0.0f) return;
  ++beeps_;
  if (audio_) audio_->play_one_shot(audio_->clip, settings.volume);
}

}  // namespace game

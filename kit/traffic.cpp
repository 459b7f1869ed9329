/*
 * Spawns cars along closed lanes and directs their AiDrivers every physics step. cars_, records_
 * and the pose arrays share one index per car, so they must stay in step. The order within a step
 * matters: poses are read first, the junction pass resets and sets the speed caps, the siren pass
 * may lower them, and the stuck check reads them to tell a waiting car from a stuck one.
 * Respawning then moves a stuck car to a free point of its own lane.
 */
#include "kit/traffic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "kit/vehicle_builder.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// Yaw in degrees about the y axis: 0 faces +z and 90 faces +x.
float yaw_of(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  return std::atan2(d.x, d.z) * 57.29578f;
}

// Point at a fraction of a closed lane's length, and the index of the point after it.
std::pair<glm::vec3, int> along_lane(const std::vector<glm::vec3>& pts, float fraction) {
  // The length includes the stretch from the last point back to the first. On a square with sides
  // of 10, a fraction of 0.375 wants 15, which is halfway from point 1 to point 2, and returns
  // index 2. Segments of zero length are passed over, so the division is defined.
  const std::size_t n = pts.size();
  float total = 0.0f;
  for (std::size_t i = 0; i < n; ++i) total += glm::length(pts[(i + 1) % n] - pts[i]);
  float want = total * fraction;
  for (std::size_t i = 0; i < n; ++i) {
    const float l = glm::length(pts[(i + 1) % n] - pts[i]);
    if (want <= l && l > 0.0f)
      return {pts[i] + (pts[(i + 1) % n] - pts[i]) * (want / l), static_cast<int>((i + 1) % n)};
    want -= l;
  }
  // Reached when rounding leaves a remainder after the last segment, or when all points coincide.
  return {pts[0], 1 % static_cast<int>(n)};
}
}  // namespace

void Traffic::on_start() {
  if (!spawned_) spawn_all();
}

void Traffic::spawn_all() {
  spawned_ = true;
  int index = 0;
  for (std::size_t l = 0; l < lanes.size(); ++l) {
    const TrafficLane& lane = lanes[l];
    if (lane.points.size() < 2) {
      engine::log_error("traffic: lane " + std::to_string(l) + " needs at least 2 points; lane skipped");
      continue;
    }
    for (int k = 0; k < lane.cars; ++k) {
      // Four cars get the fractions 0, 0.25, 0.5 and 0.75. A fraction of 1 does not occur, as it
      // would put a car on top of the first.
      auto [pos, next] = along_lane(lane.points, static_cast<float>(k) / static_cast<float>(std::max(1, lane.cars)));
      const float yaw = yaw_of(pos, lane.points[static_cast<std::size_t>(next)]);
      VehicleController* car = nullptr;
      if (make_car) {
        engine::SceneObject& o = make_car(object(), index);
        o.transform().set_position(pos);
        o.transform().set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        car = o.get_component<VehicleController>();
      } else {
        car = &build_vehicle(object(), VehicleSettings{}, "TrafficCar" + std::to_string(index), pos, yaw);
      }
      if (!car) {
        engine::log_error("traffic: car template " + std::to_string(index) + " has no VehicleController");
        // A car skipped here adds nothing to cars_ or records_ and does not advance index, so the
        // arrays stay aligned.
        continue;
      }
      car->start_engine();
      auto* driver = car->object().get_component<AiDriver>();
      // A driver that came with the car template is reused, so the car does not end up with two.
      if (!driver) driver = &car->object().add_component<AiDriver>();
      driver->set_path(lane.points, true);
      driver->restart_at(next);
      driver->settings.target_speed_kmh = lane.speed_kmh;
      cars_.emplace_back(car);
      records_.push_back({static_cast<int>(l), 0.0f, driver});
      ++index;
    }
  }
  // Junctions: where points of two different lanes come within the junction radius.
  for (std::size_t a = 0; a < lanes.size(); ++a) {
    // Starting at a + 1 looks at each pair of lanes once and does not compare a lane with itself.
    for (std::size_t b = a + 1; b < lanes.size(); ++b) {
      for (const glm::vec3& pa : lanes[a].points) {
        for (const glm::vec3& pb : lanes[b].points) {
          if (glm::length(flat(pa - pb)) > settings.junction_radius_m) continue;
          const glm::vec3 centre = (pa + pb) * 0.5f;
          // Closely spaced points give several matching pairs around one crossing; those near a
          // recorded centre are dropped.
          const bool known = std::any_of(junctions_.begin(), junctions_.end(), [&](const auto& j) {
            return glm::length(flat(j.first - centre)) < settings.junction_radius_m;
          });
          if (!known) junctions_.emplace_back(centre, static_cast<int>(a * 64 + b));
        }
      }
    }
  }
}

void Traffic::read_poses() {
  const std::size_t n = cars_.size();
  live_.resize(n);
  position_ws_.resize(n);
  forward_ws_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    live_[i] = cars_[i].get();
    // The pose entries of a car that is gone are not refreshed, so readers must check live_ first.
    if (!live_[i]) continue;
    position_ws_[i] = live_[i]->transform().position();
    forward_ws_[i] = live_[i]->transform().forward();
  }
}

void Traffic::yield_at_junctions() {
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    // A negative cap means no limit. Clearing it every step releases cars as soon as their reason
    // to wait has gone.
    if (AiDriver* d = records_[i].driver.get()) d->speed_cap_kmh = -1.0f;
  }
  for (const auto& [centre, id] : junctions_) {
    (void)id;
    // The first car inside holds the junction; cars of other lanes approaching it wait.
    int holder_lane = -1;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
      if (!live_[i]) continue;
      if (glm::length(flat(position_ws_[i] - centre)) < settings.junction_radius_m) {
        holder_lane = records_[i].lane;
        break;
      }
    }
    if (holder_lane < 0) continue;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
      if (!live_[i] || records_[i].lane == holder_lane) continue;
      const glm::vec3 to = flat(centre - position_ws_[i]);
      const float d = glm::length(to);
      // Cars already inside are not stopped, since that would block the junction; only those in
      // the 10 m ring around it are considered.
      if (d < settings.junction_radius_m || d > settings.junction_radius_m + 10.0f) continue;
      // A dot product of 0.5 corresponds to 60 degrees, so cars driving away or passing by are not
      // held.
      if (glm::dot(to / d, flat(forward_ws_[i])) < 0.5f) continue;
      if (AiDriver* drv = records_[i].driver.get()) drv->speed_cap_kmh = 0.0f;
    }
  }
}

void Traffic::apply_siren() {
  engine::SceneObject* p = player.get();
  const glm::vec3 player_ws = p ? p->transform().position() : glm::vec3(0.0f);
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    if (!live_[i]) continue;
    AiDriver* d = records_[i].driver.get();
    if (!d) continue;
    // Reset every step, so a car goes back to its lane once the siren is off or the player has
    // passed.
    d->lateral_offset_m = 0.0f;
    if (!siren_on || !p) continue;
    const glm::vec3 rel = position_ws_[i] - player_ws;
    if (glm::length(rel) > settings.siren_range_m) continue;
    // Cars the police car is coming up behind move to the side and slow down.
    if (glm::dot(rel, p->transform().forward()) <= 0.0f) continue;
    d->lateral_offset_m = settings.pull_aside_m;
    // Keeps the lower limit, so a car stopped at a junction with a cap of 0 is not set moving
    // again.
    d->speed_cap_kmh =
        d->speed_cap_kmh < 0.0f ? settings.siren_speed_kmh : std::min(d->speed_cap_kmh, settings.siren_speed_kmh);
  }
}

void Traffic::handle_stuck(float dt) {
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    VehicleController* c = cars_[i].get();
    if (!c || !c->object().active_in_hierarchy()) continue;
    AiDriver* d = records_[i].driver.get();
    // The exact comparison works because the junction pass assigns 0 itself and the siren pass
    // keeps it through the minimum.
    const bool waiting = d && d->speed_cap_kmh == 0.0f;
    const bool slow = std::abs(c->speed_kmh()) < 2.0f && !waiting;
    // A car that is not upright counts as stuck even while waiting. One good step sets the time
    // back to 0.
    if (!c->upright() || slow) records_[i].stuck_s += dt;
    else records_[i].stuck_s = 0.0f;
    if (records_[i].stuck_s > settings.stuck_seconds) respawn(i);
  }
}

void Traffic::respawn(std::size_t index) {
  VehicleController* c = cars_[index].get();
  const TrafficLane& lane = lanes[static_cast<std::size_t>(records_[index].lane)];
  const std::size_t n = lane.points.size();
  const engine::SceneObject* p = player.get();
  int best = -1;
  float best_score = -1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 at = lane.points[i];
    const float from_player = p ? glm::length(flat(at - p->transform().position())) : 1e6f;
    if (from_player < settings.respawn_min_distance_m) continue;
    float nearest_car = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < cars_.size(); ++k) {
      if (k == index || !live_[k]) continue;
      nearest_car = std::min(nearest_car, glm::length(flat(position_ws_[k] - at)));
    }
    // Spacing to other cars dominates with up to 60, while distance to the player adds at most 2.
    // A gap of 80 at 150 from the player scores 61.5; a gap of 50 at 300 scores 52.
    const float score = std::min(nearest_car, 60.0f) + std::min(from_player, 200.0f) * 0.01f;
    if (nearest_car > 8.0f && score > best_score) best_score = score, best = static_cast<int>(i);
  }
  // Cleared before the early returns, so a failed attempt waits the full stuck time before the
  // next one.
  records_[index].stuck_s = 0.0f;
  if (best < 0) return;  // no free point out of sight now; try again later
  const glm::vec3 at = lane.points[static_cast<std::size_t>(best)];
  const glm::vec3 next = lane.points[static_cast<std::size_t>(best + 1) % n];
  engine::RigidBody* rb = c->body();
  if (!rb) return;
  rb->teleport(at + glm::vec3(0, 0.3f, 0), glm::angleAxis(glm::radians(yaw_of(at, next)), glm::vec3(0, 1, 0)));
  // Old motion is cleared so that the car does not carry its speed or spin to the new place.
  rb->set_velocity(glm::vec3(0.0f));
  rb->set_angular_velocity(glm::vec3(0.0f));
  // Updates the cached pose so that another car respawning in this same step sees the point as
  // taken.
  position_ws_[index] = at + glm::vec3(0, 0.3f, 0);
  if (AiDriver* d = records_[index].driver.get()) d->restart_at(best + 1);
  ++respawns_;
}

void Traffic::on_fixed_update() {
  // Covers a physics step that comes before on_start; the flag set in spawn_all() keeps the cars
  // from being spawned twice.
  if (!spawned_) spawn_all();
  read_poses();
  yield_at_junctions();
  apply_siren();
  handle_stuck(engine().time().fixed_delta);
}

}  // namespace kit

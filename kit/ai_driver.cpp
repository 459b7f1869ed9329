/*
 * Turns a list of waypoints into controls for one car, once per fixed step. on_start picks the
 * first waypoint to aim for; after that on_fixed_update moves next_ past the points reached,
 * steers at a point further along the path, takes the lowest of several speed limits and writes
 * the controls that bring the car to it. Path distances are measured flat, with height dropped.
 * next_ is the end of the segment being driven and is used as an index into waypoints, so a new
 * path should come in through set_path, which resets it.
 */
#include "kit/ai_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

void AiDriver::set_path(std::vector<glm::vec3> points, bool looping) {
  waypoints = std::move(points);
  loop = looping;
  // Point 0 counts as already behind the car, so the first leg runs from 0 to 1.
  restart_at(1);
}

void AiDriver::restart_at(int waypoint) {
  const int n = static_cast<int>(waypoints.size());
  // The double modulo wraps negative numbers too: with 5 points, -1 becomes 4 and 5 becomes 0. An
  // empty path gives 0.
  next_ = n > 0 ? ((waypoint % n) + n) % n : 0;
  finished_ = false;
  refused_ = false;
  // Forgetting the last position keeps a jump to a new place out of travelled_m_ and out of the
  // obstacle estimate.
  has_last_ = false;
  obstacle_m_ = 0.0f;  // a car put elsewhere looks again before it drives on
}

VehicleController* AiDriver::car() {
  if (!car_) car_ = object().get_component<VehicleController>();
  return car_.get();
}

void AiDriver::on_start() {
  // A car with its engine off takes no throttle, and no one else turns an AI car's key.
  if (VehicleController* c = car()) c->start_engine();
  if (waypoints.size() < 2) return;
  // Start at the waypoint after the nearest one, so a car placed mid-path drives on.
  const glm::vec3 p = flat(transform().position());
  int best = 0;
  float best_d = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    const float d = glm::length(flat(waypoints[i]) - p);
    if (d < best_d) best_d = d, best = static_cast<int>(i);
  }
  // A waypoint above 1 chosen before the start is kept; 0 and 1 are taken as no choice.
  if (next_ <= 1) restart_at(best + 1);
  // Spread the cars' scans over the steps between them.
  const int interval = std::max(1, settings.scan_interval_steps);
  // Gives a start count from 0 to interval - 1 that depends on the car's place. At x 10, z -4.5
  // with interval 3, 14.5 leaves 2.5, cut to 2, so the first step already scans.
  steps_since_scan_ = static_cast<int>(std::fmod(std::abs(p.x) + std::abs(p.z), static_cast<float>(interval)));
  // Nearest to the last point, best + 1 wraps to 0; an open path has no leg back to there, so the
  // car aims for the last point.
  if (!loop && next_ == 0) next_ = static_cast<int>(waypoints.size()) - 1;
}

// The highest speed now from which braking at brake_decel still meets each corner, and the end of
// an open path, slowly enough. Needs a non-empty path and a valid next_.
float AiDriver::corner_speed_limit(glm::vec3 position, float speed_ms) const {
  const int n = static_cast<int>(waypoints.size());
  float limit = std::numeric_limits<float>::max();
  float dist = glm::length(flat(waypoints[static_cast<std::size_t>(next_)]) - position);
  // Braking distance plus 15 m: at 20 m/s and 6 m/s^2 that is 33.3 + 15 = 48.3 m. Corners further
  // off cannot matter yet.
  const float horizon = speed_ms * speed_ms / (2.0f * settings.brake_decel) + 15.0f;
  int i = next_;
  for (int k = 0; k < n && dist < horizon; ++k) {
    const int prev = (i - 1 + n) % n;
    const int nxt = i + 1;
    if (nxt >= n && !loop) {
      // Plans to stop 2 m short of the last point.
      limit = std::min(limit, std::sqrt(2.0f * settings.brake_decel * std::max(0.0f, dist - 2.0f)));
      break;
    }
    const glm::vec3 a = flat(waypoints[static_cast<std::size_t>(prev)]);
    const glm::vec3 b = flat(waypoints[static_cast<std::size_t>(i)]);
    const glm::vec3 c = flat(waypoints[static_cast<std::size_t>(nxt % n)]);
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    if (l1 > 1e-3f && l2 > 1e-3f) {
      const float cos_t = std::clamp(glm::dot((b - a) / l1, (c - b) / l2), -1.0f, 1.0f);
      const float turn = std::acos(cos_t);
      if (turn > 0.05f) {
        // Radius of the arc that touches both legs, starting half the shorter leg before the
        // corner. A 90 degree turn between 20 m legs gives 10 m, so 7.1 m/s at 5 m/s^2; 30 m
        // before it the limit is sqrt(50 + 360) = 20.2 m/s.
        const float radius = 0.5f * std::min(l1, l2) / std::tan(turn * 0.5f);
        const float v_corner = std::sqrt(settings.max_lateral_accel * std::max(radius, 2.0f));
        limit = std::min(limit, std::sqrt(v_corner * v_corner + 2.0f * settings.brake_decel * dist));
      }
    }
    dist += l2;
    i = nxt % n;
  }
  return limit;
}

void AiDriver::on_enable() { world_ = engine().get<engine::PhysicsWorld>(); }

float AiDriver::scan_obstacles(VehicleController& c) {
  engine::PhysicsWorld* world = world_;
  if (!world) return std::numeric_limits<float>::infinity();
  const engine::Transform& t = c.transform();
  const glm::vec3 fwd = t.forward();
  const glm::vec3 right = t.right();
  const float half_len = c.settings.body_size.z * 0.5f;
  const glm::vec3 nose = t.position() + fwd * (half_len + 0.1f) + glm::vec3(0, c.settings.body_center.y, 0);
  // Look along the steer direction a little, so cars ahead in a bend are seen.
  const float steer = c.steer_input() * 0.35f;
  const glm::vec3 dir = glm::normalize(fwd + right * steer);
  engine::QueryFilter filter;
  filter.layers = settings.obstacle_layers;
  filter.ignore_body = c.body();
  float best = std::numeric_limits<float>::infinity();
  const float half_w = c.settings.body_size.x * 0.45f;
  // Three parallel rays cover 90% of the body's width; the nearest hit that counts wins.
  for (float side : {-half_w, 0.0f, half_w}) {
    if (auto hit = world->raycast(nose + right * side, dir, settings.obstacle_range_m, filter)) {
      // Ground and kerbs (hits facing up) are not obstacles.
      if (hit->normal_ws.y > 0.6f) continue;
      best = std::min(best, hit->distance);
    }
  }
  return best;
}

float AiDriver::obstacle_ahead(VehicleController& c, float speed_ms, float moved_m) {
  // Between scans the last obstacle seen is taken as standing still, so it comes closer by the
  // distance driven (infinity stays infinity).
  const float guess = obstacle_m_ - moved_m;
  const int interval = std::max(1, settings.scan_interval_steps);
  const float reach_m = std::abs(speed_ms) * engine::Time::kFixedStep * static_cast<float>(2 * interval);
  // A car that is almost still has a reach under 5 cm and keeps the slower rate, even right behind
  // an obstacle.
  const bool close_by = reach_m > 0.05f && guess - settings.obstacle_stop_gap_m < reach_m;
  if (close_by || ++steps_since_scan_ >= interval) {
    steps_since_scan_ = 0;
    return scan_obstacles(c);
  }
  return guess;
}

void AiDriver::on_fixed_update() {
  VehicleController* c = car();
  if (!c || finished_) {
    if (c && finished_) c->controls = {0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  if (waypoints.size() < 2) {
    // Logged once; restart_at clears refused_, so a new bad path is reported again.
    if (!refused_)
      engine::log_error("AI driver on " + object().name + ": path needs at least 2 points; driver stopped");
    refused_ = true;
    c->controls = {0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  const int n = static_cast<int>(waypoints.size());
  const engine::Transform& t = c->transform();
  const glm::vec3 pos = flat(t.position());
  const float moved = has_last_ ? glm::length(pos - last_pos_) : 0.0f;
  travelled_m_ += moved;
  last_pos_ = pos;
  has_last_ = true;

  // Advance past reached waypoints (within the radius, or beyond the end of the segment).
  for (int guard = 0; guard < n; ++guard) {
    const glm::vec3 b = flat(waypoints[static_cast<std::size_t>(next_)]);
    const glm::vec3 a = flat(waypoints[static_cast<std::size_t>((next_ - 1 + n) % n)]);
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The fraction of the segment driven; 1 or more means the car is past its end, even if it went
    // by wide of the radius. A repeated point has no length and counts as passed.
    const float along = len2 > 1e-6f ? glm::dot(pos - a, ab) / len2 : 1.0f;
    if (glm::length(b - pos) > settings.waypoint_radius_m && along < 1.0f) break;
    if (next_ == n - 1 && !loop) {
      finished_ = true;
      c->controls = {0.0f, 0.0f, 0.0f, 1.0f};
      return;
    }
    next_ = (next_ + 1) % n;
    // next_ becomes 1 only when waypoint 0 is passed, so that is what a lap counts.
    if (next_ == 1) ++laps_;
  }

  const float speed = c->forward_speed_ms();
  // Steer target: a point ahead along the path, shifted sideways by the traffic offset.
  const glm::vec3 a = flat(waypoints[static_cast<std::size_t>((next_ - 1 + n) % n)]);
  const glm::vec3 b = flat(waypoints[static_cast<std::size_t>(next_)]);
  const glm::vec3 ab = b - a;
  const float seg_len = glm::length(ab);
  const glm::vec3 dir = seg_len > 1e-3f ? ab / seg_len : glm::vec3(0, 0, 1);
  const float along = std::clamp(glm::dot(pos - a, dir), 0.0f, seg_len);
  float ahead = settings.lookahead_m + std::abs(speed) * 0.3f;
  glm::vec3 target = a + dir * along;
  glm::vec3 seg_dir = dir;
  {
    int i = next_;
    glm::vec3 from = target;
    // Spends the look-ahead distance leg by leg from the car's place on the path, so the target
    // goes round corners; an open path holds it at the last point.
    for (int k = 0; k < n; ++k) {
      const glm::vec3 to = flat(waypoints[static_cast<std::size_t>(i)]);
      const float l = glm::length(to - from);
      if (ahead <= l || (!loop && i == n - 1)) {
        seg_dir = l > 1e-3f ? (to - from) / l : seg_dir;
        target = from + seg_dir * std::min(ahead, l);
        break;
      }
      ahead -= l;
      from = to;
      i = (i + 1) % n;
    }
  }
  if (lateral_offset_m != 0.0f) target += glm::vec3(seg_dir.z, 0.0f, -seg_dir.x) * lateral_offset_m;
  const glm::vec3 local = t.inverse_transform_point(glm::vec3(target.x, t.position().y, target.z));
  const float angle = std::atan2(local.x, local.z);
  const float lock = c->settings.max_steer_deg / 57.29578f;
  // With the default gain of 1.6, a target at a quarter of the steering lock gives 0.4 steer, and
  // full steer comes from 62.5% of the lock.
  const float steer = std::clamp(angle / lock * settings.steer_gain, -1.0f, 1.0f);

  float want = settings.target_speed_kmh / 3.6f;
  if (speed_cap_kmh >= 0.0f) want = std::min(want, speed_cap_kmh / 3.6f);
  want = std::min(want, corner_speed_limit(pos, std::abs(speed)));
  obstacle_m_ = obstacle_ahead(*c, speed, moved);
  if (std::isfinite(obstacle_m_)) {
    // The speed that can still stop at the gap: an obstacle 16 m off with a 4 m gap allows sqrt(2
    // * 6 * 12) = 12 m/s.
    want = std::min(
        want, std::sqrt(2.0f * settings.brake_decel * std::max(0.0f, obstacle_m_ - settings.obstacle_stop_gap_m)));
  }
  VehicleControls out;
  out.steer = steer;
  if (want < 0.3f && speed < 1.0f) {
    // Hold still with the handbrake: the brake pedal at a standstill would engage reverse.
    out.handbrake = 1.0f;
  } else if (speed > want + 0.5f) {
    // The pedal is used only well above the speed where it switches to reverse; below that the
    // handbrake does the slowing.
    if (speed * 3.6f > c->settings.reverse_switch_kmh + 1.5f)
      out.brake = std::clamp((speed - want) * 0.35f, 0.1f, 1.0f);
    else out.handbrake = 1.0f;
  } else {
    // The 0.15 keeps some throttle on at the wanted speed; it fades to nothing 0.375 m/s above it
    // and reaches full 2.125 m/s below.
    out.throttle = std::clamp((want - speed) * 0.4f + 0.15f, 0.0f, 1.0f);
  }
  c->controls = out;
}

}  // namespace kit

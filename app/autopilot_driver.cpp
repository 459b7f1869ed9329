#include "app/autopilot_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "kit/vehicle_controller.h"

namespace app {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStopDecel = 1.2f;     // m/s^2 planned for a stop at a leg's end
constexpr float kCornerDecel = 2.5f;   // m/s^2 planned when slowing for a corner
constexpr float kLateralAccel = 3.5f;  // m/s^2 allowed in a bend
constexpr float kCrawl = 0.5f;         // m/s kept until the stop point is this close
constexpr float kReverseCap = 2.5f;    // m/s
constexpr float kBayCap = 2.2f;        // m/s on the last metres into a bay
constexpr float kStillSpeed = 0.12f;   // m/s: counts as standing

glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }

// The fastest a car may take a bend of this angle (radians) at a path vertex.
float corner_speed(float angle) {
  if (angle > 1.2f) return 3.0f;
  if (angle > 0.7f) return 4.5f;
  if (angle > 0.35f) return 6.5f;
  if (angle > 0.15f) return 9.0f;
  return 1e9f;
}

}  // namespace

void AutopilotDriver::drive(Plan plan) {
  plan_ = std::move(plan);
  leg_ = 0;
  segment_ = 0;
  phase_ = 0;
  stuck_s_ = 0.0f;
}

AutopilotDriver::Track AutopilotDriver::track(const Leg& leg, glm::vec2 centre, float lookahead_m) {
  const auto& p = leg.points;
  Track t;
  if (p.size() < 2) {
    t.aim = p.empty() ? centre : p.back();
    return t;
  }
  // Progress only moves forward along the path: the nearest point on this segment or a later one.
  std::vector<float> start(p.size(), 0.0f);
  for (std::size_t i = 1; i < p.size(); ++i) start[i] = start[i - 1] + glm::length(p[i] - p[i - 1]);
  t.total_m = start.back();
  float best = 1e9f;
  std::size_t best_seg = segment_;
  float best_along = start[segment_];
  for (std::size_t i = segment_; i + 1 < p.size(); ++i) {
    const glm::vec2 a = p[i], b = p[i + 1];
    const float len = glm::length(b - a);
    if (len < 1e-4f) continue;
    const float u = std::clamp(glm::dot(centre - a, b - a) / (len * len), 0.0f, 1.0f);
    const float d = glm::length(a + (b - a) * u - centre);
    if (d < best - 0.01f) {
      best = d;
      best_seg = i;
      best_along = start[i] + u * len;
    }
    if (d > best + 6.0f) break;  // far past the nearest stretch
  }
  segment_ = best_seg;
  t.along_m = best_along;
  const float want = t.along_m + lookahead_m;
  if (want >= t.total_m) {
    const glm::vec2 dir = glm::normalize(p.back() - p[p.size() - 2]);
    t.aim = p.back() + dir * (want - t.total_m);
    return t;
  }
  for (std::size_t i = segment_; i + 1 < p.size(); ++i) {
    if (want <= start[i + 1]) {
      const float u = (want - start[i]) / std::max(1e-4f, start[i + 1] - start[i]);
      t.aim = p[i] + (p[i + 1] - p[i]) * u;
      return t;
    }
  }
  t.aim = p.back();
  return t;
}

float AutopilotDriver::target_speed(const Leg& leg, const Track& t, float remaining_m) const {
  float v = leg.reverse ? std::min(leg.cruise_ms, kReverseCap) : leg.cruise_ms;
  const auto& p = leg.points;
  float at = 0.0f;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    at += glm::length(p[i] - p[i - 1]);
    const float ahead = at - t.along_m;
    if (ahead < -1.0f) continue;
    if (ahead > 60.0f) break;
    const glm::vec2 a = p[i] - p[i - 1], b = p[i + 1] - p[i];
    if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) continue;
    const float angle = std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
    // The bend's radius from the turn at this vertex over the length around it.
    const float radius = angle > 1e-3f ? 0.5f * (glm::length(a) + glm::length(b)) / angle : 1e6f;
    const float vc = std::min(corner_speed(angle), std::sqrt(kLateralAccel * radius));
    v = std::min(v, std::sqrt(vc * vc + 2.0f * kCornerDecel * std::max(0.0f, ahead)));
  }
  if (leg.stop) {
    v = std::min(v, std::sqrt(2.0f * kStopDecel * std::max(0.0f, remaining_m)));
    if (remaining_m > 0.25f) v = std::max(v, std::min(kCrawl, leg.cruise_ms));
    if (leg.into_bay && remaining_m < 14.0f) v = std::min(v, kBayCap);
  }
  return v;
}

void AutopilotDriver::hold() { car->controls = {0.0f, 0.0f, car->controls.steer, 1.0f}; }

void AutopilotDriver::pedals(int gear, float travel_speed, float target) {
  kit::VehicleControls& c = car->controls;
  c.handbrake = 0.0f;
  if (car->gear_direction() != gear) {
    // The pedal that engages the wanted gear brakes in the other one, and at a standstill the car
    // changes over.
    c.throttle = gear > 0 ? 0.5f : 0.0f;
    c.brake = gear > 0 ? 0.0f : 0.5f;
    return;
  }
  const float e = target - travel_speed;
  float drive = 0.0f, brake = 0.0f;
  if (e >= 0.0f) {
    drive = std::clamp(0.08f + 0.3f * e, 0.0f, 1.0f);
  } else if (travel_speed < 0.4f) {
    // Braking this slowly would change gear; the handbrake stops the car instead.
    c.throttle = c.brake = 0.0f;
    c.handbrake = 1.0f;
    return;
  } else if (e < -0.2f) {
    brake = std::clamp(-0.3f * e, 0.0f, 1.0f);
  }
  c.throttle = gear > 0 ? drive : brake;
  c.brake = gear > 0 ? brake : drive;
}

void AutopilotDriver::steer_parallel(const Leg& leg, glm::vec2 rear, glm::vec2 fwd) {
  const kit::VehicleSettings& s = car->settings;
  const glm::vec2 facing = -leg.bay_axis;
  const glm::vec2 side(facing.y, -facing.x);
  // The rear axle's offset from the bay's axis, and the heading off the bay's (positive: right).
  const float y = glm::dot(rear - leg.bay_centre, side);
  const float heading = std::atan2(glm::dot(fwd, side), glm::dot(fwd, facing));
  const float wheelbase = std::max(1.0f, s.wheel_positions[0].z - s.wheel_positions[2].z);
  const float r = leg.parallel_radius_m;
  const float lock = std::atan(wheelbase / r) * 180.0f / kPi / std::max(1.0f, s.max_steer_deg);
  const float dir = y < 0.0f ? 1.0f : -1.0f;  // toward +side when the tail is on the -side
  const float left = -dir * y;                // lateral still to go
  if (phase_ == 0) {
    // Swing the tail toward the kerb until a second arc a little wider than the first would bring it
    // onto the axis; the straightening arc then picks its own radius.
    const float after = r * 1.25f * (1.0f - std::cos(heading));
    if (std::abs(y) < 0.02f || after >= left || std::abs(heading) > 1.2f) phase_ = 1;
  }
  if (phase_ == 1 && std::abs(heading) < 0.01f) phase_ = 2;
  // Reversing, a right lock turns the nose left (the tail right); the straightening arc steers to
  // the side the nose points, with the radius that lands the tail on the axis as it straightens.
  float steer = 0.0f;
  if (phase_ == 0) {
    steer = dir * lock;
  } else if (phase_ == 1) {
    const float bend = 1.0f - std::cos(heading);
    float amount = 1.0f;
    if (left > 0.0f && bend > 1e-4f) {
      const float needed = left / bend;
      amount = std::min(1.0f, std::atan(wheelbase / needed) * 180.0f / kPi / std::max(1.0f, s.max_steer_deg));
    }
    steer = (heading < 0.0f ? -1.0f : 1.0f) * amount;
  } else {
    steer = std::clamp(heading * 3.0f, -0.3f, 0.3f);
  }
  car->controls.steer = std::clamp(steer, -1.0f, 1.0f);
}

void AutopilotDriver::on_fixed_update() {
  if (!car) return;
  const float dt = engine().time().fixed_delta;
  if (done()) {
    hold();
    return;
  }
  const Leg& leg = plan_.legs[leg_];
  const kit::VehicleSettings& s = car->settings;
  const glm::vec2 centre = xz(transform().position());
  glm::vec2 fwd = xz(transform().forward());
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec2(0.0f, 1.0f);
  const glm::vec2 right(fwd.y, -fwd.x);
  const float front_z = s.wheel_positions[0].z, rear_z = s.wheel_positions[2].z;
  const float wheelbase = std::max(1.0f, front_z - rear_z);
  const glm::vec2 rear = centre + fwd * rear_z;

  const float speed = car->forward_speed_ms();
  const int gear = leg.reverse ? -1 : 1;
  const float travel = speed * static_cast<float>(gear);
  const float lookahead = leg.reverse ? std::clamp(2.5f + 0.4f * std::abs(speed), 2.5f, 5.0f)
                                      : std::clamp(1.5f + 0.6f * std::abs(speed), 2.5f, 12.0f);
  const Track t = track(leg, centre, lookahead);
  float remaining = t.total_m - t.along_m;
  if (leg.into_bay && leg.points.size() >= 2) {
    // Along the path until the car is on the bay's own straight, then along the bay's axis.
    const auto& p = leg.points;
    const float to_centre = remaining - glm::length(p.back() - p[p.size() - 2]);
    remaining = to_centre > 6.0f ? to_centre : glm::dot(leg.bay_centre - centre, leg.bay_axis);
  }

  if (!leg.stop && remaining < 1.0f) {
    ++leg_;
    segment_ = 0;
    return;
  }
  if (leg.stop && remaining <= 0.03f) {
    hold();
    if (std::abs(speed) < kStillSpeed) {
      ++leg_;
      segment_ = 0;
      phase_ = 0;
    }
    return;
  }
  if (leg.parallel) {
    steer_parallel(leg, rear, fwd);
    pedals(gear, travel, std::min(1.0f, target_speed(leg, t, remaining)));
    stuck_s_ = 0.0f;
    return;
  }

  // Pure pursuit about the rear axle.
  const glm::vec2 d = t.aim - rear;
  const float dist2 = std::max(1.0f, glm::dot(d, d));
  const float delta = std::atan(2.0f * wheelbase * glm::dot(d, right) / dist2);
  const float speed_frac = std::clamp(std::abs(speed * 3.6f) / s.max_speed_kmh, 0.0f, 1.0f);
  const float lock_deg = s.max_steer_deg + (s.high_speed_steer_deg - s.max_steer_deg) * speed_frac;
  car->controls.steer = std::clamp(delta * 180.0f / kPi / std::max(1.0f, lock_deg), -1.0f, 1.0f);

  const float target = target_speed(leg, t, remaining);
  pedals(gear, travel, target);
  stuck_s_ = std::abs(speed) < kStillSpeed && target > 0.3f ? stuck_s_ + dt : 0.0f;
}

}  // namespace app

#include "kit/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {
constexpr float kDegPerRad = 57.29578f;
constexpr int kRiseSteps = 8;
constexpr float kLowerMargin_m = 0.6f;
// Open space a spot needs above it: under a roof the view is of the boot and the ceiling.
constexpr float kHeadroom_m = 1.5f;
}  // namespace

void VehicleCamera::cycle_view() {
  view_ = view_ == CameraView::chase ? CameraView::look_back
                                     : (view_ == CameraView::look_back ? CameraView::top : CameraView::chase);
  snap();
}

void VehicleCamera::snap() { placed_ = false; }

void VehicleCamera::shake(float strength) {
  if (!shake_enabled || !std::isfinite(strength) || strength <= 0.0f) return;
  const float s = std::min(strength, 1.0f);
  if (s < shake_left()) return;
  shake_strength_ = s;
  shake_left_s_ = shake_time_s;
}

float VehicleCamera::min_distance_m() const {
  const VehicleController* car = target.get();
  const float half_length = car ? car->settings.body_size.z * 0.5f : 2.3f;
  return half_length + min_gap_m;
}

// Placed at once: a rig switched on mid-frame is drawn before its first late update.
void VehicleCamera::on_enable() { place(0.0f, true); }

void VehicleCamera::on_late_update() { place(engine().time().delta, !placed_); }

float VehicleCamera::clear_reach(const glm::vec3& from, const glm::vec3& dir, float length) {
  auto* world = engine().get<engine::PhysicsWorld>();
  const VehicleController* car = target.get();
  if (!world || length < 1e-3f) return length;
  engine::QueryFilter filter;
  filter.layers = collision_layers;
  filter.ignore_body = car ? car->body() : nullptr;
  const auto hit = world->sphere_cast(from, collision_radius_m, dir, length, filter);
  return hit ? hit->distance : length;
}

// Lowest first: the framed spot, pulled in to pull_in_fraction; then ever steeper on an arc over
// the car. A step below the last one taken must clear by a margin, so the view does not hop up
// and down at the edge of a wall, and a spot with a roof close above it does not count. When the
// whole arc is blocked (a roof over the car: a garage), the camera swings round the car to the
// first side whose arc clears, behind first and the front last, from where it sees the car past
// the obstacle; when no side clears, a steep view from high above if that is open, else the spot
// behind reaching farthest.
glm::vec3 VehicleCamera::chase_position(const glm::vec3& look, const glm::vec3& heading) {
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  const float rise = height_m - look_height_m;
  const float full = std::max(std::sqrt(distance_m * distance_m + rise * rise), min_distance_m());
  const float want = std::max(min_distance_m(), pull_in_fraction * full);
  const float base = std::atan2(rise, distance_m);
  const float top = std::max(base, max_rise_deg / kDegPerRad);
  glm::vec3 best = look + up * full;
  float best_reach = -1.0f;
  // Behind, then ever farther round to the front.
  constexpr float kSides_deg[] = {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f};
  constexpr int kSides = static_cast<int>(sizeof kSides_deg / sizeof kSides_deg[0]);
  for (int side = 0; side < kSides; ++side) {
    const float turn = kSides_deg[side] / kDegPerRad;
    const glm::vec3 back = -(heading * std::cos(turn) + glm::vec3(heading.z, 0.0f, -heading.x) * std::sin(turn));
    // Round the side only every other step of the arc: a few casts more while the roof is overhead.
    for (int i = 0; i <= kRiseSteps; i += side == 0 ? 1 : 2) {
      const int step = side * (kRiseSteps + 1) + i;
      const float pitch = base + (top - base) * static_cast<float>(i) / kRiseSteps;
      const glm::vec3 dir = back * std::cos(pitch) + up * std::sin(pitch);
      const float reach = clear_reach(look, dir, full);
      const glm::vec3 spot = look + dir * reach;
      if (reach >= std::min(full, want + (step < rise_step_ ? kLowerMargin_m : 0.0f)) &&
          clear_reach(spot, up, kHeadroom_m) >= kHeadroom_m - 1e-3f) {
        rise_step_ = step;
        return spot;
      }
      if (side == 0 && reach > best_reach) {
        best_reach = reach;
        best = spot;
      }
    }
  }
  rise_step_ = kSides * (kRiseSteps + 1);
  // High above, steeply down (as steep as the arc goes, so "up" stays up on screen).
  const glm::vec3 steep = -heading * std::cos(top) + up * std::sin(top);
  if (clear_reach(look, steep, top_height_m) >= top_height_m - 1e-3f) return look + steep * top_height_m;
  return best;
}

void VehicleCamera::place(float dt, bool instant) {
  VehicleController* car = target.get();
  if (!car) return;
  const engine::Transform& ct = car->transform();
  const glm::vec3 car_pos = ct.position();
  const glm::vec3 fwd = ct.forward();
  // Follow the heading on the ground plane only, so bumps do not shake the view.
  float car_yaw = std::atan2(fwd.x, fwd.z) * kDegPerRad;
  if (view_ == CameraView::look_back) car_yaw += 180.0f;
  if (instant) {
    yaw_deg_ = car_yaw;
    rise_step_ = 0;
  }
  const float k_rot = instant || rotation_smooth_s <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / rotation_smooth_s);
  float diff = std::remainder(car_yaw - yaw_deg_, 360.0f);
  yaw_deg_ += diff * k_rot;
  const float yaw = yaw_deg_ / kDegPerRad;
  const glm::vec3 heading{std::sin(yaw), 0.0f, std::cos(yaw)};
  const glm::vec3 look = car_pos + glm::vec3(0, look_height_m, 0);

  const glm::vec3 desired = view_ == CameraView::top ? car_pos + glm::vec3(0, top_height_m, 0) - heading * 0.01f
                                                     : chase_position(look, heading);
  engine::Transform& t = transform();
  const float k_pos = instant || position_smooth_s <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / position_smooth_s);
  glm::vec3 next = t.position() + (desired - t.position()) * k_pos;
  if (view_ != CameraView::top) {
    // The lag must not carry the camera into the car (reversing toward it) or through a wall
    // (the car turning a corner): push it back out, or take the unblocked spot at once.
    const glm::vec3 out = next - look;
    const float len = glm::length(out);
    const float min_d = std::min(min_distance_m(), glm::length(desired - look));
    if (len < min_d) next = len > 1e-3f ? look + out / len * min_d : desired;
    const float reach_len = glm::length(next - look);
    if (reach_len > 1e-3f && clear_reach(look, (next - look) / reach_len, reach_len) < reach_len - 1e-3f)
      next = desired;
  }
  t.set_position(next);

  glm::vec3 aim = look;
  if (shake_left_s_ > 0.0f) {
    shake_left_s_ = std::max(0.0f, shake_left_s_ - dt);
    shake_phase_ += dt * 40.0f;
    const float amount = shake_left() * shake_max_deg / kDegPerRad * glm::length(look - next);
    const glm::vec3 right{heading.z, 0.0f, -heading.x};
    aim += right * (amount * std::sin(shake_phase_)) +
           glm::vec3(0.0f, amount * std::sin(shake_phase_ * 1.7f + 1.0f), 0.0f);
  }
  const glm::vec3 up = view_ == CameraView::top ? heading : glm::vec3(0, 1, 0);
  if (glm::length(aim - t.position()) > 1e-3f) t.look_at(aim, up);
  placed_ = true;
}

}  // namespace kit

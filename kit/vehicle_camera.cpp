#include "kit/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "kit/vehicle_controller.h"

namespace kit {

void VehicleCamera::cycle_view() {
  view_ = view_ == CameraView::chase ? CameraView::look_back
                                     : (view_ == CameraView::look_back ? CameraView::top : CameraView::chase);
  snap();
}

void VehicleCamera::snap() { placed_ = false; }

void VehicleCamera::on_enable() { placed_ = false; }

void VehicleCamera::on_late_update() { place(engine().time().delta, !placed_); }

void VehicleCamera::place(float dt, bool instant) {
  VehicleController* car = target.get();
  if (!car) return;
  const engine::Transform& ct = car->transform();
  const glm::vec3 car_pos = ct.position();
  const glm::vec3 fwd = ct.forward();
  // Follow the heading on the ground plane only, so bumps do not shake the view.
  float car_yaw = std::atan2(fwd.x, fwd.z) * 57.29578f;
  if (view_ == CameraView::look_back) car_yaw += 180.0f;
  if (instant) yaw_deg_ = car_yaw;
  const float k_rot = instant || rotation_smooth_s <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / rotation_smooth_s);
  float diff = std::remainder(car_yaw - yaw_deg_, 360.0f);
  yaw_deg_ += diff * k_rot;
  const float yaw = yaw_deg_ / 57.29578f;
  const glm::vec3 heading{std::sin(yaw), 0.0f, std::cos(yaw)};
  const glm::vec3 look = car_pos + glm::vec3(0, look_height_m, 0);

  glm::vec3 desired;
  if (view_ == CameraView::top) {
    desired = car_pos + glm::vec3(0, top_height_m, 0) - heading * 0.01f;
  } else {
    desired = car_pos - heading * distance_m + glm::vec3(0, height_m, 0);
    // Pull in in front of buildings between the car and the camera.
    if (auto* world = engine().get<engine::PhysicsWorld>()) {
      const glm::vec3 to = desired - look;
      const float len = glm::length(to);
      engine::QueryFilter filter;
      filter.layers = collision_layers;
      filter.ignore_body = car->body();
      if (len > 1e-3f) {
        if (auto hit = world->sphere_cast(look, collision_radius_m, to / len, len, filter)) {
          desired = look + to / len * std::max(0.5f, hit->distance);
        }
      }
    }
  }
  engine::Transform& t = transform();
  const float k_pos = instant || position_smooth_s <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / position_smooth_s);
  t.set_position(t.position() + (desired - t.position()) * k_pos);
  const glm::vec3 up = view_ == CameraView::top ? heading : glm::vec3(0, 1, 0);
  if (glm::length(look - t.position()) > 1e-3f) t.look_at(look, up);
  placed_ = true;
}

}  // namespace kit

#pragma once
// Where the player's view is while a level runs: the camera that draws last (highest depth) must
// stand outside every solid box of the scene (buildings, walls, parked, traffic and player cars)
// by more than its near plane, and the player's car must be on screen with nothing solid between.
// (The intro flight looks at the level's first target, not at the car.) Each look records at most
// one fault, named by moment, time and the box it was inside. The car must also leave the view
// room to drive by: the screen rectangle its body covers stays within a share of the screen.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "kit/vehicle_controller.h"

namespace test_support {

class CameraWatch {
 public:
  std::vector<std::string> faults;
  int looks = 0;

  // `car`: the player's car root (its RigidBody is the one that must be in view).
  void look(engine::Engine& eng, engine::SceneObject& car, const std::string& moment, float clock_s,
            bool car_in_view = true) {
    ++looks;
    engine::Camera* view = view_camera(eng);
    if (!view) return fault(moment, clock_s, "no camera draws");
    const glm::vec3 eye = view->transform().position();
    for (engine::BoxCollider* box : eng.active_scene().find_components<engine::BoxCollider>()) {
      if (box->is_trigger || !box->active_and_enabled()) continue;
      const glm::vec3 local = box->object().transform().inverse_transform_point(eye) - box->center;
      const glm::vec3 reach = box->size * 0.5f + glm::vec3(view->near_clip) / box->object().transform().lossy_scale();
      if (std::abs(local.x) < reach.x && std::abs(local.y) < reach.y && std::abs(local.z) < reach.z) {
        return fault(moment, clock_s, "camera inside " + box->object().name, eye);
      }
    }
    if (!car_in_view) return;
    const glm::vec3 target = car.transform().transform_point({0.0f, 0.8f, 0.0f});
    const glm::vec3 screen = view->world_to_screen(target, {1280, 720});
    if (screen.z <= view->near_clip || screen.x < 0.0f || screen.x > 1280.0f || screen.y < 0.0f || screen.y > 720.0f) {
      return fault(moment, clock_s, "the car is off screen", eye);
    }
    if (auto* world = eng.get<engine::PhysicsWorld>()) {
      const glm::vec3 to = target - eye;
      const auto hit = world->raycast(eye, glm::normalize(to), glm::length(to));
      auto* body = car.get_component<engine::RigidBody>();
      if (hit && hit->body != body) return fault(moment, clock_s, "the car is hidden behind " + hit->object->name, eye);
    }
  }

  // The share of a 1280 x 720 screen covered by the rectangle round the car's body box (1 when the
  // camera is inside or beside it, so that a corner falls behind the eye).
  static float car_share(engine::Engine& eng, engine::SceneObject& car) {
    engine::Camera* view = view_camera(eng);
    auto* controller = car.get_component<kit::VehicleController>();
    if (!view || !controller) return 0.0f;
    const glm::vec3 half = controller->settings.body_size * 0.5f;
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 corner = controller->settings.body_center +
                               glm::vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
      const glm::vec3 s = view->world_to_screen(car.transform().transform_point(corner), {1280, 720});
      if (s.z <= view->near_clip) return 1.0f;
      lo = glm::min(lo, glm::vec2(s));
      hi = glm::max(hi, glm::vec2(s));
    }
    lo = glm::clamp(lo, glm::vec2(0.0f), glm::vec2(1280.0f, 720.0f));
    hi = glm::clamp(hi, glm::vec2(0.0f), glm::vec2(1280.0f, 720.0f));
    return (hi.x - lo.x) * (hi.y - lo.y) / (1280.0f * 720.0f);
  }

  // Records a fault when the car covers more than `max_share` of the screen; returns the share.
  float check_room(engine::Engine& eng, engine::SceneObject& car, const std::string& moment, float clock_s,
                   float max_share) {
    const float share = car_share(eng, car);
    shares.push_back(moment + ": " + std::to_string(share));
    if (share > max_share) {
      engine::Camera* view = view_camera(eng);
      fault(moment, clock_s,
            "the car covers " + std::to_string(static_cast<int>(share * 100.0f + 0.5f)) + "% of the screen",
            view ? view->transform().position() : glm::vec3(0.0f));
    }
    return share;
  }
  std::vector<std::string> shares;  // every share checked, for the log

 private:
  static engine::Camera* view_camera(engine::Engine& eng) {
    engine::Camera* best = nullptr;
    for (engine::Camera* c : eng.active_scene().find_components<engine::Camera>()) {
      if (c->active_and_enabled() && (!best || c->depth >= best->depth)) best = c;
    }
    return best;
  }
  void fault(const std::string& moment, float clock_s, const std::string& what, glm::vec3 eye = glm::vec3(0.0f)) {
    if (faults.size() >= 8) return;
    char at[96];
    std::snprintf(at, sizeof at, " at %.2f s, camera (%.1f, %.1f, %.1f)", clock_s, eye.x, eye.y, eye.z);
    faults.push_back(moment + ": " + what + at);
  }
};

}  // namespace test_support

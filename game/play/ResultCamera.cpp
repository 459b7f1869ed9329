/*
 * Moves the gameplay camera behind a result card and builds the motionless copy of the car it
 * looks at. Each late update picks a wanted position, on a circle round the target or from
 * failure_view_point, eases the camera towards it and only then aims it with frame_beside_card,
 * which works from the position just set.
 */
#include "game/play/ResultCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "game/play/GameManager.h"

namespace game {

void frame_beside_card(engine::Engine& eng, engine::Transform& camera, glm::vec3 target, float beside) {
  const glm::vec3 from = camera.position();
  if (glm::distance(target, from) < 1e-3f) return;
  float aspect = 16.0f / 9.0f;
  if (auto* ui = eng.get<engine::Ui>()) {
    const glm::vec2 size = ui->window_size();
    if (size.y > 0.0f) aspect = size.x / size.y;
  }
  const engine::Camera* lens = camera.owner().get_component<engine::Camera>();
  const float half_v = glm::radians((lens ? lens->fov_deg : 60.0f) * 0.5f);
  // aspect * tan(half_v) is the tangent of half the horizontal view, and beside takes a share of
  // it. At 16:9, 60 degrees and 0.72 that gives 0.72 * 1.78 * 0.577, about 0.74, a turn of some 36
  // degrees.
  const float turn = std::atan(std::clamp(beside, 0.0f, 0.95f) * aspect * std::tan(half_v));
  // A turn to the right about the world's up puts the target left of the middle.
  camera.look_at(from + glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)) * (target - from));
}

glm::vec3 failure_view_point(glm::vec3 camera, glm::vec3 target) {
  glm::vec2 away(camera.x - target.x, camera.z - target.z);
  // A camera 3 and 4 away in x and z gives (0.6, 0.8), so the point lies 3.6 and 4.8 out. Almost
  // straight above the target there is no usable bearing, and -z stands in.
  away = glm::dot(away, away) > 1e-4f ? glm::normalize(away) : glm::vec2(0.0f, -1.0f);
  return target + glm::vec3(away.x * 6.0f, 3.5f, away.y * 6.0f);
}

engine::SceneObject& stand_in_car(engine::Scene& scene, const engine::SceneObject& car,
                                  const engine::SceneObject* leave_out) {
  engine::SceneObject& copy = scene.create_object("ResultCar");
  copy.transform().set_position(car.transform().position());
  copy.transform().set_rotation(car.transform().rotation());
  for (engine::MeshRenderer* r : car.get_components_in_children<engine::MeshRenderer>()) {
    if (!r->active_and_enabled() || !r->mesh) continue;
    bool left_out = false;
    // Walks up from the renderer's own object, so leave_out drops itself and everything below it.
    for (const engine::SceneObject* o = &r->object(); o && leave_out; o = o->parent()) left_out |= o == leave_out;
    if (left_out) continue;
    const engine::Transform& t = r->object().transform();
    engine::SceneObject& part = copy.create_child(r->object().name);
    part.transform().set_position(t.position());
    part.transform().set_rotation(t.rotation());
    // The parts hang directly under a root that is given no scale, so the full world scale goes
    // into the local one.
    part.transform().local_scale = t.lossy_scale();
    auto& drawn = part.add_component<engine::MeshRenderer>(r->mesh, r->materials.front());
    drawn.materials = r->materials;
    drawn.cast_shadows = r->cast_shadows;
    drawn.receive_shadows = r->receive_shadows;
  }
  return copy;
}

void ResultCamera::on_late_update() {
  GameManager* gm = GameManager::_instance.get();
  if (!gm || !gm->_camera) return;
  engine::Transform& camera = *gm->_camera;
  const float dt = engine().time().delta;
  const glm::vec3 c = camera.position();
  glm::vec3 want;
  if (orbit) {
    orbit_deg += framing.orbit_deg_per_s * dt;
    const float a = glm::radians(orbit_deg);
    want = target + glm::vec3(std::sin(a) * framing.orbit_radius_m, framing.orbit_height_m,
                              std::cos(a) * framing.orbit_radius_m);
  } else {
    want = failure_view_point(c, target);
  }
  // Covers 2 * dt of the remaining way, 1/30 at 60 frames a second; the clamp keeps a frame longer
  // than half a second from overshooting.
  camera.set_position(c + (want - c) * std::clamp(2.0f * dt, 0.0f, 1.0f));
  frame_beside_card(engine(), camera, target, framing.car_beside_card);
}

}  // namespace game

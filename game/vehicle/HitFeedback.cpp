/*
 * Turns collisions into sparks, camera shake and lasting marks on the car. A collision stores
 * where the car was hit and, if hard enough, fires the sparks and shake at once. Marks come later,
 * in the late update, when VehicleBody::carDamage has crossed another threshold, and they go where
 * the latest contact was. The shown level only climbs, so marks already laid stay even if the
 * damage figure is reset.
 */
#include "game/vehicle/HitFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/contact.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/play/GameManager.h"
#include "game/vehicle/HitSparks.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"

namespace game {

namespace {

// The VehicleCamera sits on the parent of GameManager's camera. A gap anywhere in that chain gives
// null, and the caller then skips the shake.
kit::VehicleCamera* chase_camera() {
  GameManager* gm = GameManager::_instance.get();
  engine::SceneObject* rig = gm && gm->_camera ? gm->_camera->owner().parent() : nullptr;
  return rig ? rig->get_component<kit::VehicleCamera>() : nullptr;
}

std::shared_ptr<engine::Material> flat(const char* name, glm::vec4 colour) {
  auto mat = std::make_shared<engine::Material>(name, engine::ShaderKind::lit);
  mat->set_color(colour);
  return mat;
}

}  // namespace

// The comparisons are strict: damage of exactly 25 is still level 0, 60 is level 2 and 75.5 is
// level 3.
int damage_level(float damage) {
  return (damage > 25.0f ? 1 : 0) + (damage > 50.0f ? 1 : 0) + (damage > 75.0f ? 1 : 0);
}

// A linear congruential step that wraps at 32 bits. The upper 24 bits divided by 2^24 fit a float
// exactly, so the result runs from 0 up to but never reaching 1. The seed is fixed, so the
// sequence repeats from run to run.
float HitFeedback::next_random() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

HitSparks* HitFeedback::sparks() const { return sparks_.get(); }

void HitFeedback::on_start() {
  car_ = object().get_component<kit::VehicleController>();
  sparks_ = &object().scene().create_object("HitSparks").add_component<HitSparks>();
  // Scrapes show the dark primer under the paint; dents are darker, shadowed patches.
  scratch_ = flat("Scratch", {0.33f, 0.33f, 0.35f, 1.0f});
  dent_ = flat("Dent", {0.1f, 0.1f, 0.11f, 1.0f});
  // One unit cube serves every mark; each mark's local scale gives it its size.
  box_ = std::make_shared<const engine::Mesh>(engine::make_box({1.0f, 1.0f, 1.0f}));
}

void HitFeedback::on_collision_begin(const engine::CollisionInfo& collision) {
  const float speed = glm::length(collision.relative_velocity);
  if (!std::isfinite(speed) || collision.contacts.empty()) return;
  const engine::ContactPoint& contact = collision.contacts.front();
  // Kept in the car's frame because the car may have moved by the time marks are laid. It is
  // stored before the speed check, so a soft knock also moves the spot.
  last_hit_local_ = transform().inverse_transform_point(contact.point_ws);
  // With the default speeds 7.25 m/s gives (7.25 - 2.5) / 9.5 = 0.5. The 0.1 floor avoids dividing
  // by zero if both speeds are tuned to the same value.
  const float strength =
      std::clamp((speed - sparks_from_ms) / std::max(0.1f, full_hit_ms - sparks_from_ms), 0.0f, 1.0f);
  if (speed < sparks_from_ms) return;
  // Right at the threshold strength is 0, which burst ignores, so the floor of 0.2 is what makes
  // the lightest counted hit spark.
  if (HitSparks* s = sparks_.get()) s->burst(contact.point_ws, contact.normal_ws, std::max(0.2f, strength));
  if (kit::VehicleCamera* camera = chase_camera()) camera->shake(std::max(0.25f, strength));
}

void HitFeedback::on_late_update() {
  // Levels are taken one at a time: a single hit from 20 to 80 damage lays the clusters of levels
  // 1, 2 and 3 in the same frame.
  const int level = damage_level(VehicleBody::carDamage);
  while (shown_level_ < level) add_marks(++shown_level_);
}

// Lays a cluster of marks on the face of the collision box nearest the last hit: a few scratches,
// and from the second level on a dent; deeper damage gives bigger clusters.
void HitFeedback::add_marks(int level) {
  kit::VehicleController* car = car_.get();
  if (!car) return;
  const glm::vec3 half = car->settings.body_size * 0.5f;
  const glm::vec3 centre = car->settings.body_center;
  // The contact may lie outside the collision box, so it is pulled inside before distances to the
  // faces are measured.
  glm::vec3 p = glm::clamp(last_hit_local_ - centre, -half, half);
  // The face nearest the hit (not the floor).
  int axis = 0;
  float best = 1e9f;
  for (int a = 0; a < 3; ++a) {
    // For half sizes (0.9, 0.5, 2.1) and a hit at (0.8, 0.1, 1.5) the gaps are 0.1, 0.4 and 0.6,
    // so the side face wins. A hit on the lower half skips the vertical axis and lands on a side
    // or an end.
    const float gap = half[a] - std::abs(p[a]);
    if (a == 1 && p.y < 0.0f) continue;
    if (gap < best) {
      best = gap;
      axis = a;
    }
  }
  const float side = p[axis] >= 0.0f ? 1.0f : -1.0f;
  // Marks are 0.008 thick, so a centre 0.006 out leaves their inner side 0.002 clear of the box
  // face.
  p[axis] = side * (half[axis] + 0.006f);
  glm::vec3 normal(0.0f);
  normal[axis] = side;
  // The two axes lying in the chosen face: z and y on a side, x and z on the roof, x and y at the
  // front or back.
  const int u_axis = axis == 0 ? 2 : 0;
  const int v_axis = axis == 1 ? 2 : 1;

  engine::SceneObject* shell = object().find_child("Shell");
  engine::SceneObject& parent = shell ? *shell : object();
  // Level 1 lays 4 scratches, level 2 lays 6 and a dent, level 3 lays 8 and a dent; the dent is
  // the last one through the loop.
  const int scratches = 2 + 2 * level;
  for (int i = 0; i < scratches + (level >= 2 ? 1 : 0); ++i) {
    const bool dent = i >= scratches;
    glm::vec3 at = p;
    // The scatter along the face widens with the level, up to 0.25 m either way at level 1 and
    // 0.75 m at level 3, and the clamp keeps mark centres off the box's edges.
    at[u_axis] = std::clamp(p[u_axis] + (next_random() - 0.5f) * 0.5f * static_cast<float>(level), -half[u_axis] * 0.9f,
                            half[u_axis] * 0.9f);
    at[v_axis] = std::clamp(p[v_axis] + (next_random() - 0.5f) * 0.3f, -half[v_axis] * 0.8f, half[v_axis] * 0.8f);
    glm::vec3 size(0.0f);
    size[axis] = 0.008f;
    size[u_axis] = dent ? 0.35f + 0.1f * static_cast<float>(level) : 0.18f + 0.25f * next_random();
    size[v_axis] = dent ? 0.22f : 0.018f + 0.02f * next_random();
    const float twist = dent ? 0.0f : (next_random() - 0.5f) * 0.9f;

    engine::SceneObject& mark = parent.create_child(dent ? "Dent" : "Scratch");
    const glm::vec3 world = transform().transform_point(centre + at);
    mark.transform().set_position(world);
    mark.transform().set_rotation(transform().rotation() * glm::angleAxis(twist, normal));
    // Dividing by the parent's scale keeps the mark's size in world units however the shell is
    // scaled.
    mark.transform().local_scale = size / parent.transform().lossy_scale();
    auto& r = mark.add_component<engine::MeshRenderer>(box_, dent ? dent_ : scratch_);
    r.cast_shadows = false;
    marks_.emplace_back(&mark);
  }
}

}  // namespace game

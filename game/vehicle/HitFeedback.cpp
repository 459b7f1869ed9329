/*
 * Turns collisions and rising damage into visible effects on the player's car. A collision records
 * the struck point and push direction in the shell's frame and, if fast enough, sets off sparks
 * and camera shake. The late update then compares VehicleBody's damage with what the body already
 * shows, presses the difference in at the recorded point and may break the lamp at that corner.
 * Dents and lamp changes edit mesh copies made at the start, so other cars of the same model keep
 * their shape.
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
#include "engine/render/mesh_renderer.h"
#include "game/vehicle/HitSmoke.h"
#include "game/vehicle/HitSparks.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"

namespace game {

namespace {

// Small enough that a dent of the smallest radius still bends the panel smoothly.
constexpr float kDentEdge_m = 0.12f;
constexpr glm::vec3 kBrokenLens{0.1f, 0.1f, 0.11f};

// Walks down one child name at a time; a null start or a missing link gives null, so callers need
// a single check at the end.
engine::SceneObject* find_path(engine::SceneObject* from, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!from) return nullptr;
    from = from->find_child(name);
  }
  return from;
}

}  // namespace

HitSparks* HitFeedback::sparks() const { return sparks_.get(); }
HitSmoke* HitFeedback::smoke() const { return smoke_.get(); }

engine::Transform* HitFeedback::shell() const {
  engine::SceneObject* s = object().find_child("Shell");
  return s ? &s->transform() : nullptr;
}

void HitFeedback::on_start() {
  car_ = object().get_component<kit::VehicleController>();
  sparks_ = &object().scene().create_object("HitSparks").add_component<HitSparks>();
  sparks_->sparks_per_hit = sparks_per_hit;
  smoke_ = &object().scene().create_object("HitSmoke").add_component<HitSmoke>();
  // Damage already present at the start counts as shown, otherwise the first late update would
  // press it all in as one dent.
  dented_points_ = VehicleBody::carDamage;
  take_meshes();
}

// The shared meshes of this car's model become copies of its own, split for denting.
void HitFeedback::take_meshes() {
  engine::SceneObject* s = object().find_child("Shell");
  if (!s) return;
  // The order matters: later code takes the first mesh as the body and the third as the tail
  // lamps, which relies on all three parts being found.
  for (const char* part : {"Paint", "Glass", "TailLights"}) {
    engine::SceneObject* o = s->find_child(part);
    auto* r = o ? o->get_component<engine::MeshRenderer>() : nullptr;
    if (!r || !r->mesh) continue;
    auto own = std::make_shared<engine::Mesh>(split_for_dents(*r->mesh, kDentEdge_m));
    r->mesh = own;
    meshes_.push_back(own);
  }
  // Taken after every copy is made: the vector no longer moves them.
  for (const auto& m : meshes_) dentable_.push_back(make_dentable(*m));
}

// Only records the hit and fires the instant effects. The dent waits for on_late_update(), which
// reads the damage; with several collisions before it, the last recorded point is used.
void HitFeedback::on_collision_begin(const engine::CollisionInfo& collision) {
  const float speed = glm::length(collision.relative_velocity);
  if (!std::isfinite(speed) || collision.contacts.empty()) return;
  const engine::ContactPoint& contact = collision.contacts.front();
  if (engine::Transform* t = shell()) {
    last_hit_shell_ = t->inverse_transform_point(contact.point_ws);
    // A direction needs only the rotation undone, not the position. The negated comparison further
    // down also catches a NaN normal, which a plain "less than" would let through.
    glm::vec3 push = glm::inverse(t->rotation()) * contact.normal_ws;
    // Without a contact normal the body gives toward its middle.
    if (!(glm::dot(push, push) > 1e-6f)) push = glm::vec3(0.0f, 0.7f, 0.0f) - last_hit_shell_;
    if (glm::dot(push, push) > 1e-6f) last_push_shell_ = glm::normalize(push);
  }
  // With the default speeds, a hit at 7.25 m/s gives (7.25 - 2.5) / 9.5 = 0.5. The 0.1 floor
  // avoids a division by zero when both speeds are set equal.
  const float strength =
      std::clamp((speed - sparks_from_ms) / std::max(0.1f, full_hit_ms - sparks_from_ms), 0.0f, 1.0f);
  // The struck point is stored by now, so a slow hit that still adds damage dents the right place.
  if (speed < sparks_from_ms) return;
  if (HitSparks* s = sparks_.get()) s->burst(contact.point_ws, contact.normal_ws, std::max(0.2f, strength));
  if (kit::VehicleCamera* camera = shake_camera.get()) camera->shake(std::max(0.25f, strength));
}

void HitFeedback::on_late_update() {
  const float damage = VehicleBody::carDamage;
  if (damage < dented_points_) dented_points_ = damage;  // a new run
  // Only the rise is pressed in: going from 20 to 28 points makes a dent worth 8.
  if (damage > dented_points_) {
    dent(damage - dented_points_);
    dented_points_ = damage;
  }
  engine::Transform* t = shell();
  HitSmoke* s = smoke_.get();
  // A threshold of zero or less turns the smoke off instead of making an undamaged car smoke.
  if (t && s && damage >= smoke_from_points && smoke_from_points > 0.0f) {
    // From under the bonnet's rear edge, just ahead of the windscreen.
    const glm::vec3 bonnet{0.0f, car_ ? car_->settings.body_center.y + car_->settings.body_size.y * 0.5f : 1.2f,
                           car_ ? car_->settings.body_size.z * 0.3f : 1.4f};
    s->emit_from(t->transform_point(bonnet), engine().time().delta);
  }
}

void HitFeedback::dent(float points) {
  DentShape shape;
  shape.radius_m = dent_radius_m;
  // By default 8 points ask for 8 * 0.005 = 0.04 m, with dent_max_m handed over as the limit.
  shape.depth_m = points * dent_m_per_point;
  shape.max_depth_m = dent_max_m;
  for (DentableMesh& m : dentable_) press_dent(m, last_hit_shell_, last_push_shell_, shape);

  if (points < lamp_breaks_from_points || !car_) return;
  // Lamps sit near the ends: on a body 4.4 m long, a hit counts for a lamp from 1.4 m off the
  // middle.
  const float half_length = car_->settings.body_size.z * 0.5f;
  if (std::abs(last_hit_shell_.z) < half_length - 0.8f) return;  // a side hit: no lamp there
  // Matches the order of broken_: a hit at x = -0.6, z = -2 gives 2 + 0, the rear left lamp.
  break_lamp((last_hit_shell_.z > 0.0f ? 0 : 2) + (last_hit_shell_.x < 0.0f ? 0 : 1));
}

// A broken head lamp goes dark (its lens turns black, its beam goes out); a broken tail lamp loses
// its lens and its brake and reversing glow.
void HitFeedback::break_lamp(int corner) {
  // Each lamp breaks once; further hits on the corner leave here before any mesh is touched.
  if (broken_[static_cast<std::size_t>(corner)]) return;
  broken_[static_cast<std::size_t>(corner)] = true;
  engine::SceneObject* s = object().find_child("Shell");
  const bool left = corner % 2 == 0;
  const char* side = left ? "L" : "R";
  if (corner < 2) {
    engine::SceneObject* beam = find_path(s, {"HeadLights", left ? "BeamL" : "BeamR"});
    if (beam && !dentable_.empty()) {
      // The beam's position is relative to HeadLights, so the parent's offset is added to compare
      // it with vertices in the shell's frame.
      const glm::vec3 lamp = beam->transform().local_position + beam->parent()->transform().local_position;
      DentableMesh& body = dentable_.front();
      for (std::size_t i = 0; i < body.mesh->colors.size(); ++i) {
        const glm::vec4 c = body.built_colours[i];
        // The lens is the near-white, full-shine glass round the lamp.
        if (c.a < 0.99f || c.b < 0.9f || c.r < 0.9f) continue;
        if (glm::distance(body.built[i], lamp) > 0.45f) continue;
        // The dark colour goes into the reference copy as well as the shown mesh, so both agree
        // and the lens no longer passes the near-white test.
        body.built_colours[i] = glm::vec4(kBrokenLens, 0.6f);
        body.mesh->colors[i] = body.built_colours[i];
      }
      ++body.mesh->version;
    }
    if (beam) beam->set_active(false);
    if (auto* cone = find_path(s, {"HeadLights", left ? "ConeL" : "ConeR"})) cone->set_active(false);
    return;
  }
  if (auto* brake = find_path(s, {"BrakeFlare", (std::string("Brake") + side).c_str()})) brake->set_active(false);
  if (auto* reverse = find_path(s, {"ReverseFlare", (std::string("Reverse") + side).c_str()})) {
    reverse->set_active(false);
  }
  if (meshes_.size() >= 3) {
    // The lens is gone: its triangles on that side go.
    engine::Mesh& tails = *meshes_[2];
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i + 2 < tails.indices.size(); i += 3) {
      // The sum has the same sign as the triangle's centre: x values of -0.7, -0.6 and -0.5 give
      // -1.8, a triangle of the left lamp.
      const float x = tails.positions[tails.indices[i]].x + tails.positions[tails.indices[i + 1]].x +
                      tails.positions[tails.indices[i + 2]].x;
      if ((x < 0.0f) == left) continue;
      kept.insert(kept.end(), tails.indices.begin() + static_cast<std::ptrdiff_t>(i),
                  tails.indices.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    // Only the index list shrinks. The vertices stay, so the DentableMesh made from this mesh
    // still matches it point for point.
    tails.indices = std::move(kept);
    // The submeshes were laid out for the full index list and no longer fit the shortened one.
    tails.submeshes.clear();
    ++tails.version;
  }
}

float HitFeedback::dent_depth_at(glm::vec3 car_local, float radius_m) const {
  engine::Transform* t = shell();
  if (!t || dentable_.empty()) return 0.0f;
  // Dents are kept in the shell's frame, so the point goes from the car's frame to the world and
  // from there into the shell's.
  const glm::vec3 at = t->inverse_transform_point(transform().transform_point(car_local));
  return dent_depth_near(dentable_.front(), at, radius_m);
}

}  // namespace game

/*
 * Each burst adds short-lived particles to one list, and the update moves them, drops the expired
 * ones and has the shared mesh written again from what is left. The mesh holds one stretched copy
 * of the unit box per particle, and its renderer is enabled only while the list has entries.
 * on_create must run before the first burst, because the rebuild writes through the mesh and
 * renderer made there.
 */
#include "game/vehicle/HitSparks.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {
constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
constexpr std::size_t kMaxSparks = 240;
}  // namespace

// Own generator: sparks must not shift the game's seeded random sequence.
float HitSparks::next_random() {
  // The unsigned state wraps at 32 bits by design. Its top 24 bits divided by 2^24 give a value
  // from 0 up to but not including 1, which a float holds exactly.
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void HitSparks::on_create() {
  unit_ = engine::make_box({1.0f, 1.0f, 1.0f});
  mesh_ = std::make_shared<engine::Mesh>();
  auto material = std::make_shared<engine::Material>("Sparks", engine::ShaderKind::unlit);
  material->blend = engine::BlendMode::additive;
  material->set_color({1.0f, 0.55f, 0.12f, 1.0f});
  renderer_ = &object().add_component<engine::MeshRenderer>(mesh_, material);
  renderer_->cast_shadows = false;
  renderer_->receive_shadows = false;
  renderer_->set_enabled(false);
}

void HitSparks::burst(glm::vec3 point, glm::vec3 normal, float strength) {
  // A NaN would pass straight through clamp, so a strength that is not finite counts as 0 and
  // throws nothing.
  const float s = std::clamp(std::isfinite(strength) ? strength : 0.0f, 0.0f, 1.0f);
  if (s <= 0.0f) return;
  glm::vec3 n = glm::length(normal) > 1e-4f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
  // With 18 sparks per hit, strength 0.5 asks for 9; strength 0.1 would give 1 and is raised to 4.
  const int count = std::max(4, static_cast<int>(static_cast<float>(sparks_per_hit) * s));
  for (int i = 0; i < count && sparks_.size() < kMaxSparks; ++i) {
    const glm::vec3 scatter{next_random() * 2.0f - 1.0f, next_random() * 1.2f, next_random() * 2.0f - 1.0f};
    const float speed = 2.5f + 5.5f * s * next_random();
    sparks_.push_back(
        {point, glm::normalize(n + scatter + glm::vec3(0, 0.4f, 0)) * speed, 0.25f + 0.35f * next_random(), 0.0f});
  }
  rebuild();
}

void HitSparks::on_update() {
  if (sparks_.empty()) return;
  const float dt = engine().time().delta;
  if (dt <= 0.0f) return;
  for (Spark& p : sparks_) {
    p.age_s += dt;
    p.velocity += kGravity * dt;
    p.position += p.velocity * dt;
    if (p.position.y < 0.02f) {  // skip off the road
      // The road is taken to lie at height 0. A spark falling at 5 m/s leaves at 5 * 0.3 * 0.6 =
      // 0.9 m/s upward and keeps 60% of its sideways speed.
      p.position.y = 0.02f;
      p.velocity.y = std::abs(p.velocity.y) * 0.3f;
      p.velocity *= 0.6f;
    }
  }
  // Expired sparks must go before the rebuild, which relies on age being below life to keep the
  // thickness factor above zero.
  std::erase_if(sparks_, [](const Spark& p) { return p.age_s >= p.life_s; });
  rebuild();
}

// Each spark is a thin box stretched along its flight, shrinking as it dies.
void HitSparks::rebuild() {
  mesh_->positions.clear();
  mesh_->normals.clear();
  mesh_->uvs.clear();
  mesh_->colors.clear();
  mesh_->indices.clear();
  for (const Spark& p : sparks_) {
    const float left = 1.0f - p.age_s / p.life_s;
    const float speed = glm::length(p.velocity);
    const glm::vec3 dir = speed > 1e-3f ? p.velocity / speed : glm::vec3(0, 1, 0);
    // The helper axis must not be nearly parallel to the flight, or the cross product below would
    // shrink to almost nothing and could not be normalised.
    const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 x = glm::normalize(glm::cross(up, dir));
    const glm::vec3 y = glm::cross(dir, x);
    glm::mat4 m(1.0f);
    const float thick = 0.045f * left + 0.012f;
    const float length = 0.05f + 0.035f * speed;
    m[0] = glm::vec4(x * thick, 0.0f);
    m[1] = glm::vec4(y * thick, 0.0f);
    m[2] = glm::vec4(dir * length, 0.0f);
    m[3] = glm::vec4(p.position - dir * length * 0.5f, 1.0f);
    engine::append(*mesh_, unit_, m);
  }
  ++mesh_->version;
  renderer_->set_enabled(!sparks_.empty());
}

}  // namespace game

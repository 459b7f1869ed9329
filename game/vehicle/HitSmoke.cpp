/*
 * Simulates smoke puffs and draws them all as one mesh. emit_from() turns elapsed time into new
 * puffs, on_update() ages, moves and expires them, and rebuild() appends a scaled copy of the unit
 * sphere for each one left. The renderer is on only while the latest rebuild had puffs to show.
 */
#include "game/vehicle/HitSmoke.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {
constexpr std::size_t kMaxPuffs = 40;
}  // namespace

// Own generator: smoke must not shift the game's seeded random sequence.
float HitSmoke::next_random() {
  seed_ = seed_ * 1664525u + 1013904223u;
  // The weaker low 8 bits are dropped; the other 24 divided by 2^24 give a value from 0 to just
  // under 1.
  return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void HitSmoke::on_create() {
  unit_ = engine::make_sphere(1.0f, 4, 7);
  mesh_ = std::make_shared<engine::Mesh>();
  auto material = std::make_shared<engine::Material>("Smoke", engine::ShaderKind::unlit);
  material->blend = engine::BlendMode::alpha;
  material->set_color({0.42f, 0.42f, 0.44f, 1.0f});
  renderer_ = &object().add_component<engine::MeshRenderer>(mesh_, material);
  renderer_->cast_shadows = false;
  renderer_->receive_shadows = false;
  renderer_->set_enabled(false);
}

void HitSmoke::emit_from(glm::vec3 point_ws, float dt) {
  if (!(dt > 0.0f)) return;
  // Fractions carry over between frames: at 10 puffs a second, frames of 0.05 s release one puff
  // every second frame.
  owed_ += puffs_per_s * dt;
  while (owed_ >= 1.0f && puffs_.size() < kMaxPuffs) {
    owed_ -= 1.0f;
    const glm::vec3 drift{next_random() - 0.5f, 1.0f + next_random(), next_random() - 0.5f};
    const glm::vec3 at = point_ws + glm::vec3(next_random() - 0.5f, 0.0f, next_random() - 0.5f) * 0.4f;
    puffs_.push_back({at, drift * 0.6f, 1.4f + next_random(), 0.0f});
  }
  // While the list is full the debt stops at one puff, so no burst follows once room appears.
  owed_ = std::min(owed_, 1.0f);
}

void HitSmoke::on_update() {
  if (puffs_.empty()) return;
  const float dt = engine().time().delta;
  if (dt <= 0.0f) return;
  for (Puff& p : puffs_) {
    p.age_s += dt;
    p.position += p.velocity * dt;
    // Air drag; the inner limit keeps a very long frame from reversing the velocity.
    p.velocity *= 1.0f - std::min(1.0f, 0.6f * dt);
  }
  // Removing expired puffs first keeps age over life below 1 in rebuild(), which also runs for an
  // empty list to hide the renderer.
  std::erase_if(puffs_, [](const Puff& p) { return p.age_s >= p.life_s; });
  rebuild();
}

// Each puff swells as it rises and thins to nothing by the end of its life.
void HitSmoke::rebuild() {
  mesh_->positions.clear();
  mesh_->normals.clear();
  mesh_->uvs.clear();
  mesh_->colors.clear();
  mesh_->indices.clear();
  for (const Puff& p : puffs_) {
    const float t = p.age_s / p.life_s;
    const float size = 0.12f + 0.45f * t;
    const float shade = 0.8f + 0.2f * t;
    const auto first = mesh_->positions.size();
    engine::append(*mesh_, unit_, glm::mat4(glm::vec4(size, 0, 0, 0), glm::vec4(0, size, 0, 0),
                                            glm::vec4(0, 0, size, 0), glm::vec4(p.position, 1.0f)));
    // Fades in over the first sixth of the life, then out: at t = 0.5 alpha is 0.55 * 1 * 0.5 =
    // 0.275.
    const float alpha = 0.55f * std::min(1.0f, t * 6.0f) * (1.0f - t);
    for (std::size_t i = first; i < mesh_->colors.size(); ++i) mesh_->colors[i] = {shade, shade, shade, alpha};
  }
  ++mesh_->version;
  renderer_->set_enabled(!puffs_.empty());
}

}  // namespace game

/*
 * Lays tyre marks as a list of flat four-cornered pieces and redraws them as one mesh. In the late
 * update each sliding wheel adds a piece once it has moved a full step from its last stored point.
 * Pieces then age against a clock of scaled time, and expired or surplus ones are removed before
 * the mesh is refilled. Pieces stay in the order they were laid, which both the trimming and the
 * newest-piece query depend on.
 */
#include "game/vehicle/SkidMarks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicle_controller.h"

namespace game {

namespace {
// With all four wheels marking at the default step, 600 pieces cover at least 37.5 m of road.
constexpr std::size_t kMaxPieces = 600;
constexpr float kLift_m = 0.025f;  // above the road, so the strip never flickers into it
}  // namespace

float SkidMarks::newest_opacity() const {
  if (pieces_.empty()) return 0.0f;
  const Piece& p = pieces_.back();
  // The fade is linear: a piece of strength 0.8 laid 4 s ago with a 10 s fade gives 0.48. The
  // material's own 0.8 alpha is not counted in.
  return p.strength * std::clamp(1.0f - (clock_s_ - p.born_s) / fade_s, 0.0f, 1.0f);
}

void SkidMarks::on_start() {
  car_ = object().get_component<kit::VehicleController>();
  // Corners are stored in world space, so this object must stay unmoved, unturned and unscaled for
  // the marks to lie where the wheels were.
  engine::SceneObject& holder = object().scene().create_object("SkidMarks");
  holder_ = &holder;
  mesh_ = std::make_shared<engine::Mesh>();
  auto material = std::make_shared<engine::Material>("SkidMarks", engine::ShaderKind::unlit);
  material->blend = engine::BlendMode::alpha;
  material->double_sided = true;  // a strip laid while reversing runs the other way round
  material->set_color({0.04f, 0.04f, 0.045f, 0.8f});
  renderer_ = &holder.add_component<engine::MeshRenderer>(mesh_, material);
  renderer_->cast_shadows = false;
  renderer_->set_enabled(false);
}

void SkidMarks::on_late_update() {
  kit::VehicleController* car = car_.get();
  if (!car) return;
  const float dt = engine().time().delta;
  if (dt <= 0.0f) return;
  clock_s_ += dt;
  const bool fast = std::abs(car->speed_kmh()) >= min_speed_kmh;
  const float half_width = car->settings.wheel_width_m * 0.5f;
  bool changed = false;
  for (std::size_t i = 0; i < 4; ++i) {
    const kit::VehicleWheel& w = car->wheels[i];
    engine::SceneObject* model = w.model.get();
    const bool slide = model && w.grounded && fast && w.skid >= from_skid;
    if (!slide) {
      laying_[i] = false;
      continue;
    }
    // From the wheel's centre down by its radius, less the lift: a 0.35 m wheel puts the mark
    // 0.325 m below the centre.
    const glm::vec3 ground =
        model->transform().position() - glm::vec3(0.0f, car->settings.wheel_radius_m - kLift_m, 0.0f);
    // The first sliding frame only stores a starting point; without this a new strip would be
    // joined to the end of the wheel's previous slide.
    if (!laying_[i]) {
      laying_[i] = true;
      last_[i] = ground;
      continue;
    }
    const glm::vec3 along = ground - last_[i];
    const float length = glm::length(glm::vec2(along.x, along.z));
    // The stored point stays put until a whole step is covered, so short frames add up. With a
    // positive step this also keeps a zero vector out of the normalise below.
    if (length < step_m) continue;
    const glm::vec3 side = glm::normalize(glm::vec3(-along.z, 0.0f, along.x)) * half_width;
    // At the default threshold a skid of 0.6 gives 0.35, 0.7 gives 0.725 and 0.8 already reaches
    // 1. The small floor covers a threshold set to 1.
    const float strength =
        std::clamp((w.skid - from_skid) / std::max(1e-3f, 1.0f - from_skid) * 1.5f + 0.35f, 0.0f, 1.0f);
    // Corners run round the outline, two at the start and two at the end; rebuild's triangles and
    // texture coordinates rely on this order.
    pieces_.push_back({{last_[i] - side, last_[i] + side, ground + side, ground - side}, clock_s_, strength});
    last_[i] = ground;
    changed = true;
  }
  const std::size_t before = pieces_.size();
  std::erase_if(pieces_, [this](const Piece& p) { return clock_s_ - p.born_s >= fade_s; });
  // The oldest pieces are at the front, so the cap removes those first.
  if (pieces_.size() > kMaxPieces)
    pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<long>(pieces_.size() - kMaxPieces));
  // Fading changes the alpha every frame, so a rebuild is due while any piece lives, and once more
  // when the last expires, to clear the mesh and hide it.
  if (changed || before != pieces_.size() || !pieces_.empty()) rebuild();
}

void SkidMarks::rebuild() {
  engine::Mesh& m = *mesh_;
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.colors.clear();
  m.indices.clear();
  for (const Piece& p : pieces_) {
    const float alpha = p.strength * std::clamp(1.0f - (clock_s_ - p.born_s) / fade_s, 0.0f, 1.0f);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int k = 0; k < 4; ++k) {
      m.positions.push_back(p.corners[k]);
      m.normals.emplace_back(0.0f, 1.0f, 0.0f);
      m.uvs.emplace_back(k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f);
      m.colors.emplace_back(1.0f, 1.0f, 1.0f, alpha);
    }
    // Two triangles per piece sharing the diagonal from corner 0 to corner 2, offset by the
    // vertices already in the mesh.
    for (std::uint32_t idx : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + idx);
  }
  ++m.version;
  renderer_->set_enabled(!pieces_.empty());
}

}  // namespace game

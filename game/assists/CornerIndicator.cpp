#include "game/assists/CornerIndicator.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_build.h"
#include "game/vehicle/VehicleBody.h"

namespace game {

namespace {
constexpr glm::vec4 kInColour{0.3f, 1.0f, 0.45f, 1.0f};
constexpr glm::vec4 kOutColour{1.0f, 1.0f, 1.0f, 0.9f};
}  // namespace

engine::ImageShape corner_shape(bool inside) { return inside ? engine::ImageShape::circle : engine::ImageShape::ring; }

void CornerIndicator::on_update() {
  const VehicleBody* b = body.get();
  const std::array<float, 4> fields = b ? std::array<float, 4>{b->FL, b->FR, b->RL, b->RR} : std::array<float, 4>{};
  for (int i = 0; i < 4; ++i) {
    const bool now = fields[static_cast<std::size_t>(i)] > 0.0f;
    if (now && !inside_[i]) {
      ++ticks_;
      if (tick) tick->play_one_shot(tick->clip);
    }
    inside_[i] = now;
    if (engine::Image* m = markers[static_cast<std::size_t>(i)]) {
      m->shape = corner_shape(now);
      m->color = now ? kInColour : kOutColour;
    }
  }
}

CornerIndicator& build_corner_indicator(engine::SceneObject& parent) {
  engine::UiRect& panel = engine::make_rect(parent, "CornerIndicator", {0.0f, 0.5f}, {120.0f, 180.0f}, {24.0f, 40.0f});
  engine::SceneObject& root = panel.object();
  engine::make_image(root, "Outline", {0.5f, 0.5f}, {70.0f, 130.0f}, {0.0f, 0.0f}, {1, 1, 1, 0.35f},
                     engine::ImageShape::rounded_rect)
      .raycast_target = false;
  engine::make_image(root, "Nose", {0.5f, 0.0f}, {40.0f, 10.0f}, {0.0f, 16.0f}, {1, 1, 1, 0.6f},
                     engine::ImageShape::rounded_rect)
      .raycast_target = false;
  auto& indicator = root.add_component<CornerIndicator>();
  const std::array<glm::vec2, 4> anchors = {glm::vec2{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  const std::array<glm::vec2, 4> offsets = {glm::vec2{12.0f, 12.0f}, {-12.0f, 12.0f}, {12.0f, -12.0f}, {-12.0f, -12.0f}};
  for (std::size_t i = 0; i < 4; ++i) {
    engine::Image& m = engine::make_image(root, kCornerNames[i], anchors[i], {34.0f, 34.0f}, offsets[i], kOutColour,
                                          corner_shape(false));
    m.raycast_target = false;
    indicator.markers[i] = &m;
  }
  indicator.tick = &root.add_component<engine::AudioSource>();
  indicator.tick->spatial = false;
  if (auto* sound = root.engine().get<engine::AudioSystem>()) indicator.tick->clip = sound->clip("click");
  return indicator;
}

}  // namespace game

/*
 * Each frame turns the four corner fields of the linked VehicleBody into marker shapes and
 * colours. The flags kept from the previous frame let the tick sound on entry and not while a
 * corner stays inside.
 */
#include "game/assists/CornerIndicator.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/vehicle/VehicleBody.h"

namespace game {

engine::ImageShape corner_shape(bool inside) { return inside ? engine::ImageShape::circle : engine::ImageShape::ring; }

void CornerIndicator::on_update() {
  const VehicleBody* b = body.get();
  // Without a body the fields read as zero, so the markers show "out".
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
      m->color = now ? kCornerInColour : kCornerOutColour;
    }
  }
}

}  // namespace game

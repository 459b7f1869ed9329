/*
 * Scales the speed of an impact into a pulse and hands it to the RumbleOutput found in the engine.
 * CollisionRumble drives this when a collision begins, and WindowRumble forwards the pulse to the
 * window.
 */
#include "game/assists/rumble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/platform/window.h"

namespace game {

void WindowRumble::rumble(float strength, int duration_ms) { window_.rumble(strength, duration_ms); }

std::optional<RumblePulse> rumble_for_impact(float speed, const RumbleSettings& s) {
  // A speed that is not finite is dropped here, before it could reach the rounding below.
  if (!std::isfinite(speed) || speed < s.min_impact_ms) return std::nullopt;
  const float span = std::max(1e-3f, s.full_impact_ms - s.min_impact_ms);
  const float t = std::clamp((speed - s.min_impact_ms) / span, 0.0f, 1.0f);
  RumblePulse p;
  // With the default settings an impact at 7 m/s gives t = 0.5, hence strength 0.25 + 0.75 * 0.5 =
  // 0.625 and 90 + 130 = 220 ms.
  p.strength = s.min_strength + (1.0f - s.min_strength) * t;
  p.duration_ms =
      s.min_duration_ms + static_cast<int>(std::lround(t * static_cast<float>(s.max_duration_ms - s.min_duration_ms)));
  return p;
}

void CollisionRumble::on_collision_begin(const engine::CollisionInfo& collision) {
  RumbleOutput* out = engine().get<RumbleOutput>();
  if (!out || !enabled()) return;
  // Landing on the road (a contact whose normal points up) is not a collision the player feels.
  if (!collision.contacts.empty() && std::abs(collision.contacts.front().normal_ws.y) > 0.7f) return;
  if (std::optional<RumblePulse> p = rumble_for_impact(glm::length(collision.relative_velocity), settings)) {
    out->rumble(p->strength, p->duration_ms);
  }
}

}  // namespace game

/*
 * Turns one touch on a round base into a two-axis value and moves the knob with it. The touch id
 * taken on pointer down decides which later moves, ups and cancels count. Accepted events end in
 * follow() or release(), which update both the value and the knob.
 */
#include "kit/onscreen/joystick.h"

#include <algorithm>

namespace kit {

bool Joystick::raycast_hit(glm::vec2 p) const {
  const engine::UiRect* r = rect();
  if (!r) return false;
  const engine::UiBox& b = r->box_px();
  const glm::vec2 d = (p - b.center()) / glm::max(b.size() * 0.5f, glm::vec2(1.0f));
  return glm::dot(d, d) <= 1.0f;
}

void Joystick::on_pointer_down(const engine::PointerEvent& e) {
  if (touch_ >= 0) return;  // one thumb drives it; a second touch is ignored
  touch_ = e.touch_id;
  follow(e.position_px);
}

void Joystick::on_pointer_move(const engine::PointerEvent& e) {
  if (e.touch_id == touch_) follow(e.position_px);
}

void Joystick::on_pointer_up(const engine::PointerEvent& e) {
  if (e.touch_id == touch_) release();
}

void Joystick::on_pointer_cancel(int touch_id) {
  if (touch_id == touch_) release();
}

void Joystick::on_disable() { release(); }

void Joystick::follow(glm::vec2 p) {
  const engine::UiRect* r = rect();
  if (!r) return;
  const engine::UiBox& b = r->box_px();
  // Half the width is the radius for both axes, kept at 1 or more so the division below is
  // defined.
  const float radius = std::max(b.size().x * 0.5f, 1.0f);
  glm::vec2 d = (p - b.center()) / radius;
  const float len = glm::length(d);
  if (len > 1.0f) d /= len;
  if (knob) knob->set_position(d * radius / std::max(r->scale_px(), 1e-4f));
  if (len < dead_zone) {
    value_ = glm::vec2(0.0f);
    return;
  }
  // Rescale past the dead zone so the stick still reaches 1; screen y grows down, forward is up.
  const float k = (std::min(len, 1.0f) - dead_zone) / (1.0f - dead_zone) / std::min(len, 1.0f);
  // With dead_zone 0.1 and len 0.55, k is 0.5 / 0.55, so the value's length comes out as 0.5.
  value_ = glm::vec2(d.x, -d.y) * k;
}

void Joystick::release() {
  touch_ = -1;
  value_ = glm::vec2(0.0f);
  if (knob) knob->set_position(glm::vec2(0.0f));
}

}  // namespace kit

/*
 * Adds up how far one touch turns around the wheel's centre and holds the sum as the wheel's
 * angle. Working with differences rather than absolute directions lets the wheel go past a full
 * turn. Once the touch ends, on_update unwinds the angle and passes it to the image.
 */
#include "kit/onscreen/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/image.h"

namespace kit {

bool SteeringWheel::raycast_hit(glm::vec2 p) const {
  const engine::UiRect* r = rect();
  if (!r) return false;
  const engine::UiBox& b = r->box_px();
  const glm::vec2 d = (p - b.center()) / glm::max(b.size() * 0.5f, glm::vec2(1.0f));
  return glm::dot(d, d) <= 1.0f;
}

float SteeringWheel::pointer_angle(glm::vec2 p) const {
  const glm::vec2 c = rect() ? rect()->box_px().center() : p;
  // Degrees from twelve o'clock, clockwise on screen.
  return glm::degrees(std::atan2(p.x - c.x, c.y - p.y));
}

void SteeringWheel::on_pointer_down(const engine::PointerEvent& e) {
  if (touch_ >= 0) return;
  touch_ = e.touch_id;
  // Only sets the reference for the first move, so the wheel does not jump to where it was
  // grabbed.
  last_pointer_angle_ = pointer_angle(e.position_px);
}

void SteeringWheel::on_pointer_move(const engine::PointerEvent& e) {
  if (e.touch_id != touch_) return;
  const float a = pointer_angle(e.position_px);
  // Going from 170 to -175 gives -345, which the loops below turn into +15.
  float delta = a - last_pointer_angle_;
  // The shorter way round, so crossing six o'clock does not spin the wheel back.
  while (delta > 180.0f) delta -= 360.0f;
  while (delta < -180.0f) delta += 360.0f;
  angle_ = std::clamp(angle_ + delta, -max_angle_deg, max_angle_deg);
  last_pointer_angle_ = a;
}

void SteeringWheel::on_pointer_up(const engine::PointerEvent& e) {
  if (e.touch_id == touch_) touch_ = -1;
}

void SteeringWheel::on_pointer_cancel(int touch_id) {
  if (touch_id == touch_) touch_ = -1;
}

void SteeringWheel::on_disable() {
  touch_ = -1;
  angle_ = 0.0f;
}

void SteeringWheel::on_update() {
  if (touch_ < 0 && angle_ != 0.0f) {
    const float step = return_speed_deg * engine().time().unscaled_delta;
    // The last step lands exactly on 0 instead of overshooting and swinging about the centre.
    angle_ = std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
  }
  if (image) image->rotation_deg = angle_;
}

}  // namespace kit

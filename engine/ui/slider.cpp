/*
 * Maps a touch position to a value and the value back to visuals. A press or a move while pressed
 * becomes a fraction of the rectangle, then goes through set_value, which notifies on change;
 * on_late_update places the fill and handle from the stored value.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"

namespace engine {

float Slider::clamp_value(float v) const {
  // std::clamp needs ordered bounds, so a slider whose min_value exceeds max_value still works.
  const float lo = std::min(min_value, max_value);
  const float hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_value(float v) {
  v = clamp_value(v);
  if (v == value_) return;
  value_ = v;
  on_value_changed(value_);
}

void Slider::set_value_without_notify(float v) { value_ = clamp_value(v); }

float Slider::normalized_value() const {
  if (max_value == min_value) return 0.0f;
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::pressed(const PointerEvent& e) { set_from_pointer(e.position_px); }

void Slider::on_pointer_move(const PointerEvent& e) {
  if (is_pressed()) set_from_pointer(e.position_px);
}

void Slider::set_from_pointer(glm::vec2 p) {
  const UiRect* r = rect();
  if (!r) return;
  const UiBox& b = r->box_px();
  // Avoids dividing by zero when the rectangle has collapsed.
  const glm::vec2 s = glm::max(b.size(), glm::vec2(1.0f));
  const float t = vertical ? (b.max.y - p.y) / s.y : (p.x - b.min.x) / s.x;
  set_normalized_value(std::clamp(t, 0.0f, 1.0f));
}

void Slider::on_late_update() {
  Selectable::on_late_update();
  const float t = normalized_value();
  if (fill) {
    fill->fill_method = vertical ? FillMethod::vertical : FillMethod::horizontal;
    fill->fill_origin = vertical ? FillOrigin::bottom : FillOrigin::left;
    fill->set_fill_amount(t);
  }
  if (handle) {
    if (vertical) {
      // Screen y grows downwards, so a value of 0.25 anchors the handle at 0.75, near the bottom.
      handle->anchor_min.y = handle->anchor_max.y = 1.0f - t;
    } else {
      handle->anchor_min.x = handle->anchor_max.x = t;
    }
  }
}

}  // namespace engine

/*
 * Moves a content rectangle within a viewport from drags, inertia and normalized positions. Each
 * source changes scroll_, and apply_scroll carries the difference into the content's offsets and
 * notifies listeners. after_layout supplies the sizes that the scroll range depends on; until its
 * first successful call, requested positions wait in the pending fields and on_update does
 * nothing. A drag builds up velocity_, which on_update spends once the drag ends.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {
namespace {

// Critically damped approach of current to target (velocity kept between calls).
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
  // The floor keeps omega finite when the caller passes a smooth time of zero.
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  return target + (change + temp) * e;
}

}  // namespace

// Content smaller than the viewport gives a range of zero, not a negative one, so it has nowhere
// to scroll.
glm::vec2 ScrollView::scroll_range() const { return glm::max(content_size_ - viewport_size_, glm::vec2(0.0f)); }

float ScrollView::vertical_normalized_position() const {
  // A pending value of -1 means none was requested; valid ones are clamped to 0..1, so the sign is
  // enough to tell.
  if (!bounds_known_ && pending_vertical_ >= 0.0f) return pending_vertical_;
  const float range = scroll_range().y;
  // With a range of 600, a scroll_.y of 150 reads as 0.75. Content that fits counts as showing its
  // top.
  return range <= 0.0f ? 1.0f : 1.0f - scroll_.y / range;
}

void ScrollView::set_vertical_normalized_position(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Leftover inertia would otherwise carry the content away from the position just set.
  velocity_.y = 0.0f;
  if (!bounds_known_) {
    pending_vertical_ = v;
    return;
  }
  scroll_.y = (1.0f - v) * scroll_range().y;
  apply_scroll();
}

float ScrollView::horizontal_normalized_position() const {
  if (!bounds_known_ && pending_horizontal_ >= 0.0f) return pending_horizontal_;
  const float range = scroll_range().x;
  return range <= 0.0f ? 0.0f : scroll_.x / range;
}

void ScrollView::set_horizontal_normalized_position(float h) {
  h = std::clamp(h, 0.0f, 1.0f);
  velocity_.x = 0.0f;
  if (!bounds_known_) {
    pending_horizontal_ = h;
    return;
  }
  scroll_.x = h * scroll_range().x;
  apply_scroll();
}

void ScrollView::apply_scroll() {
  if (!content) return;
  // Only the unapplied part is written, so the layout's own offsets survive. Shifting both offsets
  // equally moves the content without resizing it.
  const glm::vec2 delta = scroll_ - applied_;
  if (delta == glm::vec2(0.0f)) return;
  content->offset_min -= delta;
  content->offset_max -= delta;
  // Updated before the event, so a listener that sets the position again starts from a consistent
  // state.
  applied_ = scroll_;
  on_value_changed(glm::vec2(horizontal_normalized_position(), vertical_normalized_position()));
}

bool ScrollView::raycast_hit(glm::vec2 position_px) const {
  const UiRect* r = rect();
  return r && r->box_px().contains(position_px);
}

bool ScrollView::after_layout() {
  const UiRect* r = rect();
  if (!r || !content || !content->laid_out()) return false;
  const float s = std::max(r->scale_px(), 1e-4f);
  // Box sizes are in screen pixels; dividing by the scale puts them in the reference pixels that
  // scroll_ uses.
  viewport_size_ = r->box_px().size() / s;
  content_size_ = content->box_px().size() / std::max(content->scale_px(), 1e-4f);
  const bool first = !bounds_known_;
  bounds_known_ = true;
  // Later layouts only refresh the sizes. The pending positions are applied once, when the range
  // first becomes known: 0.25 over a range of 600 scrolls to 450.
  if (!first) return false;
  if (pending_vertical_ >= 0.0f) scroll_.y = (1.0f - pending_vertical_) * scroll_range().y;
  if (pending_horizontal_ >= 0.0f) scroll_.x = pending_horizontal_ * scroll_range().x;
  pending_vertical_ = pending_horizontal_ = -1.0f;
  const glm::vec2 before = applied_;
  apply_scroll();
  return applied_ != before;
}

void ScrollView::on_drag_begin(const PointerEvent& e) {
  dragging_ = true;
  drag_touch_ = e.touch_id;
  velocity_ = glm::vec2(0.0f);
}

void ScrollView::on_drag(const PointerEvent& e) {
  if (!dragging_ || e.touch_id != drag_touch_) return;
  const UiRect* r = rect();
  const float s = r ? std::max(r->scale_px(), 1e-4f) : 1.0f;
  // Negated because scroll_ grows as the content moves up or left, the way the finger pushes it.
  glm::vec2 delta = -e.delta_px / s;
  if (!horizontal) delta.x = 0.0f;
  if (!vertical) delta.y = 0.0f;
  // Past the ends the content follows the finger at half speed (the rubber band).
  const glm::vec2 range = scroll_range();
  for (int axis = 0; axis < 2; ++axis) {
    const float next = scroll_[axis] + delta[axis];
    // The whole step is halved when it would end outside: at 590 of 600, a step of 20 moves 10.
    if (next < 0.0f || next > range[axis]) delta[axis] *= 0.5f;
  }
  scroll_ += delta;
  const float dt = engine().time().unscaled_delta;
  // Blends in the newest speed by elapsed time, 20% for a 0.02 s frame, so one jerky event does
  // not decide the throw.
  if (dt > 0.0f) velocity_ = glm::mix(velocity_, delta / dt, std::min(1.0f, dt * 10.0f));
  apply_scroll();
}

void ScrollView::on_drag_end(const PointerEvent& e) {
  if (e.touch_id != drag_touch_) return;
  dragging_ = false;
  drag_touch_ = -1;
  if (!inertia) velocity_ = glm::vec2(0.0f);
}

void ScrollView::on_update() {
  if (dragging_ || !bounds_known_) return;
  const float dt = engine().time().unscaled_delta;
  if (dt <= 0.0f) return;
  const glm::vec2 range = scroll_range();
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
      velocity_[axis] = 0.0f;
      continue;
    }
    const float target = std::clamp(scroll_[axis], 0.0f, range[axis]);
    // Out of bounds, the spring takes over from inertia and inherits its velocity, so a fast throw
    // overshoots a little before returning.
    if (scroll_[axis] != target) {
      scroll_[axis] = smooth_damp(scroll_[axis], target, velocity_[axis], elasticity, dt);
      // The approach slows down near its target, so the last half pixel is snapped to let the
      // motion end.
      if (std::abs(scroll_[axis] - target) < 0.5f) {
        scroll_[axis] = target;
        velocity_[axis] = 0.0f;
      }
    } else if (inertia && velocity_[axis] != 0.0f) {
      // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a speed of
      // 1000 drops to 135 after one second.
      velocity_[axis] *= std::pow(deceleration_rate, dt);
      if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
      scroll_[axis] += velocity_[axis] * dt;
    }
  }
  apply_scroll();
}

}  // namespace engine

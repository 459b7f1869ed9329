#pragma once
// A scrolling viewport: its own rectangle is the viewport (children are clipped to it); `content`
// (a child UiRect, usually anchored at the top) moves under a drag, keeps moving with inertia after
// release and springs back inside the bounds (elastic). Buttons inside it still take taps: a touch
// that moves past the drag threshold becomes a scroll instead.
//
// Normalized positions: vertical 1 = top of the content showing, 0 = bottom; horizontal 0 = left.
// Setting one before the first layout is kept and applied once sizes are known.
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollView : public UiBehaviour {
 public:
  UiRect* content = nullptr;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float deceleration_rate = 0.135f;  // fraction of velocity left after one second
  float elasticity = 0.1f;           // seconds to spring back
  bool clip = true;
  UiEvent<glm::vec2> on_value_changed;  // normalized position

  float vertical_normalized_position() const;
  void set_vertical_normalized_position(float v);
  float horizontal_normalized_position() const;
  void set_horizontal_normalized_position(float h);
  glm::vec2 velocity() const { return velocity_; }  // reference pixels per second
  bool dragging() const { return dragging_; }

  bool takes_drag() const override { return true; }
  bool raycast_hit(glm::vec2 position_px) const override;
  bool clips_children() const override { return clip; }
  void on_drag_begin(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_drag_end(const PointerEvent& e) override;
  void on_update() override;     // inertia and spring-back, unscaled time
  bool after_layout() override;  // learns the sizes; applies a pending position

 private:
  glm::vec2 scroll_range() const;
  void apply_scroll();
  glm::vec2 scroll_{0.0f};   // reference pixels the content has moved left/up
  glm::vec2 applied_{0.0f};  // part of scroll_ already written into the content's offsets
  float pending_vertical_ = -1.0f;
  float pending_horizontal_ = -1.0f;
  glm::vec2 viewport_size_{0.0f};
  glm::vec2 content_size_{0.0f};
  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  bool bounds_known_ = false;
  int drag_touch_ = -1;
};

}  // namespace engine

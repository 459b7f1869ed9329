#pragma once
// A horizontal (or vertical) value slider. Dragging anywhere on it sets the value from the touch
// position; `fill` (an Image, horizontal fill recommended) and `handle` (a UiRect) follow the value.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Image;

class Slider : public Selectable {
 public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;
  bool vertical = false;     // bottom to top
  Image* fill = nullptr;     // fill_amount follows normalized_value()
  UiRect* handle = nullptr;  // anchored along the slider at normalized_value()
  UiEvent<float> on_value_changed;

  float value() const { return value_; }
  void set_value(float v);  // clamped (rounded with whole_numbers); notifies when it changes
  void set_value_without_notify(float v);
  float normalized_value() const;
  void set_normalized_value(float t) { set_value(min_value + t * (max_value - min_value)); }

  bool wants_moves() const override { return true; }
  void on_pointer_move(const PointerEvent& e) override;
  void on_late_update() override;

 protected:
  void pressed(const PointerEvent& e) override;

 private:
  float clamp_value(float v) const;
  void set_from_pointer(glm::vec2 position_px);
  float value_ = 0.0f;
};

}  // namespace engine

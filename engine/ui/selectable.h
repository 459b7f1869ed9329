#pragma once
// Base of the interactive controls (Button, Toggle, Slider). Tints its target graphic (the first
// Graphic on its own object unless set) with the normal, pressed or disabled colour. A press makes
// the control the current selection (Ui::selected()) before any click listener runs.
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace engine {

class Selectable : public UiBehaviour {
 public:
  bool interactable = true;
  Graphic* target_graphic = nullptr;  // default: the first Graphic on this object
  glm::vec4 normal_tint{1.0f};
  glm::vec4 pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled_tint{0.6f, 0.6f, 0.6f, 0.5f};

  // True while at least one touch holds it.
  bool is_pressed() const { return press_count_ > 0; }

  // Presses stop here even when not interactable (a disabled button still covers what is below).
  bool takes_press() const override { return true; }
  Selectable* as_selectable() override { return this; }
  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_cancel(int touch_id) override;
  void on_late_update() override;  // applies the tint
  void on_disable() override;

 protected:
  virtual void pressed(const PointerEvent&) {}
  virtual void released(const PointerEvent&, bool /*inside*/) {}
  Graphic* graphic() const;
  int press_count_ = 0;
};

}  // namespace engine

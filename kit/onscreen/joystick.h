#pragma once
// An on-screen thumb stick: the knob (a child UiRect) follows the touch within the base's radius;
// value() is -1..1 on both axes, x right, y UP (forward), with a small dead zone. Releasing
// recentres it.
#include "engine/ui/ui_behaviour.h"

namespace kit {

class Joystick : public engine::UiBehaviour {
 public:
  engine::UiRect* knob = nullptr;
  float dead_zone = 0.1f;

  glm::vec2 value() const { return value_; }
  bool held() const { return touch_ >= 0; }

  bool takes_press() const override { return true; }
  bool wants_moves() const override { return true; }
  bool raycast_hit(glm::vec2 position_px) const override;
  void on_pointer_down(const engine::PointerEvent& e) override;
  void on_pointer_move(const engine::PointerEvent& e) override;
  void on_pointer_up(const engine::PointerEvent& e) override;
  void on_pointer_cancel(int touch_id) override;
  void on_disable() override;

 private:
  void follow(glm::vec2 position_px);
  void release();
  glm::vec2 value_{0.0f};
  int touch_ = -1;
};

}  // namespace kit

#pragma once
// An on-screen steering wheel: turning a touch around the wheel's centre turns it (up to
// max_angle_deg either way); released, it turns back to centre at return_speed_deg per second.
// The wheel's Image is drawn rotated by angle_deg(). value() is -1 (full left) .. 1 (full right).
#include "engine/ui/ui_behaviour.h"

namespace engine {
class Image;
}

namespace kit {

class SteeringWheel : public engine::UiBehaviour {
 public:
  engine::Image* image = nullptr;  // drawn turned by angle_deg()
  float max_angle_deg = 450.0f;
  float return_speed_deg = 720.0f;

  float angle_deg() const { return angle_; }
  float value() const { return angle_ / max_angle_deg; }
  bool held() const { return touch_ >= 0; }

  bool takes_press() const override { return true; }
  bool wants_moves() const override { return true; }
  bool raycast_hit(glm::vec2 position_px) const override;
  void on_pointer_down(const engine::PointerEvent& e) override;
  void on_pointer_move(const engine::PointerEvent& e) override;
  void on_pointer_up(const engine::PointerEvent& e) override;
  void on_pointer_cancel(int touch_id) override;
  void on_update() override;  // return to centre; the drawn rotation
  void on_disable() override;

 private:
  float pointer_angle(glm::vec2 position_px) const;
  float angle_ = 0.0f;
  float last_pointer_angle_ = 0.0f;
  int touch_ = -1;
};

}  // namespace kit

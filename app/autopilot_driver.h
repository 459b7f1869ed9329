#pragma once
// The autopilot's hands and feet: on the car's object, it follows a Plan (legs of points, forward
// or in reverse) by writing the car's kit::VehicleControls every fixed step. Steering is pure
// pursuit about the rear axle (the same law holds in reverse: steer toward the side the tail should
// go); speed slows for the corners ahead and for the stop at a leg's end; gear changes stop first.
// At the end of the plan, and between legs, the car is held on its handbrake.
#include <glm/glm.hpp>

#include "app/autopilot_plan.h"
#include "engine/core/component.h"

namespace kit {
class VehicleController;
}

namespace app {

class AutopilotDriver : public engine::Component {
 public:
  kit::VehicleController* car = nullptr;  // the controller this driver writes; on the same object

  // Replaces whatever was being driven.
  void drive(Plan plan);
  // Every leg is done: the car stands held at the end, or rolled past the end of a through leg.
  bool done() const { return leg_ >= plan_.legs.size(); }
  const Plan& plan() const { return plan_; }
  std::size_t leg_index() const { return leg_; }
  // Seconds the car has stood still while it was meant to move (a blocked car).
  float stuck_seconds() const { return stuck_s_; }

  void on_fixed_update() override;

 private:
  struct Track {
    float along_m = 0.0f;  // distance along the leg's path of the car's centre
    float total_m = 0.0f;  // the path's length
    glm::vec2 aim{0.0f};   // pure-pursuit aim point
  };
  Track track(const Leg& leg, glm::vec2 centre, float lookahead_m);
  float target_speed(const Leg& leg, const Track& t, float remaining_m) const;
  void hold();
  void pedals(int gear, float travel_speed, float target);
  void steer_parallel(const Leg& leg, glm::vec2 rear, glm::vec2 fwd);

  Plan plan_;
  std::size_t leg_ = 0;
  std::size_t segment_ = 0;
  float stuck_s_ = 0.0f;
  int phase_ = 0;  // parallel legs: 0 swing the tail in, 1 straighten, 2 straight back
};

}  // namespace app

#pragma once
// Shows the tilt steer: a marker (child UiRect) slides along a bar and the bar's own image is
// left as it is. value is -1..1, written by OnscreenControls each frame.
#include "engine/ui/ui_behaviour.h"

namespace kit {

class TiltIndicator : public engine::UiBehaviour {
 public:
  engine::UiRect* marker = nullptr;
  float travel = 130.0f;  // reference pixels from the centre to either end
  float value = 0.0f;

  void on_late_update() override;
};

}  // namespace kit

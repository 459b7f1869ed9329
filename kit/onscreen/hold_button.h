#pragma once
// An on-screen pedal or steer button: held while any touch that went down on it stays down
// (touches sliding off keep holding, as a thumb on a pedal does).
#include "engine/ui/selectable.h"

namespace kit {

class HoldButton : public engine::Selectable {
 public:
  bool held() const { return is_pressed(); }
};

}  // namespace kit

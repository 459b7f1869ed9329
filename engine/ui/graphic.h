#pragma once
// A drawable UI behaviour with a colour. raycast_target decides whether a touch on it is caught
// (a caught touch does not reach the 3D scene or the controls below).
#include <glm/glm.hpp>

#include "engine/ui/ui_behaviour.h"

namespace engine {

class Graphic : public UiBehaviour {
 public:
  glm::vec4 color{1.0f};
  bool raycast_target = true;

  // Set by a Selectable each frame (pressed/disabled look); multiplies color.
  glm::vec4 tint{1.0f};

  bool raycast_hit(glm::vec2 position_px) const override;
  Graphic* as_graphic() override { return this; }
  glm::vec4 final_color(float alpha) const { return color * tint * glm::vec4(1, 1, 1, alpha); }
};

}  // namespace engine

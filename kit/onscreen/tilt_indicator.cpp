/*
 * Late in each frame, places the marker at value times travel, clamped.
 */
#include "kit/onscreen/tilt_indicator.h"

#include <algorithm>

namespace kit {

void TiltIndicator::on_late_update() {
  if (marker) marker->set_position(glm::vec2(std::clamp(value, -1.0f, 1.0f) * travel, 0.0f));
}

}  // namespace kit

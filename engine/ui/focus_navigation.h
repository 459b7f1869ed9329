#pragma once
// Spatial navigation between the controls on screen, for a keyboard or a gamepad: from the control
// that has the focus, an arrow or a D-pad direction moves to the nearest control whose centre lies
// that way, a control straight ahead winning over a nearer one off to the side. No SDL and no scene
// here: boxes in window pixels in, an index out.
#include <vector>

#include "engine/ui/ui_rect.h"

namespace engine {

enum class FocusDirection { up, down, left, right };

// The index of the control in `candidates` to move to from `from`, or -1 when none lies that way
// (its centre past the edge of `from` on that side). `from` itself is never chosen.
int nearest_in_direction(const UiBox& from, const std::vector<UiBox>& candidates, FocusDirection direction);

// Where the focus starts when nothing has it: the control met first reading from the top left
// (rows first), or -1 for none.
int first_in_reading_order(const std::vector<UiBox>& candidates);

// The look of the ring drawn around the focused control; a screen's theme sets it.
struct FocusRing {
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  float width_px = 4.0f;  // at the 1280x720 reference; scaled with the control
  float gap_px = 4.0f;    // between the control's edge and the ring
};

}  // namespace engine

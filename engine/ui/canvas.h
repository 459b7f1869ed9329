#pragma once
// The root of a UI tree. Its object's children (with UiRects) are laid out inside the window,
// scaled from a reference resolution: scale = width_ratio^(1-match) * height_ratio^match, so with
// match 0.5 a 1280x720 layout fits 16:9, 21:9 and 4:3 windows alike (anchors keep the edges).
// Canvases draw in sort_order, then creation order; a higher order draws on top and is hit first.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Canvas : public Component {
 public:
  glm::vec2 reference_resolution{1280.0f, 720.0f};
  float match_width_or_height = 0.5f;  // 0: follow the width, 1: follow the height
  int sort_order = 0;
  bool blocks_input = true;            // false: a display-only overlay (hit tests go through)

  // Window pixels per reference pixel for a window size.
  float scale_for(glm::vec2 window_px) const;
  // The canvas size in reference pixels for a window size.
  glm::vec2 size_for(glm::vec2 window_px) const { return window_px / scale_for(window_px); }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine

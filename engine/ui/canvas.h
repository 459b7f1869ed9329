#pragma once
// The root of a UI tree. Its object's children (with UiRects) are laid out inside the window,
// scaled from a reference resolution. By default (expand) the scale is the smaller of the width and
// height ratios, so the canvas is never narrower or shorter than the reference: a 1280x720 layout
// fits 4:3, 21:9 and small phone-like windows alike without cut-offs or overlaps, the extra room
// going to the anchored edges. Blend mode scales by width_ratio^(1-match) * height_ratio^match.
// Canvases draw in sort_order, then creation order; a higher order draws on top and is hit first.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Canvas : public Component {
 public:
  enum class ScaleMode { expand, blend };
  glm::vec2 reference_resolution{1280.0f, 720.0f};
  ScaleMode scale_mode = ScaleMode::expand;
  float match_width_or_height = 0.5f;  // blend: 0 follows the width, 1 the height
  int sort_order = 0;
  bool blocks_input = true;  // false: a display-only overlay (hit tests go through)

  // Window pixels per reference pixel for a window size.
  float scale_for(glm::vec2 window_px) const;
  // The canvas size in reference pixels for a window size.
  glm::vec2 size_for(glm::vec2 window_px) const { return window_px / scale_for(window_px); }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine

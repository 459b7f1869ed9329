#pragma once
// Arranges the active children of its object in a grid of fixed cells, left to right, top to
// bottom, and (with fit_content) resizes its own rectangle's height to hold every row (the level
// grid inside its scroll view).
#include <glm/glm.hpp>

#include "engine/ui/ui_behaviour.h"

namespace engine {

class GridLayout : public UiBehaviour {
 public:
  glm::vec2 cell_size{100.0f};
  glm::vec2 spacing{10.0f};
  glm::vec4 padding{0.0f};  // left, top, right, bottom
  int columns = 0;          // 0: as many as fit the width
  bool fit_content = true;

  void before_layout(glm::vec2 parent_size_ref) override;
};

}  // namespace engine

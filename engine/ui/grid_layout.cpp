/*
 * Rewrites the anchors and offsets of the active children into grid cells before layout, then fits
 * its own height to the rows.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui.h"

namespace engine {

void GridLayout::before_layout(glm::vec2 parent_size_ref) {
  UiRect* self = rect();
  Ui* ui = engine().get<Ui>();
  if (!self || !ui) return;
  const float width =
      (self->anchor_max.x - self->anchor_min.x) * parent_size_ref.x + self->offset_max.x - self->offset_min.x;
  const float inner = width - padding.x - padding.z;
  int cols = columns;
  if (cols <= 0) {
    // The last column needs no spacing after it, so one spacing is added first: an inner width of
    // 430 with cells of 100 and spacing of 10 gives 440 / 110 = 4.
    cols = static_cast<int>(std::floor((inner + spacing.x) / std::max(cell_size.x + spacing.x, 1.0f)));
  }
  cols = std::max(cols, 1);
  int index = 0;
  for (const auto& child : object().children()) {
    if (!child->active_self()) continue;
    UiRect* r = ui->rect_of(*child);
    if (!r) continue;
    const int col = index % cols;
    const int row = index / cols;
    r->anchor_min = r->anchor_max = glm::vec2(0.0f);
    const glm::vec2 top_left(padding.x + static_cast<float>(col) * (cell_size.x + spacing.x),
                             padding.y + static_cast<float>(row) * (cell_size.y + spacing.y));
    r->offset_min = top_left;
    r->offset_max = top_left + cell_size;
    r->pivot = glm::vec2(0.5f);
    ++index;
  }
  // With vertically stretched anchors the height depends on the parent, so it is left alone.
  if (!fit_content || self->anchor_min.y != self->anchor_max.y) return;
  // Rounds up: 7 children in 3 columns need 3 rows.
  const int rows = (index + cols - 1) / cols;
  const float height = padding.y + padding.w + static_cast<float>(rows) * cell_size.y +
                       static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
  const float old = self->offset_max.y - self->offset_min.y;
  const float pivot_y = self->offset_min.y + self->pivot.y * old;
  // Resizes around the pivot, which stays where it was.
  self->offset_min.y = pivot_y - self->pivot.y * height;
  self->offset_max.y = self->offset_min.y + height;
}

}  // namespace engine

#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace engine {

float Canvas::scale_for(glm::vec2 window_px) const {
  if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f) return 1.0f;
  if (window_px.x <= 0.0f || window_px.y <= 0.0f) return 1.0f;
  if (scale_mode == ScaleMode::expand) {
    return std::min(window_px.x / reference_resolution.x, window_px.y / reference_resolution.y);
  }
  // Blend in log space so a window twice as wide and half as high keeps scale 1 at match 0.5.
  const float lw = std::log2(window_px.x / reference_resolution.x);
  const float lh = std::log2(window_px.y / reference_resolution.y);
  const float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::on_enable() {
  if (Ui* ui = engine().get<Ui>()) ui->add_canvas(*this);
}

void Canvas::on_disable() {
  if (Ui* ui = engine().get<Ui>()) ui->remove_canvas(*this);
}

void Canvas::on_destroy() {
  if (Ui* ui = engine().get<Ui>()) ui->remove_canvas(*this);
}

}  // namespace engine

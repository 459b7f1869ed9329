/*
 * Counts the presses holding a control and passes them to the pressed and released hooks, then
 * picks the graphic's tint from that count and interactable on each late update.
 */
#include "engine/ui/selectable.h"

namespace engine {

Graphic* Selectable::graphic() const {
  if (target_graphic) return target_graphic;
  if (const UiRect* r = rect()) {
    for (UiBehaviour* b : r->behaviours()) {
      if (Graphic* g = b->as_graphic()) return g;
    }
  }
  return nullptr;
}

void Selectable::on_pointer_down(const PointerEvent& e) {
  if (!interactable || !active_and_enabled()) return;
  ++press_count_;
  pressed(e);
}

void Selectable::on_pointer_up(const PointerEvent& e) {
  // Ignores a release whose press was refused, or was already dropped by a cancel or on_disable.
  if (press_count_ <= 0) return;
  --press_count_;
  // A control that became unusable during the press still gets released, but with inside false.
  released(e, e.inside && interactable && active_and_enabled());
}

void Selectable::on_pointer_cancel(int /*touch_id*/) {
  if (press_count_ > 0) --press_count_;
}

void Selectable::on_late_update() {
  if (Graphic* g = graphic()) {
    g->tint = !interactable ? disabled_tint : (is_pressed() ? pressed_tint : normal_tint);
  }
}

void Selectable::on_disable() {
  press_count_ = 0;
  if (Graphic* g = graphic()) g->tint = interactable ? normal_tint : disabled_tint;
}

}  // namespace engine

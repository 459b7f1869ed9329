/*
 * Holds an on/off state and shows it through the checkmark's active flag, which is updated before
 * listeners hear of a change.
 */
#include "engine/ui/toggle.h"

#include "engine/core/scene_object.h"

namespace engine {

void Toggle::set_is_on(bool on) {
  if (on == on_) return;
  on_ = on;
  show();
  on_value_changed(on_);
}

void Toggle::set_is_on_without_notify(bool on) {
  on_ = on;
  show();
}

// Brings the checkmark in line with a state set earlier.
void Toggle::on_enable() { show(); }

void Toggle::on_start() { show(); }

void Toggle::released(const PointerEvent&, bool inside) {
  if (inside) click();
}

void Toggle::show() {
  if (checkmark) checkmark->set_active(on_);
}

}  // namespace engine

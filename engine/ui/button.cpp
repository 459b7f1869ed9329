/*
 * Turns pointer callbacks into events; a release outside the button fires on_release without a
 * click.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::click() {
  if (click_sound) click_sound();
  on_click();
}

void Button::pressed(const PointerEvent&) { on_press(); }

void Button::released(const PointerEvent&, bool inside) {
  on_release();
  if (inside) click();
}

}  // namespace engine

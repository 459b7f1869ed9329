/*
 * Compares the label's number with the coins on every late update and swaps colours only when the
 * answer changes.
 */
#include "game/garage/PriceLook.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/SaveData.h"

namespace game {

long long shown_price(const std::string& text) {
  long long value = 0;
  int digits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    // Twelve digits keep the value far from overflow; a thirteenth gives -1, which counts as
    // affordable.
    if (++digits > 12) return -1;
    value = value * 10 + (c - '0');
  }
  return digits > 0 ? value : -1;
}

void PriceLook::on_create() {
  label_ = object().get_component<engine::Text>();
  if (label_) label_colour_ = label_->color;
}

void PriceLook::on_late_update() {
  if (!label_) return;
  engine::Image* button_face = face.get();
  // Own colours are sampled only while the normal look is on, otherwise the too-dear colours would
  // be saved as the ones to restore.
  if (!too_dear_) {
    label_colour_ = label_->color;
    if (button_face) face_colour_ = button_face->color;
  }
  const long long price = shown_price(label_->text);
  show(price > 0 && SaveData::Coins() < price);
}

void PriceLook::on_disable() { show(false); }

void PriceLook::show(bool dear) {
  if (!label_ || dear == too_dear_) return;
  too_dear_ = dear;
  label_->color = dear ? too_dear_label : label_colour_;
  if (engine::Image* button_face = face.get()) button_face->color = dear ? too_dear_face : face_colour_;
}

}  // namespace game

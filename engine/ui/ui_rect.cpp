/*
 * Edits a rectangle's anchors and offsets, caches the behaviours beside it and registers it with
 * the Ui for its lifetime.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

void UiRect::set_size(glm::vec2 new_size) {
  // Read before the offsets change, so the pivot point stays put: offsets 0..100 with pivot 0.5
  // and new size 40 become 30..70.
  const glm::vec2 p = position();
  offset_min = p - pivot * new_size;
  offset_max = offset_min + new_size;
}

glm::vec2 UiRect::position() const { return offset_min + pivot * (offset_max - offset_min); }

void UiRect::set_position(glm::vec2 pivot_offset) {
  const glm::vec2 s = offset_max - offset_min;
  offset_min = pivot_offset - pivot * s;
  offset_max = offset_min + s;
}

void UiRect::stretch(glm::vec4 margins) {
  anchor_min = glm::vec2(0.0f);
  anchor_max = glm::vec2(1.0f);
  offset_min = glm::vec2(margins.x, margins.y);
  // Far offsets count from the far anchor, so a margin of 10 is stored as -10.
  offset_max = glm::vec2(-margins.z, -margins.w);
}

void UiRect::place(glm::vec2 anchor, glm::vec2 pivot_point, glm::vec2 new_size, glm::vec2 pos) {
  set_anchor(anchor);
  pivot = pivot_point;
  offset_min = pos - pivot * new_size;
  offset_max = offset_min + new_size;
}

const std::vector<UiBehaviour*>& UiRect::behaviours() const {
  // Components are only ever added, so the count tells when the list is stale.
  const auto& components = object().components();
  if (components.size() != behaviours_seen_) {
    // Callers receive a reference to this list, so adding a component while looping over it risks
    // a rebuild on the next call.
    behaviours_.clear();
    for (const auto& c : components) {
      if (auto* b = dynamic_cast<UiBehaviour*>(c.get())) behaviours_.push_back(b);
    }
    behaviours_seen_ = components.size();
  }
  return behaviours_;
}

void UiRect::on_create() {
  // Without a Ui at this moment, nothing is registered.
  if (Ui* ui = engine().get<Ui>()) ui->add_rect(*this);
}

void UiRect::on_destroy() {
  if (Ui* ui = engine().get<Ui>()) ui->remove_rect(*this);
}

}  // namespace engine

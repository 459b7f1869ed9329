/*
 * Keeps the overlay reachable through Instance and animates the completion panel by moving its
 * object's scale towards 1 each update, then copying x and y to its UiRect.
 */
#include "game/play/tutorial.h"

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace game {

engine::Ref<tutorial> tutorial::Instance;

void tutorial::on_create() { Instance = this; }

void tutorial::NextTutorial(engine::SceneObject* value) {
  if (value) value->set_active(true);
}

void tutorial::on_update() {
  if (!completePanel || !completePanel->active_self()) return;
  glm::vec3& scale = completePanel->transform().local_scale;
  const glm::vec3 full(1.0f);
  const glm::vec3 to_go = full - scale;
  const float distance = glm::length(to_go);
  const float step = 2.0f * engine().time().delta;
  // Landing exactly on full size prevents overshoot. From scale 0 the distance is about 1.73, so
  // growth takes about 0.87 s.
  scale = distance <= step || distance == 0.0f ? full : scale + to_go / distance * step;
  // The UI draws a panel at its UiRect's scale; it follows the object's.
  if (panel_of_rect_ != completePanel) {
    // The component is looked up again only when completePanel changes.
    panel_of_rect_ = completePanel;
    panel_rect_ = completePanel->get_component<engine::UiRect>();
  }
  if (panel_rect_) panel_rect_->scale = glm::vec2(scale.x, scale.y);
}

}  // namespace game

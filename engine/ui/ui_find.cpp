/*
 * Looks elements up by name and then inspects or taps them through the Ui. Each query starts with
 * find_element(), which tries the active scene and then the persistent one. Visibility checks and
 * taps lay the UI out first, so they reflect changes made since the last frame.
 */
#include "engine/ui/ui_find.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// For "Panel/Button" it looks for "Panel" at or below each root, then for "Button" from there. If
// the rest of the path fails under one root, the next root is tried.
SceneObject* search_inactive(const Scene& scene, std::string_view name) {
  const std::size_t slash = name.find('/');
  const std::string_view first = name.substr(0, slash);
  for (const auto& root : scene.roots()) {
    SceneObject* start = root->name == first ? root.get() : root->find_descendant(first);
    if (!start) continue;
    if (slash == std::string_view::npos) return start;
    if (SceneObject* o = start->find(name.substr(slash + 1))) return o;
  }
  return nullptr;
}

SceneObject* search(const Scene& scene, std::string_view name) {
  // The scene's own lookup goes first, so its match wins over the wider walk.
  if (SceneObject* o = scene.find(name)) return o;
  return search_inactive(scene, name);
}

}  // namespace

SceneObject* find_element(Engine& engine, std::string_view name) {
  if (name.empty()) return nullptr;
  if (SceneObject* o = search(engine.active_scene(), name)) return o;
  return search(engine.persistent_scene(), name);
}

bool is_visible(Engine& engine, const SceneObject& object) {
  if (!object.active_in_hierarchy()) return false;
  Ui* ui = engine.get<Ui>();
  if (!ui) return false;
  ui->layout();
  const UiRect* r = ui->rect_of(object);
  if (!r) {
    // A grouping object without a rectangle: visible when it sits under an enabled canvas.
    const Canvas* c = object.get_component_in_parent<Canvas>();
    return c && c->active_and_enabled();
  }
  // A rectangle outside the enabled canvases was not reached by the layout just done and fails
  // here.
  if (!r->laid_out() || r->effective_alpha() <= 0.001f) return false;
  const UiBox& b = r->box_px();
  const glm::vec2 w = ui->window_size();
  // Comparisons are strict: in a 1280 px wide window, a box starting at x = 1280 is not visible.
  // Clips from enclosing elements are not considered here, while Ui::tap() does apply them.
  return b.max.x > 0.0f && b.max.y > 0.0f && b.min.x < w.x && b.min.y < w.y && b.size().x > 0.0f && b.size().y > 0.0f;
}

bool is_visible(Engine& engine, std::string_view name) {
  const SceneObject* o = find_element(engine, name);
  return o && is_visible(engine, *o);
}

// No value means that the object or its Text was not found; a Text without content gives an empty
// string.
std::optional<std::string> text_of(Engine& engine, std::string_view name) {
  const SceneObject* o = find_element(engine, name);
  if (!o) return std::nullopt;
  const Text* t = o->get_component<Text>();
  if (!t) t = o->get_component_in_children<Text>(false);
  if (!t) t = o->get_component_in_children<Text>(true);
  if (!t) return std::nullopt;
  return t->text;
}

TapOutcome tap(Engine& engine, std::string_view name) {
  SceneObject* o = find_element(engine, name);
  if (!o) return TapOutcome::not_found;
  Ui* ui = engine.get<Ui>();
  if (!ui) return TapOutcome::not_visible;
  Selectable* s = o->get_component<Selectable>();
  if (!s) s = o->get_component_in_children<Selectable>(false);
  if (!s) return TapOutcome::no_control;
  // The control may sit on a child, so the tap goes to the control's rectangle and not to that of
  // the named object.
  UiRect* r = s->rect();
  if (!r) return TapOutcome::no_control;
  switch (ui->tap(*r)) {
    case Ui::TapResult::done: return TapOutcome::done;
    case Ui::TapResult::not_visible: return TapOutcome::not_visible;
    case Ui::TapResult::not_interactable: return TapOutcome::not_interactable;
    case Ui::TapResult::blocked: return TapOutcome::blocked;
  }
  return TapOutcome::blocked;
}

const char* to_string(TapOutcome outcome) {
  switch (outcome) {
    case TapOutcome::done: return "done";
    case TapOutcome::not_found: return "not found";
    case TapOutcome::not_visible: return "not visible";
    case TapOutcome::not_interactable: return "not interactable";
    case TapOutcome::blocked: return "covered by another element";
    case TapOutcome::no_control: return "has no button or toggle";
  }
  return "?";
}

}  // namespace engine

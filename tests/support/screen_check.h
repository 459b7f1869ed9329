#pragma once
// What a player would call a broken screen, read from the last UI layout pass: a button that an ad
// banner strip covers, a button or text cut off by the window's edge. Names are "Parent/Element"
// so a failure says where to look.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_rect.h"

namespace screen_check {

inline std::string where(const engine::SceneObject& o) {
  return (o.parent() ? o.parent()->name + "/" : std::string()) + o.name;
}

inline bool overlap(const engine::UiBox& a, const engine::UiBox& b, float margin_px = 0.5f) {
  return a.min.x + margin_px < b.max.x && b.min.x + margin_px < a.max.x && a.min.y + margin_px < b.max.y &&
         b.min.y + margin_px < a.max.y;
}

// Every visible element with its rectangle. A scroll view counts as one element: what it clips
// away is not on screen, and its viewport is what must stay clear.
template <class Fn>
void each_visible(engine::Engine& eng, Fn&& fn) {
  auto walk = [&](auto& self, engine::SceneObject& o) -> void {
    if (!o.active_self()) return;
    if (auto* rect = o.get_component<engine::UiRect>(); rect && rect->laid_out() && engine::is_visible(eng, o)) {
      fn(o, *rect);
    }
    if (o.get_component<engine::ScrollView>()) return;
    for (const auto& child : o.children()) self(self, *child);
  };
  for (engine::Scene* scene : {&eng.active_scene(), &eng.persistent_scene()}) {
    for (const auto& root : scene->roots()) walk(walk, *root);
  }
}

// The test ads' banner strips on screen ("TestAdBanner0"...).
inline std::vector<engine::UiBox> banner_boxes(engine::Engine& eng) {
  std::vector<engine::UiBox> boxes;
  each_visible(eng, [&](engine::SceneObject& o, engine::UiRect& rect) {
    if (o.name.rfind("TestAdBanner", 0) == 0) boxes.push_back(rect.box_px());
  });
  return boxes;
}

// Visible, interactable buttons that a banner strip covers, even in part.
inline std::vector<std::string> buttons_under_banners(engine::Engine& eng) {
  const std::vector<engine::UiBox> banners = banner_boxes(eng);
  std::vector<std::string> covered;
  each_visible(eng, [&](engine::SceneObject& o, engine::UiRect& rect) {
    auto* button = o.get_component<engine::Button>();
    if (!button || !button->interactable || o.name.rfind("TestAd", 0) == 0) return;
    for (const engine::UiBox& banner : banners) {
      if (overlap(rect.box_px(), banner)) {
        covered.push_back(where(o));
        return;
      }
    }
  });
  return covered;
}

// The names of the buttons a player can see under the element `root`, in hierarchy order.
inline std::vector<std::string> buttons_shown_under(engine::Engine& eng, std::string_view root) {
  std::vector<std::string> names;
  const engine::SceneObject* top = engine::find_element(eng, root);
  if (!top) return {"<no " + std::string(root) + ">"};
  auto walk = [&](auto& self, const engine::SceneObject& o) -> void {
    for (const auto& child : o.children()) {
      if (!child->active_self()) continue;
      if (child->get_component<engine::Button>() && engine::is_visible(eng, *child)) names.push_back(child->name);
      self(self, *child);
    }
  };
  walk(walk, *top);
  return names;
}

// The text of the first visible element whose name starts with `prefix` under `root`, or "".
inline std::string shown_text_starting(engine::Engine& eng, std::string_view root, std::string_view prefix) {
  const engine::SceneObject* top = engine::find_element(eng, root);
  if (!top) return "";
  for (const auto& child : top->children()) {
    if (child->name.rfind(prefix, 0) == 0 && engine::is_visible(eng, *child)) {
      if (const auto* text = child->get_component<engine::Text>()) return text->text;
    }
  }
  return "";
}

// Visible buttons and non-empty texts that reach past the window's edge.
inline std::vector<std::string> cut_off(engine::Engine& eng) {
  const engine::Ui* ui = eng.get<engine::Ui>();
  const glm::vec2 window = ui ? ui->window_size() : glm::vec2(1280.0f, 720.0f);
  std::vector<std::string> cut;
  each_visible(eng, [&](engine::SceneObject& o, engine::UiRect& rect) {
    const auto* text = o.get_component<engine::Text>();
    const bool matters = o.get_component<engine::Button>() || (text && !text->text.empty());
    if (!matters) return;
    const engine::UiBox& b = rect.box_px();
    if (b.min.x < -1.0f || b.min.y < -1.0f || b.max.x > window.x + 1.0f || b.max.y > window.y + 1.0f) {
      cut.push_back(where(o));
    }
  });
  return cut;
}

}  // namespace screen_check

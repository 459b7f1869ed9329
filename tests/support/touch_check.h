#pragma once
// Touch targets as a finger meets them, read from the last UI layout pass: every visible control
// (a Selectable) with the box it takes touches in (engine::Ui::touch_box), in points.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_rect.h"

namespace touch_check {

struct Target {
  std::string name;  // "Parent/Element"
  engine::UiBox box_pt;
};

inline std::vector<Target> visible_controls(engine::Engine& eng) {
  std::vector<Target> targets;
  const engine::Ui* ui = eng.get<engine::Ui>();
  const engine::Input* input = eng.get<engine::Input>();
  const float ppp = input ? input->pixels_per_point() : 1.0f;
  eng.for_each_active_component([&](engine::Component& c) {
    auto* control = dynamic_cast<engine::Selectable*>(&c);
    if (!ui || !control || !control->active_and_enabled() || !control->rect()) return;
    if (!engine::is_visible(eng, control->object())) return;
    const engine::SceneObject& o = control->object();
    engine::UiBox box = ui->touch_box(*control->rect());
    box.min /= ppp;
    box.max /= ppp;
    targets.push_back({(o.parent() ? o.parent()->name + "/" : std::string()) + o.name, box});
  });
  return targets;
}

// "Parent/Element WxH" of each visible control a finger would miss: under `min_pt` either way.
inline std::vector<std::string> too_small(engine::Engine& eng, float min_pt) {
  std::vector<std::string> small;
  for (const Target& t : visible_controls(eng)) {
    const glm::vec2 size = t.box_pt.size();
    if (size.x + 0.01f < min_pt || size.y + 0.01f < min_pt) {
      small.push_back(t.name + " " + std::to_string(static_cast<int>(size.x)) + "x" +
                      std::to_string(static_cast<int>(size.y)));
    }
  }
  return small;
}

}  // namespace touch_check

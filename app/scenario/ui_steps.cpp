// Steps that see and touch the UI by element name ("Name" or "Parent/Child").
#include "app/scenario/steps.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_find.h"

namespace app {
namespace {

// An object by name or path in the active or persistent scene, active or not.
engine::SceneObject* find_object(engine::Engine& eng, const std::string& name) {
  for (engine::Scene* scene : {&eng.active_scene(), &eng.persistent_scene()}) {
    for (const auto& root : scene->roots()) {
      if (root->name == name) return root.get();
      if (name.find('/') != std::string::npos) {
        const std::string first = name.substr(0, name.find('/'));
        if (root->name == first) {
          if (auto* o = root->find(name.substr(first.size() + 1))) return o;
        }
      }
      if (auto* o = root->find_descendant(name)) return o;
    }
  }
  return nullptr;
}

}  // namespace

void add_ui_steps(StepRegistry& steps) {
  steps.add("tap", {"tap ELEMENT", 1, 1, [](StepContext& c, const auto& a) {
                      c.run_frames(1);  // lay out what the last frame changed
                      const engine::TapOutcome outcome = engine::tap(c.eng, a[0]);
                      c.seen["tap"] = engine::to_string(outcome);
                      if (outcome != engine::TapOutcome::done) return c.fail("cannot tap '" + a[0] + "': " + engine::to_string(outcome));
                      c.run_frames(1);
                      return true;
                    }});
  steps.add("expect text", {"expect text ELEMENT \"TEXT\"", 2, 2, [](StepContext& c, const auto& a) {
                              auto text = engine::text_of(c.eng, a[0]);
                              if (!text) return c.fail("no text element '" + a[0] + "'");
                              c.seen["text"] = *text;
                              if (*text != a[1]) return c.fail("'" + a[0] + "' shows \"" + *text + "\"");
                              return true;
                            }});
  steps.add("expect visible", {"expect visible ELEMENT", 1, 1, [](StepContext& c, const auto& a) {
                                 if (!engine::is_visible(c.eng, a[0])) return c.fail("'" + a[0] + "' is not visible");
                                 return true;
                               }});
  steps.add("expect active", {"expect active OBJECT", 1, 1, [](StepContext& c, const auto& a) {
                                engine::SceneObject* o = find_object(c.eng, a[0]);
                                if (!o) return c.fail("no object '" + a[0] + "'");
                                if (!o->active_in_hierarchy()) return c.fail("'" + a[0] + "' is not active");
                                return true;
                              }});
  steps.add("expect inactive", {"expect inactive OBJECT", 1, 1, [](StepContext& c, const auto& a) {
                                  engine::SceneObject* o = find_object(c.eng, a[0]);
                                  if (o && o->active_in_hierarchy()) return c.fail("'" + a[0] + "' is active");
                                  return true;
                                }});
}

}  // namespace app

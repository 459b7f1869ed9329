// Steps that see and touch the UI by element name ("Name" or "Parent/Child").
#include <string>
#include <vector>

#include "app/scenario/steps.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"

namespace app {
namespace {

// The names of the buttons a player can see under `root`, in hierarchy order.
void visible_buttons(engine::Engine& eng, const engine::SceneObject& root, std::vector<std::string>& names) {
  // Walks depth first, adding a button before the ones nested under it. The root itself is never
  // tested, and names are appended without clearing the vector, so the caller passes an empty one.
  for (const auto& child : root.children()) {
    // An inactive child ends the walk for its whole subtree. One that is active but not a visible
    // button is still descended into, since the next test guards only the push.
    if (!child->active_self()) continue;
    if (child->get_component<engine::Button>() && engine::is_visible(eng, *child)) names.push_back(child->name);
    visible_buttons(eng, *child, names);
  }
}

// Used for failure messages only: Play and Shop become "Play Shop", and an empty list gives an
// empty string. A name holding a space looks like two here, so comparisons use the vectors.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace

// The lambdas read a[0] without checking the size and rely on the minimum argument count
// registered beside them. Only tap runs frames; the expect steps judge the state the previous step
// left.
void add_ui_steps(StepRegistry& steps) {
  steps.add("tap", {"tap ELEMENT", 1, 1, [](StepContext& c, const auto& a) {
                      c.run_frames(1);  // lay out what the last frame changed
                      const engine::TapOutcome outcome = engine::tap(c.eng, a[0]);
                      // Recorded before the outcome is judged, so a failed tap leaves its outcome
                      // among the seen values too.
                      c.seen["tap"] = engine::to_string(outcome);
                      if (outcome != engine::TapOutcome::done)
                        return c.fail("cannot tap '" + a[0] + "': " + engine::to_string(outcome));
                      // Steps one frame past the tap, so the next step looks at the game after
                      // that frame; a failed tap returns before it.
                      c.run_frames(1);
                      return true;
                    }});
  steps.add("expect text", {"expect text ELEMENT \"TEXT\"", 2, 2, [](StepContext& c, const auto& a) {
                              auto text = engine::text_of(c.eng, a[0]);
                              if (!text) return c.fail("no text element '" + a[0] + "'");
                              c.seen["text"] = *text;
                              // The whole text must match exactly: "Coins 50" fails against "Coins
                              // 500".
                              if (*text != a[1]) return c.fail("'" + a[0] + "' shows \"" + *text + "\"");
                              return true;
                            }});
  // The control the keyboard and gamepad have reached, its ring showing ("none": no ring shows).
  steps.add("expect focus", {"expect focus ELEMENT|none", 1, 1, [](StepContext& c, const auto& a) {
                               engine::Ui* ui = c.eng.get<engine::Ui>();
                               if (!ui) return c.fail("no UI");
                               // Focus held without its ring showing counts as no focus, so "none"
                               // passes then and any element name fails.
                               engine::SceneObject* focused = ui->focus_shown() ? ui->focused() : nullptr;
                               c.seen["focus"] = focused ? focused->name : "";
                               // Tested before the lookup, so the bare word "none" can never name
                               // an element here.
                               if (a[0] == "none")
                                 return focused ? c.fail("the focus shows on " + focused->name) : true;
                               engine::SceneObject* want = engine::find_element(c.eng, a[0]);
                               if (!want) return c.fail("no object '" + a[0] + "'");
                               // Compares objects, not names, so another element sharing the name
                               // does not pass.
                               if (focused != want) return c.fail("the focus is not on '" + a[0] + "'");
                               return true;
                             }});
  steps.add("expect visible", {"expect visible ELEMENT", 1, 1, [](StepContext& c, const auto& a) {
                                 if (!engine::is_visible(c.eng, a[0])) return c.fail("'" + a[0] + "' is not visible");
                                 return true;
                               }});
  // Exactly these buttons and no others are offered under the element (none: an empty list).
  steps.add("expect buttons", {"expect buttons ELEMENT [BUTTON...]", 1, -1, [](StepContext& c, const auto& a) {
                                 engine::SceneObject* root = engine::find_element(c.eng, a[0]);
                                 if (!root) return c.fail("no object '" + a[0] + "'");
                                 std::vector<std::string> shown;
                                 visible_buttons(c.eng, *root, shown);
                                 c.seen["buttons"] = shown;
                                 // With only ELEMENT given this is empty, and the step passes only
                                 // if no button shows.
                                 const std::vector<std::string> want(a.begin() + 1, a.end());
                                 // Order and repeats count: if Play then Shop are shown, asking
                                 // for Shop Play fails.
                                 if (shown != want) return c.fail("'" + a[0] + "' offers [" + joined(shown) + "]");
                                 return true;
                               }});
  // Both name an object as tap does ("Name" or "Parent/Child"); a name that matches nothing fails.
  steps.add("expect active", {"expect active OBJECT", 1, 1, [](StepContext& c, const auto& a) {
                                engine::SceneObject* o = engine::find_element(c.eng, a[0]);
                                if (!o) return c.fail("no object '" + a[0] + "'");
                                // Asks about the hierarchy, not the object's own flag that
                                // visible_buttons reads.
                                if (!o->active_in_hierarchy()) return c.fail("'" + a[0] + "' is not active");
                                return true;
                              }});
  steps.add("expect inactive", {"expect inactive OBJECT", 1, 1, [](StepContext& c, const auto& a) {
                                  engine::SceneObject* o = engine::find_element(c.eng, a[0]);
                                  if (!o) return c.fail("no object '" + a[0] + "'");
                                  if (o->active_in_hierarchy()) return c.fail("'" + a[0] + "' is active");
                                  return true;
                                }});
}

}  // namespace app

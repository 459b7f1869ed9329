// Steps for the menu scene: stored values, the coin balance, the panel on top of the menu's stack,
// the daily reward's clock, the garage's shown vehicle and a picture of the window.
#include <memory>
#include <string>

#include "app/runtime.h"
#include "app/scenario/step_args.h"
#include "app/scenario/steps.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs_store.h"
#include "game/ads/oneDayReward.h"
#include "game/menu/MainMenu.h"
#include "game/progress/SaveData.h"

namespace app {
namespace {}  // namespace

// These steps act on the save store, the live menu and the active scene, and none of them loads
// the menu. A script has to do that before it uses a step that needs the menu or the daily reward.
void add_menu_steps(StepRegistry& steps) {
  // The type word decides how the value is stored, not merely how it is read. That matters later,
  // since `expect pref` turns a value into text according to its stored type.
  steps.add("set pref", {"set pref KEY int|float|string VALUE", 3, 3, [](StepContext& c, const auto& a) {
                           engine::PrefsStore& prefs = game::SaveData::store();
                           // The handler is there for std::stof, which throws when the text does
                           // not start with a number or is out of range. parse_int reports failure
                           // by its result instead.
                           try {
                             if (a[1] == "int") {
                               int v = 0;
                               if (!parse_int(a[2], v)) return c.fail("not a whole number: " + a[2]);
                               prefs.set_int(a[0], v);
                             } else if (a[1] == "float") {
                               prefs.set_float(a[0], std::stof(a[2]));
                             } else if (a[1] == "string") {
                               prefs.set_string(a[0], a[2]);
                             } else {
                               return c.fail("the type is int, float or string, not " + a[1]);
                             }
                           } catch (...) {
                             return c.fail("not a number: " + a[2]);
                           }
                           // Reached only after a successful write; the failing branches have
                           // returned by now.
                           prefs.flush();
                           return true;
                         }});
  // Compares text, not numbers, so VALUE must be spelled as the store's value is formatted: an int
  // 500 matches "500" but not "0500".
  steps.add("expect pref", {"expect pref KEY VALUE", 2, 2, [](StepContext& c, const auto& a) {
                              const auto value = game::SaveData::store().find(a[0]);
                              // Stays in place when the key is absent, so `expect pref KEY
                              // <missing>` checks that nothing is stored under it.
                              std::string text = "<missing>";
                              if (value) {
                                // The value holds one type at a time, so at most one of these
                                // three tests fills in the text. Floats go through the invariant
                                // culture, which keeps their spelling the same whatever the
                                // device's locale.
                                if (const int* i = std::get_if<int>(&*value)) text = std::to_string(*i);
                                if (const float* f = std::get_if<float>(&*value))
                                  text = engine::Culture::invariant().format_float(*f);
                                if (const std::string* t = std::get_if<std::string>(&*value)) text = *t;
                              }
                              c.seen[a[0]] = text;
                              if (text != a[1]) return c.fail(a[0] + " is " + text);
                              return true;
                            }});
  steps.add("expect coins", {"expect coins N", 1, 1, [](StepContext& c, const auto& a) {
                               int want = 0;
                               if (!parse_int(a[0], want)) return c.fail("not a number: " + a[0]);
                               c.seen["coins"] = game::SaveData::Coins();
                               if (game::SaveData::Coins() != want)
                                 return c.fail("coins are " + std::to_string(game::SaveData::Coins()));
                               return true;
                             }});
  steps.add("expect panel", {"expect panel NAME", 1, 1, [](StepContext& c, const auto& a) {
                               game::MainMenu* menu = game::MainMenu::instance.get();
                               if (!menu) return c.fail("the menu is not loaded");
                               const engine::SceneObject* panel = menu->current_panel();
                               // With no panel showing, the report gets an empty name and the step
                               // fails whatever name was asked for.
                               c.seen["panel"] = panel ? panel->name : "";
                               if (!panel || panel->name != a[0])
                                 return c.fail("the panel shown is '" + (panel ? panel->name : std::string()) + "'");
                               return true;
                             }});
  // The vehicle on show and the selected one are separate values, and both must match. `expect
  // vehicle 2 0` passes while the garage shows vehicle 2 and vehicle 0 is still the selected one.
  steps.add("expect vehicle",
            {"expect vehicle SHOWN SELECTED", 2, 2, [](StepContext& c, const auto& a) {
               int shown = 0, selected = 0;
               if (!parse_int(a[0], shown) || !parse_int(a[1], selected)) return c.fail("not numbers");
               c.seen["shown"] = game::SaveData::Vehicle_index;
               c.seen["selected"] = game::SaveData::Vehicle_Selected();
               if (game::SaveData::Vehicle_index != shown || game::SaveData::Vehicle_Selected() != selected) {
                 return c.fail("shown " + std::to_string(game::SaveData::Vehicle_index) + ", selected " +
                               std::to_string(game::SaveData::Vehicle_Selected()));
               }
               return true;
             }});
  // Moves the device clock the daily reward reads by MINUTES (negative: back) from here on; the
  // countdown starts again from the moved clock, as it does when its panel is shown.
  auto clock_offset = std::make_shared<long long>(0);
  // The offset is shared with the stored lambda, so it outlives this function and adds up over
  // calls: shifts of 90 and then -30 leave 3600 seconds, not -1800.
  steps.add("clock shift",
            {"clock shift MINUTES", 1, 1, [clock_offset](StepContext& c, const auto& a) {
               int minutes = 0;
               if (!parse_int(a[0], minutes)) return c.fail("not a number: " + a[0]);
               *clock_offset += static_cast<long long>(minutes) * 60;
               // Each reward's clock gets its own copy of the total. A reward created later, for
               // example by loading the scene again, does not have this clock until the next
               // `clock shift`; a shift of 0 is enough to apply the total again.
               const long long offset = *clock_offset;
               int found = 0;
               for (game::oneDayReward* reward : c.eng.active_scene().find_components<game::oneDayReward>()) {
                 reward->now = [offset] { return engine::add_seconds(engine::local_now(), offset); };
                 reward->restart_countdown();
                 ++found;
               }
               if (found == 0) return c.fail("no daily reward in the scene");
               c.run_frames(1);
               return true;
             }});
  steps.add("screenshot", {"screenshot FILE", 1, 1, [](StepContext& c, const auto& a) {
                             engine::Window* window = c.runtime.window();
                             if (!window) return c.fail("screenshots need a window (run without --headless)");
                             window->request_screenshot(a[0]);
                             // The request is only noted here and is completed while frames run,
                             // so the step keeps the game going until the picture is done, for at
                             // most 120 frames.
                             for (int i = 0; i < 120 && window->screenshot_pending(); ++i) c.run_frames(1);
                             // The pending test has to come first: while a request is still open,
                             // the last result does not yet speak for this picture.
                             if (window->screenshot_pending() || !window->last_screenshot_ok())
                               return c.fail("could not write " + a[0]);
                             c.seen["file"] = a[0];
                             return true;
                           }});
}

}  // namespace app

// Steps every scenario can use: scenes, time, preferences, the log and raw input.
#include <cmath>
#include <vector>

#include "app/runtime.h"
#include "app/scenario/step_args.h"
#include "app/scenario/steps.h"
#include "engine/core/log.h"

namespace app {
namespace {

// Folds parse_float's flag and output into one optional, so that a step can reject bad text and a
// bad range in a single condition.
std::optional<float> to_float(const std::string& s) {
  float v = 0.0f;
  return parse_float(s, v) ? std::optional<float>(v) : std::nullopt;
}

std::optional<int> to_int(const std::string& s) {
  int v = 0;
  return parse_int(s, v) ? std::optional<int>(v) : std::nullopt;
}

// Names match exactly and in lower case; anything else gives nullopt, which the steps report as an
// unknown key.
std::optional<engine::Key> key_named(const std::string& name) {
  using engine::Key;
  static const std::pair<const char*, Key> names[] = {
      {"up", Key::up},         {"down", Key::down}, {"left", Key::left},   {"right", Key::right}, {"w", Key::w},
      {"a", Key::a},           {"s", Key::s},       {"d", Key::d},         {"space", Key::space}, {"enter", Key::enter},
      {"escape", Key::escape}, {"tab", Key::tab},   {"h", Key::h},         {"l", Key::l},         {"c", Key::c},
      {"p", Key::p},           {"r", Key::r},       {"n", Key::n},         {"m", Key::m},         {"e", Key::e},
      {"q", Key::q},           {"f11", Key::f11},   {"shift", Key::shift},
  };
  for (const auto& [n, k] : names) {
    if (name == n) return k;
  }
  return std::nullopt;
}

// Kept apart from the key table because the same words mean other inputs here: "up" is the D-pad,
// and "a" a pad button, not the letter key.
std::optional<engine::PadButton> pad_button_named(const std::string& name) {
  using engine::PadButton;
  static const std::pair<const char*, PadButton> names[] = {
      {"a", PadButton::a},
      {"b", PadButton::b},
      {"x", PadButton::x},
      {"y", PadButton::y},
      {"start", PadButton::start},
      {"up", PadButton::dpad_up},
      {"down", PadButton::dpad_down},
      {"left", PadButton::dpad_left},
      {"right", PadButton::dpad_right},
  };
  for (const auto& [n, b] : names) {
    if (name == n) return b;
  }
  return std::nullopt;
}

}  // namespace

// Each entry holds its usage, its least and greatest number of arguments and the function to run.
// run_scenario checks the counts first, so the functions may index a[0] without a test of their
// own. A false result fails the step; c.seen ends up in the report. Two-word names such as "press
// pad" are looked up before one-word ones, so they do not collide with "press".
void add_core_steps(StepRegistry& steps) {
  steps.add("load", {"load SCENE_NAME_OR_INDEX", 1, 1, [](StepContext& c, const auto& a) {
                       // A word that parses as an integer is taken as a build index, so "load 2"
                       // never looks for a scene named "2".
                       bool ok = to_int(a[0]) ? c.eng.load_scene(*to_int(a[0])) : c.eng.load_scene(a[0]);
                       if (!ok) return c.fail("no scene '" + a[0] + "'");
                       // One frame runs before the name is read, so the report shows the scene
                       // that is active after it.
                       c.run_frames(1);
                       c.seen["scene"] = c.eng.active_scene().name();
                       return true;
                     }});
  steps.add("wait", {"wait SECONDS", 1, 1, [](StepContext& c, const auto& a) {
                       auto s = to_float(a[0]);
                       // Zero is allowed and runs no frame; a positive wait shorter than a frame
                       // still runs one.
                       if (!s || *s < 0) return c.fail("wait needs seconds >= 0, not '" + a[0] + "'");
                       c.run_seconds(*s);
                       return true;
                     }});
  steps.add("frames", {"frames COUNT", 1, 1, [](StepContext& c, const auto& a) {
                         auto n = to_int(a[0]);
                         if (!n || *n < 0) return c.fail("frames needs a count >= 0");
                         c.run_frames(*n);
                         return true;
                       }});
  steps.add("expect scene", {"expect scene NAME", 1, 1, [](StepContext& c, const auto& a) {
                               // Recorded before the comparison, so a failed step's report also
                               // shows which scene was active.
                               c.seen["scene"] = c.eng.active_scene().name();
                               if (c.eng.active_scene().name() != a[0]) {
                                 return c.fail("the active scene is '" + c.eng.active_scene().name() + "'");
                               }
                               return true;
                             }});
  steps.add("expect log", {"expect log \"TEXT\"", 1, 1, [](StepContext& c, const auto& a) {
                             if (!engine::log_contains(a[0])) return c.fail("no log line contains '" + a[0] + "'");
                             return true;
                           }});
  steps.add("expect timescale", {"expect timescale VALUE", 1, 1, [](StepContext& c, const auto& a) {
                                   auto v = to_float(a[0]);
                                   if (!v) return c.fail("expect timescale needs a number");
                                   c.seen["timescale"] = c.eng.time().time_scale;
                                   // Compares within a small tolerance because both sides are
                                   // floats: 1 against 1.001 fails, while a rounding difference in
                                   // the last digit passes.
                                   if (std::abs(c.eng.time().time_scale - *v) > 1e-6f) {
                                     return c.fail("time scale is " + std::to_string(c.eng.time().time_scale));
                                   }
                                   return true;
                                 }});
  steps.add("press", {"press KEY", 1, 1, [](StepContext& c, const auto& a) {
                        auto k = key_named(a[0]);
                        if (!k) return c.fail("unknown key '" + a[0] + "'");
                        // Press and release each get a frame of their own. Without the frame
                        // between them the key would be up again before the game ran, and no frame
                        // would see it held.
                        c.runtime.input().set_key(*k, true);
                        c.run_frames(1);
                        c.runtime.input().set_key(*k, false);
                        c.run_frames(1);
                        return true;
                      }});
  // A gamepad button: a, b, x, y, start, or a D-pad direction (up, down, left, right).
  steps.add("press pad", {"press pad BUTTON", 1, 1, [](StepContext& c, const auto& a) {
                            auto b = pad_button_named(a[0]);
                            if (!b) return c.fail("unknown pad button '" + a[0] + "'");
                            // Same two-frame pattern as "press", so the game meets the button once
                            // down and once up.
                            c.runtime.input().set_pad_button(*b, true);
                            c.run_frames(1);
                            c.runtime.input().set_pad_button(*b, false);
                            c.run_frames(1);
                            return true;
                          }});
  // "on" at the end leaves the keys down (braking or reversing lamps in a picture) until a later
  // hold or press of them lets go.
  steps.add("hold", {"hold KEY [KEY...] SECONDS [on]", 2, 6, [](StepContext& c, const auto& a) {
                       // For "hold up right 1.5 on" keep is true and n is 3: a[2] is the time,
                       // a[0] and a[1] are the keys. At most six words fit, so five keys, or four
                       // with "on".
                       const bool keep = a.back() == "on";
                       const std::size_t n = a.size() - (keep ? 1 : 0);
                       // The check on n catches "hold up on", which has the two words required but
                       // no time left once "on" is taken off.
                       auto s = n >= 2 ? to_float(a[n - 1]) : std::nullopt;
                       if (!s || *s < 0) return c.fail("hold needs seconds >= 0");
                       std::vector<engine::Key> keys;
                       // Names are resolved before any key goes down, so an unknown one fails the
                       // step without leaving keys pressed.
                       for (std::size_t i = 0; i + 1 < n; ++i) {
                         auto k = key_named(a[i]);
                         if (!k) return c.fail("unknown key '" + a[i] + "'");
                         keys.push_back(*k);
                       }
                       // The keys go down together before time runs, so combinations such as
                       // accelerating while steering start on the same frame.
                       for (engine::Key k : keys) c.runtime.input().set_key(k, true);
                       c.run_seconds(*s);
                       if (keep) return true;
                       for (engine::Key k : keys) c.runtime.input().set_key(k, false);
                       // Gives the game a frame in which it sees the keys released before the next
                       // step starts.
                       c.run_frames(1);
                       return true;
                     }});
  steps.add("back", {"back", 0, 0, [](StepContext& c, const auto&) {
                       // Nothing is released afterwards, unlike a key; the single frame lets the
                       // game react to it.
                       c.runtime.input().press_back();
                       c.run_frames(1);
                       return true;
                     }});
  steps.add("focus", {"focus lose|gain", 1, 1, [](StepContext& c, const auto& a) {
                        if (a[0] != "lose" && a[0] != "gain") return c.fail("focus takes lose or gain");
                        // Runtime::step compares the focus with that of the previous frame, so the
                        // frame run next is the one that tells the preferences store about a loss.
                        c.eng.set_focus(a[0] == "gain");
                        c.run_frames(1);
                        return true;
                      }});
}

}  // namespace app

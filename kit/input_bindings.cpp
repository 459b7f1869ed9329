/*
 * Maps driving actions to keys and gamepad inputs, and reads those bindings as amounts. Keys
 * answer down or not, while pad inputs give 0 to 1, so a trigger or stick keeps its partial
 * travel. Steering is bound as two one-sided actions, left and right, each reading its own half of
 * the same stick axis. The functions keep no state; the name functions return fixed text for
 * display.
 */
#include "kit/input_bindings.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
PadBinding button(engine::PadButton b) { return {PadBinding::Kind::button, static_cast<int>(b)}; }
PadBinding axis_pos(engine::PadAxis a) { return {PadBinding::Kind::axis_positive, static_cast<int>(a)}; }
PadBinding axis_neg(engine::PadAxis a) { return {PadBinding::Kind::axis_negative, static_cast<int>(a)}; }
}  // namespace

InputBindings default_bindings() {
  using engine::Key;
  using engine::PadAxis;
  using engine::PadButton;
  InputBindings b;
  b[DriveAction::throttle] = {Key::up, Key::w, axis_pos(PadAxis::right_trigger), {}};
  b[DriveAction::brake] = {Key::down, Key::s, axis_pos(PadAxis::left_trigger), {}};
  b[DriveAction::steer_left] = {Key::left, Key::a, axis_neg(PadAxis::left_x), button(PadButton::dpad_left)};
  b[DriveAction::steer_right] = {Key::right, Key::d, axis_pos(PadAxis::left_x), button(PadButton::dpad_right)};
  // Key::count stands for no key and is skipped by binding_key_down.
  b[DriveAction::handbrake] = {Key::space, Key::count, button(PadButton::a), {}};
  return b;
}

// Applies dead zone, then sensitivity, then the limit. The dead zone is cut off, not rescaled:
// with 0.1 and a sensitivity of 1.5, an input of 0.1 gives 0 and 0.2 gives 0.3.
float shape_steer(float value, const SteerResponse& r) {
  if (!std::isfinite(value)) return 0.0f;
  // Capped at 0.9 so that full lock still gets through a dead zone set too large.
  const float dead = std::clamp(r.dead_zone, 0.0f, 0.9f);
  if (std::abs(value) <= dead) return 0.0f;
  // A negative sensitivity becomes 0 instead of reversing the steering; one that is not finite
  // counts as 1.
  const float k = std::isfinite(r.sensitivity) ? std::max(0.0f, r.sensitivity) : 1.0f;
  return std::clamp(value * k, -1.0f, 1.0f);
}

bool binding_key_down(const engine::Input& in, const ActionBinding& b) {
  // The count check must come first, so the marker is not passed to the input as a real key.
  const auto down = [&](engine::Key k) { return k != engine::Key::count && in.key(k); };
  return down(b.key) || down(b.alt_key);
}

// Gives 0 for a missing pad, an unbound slot, an index out of range or a reading that is not
// finite, so callers need no checks of their own.
float pad_amount(const engine::Input& in, const PadBinding& b) {
  if (!in.pad_connected()) return 0.0f;
  switch (b.kind) {
    case PadBinding::Kind::none: return 0.0f;
    case PadBinding::Kind::button:
      if (b.index < 0 || b.index >= static_cast<int>(engine::PadButton::count)) return 0.0f;
      return in.pad_button(static_cast<engine::PadButton>(b.index)) ? 1.0f : 0.0f;
    case PadBinding::Kind::axis_positive:
    case PadBinding::Kind::axis_negative: {
      if (b.index < 0 || b.index >= static_cast<int>(engine::PadAxis::count)) return 0.0f;
      float v = in.pad_axis(static_cast<engine::PadAxis>(b.index));
      if (!std::isfinite(v)) return 0.0f;
      // Flipping before the clamp leaves one side per binding: a stick at -0.6 gives 0.6 to the
      // negative binding and 0 to the positive one.
      if (b.kind == PadBinding::Kind::axis_negative) v = -v;
      return std::clamp(v, 0.0f, 1.0f);
    }
  }
  return 0.0f;
}

// The larger amount wins and the two do not add up: a stick at 0.4 with the D-pad pressed gives 1.
float binding_pad_amount(const engine::Input& in, const ActionBinding& b) {
  return std::max(pad_amount(in, b.pad), pad_amount(in, b.alt_pad));
}

const char* drive_action_name(DriveAction a) {
  switch (a) {
    case DriveAction::throttle: return "throttle";
    case DriveAction::brake: return "brake";
    case DriveAction::steer_left: return "steer left";
    case DriveAction::steer_right: return "steer right";
    case DriveAction::handbrake: return "handbrake";
    case DriveAction::count: break;
  }
  return "?";
}

const char* key_name(engine::Key k) {
  static constexpr const char* kNames[] = {"Up",    "Down",   "Left", "Right", "W",   "A", "S", "D", "Space",
                                           "Enter", "Escape", "Tab",  "Shift", "F11", "H", "L", "C", "P",
                                           "R",     "N",      "M",    "E",     "Q",   "1", "2", "3"};
  // Stops the build when a key is added without a name. It checks the number of names only, so
  // their order must be kept in step with the enum by hand.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(engine::Key::count));
  const int i = static_cast<int>(k);
  // Key::count fails this test, so an unbound slot shows a dash.
  return i >= 0 && i < static_cast<int>(engine::Key::count) ? kNames[i] : "-";
}

const char* pad_button_name(engine::PadButton b) {
  static constexpr const char* kNames[] = {"A",  "B",  "X",        "Y",          "Start",      "Back",
                                           "LB", "RB", "D-pad up", "D-pad down", "D-pad left", "D-pad right"};
  // The same length check as in key_name; here too the order must follow the enum.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(engine::PadButton::count));
  const int i = static_cast<int>(b);
  return i >= 0 && i < static_cast<int>(engine::PadButton::count) ? kNames[i] : "-";
}

const char* pad_axis_name(engine::PadAxis a) {
  static constexpr const char* kNames[] = {"Left stick X",  "Left stick Y", "Right stick X",
                                           "Right stick Y", "Left trigger", "Right trigger"};
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(engine::PadAxis::count));
  const int i = static_cast<int>(a);
  // The range test guards the table against an index cast from a bad binding.
  return i >= 0 && i < static_cast<int>(engine::PadAxis::count) ? kNames[i] : "-";
}

}  // namespace kit

/*
 * Captures the next key, pad button or stick movement, stores it in an action's binding, and
 * formats bindings for display. RemapCapture works as a small state machine: begin() records where
 * the axes rest, and poll() is called repeatedly until it returns an input or stops waiting
 * without one. assign_binding() then keeps an input from serving two actions. An empty slot is
 * `Key::count` for keys and kind `none` for pads throughout.
 */
#include "game/settings/remap.h"

#include <cmath>

namespace game {

namespace {

constexpr int kAxes = static_cast<int>(engine::PadAxis::count);
constexpr int kButtons = static_cast<int>(engine::PadButton::count);
constexpr int kKeys = static_cast<int>(engine::Key::count);

// Two empty bindings do not count as the same, so an empty slot never matches.
bool same_pad(const kit::PadBinding& a, const kit::PadBinding& b) {
  return a.kind == b.kind && a.index == b.index && a.kind != kit::PadBinding::Kind::none;
}

std::string pad_text(const kit::PadBinding& b) {
  using Kind = kit::PadBinding::Kind;
  switch (b.kind) {
    case Kind::none: return "";
    case Kind::button: return kit::pad_button_name(static_cast<engine::PadButton>(b.index));
    case Kind::axis_positive:
    case Kind::axis_negative: {
      const auto axis = static_cast<engine::PadAxis>(b.index);
      std::string text = kit::pad_axis_name(axis);
      // A trigger is shown by its name alone; other axes get " +" or " -" because each direction
      // can be bound separately.
      const bool trigger = axis == engine::PadAxis::left_trigger || axis == engine::PadAxis::right_trigger;
      if (!trigger) text += b.kind == Kind::axis_positive ? " +" : " -";
      return text;
    }
  }
  return "";
}

}  // namespace

// Used both when capturing and when decoding stored keys, so a key added here also stops being
// accepted from an existing save. `Key::count` is included because it means "no key".
bool is_reserved_key(engine::Key key) {
  using engine::Key;
  switch (key) {
    case Key::enter:
    case Key::p:
    case Key::h:
    case Key::l:
    case Key::m:
    case Key::c:
    case Key::tab:
    case Key::escape:
    case Key::f11:
    case Key::q:
    case Key::e:
    case Key::count: return true;
    default: return false;
  }
}

bool is_reserved_pad_button(engine::PadButton button) {
  return button == engine::PadButton::b || button == engine::PadButton::start || button == engine::PadButton::count;
}

void RemapCapture::begin(const engine::Input& input) {
  for (int i = 0; i < kAxes; ++i) {
    const float v = input.pad_axis(static_cast<engine::PadAxis>(i));
    // An unreadable axis is taken to rest at 0, which keeps NaN out of the subtraction in poll().
    rest_[i] = std::isfinite(v) ? v : 0.0f;
  }
  pad_was_connected_ = input.pad_connected();
  waiting_ = true;
}

std::optional<CapturedInput> RemapCapture::poll(const engine::Input& input) {
  if (!waiting_) return std::nullopt;
  // Cancelling is checked before the key scan. Escape is reserved and would be skipped there,
  // leaving no way out by keyboard.
  if (input.back_pressed() || input.key_pressed(engine::Key::escape)) {
    waiting_ = false;
    return std::nullopt;
  }
  for (int k = 0; k < kKeys; ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (is_reserved_key(key)) continue;
    if (input.key_pressed(key)) {
      waiting_ = false;
      return CapturedInput{CapturedInput::Kind::key, key, {}};
    }
  }
  if (!input.pad_connected()) return std::nullopt;
  if (!pad_was_connected_) {
    // A pad plugged in while waiting: its first reading is its resting position.
    begin(input);
    // Nothing is captured in this call; the axes are compared with their new rest values from the
    // next poll on.
    return std::nullopt;
  }
  for (int b = 0; b < kButtons; ++b) {
    const auto button = static_cast<engine::PadButton>(b);
    if (is_reserved_pad_button(button)) continue;
    if (input.pad_button_pressed(button)) {
      waiting_ = false;
      return CapturedInput{CapturedInput::Kind::pad, engine::Key::count, {kit::PadBinding::Kind::button, b}};
    }
  }
  for (int a = 0; a < kAxes; ++a) {
    const float v = input.pad_axis(static_cast<engine::PadAxis>(a));
    if (!std::isfinite(v)) continue;
    // Movement is measured from rest, not from zero. An axis that rests at -1 and still reads -1
    // has moved 0 and is ignored, although its raw value is large.
    const float moved = v - rest_[a];
    if (std::abs(moved) < kAxisThreshold) continue;
    waiting_ = false;
    const auto kind = moved > 0.0f ? kit::PadBinding::Kind::axis_positive : kit::PadBinding::Kind::axis_negative;
    return CapturedInput{CapturedInput::Kind::pad, engine::Key::count, {kind, a}};
  }
  return std::nullopt;
}

// The input is first removed from every action, the target included, and then becomes the target's
// main binding. The target's alternate slot of the same kind is emptied, while its slots for the
// other kind stay. Giving throttle the key that brake uses therefore leaves brake without that
// key.
void assign_binding(kit::InputBindings& bindings, kit::DriveAction action, const CapturedInput& input) {
  for (kit::ActionBinding& other : bindings.actions) {
    if (input.kind == CapturedInput::Kind::key) {
      if (other.key == input.key) other.key = engine::Key::count;
      if (other.alt_key == input.key) other.alt_key = engine::Key::count;
    } else {
      if (same_pad(other.pad, input.pad)) other.pad = {};
      if (same_pad(other.alt_pad, input.pad)) other.alt_pad = {};
    }
  }
  kit::ActionBinding& mine = bindings[action];
  if (input.kind == CapturedInput::Kind::key) {
    mine.key = input.key;
    mine.alt_key = engine::Key::count;
  } else {
    mine.pad = input.pad;
    mine.alt_pad = {};
  }
}

// Joins the filled slots with " / " and skips empty ones, so an alternate alone appears without a
// separator and two empty slots give "-".
std::string key_binding_text(const kit::ActionBinding& b) {
  std::string text;
  for (engine::Key k : {b.key, b.alt_key}) {
    if (k == engine::Key::count) continue;
    if (!text.empty()) text += " / ";
    text += kit::key_name(k);
  }
  return text.empty() ? "-" : text;
}

std::string pad_binding_text(const kit::ActionBinding& b) {
  std::string text;
  for (const kit::PadBinding& p : {b.pad, b.alt_pad}) {
    const std::string one = pad_text(p);
    if (one.empty()) continue;
    if (!text.empty()) text += " / ";
    text += one;
  }
  return text.empty() ? "-" : text;
}

}  // namespace game

/*
 * Turns the player's settings into preference entries and back. Loading starts from a
 * default-constructed struct and passes each stored value through a range check, so a missing or
 * unusable entry leaves a default in place. Saving writes the same keys from the struct without
 * checking them, which means the two functions have to change together. The name functions supply
 * the middle part of compound keys, and the encode and decode pairs turn bindings into single
 * ints. Speed conversion for display sits at the end.
 */
#include "game/settings/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/prefs/prefs_store.h"
#include "game/progress/pref_keys.h"
#include "game/settings/remap.h"

namespace game {

namespace {

namespace keys = pref_keys;

float read_float(const engine::PrefsStore& store, std::string_view key, float fallback, float lo, float hi) {
  const float v = store.get_float(key, fallback);
  return std::isfinite(v) && v >= lo && v <= hi ? v : fallback;
}

// `count` is exclusive, so accepted values are 0 to count - 1. Callers cast the result straight to
// an enum, which relies on its values running from 0 without gaps.
int read_choice(const engine::PrefsStore& store, std::string_view key, int fallback, int count) {
  const int v = store.get_int(key, fallback);
  return v >= 0 && v < count ? v : fallback;
}

// Only 0 and 1 are accepted; a stored 2 gives the fallback rather than counting as true.
bool read_flag(const engine::PrefsStore& store, std::string_view key, bool fallback) {
  const int v = store.get_int(key, fallback ? 1 : 0);
  return v == 0 || v == 1 ? v == 1 : fallback;
}

}  // namespace

// These words become part of stored keys, such as "settings.steer_sensitivity.gamepad". Changing
// one would leave the player's saved tuning under a key that is no longer read.
const char* steer_device_key_name(SteerDevice device) {
  switch (device) {
    case SteerDevice::keyboard: return "keyboard";
    case SteerDevice::gamepad: return "gamepad";
    case SteerDevice::tilt: return "tilt";
    case SteerDevice::onscreen: return "onscreen";
    case SteerDevice::count: break;
  }
  return "keyboard";
}

// Display text only, so unlike the key names it can be reworded without affecting stored settings.
const char* steer_device_label(SteerDevice device) {
  switch (device) {
    case SteerDevice::keyboard: return "KEYBOARD";
    case SteerDevice::gamepad: return "GAMEPAD";
    case SteerDevice::tilt: return "TILT";
    case SteerDevice::onscreen: return "ON-SCREEN";
    case SteerDevice::count: break;
  }
  return "KEYBOARD";
}

// Also part of stored keys ("settings.bind.brake.pad"), so the spelling has to stay fixed for
// saved bindings to be found.
const char* drive_action_key_name(kit::DriveAction action) {
  switch (action) {
    case kit::DriveAction::throttle: return "throttle";
    case kit::DriveAction::brake: return "brake";
    case kit::DriveAction::steer_left: return "steer_left";
    case kit::DriveAction::steer_right: return "steer_right";
    case kit::DriveAction::handbrake: return "handbrake";
    case kit::DriveAction::count: break;
  }
  return "throttle";
}

// Returns a reference into `all`, so callers edit the struct through it. The default case covers
// both keyboard and the `count` marker, so a reference always comes back.
kit::SteerResponse& steer_response(kit::SteerResponses& all, SteerDevice device) {
  switch (device) {
    case SteerDevice::gamepad: return all.gamepad;
    case SteerDevice::tilt: return all.tilt;
    case SteerDevice::onscreen: return all.onscreen;
    default: return all.keyboard;
  }
}

const kit::SteerResponse& steer_response(const kit::SteerResponses& all, SteerDevice device) {
  // Casting const away is acceptable because the other overload only selects a member and writes
  // nothing, and the result is const again on return.
  return steer_response(const_cast<kit::SteerResponses&>(all), device);
}

// Key::count means "no key" in memory but is stored as -2. Its number moves when keys are added to
// the enum, while -2 stays the same.
int encode_key_binding(engine::Key key) {
  return key == engine::Key::count ? keys::kBindingNone : static_cast<int>(key);
}

// -1, the value read for a missing entry, fails the range test and so ends at the fallback, as
// does a number beyond the enum.
engine::Key decode_key_binding(int code, engine::Key fallback) {
  if (code == keys::kBindingNone) return engine::Key::count;
  // A reserved key (the level's own desktop keys) would drive and pause at once: not taken.
  if (code >= 0 && code < static_cast<int>(engine::Key::count) && !is_reserved_key(static_cast<engine::Key>(code))) {
    return static_cast<engine::Key>(code);
  }
  return fallback;
}

// Kind number 2 with index 5 becomes 205. The index has to stay below 100, otherwise it would
// spill into the kind when decoded.
int encode_pad_binding(const kit::PadBinding& b) {
  if (b.kind == kit::PadBinding::Kind::none) return keys::kBindingNone;
  return static_cast<int>(b.kind) * 100 + b.index;
}

// Reverses the encoding: 205 splits into kind 2 and index 5. The -2 test must come before the `<
// 100` test, or an unbound slot would get its standard binding back.
kit::PadBinding decode_pad_binding(int code, const kit::PadBinding& fallback) {
  if (code == keys::kBindingNone) return {};
  if (code < 100) return fallback;
  const int kind = code / 100;
  const int index = code % 100;
  using Kind = kit::PadBinding::Kind;
  // The index limit depends on the kind: buttons are checked against the button count, both axis
  // directions against the axis count.
  if (kind == static_cast<int>(Kind::button) && index < static_cast<int>(engine::PadButton::count)) {
    return {Kind::button, index};
  }
  if ((kind == static_cast<int>(Kind::axis_positive) || kind == static_cast<int>(Kind::axis_negative)) &&
      index < static_cast<int>(engine::PadAxis::count)) {
    return {static_cast<Kind>(kind), index};
  }
  return fallback;
}

// The fallbacks for steering and bindings are the values already in `s`, so `s` must still hold
// its defaults when those entries are read.
GameSettings load_game_settings(const engine::PrefsStore& store) {
  GameSettings s;
  s.music_volume = read_float(store, keys::music_volume, keys::kVolumeDefault, 0.0f, 1.0f);
  s.effects_volume = read_float(store, keys::effects_volume, keys::kVolumeDefault, 0.0f, 1.0f);
  // The 4 is a handwritten count of schemes. A scheme numbered 4 would be saved but read back as
  // the fallback until this is raised.
  s.control_scheme = static_cast<kit::ControlScheme>(read_choice(store, keys::control_scheme, 0, 4));
  s.control_scheme_chosen = read_flag(store, keys::control_scheme_chosen, false);
  for (int d = 0; d < kSteerDeviceCount; ++d) {
    const auto device = static_cast<SteerDevice>(d);
    kit::SteerResponse& r = steer_response(s.steering, device);
    r.sensitivity = read_float(store, keys::steer_sensitivity(steer_device_key_name(device)), r.sensitivity,
                               kMinSteerSensitivity, kMaxSteerSensitivity);
    r.dead_zone =
        read_float(store, keys::steer_dead_zone(steer_device_key_name(device)), r.dead_zone, 0.0f, kMaxSteerDeadZone);
  }
  // The 3 must follow the number of CameraPreset values in the same way.
  s.camera = static_cast<CameraPreset>(read_choice(store, keys::camera_preset, 0, 3));
  s.graphics = static_cast<GraphicsChoice>(read_choice(store, keys::graphics, 0, kGraphicsChoiceCount));
  // The old scale counts only while no graphics entry exists. Saving writes that entry, so from
  // then on the old scale cannot override the player's choice.
  if (!store.has_key(keys::graphics)) {
    // Before AUTO the setting was a render scale: a player who had lowered it keeps that preset.
    const float scale = read_float(store, keys::render_scale, 1.0f, 0.0f, 1.0f);
    // A scale of 0.5 gives low and 0.75 gives medium. 1.0, which is also the result for a missing
    // or invalid scale, leaves the automatic choice.
    if (scale < 0.6f) s.graphics = GraphicsChoice::low;
    else if (scale < 0.99f) s.graphics = GraphicsChoice::medium;
  }
  s.shadows = read_flag(store, keys::shadows, keys::kShadowsDefault == 1);
  s.speed_unit = static_cast<SpeedUnit>(read_choice(store, keys::speed_unit, 0, 2));
  for (int a = 0; a < kit::kDriveActionCount; ++a) {
    const auto action = static_cast<kit::DriveAction>(a);
    kit::ActionBinding& b = s.bindings[action];
    const char* name = drive_action_key_name(action);
    // A missing entry reads as -1, which the decoder answers with its second argument, here the
    // standard binding already in `b`.
    b.key = decode_key_binding(store.get_int(keys::binding_key(name), keys::kBindingStandard), b.key);
    b.alt_key = decode_key_binding(store.get_int(keys::binding_alt_key(name), keys::kBindingStandard), b.alt_key);
    b.pad = decode_pad_binding(store.get_int(keys::binding_pad(name), keys::kBindingStandard), b.pad);
    b.alt_pad = decode_pad_binding(store.get_int(keys::binding_alt_pad(name), keys::kBindingStandard), b.alt_pad);
  }
  s.parking_top_view = read_flag(store, keys::parking_top_view, false);
  s.parking_beep = read_flag(store, keys::parking_beep, false);
  s.corner_indicator = read_flag(store, keys::corner_indicator, false);
  s.ghost = read_flag(store, keys::ghost, false);
  s.traffic_siren = read_flag(store, keys::traffic_siren, keys::kTrafficSirenDefault == 1);
  s.rumble = read_flag(store, keys::rumble, keys::kRumbleDefault == 1);
  s.camera_shake = read_flag(store, keys::camera_shake, keys::kCameraShakeDefault == 1);
  return s;
}

// Values are written as they are, so callers must keep them within the ranges used for loading;
// one outside would be replaced by its default on the next load.
void save_game_settings(engine::PrefsStore& store, const GameSettings& s) {
  store.set_float(keys::music_volume, s.music_volume);
  store.set_float(keys::effects_volume, s.effects_volume);
  store.set_int(keys::control_scheme, static_cast<int>(s.control_scheme));
  store.set_int(keys::control_scheme_chosen, s.control_scheme_chosen ? 1 : 0);
  for (int d = 0; d < kSteerDeviceCount; ++d) {
    const auto device = static_cast<SteerDevice>(d);
    const kit::SteerResponse& r = steer_response(s.steering, device);
    store.set_float(keys::steer_sensitivity(steer_device_key_name(device)), r.sensitivity);
    store.set_float(keys::steer_dead_zone(steer_device_key_name(device)), r.dead_zone);
  }
  store.set_int(keys::camera_preset, static_cast<int>(s.camera));
  store.set_int(keys::graphics, static_cast<int>(s.graphics));
  store.set_int(keys::shadows, s.shadows ? 1 : 0);
  store.set_int(keys::speed_unit, static_cast<int>(s.speed_unit));
  for (int a = 0; a < kit::kDriveActionCount; ++a) {
    const auto action = static_cast<kit::DriveAction>(a);
    const kit::ActionBinding& b = s.bindings[action];
    const char* name = drive_action_key_name(action);
    // Bindings are stored as actual numbers even when they equal the standard ones, so later
    // changes to the standard bindings do not reach a player whose settings were saved.
    store.set_int(keys::binding_key(name), encode_key_binding(b.key));
    store.set_int(keys::binding_alt_key(name), encode_key_binding(b.alt_key));
    store.set_int(keys::binding_pad(name), encode_pad_binding(b.pad));
    store.set_int(keys::binding_alt_pad(name), encode_pad_binding(b.alt_pad));
  }
  store.set_int(keys::parking_top_view, s.parking_top_view ? 1 : 0);
  store.set_int(keys::parking_beep, s.parking_beep ? 1 : 0);
  store.set_int(keys::corner_indicator, s.corner_indicator ? 1 : 0);
  store.set_int(keys::ghost, s.ghost ? 1 : 0);
  store.set_int(keys::traffic_siren, s.traffic_siren ? 1 : 0);
  store.set_int(keys::rumble, s.rumble ? 1 : 0);
  store.set_int(keys::camera_shake, s.camera_shake ? 1 : 0);
}

// 1.609344 is the number of kilometres in a mile: 100 km/h shows as about 62.1 mph.
float speed_in_unit(float speed_kmh, SpeedUnit unit) {
  return unit == SpeedUnit::mph ? speed_kmh / 1.609344f : speed_kmh;
}

const char* speed_unit_label(SpeedUnit unit) { return unit == SpeedUnit::mph ? "mph" : "km/h"; }

}  // namespace game

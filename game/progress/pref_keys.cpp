/*
 * Builds the names of stored preferences and, in the other direction, tells from a name which type
 * and default it has. The builders join a prefix, an index and a suffix; describe() takes the same
 * pieces apart again, settings first, then fixed names, then indexed ones. A key it does not
 * recognise gives nullopt. The two directions must stay in step: a new builder, device, action or
 * suffix also needs its case in describe() or describe_setting(), and is_progress_key relies on
 * describe() for the per-vehicle keys.
 */
#include "game/progress/pref_keys.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace game::pref_keys {
namespace {

// Capital V, unlike the lower-case prefix in vehicle_owned. The suffixes start with a letter,
// which marks where the index ends: vehicle 12 and "rim3" give "Vehicle12rim3".
std::string customs_key(int vehicle, std::string_view suffix) {
  return "Vehicle" + std::to_string(vehicle) + std::string(suffix);
}

// Takes a plain decimal number (no sign, no leading zeros) from the front of `text`.
bool take_index(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  // Nine digits at most keeps the number within a 32-bit int. Refusing leading zeros leaves one
  // spelling per index, the one std::to_string writes: "0" and "10" pass, "03" does not. On
  // failure the text is left untouched.
  if (n == 0 || n > 9 || (n > 1 && text[0] == '0')) return false;
  text.remove_prefix(n);
  return true;
}

bool take_prefix(std::string_view& text, std::string_view prefix) {
  // substr shortens the range when the text is shorter than the prefix, so a short key simply
  // fails to match, and nothing is removed unless the whole prefix is there.
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// prefix + index, nothing after.
bool indexed(std::string_view key, std::string_view prefix) {
  // key is a by-value view, so consuming it here does not affect the caller. "vehicle12" passes,
  // while "vehicle" and "vehicle12a" fail.
  return take_prefix(key, prefix) && take_index(key) && key.empty();
}

KeyInfo int_key(int fallback = 0) { return {engine::PrefType::integer, DefaultKind::value, fallback}; }
KeyInfo float_key(float fallback) { return {engine::PrefType::real, DefaultKind::value, fallback}; }
KeyInfo string_key() { return {engine::PrefType::text, DefaultKind::value, std::string()}; }

}  // namespace

std::string vehicle_owned(int vehicle) { return "vehicle" + std::to_string(vehicle); }
std::string neutral_moment(std::string_view text_key) { return std::string(text_key) + "Iso"; }
std::string levelStar(int level) { return "levelStar" + std::to_string(level); }
std::string isFrontCamber(int vehicle) { return customs_key(vehicle, "isFrontCamber"); }
std::string frontCamber(int vehicle) { return customs_key(vehicle, "frontCamber"); }
std::string isRearCamber(int vehicle) { return customs_key(vehicle, "isRearCamber"); }
std::string rearCamber(int vehicle) { return customs_key(vehicle, "rearCamber"); }
std::string isDropLevel(int vehicle) { return customs_key(vehicle, "isDropLevel"); }
std::string dropLevel(int vehicle) { return customs_key(vehicle, "dropLevel"); }
// The item number follows the suffix directly: vehicle 2, item 3 is "Vehicle2spoiler3", while
// spoiler(2) is the separate key "Vehicle2spoiler".
std::string spoiler_owned(int vehicle, int item) { return customs_key(vehicle, "spoiler" + std::to_string(item)); }
std::string spoiler(int vehicle) { return customs_key(vehicle, "spoiler"); }
std::string rim_owned(int vehicle, int item) { return customs_key(vehicle, "rim" + std::to_string(item)); }
std::string rim(int vehicle) { return customs_key(vehicle, "rim"); }
std::string sensor(int vehicle) { return customs_key(vehicle, "sensor"); }

// --- Player settings (game/settings) ----------------------------------------------------------
std::string steer_sensitivity(std::string_view device) { return "settings.steer_sensitivity." + std::string(device); }
std::string steer_dead_zone(std::string_view device) { return "settings.steer_dead_zone." + std::string(device); }
std::string binding_key(std::string_view action) { return "settings.bind." + std::string(action) + ".key"; }
std::string binding_pad(std::string_view action) { return "settings.bind." + std::string(action) + ".pad"; }
std::string binding_alt_key(std::string_view action) { return "settings.bind." + std::string(action) + ".alt_key"; }
std::string binding_alt_pad(std::string_view action) { return "settings.bind." + std::string(action) + ".alt_pad"; }

std::string graphics_found(std::string_view gl_renderer) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a: short, stable across runs and builds
  // The bytes are read as unsigned char so that values above 127 are not sign-extended into the
  // hash, and the product wraps modulo 2^64 as unsigned arithmetic does. Changing any of this
  // would give the same renderer a different key and lose touch with what is stored.
  for (unsigned char c : gl_renderer) h = (h ^ c) * 1099511628211ull;
  // Sixteen hex digits for 64 bits plus the terminating zero; the zero padding in the format keeps
  // each of these keys the same length.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::string(graphics_found_prefix) + hex;
}

bool is_settings_key(std::string_view key) { return key.substr(0, settings_prefix.size()) == settings_prefix; }

namespace {
std::optional<KeyInfo> describe_setting(std::string_view key) {
  if (!is_settings_key(key)) return std::nullopt;
  if (key == music_volume || key == effects_volume) return float_key(kVolumeDefault);
  if (key == render_scale) return float_key(kRenderScaleDefault);
  // Matched by prefix alone, because the hash that follows differs per renderer and cannot be
  // listed.
  if (key.substr(0, graphics_found_prefix.size()) == graphics_found_prefix) return string_key();
  if (key == shadows) return int_key(kShadowsDefault);
  if (key == traffic_siren) return int_key(kTrafficSirenDefault);
  if (key == rumble) return int_key(kRumbleDefault);
  if (key == camera_shake) return int_key(kCameraShakeDefault);
  for (std::string_view flag : {graphics, control_scheme, control_scheme_chosen, camera_preset, speed_unit,
                                parking_top_view, parking_beep, corner_indicator, ghost}) {
    if (key == flag) return int_key();
  }
  // The builders accept any device name, but only these four are recognised here. The names are
  // rebuilt through the same functions that write them, so a changed spelling in a builder is
  // followed automatically.
  for (std::string_view device : {"keyboard", "gamepad", "tilt", "onscreen"}) {
    if (key == steer_sensitivity(device)) return float_key(kSteerSensitivityDefault);
    // Only the gamepad starts with a dead zone, 0.12; the other devices start at 0.
    if (key == steer_dead_zone(device)) return float_key(device == "gamepad" ? 0.12f : 0.0f);
  }
  for (std::string_view action : {"throttle", "brake", "steer_left", "steer_right", "handbrake"}) {
    // Each action owns four keys, main and alternative for keyboard and pad, and all four share
    // one default.
    if (key == binding_key(action) || key == binding_alt_key(action) || key == binding_pad(action) ||
        key == binding_alt_pad(action)) {
      return int_key(kBindingStandard);
    }
  }
  return std::nullopt;
}
}  // namespace

bool is_progress_key(std::string_view key) {
  if (key == LevelsUnlocked || key == tutorial || key == coins || key == default_vehicle || key == CustomsTutorial) {
    return true;
  }
  if (indexed(key, "vehicle") || indexed(key, "levelStar")) return true;
  std::string_view rest = key;
  // take_index only shows that the key starts like a per-vehicle one; describe() gets the full key
  // again to check the suffix. "Vehicle2rim1" counts as progress, "Vehicle2wing" does not.
  return take_prefix(rest, "Vehicle") && take_index(rest) && describe(key).has_value();
}
// ----------------------------------------------------------------------------------------------

std::optional<KeyInfo> describe(std::string_view key) {
  if (auto setting = describe_setting(key)) return setting;
  if (key == LevelsUnlocked) return int_key(kLevelDefault);
  if (key == tutorial) return int_key(kTutorialDefault);
  if (key == coins) return int_key(kCoinsDefault);
  if (key == default_vehicle) return int_key(kVehicleSelectedDefault);
  for (std::string_view flag : {siren, rate, rewardRate, share, CustomsTutorial}) {
    if (key == flag) return int_key();
  }
  // The kinds now here and scene_angle below set these keys apart from those whose default is the
  // constant held in the entry.
  if (key == SavedDate) return KeyInfo{engine::PrefType::text, DefaultKind::now, std::string()};
  if (key == SavedDateIso) return KeyInfo{engine::PrefType::text, DefaultKind::value, std::string()};
  if (key == XAIX || key == YAIX) return KeyInfo{engine::PrefType::real, DefaultKind::scene_angle, 0.0f};
  if (key == DISTANCE) return float_key(kDistanceDefault);
  if (indexed(key, "vehicle")) return int_key(kVehicleOwnedDefault);
  if (indexed(key, "levelStar")) return int_key();

  std::string_view rest = key;
  // From here on rest holds only what follows the index: "Vehicle12rim3" leaves "rim3".
  if (!take_prefix(rest, "Vehicle") || !take_index(rest)) return std::nullopt;
  // Both drop-level keys are stored as real numbers, even the one that reads like a flag, so they
  // are handled before the integer suffixes.
  if (rest == "isDropLevel") return float_key(kIsDropLevelDefault);
  if (rest == "dropLevel") return float_key(kDropLevelDefault);
  constexpr std::array<std::string_view, 7> kIntSuffixes = {
      "isFrontCamber", "frontCamber", "isRearCamber", "rearCamber", "spoiler", "rim", "sensor"};
  for (std::string_view suffix : kIntSuffixes) {
    if (rest == suffix) return int_key();
  }
  // The list above matches whole suffixes only, so the per-item keys such as "rim3" are caught
  // here, with 0 as their default.
  if (indexed(rest, "spoiler") || indexed(rest, "rim")) return int_key();
  return std::nullopt;
}

}  // namespace game::pref_keys

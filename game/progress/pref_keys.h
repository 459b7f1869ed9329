#pragma once
// Every preferences key the game reads or writes is built here, with its read default, so a key is
// never spelled twice. Compound keys join their parts without separators and write numbers in plain
// decimal: levelStar(12) is "levelStar12", rim_owned(3, 5) is "Vehicle3rim5". "vehicle" (lower case,
// ownership) and "Vehicle" (customisation prefix) are different prefixes.
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

namespace game::pref_keys {

// SaveData's properties.
inline constexpr std::string_view LevelsUnlocked = "LevelsUnlocked";
inline constexpr std::string_view tutorial = "tutorial";
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view default_vehicle = "default_vehicle";
std::string vehicle_owned(int vehicle);  // "vehicle" i

inline constexpr int kLevelDefault = 0;
inline constexpr int kTutorialDefault = 0;
inline constexpr int kCoinsDefault = 200;
inline constexpr int kVehicleSelectedDefault = 0;
inline constexpr int kVehicleOwnedDefault = 0;

// Level results, sound, ratings and rewards (all ints, default 0).
std::string levelStar(int level);  // "levelStar" N: best stars 0..3
inline constexpr std::string_view siren = "siren";
inline constexpr std::string_view rate = "rate";
inline constexpr std::string_view rewardRate = "rewardRate";
inline constexpr std::string_view share = "share";

// The daily reward's next moment (text in the current culture); missing means "now". Beside it, the
// same moment culture-neutral ("2026-12-23T12:00:00"), which reading prefers, so a change of locale
// cannot make the text unreadable and the reward available early.
inline constexpr std::string_view SavedDate = "SavedDate";
inline constexpr std::string_view SavedDateIso = "SavedDateIso";
std::string neutral_moment(std::string_view text_key);  // SavedDate -> SavedDateIso

// Garage camera (floats). XAIX and YAIX default to the camera's own starting angles.
inline constexpr std::string_view XAIX = "XAIX";
inline constexpr std::string_view YAIX = "YAIX";
inline constexpr std::string_view DISTANCE = "DISTANCE";
inline constexpr float kDistanceDefault = 0.0f;

// Customisation shop, per vehicle i (ints default 0 unless noted).
inline constexpr std::string_view CustomsTutorial = "CustomsTutorial";
std::string isFrontCamber(int vehicle);
std::string frontCamber(int vehicle);
std::string isRearCamber(int vehicle);
std::string rearCamber(int vehicle);
std::string isDropLevel(int vehicle);              // float: 1.0 when bought; missing = not bought
std::string dropLevel(int vehicle);                // float
std::string spoiler_owned(int vehicle, int item);  // "Vehicle" i "spoiler" j
std::string spoiler(int vehicle);                  // fitted spoiler
std::string rim_owned(int vehicle, int item);      // "Vehicle" i "rim" j
std::string rim(int vehicle);                      // fitted rim
std::string sensor(int vehicle);
inline constexpr float kIsDropLevelDefault = 0.0f;
inline constexpr float kDropLevelDefault = -0.025f;

// --- Player settings (game/settings) ----------------------------------------------------------
// Every setting lives under the "settings." prefix, so resetting progress can keep them all.
// Ints hold switches (0/1) and choices (an enum's number); floats hold volumes and tuning.
inline constexpr std::string_view settings_prefix = "settings.";
inline constexpr std::string_view music_volume = "settings.music_volume";                    // float 0..1
inline constexpr std::string_view effects_volume = "settings.effects_volume";                // float 0..1
inline constexpr std::string_view control_scheme = "settings.control_scheme";                // int kit::ControlScheme
inline constexpr std::string_view control_scheme_chosen = "settings.control_scheme_chosen";  // int 0/1
inline constexpr std::string_view camera_preset = "settings.camera";               // int 0 chase, 1 near, 2 top
inline constexpr std::string_view graphics = "settings.graphics";          // int 0 AUTO, 1 high, 2 medium, 3 low
inline constexpr std::string_view render_scale = "settings.render_scale";  // float 0.5..1, read once (old stores)
// What AUTO found on one machine, per GL renderer (its name's hash in hex): "step ceiling fps".
inline constexpr std::string_view graphics_found_prefix = "settings.graphics_found.";
std::string graphics_found(std::string_view gl_renderer);                          // graphics_found_prefix + hash
inline constexpr std::string_view shadows = "settings.shadows";                    // int 0/1
inline constexpr std::string_view speed_unit = "settings.speed_unit";              // int 0 km/h, 1 mph
inline constexpr std::string_view parking_top_view = "settings.parking_top_view";  // int 0/1
inline constexpr std::string_view parking_beep = "settings.parking_beep";          // int 0/1
inline constexpr std::string_view corner_indicator = "settings.corner_indicator";  // int 0/1
inline constexpr std::string_view ghost = "settings.ghost";                        // int 0/1
inline constexpr std::string_view traffic_siren = "settings.traffic_siren";        // int 0/1
inline constexpr std::string_view rumble = "settings.rumble";                      // int 0/1
inline constexpr std::string_view camera_shake = "settings.camera_shake";          // int 0/1
// Per steering device ("keyboard", "gamepad", "tilt", "onscreen"): floats.
std::string steer_sensitivity(std::string_view device);  // "settings.steer_sensitivity." device
std::string steer_dead_zone(std::string_view device);    // "settings.steer_dead_zone." device
// Per drive action ("throttle", "brake", "steer_left", "steer_right", "handbrake"): ints. A key is
// its engine::Key number, a pad binding kind * 100 + index; missing (or -1) means the standard
// binding, -2 means none.
std::string binding_key(std::string_view action);      // "settings.bind." action ".key"
std::string binding_alt_key(std::string_view action);  // "settings.bind." action ".alt_key"
std::string binding_pad(std::string_view action);      // "settings.bind." action ".pad"
std::string binding_alt_pad(std::string_view action);  // "settings.bind." action ".alt_pad"
inline constexpr int kBindingStandard = -1;
inline constexpr int kBindingNone = -2;

inline constexpr float kVolumeDefault = 1.0f;
inline constexpr float kRenderScaleDefault = 1.0f;
inline constexpr int kShadowsDefault = 1;
inline constexpr int kTrafficSirenDefault = 1;
inline constexpr int kRumbleDefault = 1;
inline constexpr int kCameraShakeDefault = 1;
inline constexpr float kSteerSensitivityDefault = 1.0f;

bool is_settings_key(std::string_view key);
// Keys that hold the player's progress (levels, stars, coins, vehicles, parts, first-run state):
// what "reset progress" deletes. Settings, the siren choice, the one-time rewards, the rating and
// the daily reward's date are kept.
bool is_progress_key(std::string_view key);
// ----------------------------------------------------------------------------------------------

// What the index says about a key, for tools (the prefs command).
enum class DefaultKind {
  value,        // `value` below
  now,          // the current local date and time, in the current culture
  scene_angle,  // the garage camera's starting angle, a scene setting
};

struct KeyInfo {
  engine::PrefType type;
  DefaultKind default_kind = DefaultKind::value;
  engine::PrefValue value;  // the read default when default_kind is value
};

// Recognises every key of the index, compound keys included; nothing for other keys.
std::optional<KeyInfo> describe(std::string_view key);

}  // namespace game::pref_keys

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

// The daily reward's next moment (text in the current culture); missing means "now".
inline constexpr std::string_view SavedDate = "SavedDate";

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
std::string isDropLevel(int vehicle);  // float: 1.0 when bought; missing = not bought
std::string dropLevel(int vehicle);    // float
std::string spoiler_owned(int vehicle, int item);  // "Vehicle" i "spoiler" j
std::string spoiler(int vehicle);                  // fitted spoiler
std::string rim_owned(int vehicle, int item);      // "Vehicle" i "rim" j
std::string rim(int vehicle);                      // fitted rim
std::string sensor(int vehicle);
inline constexpr float kIsDropLevelDefault = 0.0f;
inline constexpr float kDropLevelDefault = -0.025f;

// What the index says about a key, for tools (the prefs command).
enum class DefaultKind {
  value,         // `value` below
  now,           // the current local date and time, in the current culture
  scene_angle,   // the garage camera's starting angle, a scene setting
};

struct KeyInfo {
  engine::PrefType type;
  DefaultKind default_kind = DefaultKind::value;
  engine::PrefValue value;  // the read default when default_kind is value
};

// Recognises every key of the index, compound keys included; nothing for other keys.
std::optional<KeyInfo> describe(std::string_view key);

}  // namespace game::pref_keys

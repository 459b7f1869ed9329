#include "game/progress/pref_keys.h"

#include <array>

namespace game::pref_keys {
namespace {

std::string customs_key(int vehicle, std::string_view suffix) {
  return "Vehicle" + std::to_string(vehicle) + std::string(suffix);
}

// Takes a plain decimal number (no sign, no leading zeros) from the front of `text`.
bool take_index(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0 || n > 9 || (n > 1 && text[0] == '0')) return false;
  text.remove_prefix(n);
  return true;
}

bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// prefix + index, nothing after.
bool indexed(std::string_view key, std::string_view prefix) {
  return take_prefix(key, prefix) && take_index(key) && key.empty();
}

KeyInfo int_key(int fallback = 0) { return {engine::PrefType::integer, DefaultKind::value, fallback}; }
KeyInfo float_key(float fallback) { return {engine::PrefType::real, DefaultKind::value, fallback}; }

}  // namespace

std::string vehicle_owned(int vehicle) { return "vehicle" + std::to_string(vehicle); }
std::string levelStar(int level) { return "levelStar" + std::to_string(level); }
std::string isFrontCamber(int vehicle) { return customs_key(vehicle, "isFrontCamber"); }
std::string frontCamber(int vehicle) { return customs_key(vehicle, "frontCamber"); }
std::string isRearCamber(int vehicle) { return customs_key(vehicle, "isRearCamber"); }
std::string rearCamber(int vehicle) { return customs_key(vehicle, "rearCamber"); }
std::string isDropLevel(int vehicle) { return customs_key(vehicle, "isDropLevel"); }
std::string dropLevel(int vehicle) { return customs_key(vehicle, "dropLevel"); }
std::string spoiler_owned(int vehicle, int item) { return customs_key(vehicle, "spoiler" + std::to_string(item)); }
std::string spoiler(int vehicle) { return customs_key(vehicle, "spoiler"); }
std::string rim_owned(int vehicle, int item) { return customs_key(vehicle, "rim" + std::to_string(item)); }
std::string rim(int vehicle) { return customs_key(vehicle, "rim"); }
std::string sensor(int vehicle) { return customs_key(vehicle, "sensor"); }

std::optional<KeyInfo> describe(std::string_view key) {
  if (key == LevelsUnlocked) return int_key(kLevelDefault);
  if (key == tutorial) return int_key(kTutorialDefault);
  if (key == coins) return int_key(kCoinsDefault);
  if (key == default_vehicle) return int_key(kVehicleSelectedDefault);
  for (std::string_view flag : {siren, rate, rewardRate, share, CustomsTutorial}) {
    if (key == flag) return int_key();
  }
  if (key == SavedDate) return KeyInfo{engine::PrefType::text, DefaultKind::now, std::string()};
  if (key == XAIX || key == YAIX) return KeyInfo{engine::PrefType::real, DefaultKind::scene_angle, 0.0f};
  if (key == DISTANCE) return float_key(kDistanceDefault);
  if (indexed(key, "vehicle")) return int_key(kVehicleOwnedDefault);
  if (indexed(key, "levelStar")) return int_key();

  std::string_view rest = key;
  if (!take_prefix(rest, "Vehicle") || !take_index(rest)) return std::nullopt;
  if (rest == "isDropLevel") return float_key(kIsDropLevelDefault);
  if (rest == "dropLevel") return float_key(kDropLevelDefault);
  constexpr std::array<std::string_view, 7> kIntSuffixes = {"isFrontCamber", "frontCamber", "isRearCamber",
                                                            "rearCamber", "spoiler", "rim", "sensor"};
  for (std::string_view suffix : kIntSuffixes) {
    if (rest == suffix) return int_key();
  }
  if (indexed(rest, "spoiler") || indexed(rest, "rim")) return int_key();
  return std::nullopt;
}

}  // namespace game::pref_keys

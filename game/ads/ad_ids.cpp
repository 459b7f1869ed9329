/*
 * Turns the "ids" object of a JSON file into an AdIds: a size-limited read, a parse, then one
 * lookup per key. A failed read or parse ends with one warning and an empty result, while a single
 * bad key costs only its own field.
 */
#include "game/ads/ad_ids.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace game {

AdIds load_ad_ids(const std::filesystem::path& ads_json) {
  AdIds ids;
  const std::optional<std::string> text = engine::read_regular_file(ads_json, engine::kMaxTextFileBytes, nullptr);
  // Parsing runs without exceptions and with comments allowed. Malformed text gives a discarded
  // value, which fails the is_object() test below just as the null value for an unread file does.
  nlohmann::json root = text ? nlohmann::json::parse(*text, nullptr, false, true) : nlohmann::json();
  if (!root.is_object() || !root.contains("ids") || !root["ids"].is_object()) {
    engine::log_warning("ads: no \"ids\" in " + ads_json.string() + "; ads stay empty");
    return ids;
  }
  const nlohmann::json& j = root["ids"];
  auto read = [&](const char* key, std::string& out) {
    if (j.contains(key) && j[key].is_string()) {
      out = j[key].get<std::string>();
    } else {
      engine::log_warning(std::string("ads: id \"") + key + "\" missing in " + ads_json.string());
    }
  };
  read("ads_app_id", ids._ads_app_id);
  read("small_banner", ids._small_banner);
  read("small_banner2", ids._small_banner2);
  read("large_banner", ids._large_banner);
  read("interstitial_id", ids._interstitial_id);
  read("rewardVideo_id", ids._rewardVideo_id);
  read("video_network_id", ids._video_network_id);
  return ids;
}

}  // namespace game

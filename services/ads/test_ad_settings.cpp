/*
 * Converts fill modes to and from their text names and reads the test ad settings from JSON.
 * Loading starts from the struct's defaults and overwrites one field at a time, so a bad value
 * costs only its own setting. Nothing is reported to the caller: problems go to the log and a
 * usable settings object comes back.
 */
#include "services/ads/test_ad_settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace services {

// Matching is exact and case-sensitive: "slow" is accepted, "Slow" gives nullopt.
std::optional<AdFillMode> parse_ad_fill_mode(std::string_view text) {
  if (text == "fill") return AdFillMode::fill;
  if (text == "nofill") return AdFillMode::nofill;
  if (text == "slow") return AdFillMode::slow;
  if (text == "flaky") return AdFillMode::flaky;
  return std::nullopt;
}

std::string_view to_string(AdFillMode mode) {
  switch (mode) {
    case AdFillMode::fill: return "fill";
    case AdFillMode::nofill: return "nofill";
    case AdFillMode::slow: return "slow";
    case AdFillMode::flaky: return "flaky";
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return "fill";
}

namespace {
void read_seconds(const nlohmann::json& j, const char* key, float& out) {
  if (!j.contains(key)) return;
  const auto& v = j[key];
  // The type test comes first because get<double>() throws on a non-number. Both ends are allowed:
  // 0 and 600 pass, -1 and 601 are logged and leave out unchanged.
  if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 600.0) {
    engine::log_warning(std::string("ads settings: \"") + key + "\" must be seconds in [0, 600]");
    return;
  }
  out = v.get<float>();
}
}  // namespace

TestAdSettings load_test_ad_settings(const std::filesystem::path& ads_json) {
  TestAdSettings s;
  const std::optional<std::string> text = engine::read_regular_file(ads_json, engine::kMaxTextFileBytes, nullptr);
  if (!text) return s;
  // The last two arguments turn exceptions off, so broken text gives a discarded value, and let
  // the file contain comments.
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false, true);
  if (root.is_discarded() || !root.is_object()) {
    engine::log_warning("ads settings: " + ads_json.string() + " is not a JSON object");
    return s;
  }
  if (!root.contains("test_ads") || !root["test_ads"].is_object()) return s;
  const nlohmann::json& t = root["test_ads"];
  if (t.contains("mode")) {
    // A mode that is not a string takes the same path as an unknown name, which avoids a throwing
    // get().
    auto mode = t["mode"].is_string() ? parse_ad_fill_mode(t["mode"].get<std::string>()) : std::nullopt;
    if (mode) {
      s.mode = *mode;
    } else {
      engine::log_warning("ads settings: \"mode\" must be fill, nofill, slow or flaky");
    }
  }
  read_seconds(t, "load_latency_s", s.load_latency_s);
  read_seconds(t, "slow_latency_s", s.slow_latency_s);
  read_seconds(t, "late_callback_s", s.late_callback_s);
  read_seconds(t, "interstitial_close_after_s", s.interstitial_close_after_s);
  read_seconds(t, "rewarded_video_s", s.rewarded_video_s);
  read_seconds(t, "video_refill_retry_s", s.video_refill_retry_s);
  return s;
}

}  // namespace services

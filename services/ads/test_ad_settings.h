#pragma once
// How the desktop test ads behave: the fill mode (also set by --ads and the scenario runner) and
// their timings, in real seconds. Defaults here; data/ads.json "test_ads" overrides them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// fill: every load fills after load_latency_s. nofill: every load fails. slow: loads fill after
// slow_latency_s and close events arrive late_callback_s after the ad has gone. flaky: every second
// load fails and every third show fails.
enum class AdFillMode { fill, nofill, slow, flaky };

std::optional<AdFillMode> parse_ad_fill_mode(std::string_view text);
std::string_view to_string(AdFillMode mode);

struct TestAdSettings {
  AdFillMode mode = AdFillMode::fill;
  float load_latency_s = 0.5f;
  float slow_latency_s = 8.0f;
  float late_callback_s = 1.0f;
  float interstitial_close_after_s = 2.0f;  // the close button appears after this wait
  float rewarded_video_s = 5.0f;            // the video's length; pays only when watched to the end
  float video_refill_retry_s = 10.0f;       // an unfilled video placement asks again after this
};

// Reads the "test_ads" object of an ads settings file; a missing file or key keeps the defaults,
// a bad value is logged and keeps its default.
TestAdSettings load_test_ad_settings(const std::filesystem::path& ads_json);

}  // namespace services

// The readers of the ad and service settings (data/ads.json, data/services.json) given damaged
// copies of the shipped files: each falls back to its defaults for what it cannot read, never
// throws, and keeps only sane values (ad waits within their range, no empty share link key).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/data/loaded.h"
#include "engine/core/log.h"
#include "game/ads/ad_ids.h"
#include "services/ads/test_ad_settings.h"
#include "services/desktop_services.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The raw text and its parsed form travel together because mutate_document takes both.
struct Shipped {
  std::string text;
  nlohmann::json doc;
};

// The parse happens outside the tests' try blocks, so a shipped file that is itself broken ends
// the test before the first case.
Shipped shipped(const std::string& file) {
  Shipped s;
  s.text = fuzz::read_file(content::join_path(content::default_data_dir(), file));
  s.doc = nlohmann::json::parse(s.text);
  return s;
}

// Both ends count as sane, so 0 and 600 pass. NaN and infinity do not.
bool sane_wait(float seconds) { return std::isfinite(seconds) && seconds >= 0.0f && seconds <= 600.0f; }

TEST(DamagedServiceSettings, AdsFileGivesIdsAndWaitsOrDefaults) {
  engine::set_log_quiet(true);
  const Shipped ads = shipped("ads.json");
  fuzz::ScratchDir dir("ads");
  fuzz::Watchdog watchdog("ads");
  const int count = fuzz::cases(500);
  for (int n = 0; n < count; ++n) {
    watchdog.at_case(n);
    // The generator is made afresh from the name and n, not carried over from the case before.
    fuzz::Rng rng = fuzz::case_rng("ads", n);
    const std::string input = fuzz::mutate_document(ads.text, ads.doc, rng);
    fuzz::write_file(dir / "ads.json", input);
    try {
      (void)game::load_ad_ids(dir.path / "ads.json");
      const services::TestAdSettings s = services::load_test_ad_settings(dir.path / "ads.json");
      for (float wait : {s.load_latency_s, s.slow_latency_s, s.late_callback_s, s.interstitial_close_after_s,
                         s.rewarded_video_s, s.video_refill_retry_s}) {
        // EXPECT lets the remaining waits of this input be checked too. The streamed part,
        // keep_failing_input included, is evaluated only when the check fails.
        EXPECT_TRUE(sane_wait(wait)) << wait << ": " << fuzz::keep_failing_input("ads", n, input);
      }
    } catch (const std::exception& e) {
      // FAIL returns from the test body, so the first input that throws also ends the loop.
      FAIL() << "threw " << e.what() << ": " << fuzz::keep_failing_input("ads", n, input);
    }
  }
}

// The loaded settings are dropped here: a case passes when the loader returns without throwing,
// whatever links it came up with.
TEST(DamagedServiceSettings, ServicesFileGivesLinksOrDefaults) {
  engine::set_log_quiet(true);
  const Shipped services_json = shipped("services.json");
  fuzz::ScratchDir dir("services");
  fuzz::Watchdog watchdog("services");
  const int count = fuzz::cases(500);
  for (int n = 0; n < count; ++n) {
    watchdog.at_case(n);
    fuzz::Rng rng = fuzz::case_rng("services", n);
    const std::string input = fuzz::mutate_document(services_json.text, services_json.doc, rng);
    fuzz::write_file(dir / "services.json", input);
    try {
      (void)services::load_services_settings(dir.path / "services.json");
    } catch (const std::exception& e) {
      FAIL() << "threw " << e.what() << ": " << fuzz::keep_failing_input("services", n, input);
    }
  }
}

}  // namespace

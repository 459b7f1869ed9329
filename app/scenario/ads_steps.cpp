// Steps that drive the desktop test ads: how loads go, and what the player does with a full-screen ad.
//   ads fill|fail|nofill|slow|flaky    ad close    ad watch    ad skip
//   ad show interstitial|rewarded      expect ad interstitial|rewarded|video|none
#include "app/runtime.h"
#include "app/scenario/steps.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/interstitial_show.h"
#include "services/ads/test_ad_backend.h"

namespace app {
namespace {

// Adds the scenario steps that control the test ad backend and play the player's part in front of
// a full-screen ad. The steps look up the backend in the engine when they run and, except for
// showing an ad, fail if there is none. Showing goes through the game's own ad façade instead, so
// the game's path to an ad is exercised too. After acting, a step runs frames where events need
// time to arrive, then copies the backend's state into the context's seen values.
services::TestAdBackend* test_ads(StepContext& c) { return c.eng.get<services::TestAdBackend>(); }

const char* kind_name(services::FullScreenKind kind) {
  switch (kind) {
    case services::FullScreenKind::interstitial: return "interstitial";
    case services::FullScreenKind::rewarded_ad: return "rewarded";
    case services::FullScreenKind::rewarded_video: return "video";
    case services::FullScreenKind::none: return "none";
  }
  return "none";
}

// Call it after any frames the step needs, since it copies the state as it stands at that moment.
void report(StepContext& c, services::TestAdBackend& ads) {
  c.seen["ad"] = kind_name(ads.views().full_screen.kind);
  c.seen["ad_rewards_paid"] = ads.stats().rewards_paid;
  c.seen["ad_mode"] = std::string(services::to_string(ads.mode()));
}

// Acts on the full-screen ad showing now; the events follow in the next frame, which the step runs.
StepInfo player_step(const char* usage, bool (services::TestAdBackend::*act)()) {
  // The two zeros mean that the step takes no arguments. Closing, watching and skipping differ
  // only in the member function captured here, which returns false when there is no ad to act on.
  return {usage, 0, 0, [act](StepContext& c, const auto&) {
            services::TestAdBackend* ads = test_ads(c);
            if (!ads) return c.fail("no test ads in this run");
            if (!(ads->*act)()) return c.fail("no full-screen ad is showing");
            c.run_frames(2);
            report(c, *ads);
            return true;
          }};
}

}  // namespace

void add_ads_steps(StepRegistry& steps) {
  steps.add("ads", {"ads fill|fail|nofill|slow|flaky", 1, 1, [](StepContext& c, const auto& a) {
                      services::TestAdBackend* ads = test_ads(c);
                      if (!ads) return c.fail("no test ads in this run");
                      // "fail" is a second word for nofill and is handled here, before the parser
                      // sees it; an empty mode means the word was not recognised.
                      auto mode = a[0] == "fail" ? services::AdFillMode::nofill : services::parse_ad_fill_mode(a[0]);
                      if (!mode) return c.fail("ads needs fill, fail, nofill, slow or flaky, not '" + a[0] + "'");
                      ads->set_mode(*mode);
                      report(c, *ads);
                      return true;
                    }});
  steps.add("ad close", player_step("ad close", &services::TestAdBackend::close_ad));
  steps.add("ad watch", player_step("ad watch", &services::TestAdBackend::watch_ad));
  steps.add("ad skip", player_step("ad skip", &services::TestAdBackend::skip_ad));
  steps.add("ad show", {"ad show interstitial|rewarded", 1, 1, [](StepContext& c, const auto& a) {
                          game::_ads_manager* facade = game::_ads_manager::Instance(c.eng);
                          if (!facade) return c.fail("no ad façade in this run");
                          if (a[0] == "interstitial") {
                            // The result is only recorded: an interstitial that does not show
                            // leaves the step passing, so a scenario checks it with "expect ad".
                            c.seen["shown"] = game::show_interstitial(facade);
                          } else if (a[0] == "rewarded") {
                            facade->ShowRewardedVideo();
                          } else {
                            return c.fail("ad show needs interstitial or rewarded, not '" + a[0] + "'");
                          }
                          c.run_frames(1);
                          // The backend is optional here; without it the step still passes but
                          // reports no ad state.
                          if (services::TestAdBackend* ads = test_ads(c)) report(c, *ads);
                          return true;
                        }});
  steps.add("expect ad", {"expect ad interstitial|rewarded|video|none", 1, 1, [](StepContext& c, const auto& a) {
                            services::TestAdBackend* ads = test_ads(c);
                            if (!ads) return c.fail("no test ads in this run");
                            // Reported before the comparison, so a failed expectation still leaves
                            // the actual state in seen.
                            report(c, *ads);
                            const std::string showing = kind_name(ads->views().full_screen.kind);
                            if (showing != a[0]) return c.fail("expected ad " + a[0] + ", showing " + showing);
                            return true;
                          }});
}

}  // namespace app
